#include "frame/MaterialTables.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/MaterialNumbers.h"
#include "journal/Journal.h"
#include "frame/MaterialRecord.h"
#include "journal/attributes.h"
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
    // The count tells whether one table came, whatever handle the host gave.
    const Written made = CreateAttribute(object);
    const int after = GetCountAttributes(object);
    return made && after == before + 1 ? after - 1 : -1;
}

} // namespace

Written SaveParamsMaterialsPart(IPartPtr part, const std::vector<MaterialRecord>& materials)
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
    for (const MaterialRecord& record : materials) {
        // Readers index the fifteen rows: a table short of one goes again, as far as the host lets.
        Journal table;
        const int index = appendTable(object);
        if (index < 1) {
            table.giveUp("a write refused: taken back whole, the caller tells it");
            whole = false;
            continue;
        }
        for (const MaterialField& field : materialFields)
            if (!AddRowAttribute(object, index, QString::fromLatin1(field.key), record.*field.member,
                                 QString::fromLatin1(field.description))) {
                table.giveUp("a write refused: taken back whole, the caller tells it");
                return false;
            }
        table.commit();
    }
    return whole;
}

Written ReplaceParamsMaterialsParts(const std::vector<PartMaterials>& parts, std::size_t* failed)
{
    // Every part's new tables after its old ones, then the old ones deleted, the last first; a write
    // the host refuses takes all of it back.
    Journal journal;
    std::vector<std::pair<std::size_t, int>> before;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const IQuorixAPIObjectPtr object(parts[i].first);
        if (!object)
            continue;
        before.emplace_back(i, GetCountAttributes(object));
        if (!SaveParamsMaterialsPart(parts[i].first, parts[i].second)) {
            if (failed)
                *failed = i;
            journal.giveUp("a write refused: taken back whole, the caller tells it");
            return false;
        }
    }
    for (const auto& [i, count] : before)
        if (!DeleteAttributesByNumber(IModelObjectPtr(parts[i].first), 1, count - 1)) {
            if (failed)
                *failed = i;
            journal.giveUp("a write refused: taken back whole, the caller tells it");
            return false;
        }
    journal.commit();
    return true;
}

QString MaterialsNotSavedMessage(const QString& harness)
{
    return translateTextToQString(L"Не удалось сохранить материалы жгута %1.").arg(harness);
}

void ShowMaterialsNotSaved(const QString& harness) { ShowNotStored(MaterialsNotSavedMessage(harness)); }

Written WriteMaterialsOrTell(const QString& harness, const std::function<Written()>& write)
{
    Journal journal;
    if (write()) {
        journal.commit();
        return true;
    }
    journal.fail(MaterialsNotSavedMessage(harness));
    return false;
}

std::vector<MaterialRecord> GetParamsMaterialsPart(IPartPtr part)
{
    std::vector<MaterialRecord> materials;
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
        MaterialRecord& record = materials.emplace_back();
        for (std::size_t i = 0; i < materialFields.size(); ++i)
            record.*materialFields[i].member = values.value(qsizetype(i));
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
