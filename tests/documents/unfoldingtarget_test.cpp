// Where the unfolding goes: the default file, the refused ones, an unfolding already open, and the
// copy of the harness that becomes the unfolding.
#include "unfoldingfixture.h"

#include "documents/UnfoldingTarget.h"
#include "journal/attributes.h"
#include "materials/LocalParts.h"
#include "host/model.h"

#include <QFileInfo>

using namespace qxapi;

namespace {

class UnfoldingTarget : public UnfoldingFixture {
protected:
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(UnfoldingTarget, DefaultFileStandsBesideTheHarness)
{
    EXPECT_EQ(UnfoldingDefaultPath("/data/W1.qxa"), "/data/Развертка_W1.qxa");
    // A dictionary entry cannot lead the unfolding out of the harness's folder.
    dictionary = world().application().GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
    world().setDictionaryMode(qxhost::DictionaryMode::Map);
    world().setDictionaryMap({{L"Развертка_", L"../up/Раз\\вертка_"}});
    EXPECT_EQ(UnfoldingDefaultPath("/data/W1.qxa"), "/data/upРазвертка_W1.qxa");
}

TEST_F(UnfoldingTarget, TheCopyBecomesTheActiveUnfolding)
{
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr unfolding = build(at({0}), target);
    ASSERT_TRUE(unfolding);
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), IQuorixDocumentPtr(unfolding)));
    EXPECT_TRUE(IQuorixDocumentPtr(unfolding)->IsVisible());
    EXPECT_EQ(QString::fromStdWString(IQuorixDocumentPtr(unfolding)->GetFilePath()), target);
    // Its top part carries no table of the library; the flat routes that replace the route contours
    // (gone with their splines when the unfolding was finished) carry theirs.
    EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr(unfolding->GetTopPart())), 0);
    EXPECT_TRUE(objects(unfolding, qx3d_Contour3D).empty());
    const auto routes = objects(unfolding, qx3d_polyline);
    ASSERT_EQ(routes.size(), 3u);
    for (const IModelObjectPtr& route : routes)
        EXPECT_GT(GetCountAttributes(IQuorixAPIObjectPtr(route)), 0);

    // The harness itself keeps its tables. Choosing the unfolding again while it is open is refused
    // by its name: it is not built over, not brought to the front, not changed.
    doc()->Activate();
    QString cord;
    EXPECT_TRUE(ReadRowAttribute(IQuorixAPIObjectPtr(at({0})), 0, "cord_name", &cord));
    const int open = openDocuments();
    const QByteArray before = bytes(target);
    const int parts = unfolding->GetTopPart()->GetParts()->GetCount();
    const std::size_t pipes = objects(unfolding, qx3d_PipeElement).size();
    EXPECT_FALSE(build(at({0}), target));
    EXPECT_EQ(messages(), std::vector<std::wstring>{withBillKept(L"Развертка Развертка_W9.qxa открыта. Закройте её и постройте развертку заново.")});
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(openDocuments(), open);
    EXPECT_EQ(bytes(target), before);
    EXPECT_EQ(unfolding->GetTopPart()->GetParts()->GetCount(), parts);
    EXPECT_EQ(objects(unfolding, qx3d_polyline).size(), 3u);
    EXPECT_EQ(objects(unfolding, qx3d_PipeElement).size(), pipes);
}

TEST_F(UnfoldingTarget, OnlyTheSameFileCountsAsOpen)
{
    // A document of the same name in another folder is not the target.
    ASSERT_TRUE(QDir(world_->documentsDir()).mkpath("other"));
    const QString elsewhere = file("other/Развертка_W9.qxa");
    ASSERT_TRUE(QFile::copy(shortFile, elsewhere));
    qxhost::Ref<qxhost::Document> other = world().openDocument(elsewhere.toStdWString());
    doc()->Activate();
    const IQuorixDocument3DPtr unfolding = build(at({0}), file("Развертка_W9.qxa"));
    ASSERT_TRUE(unfolding);
    EXPECT_FALSE(SameObject(IQuorixDocumentPtr(unfolding), IQuorixDocumentPtr(other.get())));
    EXPECT_EQ(objects(unfolding, qx3d_polyline).size(), 3u);
    EXPECT_EQ(bytes(elsewhere), bytes(shortFile));
}

TEST_F(UnfoldingTarget, AClosedTargetIsReplacedAndACancelCopiesNothing)
{
    const QString target = file("Развертка_W7.qxa");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("старая развертка");
    }
    ASSERT_TRUE(build(at({1}), target));
    // The copy of W7 replaced the old file and was saved as its unfolding, with the branch of its
    // one segment.
    const QString saved = QString::fromUtf8(bytes(target));
    EXPECT_FALSE(saved.contains(QStringLiteral("старая развертка")));
    EXPECT_TRUE(saved.contains(QStringLiteral("Прямая")));

    doc()->Activate();
    const int open = openDocuments();
    EXPECT_FALSE(build(at({0}), QString()));
    EXPECT_FALSE(QFile::exists(file("Развертка_W9.qxa")));
    EXPECT_EQ(openDocuments(), open);
    EXPECT_TRUE(assemblyActive());
    EXPECT_TRUE(world_->messages.empty());
}

TEST_F(UnfoldingTarget, TheHarnessAndTheAssemblyFilesAreRefused)
{
    // What the harness file holds: its edits ended with saving are written at once, so the build
    // may write it; it is never copied over or removed.
    const auto objectNames = [this] {
        QStringList names;
        if (const qxhost::DefinitionPtr def = qxhost::readDocumentFile(loomFile, nullptr))
            for (const qxhost::ObjectData& o : def->objects)
                names << QString::fromStdWString(o.name);
        return names;
    };
    for (const QString& target : {loomFile, file("loom.qxa")}) {
        const QStringList harness = objectNames();
        const QByteArray stand = bytes(file("loom.qxa"));
        const std::size_t told = world_->messages.size();
        EXPECT_FALSE(build(at({0}), target));
        EXPECT_EQ(world_->messages.size(), told + 1) << target.toStdString();
        ASSERT_FALSE(harness.isEmpty());
        for (const QString& name : harness)
            EXPECT_TRUE(objectNames().contains(name)) << name.toStdString() << " in " << target.toStdString();
        EXPECT_EQ(bytes(file("loom.qxa")), stand);
        EXPECT_TRUE(assemblyActive());
    }
    EXPECT_EQ(openDocuments(), 1);
}

TEST_F(UnfoldingTarget, AnEarlierUnfoldingComesBackAfterARefusalOrAFailure)
{
    // A harness whose second route shares nothing with the first: the layout is refused after the
    // copy was made.
    const QString isolated = scene().file("isolated.qxa", L"Разрыв", [](qxhost::PartBuilder& top) {
        route(top, L"Длинная", {top.spline(L"Длинный", {{0, 0, 0}, {100, 0, 0}})}, L"1");
        route(top, L"Отдельная", {top.spline(L"Отдельный", {{0, 50, 0}, {0, 80, 0}})}, L"2");
    });
    qxhost::PartBuilder(*assembly, {}).insert(isolated).rows({{L"cord_name", L"W3", {}}});
    const QByteArray earlier("{\"qxhost\": 1, \"kind\": \"assembly\"} the engineer's formboard");
    const QStringList entries = QDir(world_->documentsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const struct {
        const char* what;
        std::vector<int> harness;
        bool failPart;
    } cases[] = {{"refused layout", {2}, false}, {"branch part not made", {0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = file("Развертка.qxa");
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        // The harness's bill of materials is let through (one the host refuses stops the build before
        // the copy); every new document after it is refused.
        if (c.failPart) {
            const std::uint64_t made = world().writes().count(qxhost::Write::CreateDocument);
            CreateLocalDetailsForMaterials(at(c.harness));
            world().writes().refuseFrom(static_cast<int>(world().writes().count(qxhost::Write::CreateDocument) - made) + 1,
                                        qxhost::Write::CreateDocument);
        }
        const std::size_t told = world_->messages.size();
        EXPECT_FALSE(build(at(c.harness), target));
        world().writes().disarm();
        EXPECT_EQ(world_->messages.size(), told + 1);
        EXPECT_EQ(bytes(target), earlier);
        EXPECT_EQ(openDocuments(), 1);
        EXPECT_TRUE(assemblyActive());
        // Nothing is left beside it: no file set aside, no folder of branch parts.
        QStringList now = QDir(world_->documentsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        now.removeAll("Развертка.qxa");
        EXPECT_EQ(now, entries);
    }
    // Built for real, the new unfolding replaces it and nothing else stays.
    ASSERT_TRUE(build(at({0}), file("Развертка.qxa")));
    EXPECT_NE(bytes(file("Развертка.qxa")), earlier);
    QStringList now = QDir(world_->documentsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    now.removeAll("Развертка.qxa");
    now.removeAll("Развертка.svg");
    EXPECT_EQ(now, entries);
}

TEST_F(UnfoldingTarget, NamesOutsideTheFolderLinksAndReadOnlyFilesAreRefusedByName)
{
    const QString folder = world_->documentsDir();
    // The dialog's answer is read in the dialog's folder; a ':' name is no file name.
    EXPECT_EQ(UnfoldingTargetFile("Развертка.qxa", folder), QDir(QFileInfo(folder).canonicalFilePath()).filePath("Развертка.qxa"));
    ASSERT_TRUE(QDir(folder).mkpath("sub"));
    EXPECT_EQ(UnfoldingTargetFile(folder + "/./sub/../Развертка.qxa", "/"),
              QDir(QFileInfo(folder).canonicalFilePath()).filePath("Развертка.qxa"));
    for (const QString& name : {QStringLiteral(":Развертка.qxa"), folder + "/:Развертка.qxa", QStringLiteral("нет/такой.qxa")})
        EXPECT_EQ(UnfoldingTargetFile(name, folder), QString()) << name.toStdString();

    const QString link = file("ссылка.qxa");
    ASSERT_TRUE(QFile::link(loomFile, link));
    const QString readOnly = file("Развертка_W7.qxa");
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("только для чтения");
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray harness = bytes(loomFile);
    const struct {
        QString answer;
        std::wstring told;
    } cases[] = {{":Развертка.qxa", L":Развертка.qxa"}, {link, L"ссылка.qxa"}, {readOnly, L"Развертка_W7.qxa"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const std::size_t told = world_->messages.size();
        EXPECT_FALSE(build(at({1}), c.answer));
        ASSERT_EQ(world_->messages.size(), told + 1);
        EXPECT_NE(world_->messages.back().text.find(c.told), std::wstring::npos);
        EXPECT_TRUE(assemblyActive());
    }
    EXPECT_EQ(bytes(loomFile), harness);
    EXPECT_EQ(bytes(readOnly), QByteArray("только для чтения"));
    EXPECT_FALSE(QFileInfo(readOnly).permissions().testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(":Развертка.qxa")));
    EXPECT_EQ(openDocuments(), 1);
}
