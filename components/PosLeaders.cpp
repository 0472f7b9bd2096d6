#include "components/PosLeaders.h"

#include "components/MarkingRows.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"

#include <cmath>
#include <vector>

using namespace qxapi;

namespace {

// The text stands this far beyond the leader's corner point, in x and in z.
constexpr double textOffset = 40.0;
// The leader's own setting and arrow options as the model's leaders use them.
constexpr int leaderOption = 2;

ILeaders3DPtr activeLeaders()
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    const ISymbols3DContainerPtr symbols(top);
    return symbols ? symbols->GetLeaders() : ILeaders3DPtr();
}

// A leader the host refused, or would not update, is no leader: one it would not update goes
// again. A leader placed is made in the open journal, its undo deleting it.
Written placeLeader(const ILeaders3DPtr& leaders, const LeaderPlacement& placement, const QString& text)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    bool updated = false;
    // A leader the host does not make is noted refused by the maker.
    const IModelObjectPtr object = AddLeader3D(doc, leaders, placement, text, text, &updated);
    if (!object)
        return false;
    // One not updated that the host keeps stands as it was made, named by the open journal as not
    // deleted, and goes when the journal is taken back; one gone again is a leader not written.
    if (!updated && DeleteModelObjects(doc, {IQuorixAPIObjectPtr(object)})) {
        Journal::noteRefused(IQuorixDocumentPtr(doc));
        return false;
    }
    return true;
}

// A part without an axis gets no leader, and asks for no write.
Written addLeader(const ILeaders3DPtr& leaders, const IPartPtr& part, const QString& text)
{
    LeaderPlacement placement;
    if (!PartLeaderPlacement(part, &placement))
        return true;
    return placeLeader(leaders, placement, text);
}

} // namespace

bool PartLeaderPlacement(const IPartPtr& part, LeaderPlacement* placement)
{
    if (!part || !placement)
        return false;
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    const bool boxed = part->GetOverallBox(true, false, x1, y1, z1, x2, y2, z2);
    double ox = 0, oy = 0, oz = 0;
    if (const IPlacement3DPtr origin = part->GetPlacement())
        origin->GetOrigin(ox, oy, oz);
    const IFeaturePtr feature = part->GetFeature();
    const std::vector<IModelObjectPtr> axes = feature ? feature->GetObjects({qx3d_axisOZ}) : std::vector<IModelObjectPtr>();
    if (axes.empty() || !axes.front())
        return false;
    const double px = ox + std::abs(x1 - x2);
    const double pz = oz + std::abs(z1 - z2);
    *placement = LeaderPlacement{{ox, oy, oz}, axes.front(), {px, 0, pz}, {px + textOffset, 0, pz + textOffset}, boxed};
    return true;
}

IModelObjectPtr AddLeader3D(const IQuorixDocument3DPtr& doc, const ILeaders3DPtr& leaders, const LeaderPlacement& placement,
                            const QString& text, const QString& name, bool* updated, const MadeObject& how)
{
    const IBaseLeader3DPtr leader =
        MakeObject(doc, [&] { return leaders ? leaders->AddLeader(qx3d_leader3D) : IBaseLeader3DPtr(); }, how);
    const IBranchs3DPtr branches(leader);
    if (!leader || !branches)
        return {};
    branches->AddBranch(placement.a[0], placement.a[1], placement.a[2], placement.on);
    leader->SetLeaderOption(leaderOption);
    branches->SetPoint(placement.p1[0], placement.p1[1], placement.p1[2]);
    leader->SetPosition(placement.p2[0], placement.p2[1], placement.p2[2]);
    QString shown = name;
    if (const ILeaderPtr arrows{leader}) {
        arrows->SetArrowOptions(0, 0);
        if (const ITextPtr label = arrows->GetText()) {
            label->SetString(text.toStdWString());
            if (name.isEmpty())
                shown = QString::fromStdWString(label->GetString());
        }
    }
    const IModelObjectPtr object{leader};
    if (object) {
        object->SetName(shown.toStdWString());
        const bool taken = object->Update();
        if (updated)
            *updated = taken;
    }
    return object;
}

bool BlockLeaderPlacement(const IPartPtr& part, QString* text, LeaderPlacement* placement)
{
    if (!part || !text || !ReadPartMark(part, keyCordName).isEmpty())
        return false;
    *text = ReadPartMark(part, keyRefdes1);
    return !text->isEmpty() && PartLeaderPlacement(part, placement);
}

Written AddPosLeaderBlock(IPartPtr part)
{
    QString refdes;
    LeaderPlacement placement;
    if (!BlockLeaderPlacement(part, &refdes, &placement))
        return true;
    return placeLeader(activeLeaders(), placement, refdes);
}

Written AddPosLeaderConnectors(IPartPtr part)
{
    if (!part)
        return true;
    const QString refdes = ReadPartMark(part, keyRefdes1);
    if (refdes.isEmpty())
        return true;
    const ILeaders3DPtr leaders = activeLeaders();
    Written whole = true;
    for (const auto& [connector, designation] : FindParts(part, refdes, QString(), true))
        whole &= addLeader(leaders, connector, refdes + designationSeparator + designation);
    return whole;
}

std::vector<IQuorixAPIObjectPtr> PosLeadersOf(const QStringList& designations)
{
    std::vector<IQuorixAPIObjectPtr> marked;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    const IModelContainerPtr container = top ? top->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return marked;
    for (const IModelObjectPtr& leader : container->GetObjects(qx3d_leader3D)) {
        if (!leader)
            continue;
        const QString name = QString::fromStdWString(leader->GetName());
        for (const QString& refdes : designations)
            if (!refdes.isEmpty() && (name == refdes || name.startsWith(refdes + designationSeparator))) {
                marked.emplace_back(leader);
                break;
            }
    }
    return marked;
}

Written DeletePosLeader(QString refdes)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    if (!top || !top->GetModelContainer())
        return true;
    // One call for all of them, made also when none matched.
    return DeleteModelObjects(doc, PosLeadersOf({refdes}));
}
