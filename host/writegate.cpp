#include "host/writegate.h"

#include <algorithm>

namespace qxhost {

namespace {

constexpr std::array<std::string_view, writeKinds> names = {
    "AddRow",    "SetCell",      "DeleteRow",     "DeleteTable", "CreateAttribute", "AddStorage",
    "SetProperty", "CreateDocument", "BeginEdit", "UpdateObject", "UpdateContour",   "UpdatePart",
    "UpdateMate", "Save",         "SaveAs",        "AddComponent", "AddMate",        "CreateObject",
    "DeleteObjects",
};

} // namespace

std::string_view writeName(Write kind) { return names[static_cast<std::size_t>(kind)]; }

std::optional<Write> writeNamed(std::string_view name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return std::nullopt;
    return static_cast<Write>(it - names.begin());
}

bool WriteGate::pass(Write kind, const void* target, std::wstring_view name)
{
    ++total_;
    ++perKind_[static_cast<std::size_t>(kind)];
    bool refuse = false;
    for (Rule& r : rules_) {
        const bool begun = r.onward && r.anyKindOnward && r.seen >= r.nth;
        if ((r.kind && *r.kind != kind && !begun) || (r.target && r.target != target) || (!r.name.empty() && r.name != name))
            continue;
        ++r.seen;
        refuse = refuse || r.nth == 0 || r.seen == r.nth || (r.onward && r.seen > r.nth);
    }
    // A refusal of the n-th write is spent once it is past.
    std::erase_if(rules_, [](const Rule& r) { return r.nth > 0 && !r.onward && r.seen >= r.nth; });
    if (refuse) {
        ++refused_;
        if (onRefusal)
            onRefusal(kind);
    }
    return !refuse;
}

void WriteGate::refuseNth(int n, std::optional<Write> kind, const void* target)
{
    if (n > 0)
        rules_.push_back({kind, target, {}, n, 0});
}

void WriteGate::refuseFrom(int n, std::optional<Write> kind)
{
    if (n > 0)
        rules_.push_back({kind, nullptr, {}, n, 0, true});
}

void WriteGate::refuseEverythingFrom(int n, Write kind)
{
    if (n > 0)
        rules_.push_back({kind, nullptr, {}, n, 0, true, true});
}

void WriteGate::refuseEvery(Write kind, const void* target) { rules_.push_back({kind, target, {}, 0, 0}); }

void WriteGate::refuseEveryNamed(Write kind, std::wstring name) { rules_.push_back({kind, nullptr, std::move(name), 0, 0}); }

} // namespace qxhost
