// Never built by default: the test WriterResults.DroppedFailTheBuild compiles it and expects every
// line marked "dropped" to be refused. The mark sits on the result type, so a few writers of each
// kind stand for all of them, and a writer written here, that nobody marked, is refused the same.
#include "components/MarkBlock.h"
#include "connections/pathparams.h"
#include "frame/MaterialTables.h"
#include "frame/PropertyList.h"
#include "frame/SafeFiles.h"
#include "journal/Written.h"
#include "journal/Journal.h"
#include "journal/attributes.h"
#include "journal/storages.h"

namespace {

// A new writer: it returns the type and nothing more.
Written WriteSomething() { return true; }

struct Writer {
    Written write() const { return false; }
};

} // namespace

void DropEveryWritersResult()
{
    const qxapi::IQuorixDocument3DPtr doc;
    const qxapi::IQuorixAPIObjectPtr object;
    const qxapi::IPartPtr part;
    const QString text;
    WriteSomething(); // dropped: WriteSomething
    Writer().write(); // dropped: Writer::write
    [] { return WriteSomething(); }(); // dropped: lambda
    SaveStoragesData(doc, L"list", std::vector<QString>()); // dropped: SaveStoragesData
    AddRowAttribute(object, 0, text, text, text); // dropped: AddRowAttribute
    DeleteAttribute(object, 0); // dropped: DeleteAttribute
    DeleteAllAttributesForDocument(doc, object); // dropped: DeleteAllAttributesForDocument
    ReplaceParamsMaterialsParts({}); // dropped: ReplaceParamsMaterialsParts
    RemoveBlockAsElectricalComponent(part, text); // dropped: RemoveBlockAsElectricalComponent
    RemarkBlock(part, text, text); // dropped: RemarkBlock
    DeleteModelObjects(doc, {}); // dropped: DeleteModelObjects
    WriteProperty({}, {}, text); // dropped: WriteProperty
    AddConnectionParams({}, {}, {}, 0.0); // dropped: AddConnectionParams
    SaveWholeFile(text, {}); // dropped: SaveWholeFile
    // Read, or thrown away on purpose: no refusal.
    if (!SaveStoragesData(doc, L"list", std::vector<QString>()))
        (void)SaveWholeFile(text, {});
    Written whole = WriteSomething();
    whole &= DeleteAttribute(object, 0);
    if (whole && Writer().write())
        (void)WriteSomething();
}
