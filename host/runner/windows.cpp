#include "host/runner/windows.h"

#include "host/application.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/world.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace qxhost {

namespace {

const QString informationTitle = QString::fromUtf8("Информация");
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
        // The connectors' own connection points are selected with the pins and are not counted.
        if (name.startsWith("pin_") || name.startsWith("cont_"))
            ++s.selectedPins;
        else if (type == qxapi::qx3d_spline || type == qxapi::qx3d_polyline || type == qxapi::qx3d_Contour3D)
            ++s.selectedCurves;
    }
}

} // namespace

WindowsSnapshot snapshotWindows(World& world)
{
    WindowsSnapshot s;
    s.information = informationText();
    snapshotHarnessPanel(world, s);
    if (s.harnessPanel)
        snapshotSelection(world, s);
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
    if (after.harnessPanel && !after.harness.isEmpty()) {
        QString line = "harness panel on " + after.harness + ": " + QString::number(after.withoutRoute) + " of " +
                       QString::number(after.rows) + " rows without route";
        if (after.currentRow > 0 && (after.selectedPins > 0 || after.selectedCurves > 0))
            line += "; preview of row " + QString::number(after.currentRow) + ", " + after.from + QString::fromUtf8(" \u2013 ") +
                    after.to + ", selects its " + plural(after.selectedPins, "pin", "pins") +
                    (after.selectedCurves > 0 ? " and route curves" : "");
        out << line;
    }
    return out;
}

} // namespace qxhost
