// The pick process "Выбор компонентов" of the add-connection dialog: the user points in the model at
// the external component and the mating harness-side connector of each end of a connection; the
// process hands back seven (part, designation) entries, or none when the user cancelled.
#pragma once

#include "frame/ProcessPanel.h"
#include "frame/pickedobjects.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <vector>

class CGetPartsForConnect : public CProcessPanel {
public:
    // The entries of the result.
    enum Slot {
        slotBlockFrom = 0,
        slotPartFrom = 1,
        slotBlockTo = 2,
        slotPartTo = 3,
        slotCord = 4,
        slotCordPartFrom = 5,
        slotCordPartTo = 6,
        slotCount = 7
    };
    // Ids of the panel's controls.
    enum ControlId {
        idNamePartFrom = 0,
        idCheckPartFrom = 1,
        idNameCordFrom = 2,
        idCheckCordFrom = 3,
        idNamePartTo = 4,
        idCheckPartTo = 5,
        idNameCordTo = 6,
        idCheckCordTo = 7
    };

    // Builds the panel and runs the process; returns when it has ended. With no 3D document to pick
    // in nothing runs and the result stays empty.
    CGetPartsForConnect();
    ~CGetPartsForConnect() override;

    // The seven entries by Slot, "---" for an end not picked; empty after Esc or when nothing ran.
    const std::vector<FoundPart>& Result() const { return selectedComponents; }
    // Whether the active document is a harness's own, and that harness's designation.
    bool InHarnessDocument() const { return contextCord; }
    const QString& HarnessDesignation() const { return refCord; }

    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    // One pick, for the first checked end that takes it; false for an empty object and for one that
    // lies outside the model of the active document.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    // Esc (2) drops the picks; every button ends the process.
    bool ButtonClick(int button);
    // Keeps one end's box checked at a time (both harness-side boxes in a harness document).
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    void ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

private:
    enum class Outcome { Accepted, Refused, NotFound };
    Outcome pickExternal(bool from, const FoundPart& block, const FoundPart& cord, const FoundPart& part);
    Outcome pickHarnessSide(bool from, const FoundPart& block, const FoundPart& cord, const FoundPart& part);
    void selectFound(const FoundPart& block, const FoundPart& cord, const FoundPart& part);
    bool insideModel(const qxapi::IQuorixAPIObjectPtr& object) const;

    qxapi::IQuorixDocument* m_parent = nullptr;
    qxapi::IPropertyEditPtr namePartFrom, namePartTo, nameCordFrom, nameCordTo;
    qxapi::IPropertyCheckBoxPtr checkPartFrom, checkPartTo, checkCordFrom, checkCordTo;
    std::vector<FoundPart> selectedComponents;
    bool contextCord = false;
    QString refCord;
};
