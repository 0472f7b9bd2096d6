#include "library/commands.h"

#include "components/DlgContactChains.h"
#include "components/DlgPosDesignationsAndContacts.h"
#include "components/UpdateContentBlock.h"
#include "connection_table/PropertyPartsDlg.h"
#include "connection_table/TableConnectDlg.h"
#include "documents/CCableScanning.h"
#include "documents/CCreateSpcObjectsForCords.h"
#include "documents/CCreateWireTable.h"
#include "documents/TurnBranches.h"
#include "frame/AdviseAppEvent.h"
#include "frame/MaterialTables.h"
#include "frame/partsearch.h"
#include "harness_tools/CopyCurves.h"
#include "harness_tools/CutSpline.h"
#include "harness_tools/SetPlacementComponents.h"
#include "import/ImportDriver.h"
#include "materials/DlgCompositionWisp.h"
#include "materials/LocalParts.h"
#include "routing/BuildCord.h"
#include "routing/ProcessBuildRoute.h"
#include "routing/WireBrush.h"
#include "settings/MainAppConfig.h"
#include "settings/ReferencePicks.h"

using namespace qxapi;

namespace {

// Command 540, and the active assembly about to close: the panel of its harnesses' specification
// objects, for one run.
void RunSpcObjectsPanel()
{
    CCreateSpcObjectsForCords spcObjects;
    spcObjects.CreatePanel();
}

// Command 10 runs before the active document is checked again: the settings dialog may leave
// another document active, and the configuration it read outlives the command.
bool RunEarlyCommand(unsigned int commandId)
{
    if (commandId != 10)
        return false;
    RunSettingsDialog();
    return true;
}

void RunTableCommand(unsigned int commandId, const IQuorixDocument3DPtr& docActive)
{
    switch (commandId) {
    case 200:
        funcTableConnectDlg();
        break;
    case 201:
        // The composition writes the materials of every harness it lists, and their tubes: a file
        // two harnesses show would take both harnesses' materials.
        if (RefuseSharedHarnessFile(QString()))
            break;
        adviseAppEvent = CAdviseAppEvent();
        funcDlgCompositionWisp();
        break;
    case 220:
        SetPlacementComponent();
        break;
    case 300:
        adviseAppEvent = CAdviseAppEvent();
        funcDlgPosDesignationsAndContacts();
        break;
    case 400:
        funcDlgContactChains(docActive);
        break;
    case 500:
        cableScanning.CreatePanel();
        // Only a button of this run builds or rebuilds, from the table of the harness's assembly.
        if (!cableScanning.Requested() || !cableScanning.TakeHarnessAssembly())
            break;
        if (!cableScanning.RebuildRequested())
            cableScanning.BuildScanCord(cableScanning.HarnessFile());
        else
            cableScanning.ReBuildScanCord(cableScanning.HarnessFile());
        break;
    case 501: {
        CTurnBranches turnBranches;
        turnBranches.CreatePanel();
        break;
    }
    case 591: {
        // The wire table lists every harness: a file shown by two of them would list its routes twice.
        if (RefuseSharedHarnessFile(QString()))
            break;
        CCreateWireTable wireTable;
        break;
    }
    case 540:
        RunSpcObjectsPanel();
        break;
    case 592:
        funcPropertyPartsDlg();
        break;
    case 595:
        CreateWireBrushCommand();
        break;
    case 906:
        CopyCurves();
        break;
    case 907:
        CutSpline();
        break;
    case 908: {
        CProcessBuildRoute buildRoute;
        buildRoute.CreatePanel();
        break;
    }
    case 940:
        buildCord.CreatePanel();
        break;
    default:
        // A number no command answers runs only the preamble and the closing sequence.
        break;
    }
}

Written HarnessDocumentClosed(const IQuorixDocument3DPtr& assembly, const QString& designation)
{
    // The close goes on: the assembly's copy keeps its earlier tables, and the user is told.
    return WriteMaterialsOrTell(designation, [&] { return UpdateContentBlock(assembly, designation, designation); });
}

} // namespace

LibraryHooks LibraryCommandHooks()
{
    LibraryHooks hooks;
    hooks.runEarlyCommand = &RunEarlyCommand;
    hooks.runCommand = &RunTableCommand;
    hooks.harnessDocumentClosed = &HarnessDocumentClosed;
    hooks.reportSelection = &ReportSelection;
    hooks.libraryUnloading = [] {
        buildCord.Release();
        cableScanning.Release();
    };
    hooks.harnessFormed = [](const IPartPtr& harness) { CreateLocalDetailsForMaterials(harness); };
    hooks.documentClosing = &RunSpcObjectsPanel;
    hooks.pickReference = &RunReferencePick;
    hooks.pickColour = &RunColourPick;
    DlgPosDesignationsAndContacts::SetImport(&ImportDatasFromXML);
    return hooks;
}

void InstallLibraryHooks() { SetLibraryHooks(LibraryCommandHooks()); }
