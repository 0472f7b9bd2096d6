// The process "Создать подсборку жгута": a panel in which a new harness gets its designation, marking
// and name, optionally the composition of a harness of the assembly to copy, and a button that saves
// it as its own subassembly file and inserts it into the active assembly.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <utility>
#include <vector>

class CCreateCordAssembly : public CProcessPanel {
public:
    // Control ids: the button 1, then designation, marking, name, copy box and source list.
    static constexpr int createButtonId = 1;
    static constexpr int refdesId = 11;
    static constexpr int markId = 12;
    static constexpr int nameId = 13;
    static constexpr int copyId = 14;
    static constexpr int sourceId = 15;

    CCreateCordAssembly();
    ~CCreateCordAssembly() override;

    // Builds the panel (preset by refdes, name and mark), runs the process and returns when it has
    // ended; createdCord is then the inserted harness, or empty.
    void CreatePanel();

    bool SelectPart(const qxapi::IQuorixAPIObjectPtr& object);
    bool OnEndProcess();
    bool OnStopProcess();
    bool ExecuteCommand(int command);
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    bool ButtonClick(int button);
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int index, bool checked);

    // The button's work: checks the texts and the chosen file, ends the process and makes the harness.
    // False when a check failed or no file was chosen (the panel stays open), or it could not be made.
    bool CreateCordAssembly();

    qxapi::IQuorixDocument* m_parent = nullptr;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyEditPtr nameCord;
    qxapi::IPropertyEditPtr markCord;
    qxapi::IPropertyEditPtr refCord;
    bool isCopyCord = false;
    qxapi::IPropertyCheckBoxPtr checkCopy;
    qxapi::IPropertyListPtr fromCord;
    qxapi::IPropertyTextButtonPtr butCreateCordAssembly;
    QString name;
    QString mark;
    QString refdes;
    std::vector<std::pair<qxapi::IPartPtr, QString>> partCords;
    qxapi::IPartPtr createdCord;
};
