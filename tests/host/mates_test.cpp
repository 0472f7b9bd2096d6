#include "support/hostfixture.h"

#include "host/mates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace qxhost;

namespace {

class StandinMates : public HostTest {
protected:
    static qxapi::IModelObjectPtr model(const Ref<ModelObj>& o) { return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get())); }
    template <class P>
    static qxapi::IQuorixAPIObjectPtr api(const P& p) { return qxapi::IQuorixAPIObjectPtr(p); }
    static std::vector<CallRecord> deletions(World& w) { return w.calls("Deleted"); }
};

TEST_F(StandinMates, MatesAreAppendedAndReadBackAfterSaveAndReopen)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder x1 = top.child(L"X1");
    Ref<ModelObj> pin = x1.pin(L"pin_1", {1, 0, 0});
    PartBuilder x2 = top.child(L"X2");
    Ref<ModelObj> other = x2.pin(L"pin_1", {2, 0, 0});
    const std::wstring path = top.document().path();

    {
        qxapi::IMateConstraints3DPtr mates = top.document().GetMateConstraints();
        ASSERT_TRUE(mates);
        EXPECT_EQ(mates->GetCount(), 0);
        qxapi::IMateConstraint3DPtr first = mates->AddMate(qxapi::mc_Coincidence);
        qxapi::IMateConstraint3DPtr second = mates->AddMate(qxapi::mc_Angle);
        ASSERT_EQ(mates->GetCount(), 2);
        EXPECT_TRUE(qxapi::SameObject(mates->GetItem(1), second));
        EXPECT_FALSE(mates->GetItem(2));

        first->SetFirstObject(model(pin));
        // A vertex of the other pin, and the parent's base plane: sub-objects and default objects.
        first->SetSecondObject(model(other)->GetFeature()->GetObjects({qxapi::qx3d_vertex}).at(0));
        first->SetValue(0.0);
        first->SetAlignment(qxapi::qxMCAlignmentOpposite);
        EXPECT_TRUE(first->Update());
        second->SetFirstObject(top.part()->GetDefaultObject(qxapi::qx3d_planeXOY));
        second->SetValue(90);
        qxapi::IFeaturePtr(second)->SetExcluded(true);
        // A mate with one object holds nothing.
        EXPECT_FALSE(second->Update());
        EXPECT_EQ(qxapi::IQuorixAPIObjectPtr(second)->GetAPIObjectType(), qxapi::qxObjectMate);
    }
    ASSERT_TRUE(top.document().Save());
    ASSERT_TRUE(top.document().Close(qxapi::qxCloseDiscard));

    Ref<Document> doc = world().openDocument(path);
    qxapi::IMateConstraints3DPtr mates = doc->GetMateConstraints();
    ASSERT_EQ(mates->GetCount(), 2);
    qxapi::IMateConstraint3DPtr first = mates->GetItem(0);
    qxapi::IMateConstraint3DPtr second = mates->GetItem(1);
    EXPECT_EQ(first->GetType(), qxapi::mc_Coincidence);
    EXPECT_EQ(second->GetType(), qxapi::mc_Angle);
    qxapi::IPartPtr parts[] = {doc->GetTopPart()->GetParts()->GetItem(0), doc->GetTopPart()->GetParts()->GetItem(1)};
    EXPECT_EQ(first->GetFirstObject()->GetName(), L"pin_1");
    EXPECT_TRUE(qxapi::SameObject(first->GetFirstObject()->GetPart(), parts[0]));
    qxapi::IModelObjectPtr vertex = first->GetSecondObject();
    ASSERT_TRUE(vertex);
    EXPECT_EQ(vertex->GetType(), qxapi::qx3d_vertex);
    EXPECT_TRUE(qxapi::SameObject(vertex->GetPart(), parts[1]));
    EXPECT_EQ(second->GetFirstObject()->GetType(), qxapi::qx3d_planeXOY);
    EXPECT_FALSE(second->GetSecondObject());
    EXPECT_TRUE(qxapi::IFeaturePtr(second)->IsExcluded());
    EXPECT_FALSE(qxapi::IFeaturePtr(first)->IsExcluded());
    const auto& records = doc->definition()->mates;
    EXPECT_EQ(records[0].alignment, qxapi::qxMCAlignmentOpposite);
    EXPECT_EQ(records[0].value, 0.0);
    EXPECT_EQ(records[1].value, 90.0);
    EXPECT_EQ(records[1].alignment, 0);
    // A mate added after reopening does not take the id of an earlier one.
    EXPECT_FALSE(qxapi::SameObject(mates->AddMate(qxapi::mc_Parallel), first));
    EXPECT_EQ(mates->GetCount(), 3);
}

TEST_F(StandinMates, DeletingAMateOrAnObjectItJoinsRemovesItAndRecordsIt)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder x1 = top.child(L"X1");
    Ref<ModelObj> a = x1.pin(L"pin_1", {1, 0, 0});
    Ref<ModelObj> b = x1.pin(L"pin_2", {2, 0, 0});
    Ref<ModelObj> c = top.pin(L"pin_3", {3, 0, 0});
    Document& doc = top.document();
    qxapi::IMateConstraints3DPtr mates = doc.GetMateConstraints();
    auto mate = [&](const qxapi::IModelObjectPtr& first, const qxapi::IModelObjectPtr& second) {
        qxapi::IMateConstraint3DPtr m = mates->AddMate(qxapi::mc_Coincidence);
        m->SetFirstObject(first);
        m->SetSecondObject(second);
        return m;
    };
    qxapi::IMateConstraint3DPtr ab = mate(model(a), model(b));
    // Through the edge of b: deleting b takes it too.
    qxapi::IMateConstraint3DPtr cb = mate(model(c), model(b)->GetFeature()->GetObjects({qxapi::qx3d_edge}).at(0));
    qxapi::IMateConstraint3DPtr ca = mate(model(c), model(a));
    qxapi::IMateConstraint3DPtr cc = mate(model(c), top.part()->GetDefaultObject(qxapi::qx3d_planeXOY));

    doc.DeleteObjects({api(ab), api(ab)});
    ASSERT_EQ(mates->GetCount(), 3);
    EXPECT_TRUE(qxapi::SameObject(mates->GetItem(0), cb));
    ASSERT_EQ(deletions(world()).size(), 1u);
    EXPECT_EQ(deletions(world())[0].arguments, L"mate 1");

    doc.DeleteObjects({api(model(b))});
    ASSERT_EQ(mates->GetCount(), 2);
    EXPECT_TRUE(qxapi::SameObject(mates->GetItem(0), ca));
    ASSERT_EQ(deletions(world()).size(), 3u);
    EXPECT_EQ(deletions(world())[2].arguments, L"mate 2, with an object it joins");
    // Handles kept across the deletions reach their own mates, now further up the list.
    EXPECT_TRUE(qxapi::SameObject(ca->GetSecondObject(), model(a)));
    EXPECT_TRUE(qxapi::SameObject(cc->GetSecondObject(), top.part()->GetDefaultObject(qxapi::qx3d_planeXOY)));
    EXPECT_TRUE(qxapi::SameObject(mates->GetItem(1), cc));

    // A mate deleted before is passed over; the object and its mates go.
    doc.DeleteObjects({api(cb), api(model(c))});
    EXPECT_EQ(mates->GetCount(), 0);
    EXPECT_EQ(deletions(world()).size(), 6u);
    EXPECT_FALSE(ca->GetFirstObject());
    world().expectDiagnostics(); // calls on the deleted mate
    EXPECT_FALSE(world().diagnostics().empty());
}

TEST_F(StandinMates, DeadObjectsAreRefusedWithADiagnostic)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> a = top.pin(L"pin_1", {1, 0, 0});
    Ref<ModelObj> gone = top.pin(L"pin_2", {2, 0, 0});
    PartBuilder elsewhere = scene().assembly("b.qxa");
    Ref<ModelObj> foreign = elsewhere.pin(L"pin_1", {0, 0, 0});
    top.document().Activate();
    top.document().DeleteObjects({api(model(gone))});

    qxapi::IMateConstraint3DPtr m = top.document().GetMateConstraints()->AddMate(qxapi::mc_Coincidence);
    m->SetFirstObject(model(a));
    m->SetFirstObject(model(gone));
    m->SetSecondObject(model(foreign));
    EXPECT_EQ(m->GetFirstObject()->GetName(), L"pin_1");
    EXPECT_FALSE(m->GetSecondObject());
    EXPECT_EQ(world().diagnostics().size(), 2u);
    // Another document's mate is not this document's to delete.
    qxapi::IMateConstraint3DPtr theirs = elsewhere.document().GetMateConstraints()->AddMate(qxapi::mc_Parallel);
    top.document().DeleteObjects({api(theirs)});
    EXPECT_EQ(elsewhere.document().GetMateConstraints()->GetCount(), 1);
    EXPECT_EQ(world().diagnostics().size(), 3u);
    world().expectDiagnostics();
}

TEST_F(StandinMates, AModelWithMatesWithoutValidIdsIsNotRead)
{
    for (const char* mates : {R"([{"id": 1}, {"id": 1}])", R"([{"type": 0}])"}) {
        QJsonObject json{{"mates", QJsonDocument::fromJson(mates).array()}};
        QString error;
        EXPECT_FALSE(definitionFromJson(json, true, &error));
        EXPECT_EQ(error, "a mate without a valid id");
    }
    QJsonObject json{{"mates", QJsonDocument::fromJson(R"([{"id": 4, "type": 6, "value": 90}])").array()}};
    DefinitionPtr def = definitionFromJson(json, true, nullptr);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->nextMateId, 5);
    EXPECT_EQ(def->mates.at(0).value, 90.0);
}


// A reference is held as its fields only where they give it back as it came: whatever form a file
// or a caller gave it, the document is written again with the same bytes.
TEST_F(StandinMates, MateReferencesOfEveryFormAreWrittenAsTheyCame)
{
    auto parse = [](const char* text) { return QJsonDocument::fromJson(text).object(); };
    const struct {
        QJsonObject json;
        bool whole;
    } forms[] = {
        {{}, false},
        {parse(R"({"occ": "0#", "id": 1})"), false},
        {parse(R"({"occ": "", "id": -1})"), false},
        {parse(R"({"occ": "0#12#", "id": 3, "vertex": 0})"), false},
        {parse(R"({"occ": "0#", "id": 2, "edge": 1})"), false},
        {parse(R"({"id": 2, "in": "/elsewhere/b.qxa", "occ": "0#"})"), false},
        {parse(R"({"id": 2, "in": "/elsewhere/b.qxa", "occ": "0#", "vertex": 1})"), false},
        {parse(R"({"id": 2})"), false},
        {parse(R"({"id": 2, "in": 5, "occ": "0#"})"), true},
        {parse(R"({"occ": "00#", "id": 1})"), true},
        {parse(R"({"occ": "0#", "id": "1"})"), true},
        {parse(R"({"occ": "0#", "id": 1.5})"), true},
        {parse(R"({"occ": "0#", "id": 10000000000})"), true},
        {parse(R"({"occ": "0#", "id": 1, "vertex": -1})"), true},
        {parse(R"({"occ": "0#", "id": 1, "note": "x"})"), true},
    };
    Definition def;
    const ObjectRef second({0}, 1);
    for (const auto& form : forms) {
        const ObjectRef ref = ObjectRef::fromJson(form.json);
        EXPECT_EQ(ref.whole() != nullptr, form.whole) << QJsonDocument(form.json).toJson().constData();
        EXPECT_EQ(ref.toJson(), form.json);
        def.mates.push_back(MateData{def.nextMateId++, qxapi::mc_Coincidence, ref, second, 0.0, 0, false});
    }
    const QString path = QDir(world().documentsDir()).filePath("mates.qxa");
    def.path = path.toStdWString();
    auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QString error;
    ASSERT_TRUE(writeDocumentFile(def, path, &error)) << error.toStdString();
    const QByteArray written = bytes();
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        const QJsonObject mate{{"id", static_cast<int>(i) + 1}, {"type", qxapi::mc_Coincidence}, {"first", forms[i].json},
                               {"second", second.toJson()}, {"value", 0.0}, {"alignment", 0}, {"excluded", false}};
        EXPECT_TRUE(written.contains(QJsonDocument(mate).toJson(QJsonDocument::Compact))) << i;
    }
    const DefinitionPtr back = readDocumentFile(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_TRUE(writeDocumentFile(*back, path, &error)) << error.toStdString();
    EXPECT_EQ(bytes(), written);
}

} // namespace
