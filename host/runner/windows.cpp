#include "host/runner/windows.h"

#include "host/runner/components.h"

#include "host/application.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/world.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qxhost {

namespace {

const QString informationTitle = QString::fromUtf8("Информация");
const QString designationsTitle = QString::fromUtf8("Позиционные обозначения, контакты и цепи");
const std::wstring harnessPanelCaption = L"Создать модель жгута";
const int harnessListId = 1;
const int connectionGridId = 4;

QString informationText()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowTitle() != informationTitle)
            continue;
        if (const auto* edit = w->findChild<QTextEdit*>())
            return edit->toPlainText();
        if (const auto* edit = w->findChild<QPlainTextEdit*>())
            return edit->toPlainText();
    }
    return {};
}

void snapshotConnectionTable(WindowsSnapshot& s)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* tree = w->isVisible() ? w->findChild<QTreeWidget*>("treeWidget") : nullptr;
        const auto* blocks = w->findChild<QLineEdit*>("lineEdit_Filter_Search_Block");
        const auto* harnesses = w->findChild<QLineEdit*>("lineEdit_Filter_Search_Wisp");
        if (!tree || !blocks || !harnesses)
            continue;
        s.connectionTable = true;
        s.blockSearch = blocks->text();
        s.harnessSearch = harnesses->text();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* harness = tree->topLevelItem(i);
            s.connectionRows += harness->childCount();
            for (int c = 0; c < harness->childCount(); ++c)
                s.selectedConnections += harness->child(c)->isSelected() ? 1 : 0;
            if (harness->isExpanded())
                s.shownConnections += harness->childCount();
        }
        return;
    }
}

// A separator line of the report: hyphens only.
bool separator(const QString& line) { return !line.isEmpty() && line.count(u'-') == line.size(); }

QString plural(int n, const char* one, const char* many) { return QString::number(n) + " " + (n == 1 ? one : many); }

void snapshotHarnessPanel(World& world, WindowsSnapshot& s)
{
    auto* panel = dynamic_cast<PropertyManager*>(world.findPanel(harnessPanelCaption));
    if (!panel || !panel->open())
        return;
    s.harnessPanel = true;
    if (auto* list = dynamic_cast<ListControl*>(controlState(panel->control(harnessListId))))
        s.harness = QString::fromStdWString(list->GetCurrentText());
    if (auto* grid = dynamic_cast<GridControl*>(controlState(panel->control(connectionGridId)))) {
        // Row 0 holds the headers; "#" marks a row whose connection has no route yet.
        s.rows = std::max(0, grid->GetRowCount() - 1);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            s.withoutRoute += grid->GetCellText(row, 0) == L"#" ? 1 : 0;
        s.currentRow = grid->currentRow;
        s.from = QString::fromStdWString(grid->GetCellText(s.currentRow, 1));
        s.to = QString::fromStdWString(grid->GetCellText(s.currentRow, 2));
    }
}

// The name of a selected object, or of the object a selected vertex (a contact point) belongs to.
QString ownerName(const qxapi::IModelObjectPtr& object)
{
    if (object->GetType() != qxapi::qx3d_vertex)
        return QString::fromStdWString(object->GetName());
    const qxapi::IModelObjectPtr owner(object->GetFeature());
    return owner ? QString::fromStdWString(owner->GetName()) : QString();
}

void snapshotSelection(World& world, WindowsSnapshot& s)
{
    Document* doc = world.app().active();
    const qxapi::ISelectionManagerPtr selection = doc ? doc->GetSelectionManager() : qxapi::ISelectionManagerPtr();
    if (!selection)
        return;
    for (const qxapi::IQuorixAPIObjectPtr& object : selection->GetSelectedObjects()) {
        const qxapi::IModelObjectPtr model(object);
        if (!model)
            continue;
        const int type = model->GetType();
        const QString name = ownerName(model);
        if (name.startsWith("pin_") || name.startsWith("cont_"))
            ++s.selectedPins;
        else if (type == qxapi::qx3d_vertex || type == qxapi::qx3d_conjunctivePoint || type == qxapi::qx3d_point3D ||
                 type == qxapi::qx3d_controlPoint)
            ++s.connectionPoints;
        else if ((type == qxapi::qx3d_spline || type == qxapi::qx3d_polyline || type == qxapi::qx3d_Contour3D) &&
                 !s.curves.contains(name))
            s.curves << name;
    }
}

QString number(double value) { return QString::number(value, 'f', value == std::floor(value) ? 0 : 2); }

// The route contours and "Common" tubes of part and of the parts in it.
void snapshotRoutes(Document& doc, const qxapi::IPartPtr& part, QStringList& out)
{
    if (!part)
        return;
    if (const qxapi::IModelContainerPtr objects = part->GetModelContainer()) {
        for (const qxapi::IModelObjectPtr& object : objects->GetObjects(qxapi::qx3d_Contour3D)) {
            const qxapi::IQuorixAPIObjectPtr api(object);
            const Tables* tables = api ? doc.tablesOf(api, "report") : nullptr;
            if (!tables || tables->empty() || !tables->front())
                continue;
            const TablePtr& table = tables->front();
            const QString id = rowValue(table, L"trassa_id");
            if (id.isEmpty())
                continue;
            const qxapi::IMathCurve3DPtr curve = object->GetMathCurve();
            const qxapi::IContour3DPtr contour(object);
            out << "route " + QString::fromStdWString(object->GetName()) + " of record " + id + ", " +
                       rowValue(table, L"refBeginBlock") + QString::fromUtf8(" \u2013 ") + rowValue(table, L"refEndBlock") +
                       ": " + QString::number(curve ? curve->GetLength(qxapi::qxLUnMM) : 0.0, 'f', 1) + QString::fromUtf8(" mm, \u00d8 ") +
                       rowValue(table, L"diam") + ", R " + number(contour ? contour->GetBendRadius() : 0.0);
        }
        for (const qxapi::IModelObjectPtr& object : objects->GetObjects(qxapi::qx3d_PipeElement)) {
            const qxapi::IPipeElementPtr pipe(object);
            if (!pipe || !QString::fromStdWString(object->GetName()).startsWith("Common"))
                continue;
            double length = 0;
            // An edge of a route contour that no longer builds is no length, and the report asks it nothing.
            for (const qxapi::IModelObjectPtr& edge : pipe->GetTrajectory())
                if (const qxapi::IMathCurve3DPtr curve =
                        edge && doc.holds(qxapi::IQuorixAPIObjectPtr(edge)) ? edge->GetMathCurve() : qxapi::IMathCurve3DPtr())
                    length += curve->GetLength(qxapi::qxLUnMM);
            out << QString::fromUtf8("Common tube \u00d8 ") + number(pipe->GetDiameter()) + ", " +
                       QString::number(length, 'f', 1) + " mm";
        }
    }
    if (const qxapi::IPartsPtr parts = part->GetParts())
        for (int i = 0; i < parts->GetCount(); ++i)
            snapshotRoutes(doc, parts->GetItem(i), out);
}

// The harness designation of a part (its "cord_name" row), else its name.
QString harnessName(World& world, const qxapi::IPartPtr& part)
{
    Document* doc = world.app().active();
    const qxapi::IModelObjectPtr origin = part ? part->GetDefaultObject(qxapi::qx3d_pointCS) : qxapi::IModelObjectPtr();
    const Tables* tables = doc && origin ? doc->tablesOf(qxapi::IQuorixAPIObjectPtr(origin), "report") : nullptr;
    const QString cord = tables && !tables->empty() && tables->front() ? rowValue(tables->front(), L"cord_name") : QString();
    return !cord.isEmpty() || !part ? cord : QString::fromStdWString(part->GetName());
}

// How many route contours the part holds and for how many connections ("3 routes, one per
// connection", "4 routes for 3 connections").
QString routeCount(World& world, const qxapi::IPartPtr& part)
{
    Document* doc = world.app().active();
    const qxapi::IModelContainerPtr objects = part ? part->GetModelContainer() : qxapi::IModelContainerPtr();
    if (!doc || !objects)
        return {};
    int routes = 0;
    QStringList ids;
    for (const qxapi::IModelObjectPtr& object : objects->GetObjects(qxapi::qx3d_Contour3D)) {
        const Tables* tables = doc->tablesOf(qxapi::IQuorixAPIObjectPtr(object), "report");
        const QString id = tables && !tables->empty() && tables->front() ? rowValue(tables->front(), L"trassa_id") : QString();
        if (id.isEmpty())
            continue;
        ++routes;
        if (!ids.contains(id))
            ids << id;
    }
    if (routes == 0)
        return QStringLiteral("no route");
    return routes == int(ids.size()) ? plural(routes, "route", "routes") + ", one per connection"
                                     : plural(routes, "route", "routes") + " for " + plural(int(ids.size()), "connection", "connections");
}

} // namespace

QStringList takeEndedPanels(World& world)
{
    QStringList out;
    const std::vector<EndedPanel> ended = std::move(world.endedPanels);
    world.endedPanels.clear();
    for (const EndedPanel& panel : ended) {
        if (panel.lists.empty())
            continue;
        const bool picking = panel.caption == L"Указать маршрут";
        QString line = picking ? QStringLiteral("route picking") : "process " + QString::fromStdWString(panel.caption);
        const QString harness = harnessName(world, panel.partInEdit);
        if (!harness.isEmpty())
            line += " on " + harness;
        QStringList lists;
        for (const auto& [caption, items] : panel.lists) {
            QString name = QString::fromStdWString(caption);
            if (caption == L"Укажите связи")
                name = QStringLiteral("links");
            else if (caption == L"Кривые маршрута")
                name = QStringLiteral("route curves");
            QStringList texts;
            for (const std::wstring& item : items)
                texts << QString::fromStdWString(item);
            lists << name + " " + (texts.isEmpty() ? QStringLiteral("none") : texts.join(", "));
        }
        if (picking)
            lists << routeCount(world, panel.partInEdit);
        out << line + ": " + lists.join("; ");
    }
    return out;
}

WindowsSnapshot snapshotWindows(World& world)
{
    WindowsSnapshot s;
    s.information = informationText();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            s.designations = s.designations || (w->isVisible() && w->windowTitle() == designationsTitle);
    snapshotConnectionTable(s);
    snapshotHarnessPanel(world, s);
    if (s.harnessPanel) {
        snapshotSelection(world, s);
        if (Document* doc = world.app().active())
            snapshotRoutes(*doc, doc->GetTopPart(), s.routes);
    }
    return s;
}

QStringList describeWindowChanges(const WindowsSnapshot& before, const WindowsSnapshot& after)
{
    QStringList out;
    if (after.information.size() > before.information.size() && after.information.startsWith(before.information)) {
        QStringList lines;
        for (const QString& line : after.information.mid(before.information.size()).split(QRegularExpression("\r\n|\n|\r"))) {
            const QString text = line.trimmed();
            if (!text.isEmpty() && !separator(text))
                lines << text;
        }
        if (!lines.isEmpty())
            out << "information window: " + lines.join(" | ");
    }
    if (after.connectionTable && before.connectionTable) {
        const auto searched = [&](const char* kind, const QString& was, const QString& now) {
            if (was != now)
                out << QString("table of connections searched for %1 \"%2\": %3 of %4 rows selected, %5 shown")
                           .arg(kind, now)
                           .arg(after.selectedConnections)
                           .arg(after.connectionRows)
                           .arg(after.shownConnections);
        };
        searched("blocks", before.blockSearch, after.blockSearch);
        searched("harnesses", before.harnessSearch, after.harnessSearch);
    }
    if (after.harnessPanel && !after.harness.isEmpty()) {
        QString line = "harness panel on " + after.harness + ": " + QString::number(after.withoutRoute) + " of " +
                       QString::number(after.rows) + " rows without route";
        if (after.currentRow > 0 && (after.selectedPins > 0 || after.connectionPoints > 0 || !after.curves.isEmpty()))
            line += "; preview of row " + QString::number(after.currentRow) + ", " + after.from + QString::fromUtf8(" \u2013 ") +
                    after.to + ", selects its " + plural(after.selectedPins, "pin", "pins") + ", " +
                    plural(after.connectionPoints, "connection point", "connection points") + " and " +
                    (after.curves.isEmpty() ? QStringLiteral("no curve") : "the curves " + after.curves.join(", "));
        out << line;
        for (const QString& route : after.routes)
            if (!before.routes.contains(route))
                out << route;
    }
    return out;
}

} // namespace qxhost
