// Editing the table of connections after its records are entered: the Change button, the filters
// and the two search fields, the connection shown in the model, Delete and Move to another harness.
#include "connection_table/TableConnectDlg.h"

#include "ui_TableConnectDlg.h"

#include "connection_table/ConnectionEditing.h"
#include "connection_table/ConnectionForming.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/DlgAddConnect.h"
#include "connection_table/ShownConnection.h"
#include "connection_table/TableConnectRules.h"
#include "components/HarnessSubassembly.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/routeupkeep.h"
#include "connections/splineends.h"
#include "journal/Journal.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "journal/attributes.h"
#include "frame/funcReadColoursFile.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/sortStringList.h"
#include "journal/storages.h"
#include "frame/warnings.h"
#include "src/LongTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QItemSelection>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <utility>

using namespace qxapi;

namespace {

QList<QComboBox*> filterCombos(Ui::TableConnectDlg* ui)
{
    return {ui->comboBox_Connect_MoveWisp, ui->comboBox_Filter_ByBlocks,   ui->comboBox_Filter_ByCable,
            ui->comboBox_Filter_ByCircuits, ui->comboBox_Filter_ByWisp, ui->comboBox_Tip_SpecSection};
}

void blockCombos(Ui::TableConnectDlg* ui, bool block)
{
    for (QComboBox* combo : filterCombos(ui))
        combo->blockSignals(block);
}

// Drops the rows at the positions in gone, in place; the others keep their order.
void dropRows(QList<QStringList>& rows, const QSet<int>& gone)
{
    qsizetype kept = 0;
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (!gone.contains(int(r))) {
            if (kept != r)
                rows[kept] = std::move(rows[r]);
            ++kept;
        }
    rows.resize(kept);
}

} // namespace

// ---------------------------------------------------------------- Change

void TableConnectDlg::on_pushButton_Connect_Change_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    const QList<QTreeWidgetItem*> selected = selectedRowsOrWarn();
    if (selected.isEmpty())
        return;
    QList<SelectedConnection> rows;
    for (QTreeWidgetItem* item : selected)
        if (item->parent())
            rows.append({searchInMapID(item), searchInMapTypeConnect(item)});
    const ChangeRequest request = ChangeRequestOf(rows, selected.size(), tableConnections);
    switch (request.verdict) {
    case ChangeRequest::Open:
        break;
    case ChangeRequest::Refused:
        return;
    case ChangeRequest::DifferentTypes:
        ShowSettingsWarning(this, MsgWarningSelectDiffType);
        return;
    case ChangeRequest::OneBlockOnly:
        ShowSettingsWarning(this, MsgWarningSelectOneRows);
        return;
    }
    // The change writes its names into the routes in the harness file, or drops them: refused
    // before the dialog opens.
    if (refuseSharedHarnessOfSelection())
        return;

    m_activateEvent = false;
    ShowWindow(this, false);
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    // The harnesses whose routes the Change took, told once the table is back.
    QStringList rerouted;
    {
        AddConnectInput input;
        input.records = tableConnections;
        input.changed = request.records;
        input.changedType = request.type;
        input.largestWireId = LargestCableId(tableConnections);
        input.configFile = settingsDir + QStringLiteral("/vuror3U.ini");
        input.coloursFile = pathColoursFile;
        input.window = &cancel_;
        DlgAddConnect dialog(std::move(input), this);
        dialog.initDlgChangeConnect();
        if (dialog.exec() == QDialog::Accepted) {
            const QStringList colourRows = readRowsColoursFile(pathColoursFile);
            // Every record changed, as stored and as kept: its route follows it.
            std::vector<RecordEdit> edits;
            for (const ConnectionRecord& changed : dialog.outcome().records) {
                const int row = changed.id.isEmpty() ? -1 : searchRowInTableConnections(changed.id);
                if (row < 0)
                    continue;
                ConnectionRecord& stored = tableConnections[static_cast<std::size_t>(row)];
                ConnectionRecord kept = ChangedRecordToKeep(stored, changed, ColourWrittenBack(colourRows, stored));
                edits.push_back({stored, kept});
                stored = std::move(kept);
            }
            // The route and tube of a changed wire would describe the old one, and forming takes a
            // routed row as built: they go, and forming builds them anew. Before the store, so that
            // what follows the stored table reads the routes as they are left.
            // What the host refused of the routes, or kept of them, is told after the table's own; a
            // table stored all the same is named as kept with it.
            // The routes' journal stays open over the store, whose own journal tells its refusal first.
            Journal routes;
            const RoutesKept kept = KeepRoutesTrue(edits);
            rerouted = kept.rerouted;
            const QStringList routesChanged = kept.rerouted + kept.renamed;
            const bool routesTold = !routes.message().isEmpty();
            if (storeAndShow(HarnessesOfRecords(dialog.outcome().records), KeptInHarnesses(dialog.outcome().contactsWritten, routesChanged)) &&
                routesTold)
                routes.tellAlso({KeptMessage(WrittenDocumentName({}), translateTextToQString(L"таблица соединений"))});
            routes.commit();
        }
        m_activateEvent = true;
        ShowWindow(this, true);
    }
    if (!rerouted.isEmpty())
        ShowSettingsWarning(this, MsgWarningFormCordAgain + QStringLiteral("\n") + rerouted.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- filters

void TableConnectDlg::fillFilter()
{
    blockCombos(ui, true);
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr topPart = doc ? doc->GetTopPart() : IPartPtr();
    QStringList harnesses;
    for (const auto& [part, name] : GetCords(QString(), nullptr))
        if (part)
            harnesses.append(name);
    QStringList blocks;
    if (topPart)
        for (const auto& [part, name] : FindParts(topPart, QString(), QString(), true))
            if (part && !harnesses.contains(name))
                blocks.append(name);
    sortStringList(blocks);
    sortStringList(harnesses);
    AddStoredTextItems(ui->comboBox_Filter_ByBlocks, blocks);
    AddStoredTextItems(ui->comboBox_Filter_ByWisp, harnesses);
    AddStoredTextItems(ui->comboBox_Connect_MoveWisp, harnesses);
    blockCombos(ui, false);
}

void TableConnectDlg::fillConnectTableWithFilter(int kind, QString text)
{
    blockCombos(ui, true);
    QTreeWidget* tree = ui->treeWidget;
    tree->hide();
    tree->setUpdatesEnabled(false);
    tree->clearSelection();
    disconnect(tree, &QTreeWidget::itemSelectionChanged, this, &TableConnectDlg::onSelectionChanged);

    const QList<int> columns = FilterColumns(kind);
    tree->clear();
    // Each harness row is built whole, off the tree, and all of them go in at once: the tree sees one
    // insertion instead of one per row.
    QList<QTreeWidgetItem*> tops;
    tops.reserve(mapDataTable.size());
    QList<std::pair<int, int>> matchCounts; // top-level position, number of matches
    QList<QTreeWidgetItem*> others;
    for (auto it = mapDataTable.cbegin(); it != mapDataTable.cend(); ++it) {
        // A harness whose rows were all deleted keeps its key without rows; it gets no row back.
        if (it.value().isEmpty())
            continue;
        auto* top = new QTreeWidgetItem();
        funcCreateTopLevelItem(top, it.key());
        QList<QTreeWidgetItem*> children;
        children.reserve(it.value().size());
        others.clear();
        for (const QStringList& cached : it.value()) {
            auto* item = new QTreeWidgetItem(cached.mid(0, cachedShownCount));
            // The same user data as a fill gives its rows, so that the buttons find the connection.
            item->setData(0, Qt::UserRole, ShownConnectionType(cached.value(colTypeConnect)));
            item->setData(1, Qt::UserRole, cached.value(colID));
            (FilterRowMatches(cached, columns, text) ? children : others).append(item);
        }
        if (!children.isEmpty())
            matchCounts.append({int(tops.size()), int(children.size())});
        children.append(others);
        top->addChildren(children);
        tops.append(top);
    }
    tree->addTopLevelItems(tops);
    // The matches of a harness come first, so they are one range; all ranges are selected at once.
    QItemSelection matches;
    QAbstractItemModel* model = tree->model();
    for (const auto& [position, count] : std::as_const(matchCounts)) {
        {
            // Columns are fitted once at the end, not at every expansion.
            const QSignalBlocker quiet(tree);
            tops.at(position)->setExpanded(true);
        }
        const QModelIndex parent = model->index(position, 0);
        matches.select(model->index(0, 0, parent), model->index(count - 1, 0, parent));
    }
    tree->selectionModel()->select(matches, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->setUpdatesEnabled(true);
    tree->show();
    for (int c = 0; c < tree->columnCount(); ++c)
        tree->resizeColumnToContents(c);
    blockCombos(ui, false);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TableConnectDlg::onSelectionChanged);
}

void TableConnectDlg::funcSetTextBlocks()
{
    fillConnectTableWithFilter(filterByBlocks, ui->lineEdit_Filter_Search_Block->text());
}

void TableConnectDlg::funcSetTextWisp()
{
    fillConnectTableWithFilter(filterByWisp, ui->lineEdit_Filter_Search_Wisp->text());
}

void TableConnectDlg::filterStateChanged(int state, QComboBox* combo, int kind)
{
    if (state == 0) {
        combo->setEnabled(false);
        return;
    }
    combo->setEnabled(true);
    fillConnectTableWithFilter(kind, CurrentStoredText(combo));
}

void TableConnectDlg::on_checkBox_Filter_ByBlocks_stateChanged(int state)
{
    filterStateChanged(state, ui->comboBox_Filter_ByBlocks, filterByBlocks);
}

void TableConnectDlg::on_comboBox_Filter_ByBlocks_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(filterByBlocks, CurrentStoredText(ui->comboBox_Filter_ByBlocks));
}

void TableConnectDlg::on_checkBox_Filter_ByWisp_stateChanged(int state)
{
    filterStateChanged(state, ui->comboBox_Filter_ByWisp, filterByWisp);
}

void TableConnectDlg::on_comboBox_Filter_ByWisp_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(filterByWisp, CurrentStoredText(ui->comboBox_Filter_ByWisp));
}

void TableConnectDlg::on_checkBox_Filter_ByCircuits_stateChanged(int state)
{
    filterStateChanged(state, ui->comboBox_Filter_ByCircuits, filterByCircuits);
}

void TableConnectDlg::on_comboBox_Filter_ByCircuits_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(filterByCircuits, CurrentStoredText(ui->comboBox_Filter_ByCircuits));
}

void TableConnectDlg::on_checkBox_Filter_ByCable_stateChanged(int state)
{
    filterStateChanged(state, ui->comboBox_Filter_ByCable, filterByCable);
}

void TableConnectDlg::on_comboBox_Filter_ByCable_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(filterByCable, CurrentStoredText(ui->comboBox_Filter_ByCable));
}

// ---------------------------------------------------------------- the connection in the model

namespace {

// The row the tree's list of selected items ends with, found from the selection's ranges: the last
// shown, selectable row of the last range that has one. A change then costs the selection's ranges
// (one per click, one for a row range), never a walk of every selected row.
QTreeWidgetItem* lastSelectedRow(QTreeWidget* tree)
{
    const QItemSelection ranges = tree->selectionModel()->selection();
    for (auto range = ranges.crbegin(); range != ranges.crend(); ++range)
        for (int row = range->bottom(); row >= range->top(); --row) {
            QTreeWidgetItem* item = tree->itemFromIndex(range->model()->index(row, 0, range->parent()));
            if (item && !item->isHidden() && item->flags().testFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled))
                return item;
        }
    return nullptr;
}

} // namespace

void TableConnectDlg::onSelectionChanged()
{
    if (!actInOwnDocument())
        return;
    QTreeWidgetItem* item = lastSelectedRow(ui->treeWidget);
    if (!item)
        return;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const ISelectionManagerPtr select = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
    if (!select)
        return;
    select->UnselectAll();
    // The harness parts, their contours by id, the parts of the assembly and the curves' ends are
    // read on the first selection and kept until a handler changes the data or the model.
    if (!shown_)
        shown_ = std::make_unique<ShownConnectionCache>();
    ShownConnectionCache& shown = *shown_;
    const PartList& cords = shown.cords();
    if (!item->parent())
        return;
    const QString id = shown.idOf(mapDataTable, item, colID);
    const int row = shown.firstRecord(tableConnections, id);
    if (row < 0)
        return;
    std::vector<QString> adress = GetConnectionAdress(tableConnections[static_cast<std::size_t>(row)]);
    // An empty record gives no address at all.
    adress.resize(adressCount);
    const ShownConnectionCache::SearchScope kept(shown);
    for (std::size_t c = 0; c < cords.size(); ++c) {
        const auto& [part, name] = cords[c];
        if (!part || name != adress[adrCord])
            continue;
        std::vector<IModelObjectPtr> pins = GetConnectionPartsPins(part, adress);
        for (const IModelObjectPtr& contour : shown.contours(c, id))
            select->Select({ApiObject(contour)});
        for (const IModelObjectPtr& pin : pins)
            if (pin)
                select->Select({ApiObject(pin)});
        const auto edges = GetConnectionEdges(part, pins, true);
        if (edges.first)
            select->Select({ApiObject(edges.first)});
        if (edges.second)
            select->Select({ApiObject(edges.second)});
    }
}

// ---------------------------------------------------------------- Delete

namespace {

// A picked connection row with its harness and connection id.
struct DeletePick {
    QTreeWidgetItem* item;
    QString harness;
    QString id;
};

// Each harness part is walked for the traces of all its picked connections once, in its edit. The
// harnesses that lost a route.
QStringList DeletePickedTraces(const QList<DeletePick>& picks, const QList<std::pair<QString, QString>>& picked)
{
    const PartList cords = GetCords(QString(), nullptr);
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IOpenDocumentParamPtr param = NewOpenDocumentParam();
    const IPartPtr topPart = doc ? doc->GetTopPart() : IPartPtr();
    IPartPtr inEdit = topPart;

    QHash<int, RouteTraces> traces;
    QStringList rerouted;
    for (const DeletePick& pick : std::as_const(picks))
        for (int c = 0; c < int(cords.size()); ++c) {
            const auto& [part, name] = cords[std::size_t(c)];
            if (!part || name.isEmpty() || name != pick.harness)
                continue;
            // Read before the harness opens: one without a trace of the connection is not opened.
            if (!traces.contains(c))
                traces.insert(c, RouteTracesOf(part, ConnectionIdsOf(picked, name)));
            if (traces[c].contours.value(pick.id).isEmpty() && traces[c].links.value(pick.id).isEmpty())
                continue;
            if (!SameObject(part, inEdit)) {
                if (inEdit && !SameObject(inEdit, topPart))
                    inEdit->EndEdit(true);
                inEdit = topPart;
                // A harness the host does not open keeps its routes, and the refusal is noted for
                // the harness's file, which holds them.
                if (!part->BeginEdit(param)) {
                    Journal::noteRefused(IQuorixDocumentPtr(doc), ApiObject(traces[c].first()));
                    continue;
                }
                inEdit = part;
            }
            if (DeleteRouteTrace(doc, traces[c], pick.id) && !rerouted.contains(name))
                rerouted.append(name);
        }
    if (inEdit && !SameObject(inEdit, topPart))
        inEdit->EndEdit(true);
    if (doc)
        doc->Refresh();
    return rerouted;
}

// Rows leave their harness rows together, once per harness row: a row deleted alone makes the
// tree's model walk all its kept indexes. A harness row left without rows goes too.
void DropLeavingRows(const QHash<QTreeWidgetItem*, QSet<QTreeWidgetItem*>>& leaving)
{
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it) {
        QTreeWidgetItem* parent = it.key();
        const bool expanded = parent->isExpanded();
        QList<QTreeWidgetItem*> kept;
        for (QTreeWidgetItem* child : parent->takeChildren())
            if (!it.value().contains(child))
                kept.append(child);
        qDeleteAll(it.value());
        if (kept.isEmpty()) {
            delete parent;
            continue;
        }
        parent->addChildren(kept);
        parent->setExpanded(expanded);
    }
}

} // namespace

void TableConnectDlg::on_pushButton_Connect_Del_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    // Collected first: items and their harness rows are deleted in the second pass, never touched after.
    // The routes and link lines go from the harness file: refused before a row goes.
    const QList<QTreeWidgetItem*> selected = selectedRowsOrWarn();
    if (selected.isEmpty() || refuseSharedHarnessOfSelection())
        return;

    QList<DeletePick> picks;
    QList<std::pair<QString, QString>> picked;
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* item : selected)
        if (item->parent()) {
            picks.append({item, item->parent()->text(0), item->data(1, Qt::UserRole).toString()});
            picked.append({picks.back().harness, picks.back().id});
            items.append(item);
        }

    QStringList rerouted;
    {
        // Routes the host keeps are named.
        Journal traces;
        rerouted = DeletePickedTraces(picks, picked);
        traces.commit();
    }
    const QList<std::pair<QString, QString>> leftCables = takeDeletedRows(selected, items);
    onSelectionChanged();
    dropSharedCableRoutes(leftCables, {}, rerouted, MsgWarningFormCordAfterDelete);
}

QList<std::pair<QString, QString>> TableConnectDlg::takeDeletedRows(const QList<QTreeWidgetItem*>& selected,
                                                                    const QList<QTreeWidgetItem*>& items)
{
    // Rows and records leave their lists after the last pick, so that every position found stays
    // put meanwhile; a row or record taken leaves the lookups at once.
    // The shown texts of the picked rows, read before any row goes.
    QList<QStringList> keys;
    keys.reserve(items.size());
    for (QTreeWidgetItem* item : items)
        keys.append(shownTexts(item));
    ConnectionLookups lookups(mapDataTable, tableConnections, keys);
    // The cached rows of a harness by connection id, made only when a deleted contact row hands its
    // cable to a partner.
    QHash<QString, HashedPositions> cachedIds;
    QHash<QString, QSet<int>> removedRows;
    std::vector<bool> erased(tableConnections.size(), false);
    // The harness and cable list of each record erased.
    QList<std::pair<QString, QString>> leftCables;
    QHash<QTreeWidgetItem*, QSet<QTreeWidgetItem*>> leaving;
    {
        // The selection empties row by row: the model is told once, at the end.
        const QSignalBlocker quiet(ui->treeWidget);
        keepSelectedOnly(selected, [](QTreeWidgetItem* item) { return !item->parent(); });
        for (qsizetype p = 0; p < items.size(); ++p) {
            QTreeWidgetItem* item = items[p];
            const QString harness = item->text(0);
            const int found = lookups.shownRow(harness, keys[p]);
            if (found >= 0) {
                QList<QStringList>& rows = mapDataTable[harness];
                const QStringList row = rows.at(found);
                const QString id = row.value(colID);
                if (row.value(colTypeConnect) == contactConnectionType) {
                    // The other contact record of the same wire takes over what this one carried.
                    const QString cableId = PartnerCableId(row.value(colListCables));
                    QString partnerId;
                    if (!cableId.isEmpty()) {
                        auto byId = cachedIds.find(harness);
                        if (byId == cachedIds.end()) {
                            byId = cachedIds.insert(harness, HashedPositions());
                            for (int r = 0; r < rows.size(); ++r)
                                byId->add(HashedPositions::hashOf(rows[r].value(colID)), r);
                            for (int r : removedRows.value(harness))
                                byId->take(r);
                        }
                        const int r = byId->firstOf(HashedPositions::hashOf(cableId), [&](int at) {
                            return at != found && rows[at].value(colID) == cableId;
                        });
                        if (r >= 0) {
                            partnerId = rows[r].value(colID);
                            if (rows[r].size() <= colListCables)
                                rows[r].resize(cachedRowCount);
                            rows[r][colListCables] = PartnerCableListMarked(rows[r][colListCables]);
                        }
                    }
                    const int partner = lookups.record(partnerId);
                    if (partner >= 0) {
                        ConnectionRecord& record = tableConnections[static_cast<std::size_t>(partner)];
                        record = PartnerRecordMarked(std::move(record), cableId);
                    }
                }
                lookups.takeShown(harness, found);
                if (const auto byId = cachedIds.find(harness); byId != cachedIds.end())
                    byId->take(found);
                removedRows[harness].insert(found);
                const int r = lookups.record(id);
                if (r >= 0) {
                    erased[std::size_t(r)] = true;
                    lookups.takeRecord(r);
                    leftCables.append({harness, tableConnections[std::size_t(r)].cables});
                }
            }
            leaving[item->parent()].insert(item);
        }
        DropLeavingRows(leaving);
    }
    for (auto it = removedRows.cbegin(); it != removedRows.cend(); ++it)
        dropRows(mapDataTable[it.key()], it.value());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tableConnections.size(); ++i)
        if (!erased[i]) {
            if (kept != i)
                tableConnections[kept] = std::move(tableConnections[i]);
            ++kept;
        }
    tableConnections.resize(kept);
    return leftCables;
}

void TableConnectDlg::dropSharedCableRoutes(const QList<std::pair<QString, QString>>& changed, const QSet<QString>& moved,
                                            QStringList rerouted, const QString& text)
{
    // The other records of a cable in a harness carry its diameter shared among all of them: the
    // routes built at the old share go, and forming builds them at the new one.
    const QList<std::pair<QString, QString>> sharers = CableSharers(tableConnections, changed, moved);
    if (!sharers.isEmpty()) {
        // Routes the host keeps are named.
        Journal traces;
        for (const QString& name : DeleteRouteTraces(sharers, TracesTaken::EveryRoute))
            if (!rerouted.contains(name))
                rerouted.append(name);
        traces.commit();
    }
    if (!rerouted.isEmpty())
        ShowSettingsWarning(this, text + QStringLiteral("\n") + rerouted.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- Move to another harness

QList<QTreeWidgetItem*> TableConnectDlg::selectedRowsOrWarn()
{
    const QList<QTreeWidgetItem*> selected = ui->treeWidget->selectedItems();
    if (selected.isEmpty())
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
    return selected;
}

void TableConnectDlg::keepSelectedOnly(const QList<QTreeWidgetItem*>& selected,
                                       const std::function<bool(QTreeWidgetItem*)>& kept)
{
    // Cleared at once and the few kept rows selected again: a selection that loses its rows one by
    // one, as they leave the tree, costs a walk of the whole selection for each row.
    QTreeWidget* tree = ui->treeWidget;
    tree->clearSelection();
    QItemSelection rows;
    for (QTreeWidgetItem* item : selected)
        if (kept(item)) {
            const QModelIndex index = tree->indexFromItem(item);
            rows.select(index, index);
        }
    if (!rows.isEmpty())
        tree->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TableConnectDlg::on_pushButton_Connect_MoveWisp_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    const QString target = CurrentStoredText(ui->comboBox_Connect_MoveWisp);
    QTreeWidget* tree = ui->treeWidget;
    const QList<QTreeWidgetItem*> selected = selectedRowsOrWarn();
    if (selected.isEmpty())
        return;
    // Without harnesses the list holds one empty entry: there is nowhere to move to, and a nameless
    // harness would leave the records' addresses without one.
    if (target.isEmpty())
        return;
    // The move drops routes from the files of the harnesses left and of the target: refused before
    // a row moves.
    if (refuseSharedHarnessOfSelection({target}))
        return;
    // Connection rows only, fixed before anything moves; a harness row emptied by the move is
    // deleted and never visited.
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* item : selected)
        if (item->parent())
            items.append(item);
    QList<std::pair<QString, QString>> deleteData;
    // A moved row leaves its harness's list after the last move, so that every position found stays
    // put meanwhile; it leaves the lookups at once.
    // The shown texts of the rows to move, read before any row moves; a row already in the target
    // is not looked up.
    QList<QStringList> keys;
    keys.reserve(items.size());
    for (QTreeWidgetItem* item : std::as_const(items))
        keys.append(item->text(0) == target ? QStringList() : shownTexts(item));
    ConnectionLookups lookups(mapDataTable, tableConnections, keys);
    // Each row's cached row and record, found before any row moves.
    struct Found {
        int shown = -1;
        QString id;
        int record = -1;
    };
    QList<Found> found(items.size());
    // The connectors a record runs through on the harness side, as the target would have to hold them.
    const auto harnessSide = [this](int record) {
        const std::vector<QString> adress = GetConnectionAdress(tableConnections[static_cast<std::size_t>(record)]);
        QStringList connectors;
        for (const int end : {adrCordBeginPart, adrCordEndPart})
            if (const QString& connector = adress[std::size_t(end)]; !connector.isEmpty() && !connectors.contains(connector))
                connectors << connector;
        return connectors;
    };
    QStringList needed;
    QSet<QString> neededSet;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString oldName = items[k]->text(0);
        if (oldName == target)
            continue;
        Found& f = found[k];
        f.shown = lookups.shownRow(oldName, keys[k]);
        if (f.shown >= 0) {
            f.id = mapDataTable[oldName].at(f.shown).value(colID);
            lookups.takeShown(oldName, f.shown);
        }
        // A row without a cached row has no id, and an empty id names no record.
        f.record = lookups.record(f.id);
        if (f.record >= 0)
            for (const QString& connector : harnessSide(f.record))
                if (!neededSet.contains(connector)) {
                    neededSet.insert(connector);
                    needed.append(connector);
                }
    }
    // A row runs through its harness-side connectors: one the target lacks would leave it addressed
    // to connectors the target's model does not have, so the row stays where it is, named.
    const QStringList missingList = needed.isEmpty() ? QStringList() : MissingHarnessComponents(target, needed);
    const QSet<QString> missing(missingList.cbegin(), missingList.cend());
    QSet<QTreeWidgetItem*> staying;
    QStringList stayingRows;
    for (qsizetype k = 0; k < items.size() && !missing.isEmpty(); ++k) {
        if (found[k].record < 0)
            continue;
        QStringList lacked = harnessSide(found[k].record);
        lacked.removeIf([&missing](const QString& connector) { return !missing.contains(connector); });
        if (lacked.isEmpty())
            continue;
        staying.insert(items[k]);
        const std::vector<QString> adress = GetConnectionAdress(tableConnections[static_cast<std::size_t>(found[k].record)]);
        stayingRows.append(adress[adrBeginField] + u'-' + adress[adrEndField] + QStringLiteral(": ") +
                           lacked.join(QStringLiteral(", ")));
    }
    QHash<QString, QSet<int>> movedRows;
    // The harnesses each moved record left and joined, with its cable list.
    QList<std::pair<QString, QString>> movedCables;
    QSet<QString> movedIds;
    bool harnessRowAdded = false;
    // Rows leave their harness rows and join the target's together, once per harness row: a row
    // moved alone makes the tree's model walk all its kept indexes twice.
    QHash<QTreeWidgetItem*, QSet<QTreeWidgetItem*>> leaving;
    QList<QTreeWidgetItem*> arriving;
    // The selection empties row by row: the model is told once, at the end.
    const bool wasBlocked = tree->blockSignals(true);
    keepSelectedOnly(selected, [&target, &staying](QTreeWidgetItem* item) {
        return !item->parent() || item->text(0) == target || staying.contains(item);
    });
    for (qsizetype k = 0; k < items.size(); ++k) {
        QTreeWidgetItem* item = items[k];
        const QString oldName = item->text(0);
        if (oldName == target || staying.contains(item))
            continue;
        const QString& id = found[k].id;
        if (found[k].shown >= 0) {
            QStringList row = mapDataTable[oldName].at(found[k].shown);
            deleteData.append({oldName, id});
            row[cachedHarness] = target;
            mapDataTable[target].append(row);
            movedRows[oldName].insert(found[k].shown);
        }
        item->setText(0, target);
        leaving[item->parent()].insert(item);
        arriving.append(item);
        if (const int r = found[k].record; r >= 0) {
            ConnectionRecord& record = tableConnections[static_cast<std::size_t>(r)];
            movedCables.append({oldName, record.cables});
            movedCables.append({target, record.cables});
            movedIds.insert(id);
            record = MoveRecordToHarness(std::move(record), target);
        }
    }
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it) {
        QTreeWidgetItem* parent = it.key();
        QList<QTreeWidgetItem*> kept;
        for (QTreeWidgetItem* child : parent->takeChildren())
            if (!it.value().contains(child))
                kept.append(child);
        parent->addChildren(kept);
    }
    if (!arriving.isEmpty()) {
        QTreeWidgetItem* harnessRow = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !harnessRow; ++i)
            if (tree->topLevelItem(i)->text(0) == target)
                harnessRow = tree->topLevelItem(i);
        if (harnessRow) {
            harnessRow->addChildren(arriving);
        } else {
            harnessRow = new QTreeWidgetItem();
            harnessRow->setText(0, target);
            harnessRow->addChildren(arriving);
            tree->addTopLevelItem(harnessRow);
            harnessRow->setExpanded(true);
            harnessRowAdded = true;
        }
    }
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it)
        if (it.key()->childCount() == 0)
            delete it.key();
    // The rows that stayed were taken out with their harness row's children and put back: they are
    // selected again, as the user left them.
    if (!staying.isEmpty()) {
        QItemSelection rows;
        for (QTreeWidgetItem* item : std::as_const(staying)) {
            const QModelIndex index = tree->indexFromItem(item);
            rows.select(index, index);
        }
        tree->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    tree->blockSignals(wasBlocked);
    if (harnessRowAdded)
        resizeColumns();
    // A harness whose every row moved leaves the lists.
    for (auto it = movedRows.cbegin(); it != movedRows.cend(); ++it) {
        QList<QStringList>& kept = mapDataTable[it.key()];
        dropRows(kept, it.value());
        if (kept.isEmpty())
            mapDataTable.remove(it.key());
    }

    QStringList rerouted;
    {
        // Routes the host keeps are named.
        Journal traces;
        rerouted = DeleteRouteTraces(deleteData, TracesTaken::FirstOfEach);
        traces.commit();
    }
    onSelectionChanged();
    dropSharedCableRoutes(movedCables, movedIds, rerouted, MsgWarningFormCordAfterMove);
    if (!stayingRows.isEmpty())
        ShowSettingsWarning(this, RowsNotMovedText(target, stayingRows));
}
