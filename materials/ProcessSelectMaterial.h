// The host process "Выбор материалов": the user picks materials for one harness from the materials
// table, its favourites or the reference catalogue, types their quantity or measures it on the
// model by picking route segments, and may have each shown as a tube along the picked segments.
// The composition dialog runs it on its stack with its input and reads its result afterwards.
#pragma once

#include "frame/ProcessPanel.h"
#include "journal/Written.h"
#include "materials/MaterialPick.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the composition dialog hands the process: the harness part the materials are for and the
// largest material id in use there; each material added takes the next id.
struct MaterialPickInput {
    qxapi::IPartPtr harness;
    int largestId = 0;
};

// What the process hands back: each material added, once "Завершить" or Enter completed them, and
// the ids its tubes were drawn under. Any other ending leaves both empty and deletes the tubes drawn.
struct MaterialPickResult {
    std::vector<MaterialPick> materials;
    std::vector<QString> ids;
};

class CProcessSelectMaterial : public CProcessPanel {
public:
    enum ControlId : int {
        idSource = 0,
        idFromModel = 1,
        idDiameter = 2,
        idParameter = 3,
        idLength = 4,
        idArea = 5,
        idLayers = 6,
        idInModel = 7,
        idColour = 8,
        idSelect = 9,
        idGrid = 10,
        idFinish = 11,
    };
    explicit CProcessSelectMaterial(const MaterialPickInput& input);
    ~CProcessSelectMaterial() override;

    // Builds the panel, registers the handlers and runs the process; returns when it has ended.
    // Nothing runs without a harness part or an active 3D document.
    void CreatePanel();
    // What the last run handed back.
    const MaterialPickResult& Result() const { return added; }
    // The segments of the last measurement, while the process runs.
    const std::vector<qxapi::ISpline3DPtr>& MeasuredSegments() const { return selectedEdges; }

    bool OnEndProcess();
    bool OnStopProcess();
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    // One pick while measuring: a segment (or a vertex on one) toggles in the selection and the
    // selection is measured again.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    bool ButtonClick(int button);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

    // The row chosen in the materials table (the favourites when fromSelect); none when the dialog
    // was cancelled. A row of the full table joins the favourites once.
    std::optional<MaterialRow> GetMaterialFromTextFile(bool fromSelect, QString sFilterSearch);
    // The tubes of the material being placed (id maxIdMaterial) along pathObject, whole or none;
    // *laid (when given) is how many were laid.
    Written CreateMaterialTube(qxapi::IPartPtr part, std::vector<qxapi::ISpline3DPtr> pathObject, QString name, double rmin,
                               double rmax, long color, int* laid = nullptr);

private:
    void SelectMaterial();
    void FinishSelection();
    // Shows the length or the area and layers, after the parameter list.
    void ShowParameterControls();
    void SetMeasuring(bool on);
    void MeasureSelection();
    // Index of the current item of a list, looked up by its text; -1 without one.
    static int CurrentIndex(const qxapi::IPropertyListPtr& list);
    static QString EditText(const qxapi::IPropertyEditPtr& edit);
    static void SetEditText(const qxapi::IPropertyEditPtr& edit, const QString& text);

    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyEditPtr lengthBox, squareBox, diametrBox;
    qxapi::IPropertyEditPtr noteBox1, noteBox2, noteBox3;
    qxapi::IPropertyTextButtonPtr buttonSelectMaterial, buttonClose;
    qxapi::IPropertyCheckBoxPtr butFromModel, butInModel;
    qxapi::IPropertyListPtr listSource, listParams;
    qxapi::IPropertyColorPtr colorBox;
    qxapi::IPropertySpinEditPtr spinBox;
    qxapi::IPropertyGridPtr gridMaterials;

    // From the input: the harness part, and the largest material id in use, counted on as
    // materials are added.
    qxapi::IPartPtr partCord;
    int maxIdMaterial = 0;

    // The segments of the last measurement.
    std::vector<qxapi::ISpline3DPtr> selectedEdges;
    // The materials added and their ids, completed by "Завершить" or Enter.
    MaterialPickResult added;
    // Per material added: the model measure's mark when its value is the length measured along the
    // tubes it drew, so that the bill of materials measures it again; empty otherwise.
    std::vector<QString> modelMeasures;
    // The document's display mode before measuring.
    int drawMode = 0;
    // The length the last measurement wrote (metres, three decimals); empty without one.
    QString measuredLength;
    // The in-place edit of partCord that measuring opened, and the measuring state itself.
    bool partEdited = false;
    bool measuring = false;
    // The materials were completed by "Завершить" or Enter.
    bool completed = false;
};
