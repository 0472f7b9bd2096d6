// The pick process "Создать связь": the user picks, one after another, the four ends of a
// connection in the model (the external connector it starts from, the mating connector inside the
// harness at the start and at the end, the external connector it goes to). Each pick shows as an
// address in the panel's grid and joins the result's address; nothing is written into the document.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

// The harness the connection is made in: its designation, which the harness-side picks must carry,
// and its name and marking; given a name, the panel shows all three read-only.
struct CreateConnectionHarness {
    QString refCord{};
    QString nameCord{};
    QString markCord{};
};

// The picked addresses: start connector, harness connectors at the start and the end, end
// connector; strAdress joins them with "-" once a pick has set one.
struct CreateConnectionResult {
    QString refFrom{};
    QString cordFrom{};
    QString cordTo{};
    QString refTo{};
    QString strAdress{};
};

class CProcessCreateConnection : public CProcessPanel {
public:
    explicit CProcessCreateConnection(CreateConnectionHarness harness = {});
    ~CProcessCreateConnection() override;

    // Builds the panel, subscribes and runs the process; returns when it has ended. Returns at once
    // when there is no 3D document to pick in.
    void CreatePanel();
    const CreateConnectionResult& Result() const { return picked; }
    // The document that was active when the panel was built (not owned).
    qxapi::IQuorixDocument3D* ParentDocument() const { return m_parent; }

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

private:
    void ShowAdresses();

    const CreateConnectionHarness given;
    CreateConnectionResult picked;
    qxapi::IQuorixDocument3D* m_parent = nullptr;

    qxapi::IPropertyEditPtr cordBox;
    qxapi::IPropertyEditPtr markBox;
    qxapi::IPropertyEditPtr nameBox;
    qxapi::IPropertyListPtr listBox;
    qxapi::IPropertyParamGridPtr gridAdress;
    qxapi::IPropertyEditListPtr lst;
};
