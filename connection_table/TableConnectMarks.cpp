// What the table of connections puts on connections besides their records: colours, tips at the
// ends, and the link lines drawn between the connected pins.
#include "connection_table/TableConnectDlg.h"

#include "ui_TableConnectDlg.h"

#include "connection_table/ConnectionEditing.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/ConnectionTips.h"
#include "connection_table/ShownConnection.h"
#include "connection_table/TableConnectRules.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/routeupkeep.h"
#include "frame/CatalogueReaders.h"
#include "journal/Journal.h"
#include "frame/PropertyPanels.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/Vivev.h"
#include "journal/attributes.h"
#include "frame/funcReadColoursFile.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/pins.h"
#include "frame/warnings.h"

#include <QComboBox>
#include <QHash>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <optional>

using namespace qxapi;

namespace {

// The value of a row of table 0, and whether the row exists.
bool readRow(const IQuorixAPIObjectPtr& object, const QString& key, QString* value)
{
    value->clear();
    return object && ReadRowAttribute(object, 0, key, value);
}

QString rowOf(const IQuorixAPIObjectPtr& object, const QString& key)
{
    QString value;
    readRow(object, key, &value);
    return value;
}

// The route contours of a part by their "trassa_id" rows, in the part's order.
QHash<QString, std::vector<IModelObjectPtr>> routeContours(const IPartPtr& part)
{
    QHash<QString, std::vector<IModelObjectPtr>> byId;
    const IModelContainerPtr container = part->GetModelContainer();
    if (!container)
        return byId;
    for (const IModelObjectPtr& contour : container->GetObjects(qx3d_Contour3D)) {
        QString trassa;
        if (readRow(ApiObject(contour), QStringLiteral("trassa_id"), &trassa))
            byId[trassa].push_back(contour);
    }
    return byId;
}

// Gives each route contour of a connection the "color" row and then colours the tubes along it
// (shared "Common" tubes keep theirs): a tube never shows a colour its route does not hold. False
// when the host refused a row or a tube; the record holds the colour all the same, and the route's
// rows are written from it when the route is formed again.
Written colourContours(const std::vector<IModelObjectPtr>& contours, const QString& code)
{
    Written whole = true;
    for (const IModelObjectPtr& contour : contours) {
        // A route that holds the colour already has no row to write, and a refusal of it would
        // call unwritten what holds the colour.
        QString held;
        const bool holds = readRow(ApiObject(contour), QStringLiteral("color"), &held) && held == code;
        if (holds || AddRowAttribute(ApiObject(contour), 0, QStringLiteral("color"), code, QStringLiteral("color")))
            whole &= ColourRouteTubes(contour, code);
        else
            whole = false;
    }
    return whole;
}

// A link line named and coloured, with the rows that find it again by its connection: its id and
// both ends' designations and pins (pins as GetConnectionPartsPins gives them). False when the host
// refused a write.
Written DescribeLinkLine(const IModelObjectPtr& line, const QString& lineName, const QString& id,
                         const std::vector<IModelObjectPtr>& pins)
{
    const IQuorixAPIObjectPtr object = ApiObject(line);
    const IModelObjectPtr& startPin = pins[ppPinFrom];
    const IModelObjectPtr& endPin = pins[ppPinTo];
    const IModelObjectPtr& startPart = pins[ppPartFrom];
    const IModelObjectPtr& endPart = pins[ppPartTo];
    line->SetName(lineName.toStdWString());
    if (IColorParamPtr colour = line->GetColorParam())
        colour->SetColor(connectionLineColor);
    // A line without its rows would never be found again by its connection.
    Written described = line->Update();
    described = described && CreateAttribute(object);
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("id"), id},
        {QStringLiteral("connect line"), QStringLiteral("1")},
        {QStringLiteral("refdes_1_1"), rowOf(ApiObject(startPart), QStringLiteral("refdes_1"))},
        {QStringLiteral("refdes_1_2"), rowOf(ApiObject(startPart), QStringLiteral("refdes_2"))},
        {QStringLiteral("spin_1"), QString::fromStdWString(startPin->GetName())},
        {QStringLiteral("refdes_2_1"), rowOf(ApiObject(endPart), QStringLiteral("refdes_1"))},
        {QStringLiteral("refdes_2_2"), rowOf(ApiObject(endPart), QStringLiteral("refdes_2"))},
        {QStringLiteral("spin_2"), QString::fromStdWString(endPin->GetName())},
    };
    for (const auto& [key, value] : rows)
        described = described && AddRowAttribute(object, 0, key, value, QString());
    return described;
}

} // namespace

void TableConnectDlg::forEachSelectedConnection(const std::function<void(QTreeWidgetItem*, QStringList*, ConnectionRecord*)>& apply)
{
    QList<QTreeWidgetItem*> items;
    QList<QStringList> keys;
    for (QTreeWidgetItem* item : ui->treeWidget->selectedItems())
        if (item->parent()) {
            items.append(item);
            keys.append(shownTexts(item));
        }
    ConnectionLookups lookups(mapDataTable, tableConnections, keys);
    for (qsizetype k = 0; k < items.size(); ++k) {
        QTreeWidgetItem* item = items[k];
        const QString harness = item->text(0);
        const int found = lookups.shownRow(harness, keys[k]);
        QStringList* cached = found < 0 ? nullptr : &mapDataTable[harness][found];
        // An empty id names no record (connection records always carry one).
        const int row = cached ? lookups.record(cached->value(colID)) : -1;
        if (row < 0) {
            apply(item, cached, nullptr);
            continue;
        }
        apply(item, cached, &tableConnections[static_cast<std::size_t>(row)]);
        // A cached row whose shown texts changed is not found under the old ones any more.
    }
}

bool TableConnectDlg::refuseSharedHarnessOfSelection(const QStringList& more)
{
    QStringList harnesses;
    const auto add = [&harnesses](const QString& harness) {
        if (!harness.isEmpty() && !harnesses.contains(harness))
            harnesses.append(harness);
    };
    // Delete takes a route by the harness its row shows, even where the row has lost its record.
    forEachSelectedConnection([&add](QTreeWidgetItem* item, QStringList*, ConnectionRecord* record) {
        add(item->text(0));
        if (record)
            add(RecordStartHarness(*record));
    });
    for (const QString& harness : more)
        add(harness);
    return std::any_of(harnesses.cbegin(), harnesses.cend(), [](const QString& harness) { return RefuseSharedHarnessFile(harness); });
}

// ---------------------------------------------------------------- colour

void TableConnectDlg::on_pushButton_Connect_Color_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    m_activateEvent = false;
    struct Restore {
        bool& flag;
        ~Restore() { flag = true; }
    } restore{m_activateEvent};

    // The colour goes into the harness file's routes and tubes: refused before a colour is asked for.
    if (selectedRowsOrWarn().isEmpty() || refuseSharedHarnessOfSelection())
        return;
    const QString colourName = PickColour(pathColoursFile);
    if (colourName.isEmpty())
        return;

    // Read anew: the colour dialog may just have added or renamed the colour.
    const QString code = getColorCodeByName(readRowsColoursFile(pathColoursFile), colourName);
    // The ids to colour per harness, harnesses in the order met: each harness part is found, opened
    // and its route contours read once for the click.
    QStringList harnesses;
    QHash<QString, QStringList> idsByHarness;
    forEachSelectedConnection([&](QTreeWidgetItem* item, QStringList* cached, ConnectionRecord* record) {
        if (cached)
            (*cached)[colColor] = colourName;
        item->setText(colColor, colourName);
        if (!record)
            return;
        *record = RecordWithColour(*record, code);
        const QString harness = RecordStartHarness(*record);
        if (harness.isEmpty())
            return;
        auto ids = idsByHarness.find(harness);
        if (ids == idsByHarness.end()) {
            harnesses.append(harness);
            ids = idsByHarness.insert(harness, {});
        }
        ids->append(cached->value(colID));
    });
    const IOpenDocumentParamPtr param = NewOpenDocumentParam();
    // The documents of the harnesses whose routes keep their colour: each harness's own file.
    QStringList uncoloured;
    for (const QString& harness : std::as_const(harnesses)) {
        const PartList cords = GetCords(harness, nullptr);
        // No harness of that name in the assembly: the top part GetCords falls back to is no harness.
        const IPartPtr part = cords.empty() || cords.front().second.isEmpty() ? IPartPtr() : cords.front().first;
        if (!part)
            continue;
        // Only a harness with routes of these connections is opened: one without has nothing to
        // colour. A harness the host does not open keeps its routes' colours; the records hold the
        // new one.
        const QStringList ids = idsByHarness.value(harness);
        const QHash<QString, std::vector<IModelObjectPtr>> routed = routeContours(part);
        if (std::none_of(ids.begin(), ids.end(), [&routed](const QString& id) { return routed.contains(id); }))
            continue;
        Written coloured = bool(part->BeginEdit(param));
        if (coloured) {
            // Read again in the edit, where they are written.
            const QHash<QString, std::vector<IModelObjectPtr>> contours = routeContours(part);
            for (const QString& id : ids)
                coloured &= colourContours(contours.value(id), code);
            part->EndEdit(true);
        }
        if (const QString document = ModelDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), part); !coloured && !uncoloured.contains(document))
            uncoloured.append(document);
    }
    QStringList lines;
    for (const QString& document : std::as_const(uncoloured))
        lines.append(NotWrittenMessage(document));
    if (!lines.isEmpty())
        ShowNotStored(lines.join(u'\n'));
}

// ---------------------------------------------------------------- tips

TipEnd TableConnectDlg::tipEnds() const
{
    if (ui->radioButton_Tip_StartAdr->isChecked())
        return TipEnd::Start;
    if (ui->radioButton_Tip_EndAdr->isChecked())
        return TipEnd::End;
    return TipEnd::Both;
}

void TableConnectDlg::on_pushButton_Tip_Choose_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    m_activateEvent = false;
    if (selectedRowsOrWarn().isEmpty()) {
        m_activateEvent = true;
        return;
    }
    ShowWindow(this, false);
    auto comeBack = [this] {
        m_activateEvent = true;
        ShowWindow(this, true);
    };

    const bool fromTable = ui->radioButton_Tip_FromTxt->isChecked();
    const bool fromCatalogue = !fromTable && ui->radioButton_Tip_FromCatalog->isChecked();
    std::optional<LugRow> tip;
    if (fromCatalogue) {
        tip = GetLugFromLibrary(QString());
    } else {
        const ReferencePick tips =
            PickFromReferenceTable({ReferenceTable::TipsAndClamps, nullptr, settingsDir, !fromTable, QString()});
        if (!tips.accepted) {
            comeBack();
            return;
        }
        // The name the table shows before the stored fields is not taken.
        if (tips.row.size() > 1)
            tip = ParseLugRow(tips.row.mid(1));
    }
    if ((fromTable || fromCatalogue) && tip)
        AddPickToFavourites(settingsDir + QLatin1Char('/') + QLatin1String(tipsFavouritesFileName), FormatLugRow(*tip));
    if (!tip) {
        comeBack();
        return;
    }

    const QString tipName = TipName(*tip);
    const QString lug = LugTextOfTip(*tip, ui->comboBox_Tip_SpecSection->currentText());
    const QList<int> columns = LugColumns(tipEnds());
    forEachSelectedConnection([&](QTreeWidgetItem* item, QStringList* cached, ConnectionRecord* record) {
        for (int column : std::as_const(columns)) {
            const int count = column + 1;
            if (cached) {
                (*cached)[column] = tipName;
                (*cached)[count] = QStringLiteral("1");
            }
            if (!record)
                continue;
            item->setText(column, tipName);
            item->setText(count, QStringLiteral("1"));
            *record = SetLugInRecord(*record, column == colBeginTip ? 0 : 1, lug);
        }
    });
    comeBack();
}

void TableConnectDlg::on_pushButton_Tip_Del_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    if (selectedRowsOrWarn().isEmpty())
        return;
    // Each lug with its count.
    QList<int> columns;
    for (int lug : LugColumns(tipEnds()))
        columns << lug << lug + 1;

    forEachSelectedConnection([&](QTreeWidgetItem* item, QStringList* cached, ConnectionRecord* record) {
        for (int column : std::as_const(columns)) {
            if (cached)
                (*cached)[column].clear();
            if (!record)
                continue;
            item->setText(column, QString());
            if (column == colBeginTip || column == colEndTip)
                *record = SetLugInRecord(*record, column == colBeginTip ? 0 : 1, QString());
        }
    });
}

// ---------------------------------------------------------------- link lines

void TableConnectDlg::on_pushButton_Connect_CreateLines_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    const QList<QTreeWidgetItem*> selected = selectedRowsOrWarn();
    // A line drawn into a file that another harness occurrence shows too would stand in both.
    if (selected.isEmpty() || refuseSharedHarnessOfSelection())
        return;
    const PartList cords = GetCords(QString(), nullptr);
    const IOpenDocumentParamPtr param = NewOpenDocumentParam();
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    // The parts and pins of every connection found from one walk of the assembly and of each harness.
    const PartsPinsSearchScope sameParts;
    // The rows' ids and records found through indexes made once: the click changes neither.
    ShownConnectionCache lookups;
    // Per harness part its splines by their "id" row, in the part's order: read once, then kept as
    // lines are drawn and deleted, instead of every spline read again for every connection.
    std::vector<std::pair<IPartPtr, QHash<QString, std::vector<IModelObjectPtr>>>> linesById;
    const auto linesOf = [&linesById](const IPartPtr& part, const IModelContainerPtr& container) -> auto& {
        for (auto& [known, lines] : linesById)
            if (SameObject(known, part))
                return lines;
        QHash<QString, std::vector<IModelObjectPtr>> lines;
        for (const IModelObjectPtr& spline : container->GetObjects(qx3d_spline)) {
            QString value;
            if (readRow(ApiObject(spline), QStringLiteral("id"), &value))
                lines[value].push_back(spline);
        }
        return linesById.emplace_back(part, std::move(lines)).second;
    };
    IPartPtr inEdit;
    // The harness the host would not open for its lines, named as the one in edit would be.
    IPartPtr notOpened;
    // The lines this press draws stand in its journal: a press the host refuses a write of is put
    // back whole, and every connection keeps the line it had. The lines they replace in the part in
    // edit are deleted in one call before its edit ends: every deletion call may walk the whole
    // document. Lines the host keeps are named with the refusal, or alone.
    Journal press;
    std::vector<IQuorixAPIObjectPtr> replaced;
    bool refused = false;
    auto closeEdit = [&] {
        if (refused)
            press.undo();
        else if (!replaced.empty() && doc)
            (void)DeleteModelObjects(doc, replaced); // kept lines are noted in the press's journal
        replaced.clear();
        // The lines stand in the harness's own file.
        const QString document = ModelDocumentName(IQuorixDocumentPtr(doc), inEdit ? inEdit : notOpened);
        if (inEdit)
            inEdit->EndEdit(true);
        inEdit = {};
        if (refused) {
            press.fail(NotWrittenMessage(document));
        } else {
            press.commit();
        }
    };

    for (QTreeWidgetItem* item : selected) {
        if (!item->parent())
            continue;
        const QString itemId = lookups.idOf(mapDataTable, item, colID);
        const int row = lookups.firstRecord(tableConnections, itemId);
        if (row < 0)
            break;
        const ConnectionRecord& record = tableConnections[static_cast<std::size_t>(row)];
        const QString id = record.id;
        const std::vector<QString> adress = GetConnectionAdress(record);
        const QString lineName = LinkLineName(adress);

        for (const auto& [part, name] : cords) {
            if (!part || name != adress[adrCord])
                continue;
            const std::vector<IModelObjectPtr> pins = GetConnectionPartsPins(part, adress);
            // A vector too short to hold both ends names no pins.
            if (pins.size() < partsPinsCount || !pins[ppPinFrom] || !pins[ppPinTo])
                continue;
            const IModelObjectPtr& startPin = pins[ppPinFrom];
            const IModelObjectPtr& endPin = pins[ppPinTo];

            if (!inEdit) {
                // Not opened, the harness would take no line; nothing is drawn yet.
                if (!part->BeginEdit(param)) {
                    refused = true;
                    notOpened = part;
                    break;
                }
                inEdit = part;
            } else if (!SameObject(inEdit, part)) {
                closeEdit();
                return;
            }
            const IModelContainerPtr container = part->GetModelContainer();
            if (!container)
                continue;
            // The splines before this line, by id.
            QHash<QString, std::vector<IModelObjectPtr>>& earlier = linesOf(part, container);

            const IModelObjectPtr line = MakeModelObject(doc, container, qx3d_spline, ApiObject(startPin));
            if (!line) {
                refused = true;
                break;
            }
            const ISpline3DPtr spline(line);
            if (!spline)
                continue;
            int vertex = 0;
            for (const IModelObjectPtr& pin : {startPin, endPin}) {
                if (const ICurveVertexParamPtr v = spline->GetVertexParam(vertex++)) {
                    v->SetAssociatedObject(pin);
                    v->Commit();
                }
            }
            if (!DescribeLinkLine(line, lineName, id, pins)) {
                refused = true;
                break;
            }

            // The connection's earlier line goes, the latest first; an empty id, or a spline without the
            // row, matches nothing.
            std::vector<IModelObjectPtr>& same = earlier[id];
            if (!id.isEmpty() && doc) {
                for (auto it = same.rbegin(); it != same.rend(); ++it)
                    replaced.push_back(ApiObject(*it));
                same.clear();
            }
            same.push_back(line);
        }
        if (refused)
            break;
    }
    closeEdit();
}
