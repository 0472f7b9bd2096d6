#include "harness_tools/SetPartsConnect.h"

#include "frame/globals.h"

#include <algorithm>
#include <vector>

using namespace qxapi;

namespace {

// A point of the part's own model under exactly that name: a block standing in for its connector
// must not lend the points of the connectors inside it.
template <class I>
SmartPtr<I> findPoint(const IPartPtr& part, const wchar_t* name, int type)
{
    return SmartPtr<I>(part->FindObjectByName(name, type, true, false));
}

bool isOneOf(const IModelObjectPtr& object, const std::vector<IModelObjectPtr>& objects)
{
    return std::any_of(objects.begin(), objects.end(), [&](const IModelObjectPtr& o) { return SameObject(o, object); });
}

bool ownedBy(const IModelObjectPtr& object, const IPartPtr& part) { return object && SameObject(object->GetPart(), part); }

// Every mate of the collection with an object of part, followed by its other object: what a new
// mating of part replaces. The objects in kept are not listed, so that a mate between two objects
// of part cannot take part's own points with it.
std::vector<IQuorixAPIObjectPtr> matesOfPart(const IMateConstraints3DPtr& mates, const IPartPtr& part,
                                             const std::vector<IModelObjectPtr>& kept)
{
    std::vector<IQuorixAPIObjectPtr> found;
    auto add = [&](const IMateConstraint3DPtr& mate, const IModelObjectPtr& other) {
        found.emplace_back(mate);
        if (other && !isOneOf(other, kept))
            found.emplace_back(other);
    };
    for (int i = 0; i < mates->GetCount(); ++i) {
        const IMateConstraint3DPtr mate = mates->GetItem(i);
        if (!mate)
            continue;
        const IModelObjectPtr first = mate->GetFirstObject();
        const IModelObjectPtr second = mate->GetSecondObject();
        if (ownedBy(first, part))
            add(mate, second);
        if (ownedBy(second, part))
            add(mate, first);
    }
    return found;
}

bool addMate(const IMateConstraints3DPtr& mates, const IModelObjectPtr& first, const IModelObjectPtr& second,
             const int* alignment)
{
    const IMateConstraint3DPtr mate = mates->AddMate(mc_Coincidence);
    if (!mate)
        return false;
    mate->SetFirstObject(first);
    mate->SetSecondObject(second);
    mate->SetValue(0.0);
    if (alignment)
        mate->SetAlignment(*alignment);
    mate->Update();
    return true;
}

// The copies of the counterpart's points in the harness part, based on them: "direct" with the
// edges of its original, "key" on its original.
void copyPoints(const IModelContainerPtr& container, const IConjunctivePointPtr& pointDir1,
                const std::vector<IModelObjectPtr>& edges, const IControlPointPtr& pointKey1,
                IConjunctivePointPtr* pointDirCord, IControlPointPtr* pointKeyCord)
{
    *pointDirCord = IConjunctivePointPtr(container->CreateObject(qx3d_conjunctivePoint));
    if (IConjunctivePointPtr copy = *pointDirCord) {
        copy->SetBaseObject(IModelObjectPtr(pointDir1));
        copy->SetFirstEdge(edges.front());
        copy->SetFirstEdgeFlag(pointDir1->GetFirstEdgeFlag());
        if (edges.size() >= 2 && pointDir1->GetSecondEdgeCondition()) {
            copy->SetSecondEdge(edges[1]);
            copy->SetSecondEdgeSwitch(true);
            copy->SetGuideFlag(pointDir1->GetGuideFlag());
        }
        IModelObjectPtr(copy)->SetName(L"direct");
        IModelObjectPtr(copy)->Update();
    }
    *pointKeyCord = IControlPointPtr(container->CreateObject(qx3d_controlPoint));
    if (IControlPointPtr copy = *pointKeyCord) {
        copy->AttachTo(IModelObjectPtr(pointKey1));
        IModelObjectPtr(copy)->SetName(L"key");
        IModelObjectPtr(copy)->Update();
    }
}

} // namespace

bool SetPartsConnect(IPartPtr part1, IPartPtr part2, bool dir)
{
    if (!part1 || !part2)
        return false;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IMateConstraints3DPtr mates = doc ? doc->GetMateConstraints() : IMateConstraints3DPtr();
    if (!mates)
        return false;

    // Everything the mating needs is looked up before anything changes: a connector without its
    // points keeps its old mates and stays fixed.
    const IConjunctivePointPtr pointDir1 = findPoint<IConjunctivePoint>(part1, L"direct", qx3d_conjunctivePoint);
    const IControlPointPtr pointKey1 = findPoint<IControlPoint>(part1, L"key", qx3d_controlPoint);
    const IConjunctivePointPtr pointDir2 = findPoint<IConjunctivePoint>(part2, L"direct", qx3d_conjunctivePoint);
    const IControlPointPtr pointKey2 = findPoint<IControlPoint>(part2, L"key", qx3d_controlPoint);
    if (!pointDir1 || !pointKey1 || !pointDir2 || !pointKey2)
        return false;
    const IFeaturePtr directFeature = IModelObjectPtr(pointDir1)->GetFeature();
    const std::vector<IModelObjectPtr> edges =
        directFeature ? directFeature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>();
    if (edges.empty() || !edges.front())
        return false;
    const IPartPtr partCord = part2->GetParentPart();
    if (!partCord)
        return false;
    const IModelContainerPtr container = partCord->GetModelContainer();
    const IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    if (!container || !documents)
        return false;
    const IQuorixDocument3DPtr docCord = partCord->BeginEdit(documents->CreateOpenDocumentParam());
    if (!docCord)
        return false;
    const IMateConstraints3DPtr matesCord = docCord->GetMateConstraints();
    if (!matesCord) {
        partCord->EndEdit(false);
        return false;
    }

    const std::vector<IModelObjectPtr> kept = {IModelObjectPtr(pointDir1), IModelObjectPtr(pointKey1),
                                               IModelObjectPtr(pointDir2), IModelObjectPtr(pointKey2)};
    doc->DeleteObjects(matesOfPart(mates, part1, kept));
    docCord->DeleteObjects(matesOfPart(matesCord, part2, kept));
    part2->SetFixed(false);

    IConjunctivePointPtr pointDirCord;
    IControlPointPtr pointKeyCord;
    copyPoints(container, pointDir1, edges, pointKey1, &pointDirCord, &pointKeyCord);
    const bool keyMated = pointKeyCord && addMate(matesCord, IModelObjectPtr(pointKey2), IModelObjectPtr(pointKeyCord), nullptr);
    const int alignment = dir ? qxMCAlignmentCooriented : qxMCAlignmentOpposite;
    const bool directMated =
        pointDirCord && addMate(matesCord, IModelObjectPtr(pointDir2), IModelObjectPtr(pointDirCord), &alignment);

    partCord->Rebuild(true);
    if (const ISelectionManagerPtr selection = doc->GetSelectionManager())
        selection->UnselectAll();
    // The harness part was opened for editing in place; the assembly is the part in edit again.
    partCord->EndEdit(false);
    return keyMated && directMated;
}
