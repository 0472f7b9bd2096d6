// The panel "Импорт" shown before an import: what to bring in (element list, table of connections,
// materials), whether imported connections are to be placed, and where the file comes from. Only
// the button "Импорт" confirms; Esc or a deactivated frame leaves every import flag false.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

class CImportFromXMLParams : public CProcessPanel {
public:
    // Control ids.
    static constexpr int importButtonId = 1;
    static constexpr int placementId = 2;
    static constexpr int importListId = 3;
    static constexpr int sourceListId = 4;

    CImportFromXMLParams();
    ~CImportFromXMLParams() override;

    // Builds the panel, runs the process and returns when it has ended.
    void CreatePanel();

    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    bool ButtonClick(int id);
    bool OnStopProcess();
    bool OnEndProcess();
    void DocumentDeactivate();
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int index, bool select);
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr&) { return true; }

    // Results, all false until "Импорт" is pressed.
    bool importTable = false;
    bool importPe = false;
    bool importMaterial = false;
    bool isPlacement = false;
    bool isProjectSM = false;

    // Set by the caller before CreatePanel: 0 an exchange file only, 1 also the project of the
    // other library.
    int dataType = 0;
    // The remembered state of "Позиционировать" while it is disabled.
    bool isChecked = false;

    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyCheckBoxPtr butPlacement;
    qxapi::IPropertyTextButtonPtr buttonImport;
    qxapi::IPropertyListPtr listDest;
    qxapi::IPropertyEditListPtr listImport;

private:
    // Enables "Позиционировать" with its remembered state while the element list and the table of
    // connections are both checked; otherwise disables and unchecks it.
    void FollowImportList();
};
