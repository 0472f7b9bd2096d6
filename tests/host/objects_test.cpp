#include "support/hostfixture.h"

using namespace qxhost;

TEST_F(HostTest, FindObjectByNameMatchesWholeNamesOrSubstringsAndLogsEachCall)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder connector = top.child(L"X1");
    connector.pin(L"pin_1", {0, 0, 0});
    connector.pin(L"a;5;b", {1, 0, 0});
    top.object(qxapi::qx3d_Contour3D, L"pin_1x");
    qxapi::IPartPtr part = top.part();

    // Own objects come before sub-parts; the type filters.
    EXPECT_EQ(part->FindObjectByName(L"pin_1", 0, false, true)->GetName(), L"pin_1x");
    EXPECT_EQ(part->FindObjectByName(L"pin_1", 0, true, true)->GetName(), L"pin_1");
    EXPECT_EQ(part->FindObjectByName(L"pin_1", qxapi::qx3d_spline, false, true)->GetName(), L"pin_1");
    EXPECT_FALSE(part->FindObjectByName(L"pin_1", 0, true, false));
    EXPECT_EQ(part->FindObjectByName(L";5;", 0, false, true)->GetName(), L"a;5;b");
    EXPECT_FALSE(part->FindObjectByName(L"PIN_1", 0, true, true));

    // Found through the sub-part: the object belongs to that occurrence.
    qxapi::IModelObjectPtr pin = part->FindObjectByName(L"pin_1", 0, true, true);
    EXPECT_TRUE(qxapi::SameObject(pin->GetPart(), connector.part()));

    const auto log = world().calls("FindObjectByName");
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].arguments, L"0 0 1 pin_1");
    EXPECT_EQ(log[2].arguments, L"55 0 1 pin_1");
    EXPECT_EQ(log[3].arguments, L"0 1 0 pin_1");
}

TEST_F(HostTest, FindObjectByWholeNameFollowsAdditionsRenamesAndDeletions)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> pin1 = top.pin(L"pin_1", {0, 0, 0});
    Ref<ModelObj> pin2 = top.pin(L"pin_2", {1, 0, 0});
    Ref<ModelObj> contour = top.object(qxapi::qx3d_Contour3D, L"pin_3");
    const qxapi::IPartPtr part = top.part();
    qxapi::IQuorixDocument3DPtr doc(&top.document());
    // Each name asked twice between edits, the second time from an index: both answers agree.
    auto found = [&part](const std::wstring& name, int type = 0) {
        const qxapi::IModelObjectPtr first = part->FindObjectByName(name, type, true, false);
        const qxapi::IModelObjectPtr again = part->FindObjectByName(name, type, true, false);
        EXPECT_EQ(bool(first), bool(again));
        EXPECT_TRUE(!first || qxapi::SameObject(first, again));
        return first;
    };
    auto is = [](const qxapi::IModelObjectPtr& object, const Ref<ModelObj>& expected) {
        return object && qxapi::SameObject(object, qxapi::IModelObjectPtr(expected.get()));
    };
    EXPECT_TRUE(is(found(L"pin_2"), pin2));
    EXPECT_TRUE(is(found(L"pin_3"), contour));
    EXPECT_FALSE(found(L"pin_3", qxapi::qx3d_spline));
    EXPECT_FALSE(found(L"pin_"));

    // Renamed: the first in creation order of the new name answers, the old name none.
    qxapi::IModelObjectPtr(pin1.get())->SetName(L"pin_2");
    EXPECT_TRUE(is(found(L"pin_2"), pin1));
    EXPECT_FALSE(found(L"pin_1"));

    doc->DeleteObjects({qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(pin1.get()))});
    EXPECT_TRUE(is(found(L"pin_2"), pin2));

    const qxapi::IModelObjectPtr added = part->GetModelContainer()->CreateObject(qxapi::qx3d_spline);
    added->SetName(L"pin_3");
    EXPECT_TRUE(is(found(L"pin_3"), contour));
    EXPECT_TRUE(qxapi::SameObject(found(L"pin_3", qxapi::qx3d_spline), added));
}

TEST_F(HostTest, PinFeatureListsItsContactPointFirst)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> pin = top.pin(L"pin_3", {1, 2, 3});
    Ref<ModelObj> bare = top.pin(L"pin_4", {0, 0, 0}, false);

    qxapi::IFeaturePtr feature = qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(pin.get()))->GetFeature();
    auto vertices = feature->GetObjects({qxapi::qx3d_vertex});
    ASSERT_EQ(vertices.size(), 2u);
    qxapi::IVertexPtr contact = vertices[0];
    ASSERT_TRUE(contact);
    double x = 0, y = 0, z = 0;
    contact->GetPoint(x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(vertices[0]->GetType(), qxapi::qx3d_vertex);
    EXPECT_TRUE(qxapi::SameObject(vertices[0]->GetFeature(), feature));
    EXPECT_TRUE(qxapi::SameObject(vertices[0]->GetPart(), top.part()));
    EXPECT_EQ(qxapi::IQuorixAPIObjectPtr(vertices[0])->GetAPIObjectType(), qxapi::qxObjectVertex);
    // The same vertex is the same object each time; edges are not asked here.
    EXPECT_TRUE(qxapi::SameObject(feature->GetObjects({qxapi::qx3d_vertex})[0], vertices[0]));
    EXPECT_TRUE(feature->GetObjects({qxapi::qx3d_face}).empty());

    EXPECT_TRUE(bare->GetObjects({qxapi::qx3d_vertex}).empty());
}

TEST_F(HostTest, VertexPointsSurviveSaveAndOpen)
{
    const QString file = scene().file("x.qxp", L"X", [](PartBuilder& p) { p.pin(L"Connect", {4, 5, 6}); }, true);
    Ref<Document> doc = world().openDocument(ws(file), false);
    qxapi::IModelObjectPtr connect = doc->GetTopPart()->FindObjectByName(L"Connect", 0, true, true);
    ASSERT_TRUE(connect);
    qxapi::IVertexPtr v = connect->GetFeature()->GetObjects({qxapi::qx3d_vertex}).at(0);
    double x = 0, y = 0, z = 0;
    v->GetPoint(x, y, z);
    EXPECT_EQ(z, 6);
}

TEST_F(HostTest, EmbodimentOfAComponentIsItsOccurrencesOwn)
{
    const QString file = scene().file("block.qxa", L"Block", [](PartBuilder& p) { p.embodiments(3, 0); });
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder block = top.insert(file).embodiment(2);

    EXPECT_EQ(block.part()->GetEmbodimentsManager()->GetCount(), 3);
    EXPECT_EQ(block.part()->GetEmbodimentsManager()->GetCurrent(), 2);

    Ref<Document> own = world().openDocument(ws(file), false);
    qxapi::IEmbodimentsManagerPtr emb = own->GetTopPart()->GetEmbodimentsManager();
    EXPECT_EQ(emb->GetCurrent(), 0);
    emb->SetCurrent(1);
    EXPECT_EQ(emb->GetCurrent(), 1);
    emb->SetCurrent(5);
    EXPECT_EQ(emb->GetCurrent(), 1);
    // The occurrence keeps its own index.
    EXPECT_EQ(block.part()->GetEmbodimentsManager()->GetCurrent(), 2);
}

TEST_F(HostTest, SetObjectsVisibleSwitchesTheWholeListInOneCall)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> a = top.object(qxapi::qx3d_spline, L"a");
    Ref<ModelObj> b = top.object(qxapi::qx3d_spline, L"b");
    std::vector<qxapi::IQuorixAPIObjectPtr> list{qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(a.get())),
                                                 qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(b.get()))};
    Document& doc = top.document();
    doc.SetObjectsVisible(list, false);
    EXPECT_TRUE(a->IsHidden());
    EXPECT_TRUE(b->IsHidden());
    doc.SetObjectsVisible({}, true);
    doc.SetObjectsVisible(list, true);
    EXPECT_FALSE(a->IsHidden());
    const auto log = world().calls("SetObjectsVisible");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].arguments, L"0 2");
    EXPECT_EQ(log[1].arguments, L"1 0");
}

TEST_F(HostTest, SceneCanOpenOneFileTwice)
{
    const QString file = scene().file("c.qxp", L"C", [](PartBuilder&) {}, true);
    Ref<Document> first = world().openDocument(ws(file), false);
    Ref<Document> second = world().app().openAgain(ws(file), false);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetFilePath(), second->GetFilePath());
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 2);
}

TEST_F(HostTest, DeleteObjectsDeletesEachObjectOnceAndRecordsEveryCall)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> a = top.pin(L"pin_1", {0, 0, 0});
    Ref<ModelObj> b = top.pin(L"pin_2", {1, 0, 0});
    Ref<ModelObj> kept = top.pin(L"pin_3", {2, 0, 0});
    qxapi::IQuorixDocument3DPtr doc(&top.document());
    ASSERT_TRUE(doc);
    auto api = [](const Ref<ModelObj>& o) { return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(o.get())); };

    doc->DeleteObjects({});
    doc->DeleteObjects({api(a), api(a), api(b)});
    doc->DeleteObjects({api(b)});

    EXPECT_EQ(world().calls("DeleteObjects").size(), 3u);
    EXPECT_EQ(world().calls("DeleteObjects")[0].arguments, L"0");
    EXPECT_EQ(world().calls("Deleted").size(), 2u);
    qxapi::IPartPtr part = top.part();
    EXPECT_FALSE(part->FindObjectByName(L"pin_1", 0, true, false));
    EXPECT_FALSE(part->FindObjectByName(L"pin_2", 0, true, false));
    EXPECT_TRUE(part->FindObjectByName(L"pin_3", 0, true, false));
    EXPECT_TRUE(kept->data("test"));
}

TEST_F(HostTest, FindByNameFollowsAdditionsRenamesAndDeletions)
{
    PartBuilder top = scene().assembly("a.qxa");
    top.child(L"A");
    top.child(L"B");
    top.child(L"A");
    const QString fileB = scene().file("b.qxp", L"B", [](PartBuilder&) {});
    const QString fileD = scene().file("d.qxp", L"D", [](PartBuilder&) {});
    const qxapi::IPartsPtr parts = top.part()->GetParts();
    qxapi::IQuorixDocument3DPtr doc(&top.document());
    // The position of the part found, -1 for none.
    auto found = [&parts](const std::wstring& name) {
        const qxapi::IPartPtr part = parts->FindByName(name);
        for (int i = 0; part && i < parts->GetCount(); ++i)
            if (qxapi::SameObject(parts->GetItem(i), part))
                return i;
        return -1;
    };
    EXPECT_EQ(found(L"A"), 0);
    EXPECT_EQ(found(L"B"), 1);
    EXPECT_EQ(found(L"Z"), -1);

    // Renamed through the child's own occurrence: the first of the old name is the next one.
    parts->GetItem(0)->SetName(L"C");
    EXPECT_EQ(found(L"A"), 2);
    EXPECT_EQ(found(L"C"), 0);
    parts->GetItem(2)->SetName(L"B");
    EXPECT_EQ(found(L"A"), -1);
    EXPECT_EQ(found(L"B"), 1);

    // A deleted part leaves, and the later ones close up.
    doc->DeleteObjects({qxapi::IQuorixAPIObjectPtr(parts->GetItem(1))});
    EXPECT_EQ(found(L"B"), 1);
    EXPECT_EQ(found(L"C"), 0);

    // Added parts are found at once, after an earlier one of the same name.
    ASSERT_TRUE(parts->AddFromFile(fileB.toStdWString(), false, false));
    ASSERT_TRUE(parts->AddFromFile(fileD.toStdWString(), true, false));
    EXPECT_EQ(found(L"B"), 1);
    EXPECT_EQ(found(L"D"), 3);
    parts->GetItem(1)->SetName(L"E");
    EXPECT_EQ(found(L"B"), 2);
    EXPECT_EQ(found(L"E"), 1);
}

TEST_F(HostTest, HandlesKeptAcrossDeletionsAndAdditionsReadTheirOwnObjects)
{
    PartBuilder top = scene().assembly("a.qxa");
    std::vector<qxapi::IModelObjectPtr> curves;
    for (int i = 0; i < 6; ++i)
        curves.emplace_back(static_cast<qxapi::IModelObject*>(
            top.spline(L"c" + std::to_wstring(i), {{double(i), 0, 0}, {double(i), 1, 0}}).get()));
    // Every handle has found its object once, at its place before the deletions.
    for (const auto& c : curves)
        ASSERT_FALSE(c->GetName().empty());
    qxapi::IQuorixDocument3DPtr doc(&top.document());
    doc->DeleteObjects({qxapi::IQuorixAPIObjectPtr(curves[1]), qxapi::IQuorixAPIObjectPtr(curves[3])});
    // The later objects moved down; a new one takes a place an old handle knew.
    curves.emplace_back(static_cast<qxapi::IModelObject*>(top.spline(L"c6", {{6, 0, 0}, {6, 1, 0}}).get()));

    const qxapi::ISelectionManagerPtr selection = doc->GetSelectionManager();
    world().expectDiagnostics();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const bool deleted = i == 1 || i == 3;
        EXPECT_EQ(curves[i]->GetName(), deleted ? L"" : L"c" + std::to_wstring(i)) << i;
        selection->Select({qxapi::IQuorixAPIObjectPtr(curves[i])});
        EXPECT_EQ(selection->IsSelected(qxapi::IQuorixAPIObjectPtr(curves[i])), !deleted) << i;
    }
    EXPECT_EQ(selection->GetSelectedObjects().size(), 5u);
}

// Handles live while someone holds them, as the host's interface objects do: lookups whose handles
// are let go leave nothing behind, a held handle is the one every lookup gives, and a curve whose
// handle built it stays with the document with its build.
TEST_F(HostTest, HandlesLiveWhileHeldAndAreTheSameToEveryLookup)
{
    PartBuilder top = scene().assembly("a.qxa");
    top.child(L"X1").pin(L"pin_1", {0, 0, 0});
    top.spline(L"S1", {{0, 0, 0}, {10, 0, 0}});
    const qxapi::IPartPtr part = top.part();
    const auto pin = [&part] {
        const qxapi::IModelObjectPtr found = part->FindObjectByName(L"pin_1", 0, true, true);
        return std::make_pair(found, found->GetFeature()->GetObjects({qxapi::qx3d_vertex}));
    };
    const auto spline = [&part] { return part->FindObjectByName(L"S1", qxapi::qx3d_spline, true, false); };
    // The occurrences' handles stay: a lookup through them makes them.
    EXPECT_FALSE(part->FindObjectByName(L"pin_2", 0, true, true));
    const std::size_t live = RefCounted::liveObjects();
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(pin().second.empty());
    EXPECT_EQ(RefCounted::liveObjects(), live);

    const auto held = pin();
    EXPECT_GT(RefCounted::liveObjects(), live);
    const auto again = pin();
    EXPECT_TRUE(qxapi::SameObject(again.first, held.first));
    ASSERT_EQ(again.second.size(), held.second.size());
    for (std::size_t i = 0; i < held.second.size(); ++i)
        EXPECT_TRUE(qxapi::SameObject(again.second[i], held.second[i])) << i;

    // The curve's handle is let go after its build, and stays.
    const std::size_t unbuilt = RefCounted::liveObjects();
    EXPECT_NEAR(spline()->GetMathCurve()->GetLength(0), 10, 1e-9);
    EXPECT_EQ(RefCounted::liveObjects(), unbuilt + 1);
    EXPECT_NEAR(spline()->GetMathCurve()->GetLength(0), 10, 1e-9);
    EXPECT_EQ(RefCounted::liveObjects(), unbuilt + 1);
}
