#include "frame/MaterialRecord.h"

#include "frame/NamedFields.h"

namespace {

constexpr auto materialMembers = [] {
    std::array<QString MaterialRecord::*, materialFieldCount> members{};
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i] = materialFields[i].member;
    return members;
}();

} // namespace

MaterialRecord ParseMaterialRecord(QStringView record) { return SplitNamedFields(record, materialSeparator, materialMembers); }

QString FormatMaterialRecord(const MaterialRecord& record) { return JoinNamedFields(record, materialSeparator, materialMembers); }
