#include "connections/SetPartsConnect.h"

#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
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

// Whether the object is a copy an earlier mating made: a "key" control point or a "direct"
// conjunctive point of the harness's own model. Any other object a mate holds is someone else's
// geometry, a shared connector model's point perhaps, and stays.
bool isMatingCopy(const IModelObjectPtr& object, const IPartPtr& harness)
{
    const int type = object->GetType();
    const wchar_t* name = type == qx3d_controlPoint ? L"key" : type == qx3d_conjunctivePoint ? L"direct" : nullptr;
    return name && object->GetName() == name && SameObject(object->GetPart(), harness);
}

// The identity of a handle, kept alive by the holder for as long as it is used as a key.
IAPIObject* keyOf(const IAPIObjectPtr& identity, std::vector<IAPIObjectPtr>& holder)
{
    if (!identity)
        return nullptr;
    holder.push_back(identity);
    return identity.get();
}

// The mates of one document, read once and then kept as the matings change them: by the parts
// their objects belong to, and by those objects, since deleting an object takes its mates along.
class DocumentMates {
public:
    explicit DocumentMates(IMateConstraints3DPtr collection) : mates(std::move(collection))
    {
        const int count = mates->GetCount();
        for (int i = 0; i < count; ++i)
            if (const IMateConstraint3DPtr mate = mates->GetItem(i))
                note(mate, mate->GetFirstObject(), mate->GetSecondObject());
    }

    // Every mate with an object of part, in the collection's order, each followed by its other
    // object when that is a copy an earlier mating made in harness: what a new mating of part
    // replaces. The objects in kept are not listed, so that a mate between two objects of part
    // cannot take part's own points with it.
    std::vector<IQuorixAPIObjectPtr> OfPart(const IPartPtr& part, const IPartPtr& harness,
                                            const std::vector<IModelObjectPtr>& kept) const
    {
        std::vector<IQuorixAPIObjectPtr> found;
        const IAPIObjectPtr identity = Identity(part);
        const auto it = identity ? byPart.find(identity.get()) : byPart.end();
        if (it == byPart.end())
            return found;
        auto add = [&](const Entry& entry, const IModelObjectPtr& other) {
            found.emplace_back(entry.mate);
            if (other && isMatingCopy(other, harness) && !isOneOf(other, kept))
                found.emplace_back(other);
        };
        for (const std::size_t k : it->second) {
            const Entry& entry = entries[k];
            if (!entry.live)
                continue;
            if (entry.firstPart == identity.get())
                add(entry, entry.second);
            if (entry.secondPart == identity.get())
                add(entry, entry.first);
        }
        return found;
    }

    // The objects were deleted in this document: the mates among them, and the mates of the others,
    // are gone.
    void Deleted(const std::vector<IQuorixAPIObjectPtr>& objects)
    {
        for (const IQuorixAPIObjectPtr& object : objects) {
            const IAPIObjectPtr identity = Identity(object);
            if (!identity)
                continue;
            for (const auto* index : {&byMate, &byObject})
                if (const auto it = index->find(identity.get()); it != index->end())
                    for (const std::size_t k : it->second)
                        entries[k].live = false;
        }
    }

    // A coincidence mate of the two objects added to doc, made in the open journal, *made counted up;
    // false when the host refused the mate or its update (the mating tells it). It joins what is kept
    // of the document at Settle, once the mating it belongs to stands.
    Written Add(const IQuorixDocument3DPtr& doc, const IModelObjectPtr& first, const IModelObjectPtr& second,
                const int* alignment, int* made)
    {
        const IMateConstraint3DPtr mate = MakeObject(doc, [this] { return mates->AddMate(mc_Coincidence); }, {{}, true});
        if (!mate)
            return false;
        ++*made;
        mate->SetFirstObject(first);
        mate->SetSecondObject(second);
        mate->SetValue(0.0);
        if (alignment)
            mate->SetAlignment(*alignment);
        if (!mate->Update())
            return false;
        added.push_back({mate, first, second});
        return true;
    }
    // The mates added since the last call join what is kept (stands true), or are forgotten when
    // their mating was put back.
    void Settle(bool stands)
    {
        if (stands)
            for (const Added& a : added)
                note(a.mate, a.first, a.second);
        added.clear();
    }

private:
    struct Entry {
        IMateConstraint3DPtr mate;
        IModelObjectPtr first, second;
        IAPIObject* firstPart = nullptr;
        IAPIObject* secondPart = nullptr;
        bool live = true;
    };

    void note(const IMateConstraint3DPtr& mate, const IModelObjectPtr& first, const IModelObjectPtr& second)
    {
        const std::size_t k = entries.size();
        Entry entry{mate, first, second, partOf(first), partOf(second), true};
        if (entry.firstPart)
            byPart[entry.firstPart].push_back(k);
        if (entry.secondPart && entry.secondPart != entry.firstPart)
            byPart[entry.secondPart].push_back(k);
        if (IAPIObject* id = keyOf(Identity(mate), held))
            byMate[id].push_back(k);
        for (const IModelObjectPtr& object : {first, second})
            if (IAPIObject* id = keyOf(Identity(object), held))
                byObject[id].push_back(k);
        entries.push_back(std::move(entry));
    }
    IAPIObject* partOf(const IModelObjectPtr& object) { return object ? keyOf(Identity(object->GetPart()), held) : nullptr; }

    struct Added {
        IMateConstraint3DPtr mate;
        IModelObjectPtr first, second;
    };

    IMateConstraints3DPtr mates;
    std::vector<Entry> entries;
    std::vector<Added> added;
    std::unordered_map<IAPIObject*, std::vector<std::size_t>> byPart, byMate, byObject;
    std::vector<IAPIObjectPtr> held;
};

// The copies of the counterpart's points in the harness part, based on them: "direct" with the
// edges of its original, "key" on its original. Each copy is made through the journal's maker, *made
// counted up; false when the host refused one of them or its update.
Written copyPoints(const IQuorixDocument3DPtr& doc, const IModelContainerPtr& container, const IConjunctivePointPtr& pointDir1,
                   const std::vector<IModelObjectPtr>& edges, const IControlPointPtr& pointKey1,
                   IConjunctivePointPtr* pointDirCord, IControlPointPtr* pointKeyCord, int* made)
{
    // A new object of the type; empty when the host refused it.
    const auto make = [&](int type) {
        const IModelObjectPtr object = MakeModelObject(doc, container, type);
        *made += object ? 1 : 0;
        return object;
    };
    const IModelObjectPtr direct = make(qx3d_conjunctivePoint);
    const IConjunctivePointPtr copy(direct);
    if (!copy)
        return false;
    *pointDirCord = copy;
    copy->SetBaseObject(IModelObjectPtr(pointDir1));
    copy->SetFirstEdge(edges.front());
    copy->SetFirstEdgeFlag(pointDir1->GetFirstEdgeFlag());
    if (edges.size() >= 2 && pointDir1->GetSecondEdgeCondition()) {
        copy->SetSecondEdge(edges[1]);
        copy->SetSecondEdgeSwitch(true);
        copy->SetGuideFlag(pointDir1->GetGuideFlag());
    }
    direct->SetName(L"direct");
    if (!direct->Update())
        return false;
    const IModelObjectPtr key = make(qx3d_controlPoint);
    *pointKeyCord = IControlPointPtr(key);
    if (!*pointKeyCord)
        return false;
    (*pointKeyCord)->AttachTo(IModelObjectPtr(pointKey1));
    key->SetName(L"key");
    return key->Update();
}

} // namespace

struct MatingSession::State {
    IQuorixDocument3DPtr doc;
    // The mates of each document met, by the document's identity.
    std::unordered_map<IAPIObject*, std::unique_ptr<DocumentMates>> mates;
    std::vector<IAPIObjectPtr> held;
    // The harness open for editing, and the document it is edited in.
    IPartPtr edited;
    IQuorixDocument3DPtr editedDoc;
    // The harnesses mated into, in the order of their first mating.
    std::vector<IPartPtr> mated;
    // What the matings replaced, per document, deleted in one call when the session lets go of the
    // harness edit or finishes, or sooner when a mating could meet it: the host walks the whole
    // document once per deletion, so a deletion per mating would make many matings cost the square.
    struct Deferred {
        IQuorixDocument3DPtr document;
        std::vector<IQuorixAPIObjectPtr> objects;
    };
    std::vector<Deferred> deferred;
    // The parts whose own models hold a model object waiting to be deleted.
    std::unordered_set<IAPIObject*> deferredParts;
    // Whether the host refused a write of a mating (put back) or the edit of a rebuild.
    bool refused = false;
    // The documents such a write was for, each once: the harness file that holds the copies of
    // the points, and the document the mates stand in.
    QStringList refusedIn;

    // A write refused: the harness file, the assembly, or both, do not hold what the mating meant.
    void refuse(const IPartPtr& harness, bool harnessFile = true, bool assembly = true)
    {
        refused = true;
        const auto name = [this](const QString& document) {
            if (!document.isEmpty() && !refusedIn.contains(document))
                refusedIn.append(document);
        };
        if (harnessFile)
            name(ModelDocumentName(IQuorixDocumentPtr(doc), harness));
        if (assembly)
            name(WrittenDocumentName(IQuorixDocumentPtr(doc)));
    }

    void remove(const IQuorixDocument3DPtr& document, std::vector<IQuorixAPIObjectPtr> objects)
    {
        if (objects.empty())
            return;
        // Mates and the copies of points only: no part, whose going would renumber the paths that
        // the handles held back are known by.
        for (const IQuorixAPIObjectPtr& object : objects)
            if (const IModelObjectPtr model = object)
                if (IAPIObject* part = keyOf(Identity(model->GetPart()), held))
                    deferredParts.insert(part);
        auto it = std::find_if(deferred.begin(), deferred.end(),
                               [&](const Deferred& d) { return SameObject(d.document, document); });
        if (it == deferred.end())
            it = deferred.insert(deferred.end(), Deferred{document, {}});
        it->objects.insert(it->objects.end(), std::make_move_iterator(objects.begin()), std::make_move_iterator(objects.end()));
    }
    // Whether part's own model holds an object waiting to be deleted.
    bool holdsDeferred(const IPartPtr& part) const
    {
        if (deferredParts.empty() || !part)
            return false;
        const IAPIObjectPtr identity = Identity(part);
        return identity && deferredParts.count(identity.get()) > 0;
    }
    void flush()
    {
        // Mates the host keeps stand beside the new ones: the mating is told refused, and the open
        // journal names them.
        for (const Deferred& d : deferred)
            if (!DeleteModelObjects(d.document, d.objects))
                refused = true;
        deferred.clear();
        deferredParts.clear();
    }

    DocumentMates* matesOf(const IQuorixDocument3DPtr& document)
    {
        const IAPIObjectPtr identity = Identity(document);
        if (!identity)
            return nullptr;
        auto it = mates.find(identity.get());
        if (it == mates.end()) {
            const IMateConstraints3DPtr collection = document->GetMateConstraints();
            if (!collection)
                return nullptr;
            held.push_back(identity);
            it = mates.emplace(identity.get(), std::make_unique<DocumentMates>(collection)).first;
        }
        return it->second.get();
    }
    // The harness open for editing, the one before ended (keeping its changes); null when the host
    // does not open it.
    IQuorixDocument3DPtr edit(const IPartPtr& harness)
    {
        if (edited && SameObject(edited, harness))
            return editedDoc;
        endEdit();
        const IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
        if (!documents)
            return {};
        editedDoc = harness->BeginEdit(documents->CreateOpenDocumentParam());
        if (editedDoc)
            edited = harness;
        return editedDoc;
    }
    void endEdit()
    {
        flush();
        if (edited)
            edited->EndEdit(false);
        edited = {};
        editedDoc = {};
    }
};

MatingSession::MatingSession() : state(std::make_unique<State>()) {}

MatingSession::~MatingSession()
{
    // The caller that wants to know reads Finish itself; what is left here only ends the edit.
    (void)Finish();
}

Mating MatingSession::Mate(IPartPtr part1, IPartPtr part2, bool dir)
{
    if (!part1 || !part2)
        return Mating::NotMatable;
    if (!state->doc)
        state->doc = ActiveDocument3D();
    const IQuorixDocument3DPtr& doc = state->doc;
    DocumentMates* mates = doc ? state->matesOf(doc) : nullptr;
    if (!mates)
        return Mating::NotMatable;

    // Everything the mating needs is looked up before anything changes: a connector without its
    // points keeps its old mates and stays fixed. What earlier matings replaced leaves first when
    // it could be found here.
    if (state->holdsDeferred(part1) || state->holdsDeferred(part2))
        state->flush();
    const IConjunctivePointPtr pointDir1 = findPoint<IConjunctivePoint>(part1, L"direct", qx3d_conjunctivePoint);
    const IControlPointPtr pointKey1 = findPoint<IControlPoint>(part1, L"key", qx3d_controlPoint);
    const IConjunctivePointPtr pointDir2 = findPoint<IConjunctivePoint>(part2, L"direct", qx3d_conjunctivePoint);
    const IControlPointPtr pointKey2 = findPoint<IControlPoint>(part2, L"key", qx3d_controlPoint);
    if (!pointDir1 || !pointKey1 || !pointDir2 || !pointKey2)
        return Mating::NotMatable;
    const IFeaturePtr directFeature = IModelObjectPtr(pointDir1)->GetFeature();
    std::vector<IModelObjectPtr> edges =
        directFeature ? directFeature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>();
    if (std::any_of(edges.begin(), edges.end(),
                    [&](const IModelObjectPtr& edge) { return edge && state->holdsDeferred(edge->GetPart()); })) {
        state->flush();
        edges = directFeature->GetObjects({qx3d_edge});
    }
    if (edges.empty() || !edges.front())
        return Mating::NotMatable;
    const IPartPtr partCord = part2->GetParentPart();
    if (!partCord)
        return Mating::NotMatable;
    const IModelContainerPtr container = partCord->GetModelContainer();
    if (!container)
        return Mating::NotMatable;
    const IQuorixDocument3DPtr docCord = state->edit(partCord);
    if (!docCord) {
        state->refuse(partCord);
        return Mating::NotWritten;
    }
    DocumentMates* matesCord = state->matesOf(docCord);
    if (!matesCord) {
        state->endEdit();
        return Mating::NotMatable;
    }

    // The new copies and mates are made first, in a journal of their own; what they replace leaves
    // only when every write of the mating was taken. A mating the host refused is put back whole:
    // its journal is given up, which deletes its copies and mates again, and the earlier mates stay.
    Journal mating;
    IConjunctivePointPtr pointDirCord;
    IControlPointPtr pointKeyCord;
    int copies = 0, newMates = 0;
    const int alignment = dir ? qxMCAlignmentCooriented : qxMCAlignmentOpposite;
    const bool whole =
        copyPoints(docCord, container, pointDir1, edges, pointKey1, &pointDirCord, &pointKeyCord, &copies) &&
        matesCord->Add(docCord, IModelObjectPtr(pointKey2), IModelObjectPtr(pointKeyCord), nullptr, &newMates) &&
        matesCord->Add(docCord, IModelObjectPtr(pointDir2), IModelObjectPtr(pointDirCord), &alignment, &newMates);
    const std::vector<IModelObjectPtr> kept = {IModelObjectPtr(pointDir1), IModelObjectPtr(pointKey1),
                                               IModelObjectPtr(pointDir2), IModelObjectPtr(pointKey2)};
    if (!whole) {
        matesCord->Settle(false);
        // What the host keeps of what was made is named by the journal around as not deleted. A
        // document then holds what the mating meant when all it was to get there stands and
        // nothing earlier was to leave it: the setters stored the copies and mates, and their
        // updates store nothing more.
        const bool stays = !mating.giveUp("a mating the host refused is put back whole").notDeleted.isEmpty();
        bool oldCopies = false, oldMates = false;
        for (const auto& replaced : {mates->OfPart(part1, partCord, kept), matesCord->OfPart(part2, partCord, kept)})
            for (const IQuorixAPIObjectPtr& object : replaced)
                (IMateConstraint3DPtr(object) ? oldMates : oldCopies) = true;
        state->refuse(partCord, !(stays && copies == 2 && !oldCopies), !(stays && newMates == 2 && !oldMates));
        return Mating::NotWritten;
    }
    // A pair mated stands, whatever befalls the pairs after it: its caller's journal, which fails
    // when another pair is refused, does not take it back.
    mating.keepForGood();

    std::vector<IQuorixAPIObjectPtr> old1 = mates->OfPart(part1, partCord, kept);
    mates->Deleted(old1);
    state->remove(doc, std::move(old1));
    std::vector<IQuorixAPIObjectPtr> old2 = matesCord->OfPart(part2, partCord, kept);
    matesCord->Deleted(old2);
    state->remove(docCord, std::move(old2));
    matesCord->Settle(true);
    part2->SetFixed(false);
    if (std::none_of(state->mated.begin(), state->mated.end(), [&](const IPartPtr& p) { return SameObject(p, partCord); }))
        state->mated.push_back(partCord);
    return Mating::Mated;
}

Written MatingSession::Finish()
{
    if (!state)
        return true;
    state->flush();
    // Each harness mated into is rebuilt once, in its own edit; the one still open goes last.
    std::stable_partition(state->mated.begin(), state->mated.end(),
                          [&](const IPartPtr& harness) { return !SameObject(harness, state->edited); });
    for (const IPartPtr& harness : state->mated) {
        if (state->edit(harness))
            harness->Rebuild(true);
        else
            state->refuse(harness);
    }
    if (!state->mated.empty() && state->doc)
        if (const ISelectionManagerPtr selection = state->doc->GetSelectionManager())
            selection->UnselectAll();
    // The harness part was opened for editing in place; the assembly is the part in edit again.
    state->endEdit();
    state->mated.clear();
    return !state->refused;
}

QString MatingSession::RefusedMessage() const
{
    QStringList lines;
    for (const QString& document : state->refusedIn)
        lines.append(NotWrittenMessage(document));
    return lines.join(u'\n');
}

Mating SetPartsConnect(IPartPtr part1, IPartPtr part2, bool dir)
{
    MatingSession session;
    const Mating mating = session.Mate(std::move(part1), std::move(part2), dir);
    // One harness, still in edit at the end: its rebuild asks the host for nothing more.
    return session.Finish() || mating != Mating::Mated ? mating : Mating::NotWritten;
}
