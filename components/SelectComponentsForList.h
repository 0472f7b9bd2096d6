// The free-standing panel "Указать компоненты": the user collects parts of the active assembly into
// a grid, each with a designation typed in its third column, for the element list. CreatePanel
// shows the panel and returns at once; the caller waits on its stop flag (waitForStopFlag) and then
// reads the result. Parts that already carry a block designation are refused.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <utility>
#include <vector>

class SelectComponentsForList : public CProcessPanel {
public:
    // Control ids: the grid, its two buttons, the candidates of a pick and their button.
    static constexpr int gridId = 0;
    static constexpr int deleteId = 1;
    static constexpr int returnId = 2;
    static constexpr int candidatesId = 3;
    static constexpr int addId = 4;

    SelectComponentsForList();
    ~SelectComponentsForList() override;

    // Shows the panel and returns at once. Without an application object or a 3D document the
    // process reports itself ended (its stop flag 1) instead.
    void CreatePanel();
    // The collected rows once the panel has ended: entry i was grid row i + 1, with its designation
    // as last read back; empty after Esc.
    const std::vector<std::pair<qxapi::IPartPtr, QString>>& Result() const { return parts; }

    bool OnStopProcess();
    void DocumentDeactivate() { OnStopProcess(); }
    void ProcessDeactivate() {}
    // Esc drops the collected rows and ends.
    bool ButtonClick(int code);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void SelectCell(const qxapi::IPropertyControlPtr& control, int row, int column);
    void ChangeControlValue(const qxapi::IPropertyControlPtr&) {}
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}
    // The document's selection changed; its last object decides what the pick means.
    void ObjectSlection(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);

private:
    void AddToList();
    void DeleteFromList();
    // Takes the typed designations into parts; false when one was refused (it keeps its old text).
    bool ReadDesignations();
    void AppendRow(const qxapi::IPartPtr& part, const QString& designation);
    void WriteRow(int row, const qxapi::IPartPtr& part, const QString& designation);
    bool Listed(const qxapi::IPartPtr& part) const;
    void ClearCandidates();

    // The collected rows: entry i is grid row i + 1, with its designation as last read back.
    std::vector<std::pair<qxapi::IPartPtr, QString>> parts;
    // The candidates of the last pick, in the order of the items of listParts.
    std::vector<qxapi::IPartPtr> partsSelect;

    qxapi::IPropertyTabsPtr pTabs;
    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyGridPtr componentList;
    qxapi::IPropertyTextButtonPtr buttonDelete;
    qxapi::IPropertyTextButtonPtr butReturn;
    qxapi::IPropertyListPtr listParts;
    qxapi::IPropertyTextButtonPtr butAdd;
};
