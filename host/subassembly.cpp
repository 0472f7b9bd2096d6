// Forming a subassembly from children of a part: the children, their occurrence tables and the mates
// among them move into a new assembly file, which is linked in their place. Deleting a child part:
// its occurrence tables, macro memberships and mates go with it, the later children close up.
#include "host/application.h"
#include "host/mates.h"
#include "host/part.h"
#include "host/references.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <set>

namespace qxhost {

namespace {

bool startsWith(const std::vector<int>& path, const std::vector<int>& prefix)
{
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// A path below a deleted child part carries a negative index, so that it names nothing.
bool isGone(const std::vector<int>& path)
{
    return std::any_of(path.begin(), path.end(), [](int i) { return i < 0; });
}

// The new path of a path below the part at base when its children `removed` (ascending) are
// deleted: the later children close up, paths inside the deleted ones are gone.
std::vector<int> afterRemoval(const std::vector<int>& base, const std::vector<int>& removed, std::vector<int> path)
{
    if (path.size() <= base.size() || !startsWith(path, base))
        return path;
    int& i = path[base.size()];
    const auto at = std::lower_bound(removed.begin(), removed.end(), i);
    if (at != removed.end() && *at == i)
        path.push_back(-1);
    else
        i -= static_cast<int>(at - removed.begin());
    return path;
}

std::vector<int> joined(std::vector<int> head, const std::vector<int>& path, std::size_t from)
{
    head.insert(head.end(), path.begin() + static_cast<long>(from), path.end());
    return head;
}

// Where the children of a part go: moved[k] becomes child k of the new component at position `at`,
// the others close up around it.
struct ChildMove {
    std::vector<int> moved;
    int at = 0;

    // The new path of a path below the part at base; other paths stay.
    std::vector<int> map(const std::vector<int>& base, const std::vector<int>& path) const
    {
        if (path.size() <= base.size() || !startsWith(path, base))
            return path;
        const int i = path[base.size()];
        std::vector<int> head = base;
        auto k = std::find(moved.begin(), moved.end(), i);
        if (k != moved.end()) {
            head.push_back(at);
            head.push_back(static_cast<int>(k - moved.begin()));
        } else {
            const int before = static_cast<int>(std::count_if(moved.begin(), moved.end(), [i](int m) { return m < i; }));
            head.push_back(i - before + (i > at ? 1 : 0));
        }
        return joined(head, path, base.size() + 1);
    }
    // The path inside the new component of a path below a moved child; nothing for other paths.
    std::optional<std::vector<int>> inside(const std::vector<int>& base, const std::vector<int>& path) const
    {
        if (path.size() <= base.size() || !startsWith(path, base))
            return std::nullopt;
        auto k = std::find(moved.begin(), moved.end(), path[base.size()]);
        if (k == moved.end())
            return std::nullopt;
        return joined({static_cast<int>(k - moved.begin())}, path, base.size() + 1);
    }
};

QString key(const std::vector<int>& path) { return qs(pathKey(path)); }

// Rewrites a reference's "occ" (a path in the frame where the part sits at base) with the move.
void remapReference(ObjectRef& ref, const ChildMove& move, const std::vector<int>& base)
{
    if (ref.hasOcc())
        ref.setOcc(move.map(base, ref.occ()));
}

// Occurrence tables of a definition, the part at base in it: those under moved children go to
// `into` when given, or are dropped when `drop`; the others follow the move.
void moveTables(Definition& holder, const std::vector<int>& base, const ChildMove& move, Definition* into, bool drop)
{
    std::map<std::wstring, Tables> kept;
    for (auto& [k, tables] : holder.occurrenceTables) {
        const std::vector<int> path = pathFromKey(qs(k));
        if (const std::optional<std::vector<int>> inside = move.inside(base, path); inside && (into || drop)) {
            if (into)
                into->occurrenceTables.emplace(pathKey(*inside), tables);
            continue;
        }
        kept[pathKey(move.map(base, path))] = tables;
    }
    holder.occurrenceTables = std::move(kept);
}

// The same for mates: a mate joining two objects below moved children is one of the mates among them.
void moveMates(Definition& holder, const std::vector<int>& base, const ChildMove& move, Definition* into, bool drop)
{
    auto insideOf = [&](const ObjectRef& ref) { return ref.isEmpty() ? std::nullopt : move.inside(base, ref.occ()); };
    for (auto it = holder.mates.begin(); it != holder.mates.end();) {
        const auto first = insideOf(it->first);
        const auto second = insideOf(it->second);
        if (first && second && (into || drop)) {
            if (into) {
                const int id = appendMate(*into, it->type).id;
                MateData& m = into->mates.back();
                m = *it;
                m.id = id;
                m.first.setOcc(*first);
                m.second.setOcc(*second);
            }
            it = holder.mates.erase(it);
            continue;
        }
        remapReference(it->first, move, base);
        remapReference(it->second, move, base);
        ++it;
    }
}

// Object references follow the move: those that the document's path qualifies ("in") and the
// segments of contours and pipes, which are paths of the document; and the point references relative
// to their object's part, where that part is above the moved children.
void moveObjectReferences(Document& doc, const std::function<std::vector<int>(const std::vector<int>&)>& map)
{
    const QString docPath = qs(doc.path());
    // Only what changes is written back: a large model is walked on every move.
    std::function<bool(QJsonValue&, bool)> walk = [&](QJsonValue& value, bool documentFrame) {
        bool changed = false;
        if (value.isArray()) {
            QJsonArray a = value.toArray();
            for (qsizetype i = 0; i < a.size(); ++i) {
                QJsonValue v = a.at(i);
                if (walk(v, documentFrame)) {
                    a.replace(i, v);
                    changed = true;
                }
            }
            if (changed)
                value = a;
        } else if (value.isObject()) {
            QJsonObject o = value.toObject();
            // A segment or trajectory reference into its owner's own occurrence is read relative to
            // wherever the owner stands: a move that keeps what lies below the owner changes nothing
            // of it, and a definition shown there (a harness file) is not rewritten for the move.
            bool relativeKept = false;
            if (o.contains("at") && documentFrame) {
                const std::vector<int> at = pathFromKey(o.value("at").toString());
                const std::vector<int> occ = pathFromKey(o.value("occ").toString());
                if (startsWith(occ, at)) {
                    const std::vector<int> movedAt = map(at);
                    const std::vector<int> movedOcc = map(occ);
                    relativeKept = startsWith(movedOcc, movedAt) && movedOcc.size() - movedAt.size() == occ.size() - at.size() &&
                                   std::equal(occ.begin() + static_cast<long>(at.size()), occ.end(),
                                              movedOcc.begin() + static_cast<long>(movedAt.size()));
                }
            }
            if (!relativeKept && o.contains("occ") && (o.contains("in") ? o.value("in").toString() == docPath : documentFrame)) {
                const QString moved = key(map(pathFromKey(o.value("occ").toString())));
                if (moved != o.value("occ").toString()) {
                    o.insert("occ", moved);
                    changed = true;
                }
            }
            // The owner's occurrence kept beside a segment or trajectory reference moves alike.
            if (!relativeKept && o.contains("at") && documentFrame) {
                const QString moved = key(map(pathFromKey(o.value("at").toString())));
                if (moved != o.value("at").toString()) {
                    o.insert("at", moved);
                    changed = true;
                }
            }
            for (const QString& k : o.keys()) {
                if (k == "occ" || k == "in" || k == "at")
                    continue;
                QJsonValue v = o.value(k);
                if (walk(v, k == "segments" || k == "trajectory")) {
                    o.insert(k, v);
                    changed = true;
                }
            }
            if (changed)
                value = o;
        }
        return changed;
    };
    // A model shown at several places is changed once.
    std::set<const ObjectData*> done;
    forEachObject(doc, [&](const std::vector<int>& path, ObjectData& object) {
        if (!done.insert(&object).second)
            return;
        QJsonValue extra(object.extra);
        if (walk(extra, false)) {
            object.extra = extra.toObject();
            object.memberIndex.reset();
        }
        if (object.vertexList)
            for (VertexEntry& entry : object.vertexList->entries) {
                QJsonValue v(entry.toJson());
                if (walk(v, false))
                    entry = VertexEntry(v.toObject());
            }
        const std::vector<int> newPath = map(path);
        for (const char* k : {"base", "firstEdge", "secondEdge"}) {
            QJsonObject ref = object.extra.value(k).toObject();
            if (!ref.contains("occ") || ref.contains("in"))
                continue;
            std::vector<int> target = path;
            for (int i : pathFromKey(ref.value("occ").toString()))
                target.push_back(i);
            target = map(target);
            if (target.size() >= newPath.size() && std::equal(newPath.begin(), newPath.end(), target.begin())) {
                ref.insert("occ", key(std::vector<int>(target.begin() + static_cast<long>(newPath.size()), target.end())));
                object.extra.insert(k, ref);
            }
        }
    });
}

// Every path at which a document shows the definition.
void occurrencesOf(Document& doc, Definition* def, const std::vector<int>& path, std::vector<std::vector<int>>& out, int depth = 0)
{
    Definition* here = doc.definitionAt(path);
    if (!here || depth > 32)
        return;
    if (here == def)
        out.push_back(path);
    for (int i = 0; i < static_cast<int>(here->children.size()); ++i) {
        std::vector<int> child = path;
        child.push_back(i);
        occurrencesOf(doc, def, child, out, depth + 1);
    }
}


// Every open document with the paths at which it shows the definition; doc, which holds it at
// base, comes first when the search finds it nowhere.
using Showings = std::vector<std::pair<Ref<Document>, std::vector<std::vector<int>>>>;
Showings showingsOf(Document& doc, Definition* def, const std::vector<int>& base)
{
    Showings shown;
    for (const auto& d : doc.world().app().documents()) {
        std::vector<std::vector<int>> at;
        occurrencesOf(*d, def, {}, at);
        if (!at.empty())
            shown.emplace_back(d, std::move(at));
    }
    if (std::none_of(shown.begin(), shown.end(), [&doc](const auto& s) { return s.first.get() == &doc; }))
        shown.insert(shown.begin(), {Ref<Document>(&doc), {base}});
    return shown;
}
} // namespace

void Document::movePaths(const std::function<std::vector<int>(const std::vector<int>&)>& map)
{
    // A handle follows its occurrence; one that would land on another's path is let go.
    auto rekey = [&map](auto& handles, auto keyPath, auto withPath) {
        std::remove_reference_t<decltype(handles)> moved;
        // In the order of the old paths, so that of two handles landing on one path the same one stays.
        std::vector<typename std::remove_reference_t<decltype(handles)>::value_type*> entries;
        for (auto& entry : handles)
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        for (auto* entry : entries) {
            const auto& k = entry->first;
            auto& handle = entry->second;
            const std::vector<int> path = map(keyPath(k));
            handle->setPath(path);
            // A handle of an occurrence that is gone names nothing and is let go.
            if (isGone(path)) {
                handle->release();
                continue;
            }
            auto newKey = withPath(k, path);
            auto [slot, fresh] = moved.emplace(newKey, handle);
            if (!fresh)
                handle->release();
        }
        handles = std::move(moved);
    };
    rekey(parts_, [](const auto& k) { return k; }, [](const auto&, std::vector<int> p) { return p; });
    rekey(objects_, [](const auto& k) { return k.first; }, [](const auto& k, std::vector<int> p) { return std::make_pair(p, k.second); });
    rekey(vertices_, [](const auto& k) { return std::get<0>(k); },
          [](const auto& k, std::vector<int> p) { return std::make_tuple(p, std::get<1>(k), std::get<2>(k)); });
    rekey(edges_, [](const auto& k) { return std::get<0>(k); },
          [](const auto& k, std::vector<int> p) { return std::make_tuple(p, std::get<1>(k), std::get<2>(k)); });
    partInEdit_ = map(partInEdit_);
}

qxapi::IPartPtr Parts::FormSubassembly(const std::vector<qxapi::IPartPtr>& parts, const std::wstring& fileName)
{
    Definition* owner = part_->definition("IParts::FormSubassembly");
    if (!owner)
        return {};
    Document& doc = part_->document();
    World& world = doc.world();
    world.record("Parts", "FormSubassembly", fileName + L" " + std::to_wstring(parts.size()));
    if (!world.writes().pass(Write::AddComponent))
        return {};
    const std::vector<int> base = part_->path();

    // Every listed part must be a live child of this part, listed once; otherwise nothing is done.
    ChildMove move;
    for (const auto& entry : parts) {
        if (!entry)
            continue;
        auto* child = dynamic_cast<PartOcc*>(entry.get());
        if (!child || child->documentOrNull() != &doc || !doc.definitionAt(child->path())) {
            world.diagnostic("IParts::FormSubassembly with a part that is gone or of another document");
            return {};
        }
        const std::vector<int>& path = child->path();
        if (path.size() != base.size() + 1 || !startsWith(path, base)) {
            world.diagnostic("IParts::FormSubassembly with a part that is not a child of this part");
            return {};
        }
        if (std::find(move.moved.begin(), move.moved.end(), path.back()) != move.moved.end()) {
            world.diagnostic("IParts::FormSubassembly with a part listed twice");
            return {};
        }
        move.moved.push_back(path.back());
    }
    move.at = move.moved.empty() ? static_cast<int>(owner->children.size())
                                 : *std::min_element(move.moved.begin(), move.moved.end());

    // The new file first, from copies: when it cannot be written, nothing has changed. The tables
    // and mates the document keeps come before those of the part's own file.
    Definition* top = doc.definition().get();
    auto sub = std::make_shared<Definition>();
    sub->name = ws(QFileInfo(qs(fileName)).completeBaseName());
    for (int i : move.moved)
        sub->children.push_back(owner->children[static_cast<std::size_t>(i)]);
    {
        Definition scratch = *top;
        moveTables(scratch, base, move, sub.get(), false);
        moveMates(scratch, base, move, sub.get(), false);
    }
    if (owner != top) {
        Definition scratch = *owner;
        moveTables(scratch, {}, move, sub.get(), false);
        moveMates(scratch, {}, move, sub.get(), false);
    }
    if (fileName.empty() || !world.writeDefinition(sub, World::canonical(fileName)))
        return {};

    // Where documents show this part, found before its children change.
    const Showings shown = showingsOf(doc, owner, base);

    // References inside objects, while the walk still meets the children where they were.
    moveObjectReferences(doc, [&move, &base](const std::vector<int>& p) { return move.map(base, p); });

    std::vector<ChildData> children;
    for (int i = 0; i < static_cast<int>(owner->children.size()); ++i) {
        if (i == move.at) {
            ChildData link;
            link.externalPath = sub->path;
            world.noteLink(sub->path);
            children.push_back(std::move(link));
        }
        if (std::find(move.moved.begin(), move.moved.end(), i) == move.moved.end())
            children.push_back(owner->children[static_cast<std::size_t>(i)]);
    }
    if (move.at == static_cast<int>(owner->children.size())) {
        ChildData link;
        link.externalPath = sub->path;
        world.noteLink(sub->path);
        children.push_back(std::move(link));
    }
    owner->children = std::move(children);
    owner->dirty = true;
    world.noteTreeEdit();

    // Handles, tables and mates follow; what went into the new file leaves the document and the
    // part's own file.
    std::set<std::pair<Definition*, std::vector<int>>> done;
    for (const auto& [d, at] : shown)
        for (const auto& q : at) {
            d->movePaths([&move, q](const std::vector<int>& p) { return move.map(q, p); });
            Definition* holder = d->definition().get();
            if (!done.insert({holder, q}).second)
                continue;
            // The tables and mates copied into the new file are those of the document at base and
            // those of the part's own file.
            const bool moved = (holder == top && q == base) || (holder == owner && q.empty());
            moveTables(*holder, q, move, nullptr, moved);
            moveMates(*holder, q, move, nullptr, moved);
            holder->dirty = true;
        }
    if (owner != top && done.insert({owner, {}}).second) {
        moveTables(*owner, {}, move, nullptr, true);
        moveMates(*owner, {}, move, nullptr, true);
    }

    std::vector<int> component = base;
    component.push_back(move.at);
    if (world.hooks().subassemblyMate) {
        // The new component is fixed where it is: its base plane on the parent's.
        MateData& fix = appendMate(*top, qxapi::mc_Coincidence);
        fix.first = ObjectRef(base, PlaneXOYId);
        fix.second = ObjectRef(component, PlaneXOYId);
    }
    top->dirty = true;
    doc.markChanged();
    return qxapi::IPartPtr(static_cast<qxapi::IPart*>(doc.part(component).get()));
}

bool Document::takeChildPart(PartOcc& child, PartDeletion& deletion)
{
    if (child.documentOrNull() != this) {
        if (child.documentOrNull())
            world_.diagnostic("DeleteObjects with a part of another document");
        return false;
    }
    // Parts of another parent may lie in or above those taken: those leave first.
    if (deletion.owner && child.path().size() > 0 &&
        definitionAt(std::vector<int>(child.path().begin(), child.path().end() - 1)) != deletion.owner)
        finishPartDeletion(deletion);
    const std::vector<int> path = child.path();
    // A part deleted before is passed over quietly; the top part is not an object of the model.
    if (isGone(path) || !definitionAt(path))
        return false;
    if (path.empty()) {
        world_.diagnostic("DeleteObjects with the top part");
        return false;
    }
    const std::vector<int> base(path.begin(), path.end() - 1);
    if (!deletion.owner) {
        deletion.owner = definitionAt(base);
        deletion.base = base;
    }
    // The same child shown at another place of the parent is the same part.
    if (!deletion.indices.insert(path.back()).second)
        return false;
    world_.record("Document", "Deleted", ws(QString::fromStdString(child.describe())));
    return true;
}

void Document::finishPartDeletion(PartDeletion& deletion)
{
    if (deletion.indices.empty()) {
        deletion = {};
        return;
    }
    Definition* owner = deletion.owner;
    const std::vector<int> removed(deletion.indices.begin(), deletion.indices.end());
    const std::vector<int> base = deletion.base;
    deletion = {};

    // Where documents show the parent, found before its children change.
    const Showings shown = showingsOf(*this, owner, base);
    std::vector<std::vector<int>> here;
    for (const auto& [d, at] : shown)
        if (d.get() == this)
            here = at;

    // Occurrences of one definition never lie inside one another: at most one of them moves a path.
    moveObjectReferences(*this, [&here, &removed](std::vector<int> p) {
        for (const auto& q : here)
            p = afterRemoval(q, removed, std::move(p));
        return p;
    });

    auto dropMates = [&](Definition& holder, const std::vector<int>& q) {
        for (auto it = holder.mates.begin(); it != holder.mates.end();) {
            bool gone = false;
            for (ObjectRef* ref : {&it->first, &it->second})
                if (ref->hasOcc()) {
                    const std::vector<int> p = afterRemoval(q, removed, ref->occ());
                    gone = gone || isGone(p);
                    ref->setOcc(p);
                }
            if (gone) {
                world_.record("Document", "Deleted", L"mate " + std::to_wstring(it->id) + L", with a part it joins");
                it = holder.mates.erase(it);
            } else {
                ++it;
            }
        }
    };
    auto dropTables = [&](Definition& holder, const std::vector<int>& q) {
        std::map<std::wstring, Tables> kept;
        for (auto& [k, tables] : holder.occurrenceTables)
            if (const std::vector<int> p = afterRemoval(q, removed, pathFromKey(qs(k))); !isGone(p))
                kept[pathKey(p)] = tables;
        holder.occurrenceTables = std::move(kept);
    };
    // Macro members are kept relative to the macro's occurrence; a macro the removal leaves as it
    // was is not written, so its members read as before.
    std::set<const ObjectData*> macrosDone;
    auto dropMembers = [&](Document& d, const std::vector<int>& q) {
        forEachObject(d, [&](const std::vector<int>& at, ObjectData& o) {
            if (o.kind != qxapi::qx3d_MacroObject || !o.extra.contains("members") || !macrosDone.insert(&o).second)
                return;
            const std::vector<int> newAt = afterRemoval(q, removed, at);
            QJsonArray kept;
            bool changed = false;
            for (const auto& v : o.extra.value("members").toArray()) {
                QJsonObject ref = v.toObject();
                if (!ref.contains("in")) {
                    std::vector<int> full = at;
                    for (int i : pathFromKey(ref.value("occ").toString()))
                        full.push_back(i);
                    full = afterRemoval(q, removed, full);
                    if (isGone(full) || !startsWith(full, newAt)) {
                        changed = true;
                        continue;
                    }
                    if (const QString moved = key(std::vector<int>(full.begin() + static_cast<long>(newAt.size()), full.end()));
                        moved != ref.value("occ").toString()) {
                        ref.insert("occ", moved);
                        changed = true;
                    }
                } else if (isGone(pathFromKey(ref.value("occ").toString()))) {
                    changed = true;
                    continue;
                }
                kept.append(ref);
            }
            if (!changed)
                return;
            o.extra.insert("members", kept);
            o.memberIndex.reset();
            if (Definition* def = d.definitionAt(at))
                def->dirty = true;
        });
    };

    std::set<std::pair<Definition*, std::vector<int>>> done;
    for (const auto& [d, at] : shown)
        for (const auto& q : at) {
            dropMembers(*d, q);
            Definition* holder = d->definition().get();
            if (done.insert({holder, q}).second) {
                dropTables(*holder, q);
                dropMates(*holder, q);
                holder->dirty = true;
            }
        }
    if (owner != def_.get() && done.insert({owner, {}}).second) {
        dropTables(*owner, {});
        dropMates(*owner, {});
    }
    for (const auto& [d, at] : shown)
        for (const auto& q : at)
            d->movePaths([&q, &removed](const std::vector<int>& p) { return afterRemoval(q, removed, p); });

    for (auto i = removed.rbegin(); i != removed.rend(); ++i)
        owner->children.erase(owner->children.begin() + *i);
    owner->dirty = true;
    world_.noteTreeEdit();
    markChanged();
}


} // namespace qxhost
