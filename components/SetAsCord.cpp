#include "components/SetAsCord.h"

#include "components/MarkingRows.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

using namespace qxapi;

void WriteHarnessMarking(IQuorixDocument3DPtr doc, IPartPtr part, const QString& refdes, const QString& name,
                         const QString& mark)
{
    if (!part)
        return;
    if (!doc)
        doc = ActiveDocument3D();
    if (!doc)
        return;
    part->SetName(name.toStdWString());
    part->SetMarking(mark.toStdWString());
    const IQuorixAPIObjectPtr object(part);
    if (GetCountAttributesForDocument(doc, object) == 0)
        CreateAttributeForDocument(doc, object);
    const struct {
        const char* key;
        const QString& value;
        const QString& description;
    } rows[] = {
        {keyCordName, refdes, descCordRefdes}, {keyRefdes, refdes, descCordRefdes}, {keyRefdes1, refdes, descCordRefdes},
        {keyName, name, descCordName},         {keyNumber, mark, descCordNumber},
    };
    for (const auto& row : rows)
        AddRowAttributeForDocument(doc, object, markingTable, QString::fromLatin1(row.key), row.value, row.description);
}

void ShowHarnessError(const QString& text)
{
    if (quorixApp)
        quorixApp->MessageBox(translateTextToWString(text.toStdWString()), captionMessage.toStdWString(), qxMessageError,
                              qxButtonSetOk, 1);
}

namespace {

// What SetAsCord is about to write over, read with the harness document open.
HarnessMarkingBefore markingBefore(const IPartPtr& part, const IQuorixDocument3DPtr& harness)
{
    HarnessMarkingBefore before;
    const IPartPtr top = harness->GetTopPart();
    if (!top)
        return before;
    before.read = true;
    before.name = part->GetName();
    before.marking = part->GetMarking();
    before.ownName = top->GetName();
    before.ownMarking = top->GetMarking();
    const IQuorixAPIObjectPtr object(top);
    before.ownTable = GetCountAttributesForDocument(harness, object) > 0;
    before.ownRows = ReadAttributeRowsForDocument(harness, object, markingTable);
    return before;
}

} // namespace

bool SetAsCord(IPartPtr part, QString refdes, QString name, QString mark, HarnessMarkingBefore* before)
{
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    if (!assembly || !part || refdes.isEmpty())
        return false;
    // The designation goes into '#'-separated rows as well as into the model.
    if (!CheckDesignation(refdes)) {
        if (quorixApp)
            quorixApp->MessageBox(translateTextToWString(L"Недопустимые символы БЦО ") + refdes.toStdWString(),
                                  captionMessage.toStdWString(), qxMessageError, qxButtonSetOk, 1);
        return false;
    }

    // The harness's own document first: a subassembly that has none is left as it was.
    // (The assembly's own top part has the assembly as its document: that is no subassembly.)
    const IQuorixDocument3DPtr harness = OpenDocumentWithEmbodiment(part, false);
    if (!harness || SameObject(harness, assembly)) {
        assembly->Activate();
        return false;
    }
    if (before)
        *before = markingBefore(part, harness);

    assembly->Activate();
    WriteHarnessMarking(assembly, part, refdes, name, mark);

    harness->Activate();
    WriteHarnessMarking(harness, harness->GetTopPart(), refdes, name, mark);
    harness->Rebuild();
    IQuorixDocumentPtr(harness)->Close(qxCloseSave);

    assembly->Activate();
    return true;
}

void RestoreHarnessMarking(IPartPtr part, const HarnessMarkingBefore& before)
{
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    if (!before.read || !assembly || !part)
        return;
    const IQuorixDocument3DPtr harness = OpenDocumentWithEmbodiment(part, false);
    const IPartPtr top = harness && !SameObject(harness, assembly) ? harness->GetTopPart() : IPartPtr();
    if (top) {
        harness->Activate();
        top->SetName(before.ownName);
        top->SetMarking(before.ownMarking);
        const IQuorixAPIObjectPtr object(top);
        if (before.ownTable)
            ReplaceAttributeRowsForDocument(harness, object, markingTable, before.ownRows);
        else
            DeleteAllAttributesForDocument(harness, object);
        harness->Rebuild();
        SaveOwnDocument(harness);
    }
    assembly->Activate();
    part->SetName(before.name);
    part->SetMarking(before.marking);
}
