#include "import/HarnessElementsImport.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "components/HarnessSubassembly.h"
#include "components/MarkingRows.h"
#include "components/ModelInsertion.h"
#include "components/PosLeaders.h"
#include "components/UpdateContentBlock.h"
#include "connections/contacts.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/MaterialTables.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/attributes.h"
#include "journal/storages.h"
#include "import/ImportFile.h"
#include "import/ImportRecords.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace qxapi;

namespace {

// The coordinate-wise largest corner over the boxes of every harness component, and never below 0.
void HarnessComponentsCorner(double& xg, double& yg, double& zg)
{
    xg = yg = zg = 0.0;
    for (const auto& cord : GetCords(QString(), nullptr)) {
        if (cord.second.isEmpty() || !cord.first)
            continue;
        const IPartsPtr parts = cord.first->GetParts();
        const int count = parts ? parts->GetCount() : 0;
        for (int i = 0; i < count; ++i) {
            const IPartPtr part = parts->GetItem(i);
            double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
            if (!part || !part->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2))
                continue;
            xg = std::max({xg, x1, x2});
            yg = std::max({yg, y1, y2});
            zg = std::max({zg, z1, z2});
        }
    }
}

ImportKept* openKept = nullptr;

// Puts the caller's element list back on every way out.
struct ElementListRestore {
    QVector<QString> saved = tableElements;
    ~ElementListRestore() { tableElements = saved; }
};

} // namespace

ImportKept::ImportKept() : outer_(openKept) { openKept = this; }

ImportKept::~ImportKept() { openKept = outer_; }

void ImportKept::note(const QString& document, const QString& what)
{
    if (!openKept || document.isEmpty())
        return;
    auto& documents = openKept->documents_;
    auto it = std::find_if(documents.begin(), documents.end(), [&](const auto& d) { return d.first == document; });
    if (it == documents.end())
        it = documents.insert(documents.end(), {document, {}});
    if (!what.isEmpty() && !it->second.contains(what))
        it->second.append(what);
}

QStringList ImportKept::messages(const QStringList& told) const
{
    QStringList lines;
    for (const auto& [document, what] : documents_) {
        // By its file name alone: a harness's designation in a line («W7*XS5») names no file.
        const QRegularExpression word(QStringLiteral("(?<![\\w.])%1(?!\\w)").arg(QRegularExpression::escape(document)),
                                      QRegularExpression::UseUnicodePropertiesOption);
        if (std::none_of(told.begin(), told.end(), [&word](const QString& line) { return word.match(line).hasMatch(); }))
            lines << KeptMessage(document, what.join(QStringLiteral(", ")));
    }
    return lines;
}

void ImportKept::refreshRefused(const QString& harness, const QString& message)
{
    if (!openKept) {
        ShowNotStored(message);
        return;
    }
    refreshed(harness);
    openKept->refreshes_.emplace_back(harness, message);
}

void ImportKept::refreshed(const QString& harness)
{
    if (openKept)
        std::erase_if(openKept->refreshes_, [&harness](const auto& refresh) { return refresh.first == harness; });
}

void ImportKept::tellRefreshesRefused() const
{
    for (const auto& [harness, message] : refreshes_)
        ShowNotStored(message);
}

QHash<QString, QVector<QString>> HarnessElementRowsByHarness(const ImportTable& apparatus, const ImportTable& terminals)
{
    QHash<QString, QVector<QString>> rows;
    for (const ImportTable* table : {&apparatus, &terminals})
        for (const ImportRecord& record : *table) {
            const QString harness = GetHarness(record);
            if (harness.isEmpty())
                continue;
            const QString row = CreateElementString(record);
            // A designation the designations dialog would refuse names no component.
            if (!row.isEmpty() && ImportedDesignationAllowed(ElementRowDesignation(row)))
                rows[harness].append(row);
        }
    return rows;
}

QVector<QString> HarnessElementRows(const ImportTable& apparatus, const ImportTable& terminals, const QString& refdes)
{
    return HarnessElementRowsByHarness(apparatus, terminals).value(refdes);
}

void ImportPEForCableFromXML(QString fileXML, QString refdes)
{
    ExchangeTables tables;
    ReadImportFile(fileXML, &tables, nullptr);
    // What was not written is told on the way.
    (void)ImportHarnessElements(HarnessElementRows(tables.apparatus, tables.terminals, refdes), refdes);
}

Written ImportHarnessElements(const QVector<QString>& rowsCord, const QString& refdes, const QStringList* only)
{
    double xg = 0, yg = 0, zg = 0;
    HarnessComponentsCorner(xg, yg, zg);

    int index = -1;
    const PartList cords = GetCords(refdes, &index);
    if (index == -1 || cords.empty() || !cords.front().first)
        return true;
    const IPartPtr cordPart = cords.front().first;

    const ElementListRestore restore;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IQuorixDocument3DPtr docCord = OpenDocumentWithEmbodiment(cordPart, false);
    if (!doc || !docCord) {
        if (doc)
            doc->Activate();
        return true;
    }
    docCord->Activate();
    // A harness completed gets only the components its own document lacks: the assembly's copy may
    // lack what the file holds, when its refresh was refused; the refresh below brings it.
    QStringList lacking;
    if (only) {
        for (const QString& designation : *only)
            if (FindParts(docCord->GetTopPart(), designation, QString(), false).empty())
                lacking << designation;
        only = &lacking;
        // Nothing to put in: the file stays as it is, and the assembly's copy is refreshed.
        if (lacking.isEmpty()) {
            if (!docCord->IsVisible())
                IQuorixDocumentPtr(docCord)->Close(qxCloseDiscard);
            doc->Activate();
            RefreshHarnessInAssembly(doc, cordPart, refdes);
            return true;
        }
    }

    // A harness completed keeps the rows its list has, the user's own too.
    const std::wstring listName = ElementListStorage();
    std::vector<QString> list(rowsCord.begin(), rowsCord.end());
    bool listed = true;
    if (only) {
        list = GetStoragesData(docCord, listName);
        QStringList designations;
        for (const QString& row : list)
            designations << ElementRowDesignation(row);
        for (const QString& row : rowsCord)
            if (!designations.contains(ElementRowDesignation(row))) {
                list.push_back(row);
                listed = false;
            }
    }
    if (!rowsCord.isEmpty() && (!only || !listed) && !SaveStoragesData(docCord, listName, list))
        ShowStoragesNotSaved(docCord, StoredList::ElementList);
    // A harness whose file cannot take its list gets none of its components either.
    if (!SaveChanges(IQuorixDocumentPtr(docCord))) {
        ShowNotSaved(QString::fromStdWString(IQuorixDocumentPtr(docCord)->GetFilePath()));
        IQuorixDocumentPtr(docCord)->Close(qxCloseDiscard);
        doc->Activate();
        return false;
    }

    // The insertion looks rows up in the harness's own list; a model file named in the exchange file
    // is looked for by its bare name only, never as a path.
    tableElements = rowsCord;
    for (QString& row : tableElements) {
        QStringList fields = SplitElementRow(row);
        if (fields.size() > ElementModel && !fields[ElementModel].contains(QLatin1String("BOSimple"))) {
            fields[ElementModel] = QFileInfo(QString(fields[ElementModel]).replace(u'\\', u'/')).fileName();
            row = JoinElementRow(fields);
        }
    }
    std::vector<IPartPtr> insertParts;
    // A component the host does not take in is left out, and the import ends "not completed",
    // naming it as one the harness lacks.
    QStringList leftOut;
    for (int i = 0; i < tableElements.size(); ++i) {
        docCord->Activate();
        const QStringList fields = SplitElementRow(tableElements.at(i));
        IPartPtr part;
        if (only && !only->contains(ElementRowField(fields, ElementDesignation))) {
            insertParts.push_back(part);
            continue;
        }
        bool refused = false;
        if (!ElementRowField(fields, ElementModel).isEmpty())
            part = InsertModelToAssembly(ElementRowField(fields, ElementDesignation), {}, &refused);
        if (refused)
            leftOut << ElementRowField(fields, ElementDesignation);
        // Only the first part moves, clear of the components of every harness; the host may hold
        // it fixed as the harness's first component, and it is meant to be moved and mated.
        if (i == 0 && part) {
            part->SetFixed(false);
            if (const IPlacement3DPtr placement = part->GetPlacement()) {
                double x = 0, y = 0, z = 0;
                placement->GetOrigin(x, y, z);
                placement->SetOrigin(x + xg, y + yg, z + zg);
                part->ApplyPlacement(true);
            }
        }
        insertParts.push_back(part);
        docCord->Rebuild();
        docCord->Activate();
    }
    // A component's name, marking and properties are its model file's: a property the host refuses
    // is named with that file, unless a component of the same model writes it after; what was
    // written there is kept.
    const QString harnessFile = QFileInfo(QString::fromStdWString(IQuorixDocumentPtr(docCord)->GetFilePath())).fileName();
    QStringList components;
    {
        Journal described;
        for (std::size_t i = 0; i < insertParts.size(); ++i) {
            const IPartPtr& part = insertParts[i];
            if (!part)
                continue;
            const QString& row = tableElements.at(static_cast<int>(i));
            (void)DlgPosDesignationsAndContacts::SetPropertiesPart(part, row); // refused: noted in described
            ImportKept::note(ModelDocumentName(IQuorixDocumentPtr(docCord), part),
                             translateTextToQString(L"свойства модели %1").arg(ElementRowDesignation(row)));
            components << translateTextToQString(L"объект «%1»").arg(JournalObjectTitle(IQuorixAPIObjectPtr(part)));
        }
        described.commit();
    }
    if (!leftOut.isEmpty())
        ShowNotStored(MissingComponentsMessage(refdes, leftOut));
    const Written saved = CloseSavingDocument(IQuorixDocumentPtr(docCord));
    if (saved) {
        if (!rowsCord.isEmpty() && (!only || !listed))
            components.prepend(translateTextToQString(L"перечень элементов"));
        for (const QString& what : std::as_const(components))
            ImportKept::note(harnessFile, what);
    }
    doc->Activate();
    tableElements = restore.saved;
    if (!saved)
        return false;
    RefreshHarnessInAssembly(doc, cordPart, refdes);
    return true;
}

void RefreshHarnessInAssembly(const IQuorixDocument3DPtr& doc, const IPartPtr& cordPart, const QString& refdes)
{
    // The import goes on with the harness's earlier tables, and tells: they stand on the harness's
    // part in the assembly, whose document is named too.
    {
        Journal journal;
        if (UpdateContentBlock(doc, refdes, refdes)) {
            journal.commit();
            ImportKept::refreshed(refdes);
            ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(doc)),
                             translateTextToQString(L"атрибуты «%1»").arg(JournalObjectTitle(IQuorixAPIObjectPtr(cordPart))));
        } else {
            // Told at the import's end unless a later refresh makes it good; what the host does not
            // let back stays changed either way, and is named with the journal around.
            ImportKept::refreshRefused(refdes, MaterialsNotSavedMessage(refdes) + u'\n' + NotWrittenMessage(IQuorixDocumentPtr(doc)));
            journal.giveUp("the import goes on with the harness's earlier tables");
        }
    }
    // A leader the host refuses is told; the import goes on.
    Written leaders = true;
    {
        // A leader the host keeps though its update was refused is named as not deleted.
        Journal placed;
        leaders = AddPosLeaderConnectors(cordPart);
        placed.commit();
    }
    // The update applies no setting of the part's own: what the refresh and the leaders wrote is
    // stored whether the host takes it or not, so a refusal of it loses nothing.
    (void)cordPart->Update();
    if (!leaders)
        ShowNotWritten(doc);
    // The harness document is closed: only the assembly is rebuilt.
    doc->Rebuild();
}

Written RenameHarnessComponents(const QString& refdes, const std::vector<std::pair<QString, QString>>& renames,
                             const QHash<QString, QString>& rows)
{
    int index = -1;
    const PartList cords = GetCords(refdes, &index);
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (renames.empty() || index == -1 || cords.empty() || !cords.front().first || !doc)
        return true;
    const IPartPtr cordPart = cords.front().first;
    const IQuorixDocument3DPtr docCord = OpenDocumentWithEmbodiment(cordPart, false);
    if (!docCord) {
        doc->Activate();
        return true;
    }
    docCord->Activate();
    const std::wstring listName = ElementListStorage();
    std::vector<QString> list = GetStoragesData(docCord, listName);
    Written whole = true;
    // Each component found by its old designation before any moves, so that designations may swap
    // or pass along; the component in the harness's own document, with the connectors of its own
    // model.
    std::vector<IPartPtr> parts;
    QHash<QString, QString> renamed;
    for (const auto& [from, to] : renames) {
        const PartList components = FindParts(docCord->GetTopPart(), from, QString(), false);
        parts.push_back(components.empty() ? IPartPtr() : components.front().first);
        renamed.insert(from, to);
    }
    for (std::size_t i = 0; i < renames.size(); ++i) {
        // A component of the harness is no harness: its refused marking is told as its file's.
        if (!parts[i])
            continue;
        Journal journal;
        if (RedesignatePart(parts[i], renames[i].first, renames[i].second, docCord)) {
            journal.commit();
        } else {
            journal.fail();
            whole = false;
        }
    }
    for (QString& row : list)
        if (const auto to = renamed.constFind(ElementRowDesignation(row)); to != renamed.cend())
            row = rows.value(*to, row);
    // Their contacts and chains follow them: the unfolding's contact table reads them by the new
    // designation.
    if (Journal contacts; RenameContactStorages(docCord, renames)) {
        contacts.commit();
    } else {
        contacts.giveUp("a write refused: taken back whole, the caller tells it");
        ShowNotSaved(QString::fromStdWString(IQuorixDocumentPtr(docCord)->GetFilePath()));
        whole = false;
    }
    if (!SaveStoragesData(docCord, listName, list)) {
        ShowStoragesNotSaved(docCord, StoredList::ElementList);
        whole = false;
    }
    docCord->Rebuild();
    const QString harnessFile = WrittenDocumentName(IQuorixDocumentPtr(docCord));
    const Written saved = SaveOwnDocument(docCord);
    doc->Activate();
    if (saved) {
        ImportKept::note(harnessFile, translateTextToQString(L"перечень элементов"));
        RefreshHarnessInAssembly(doc, cordPart, refdes);
    }
    return whole && saved;
}

Written RenameHarnessFile(const IPartPtr& cordPart, const QString& from, const QString& to)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IQuorixDocument3DPtr docCord = cordPart && doc ? OpenDocumentWithEmbodiment(cordPart, false) : IQuorixDocument3DPtr();
    if (!docCord) {
        if (doc)
            doc->Activate();
        return true;
    }
    docCord->Activate();
    const IPartPtr top = docCord->GetTopPart();
    const IQuorixAPIObjectPtr object(top);
    Written whole = true;
    {
        Journal journal;
        for (const char* key : {keyCordName, keyRefdes, keyRefdes1})
            if (QString value; ReadRowAttribute(object, markingTable, QString::fromLatin1(key), &value) && value == from)
                whole = whole && AddRowAttribute(object, markingTable, QString::fromLatin1(key), to, descCordRefdes);
        if (whole)
            journal.commit();
        else
            journal.fail();
    }
    const QString harnessFile = WrittenDocumentName(IQuorixDocumentPtr(docCord));
    const Written saved = SaveOwnDocument(docCord);
    doc->Activate();
    if (saved && whole)
        ImportKept::note(harnessFile, translateTextToQString(L"атрибуты «%1»").arg(JournalObjectTitle(object)));
    return whole && saved;
}
