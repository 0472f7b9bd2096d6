#include "components/UpdateContentBlock.h"

#include "components/MarkBlock.h"
#include "components/MarkingRows.h"
#include "components/PosLeaders.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/MaterialTables.h"
#include "journal/attributes.h"
#include "frame/partsearch.h"

using namespace qxapi;

Written RedesignatePartMarking(const IPartPtr& part, const QString& refdesOld, const QString& refdesNew,
                               const IQuorixDocument3DPtr& document)
{
    if (!part)
        return true;
    const IQuorixAPIObjectPtr object(part);
    QString cordName;
    ReadRowAttribute(object, 0, QString(keyCordName), &cordName);
    // A harness keeps its name and number, which the marking as a block would drop or overwrite.
    QString harnessName;
    QString harnessNumber;
    const bool hasName = !cordName.isEmpty() && ReadRowAttribute(object, 0, QString(keyName), &harnessName);
    const bool hasNumber = !cordName.isEmpty() && ReadRowAttribute(object, 0, QString(keyNumber), &harnessNumber);

    // Only the marking rows are written anew, laid whole after the old ones before those go: the
    // material tables after them never leave the part or its connectors, and a host that stops
    // taking writes leaves the old marking, which the journal then keeps.
    Journal journal;
    RowsLaidAnew laying;
    std::vector<IQuorixAPIObjectPtr> marked;
    LayBlockMarkingAnew(part, refdesOld, laying, &marked);
    Written whole = DesignBlockAsElectricalComponent(part, refdesNew, document);
    // A harness's rows keep the harness's labels, whether they stood before or the marking as a block
    // has just written them: the same after every re-marking.
    if (whole && !cordName.isEmpty()) {
        if (!hasName)
            harnessName = QString::fromStdWString(part->GetName());
        whole = AddRowAttribute(object, 0, QString(keyRefdes1), refdesNew, descCordRefdes) &&
                AddRowAttribute(object, 0, QString(keyCordName), refdesNew, descCordRefdes) &&
                AddRowAttribute(object, 0, QString(keyRefdes), refdesNew, descCordRefdes) &&
                AddRowAttribute(object, 0, QString(keyName), harnessName, descCordName) &&
                (!hasNumber || AddRowAttribute(object, 0, QString(keyNumber), harnessNumber, descCordNumber));
    }
    // A marking table left empty where the host refuses its deletion would still read as a marking.
    if (!whole || !laying.finish() || !DropEmptiedMarkings(marked)) {
        journal.giveUp("a write refused: taken back whole, the caller tells it");
        return false;
    }
    journal.commit();
    return true;
}

QString RedesignationNotSavedMessage(const IPartPtr& part, const QString& designation)
{
    QString cordName;
    if (part && ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, QString(keyCordName), &cordName) && !cordName.isEmpty())
        return MaterialsNotSavedMessage(designation);
    return translateTextToQString(L"Не удалось изменить БЦО блока %1.").arg(designation);
}

Written RedesignatePart(const IPartPtr& part, const QString& refdesOld, const QString& refdesNew,
                        const IQuorixDocument3DPtr& document)
{
    if (!RedesignatePartMarking(part, refdesOld, refdesNew, document))
        return false;
    // The old designation's leaders go last, as the removal of the marking takes them; ones the
    // host keeps are named by the open journal, the part re-marked all the same.
    if (part && !refdesOld.isEmpty())
        (void)DeletePosLeader(refdesOld);
    return true;
}

Written UpdateContentBlock(const IQuorixDocument3DPtr& document, const QString& refdesOld, const QString& refdesNew)
{
    // An empty designation names no part.
    if (refdesOld.isEmpty())
        return true;
    IPartPtr part;
    const PartList blocks = FindParts(IPartPtr(), refdesOld, QString(), false);
    if (!blocks.empty()) {
        part = blocks.front().first;
    } else {
        int index = -1;
        const PartList harnesses = GetCords(refdesOld, &index);
        if (!harnesses.empty() && !harnesses.front().second.isEmpty())
            part = harnesses.front().first;
    }
    if (!part)
        return true;
    const Written redesignated = RedesignatePart(part, refdesOld, refdesNew, document);
    if (document)
        document->Rebuild();
    return redesignated;
}
