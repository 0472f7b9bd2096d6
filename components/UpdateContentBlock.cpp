#include "components/UpdateContentBlock.h"

#include "components/MarkBlock.h"
#include "components/MarkingRows.h"
#include "components/PosLeaders.h"
#include "frame/Journal.h"
#include "frame/attributes.h"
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

    // Only the marking rows are taken and written anew: the material tables after them never leave
    // the part or its connectors, so a write the host refuses loses none of them, and the journal
    // puts the marking rows back.
    Journal journal;
    std::vector<IQuorixAPIObjectPtr> emptied;
    Written whole = ClearBlockMarking(part, refdesOld, &emptied);
    whole = whole && DesignBlockAsElectricalComponent(part, refdesNew, document);
    if (whole && !cordName.isEmpty()) {
        whole = AddRowAttribute(object, 0, QString(keyCordName), refdesNew, descCordRefdes) &&
                AddRowAttribute(object, 0, QString(keyRefdes), refdesNew, descCordRefdes) &&
                (!hasName || AddRowAttribute(object, 0, QString(keyName), harnessName, descCordName)) &&
                (!hasNumber || AddRowAttribute(object, 0, QString(keyNumber), harnessNumber, descCordNumber));
    }
    // A marking table left empty where the host refuses its deletion would still read as a marking.
    if (!whole || !DropEmptiedMarkings(emptied)) {
        journal.handBack();
        return false;
    }
    journal.commit();
    return true;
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
