// The panel that creates or updates the specification objects of the chosen harnesses of the
// active assembly: a check list of the named harnesses (all ticked) and one button.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <utility>
#include <vector>

class CCreateSpcObjectsForCords : public CProcessPanel {
public:
    static constexpr int createButtonId = 1;
    static constexpr int cordListId = 3;

    CCreateSpcObjectsForCords();
    ~CCreateSpcObjectsForCords() override;

    // Runs the panel and returns when it has ended; returns at once when the assembly has no named
    // harness or no library command has run yet.
    void CreatePanel();
    bool OnStopProcess();
    bool DocumentDeactivate() { return OnStopProcess(); }
    bool ProcessDeactivate() { return true; }
    bool ButtonClick(int code);
    void ChangeControlValue(const qxapi::IPropertyControlPtr&) {}
    // The button rebuilds the ticked harnesses in list order, then the document, and ends the panel.
    void ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

private:
    // The named harnesses, in the order of the list's items.
    std::vector<std::pair<qxapi::IPartPtr, QString>> cords;
    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyEditListPtr listCords;
    qxapi::IPropertyTextButtonPtr buttonCreate;
};
