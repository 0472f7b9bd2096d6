#include "support/hostfixture.h"
#include "support/qtprinters.h"

#include "host/agent.h"
#include "host/writegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

using namespace qxapi;
using qxhost::Row;

namespace {

class DocumentsTest : public HostTest {
protected:
    QString docPath(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }
    IQuorixDocument3DPtr open(const QString& path, bool visible = true)
    {
        return IQuorixDocument3DPtr(world().application().GetDocuments()->Open(path.toStdWString(), visible, false));
    }
};

// Everything the file keeps, as text, to compare two documents.
QString dump(const IQuorixDocument3DPtr& doc)
{
    QString out;
    std::function<void(const IPartPtr&, int)> walk = [&](const IPartPtr& part, int depth) {
        out += QString(depth, ' ') + QString::fromStdWString(part->GetName()) + "|" +
               QString::fromStdWString(part->GetMarking()) + "|" + (part->GetFeature()->IsExcluded() ? "x" : "") + "\n";
        IQuorixAPIObjectPtr origin(part->GetDefaultObject(qx3d_pointCS));
        for (const auto& t : doc->GetAttributes(0, 0, 0, 0, 234464693681ULL, {origin}))
            for (int r = 0; r < t->GetRowCount(); ++r)
                out += QString(depth, ' ') + " row " + QString::fromStdWString(t->GetCell(r, 0).GetProperty().GetString()) + "=" +
                       QString::fromStdWString(t->GetCell(r, 1).GetProperty().GetString()) + "\n";
        for (const auto& o : part->GetModelContainer()->GetObjects(0)) {
            out += QString(depth, ' ') + " obj " + QString::number(o->GetType()) + " " + QString::fromStdWString(o->GetName()) + " " +
                   QString::number(o->GetColorParam()->GetColor()) + "\n";
            for (const auto& t : doc->GetAttributes(0, 0, 0, 0, 234464693681ULL, {IQuorixAPIObjectPtr(o)}))
                out += QString(depth, ' ') + "  table rows " + QString::number(t->GetRowCount()) + "\n";
        }
        IPartsPtr children = part->GetParts();
        for (int i = 0; i < children->GetCount(); ++i)
            walk(children->GetItem(i), depth + 1);
    };
    walk(doc->GetTopPart(), 0);
    IUserDataStoragesMngPtr mng = doc->GetStorageManager();
    for (int i = 0; i < mng->GetCount(); ++i) {
        IUserDataStoragesPtr col = mng->GetItem(i);
        out += col ? "collection\n" : "null collection\n";
        for (int j = 0; col && j < col->GetCount(); ++j) {
            IUserDataStoragePtr s = col->GetItem(j);
            out += " storage " + QString::fromStdWString(s->GetName()) + ":";
            for (int k = 0; k < s->GetCount(); ++k) {
                StorageValue v;
                s->GetValue(k, v);
                out += "[" + QString::fromStdWString(v.GetString()) + "]";
            }
            out += "\n";
        }
    }
    return out;
}

TEST_F(DocumentsTest, ADocumentReadsBackIdenticalAfterSaveByteCopyAndReopen)
{
    const QString block = scene().file("block.qxa", L"Блок питания", [](qxhost::PartBuilder& top) {
        top.child(L"X1").designate(L"", L"X1");
        top.child(L"X2").designate(L"", L"X2").excluded();
    });
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.insert(block).designate(L"A1").origin(10, 0, 0);
    top.child(L"Жгут").harness(L"W1").object(qx3d_spline, L"route", 255);
    auto contour = top.object(qx3d_Contour3D, L"W1-1");
    qxhost::PartBuilder::rows(*contour, {{L"trassa_id", L"1", L""}}, 1);
    qxhost::Scene::storage(top.document(), L"Таблица соединений", {L"A1*X1:1#", L"", L"B"});
    top.document().definition()->collections.push_back(nullptr);
    contour.reset();

    IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    const QString before = dump(doc);
    EXPECT_TRUE(doc->Save());
    const QString copy = docPath("copy.qxa");
    ASSERT_TRUE(QFile::copy(QString::fromStdWString(doc->GetFilePath()), copy));
    EXPECT_TRUE(doc->Close(qxCloseDiscard));
    doc = {};

    IQuorixDocument3DPtr reopened = open(copy);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(dump(reopened), before);
    EXPECT_TRUE(before.contains("row refdes_1=A1"));
    EXPECT_TRUE(before.contains("[A1*X1:1#][][B]"));
}

TEST_F(DocumentsTest, HandlesHaveOneIdentityPerOccurrence)
{
    const QString block = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder& top) { top.object(qx3d_spline, L"pin_1"); });
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.insert(block);
    top.insert(block);
    IPartsPtr children = top.part()->GetParts();
    IPartPtr a1 = children->GetItem(0), a2 = children->GetItem(1);
    EXPECT_TRUE(SameObject(a1, children->GetItem(0)));
    EXPECT_FALSE(SameObject(a1, a2));
    IModelObjectPtr pin1 = a1->GetModelContainer()->GetObjects(0).at(0);
    IModelObjectPtr pin2 = a2->GetModelContainer()->GetObjects(0).at(0);
    EXPECT_TRUE(SameObject(pin1, a1->GetModelContainer()->GetObjects(qx3d_spline).at(0)));
    EXPECT_FALSE(SameObject(pin1, pin2));
    EXPECT_TRUE(SameObject(IQuorixAPIObjectPtr(pin1)->GetParent(), a1));
    EXPECT_EQ(IQuorixAPIObjectPtr(a1)->GetAPIObjectType(), qxObjectPart);
    EXPECT_EQ(IQuorixAPIObjectPtr(pin1)->GetAPIObjectType(), qxObjectSpline3D);
    // The definition is shared: a rename seen through one occurrence shows in the other.
    pin1->SetName(L"pin_2");
    EXPECT_EQ(pin2->GetName(), L"pin_2");
    EXPECT_FALSE(SameObject(IAPIObjectPtr(), IAPIObjectPtr()));
    EXPECT_TRUE(SameOrBothEmpty(IAPIObjectPtr(), IPartPtr()));
}

TEST_F(DocumentsTest, AReplacedStorageLetsItsValuesGoWhileItsHandleStaysSafe)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    IUserDataStoragesPtr col = doc->GetStorageManager()->GetForObject(IQuorixAPIObjectPtr());
    ASSERT_TRUE(col);
    // Replaced as the library replaces a list: the new one first, then the old one removed.
    IUserDataStoragePtr old = col->Add(L"Таблица соединений");
    old->AppendValue(L"", StorageValue(L"A1*X1:1#"), L"");
    IUserDataStoragePtr fresh = col->Add(L"Таблица соединений");
    fresh->AppendValue(L"", StorageValue(L"A1*X1:2#"), L"");
    const std::weak_ptr<qxhost::StorageData> oldData = top.document().definition()->collections.back()->storages.at(0);
    col->Remove(L"", 0);

    ASSERT_EQ(col->GetCount(), 1);
    EXPECT_TRUE(SameObject(col->GetItem(0), fresh));
    // The held handle of the removed one answers nothing, and the data goes with it.
    world().expectDiagnostics();
    EXPECT_EQ(old->GetCount(), 0);
    EXPECT_EQ(old->GetName(), L"");
    EXPECT_FALSE(oldData.expired());
    old = {};
    EXPECT_TRUE(oldData.expired());
    StorageValue v;
    col->GetItem(0)->GetValue(0, v);
    EXPECT_EQ(v.GetString(), L"A1*X1:2#");
}

TEST_F(DocumentsTest, TheCallLogKeepsWhatItsReaderAsksForAndCountsEveryCall)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    const std::uint64_t before = world().callCount();
    const std::size_t kept = world().calls().size();
    world().keepCalls([](const std::string&, const std::string& method) { return method == "Save"; });
    doc->SetUpdateEnabled(false);
    EXPECT_TRUE(doc->Save());
    doc->SetUpdateEnabled(true);
    EXPECT_EQ(world().callCount(), before + 3);
    ASSERT_EQ(world().calls().size(), kept + 1);
    EXPECT_EQ(world().calls().back().method, "Save");
    world().keepCalls({});
    doc->SetUpdateEnabled(false);
    EXPECT_EQ(world().calls().back().method, "SetUpdateEnabled");
}

TEST_F(DocumentsTest, OccurrenceTablesAreNotTheDefinitions)
{
    const QString block = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder& top) { top.designate(L"OWN"); });
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.insert(block).designate(L"A1");
    top.insert(block).designate(L"A2");
    top.document().Save();
    IQuorixDocument3DPtr blockDoc = open(block, false);
    auto rows = [&](const IQuorixDocument3DPtr& d, const IPartPtr& p) {
        auto tables = d->GetAttributes(0, 0, 0, 0, 234464693681ULL, {IQuorixAPIObjectPtr(p->GetDefaultObject(qx3d_pointCS))});
        return tables.empty() ? std::wstring() : tables[0]->GetCell(0, 1).GetProperty().GetString();
    };
    IQuorixDocument3DPtr asmDoc(static_cast<IQuorixDocument3D*>(&top.document()));
    EXPECT_EQ(rows(asmDoc, top.part()->GetParts()->GetItem(0)), L"A1");
    EXPECT_EQ(rows(asmDoc, top.part()->GetParts()->GetItem(1)), L"A2");
    EXPECT_EQ(rows(blockDoc, blockDoc->GetTopPart()), L"OWN");
    // The hidden document did not become active.
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), asmDoc));
}

// A table on an object of a shared definition is reached from every document that shows it: each
// document answers with its own handle, however the asking alternates, and closing one leaves the
// other's handle working.
TEST_F(DocumentsTest, ASharedTableHasOneHandlePerDocument)
{
    const QString block = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder& top) {
        qxhost::PartBuilder::rows(*top.object(qx3d_spline, L"pin_1"), {{L"refdes_1", L"X1", {}}});
    });
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.insert(block);
    IQuorixDocument3DPtr asmDoc(static_cast<IQuorixDocument3D*>(&top.document()));
    IQuorixDocument3DPtr blockDoc = open(block, false);
    const auto table = [](const IQuorixDocument3DPtr& d, const IPartPtr& part) {
        const IQuorixAPIObjectPtr pin(part->GetModelContainer()->GetObjects(qx3d_spline).at(0));
        const auto tables = d->GetAttributes(0, 0, 0, 0, 234464693681ULL, {pin});
        return tables.empty() ? IAttributePtr() : tables[0];
    };
    const IPartPtr inAssembly = top.part()->GetParts()->GetItem(0);
    const IAttributePtr first = table(asmDoc, inAssembly);
    const IAttributePtr own = table(blockDoc, blockDoc->GetTopPart());
    ASSERT_TRUE(first && own);
    EXPECT_FALSE(SameObject(first, own));
    EXPECT_TRUE(SameObject(first, table(asmDoc, inAssembly)));
    EXPECT_TRUE(SameObject(own, table(blockDoc, blockDoc->GetTopPart())));

    EXPECT_TRUE(blockDoc->Close(qxCloseDiscard));
    const IAttributePtr again = table(asmDoc, inAssembly);
    EXPECT_TRUE(SameObject(first, again));
    ASSERT_EQ(again->GetRowCount(), 1);
    EXPECT_EQ(again->GetCell(0, 1).GetProperty().GetString(), L"X1");
    EXPECT_TRUE(world().diagnostics().empty());
}

// A handle keeps what it found (its definition, its place in the parent, its origin point's
// tables) only until the next edit of the part tree: kept handles then answer afresh.
TEST_F(DocumentsTest, KeptPartHandlesAnswerAfreshAfterAnEditOfTheTree)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.block(L"Блок 1", L"A1").excluded();
    top.block(L"Блок 2", L"A2");
    IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    IPartPtr second = top.part()->GetParts()->GetItem(1);
    IFeaturePtr feature = second->GetFeature();
    const auto designation = [&] {
        auto tables = doc->GetAttributes(0, 0, 0, 0, 234464693681ULL, {IQuorixAPIObjectPtr(second->GetDefaultObject(qx3d_pointCS))});
        return tables.empty() || tables[0]->GetRowCount() == 0 ? std::wstring() : tables[0]->GetCell(0, 1).GetProperty().GetString();
    };
    EXPECT_EQ(second->GetName(), L"Блок 2");
    EXPECT_FALSE(feature->IsExcluded());
    EXPECT_EQ(designation(), L"A2");

    // The children change places behind the host's back; the tables stay with the place.
    auto& children = top.document().definition()->children;
    std::swap(children[0], children[1]);
    world().noteEdit();
    world().noteTreeEdit();
    EXPECT_EQ(second->GetName(), L"Блок 1");
    EXPECT_TRUE(feature->IsExcluded());
    EXPECT_EQ(designation(), L"A2");

    // A removed child leaves its handle naming nothing.
    world().expectDiagnostics();
    children.pop_back();
    world().noteEdit();
    world().noteTreeEdit();
    EXPECT_EQ(second->GetName(), L"");
    EXPECT_FALSE(feature->IsExcluded());
    EXPECT_EQ(designation(), L"");
}

TEST_F(DocumentsTest, OpeningAnOpenFileReturnsTheSameDocument)
{
    const QString path = scene().file("part.qxp", L"Деталь", [](qxhost::PartBuilder&) {}, true);
    IQuorixDocument3DPtr first = open(path, false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(first->GetTopPart()->IsDetail());
    IQuorixDocument3DPtr again = open(path, true);
    EXPECT_TRUE(SameObject(first, again));
    EXPECT_TRUE(again->IsVisible());
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 1);
}

TEST_F(DocumentsTest, BadFilesOpenNothingAndCrashNothing)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"empty.qxa", ""},
        {"garbage.qxa", "\x01\x02 not json"},
        {"array.qxa", "[1,2,3]"},
        {"foreign.qxa", R"({"qxhost": 2, "kind": "assembly"})"},
        {"spec.qxa", R"({"qxhost": 1, "kind": "unknown"})"},
        {"badobjects.qxa", R"({"qxhost": 1, "kind": "assembly", "objects": {"a": 1}})"},
        {"noid.qxa", R"({"qxhost": 1, "kind": "assembly", "objects": [{"kind": 55}]})"},
        {"badtables.qxa", R"({"qxhost": 1, "kind": "assembly", "objects": [{"id": 1, "tables": [{"columns": 1}]}]})"},
        {"badchild.qxa", R"({"qxhost": 1, "kind": "assembly", "children": [{}]})"},
    };
    world().expectDiagnostics();
    for (const Case& c : cases) {
        QFile f(docPath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_FALSE(open(docPath(c.name))) << c.name;
    }
    EXPECT_FALSE(open(docPath("missing.qxa")));
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 0);
}

TEST_F(DocumentsTest, AFileThatContainsItselfEndsInAnEmptyPart)
{
    // Files that link themselves, directly or through another file; the walk below would never
    // end if the host followed the links.
    const QString a = docPath("a.qxa"), b = docPath("b.qxa"), self = docPath("self.qxa");
    auto write = [](const QString& path, const QString& name, const QString& child) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(R"({"qxhost": 1, "kind": "assembly", "top": {"name": "%1"}, "children": [{"external": "%2"}]})")
                    .arg(name, child)
                    .toUtf8());
    };
    write(a, "A", b);
    write(b, "B", a);
    write(self, "S", self);
    world().expectDiagnostics();

    struct Case {
        QString file;
        QStringList names; // from the top part down
    };
    const Case cases[] = {{a, {"A", "B", ""}}, {self, {"S", ""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        IQuorixDocument3DPtr doc = open(c.file);
        ASSERT_TRUE(doc);
        QStringList names;
        IPartPtr part = doc->GetTopPart();
        for (int depth = 0; part && depth < 10; ++depth) {
            names.append(QString::fromStdWString(part->GetName()));
            part = part->GetParts()->GetCount() > 0 ? part->GetParts()->GetItem(0) : IPartPtr();
        }
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(doc->Close(qxCloseDiscard));
    }
    const auto& diagnostics = world().diagnostics();
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(),
                            [](const std::string& d) { return d.find("contains itself") != std::string::npos; }));
}

// A component that would make the document hold itself is refused, linked or embedded: the file
// itself, an assembly that links it, and, from inside an embedded part, an assembly that links the
// document above it. Any other file goes in.
TEST_F(DocumentsTest, AComponentThatWouldHoldTheDocumentItselfIsRefused)
{
    const QString harness = scene().file("harness.qxa", L"Harness", [](qxhost::PartBuilder&) {});
    const QString cabinet = scene().file("cabinet.qxa", L"Cabinet", [&](qxhost::PartBuilder& top) {
        top.insert(harness);
        top.child(L"Panel");
    });
    const QString outer = scene().file("outer.qxa", L"Outer", [&](qxhost::PartBuilder& top) { top.insert(cabinet); });
    const QString other = scene().file("other.qxp", L"Other", [](qxhost::PartBuilder&) {}, true);
    struct Case {
        QString document;
        std::vector<int> into;
        QString component;
        bool inserted;
    };
    const Case cases[] = {
        {harness, {}, harness, false}, {harness, {}, cabinet, false}, {harness, {}, outer, false},
        {cabinet, {1}, outer, false},  {harness, {}, other, true},    {cabinet, {1}, other, true},
    };
    for (const bool linked : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 into %2, linked %3").arg(c.component, c.document).arg(linked).toStdString());
            IQuorixDocument3DPtr doc = open(c.document);
            ASSERT_TRUE(doc);
            IPartPtr part = doc->GetTopPart();
            for (const int i : c.into)
                part = part->GetParts()->GetItem(i);
            ASSERT_TRUE(part);
            const int before = part->GetParts()->GetCount();
            EXPECT_EQ(bool(part->GetParts()->AddFromFile(c.component.toStdWString(), linked, true)), c.inserted);
            EXPECT_EQ(part->GetParts()->GetCount(), before + (c.inserted ? 1 : 0));
            EXPECT_TRUE(doc->Close(qxCloseDiscard));
        }
    EXPECT_TRUE(world().diagnostics().empty());
}

TEST_F(DocumentsTest, HandlesOfAClosedDocumentAnswerEmpty)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.child(L"X1");
    IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    IPartPtr child = doc->GetTopPart()->GetParts()->GetItem(0);
    IModelObjectPtr origin = child->GetDefaultObject(qx3d_pointCS);
    IUserDataStoragesMngPtr mng = doc->GetStorageManager();
    world().expectDiagnostics();
    EXPECT_TRUE(doc->Close(qxCloseDiscard));
    EXPECT_EQ(child->GetName(), L"");
    EXPECT_FALSE(child->GetParts());
    EXPECT_FALSE(child->GetFeature());
    EXPECT_FALSE(IModelObjectPtr(child)->IsHidden());
    EXPECT_EQ(origin->GetName(), L"");
    EXPECT_FALSE(doc->GetTopPart());
    EXPECT_EQ(mng->GetCount(), 0);
    EXPECT_FALSE(doc->Close(qxCloseSave));
    EXPECT_FALSE(world().application().GetActiveDocument());
}

TEST_F(DocumentsTest, DiscardedChangesAreReadAgainFromDisk)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa", L"Сборка");
    const std::wstring path = top.document().path();
    top.part()->SetName(L"changed");
    ASSERT_TRUE(top.document().Close(qxCloseDiscard));
    IQuorixDocument3DPtr doc = open(QString::fromStdWString(path));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTopPart()->GetName(), L"Сборка");
    doc->GetTopPart()->SetName(L"kept");
    EXPECT_TRUE(doc->Close(qxCloseSave));
    EXPECT_EQ(open(QString::fromStdWString(path))->GetTopPart()->GetName(), L"kept");
}

// The user closing a changed document to save it, the host refusing the save: the document stays
// open with its change, its file as it was, and the host says so once; the next close saves it. The
// library's own saving close is told by its result and closes all the same.
TEST_F(DocumentsTest, AUsersCloseWhoseSaveIsRefusedKeepsTheDocumentOpenAndSaysSo)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa", L"Сборка");
    const IQuorixDocumentPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    const QString path = QString::fromStdWString(doc->GetFilePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    top.part()->SetName(L"changed");

    world().writes().refuseNth(1, qxhost::Write::Save);
    EXPECT_TRUE(world().agent().play(qxhost::Step::close(doc, qxCloseSave)));
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить документ «cabinet.qxa». Документ не закрыт.");
    EXPECT_EQ(world().messages[0].type, qxMessageError);
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 1);
    EXPECT_EQ(IQuorixDocument3DPtr(doc)->GetTopPart()->GetName(), L"changed");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    EXPECT_TRUE(world().agent().play(qxhost::Step::close(doc, qxCloseSave)));
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 0);
    EXPECT_EQ(open(path)->GetTopPart()->GetName(), L"changed");

    const IQuorixDocumentPtr again(open(path));
    IQuorixDocument3DPtr(again)->GetTopPart()->SetName(L"lost");
    world().writes().refuseNth(1, qxhost::Write::Save);
    EXPECT_FALSE(again->Close(qxCloseSave));
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 0);
}

// A document is modified while a save of it would write anything: its own changes (a part, a
// storage), or those of a linked definition it uses, made through another document too; a save, its
// own or that other document's, leaves it unmodified, a refused one does not. A new document has no
// file at all.
TEST_F(DocumentsTest, ADocumentIsModifiedWhileItsSaveWouldWriteSomething)
{
    const QString cable = scene().file("cable.qxa", L"Кабель", [](qxhost::PartBuilder&) {});
    qxhost::PartBuilder built = scene().assembly("cabinet.qxa", L"Сборка");
    built.insert(cable);
    const QString path = QString::fromStdWString(built.document().path());
    ASSERT_TRUE(built.document().Close(qxCloseSave));
    const IQuorixDocument3DPtr assembly = open(path);
    const IQuorixDocumentPtr cabinet(assembly);
    const IQuorixDocumentPtr own(open(cable, false));
    ASSERT_TRUE(assembly && own);
    EXPECT_FALSE(cabinet->IsModified());
    EXPECT_FALSE(own->IsModified());

    assembly->GetTopPart()->GetParts()->GetItem(0)->SetMarking(L"ИЗД.02");
    EXPECT_TRUE(cabinet->IsModified());
    EXPECT_TRUE(own->IsModified());
    ASSERT_TRUE(cabinet->Save());
    EXPECT_FALSE(cabinet->IsModified());
    EXPECT_FALSE(own->IsModified());

    ASSERT_TRUE(cabinet->GetStorageManager()->GetForObject({})->Add(L"Перечень_элементов"));
    EXPECT_TRUE(cabinet->IsModified());
    EXPECT_FALSE(own->IsModified());
    world().writes().refuseNth(1, qxhost::Write::Save);
    EXPECT_FALSE(cabinet->Save());
    EXPECT_TRUE(cabinet->IsModified());
    ASSERT_TRUE(cabinet->Save());
    EXPECT_FALSE(cabinet->IsModified());

    EXPECT_TRUE(world().application().GetDocuments()->Create(qxDocumentPart, false)->IsModified());
}

TEST_F(DocumentsTest, AMovedComponentIsFoundBesideItsAssembly)
{
    const QString block = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder&) {});
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.insert(block);
    top.document().Close(qxCloseSave);
    const QString dir = QDir(world().root()).filePath("moved");
    QDir().mkpath(dir);
    ASSERT_TRUE(QFile::copy(docPath("cabinet.qxa"), dir + "/cabinet.qxa"));
    ASSERT_TRUE(QFile::copy(block, dir + "/block.qxa"));
    ASSERT_TRUE(QFile::remove(block));
    IQuorixDocument3DPtr doc = open(dir + "/cabinet.qxa");
    ASSERT_TRUE(doc);
    IPartPtr child = doc->GetTopPart()->GetParts()->GetItem(0);
    EXPECT_EQ(child->GetName(), L"Блок");
    EXPECT_EQ(QString::fromStdWString(child->GetSourceFileName()), QFileInfo(dir + "/block.qxa").canonicalFilePath());
}

TEST_F(DocumentsTest, ClosingTheActiveDocumentActivatesTheMostRecentOne)
{
    scene().assembly("a.qxa");
    auto b = scene().assembly("b.qxa");
    auto c = scene().assembly("c.qxa");
    IQuorixDocumentPtr active = world().application().GetActiveDocument();
    EXPECT_TRUE(SameObject(active, IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&c.document()))));
    b.document().Activate();
    c.document().Activate();
    c.document().Close(qxCloseDiscard);
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(),
                           IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&b.document()))));
}

} // namespace
