// The panel "Импорт" shown before an import: what to bring in (element list, table of connections,
// materials), whether imported connections are to be placed, and where the file comes from. Only
// the button "Импорт" confirms; Esc or a deactivated frame leaves every import flag false.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

// What the panel hands back, all false until "Импорт" is pressed: the element list, the table of
// connections and the materials to import, whether imported connections are placed, and whether
// the file comes from the project of the other library.
struct ImportChoices {
    bool importPe = false;
    bool importTable = false;
    bool importMaterial = false;
    bool isPlacement = false;
    bool isProjectSM = false;
    bool any() const { return importPe || importTable || importMaterial; }
};

class CImportFromXMLParams : public CProcessPanel {
public:
    // Control ids.
    static constexpr int importButtonId = 1;
    static constexpr int placementId = 2;
    static constexpr int importListId = 3;
    static constexpr int sourceListId = 4;

    // source: 0 an exchange file only, 1 also the project of the other library.
    explicit CImportFromXMLParams(int source = 0);
    ~CImportFromXMLParams() override;

    // Builds the panel, runs the process and returns when it has ended.
    void CreatePanel();
    // What the last run handed back.
    const ImportChoices& Result() const { return choices; }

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

private:
    // Enables "Позиционировать" with its remembered state while the element list and the table of
    // connections are both checked; otherwise disables and unchecks it.
    void FollowImportList();

    const int dataType;
    ImportChoices choices;
    // The remembered state of "Позиционировать" while it is disabled.
    bool isChecked = false;

    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyCheckBoxPtr butPlacement;
    qxapi::IPropertyTextButtonPtr buttonImport;
    qxapi::IPropertyListPtr listDest;
    qxapi::IPropertyEditListPtr listImport;
};
