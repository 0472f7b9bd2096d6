#include "frame/PropertyPanels.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DebugLog.h"
#include "frame/globals.h"

#include <QDebug>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Each text is read, translated and written back with one dictionary call.
template <class Object>
void translateCaption(const Object& object)
{
    if (object)
        object->SetCaption(translateTextToWString(object->GetCaption()));
}

void translateList(const qxapi::IPropertyListPtr& list)
{
    const std::wstring current = translateTextToWString(list->GetCurrentText());
    std::vector<std::wstring> items;
    for (int k = 0; k < list->GetCount(); ++k) {
        list->SetCurrent(k);
        items.push_back(translateTextToWString(list->GetCurrentText()));
    }
    list->Clear();
    list->AddItems(items);
    list->SetCurrent(list->IndexOf(current));
}

void translateEditList(const qxapi::IPropertyEditListPtr& list)
{
    for (int k = 0; k < list->GetCount(); ++k)
        list->SetItemText(k, translateTextToWString(list->GetItemText(k)));
}

void translateGrid(const qxapi::IPropertyGridPtr& grid)
{
    for (int r = 0; r < grid->GetRowCount(); ++r)
        for (int c = 0; c < grid->GetColumnCount(); ++c) {
            qCDebug(vivevLog) << QString::fromStdWString(translateTextToWString(grid->GetCellText(r, c)));
            grid->SetCellText(r, c, translateTextToWString(grid->GetCellText(r, c)));
        }
    grid->Refresh();
}

} // namespace

void TranslatePropertyTab(qxapi::IPropertyManagerPtr propertyMng, qxapi::IProcessPtr process,
                          qxapi::IProcessParamPtr processParam, qxapi::IPropertyTabPtr propertyTab)
{
    translateCaption(propertyMng);
    translateCaption(process);
    translateCaption(processParam);
    if (!propertyTab)
        return;
    translateCaption(propertyTab);
    qxapi::IPropertyControlsPtr controls = propertyTab->GetControls();
    if (!controls)
        return;
    for (int i = 0; i < controls->GetCount(); ++i) {
        qxapi::IPropertyControlPtr control = controls->GetItem(i);
        if (!control)
            continue;
        translateCaption(control);
        // A control that does not answer the interface of its kind keeps its other texts.
        switch (control->GetType()) {
        case qxapi::qxControlEditStr:
            if (qxapi::IPropertyEditPtr edit = control)
                edit->SetText(translateTextToWString(edit->GetText()));
            break;
        case qxapi::qxControlListStr:
            if (qxapi::IPropertyListPtr list = control)
                translateList(list);
            break;
        case qxapi::qxControlEditList:
            if (qxapi::IPropertyEditListPtr list = control)
                translateEditList(list);
            break;
        case qxapi::qxControlGrid:
            if (qxapi::IPropertyGridPtr grid = control)
                translateGrid(grid);
            break;
        default:
            break;
        }
    }
}

void ShowWindow(QWidget* window, bool show)
{
    if (!window)
        return;
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(!show);
    if (!show) {
        // Setting the flags hides the window; it is already transparent and disabled by then.
        window->setWindowOpacity(0.0);
        window->setEnabled(false);
        window->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        return;
    }
    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~Qt::WindowFlags(Qt::CustomizeWindowHint);
    flags |= Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setEnabled(true);
    window->setWindowOpacity(1.0);
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void KillFocusPropertyControls(qxapi::IPropertyControlsPtr) {}

bool IsPanelBoxChecked(const qxapi::IPropertyCheckBoxPtr& box) { return box && box->IsChecked(); }

QString PanelListText(const qxapi::IPropertyListPtr& list)
{
    return list ? QString::fromStdWString(list->GetCurrentText()) : QString();
}
