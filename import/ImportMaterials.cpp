// The import's materials: one material table per row of the file on the harness or connector the
// row designates, rewriting the table of the same material.
#include "import/ImportDriver.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/MaterialTables.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "import/HarnessElementsImport.h"
#include "import/ImportRecords.h"
#include "import/ImportSanitize.h"
#include "import/ImportSteps.h"

#include <QHash>

#include <algorithm>

using namespace qxapi;

const std::array<ImportMaterialColumn, 14> importMaterialColumns{{
    {"mark", "mark", "Mark"},
    {"doc", "document", "DocumentName"},
    {"value", "value", "Quantity"},
    {"count", "count", "Count"},
    {"unit", "unit of measurement", "Unit"},
    {"massa_u", "linear mass", "Massa"},
    {"number", "number", "Number"},
    {"name", "name", "Name"},
    {"razdel", "specification section", "Specification"},
    {"ID_Material", "ID Material", "DRAVON_ID"},
    {"id", "номер материала в жгуте", nullptr},
    {"parentId", "ParentId", "ParentId"},
    {"maksId", "MaksId", "MaksId"},
    {"componentKind", "ComponentKind", "ComponentKind"},
}};

namespace {

// A material table stored on a part, with what a row of the file is matched by.
struct StoredMaterial {
    int table = 0;
    QString maksId;
    QString mark;
    QString name;
    QString number;
    bool rewritten = false; // by this import
};

// The material tables of one part as this import found and left them.
struct MaterialOwner {
    IQuorixAPIObjectPtr object;
    std::vector<StoredMaterial> materials;
    int largestNumber = 0;
};

MaterialOwner MaterialsOf(const IQuorixAPIObjectPtr& object)
{
    MaterialOwner owner{object, {}, 0};
    // The part's own table 0 first; materials start at 1. The count tells whether it came.
    if (GetCountAttributes(object) == 0)
        (void)CreateAttribute(object);
    const int count = GetCountAttributes(object);
    for (int t = 1; t < count; ++t) {
        StoredMaterial material;
        material.table = t;
        QString number;
        if (ReadRowAttribute(object, t, QStringLiteral("id"), &number))
            owner.largestNumber = std::max(owner.largestNumber, number.toInt());
        ReadRowAttribute(object, t, QStringLiteral("maksId"), &material.maksId);
        ReadRowAttribute(object, t, QStringLiteral("mark"), &material.mark);
        ReadRowAttribute(object, t, QStringLiteral("name"), &material.name);
        ReadRowAttribute(object, t, QStringLiteral("number"), &material.number);
        owner.materials.push_back(material);
    }
    return owner;
}

QString materialValue(const ImportRecord& material, const char* column)
{
    return SanitizeImportValue(material.value(QLatin1String(column)), ImportValueFormat::MaterialField, false);
}

// The stored material a row of the file rewrites; null when it is new.
StoredMaterial* MatchingMaterial(MaterialOwner& owner, const ImportRecord& row)
{
    const QString maksId = materialValue(row, "MaksId");
    if (!maksId.isEmpty()) {
        StoredMaterial* last = nullptr;
        for (StoredMaterial& stored : owner.materials)
            if (stored.maksId == maksId)
                last = &stored;
        return last;
    }
    const QString mark = materialValue(row, "Mark");
    const QString name = materialValue(row, "Name");
    const QString number = materialValue(row, "Number");
    if (mark.isEmpty() && name.isEmpty() && number.isEmpty())
        return nullptr;
    for (StoredMaterial& stored : owner.materials)
        if (!stored.rewritten && stored.maksId.isEmpty() && stored.mark == mark && stored.name == name &&
            stored.number == number)
            return &stored;
    return nullptr;
}

// The material tables stand on the part in the assembly: its document is named with the harness's
// materials.
QString MaterialsNotSavedIn(const QString& designation, const IQuorixAPIObjectPtr& object)
{
    return MaterialsNotSavedMessage(designation) + u'\n' + NotWrittenMessage(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), object));
}

} // namespace

void ImportMaterialsFromXML(const ExchangeTables& tables, ImportCounts& counts)
{
    // Each part's tables are read once, when its first material comes.
    QHash<QString, MaterialOwner> owners;
    for (auto row = tables.materials.cbegin(); row != tables.materials.cend(); ++row) {
        const ImportRecord& material = row.value();
        if (NumbersRefused(QStringLiteral("Materials"), row.key(), MaterialNumberFaults(material), counts)) {
            ++counts.materialsSkipped;
            continue;
        }
        const QString designation = material.value(QStringLiteral("BCO apparatus"));
        auto owner = owners.find(designation);
        if (owner == owners.end()) {
            const IQuorixAPIObjectPtr object(DesignatedPart(designation));
            owner = owners.insert(designation, object ? MaterialsOf(object) : MaterialOwner());
        }
        if (!owner->object) {
            ++counts.materialsSkipped;
            RowSkipped(QStringLiteral("Materials"), row.key(), Quoted(L"в сборке нет компонента", designation), counts);
            continue;
        }
        const IQuorixAPIObjectPtr& object = owner->object;
        StoredMaterial* stored = MatchingMaterial(*owner, material);
        QString number;
        // A material the host does not take whole is left as it was: a new table goes again, a
        // rewritten one gets its rows back.
        // One journal per material: what the host refused is taken back, and what it does not let
        // back is named with the message.
        Journal journal;
        const bool fresh = !stored;
        if (stored) {
            ReadRowAttribute(object, stored->table, QStringLiteral("id"), &number);
            ++counts.materialsRewritten;
        } else {
            const int before = GetCountAttributes(object);
            if (before < 1) {
                ++counts.materialsSkipped;
                journal.giveUp("an owner without its own table takes no material");
                continue;
            }
            // A table the host refused is a material not stored, told as one.
            if (!CreateAttribute(object) || GetCountAttributes(object) != before + 1) {
                ++counts.materialsSkipped;
                journal.fail(MaterialsNotSavedIn(designation, object));
                continue;
            }
            number = QString::number(++owner->largestNumber);
            owner->materials.push_back({before, {}, {}, {}, {}, false});
            stored = &owner->materials.back();
            ++counts.materialsAdded;
        }
        bool whole = true;
        bool changed = fresh;
        for (const ImportMaterialColumn& column : importMaterialColumns) {
            const QString value = column.column ? SanitizeImportValue(material.value(QLatin1String(column.column)),
                                                                      ImportValueFormat::MaterialField)
                                                : number;
            // A rewritten material's value it holds already is not written again.
            if (QString held; !fresh && ReadRowAttribute(object, stored->table, QLatin1String(column.key), &held) && held == value)
                continue;
            changed = true;
            whole = whole && AddRowAttribute(object, stored->table, QLatin1String(column.key), value,
                                             QString::fromUtf8(column.description));
        }
        if (!whole) {
            if (fresh) {
                owner->materials.pop_back();
                --owner->largestNumber;
                --counts.materialsAdded;
            } else {
                --counts.materialsRewritten;
            }
            ++counts.materialsSkipped;
            // A new table goes again, a rewritten one gets its rows back; a short table or rows the
            // host keeps are named.
            journal.fail(MaterialsNotSavedIn(designation, object));
            continue;
        }
        journal.commit();
        if (changed)
            ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), object),
                         translateTextToQString(L"атрибуты «%1»").arg(JournalObjectTitle(object)));
        stored->maksId = materialValue(material, "MaksId");
        stored->mark = materialValue(material, "Mark");
        stored->name = materialValue(material, "Name");
        stored->number = materialValue(material, "Number");
        stored->rewritten = true;
    }
}
