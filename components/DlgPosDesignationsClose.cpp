// The designations dialog closed otherwise than by OK or Cancel (Esc, the window's close button),
// and the document its actions work in.
#include "components/DlgPosDesignationsAndContacts.h"

#include "components/MarkBlock.h"
#include "components/PosLeaders.h"
#include "frame/HeldDocument.h"
#include "frame/PlantedFaults.h"
#include "frame/partsearch.h"
#include "journal/Journal.h"

#include <algorithm>

using namespace qxapi;

bool DlgPosDesignationsAndContacts::actInOwnDocument() { return ActInHeldDocument(this, held_); }

void DlgPosDesignationsAndContacts::reject()
{
    if (cancel_.open())
        endActionsWhole();
    QDialog::reject();
}

void DlgPosDesignationsAndContacts::endActionsWhole()
{
    // A document closed meanwhile took this opening's writes with it.
    if (!held_.bringForward()) {
        cancel_.keepForGood();
        return;
    }
    const IQuorixDocument3DPtr own = held_.document();
    // The parts the rows stand for, the deleted rows' among them: their deletion reaches nothing
    // without OK.
    std::vector<IPartPtr> standing = partsOfRows();
    standing.insert(standing.end(), deletedParts.begin(), deletedParts.end());
    const auto stands = [&standing](const IPartPtr& part) {
        return std::any_of(standing.begin(), standing.end(), [&part](const IPartPtr& p) { return SameObject(p, part); });
    };

    // Each link's former part that still carries the row's designation and no row stands for,
    // newest link first; one the host keeps takes its link back.
    std::vector<const LinkedAway*> notFinished;
    {
        Journal finishing(cancel_);
        for (auto away = linkedAway.rbegin(); away != linkedAway.rend() && !PlantedFault("linkClosedHalf"); ++away) {
            if (stands(away->former) || ReadPartMark(away->former, "refdes_1") != away->designation)
                continue;
            Journal unmarking;
            if (RemoveBlockAsElectricalComponent(away->former, away->designation, false)) {
                unmarking.commit();
            } else {
                unmarking.giveUp("its link is taken back below; the refusal told by the finishing");
                notFinished.push_back(&*away);
            }
        }
        finishing.commit();
    }

    QStringList leaders = leadersGoingAtOk;
    std::vector<Stretch> takenBack;
    for (const LinkedAway* away : notFinished) {
        leaders.removeAll(away->designation);
        leaders.removeAll(away->pickedFrom);
        takenBack.push_back(away->written);
    }
    if (!leaders.isEmpty())
        DropModelObjects(own, PosLeadersOf(leaders));
    if (takenBack.empty()) {
        cancel_.commit();
    } else {
        // Only the links not finished go back: every other write of the opening stays.
        std::sort(takenBack.begin(), takenBack.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
        std::size_t at = 0;
        for (const Stretch& link : takenBack) {
            if (link.from > at)
                cancel_.keep(at, link.from);
            at = std::max(at, link.to);
        }
        cancel_.keep(at, cancel_.recorded());
        cancel_.fail();
    }
    leadersGoingAtOk.clear();
    linkedAway.clear();
    links.clear();
    addedEntries.clear();
}
