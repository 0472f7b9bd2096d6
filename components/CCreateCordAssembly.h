// The process "Создать подсборку жгута": a panel in which a new harness gets its designation, marking
// and name, optionally the composition of a harness of the assembly to copy, and a button that saves
// it as its own subassembly file and inserts it into the active assembly.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <utility>
#include <vector>

// The harness's texts: its designation, name and marking. Given, they preset the panel: a
// designation fixes the harness, and then each other text given is fixed too.
struct CordAssemblyTexts {
    QString refdes{};
    QString name{};
    QString mark{};
};

// What the process hands back: the harness inserted, empty when none was, and its texts: those
// given until the button is pressed, then those the button read.
struct CordAssemblyResult {
    qxapi::IPartPtr createdCord{};
    CordAssemblyTexts texts{};
    // The file chosen for a harness the button could not make (the host refused a write of it);
    // empty when one was made, or none was tried.
    QString notMade{};
};

class CCreateCordAssembly : public CProcessPanel {
public:
    // Control ids: the button 1, then designation, marking, name, copy box and source list.
    static constexpr int createButtonId = 1;
    static constexpr int refdesId = 11;
    static constexpr int markId = 12;
    static constexpr int nameId = 13;
    static constexpr int copyId = 14;
    static constexpr int sourceId = 15;

    explicit CCreateCordAssembly(CordAssemblyTexts preset = {});
    ~CCreateCordAssembly() override;

    // Builds the panel (preset by the texts given), runs the process and returns when it has ended.
    void CreatePanel();
    const CordAssemblyResult& Result() const { return result; }

    bool SelectPart(const qxapi::IQuorixAPIObjectPtr& object);
    bool OnEndProcess();
    bool OnStopProcess();
    bool ExecuteCommand(int command);
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    bool ButtonClick(int button);
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int index, bool checked);

private:
    // The button's work: checks the texts and the chosen file, ends the process and makes the harness.
    // False when a check failed or no file was chosen (the panel stays open), or it could not be made.
    bool CreateCordAssembly();

    qxapi::IQuorixDocument* m_parent = nullptr;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyEditPtr nameCord;
    qxapi::IPropertyEditPtr markCord;
    qxapi::IPropertyEditPtr refCord;
    qxapi::IPropertyCheckBoxPtr checkCopy;
    qxapi::IPropertyListPtr fromCord;
    qxapi::IPropertyTextButtonPtr butCreateCordAssembly;
    std::vector<std::pair<qxapi::IPartPtr, QString>> partCords;
    CordAssemblyResult result;
};
