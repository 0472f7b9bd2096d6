// The pick process "Создать связь": the user picks, one after another, the four ends of a
// connection in the model (the external connector it starts from, the mating connector inside the
// harness at the start and at the end, the external connector it goes to). Each pick shows as an
// address in the panel's grid and joins strAdress; nothing is written into the document.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

class CProcessCreateConnection : public CProcessPanel {
public:
    CProcessCreateConnection();
    ~CProcessCreateConnection() override;

    // Builds the panel, subscribes and runs the process; returns when it has ended. Returns at once
    // when there is no 3D document to pick in.
    void CreatePanel();

    // One pick sets the end that the list "Указать" names; false only for a pick on nothing.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool ExecuteCommand(int) { return true; }
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ButtonClick(int) { return true; }
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

    // The document that was active when the panel was built (not owned).
    qxapi::IQuorixDocument3D* m_parent = nullptr;

    qxapi::IPropertyEditPtr cordBox;
    qxapi::IPropertyEditPtr markBox;
    qxapi::IPropertyEditPtr nameBox;
    qxapi::IPropertyListPtr listBox;
    qxapi::IPropertyParamGridPtr gridAdress;
    qxapi::IPropertyEditListPtr lst;

    // The harness the connection is made in: filled by whoever creates the process.
    QString refCord;
    QString nameCord;
    QString markCord;

    // The picked addresses: start connector, harness connectors at the start and the end, end
    // connector; strAdress joins them with "-".
    QString refFrom;
    QString refTo;
    QString cordFrom;
    QString cordTo;
    QString strAdress;

private:
    void ShowAdresses();
};
