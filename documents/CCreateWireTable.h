// The process "Создать таблицу проводов": a panel listing the wires of the assembly's harnesses
// (start, end, wire, cut length, harness) and a button that writes them into the wire-table
// specification beside the assembly, made from the template shipped with the library.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class CCreateWireTable : public CProcessPanel {
public:
    static constexpr int gridId = 1;
    static constexpr int createButtonId = 2;

    // Builds the panel, lists the wires, runs the process; returns when the process has ended.
    CCreateWireTable();
    ~CCreateWireTable() override;

    bool SelectPart(const qxapi::IQuorixAPIObjectPtr& object);
    bool OnEndProcess();
    bool OnStopProcess();
    bool ExecuteCommand(int command);
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    bool ButtonClick(int button);
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int index, bool checked);

    // Fills the grid from row 1 on and the four row lists with the wires of every harness.
    void GetConnections();
    // Writes the wire table beside the assembly and opens it (docSpec); tells the user when it cannot.
    void CreateWireTable();
    // Adds one row per wire of the grid to table's "eCAD_gr.lyt" description; false when the host
    // gives no description or row.
    bool FillWireTable(const qxapi::IQuorixDocumentPtr& table);

    // What the grid lists, per grid row (element 0 stands for the heading row): cable id, chain,
    // how many cable entries of the harness share the id, and the core number in the cable.
    const std::vector<int>& CableIds() const { return idCables; }
    const std::vector<QString>& Chains() const { return namesignals; }
    const std::vector<int>& CableCounts() const { return countCables; }
    const std::vector<QString>& CoreNumbers() const { return numberWire; }
    // The wire table the button wrote and opened; empty until then.
    const qxapi::IQuorixDocumentPtr& WrittenTable() const { return docSpec; }

private:
    qxapi::IQuorixDocument* m_parent = nullptr;
    // Per grid row (element 0 stands for the heading row): cable id, chain, how many cable entries of
    // the harness share the id, and the core number in the cable.
    std::vector<int> idCables;
    std::vector<QString> namesignals;
    std::vector<int> countCables;
    std::vector<QString> numberWire;
    // Per grid row: the row's wire is a core of a multi-core cable.
    std::vector<bool> cableCores;
    // Per named harness, the rows of its table of connections that have no route its record can use,
    // those whose numbers cannot be used and those whose mark is not their cable id's; the table has
    // no wire of any.
    std::vector<std::pair<QString, QStringList>> unroutedConnections;
    std::vector<std::pair<QString, QStringList>> badNumberConnections;
    std::vector<std::pair<QString, QStringList>> markConflictConnections;
    qxapi::IPropertyGridPtr listConnencts;
    qxapi::IPropertyTextButtonPtr butCreateWireTable;
    qxapi::IQuorixDocumentPtr docSpec;
};
