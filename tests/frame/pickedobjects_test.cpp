#include "frame/pickedobjects.h"

#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>

using namespace qxhost;

namespace {

class PickedObjects : public LibraryTest {
protected:
    static qxapi::IModelObjectPtr face(PartBuilder& part)
    {
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(part.object(qxapi::qx3d_face, L"face").get()));
    }
    static std::wstring nameOf(const qxapi::IPartPtr& part) { return part ? part->GetName() : L"(none)"; }
    qxapi::IPartPtr activeTop()
    {
        return qxapi::IQuorixDocument3DPtr(world().application().GetActiveDocument())->GetTopPart();
    }
};

} // namespace

TEST_F(PickedObjects, ConnectorInsideABlockInsideAHarness)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder harness = top.child(L"H").harness(L"W1");
    PartBuilder block = harness.child(L"B").designate(L"A1");
    PartBuilder connector = block.child(L"X").designate(L"A1", L"X1");
    PartBuilder housing = block.child(L"U");
    const qxapi::IModelObjectPtr picked = face(connector);

    EXPECT_EQ(nameOf(GetSelectedPart(picked)), L"X");
    // An unmarked housing of the block resolves to the block.
    EXPECT_EQ(nameOf(GetSelectedPart(face(housing))), L"B");

    FoundPart b, c, p;
    GetBlockCordAndPart(qxapi::IQuorixAPIObjectPtr(picked), b, c, p);
    EXPECT_EQ(nameOf(p.first), L"X");
    EXPECT_EQ(p.second, "X1");
    EXPECT_EQ(nameOf(b.first), L"B");
    EXPECT_EQ(b.second, "A1");
    EXPECT_EQ(nameOf(c.first), L"H");
    EXPECT_EQ(c.second, "W1");
}

TEST_F(PickedObjects, NothingPickedOrNothingMarked)
{
    EXPECT_FALSE(GetSelectedPart({}));
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder inner = top.child(L"P").child(L"Q");
    EXPECT_TRUE(qxapi::SameObject(GetSelectedPart(face(inner)), activeTop()));

    FoundPart b{activeTop(), "x"}, c, p;
    GetBlockCordAndPart(qxapi::IQuorixAPIObjectPtr(face(inner)), b, c, p);
    EXPECT_FALSE(b.first);
    EXPECT_TRUE(b.second.isEmpty());
    EXPECT_FALSE(c.first);
    EXPECT_FALSE(p.first);
}

TEST_F(PickedObjects, PartWithAMainConnectionPointCountsAsAConnector)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder plug = top.child(L"Plug");
    plug.pin(L"Main port", {0, 0, 0});
    PartBuilder body = plug.child(L"Body");
    EXPECT_EQ(nameOf(GetSelectedPart(face(body))), L"Plug");
}

TEST_F(PickedObjects, NestedBlocksGiveTheInnerToTheSelectionAndTheOuterToTheWalk)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder outer = top.child(L"Outer").designate(L"A1");
    PartBuilder inner = outer.child(L"Inner").designate(L"A2");
    const qxapi::IModelObjectPtr picked = face(inner);
    EXPECT_EQ(nameOf(GetSelectedPart(picked)), L"Inner");
    FoundPart b, c, p;
    GetBlockCordAndPart(qxapi::IQuorixAPIObjectPtr(picked), b, c, p);
    EXPECT_EQ(nameOf(b.first), L"Outer");
    EXPECT_EQ(b.second, "A1");
}

TEST_F(PickedObjects, TheTopPartAndThePickedObjectItselfAreNotExamined)
{
    PartBuilder top = scene().assembly("a.qxa").designate(L"A0", L"X0");
    top.harness(L"W0");
    FoundPart b, c, p;
    GetBlockCordAndPart(qxapi::IQuorixAPIObjectPtr(face(top)), b, c, p);
    EXPECT_FALSE(b.first || c.first || p.first);

    PartBuilder block = top.child(L"B").designate(L"A1");
    PartBuilder connector = block.child(L"X").designate(L"A1", L"X1");
    GetBlockCordAndPart(qxapi::IQuorixAPIObjectPtr(connector.part()), b, c, p);
    EXPECT_FALSE(p.first);
    EXPECT_EQ(nameOf(b.first), L"B");
}

TEST_F(PickedObjects, HiddenModelsShowsCurvesButNotLinesOrDiscardedOnes)
{
    PartBuilder harness = scene().assembly("a.qxa").child(L"W1");
    Ref<ModelObj> route = harness.object(qxapi::qx3d_spline, L"route");
    Ref<ModelObj> deleted = harness.object(qxapi::qx3d_spline, L"Deleted");
    Ref<ModelObj> link = harness.object(qxapi::qx3d_spline, L"link", 0xFF00FFFF);
    Ref<ModelObj> contour = harness.object(qxapi::qx3d_Contour3D, L"contour");
    route->SetHidden(true);
    link->SetHidden(true);

    HiddenModels(harness.part(), {qxapi::qx3d_spline}, false);
    EXPECT_FALSE(route->IsHidden());
    EXPECT_TRUE(deleted->IsHidden());
    EXPECT_TRUE(link->IsHidden());
    EXPECT_FALSE(contour->IsHidden());

    HiddenModels(harness.part(), {qxapi::qx3d_Contour3D}, true);
    EXPECT_TRUE(contour->IsHidden());
    EXPECT_FALSE(route->IsHidden());

    link->SetHidden(false);
    HiddenModels(harness.part(), {qxapi::qx3d_spline}, true);
    EXPECT_FALSE(link->IsHidden());

    HiddenModels(harness.part(), {}, true);
    const auto calls = world().calls("SetObjectsVisible");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].arguments, L"1 1");
    EXPECT_EQ(calls[1].arguments, L"0 1");
    EXPECT_EQ(calls[3].arguments, L"0 0");
}

class ComponentDocument : public PickedObjects {
protected:
    void SetUp() override
    {
        PickedObjects::SetUp();
        file = scene().file("block.qxa", L"Block", [](PartBuilder& p) { p.embodiments(3, 0); });
        top = std::make_unique<PartBuilder>(scene().assembly("a.qxa"));
        component = std::make_unique<PartBuilder>(top->insert(file).embodiment(2));
    }
    void TearDown() override
    {
        component.reset();
        top.reset();
        PickedObjects::TearDown();
    }
    static int currentEmbodiment(const qxapi::IQuorixDocument3DPtr& doc)
    {
        return doc->GetTopPart()->GetEmbodimentsManager()->GetCurrent();
    }

    QString file;
    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> component;
};

TEST_F(ComponentDocument, OpensTheFileHiddenAndSwitchesItsEmbodiment)
{
    const qxapi::IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(component->part(), false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetFilePath(), ws(file));
    EXPECT_FALSE(doc->IsVisible());
    EXPECT_TRUE(qxapi::SameObject(world().application().GetActiveDocument(), doc));
    EXPECT_EQ(currentEmbodiment(doc), 2);
    ASSERT_EQ(world().calls("Open").size(), 1u);
    EXPECT_EQ(world().calls("Open")[0].arguments, ws(file) + L" hidden");
}

TEST_F(ComponentDocument, AnOpenDocumentIsReused)
{
    Ref<Document> open = world().openDocument(ws(file), true);
    top->document().Activate();
    const qxapi::IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(component->part(), false);
    EXPECT_EQ(doc.get(), static_cast<qxapi::IQuorixDocument3D*>(open.get()));
    EXPECT_TRUE(qxapi::SameObject(world().application().GetActiveDocument(), doc));
    EXPECT_TRUE(doc->IsVisible());
    EXPECT_EQ(currentEmbodiment(doc), 2);
    EXPECT_TRUE(world().calls("Open").empty());
}

TEST_F(ComponentDocument, OfTwoOpenCopiesTheLaterIsUsed)
{
    world().openDocument(ws(file), false);
    Ref<Document> later = world().app().openAgain(ws(file), false);
    const qxapi::IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(component->part(), false);
    EXPECT_EQ(doc.get(), static_cast<qxapi::IQuorixDocument3D*>(later.get()));
}

TEST_F(ComponentDocument, LocalPartOrUnreadableFileGivesNothing)
{
    PartBuilder local = top->child(L"local");
    EXPECT_FALSE(OpenDocumentWithEmbodiment(local.part(), false));
    EXPECT_TRUE(world().calls("Open").empty());

    world().hooks().failOpen.insert(ws(file));
    EXPECT_FALSE(OpenDocumentWithEmbodiment(component->part(), false));
    EXPECT_EQ(world().app().active(), &top->document());
}

// A component's own document kept with its changes, the host refusing every save: one the user
// edited is told by its file and keeps its earlier bytes; one that holds no change is neither saved
// nor told, hidden (closed) or open to the user (left open).
TEST_F(PickedObjects, OnlyADocumentWithChangesIsSavedSoOnlyItsRefusalIsTold)
{
    const QString file = scene().file("cable.qxa", L"Кабель", [](PartBuilder&) {});
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder component = top.insert(file);
    const struct {
        const char* what;
        bool visible;
        bool changed;
    } cases[] = {
        {"hidden, unchanged", false, false},
        {"open to the user, unchanged", true, false},
        {"hidden, changed", false, true},
        {"open to the user, changed", true, true},
    };
    const auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const qxapi::IDocumentsPtr documents = world().application().GetDocuments();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world().messages.clear();
        const qxapi::IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(component.part(), c.visible);
        ASSERT_TRUE(doc);
        if (c.changed)
            doc->GetTopPart()->SetMarking(L"ИЗД.07");
        world().writes().refuseEvery(Write::Save);
        const bool kept = bool(SaveOwnDocument(doc));
        world().writes().disarm();
        EXPECT_EQ(kept, !c.changed);
        ASSERT_EQ(world().messages.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить файл «" + ws(QDir::toNativeSeparators(file)) + L"».");
        }
        EXPECT_EQ(bytes(), before);
        // Hidden, it is closed all the same; open to the user, it stays open.
        EXPECT_EQ(documents->GetCount(), c.visible ? 2 : 1);
        if (c.visible) {
            ASSERT_TRUE(qxapi::IQuorixDocumentPtr(doc)->Close(qxapi::qxCloseDiscard));
        }
        top.document().Activate();
    }
}
