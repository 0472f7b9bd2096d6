// Command 220, "Позиционировать ответную часть": the user picks the connector in a device block and
// the mating connector in a harness or cable, takes each with its "Выбрать" button and mates them
// with "Установить", optionally in the reverse direction.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <string>

class CSetPlacementComponent : public CProcessPanel {
public:
    // Ids of the panel's controls.
    enum ControlId { idSelect1 = 0, idSelect2 = 1, idSet = 2, idCheckDir = 3, idDirectList1 = 4, idDirectList2 = 5 };

    // Builds the panel and runs the process; returns when it has ended.
    CSetPlacementComponent();
    ~CSetPlacementComponent() override;

    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    // Remembers and highlights the part the pick lies in; false only for an empty pick.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    // Enter and Esc end the process as the host does.
    bool ButtonClick(int) { return true; }
    // The panel's text buttons: "Выбрать" (0 and 1) takes the picked part, "Установить" (2) mates.
    // Always false.
    bool ButtonClick(const qxapi::IPropertyControlPtr& control, int button_id);
    void ChangeControlValue(const qxapi::IPropertyControlPtr&) {}
    void ControlCommand(const qxapi::IPropertyControlPtr& control, int code) { ButtonClick(control, code); }
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

    // The connectors "Выбрать" took, the block's and the harness's (or cable's); empty until taken.
    const qxapi::IPartPtr& BlockConnector() const { return part1; }
    const qxapi::IPartPtr& HarnessConnector() const { return part2; }

private:
    qxapi::IPropertyEditCheckBoxPtr partName1, partName2;
    qxapi::IPropertyTextButtonPtr butSelect1, butSelect2;
    qxapi::IPropertyCheckBoxPtr checkDir;
    qxapi::IPropertyTextButtonPtr butSet;
    qxapi::IPartPtr selectPart, part1, part2;
    qxapi::IPropertyListPtr directList1, directList2;
};

// A part as the panel shows it: "refdes_1", "*" and "refdes_2" when that is set, a blank and the
// part's name; the name alone without designations; empty for no part.
std::wstring PlacementPartText(const qxapi::IPartPtr& part);

// The handler of command 220.
void SetPlacementComponent();
