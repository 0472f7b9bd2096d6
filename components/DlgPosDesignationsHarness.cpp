// The designations dialog's menu "Жгуты": creating a harness subassembly and marking listed
// subassemblies as harnesses.
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/CCreateCordAssembly.h"
#include "components/ElementRows.h"
#include "components/SetAsCord.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/PropertyPanels.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"

#include <QFileInfo>
#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <optional>

using namespace qxapi;

namespace {

// What a harness step gathered of the host's refusals, told once. A harness the host would not make
// or mark leaves the assembly without it too, and the assembly is named with the rest.
// What a harness step gathered: the files not saved, the other messages and the documents those name.
struct Gathered {
    QStringList files, notStored, named;
    explicit Gathered(const NotSavedFiles& from) : files(from.files()), notStored(from.notStored()), named(from.named()) {}
    Gathered() = default;
};

void TellHarnessRefusals(const IQuorixDocument3DPtr& assembly, const Gathered& gathered, bool notTaken)
{
    QStringList lines;
    if (!gathered.files.isEmpty())
        lines.append(NotSavedMessage(gathered.files));
    lines.append(gathered.notStored);
    // An assembly named already holds what the host did not let back of the marking: it is not
    // called unwritten over it.
    if (notTaken && !gathered.named.contains(WrittenDocumentName(IQuorixDocumentPtr(assembly))))
        lines.append(NotWrittenMessage(assembly));
    if (!lines.isEmpty())
        ShowNotStored(lines.join(u'\n'));
}

} // namespace

void DlgPosDesignationsAndContacts::on_action_CreateSelectOfCableOrWisp_triggered()
{
    if (!actInOwnDocument())
        return;
    ShowWindow(this, false);
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    QString notMade;
    Gathered told;
    {
        const NotSavedFiles gathered;
        CreateSelectOfCableOrWisp(QString(), QString(), QString(), &notMade);
        told = Gathered(gathered);
    }
    TellHarnessRefusals(assembly, told, !notMade.isEmpty());
    ShowWindow(this, true);
}

IPartPtr DlgPosDesignationsAndContacts::CreateSelectOfCableOrWisp(QString refdes, QString name, QString designation,
                                                                   QString* notMade, bool storeRow)
{
    CCreateCordAssembly process({refdes, name, designation});
    process.CreatePanel();
    const IPartPtr created = process.Result().createdCord;
    if (notMade)
        *notMade = process.Result().notMade;
    if (!created)
        return {};
    const CordAssemblyTexts& typed = process.Result().texts;

    listParts.emplace_back(created, typed.refdes);
    created->SetPartFlag(true);

    addElemToComboBox(ui->comboBox_Wisp, typed.name + QLatin1Char(' ') + typed.mark);
    auto* item = new QTreeWidgetItem();
    item->setText(0, typed.name);
    item->setText(1, typed.mark);
    item->setText(2, typed.refdes);
    item->setText(3, translateTextToQString(L"Да(*)"));
    item->setData(0, Qt::UserRole, static_cast<int>(listParts.size()) - 1);
    const QStringList fields{typed.name, typed.mark, typed.refdes, QString(), QString(), QString(), QString()};
    tableElements.append(JoinElementRow(fields));
    // The subassembly file exists from now on: its row is stored at once and Cancel keeps both.
    const QString kept = noteHarnessFileKept(created, translateTextToQString(L"подсборка жгута %1").arg(typed.refdes));
    if (storeRow) {
        std::vector<QString> stored = GetStoragesData(ActiveDocument3D(), ElementListStorage());
        stored.push_back(tableElements.last());
        // Refused, the subassembly stays made, saved in its own file, and the row waits for OK.
        Journal storing;
        if (SaveStoragesData(ActiveDocument3D(), ElementListStorage(), stored))
            storing.commit();
        else
            storing.fail(StoragesNotSavedMessage(ActiveDocument3D(), StoredList::ElementList) + u'\n' + kept);
    }
    item->setData(1, Qt::UserRole, fields);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    ui->treeWidget->addTopLevelItem(item);
    ui->treeWidget->viewport()->update();
    return created;
}

void DlgPosDesignationsAndContacts::on_action_AssignCableOrWisp_triggered()
{
    if (!actInOwnDocument())
        return;
    QTreeWidget* tree = ui->treeWidget;
    tree->setFocus();
    const QString markHarness = translateTextToQString(L"Да(*)");
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        // Connectors are never harnesses; a row not placed in the assembly has no part to mark.
        if (item->parent() || item->text(3).isEmpty())
            continue;
        const int index = partIndexOf(item);
        if (index < 0)
            continue;
        auto& entry = listParts[static_cast<std::size_t>(index)];
        const QString name = item->text(0);
        const QString designation = item->text(1);
        const QString refdes = item->text(2);
        // A harness of a designation another row or element of the model carries would be found
        // where the other is looked for: refused, the row as it was.
        {
            const DesignationCarriers model = modelCarriers();
            const DesignatedElement given = rowElement(item, model);
            if (const std::optional<DesignatedElement> carrier = carrierElsewhere({item}, refdes, given, model)) {
                warnCarried(refdes, given, *carrier);
                continue;
            }
        }
        entry.second = refdes;
        Gathered told;
        Written marked = true;
        {
            const NotSavedFiles gathered;
            // A part appended in this opening: Cancel takes back what its assigning writes, in the
            // assembly and in the harness's own file.
            std::optional<Journal> assigning;
            if (addedInThisOpening(entry.first))
                assigning.emplace(cancel_);
            marked = SetAsCord(entry.first, refdes, name, designation);
            if (assigning)
                assigning->commit();
            told = Gathered(gathered);
        }
        // A marking refused in part was put back: the assembly holds none of it either.
        TellHarnessRefusals(ActiveDocument3D(), told, !marked && !(told.files.isEmpty() && told.notStored.isEmpty()));
        if (!marked)
            continue;
        noteHarnessFileKept(entry.first, translateTextToQString(L"атрибуты жгута %1").arg(refdes));
        item->setText(3, markHarness);
        delElemFromComboBox(ui->comboBox_Names, name);
        addElemToComboBox(ui->comboBox_Wisp, name);
    }
    tree->viewport()->update();
}

QString DlgPosDesignationsAndContacts::noteHarnessFileKept(const IPartPtr& harness, const QString& what)
{
    const QString file = QFileInfo(QString::fromStdWString(harness->GetSourceFileName())).fileName();
    noteFileKept(file, what);
    return KeptMessage(file, what);
}

void DlgPosDesignationsAndContacts::noteFileKept(const QString& file, const QString& what)
{
    auto it = std::find_if(filesKept.begin(), filesKept.end(), [&file](const auto& kept) { return kept.first == file; });
    if (it == filesKept.end())
        it = filesKept.insert(filesKept.end(), {file, {}});
    if (!it->second.contains(what))
        it->second.append(what);
}

QStringList DlgPosDesignationsAndContacts::filesKeptMessages() const
{
    QStringList messages;
    for (const auto& [file, what] : filesKept)
        messages << KeptMessage(file, what.join(QStringLiteral(", ")));
    return messages;
}

void DlgPosDesignationsAndContacts::FilesKeptByImport(const std::vector<std::pair<QString, QStringList>>& documents)
{
    const QString assembly = WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D()));
    for (const auto& [document, what] : documents)
        if (document != assembly)
            for (const QString& w : what)
                noteFileKept(document, w);
}

DlgPosDesignationsAndContacts::Import DlgPosDesignationsAndContacts::importDatas;

void DlgPosDesignationsAndContacts::SetImport(Import import) { importDatas = std::move(import); }

void DlgPosDesignationsAndContacts::on_action_ImportFromQuorixElectric_triggered() { ImportDatasFromXML(0); }

void DlgPosDesignationsAndContacts::on_action_ImportFromSAPRMax_triggered() { ImportDatasFromXML(1); }

void DlgPosDesignationsAndContacts::ImportDatasFromXML(int source)
{
    if (!actInOwnDocument())
        return;
    if (!importDatas)
        return;
    ShowWindow(this, false);
    importDatas(*this, source);
    ShowWindow(this, true);
}

void DlgPosDesignationsAndContacts::ElementListImported(const std::vector<std::pair<QString, QString>>& rewritten)
{
    // A row the import rewrote stays deleted, and an element it renamed keeps what was typed for it.
    FollowRewrittenRows(deletedRows, rewritten);
    // Designations typed and not yet confirmed, by the designation their row is stored under.
    QTreeWidget* tree = ui->treeWidget;
    QList<std::pair<QString, QString>> shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        shown.append({item->data(1, Qt::UserRole).toStringList().value(ElementDesignation), item->text(2)});
    }
    QHash<QString, QStringList> typed = TypedDesignationsAfterImport(shown, rewritten);
    tree->clear();
    fillInitConnectTable();
    for (int i = 0; i < tree->topLevelItemCount() && !typed.isEmpty(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const auto it = typed.find(item->data(1, Qt::UserRole).toStringList().value(ElementDesignation));
        if (it == typed.end())
            continue;
        item->setText(2, it->takeFirst());
        if (it->isEmpty())
            typed.erase(it);
    }
}
