// Enumerations and constants of the host's programming interface. Unscoped, and re-exported at
// global scope, because callers use both spellings.
#pragma once

#include <cstdint>

namespace qxapi {

enum qxObj3dTypeEnum : int {
    qx3d_unknown = 0,
    qx3d_planeXOY = 1,
    qx3d_pointCS = 4,
    qx3d_face = 6,
    qx3d_edge = 7,
    qx3d_vertex = 8,
    qx3d_polyline = 53,
    qx3d_spline = 55,
    qx3d_MacroObject = 63,
    qx3d_controlPoint = 67,
    qx3d_conjunctivePoint = 68,
    qx3d_point3D = 70,
    qx3d_leader3D = 86,
    qx3d_positionLeader3D = 88,
    qx3d_part = 104,
    qx3d_Contour3D = 568,
    qx3d_UserObjectOperation = 584,
    qx3d_PipeElement = 673,
    qx3d_axisOZ = 900,
};

enum QuorixAPIObjectTypeEnum : int {
    qxObjectUnknown = 0,
    qxObjectPart = 11000,
    qxObjectSpline3D = 11044,
    qxObjectPolyLine = 11048,
    qxObjectConjunctivePoint = 11063,
    qxObjectContour3D = 11161,
    qxObjectVertex = 11279,
    qxObjectEdge = 11280,
    qxObjectFace = 11281,
    qxObjectPipeElement = 13197,
    // Kinds the interface leaves unnumbered.
    qxObjectEvolution = 20001,
    qxObjectControlPoint = 20002,
    qxObjectPoint3D = 20003,
    qxObjectMacroObject = 20004,
    qxObjectLeader = 20005,
    qxObjectPlane = 20006,
    qxObjectAxis = 20007,
    qxObjectOriginPoint = 20008,
    qxObjectMate = 20009,
    qxObjectBody = 20010,
    qxObjectPolyLineVertex = 20011,
    qxObjectUserObjectOperation = 20012,
};

enum qxMathCurve3DTypeEnum : int { qxLineSeg3D = 1, qxArc3D = 2, qxNurbs3D = 10 };
enum qxLengthUnitsEnum : int { qxLUnMM = 1, qxLUnM = 3 };
enum qxSplineTransitionTypeEnum : int { qxSTTFree = 0, qxSTTConstraint = 2 };
enum qxNurbsByPointsPointConstraintsEnum : int { qxNByPBPCNone = 0, qxNByPBPCTangent = 1 };
enum qxContour3DBuildingTypeTypeEnum : int { qxCBTEdges = 1 };
enum qxContour3DTypeEnum : int { qxCTSpace = 1 };
enum qxEquidistant3DCutModeEnum : int { qxECMLineSeg = 1, qxECMCircle = 2 };
enum qxOperationResultEnum : int { qxOperationNewBody = 1 };
enum qxMassSettingModeEnum : int { qxAutoMass = 0, qxManualMass = 1 };
enum MateConstraintType : int { mc_Coincidence = 0, mc_Parallel = 1, mc_Angle = 6 };
enum qxMateConstraintAlignmentEnum : int { qxMCAlignmentOpposite = -1, qxMCAlignmentCooriented = 1 };
enum Positioner_Type : int { pnMove = 0, pnRotate = 1 };
enum qxRelatedObjectsEnum : int { qxRelDependents = 2 };

enum DocumentTypeEnum : int { qxDocumentPart = 4, qxDocumentAssembly = 5, qxDocumentSpecification = 6 };
enum DocumentCloseOptions : int { qxCloseDiscard = 0, qxCloseSave = 1 };
enum qxSystemPathTypeEnum : int { qxConfigurations = 3, qxCurrentSystemFiles = 17 };
enum qxRunCommandModeEnum : int { qxRunCommandDefault = 0 };
enum qxMessageTypeEnum : int {
    qxMessageError = 16,
    qxMessageQuestion = 32,
    qxMessageWarning = 48,
    qxMessageInformation = 64,
};
enum qxMessageButtonSetEnum : int { qxButtonSetOk = 0, qxButtonSetYesNo = 4 };
enum qxMessageAnswerEnum : int { qxAnswerOk = 1, qxAnswerYes = 6, qxAnswerNo = 7 };
enum qxProcessTypeEnum : int { qxProcess3DPlacementAndEntity = 1 };
enum qxChooseManagerTypeEnum : int { qxChMAllColors = -1, qxChMGroup1 = 1 };

enum ControlTypeEnum : int {
    qxControlEditStr = 4,
    qxControlListStr = 7,
    qxControlCheckBox = 8,
    qxControlGrid = 10,
    qxControlTextButton = 13,
    qxControlSpinEdit = 14,
    qxControlColor = 17,
    qxControlEditList = 18,
    qxControlEditCheckBox = 29,
    qxControlParamGrid = 46,
};
enum qxEditListTypeEnum : int { qxPlainList = 0, qxCheckList = 1 };
enum qxEditCheckStateEnum : int { qxCheckUndefined = 0, qxCheckCurrent = 1 };
enum SpecPropertyButtonEnum : int { pbEnter = 1, pbEsc = 2 };
enum SpecPropertyToolBarEnum : int { pnEnter = 1, pnEscHelp = 2, pnEnterEscHelp = 3 };
enum PropertyManagerLayout : int { pmAlignLeft = 1, pmAlignRight = 3 };
enum qxEditListCommandEnum : int { qxEditListCommand = 0, qxEditListDelete = 2 };

// A control whose id was never set answers this.
inline constexpr int qxNoControlId = -1;

} // namespace qxapi

// Global spellings.
using qxapi::qxObj3dTypeEnum;
using enum qxapi::qxObj3dTypeEnum;
using qxapi::QuorixAPIObjectTypeEnum;
using enum qxapi::QuorixAPIObjectTypeEnum;
using qxapi::qxMathCurve3DTypeEnum;
using enum qxapi::qxMathCurve3DTypeEnum;
using qxapi::qxLengthUnitsEnum;
using enum qxapi::qxLengthUnitsEnum;
using qxapi::qxSplineTransitionTypeEnum;
using enum qxapi::qxSplineTransitionTypeEnum;
using qxapi::qxNurbsByPointsPointConstraintsEnum;
using enum qxapi::qxNurbsByPointsPointConstraintsEnum;
using qxapi::qxContour3DBuildingTypeTypeEnum;
using enum qxapi::qxContour3DBuildingTypeTypeEnum;
using qxapi::qxContour3DTypeEnum;
using enum qxapi::qxContour3DTypeEnum;
using qxapi::qxEquidistant3DCutModeEnum;
using enum qxapi::qxEquidistant3DCutModeEnum;
using qxapi::qxOperationResultEnum;
using enum qxapi::qxOperationResultEnum;
using qxapi::qxMassSettingModeEnum;
using enum qxapi::qxMassSettingModeEnum;
using qxapi::MateConstraintType;
using enum qxapi::MateConstraintType;
using qxapi::qxMateConstraintAlignmentEnum;
using enum qxapi::qxMateConstraintAlignmentEnum;
using qxapi::Positioner_Type;
using enum qxapi::Positioner_Type;
using qxapi::qxRelatedObjectsEnum;
using enum qxapi::qxRelatedObjectsEnum;
using qxapi::DocumentTypeEnum;
using enum qxapi::DocumentTypeEnum;
using qxapi::DocumentCloseOptions;
using enum qxapi::DocumentCloseOptions;
using qxapi::qxSystemPathTypeEnum;
using enum qxapi::qxSystemPathTypeEnum;
using qxapi::qxRunCommandModeEnum;
using enum qxapi::qxRunCommandModeEnum;
using qxapi::qxMessageTypeEnum;
using enum qxapi::qxMessageTypeEnum;
using qxapi::qxMessageButtonSetEnum;
using enum qxapi::qxMessageButtonSetEnum;
using qxapi::qxMessageAnswerEnum;
using enum qxapi::qxMessageAnswerEnum;
using qxapi::qxProcessTypeEnum;
using enum qxapi::qxProcessTypeEnum;
using qxapi::qxChooseManagerTypeEnum;
using enum qxapi::qxChooseManagerTypeEnum;
using qxapi::ControlTypeEnum;
using enum qxapi::ControlTypeEnum;
using qxapi::qxEditListTypeEnum;
using enum qxapi::qxEditListTypeEnum;
using qxapi::qxEditCheckStateEnum;
using enum qxapi::qxEditCheckStateEnum;
using qxapi::SpecPropertyButtonEnum;
using enum qxapi::SpecPropertyButtonEnum;
using qxapi::SpecPropertyToolBarEnum;
using enum qxapi::SpecPropertyToolBarEnum;
using qxapi::PropertyManagerLayout;
using enum qxapi::PropertyManagerLayout;
using qxapi::qxEditListCommandEnum;
using enum qxapi::qxEditListCommandEnum;
