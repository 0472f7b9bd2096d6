#include "frame/MaterialTables.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/MaterialNumbers.h"
#include "frame/MaterialRecord.h"
#include "frame/attributes.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"

#include <algorithm>
#include <cstddef>

using namespace qxapi;

namespace {

// Adds one table; its index, or -1 when the host refused it.
int appendTable(const IQuorixAPIObjectPtr& object)
{
    const int before = GetCountAttributes(object);
    // The count tells whether a table came, whatever the host answered.
    (void)CreateAttribute(object);
    const int after = GetCountAttributes(object);
    return after == before + 1 ? after - 1 : -1;
}

} // namespace

Written SaveParamsMaterialsPart(IPartPtr part, std::vector<QString> materials)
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
        const MaterialRecord fields = ParseMaterialRecord(record);
        for (const MaterialField& field : materialFields) {
            // Readers index the fifteen rows: a table short of one must not stay.
            if (!AddRowAttribute(object, table, QString::fromLatin1(field.key), fields.*field.member,
                                 QString::fromLatin1(field.description))) {
                // False either way: a short table the host keeps goes with the rest of what the
                // caller's replacement added.
                (void)DeleteAttribute(object, table);
                return false;
            }
        }
    }
    return whole;
}

namespace {

// A part under replacement: the tables it had (table 0 and its old material tables) and the records
// of those material tables, to write again when what this call did must be undone.
struct Replaced {
    std::size_t index = 0;
    IPartPtr part;
    IQuorixAPIObjectPtr object;
    int before = 0;
    std::vector<QString> old;
};

// The part's material tables as they were before the call, when oldLeft of its old ones are still
// in place (the first ones) with what the call appended after them: the appended tables go, the
// old ones deleted since come again after those left. False when the host refused a step.
Written putBackMaterials(const Replaced& replaced, int oldLeft)
{
    const int firstNew = replaced.before == 0 ? 0 : 1 + oldLeft;
    if (!DeleteAttributesByNumber(IModelObjectPtr(replaced.object), firstNew, GetCountAttributes(replaced.object) - 1))
        return false;
    const auto from = replaced.old.begin() + std::min<std::ptrdiff_t>(oldLeft, static_cast<std::ptrdiff_t>(replaced.old.size()));
    return SaveParamsMaterialsPart(replaced.part, std::vector<QString>(from, replaced.old.end()));
}

// How many old material tables a part still holds, by its count of tables now.
int oldTablesLeft(const Replaced& replaced, int appended)
{
    return std::max(GetCountAttributes(replaced.object) - appended - 1, 0);
}

} // namespace

Written ReplaceParamsMaterialsParts(const std::vector<PartMaterials>& parts, std::size_t* failed)
{
    std::vector<Replaced> written;
    std::vector<int> appended;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const IQuorixAPIObjectPtr object(parts[i].first);
        if (!object)
            continue;
        Replaced& replaced = written.emplace_back(Replaced{i, parts[i].first, object, GetCountAttributes(object), {}});
        replaced.old = GetParamsMaterialsPart(parts[i].first);
        if (SaveParamsMaterialsPart(parts[i].first, parts[i].second)) {
            appended.push_back(GetCountAttributes(object) - replaced.before);
            continue;
        }
        // What this call added goes again, latest first; the old tables were never touched.
        for (auto it = written.rbegin(); it != written.rend(); ++it)
            if (!DeleteAttributesByNumber(IModelObjectPtr(it->object), it->before, GetCountAttributes(it->object) - 1))
                break;
        if (failed)
            *failed = i;
        return false;
    }
    // Every new table is whole: the old material tables go, table 0 stays. A deletion the host
    // refuses would leave a material twice: every part gets its tables of before back.
    for (std::size_t k = 0; k < written.size(); ++k) {
        const Replaced& replaced = written[k];
        if (DeleteAttributesByNumber(IModelObjectPtr(replaced.object), 1, replaced.before - 1))
            continue;
        for (std::size_t m = 0; m <= k; ++m)
            if (!putBackMaterials(written[m], oldTablesLeft(written[m], appended[m])))
                break;
        for (std::size_t m = k + 1; m < written.size(); ++m)
            if (!DeleteAttributesByNumber(IModelObjectPtr(written[m].object), written[m].before,
                                          GetCountAttributes(written[m].object) - 1))
                break;
        if (failed)
            *failed = replaced.index;
        return false;
    }
    return true;
}

QString MaterialsNotSavedMessage(const QString& harness)
{
    return translateTextToQString(L"Не удалось сохранить материалы жгута %1.").arg(harness);
}

void ShowMaterialsNotSaved(const QString& harness) { ShowNotStored(MaterialsNotSavedMessage(harness)); }

std::vector<QString> GetParamsMaterialsPart(IPartPtr part)
{
    std::vector<QString> materials;
    const IQuorixAPIObjectPtr object(part);
    if (!object)
        return materials;
    static const QStringList keys = [] {
        QStringList out;
        for (const MaterialField& field : materialFields)
            out.append(QString::fromLatin1(field.key));
        return out;
    }();
    for (const QStringList& values : ReadRowsOfTables(object, 1, keys)) {
        MaterialRecord record;
        for (std::size_t i = 0; i < materialFields.size(); ++i)
            record.*materialFields[i].member = values.value(qsizetype(i));
        materials.push_back(FormatMaterialRecord(record) + materialSeparator);
    }
    return materials;
}

quint32 HighestMaterialId(const IQuorixAPIObjectPtr& object, int first)
{
    quint32 highest = 0;
    for (const QStringList& table : ReadRowsOfTables(object, first, {QStringLiteral("id")})) {
        bool ok = false;
        const quint32 id = table.value(0).toUInt(&ok);
        if (ok && id > highest)
            highest = id;
    }
    return highest;
}

QSet<QString> StoredMaterialIds(const IPartPtr& harness)
{
    QSet<QString> ids;
    const IQuorixAPIObjectPtr object(harness);
    if (!object)
        return ids;
    QString cord;
    ReadRowAttribute(object, 0, QStringLiteral("cord_name"), &cord);
    PartList holders = cord.isEmpty() ? PartList() : FindParts(harness, cord, QString(), true);
    holders.emplace_back(harness, cord);
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("value"), QStringLiteral("count"), QStringLiteral("massa_u")};
    for (const auto& holder : holders)
        for (const QStringList& table : ReadRowsOfTables(ApiObject(holder.first), 1, keys)) {
            MaterialRecord material;
            material.value = table.value(1);
            material.count = table.value(2);
            material.unitMass = table.value(3);
            // A material its bill of materials leaves out is not the harness's to show either.
            if (const QString id = table.value(0).trimmed(); !id.isEmpty() && MaterialRowNumberFaults(material).isEmpty())
                ids.insert(id);
        }
    return ids;
}
