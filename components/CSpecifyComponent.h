// The pick process "Выбрать компонент": the user points at an object of the assembly, the panel
// lists the parts that own it from the inside out, and the chosen part is handed back once the
// process has ended. Outside contact mode the part directly under the top assembly is chosen; in
// contact mode the innermost part, with the top part offered as well.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <vector>

// What the caller hands the process: the designation shown (read-only; the edit is hidden when
// empty), whether it picks for the contacts and chains (contact mode), and an object to be taken
// as the first pick when the panel opens.
struct SpecifyComponentInput {
    QString refdes_1{};
    bool flContactsAndChains = false;
    qxapi::IQuorixAPIObjectPtr selectedObject{};
};

class CSpecifyComponent : public CProcessPanel {
public:
    // Control ids: the designation's edit and the list of owning parts.
    static constexpr int refdesId = 0;
    static constexpr int listPartsId = 1;

    explicit CSpecifyComponent(SpecifyComponentInput input = {});
    ~CSpecifyComponent() override;

    // Builds the panel, subscribes and runs the process; returns when it has ended. Returns at once
    // when there is no 3D document to pick in.
    void CreatePanel();
    // The part chosen, once the process has ended; empty when none was or Esc ended it.
    const qxapi::IPartPtr& Result() const { return partSelect; }

    // A pick: rebuilds the list of owning parts and the result; false for an empty pick.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    // The list's current item changed: the first part of that name becomes the result and its
    // designation is shown ("A1", "A1*X2", "*X2").
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    // 1 ends keeping the result, 2 ends with no result.
    bool ButtonClick(int code);
    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

private:
    const QString refdes_1;
    const bool flContactsAndChains;
    // A pick handed over before the run, as if the user had made it first; taken by the run.
    qxapi::IQuorixAPIObjectPtr selectedObject;

    qxapi::IPartPtr partSelect;

    qxapi::IPropertyListPtr listParts;
    qxapi::IPropertyEditPtr refdes;
    // The parts listed, in the order of the list's items.
    std::vector<qxapi::IPartPtr> parts;
};
