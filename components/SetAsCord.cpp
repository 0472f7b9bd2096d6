#include "components/SetAsCord.h"

#include "components/MarkingRows.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include <memory>

using namespace qxapi;

Written WriteHarnessMarking(IQuorixDocument3DPtr doc, IPartPtr part, const QString& refdes, const QString& name,
                            const QString& mark)
{
    if (!part)
        return false;
    if (!doc)
        doc = ActiveDocument3D();
    if (!doc)
        return false;
    part->SetName(name.toStdWString());
    part->SetMarking(mark.toStdWString());
    const IQuorixAPIObjectPtr object(part);
    if (GetCountAttributesForDocument(doc, object) == 0 && !CreateAttributeForDocument(doc, object))
        return false;
    const struct {
        const char* key;
        const QString& value;
        const QString& description;
    } rows[] = {
        {keyCordName, refdes, descCordRefdes}, {keyRefdes, refdes, descCordRefdes}, {keyRefdes1, refdes, descCordRefdes},
        {keyName, name, descCordName},         {keyNumber, mark, descCordNumber},
    };
    Written whole = true;
    for (const auto& row : rows)
        whole &= AddRowAttributeForDocument(doc, object, markingTable, QString::fromLatin1(row.key), row.value,
                                            row.description);
    return whole;
}

void ShowHarnessError(const QString& text)
{
    if (quorixApp)
        quorixApp->MessageBox(translateTextToWString(text.toStdWString()), captionMessage.toStdWString(), qxMessageError,
                              qxButtonSetOk, 1);
}

namespace {

// What SetAsCord is about to write over, read with the harness document open.
HarnessMarkingBefore markingBefore(const IPartPtr& part, const IQuorixDocument3DPtr& harness,
                                   const IQuorixDocument3DPtr& assembly)
{
    HarnessMarkingBefore before;
    const IPartPtr top = harness->GetTopPart();
    if (!top)
        return before;
    before.read = true;
    before.name = part->GetName();
    before.marking = part->GetMarking();
    const IQuorixAPIObjectPtr component(part);
    before.table = GetCountAttributesForDocument(assembly, component) > 0;
    before.rows = ReadAttributeRowsForDocument(assembly, component, markingTable);
    before.ownName = top->GetName();
    before.ownMarking = top->GetMarking();
    const IQuorixAPIObjectPtr object(top);
    before.ownTable = GetCountAttributesForDocument(harness, object) > 0;
    before.ownRows = ReadAttributeRowsForDocument(harness, object, markingTable);
    return before;
}

// The marking table as it was: its rows again, or no table when there was none. False when the host
// refused a row or the deletion.
Written putBackTable(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, bool table,
                     const std::vector<AttributeRow>& rows)
{
    if (table)
        return ReplaceAttributeRowsForDocument(doc, object, markingTable, rows);
    return DeleteAllAttributesForDocument(doc, object);
}

} // namespace

Written SetAsCord(IPartPtr part, QString refdes, QString name, QString mark)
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
    const HarnessMarkingBefore written = markingBefore(part, harness, assembly);

    // One journal: the harness's own document gets back what it held (opened again, since the
    // assembly shares what it holds, and saved when its file took the marking), then the assembly's
    // rows, newest first. A harness its file does not know is none.
    Journal journal;
    const auto fileMarked = std::make_shared<bool>(false);
    // Named now: the harness's document may be closed by the time the undo is told.
    if (written.read)
        journal.add(WrittenDocumentName(IQuorixDocumentPtr(harness)), {JournalSubject::Table, IQuorixAPIObjectPtr(part), {}},
                    [part, written, fileMarked] { return RestoreHarnessMarking(part, written, *fileMarked); });
    assembly->Activate();
    Written marked = WriteHarnessMarking(assembly, part, refdes, name, mark);

    harness->Activate();
    {
        // The harness's own rows are put back whole by the entry above, not row by row.
        Journal own;
        marked &= WriteHarnessMarking(harness, harness->GetTopPart(), refdes, name, mark);
        own.keepForGood();
    }
    harness->Rebuild();
    // A marking the host refused in part is not saved: the file keeps what it held, and says so.
    const QString file = QString::fromStdWString(IQuorixDocumentPtr(harness)->GetFilePath());
    if (!marked && !harness->IsVisible())
        IQuorixDocumentPtr(harness)->Close(qxCloseDiscard);
    *fileMarked = marked && CloseSavingDocument(IQuorixDocumentPtr(harness));
    if (!*fileMarked) {
        assembly->Activate();
        // A refused save told itself; a refused row is told naming the file that keeps what it held,
        // with whatever the host did not let back.
        journal.fail(marked ? QString() : NotSavedMessage(file));
        assembly->Activate();
        return false;
    }
    journal.commit();
    assembly->Activate();
    return true;
}

Written RestoreHarnessMarking(IPartPtr part, const HarnessMarkingBefore& before, bool save)
{
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    if (!before.read || !assembly || !part)
        return true;
    Written whole = true;
    const IQuorixDocument3DPtr harness = OpenDocumentWithEmbodiment(part, false);
    const IPartPtr top = harness && !SameObject(harness, assembly) ? harness->GetTopPart() : IPartPtr();
    if (top) {
        harness->Activate();
        top->SetName(before.ownName);
        top->SetMarking(before.ownMarking);
        whole = putBackTable(harness, IQuorixAPIObjectPtr(top), before.ownTable, before.ownRows);
        harness->Rebuild();
        // A save the host refuses is told by the save itself, naming the file that keeps what it held.
        if (save)
            (void)SaveOwnDocument(harness);
        else if (!harness->IsVisible())
            IQuorixDocumentPtr(harness)->Close(qxCloseDiscard);
    }
    assembly->Activate();
    part->SetName(before.name);
    part->SetMarking(before.marking);
    return whole;
}
