// New component files made in an assembly, the part flag, the fixed flag, the rebuild of one part and
// the mass settings of a part's model.
#include "host/application.h"
#include "host/contours.h"
#include "host/curves.h"
#include "host/part.h"

#include <QFileInfo>

namespace qxhost {

namespace {

// The mass settings of a part's model: each setting is kept in the definition and saved with it.
class PartMass : public Impl<qxapi::IMassInertiaParam> {
public:
    explicit PartMass(PartOcc& part) : part_(&part) {}
    void SetMassMode(int mode) override { set("SetMassMode", "massMode", mode, std::to_wstring(mode)); }
    void SetMass(double mass) override { set("SetMass", "mass", mass, std::to_wstring(mass)); }
    void SetSecondValue(double value) override { set("SetSecondValue", "secondValue", value, std::to_wstring(value)); }
    void SetOption(int option) override { set("SetOption", "massOption", option, std::to_wstring(option)); }
    void SetTextNumber(const std::wstring& text, double value) override
    {
        set("SetTextNumber", "textNumber", QJsonArray{qs(text), value}, text + L" " + std::to_wstring(value));
    }

private:
    void set(const char* method, const char* key, const QJsonValue& value, const std::wstring& logged)
    {
        const std::string full = std::string("IMassInertiaParam::") + method;
        Definition* def = part_->definition(full.c_str());
        if (!def)
            return;
        def->mass.insert(key, value);
        def->dirty = true;
        part_->document().markChanged();
        part_->document().world().record("PartMass", method, pathKey(part_->path()) + L" " + logged);
    }

    Ref<PartOcc> part_;
};

} // namespace

void PartOcc::SetPartFlag(bool flag)
{
    Definition* def = definition("IPart::SetPartFlag");
    if (!def)
        return;
    doc_->world().record("Part", "SetPartFlag", pathKey(path_) + (flag ? L" 1" : L" 0"));
    // A component's flag belongs to its occurrence in the parent, a top part's to its model.
    if (ChildData* c = child()) {
        c->partFlag = flag;
        if (Definition* parent = doc_->definitionAt(std::vector<int>(path_.begin(), path_.end() - 1)))
            parent->dirty.besideObjects();
    } else {
        def->partFlag = flag;
        def->dirty.besideObjects();
    }
    doc_->markChanged();
}

bool PartOcc::IsFixed()
{
    if (!definition("IPart::IsFixed"))
        return false;
    // The top part is the ground of its document.
    const ChildData* c = child();
    return !c || c->fixed;
}

void PartOcc::SetFixed(bool fixed)
{
    if (!definition("IPart::SetFixed"))
        return;
    doc_->world().record("Part", "SetFixed", pathKey(path_) + (fixed ? L" 1" : L" 0"));
    // The flag belongs to the occurrence, saved with the parent's model; a top part has none.
    ChildData* c = child();
    if (!c || c->fixed == fixed)
        return;
    c->fixed = fixed;
    if (Definition* parent = doc_->definitionAt(std::vector<int>(path_.begin(), path_.end() - 1)))
        parent->dirty.besideObjects();
    doc_->markChanged();
}

void PartOcc::Rebuild(bool flag)
{
    if (!definition("IPart::Rebuild"))
        return;
    doc_->world().record("Part", "Rebuild", pathKey(path_) + (flag ? L" 1" : L" 0"));
    rebuildCurves(*doc_, false, path_);
    rebuildContoursAndPipes(*doc_, path_);
}

qxapi::IMassInertiaParamPtr PartOcc::GetMassInertiaParam()
{
    if (!definition("IPart::GetMassInertiaParam"))
        return {};
    return qxapi::IMassInertiaParamPtr(make<PartMass>(*this).get());
}

double PartOcc::GetMass()
{
    const Definition* def = definition("IPart::GetMass");
    return def ? def->mass.value("mass").toDouble(0.0) : 0.0;
}

void PartOcc::SetStateFlag(bool flag)
{
    if (definition("IPart::SetStateFlag"))
        doc_->world().record("Part", "SetStateFlag", pathKey(path_) + (flag ? L" 1" : L" 0"));
}

qxapi::IPartPtr Parts::CreateComponentInFile(const std::wstring& fileName, const qxapi::IModelObjectPtr& plane)
{
    Definition* owner = part_->definition("IParts::CreateComponentInFile");
    if (!owner)
        return {};
    Document& doc = part_->document();
    World& world = doc.world();
    world.record("Parts", "CreateComponentInFile", fileName);
    if (!world.writes().pass(Write::AddComponent))
        return {};
    // The component is placed on a base plane of this part: its own frame is the part's.
    auto* base = dynamic_cast<ModelObj*>(plane.get());
    if (!base || base->documentOrNull() != &doc || base->path() != part_->path() || base->id() != PlaneXOYId) {
        world.diagnostic("IParts::CreateComponentInFile without a base plane of the part");
        return {};
    }
    if (fileName.empty())
        return {};
    const std::wstring file = World::canonical(fileName);
    // A file that an open document or a component in use shows is not overwritten.
    for (const auto& d : world.app().documents())
        if (d->path() == file) {
            world.diagnostic("IParts::CreateComponentInFile over the file of an open document");
            return {};
        }

    auto def = std::make_shared<Definition>();
    def->name = ws(QFileInfo(qs(fileName)).completeBaseName());
    if (!world.writeDefinition(def, file))
        return {};
    ChildData link;
    link.externalPath = def->path;
    world.noteLink(link.externalPath);
    owner->children.push_back(std::move(link));
    owner->dirty = true;
    doc.markChanged();
    return GetItem(static_cast<int>(owner->children.size()) - 1);
}

} // namespace qxhost
