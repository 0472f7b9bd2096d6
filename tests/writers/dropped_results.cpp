// Never built by default: the test WriterResults.DroppedFailTheBuild compiles it and expects every
// line marked "dropped" to be refused, each writer's result being thrown away there.
#include "components/MarkBlock.h"
#include "components/SetAsCord.h"
#include "components/UpdateContentBlock.h"
#include "connections/contacts.h"
#include "connections/pathparams.h"
#include "frame/CopyWorkingFiles.h"
#include "frame/MaterialTables.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/SafeFiles.h"
#include "frame/attributes.h"
#include "frame/formDicFile.h"
#include "frame/pickedobjects.h"
#include "frame/storages.h"
#include "materials/CompositionData.h"
#include "settings/SettingsFileWriter.h"

void DropEveryWritersResult()
{
    const qxapi::IQuorixDocument3DPtr doc;
    const qxapi::IQuorixAPIObjectPtr object;
    const qxapi::IPartPtr part;
    const QString text;
    QStringList lines;
    SaveStoragesData(doc, L"list", std::vector<QString>()); // dropped: SaveStoragesData#vector
    SaveStoragesData(doc, L"list", QVector<QString>()); // dropped: SaveStoragesData#QVector
    CreateAttribute(object); // dropped: CreateAttribute
    CreateAttributeForDocument(doc, object); // dropped: CreateAttributeForDocument
    AddRowAttribute(object, 0, text, text, text); // dropped: AddRowAttribute
    AddRowAttributeForDocument(doc, object, 0, text, text, text); // dropped: AddRowAttributeForDocument
    AddRowsAttribute(object, 0, {}, false); // dropped: AddRowsAttribute
    ReplaceAttributeRowsForDocument(doc, object, 0, {}); // dropped: ReplaceAttributeRowsForDocument
    CopyAttributes(object, object); // dropped: CopyAttributes
    CopyAttributesRewritingRow(object, object, 0, text, text, text); // dropped: CopyAttributesRewritingRow
    CopyWorkingFiles(); // dropped: CopyWorkingFiles
    SaveParamsMaterialsPart(part, {}); // dropped: SaveParamsMaterialsPart
    ReplaceParamsMaterialsParts({}); // dropped: ReplaceParamsMaterialsParts
    SaveCompositionMaterials({}, {}, nullptr); // dropped: SaveCompositionMaterials
    RedesignatePart(part, text, text, doc); // dropped: RedesignatePart
    UpdateContentBlock(doc, text, text); // dropped: UpdateContentBlock
    DesignBlockAsElectricalComponent(part, text); // dropped: DesignBlockAsElectricalComponent
    PutBackBlockMarking({}); // dropped: PutBackBlockMarking
    ClearBlockMarking(part, text, nullptr); // dropped: ClearBlockMarking
    MarkingBefore().putBack(); // dropped: MarkingBefore::putBack
    SetAsCord(part, text, text, text); // dropped: SetAsCord
    WriteHarnessMarking(doc, part, text, text, text); // dropped: WriteHarnessMarking
    RestoreHarnessMarking(part, {}); // dropped: RestoreHarnessMarking
    WriteConnectionNameRows({}, {}); // dropped: WriteConnectionNameRows
    ReWriteContacts({}); // dropped: ReWriteContacts
    SaveWholeFile(text, {}); // dropped: SaveWholeFile
    CopyWholeFile(text, text); // dropped: CopyWholeFile
    MoveFileOver(text, text); // dropped: MoveFileOver
    WriteRedirectFile(text, text); // dropped: WriteRedirectFile
    AddRecordToFavourites(text, {}); // dropped: AddRecordToFavourites
    SaveOwnDocument(doc); // dropped: SaveOwnDocument
    CloseSavingDocument({}); // dropped: CloseSavingDocument
    writeDicFile(lines); // dropped: writeDicFile
    WritePasswordSecret(text); // dropped: WritePasswordSecret
    RestorePasswordSecret({}); // dropped: RestorePasswordSecret
    // Read, or thrown away on purpose: no refusal.
    if (!SaveStoragesData(doc, L"list", std::vector<QString>()))
        (void)SaveWholeFile(text, {});
}
