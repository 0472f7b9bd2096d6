// The host work of mating a block connector with a harness connector, in raw host calls, for the
// baselines of the benches that mate: the mates of a document read, and the objects one mating makes
// in the harness.
#pragma once

#include <qxapi/qxapi.h>

#include <cstddef>
#include <vector>

// Reads both objects of every mate and their parts; the number of objects that have a part.
inline std::size_t RawReadMates(const qxapi::IMateConstraints3DPtr& mates)
{
    std::size_t found = 0;
    for (int i = 0, n = mates->GetCount(); i < n; ++i) {
        const qxapi::IMateConstraint3DPtr mate = mates->GetItem(i);
        for (const qxapi::IModelObjectPtr& object : {mate->GetFirstObject(), mate->GetSecondObject()})
            found += object && object->GetPart() ? 1 : 0;
    }
    return found;
}

// What one mating makes in the harness being edited: the "direct" and "key" points of both
// connectors looked up by name, the block connector's "direct" point copied on the same edges with
// its flags, its "key" point attached, both named and updated, and the two coincidence mates tying
// them to the harness connector's points, "direct" with opposite alignment. Everything made is
// appended to made; false, with nothing made, when a point is missing.
inline bool RawMatePoints(const qxapi::IModelContainerPtr& container, const qxapi::IMateConstraints3DPtr& mates,
                          const qxapi::IPartPtr& block, const qxapi::IPartPtr& cord,
                          std::vector<qxapi::IQuorixAPIObjectPtr>& made)
{
    using namespace qxapi;
    const IModelObjectPtr direct1 = block->FindObjectByName(L"direct", qx3d_conjunctivePoint, true, false);
    const IModelObjectPtr key1 = block->FindObjectByName(L"key", qx3d_controlPoint, true, false);
    const IModelObjectPtr direct2 = cord->FindObjectByName(L"direct", qx3d_conjunctivePoint, true, false);
    const IModelObjectPtr key2 = cord->FindObjectByName(L"key", qx3d_controlPoint, true, false);
    if (!direct1 || !key1 || !direct2 || !key2)
        return false;
    const IConjunctivePointPtr original(direct1);
    const std::vector<IModelObjectPtr> edges = direct1->GetFeature()->GetObjects({qx3d_edge});
    const IModelObjectPtr directCopy = container->CreateObject(qx3d_conjunctivePoint);
    const IConjunctivePointPtr conjunctive(directCopy);
    conjunctive->SetBaseObject(direct1);
    conjunctive->SetFirstEdge(edges.front());
    conjunctive->SetFirstEdgeFlag(original->GetFirstEdgeFlag());
    if (edges.size() >= 2 && original->GetSecondEdgeCondition()) {
        conjunctive->SetSecondEdge(edges[1]);
        conjunctive->SetSecondEdgeSwitch(true);
        conjunctive->SetGuideFlag(original->GetGuideFlag());
    }
    directCopy->SetName(L"direct");
    directCopy->Update();
    const IModelObjectPtr keyCopy = container->CreateObject(qx3d_controlPoint);
    IControlPointPtr(keyCopy)->AttachTo(key1);
    keyCopy->SetName(L"key");
    keyCopy->Update();
    made.emplace_back(directCopy);
    made.emplace_back(keyCopy);
    const auto mate = [&](const IModelObjectPtr& first, const IModelObjectPtr& second, bool opposite) {
        const IMateConstraint3DPtr m = mates->AddMate(mc_Coincidence);
        m->SetFirstObject(first);
        m->SetSecondObject(second);
        m->SetValue(0.0);
        if (opposite)
            m->SetAlignment(qxMCAlignmentOpposite);
        m->Update();
        made.emplace_back(m);
    };
    mate(key2, keyCopy, false);
    mate(direct2, directCopy, true);
    return true;
}
