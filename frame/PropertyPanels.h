// Property-panel texts through the dictionary, and hiding/showing the library's modeless dialogs
// while the user works elsewhere.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

class QWidget;

// Translates, once, the captions of the given panel objects (the manager, or the process and its
// parameters), of the tab and of each of its controls, and the texts that edits, string lists,
// edit lists and grids carry. Call it after the tab's controls were added with their fixed texts.
void TranslatePropertyTab(qxapi::IPropertyManagerPtr propertyMng, qxapi::IProcessPtr process,
                          qxapi::IProcessParamPtr processParam, qxapi::IPropertyTabPtr propertyTab);

// Hiding makes the host's windows usable again and the dialog transparent, disabled and without a
// frame; showing locks the host's windows and brings the dialog back on top.
void ShowWindow(QWidget* window, bool show);

// A panel check box that exists and is ticked; the current text of a panel list, empty without one.
bool IsPanelBoxChecked(const qxapi::IPropertyCheckBoxPtr& box);
QString PanelListText(const qxapi::IPropertyListPtr& list);

// Kept for the panels' call sites; it does nothing.
void KillFocusPropertyControls(qxapi::IPropertyControlsPtr pControls);
