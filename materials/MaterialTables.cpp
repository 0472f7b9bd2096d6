#include "materials/MaterialTables.h"

#include "frame/attributes.h"
#include "materials/MaterialRecord.h"

using namespace qxapi;

namespace {

// Adds one table; its index, or -1 when the host refused it.
int appendTable(const IQuorixAPIObjectPtr& object)
{
    const int before = GetCountAttributes(object);
    CreateAttribute(object);
    const int after = GetCountAttributes(object);
    return after == before + 1 ? after - 1 : -1;
}

} // namespace

bool SaveParamsMaterialsPart(IPartPtr part, std::vector<QString> materials)
{
    const IQuorixAPIObjectPtr object(part);
    if (!object)
        return false;
    if (materials.empty())
        return true;
    // Table 0 is the part's own; materials start at 1, where readers look for them.
    if (GetCountAttributes(object) == 0 && appendTable(object) != 0)
        return false;
    bool whole = true;
    for (const QString& record : materials) {
        const int table = appendTable(object);
        if (table < 1) {
            whole = false;
            continue;
        }
        const QStringList fields = SplitMaterialRecord(record);
        for (int i = 0; i < materialFieldCount; ++i) {
            const MaterialField& field = materialFields[static_cast<std::size_t>(i)];
            // Readers index the fifteen rows: a table short of one must not stay.
            if (!AddRowAttribute(object, table, QString::fromLatin1(field.key), fields[i], QString::fromLatin1(field.description))) {
                DeleteAttribute(object, table);
                return false;
            }
        }
    }
    return whole;
}

std::vector<QString> GetParamsMaterialsPart(IPartPtr part)
{
    std::vector<QString> materials;
    const IQuorixAPIObjectPtr object(part);
    if (!object)
        return materials;
    QString value;
    for (int table = 1; table < GetCountAttributes(object); ++table) {
        QString record;
        for (const MaterialField& field : materialFields) {
            value.clear();
            ReadRowAttribute(object, table, QString::fromLatin1(field.key), &value);
            record += value + materialSeparator;
        }
        materials.push_back(record);
    }
    return materials;
}
