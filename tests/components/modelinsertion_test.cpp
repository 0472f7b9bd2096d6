// Finding a row's model on disk, in a placed block, through the open dialog or in the catalogue, and
// placing it at the far corner of the assembly.
#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ModelInsertion.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "support/casename.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include "host/agent.h"

#include <qxequip/standin.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace standin = qxequip::standin;
using qxhost::Step;

namespace {

void Touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ModelInsertionSearch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& relative) const { return dir.path() + "/" + relative; }
    QTemporaryDir dir;
};

TEST_F(ModelInsertionSearch, FindsTheFirstListedExactNameAndSkipsLinkedFolders)
{
    Touch(path("a/Model.qxa"));
    Touch(path("b/c/Model.qxa"));
    Touch(path("b/Other.QXA"));
    Touch(path("outside/Linked.qxa"));
    ASSERT_TRUE(QFile::link(path("outside"), path("b/link")));

    const QString found = SearchFile(path("."), "Model.qxa");
    QDirIterator it(path("."), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QString firstListed;
    while (firstListed.isEmpty() && it.hasNext()) {
        it.next();
        if (it.fileName() == "Model.qxa")
            firstListed = it.fileInfo().absoluteFilePath();
    }
    EXPECT_EQ(found, firstListed);
    EXPECT_TRUE(found == QFileInfo(path("a/Model.qxa")).absoluteFilePath() ||
                found == QFileInfo(path("b/c/Model.qxa")).absoluteFilePath());

    EXPECT_EQ(SearchFile(path("."), "Other.qxa"), QString());
    EXPECT_EQ(SearchFile(path("."), "Model.QXA"), QString());
    EXPECT_EQ(SearchFile(path("b"), "Linked.qxa"), QString());
    EXPECT_EQ(SearchFile(path("outside"), "Linked.qxa"), QFileInfo(path("outside/Linked.qxa")).absoluteFilePath());
    EXPECT_EQ(SearchFile(path("missing"), "Model.qxa"), QString());
    EXPECT_EQ(SearchFile(QString(), "Model.qxa"), QString());
}

class ModelInsertionPlacement : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        models = world().root() + "/models";
        QDir().mkpath(models + "/sub");
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgPath3DModel] = models;
    }
    // A model file (a part spanning the box) moved to relative under the models folder.
    QString model(const QString& relative, const std::wstring& name, std::array<double, 3> low,
                  std::array<double, 3> high)
    {
        const QString built = scene().file(QFileInfo(relative).fileName(), name,
                                           [&](qxhost::PartBuilder& p) { p.bodyBox(low, high); }, true);
        const QString target = models + "/" + relative;
        EXPECT_TRUE(QFile::rename(built, target));
        return target;
    }
    static int children(const qxhost::PartBuilder& top) { return top.part()->GetParts()->GetCount(); }
    std::size_t dialogs() { return world().calls("OpenFile").size(); }
    qxhost::UserAgent& agent() { return world().agent(); }

    QString models;
};

TEST_F(ModelInsertionPlacement, FromASubfolderAtTheFarCornerTakenAfterInsertion)
{
    const QString relay = model("sub/Relay.qxa", L"Реле", {-50, -50, -50}, {100, 1, 1});
    model("sub/Other.qxa", L"Другое", {0, 0, 0}, {1, 1, 1});
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    top.child(L"Корпус", true).bodyBox({0, 0, 0}, {10, 20, 5});

    const qxapi::IPartPtr part = InsertModelFromPath("Relay.qxa", "Реле", "");
    ASSERT_TRUE(part);
    EXPECT_EQ(children(top), 2);
    EXPECT_EQ(QFileInfo(QString::fromStdWString(part->GetSourceFileName())).canonicalFilePath(),
              QFileInfo(relay).canonicalFilePath());
    double x = 0, y = 0, z = 0;
    part->GetPlacement()->GetOrigin(x, y, z);
    EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{100, 20, 5}));
    EXPECT_EQ(dataConfig[cfgPath3DModel], QFileInfo(models + "/sub").absoluteFilePath());
    EXPECT_EQ(dialogs(), 0u);

    // The next search starts in sub/: a file beside the models root is no longer found there.
    model("Top.qxa", L"Верх", {0, 0, 0}, {1, 1, 1});
    agent() << Step::cancelFile();
    EXPECT_FALSE(InsertModelFromPath("Top.qxa", "Верх", ""));
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_TRUE(InsertModelFromPath("Other.qxa", "Другое", ""));
}

TEST_F(ModelInsertionPlacement, AnIdenticalBlockLendsItsModelWithoutADialog)
{
    const QString block = scene().file("Block.qxa", L"Реле", [](qxhost::PartBuilder&) {}, false);
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    top.insert(block).marking(L"РЭС-10").designate(L"K1");
    top.insert(block).marking(L"РЭС-10").designate(L"K2");

    agent() << Step::cancelFile();
    EXPECT_FALSE(InsertModelFromPath("Absent.qxa", "Реле", "РЭС-9"));
    const std::size_t before = dialogs();
    ASSERT_EQ(before, 1u);
    const qxapi::IPartPtr part = InsertModelFromPath("Absent.qxa", "Реле", "РЭС-10");
    ASSERT_TRUE(part);
    EXPECT_EQ(dialogs(), before);
    EXPECT_EQ(QFileInfo(QString::fromStdWString(part->GetSourceFileName())).canonicalFilePath(),
              QFileInfo(block).canonicalFilePath());
}

TEST_F(ModelInsertionPlacement, TheDialogSuggestsTheRowNameAndACancelChangesNothing)
{
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    agent() << Step::cancelFile();
    EXPECT_FALSE(InsertModelFromPath("Разъём.qxa", "Разъём 2/4", ""));
    ASSERT_EQ(dialogs(), 1u);
    const QString asked = QString::fromStdWString(world().calls("OpenFile").front().arguments);
    EXPECT_TRUE(asked.contains(" .qxa *.qxa||*.qxp " + models + "/Разъём 2 4.qxa 6 1")) << asked.toStdString();
    EXPECT_EQ(dataConfig[cfgPath3DModel], models);
    EXPECT_EQ(children(top), 0);
}

TEST_F(ModelInsertionPlacement, AChosenFileThatIsNoModelInsertsNothing)
{
    Touch(models + "/Broken.qxa", "not a model");
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    EXPECT_FALSE(InsertModelFromPath("Broken.qxa", "Сломанный", ""));
    EXPECT_EQ(children(top), 0);
    // The host says it cannot read the file; that is the expected outcome here.
    ASSERT_EQ(world().diagnostics().size(), 1u);
    world().clearDiagnostics();

    agent() << Step::openFile((models + "/nowhere.qxa").toStdWString());
    EXPECT_FALSE(InsertModelFromPath("Missing.qxa", "Нет", ""));
    EXPECT_EQ(children(top), 0);
}

TEST_F(ModelInsertionPlacement, AnEmptySettingsListReadsEmptyEntries)
{
    dataConfig.clear();
    scene().assembly("a.qxa");
    agent() << Step::cancelFile();
    EXPECT_FALSE(InsertModelFromPath("Model.qxa", "Модель", ""));
    EXPECT_FALSE(InsertModelFromLibrary("BOSimple:1", "", ""));
    EXPECT_TRUE(dataConfig.isEmpty());
}

struct CatalogueCase {
    const char* name;
    standin::Insertion insertion;
    bool returned;
};

class ModelInsertionCatalogue : public ModelInsertionPlacement,
                                public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(ModelInsertionCatalogue, AFreshIntegratorPerInsertionAndTheGrownCountAsFallback)
{
    standin::SetCatalogueAvailable(true);
    const QString file = model("Cat.qxp", L"Каталожный", {0, 0, 0}, {3, 4, 5});
    standin::SetModel(L"BOSimple:7", file.toStdWString(), GetParam().insertion);
    dataConfig[cfgStorage] = "Склад";
    dataConfig[cfgUser] = "ivanov";
    dataConfig[cfgPassword] = "dummy-pass";
    dataConfig[cfgIdWindows] = "1";
    qxhost::PartBuilder top = scene().assembly("a.qxa");

    for (int round = 1; round <= 2; ++round) {
        const qxapi::IPartPtr part = InsertModelFromLibrary("BOSimple:7", "", "");
        EXPECT_EQ(static_cast<bool>(part), GetParam().returned);
        EXPECT_EQ(standin::IntegratorsMade(), round);
        EXPECT_FALSE(Singleton<DRSessionHolder>::Instance().m_integrator);
    }
    const auto connects = standin::Calls("Connect");
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[1].integrator, 2);
    EXPECT_EQ(connects[0].connection, L"Storage=Склад;");
    EXPECT_TRUE(connects[0].integrated);
    EXPECT_EQ(connects[0].user, L"ivanov");
    EXPECT_EQ(connects[0].password, L"***");
    const auto inserts = standin::Calls("InsertObjectModel");
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_EQ(inserts[0].id, L"BOSimple:7");
    EXPECT_EQ(inserts[0].text, L"");
}

INSTANTIATE_TEST_SUITE_P(Insertions, ModelInsertionCatalogue,
                         ::testing::Values(CatalogueCase{"AddAndReturn", standin::Insertion::AddAndReturn, true},
                                           CatalogueCase{"AddAndReturnEmpty", standin::Insertion::AddAndReturnEmpty, true},
                                           CatalogueCase{"AddNothing", standin::Insertion::AddNothing, false}),
                         NameOfCase());

class ModelInsertionProperties : public LibraryTest {
protected:
    // The value of a property on the part, or "-" when it has none.
    static QString Value(const qxapi::IPartPtr& part, const std::wstring& name)
    {
        const qxapi::IPropertyMngPtr mng = part ? ActiveDocument3D()->GetPropertyMng() : qxapi::IPropertyMngPtr{};
        for (int i = 0; mng && i < mng->GetCount(); ++i) {
            if (mng->GetItem(i)->GetName() != name)
                continue;
            qxapi::PropertyValue value;
            bool fromSource = false;
            if (!qxapi::IPropertyKeeperPtr(part)->GetValue(mng->GetItem(i), value, true, fromSource))
                return "-";
            return QString::fromStdWString(value.GetString());
        }
        return "?";
    }
};

TEST_F(ModelInsertionProperties, ExtrasWhereAPropertyExistsAndTheCatalogueReferenceOnlyForCatalogueRows)
{
    world().documentProperties.push_back(L"Parameter1");
    const QString file = scene().file("P.qxp", L"Деталь", [](qxhost::PartBuilder&) {}, true);
    const QString other = scene().file("Q.qxp", L"Другая", [](qxhost::PartBuilder&) {}, true);
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    const qxapi::IPartPtr part = top.insert(file).part();
    const qxapi::IPartPtr plain = top.insert(other).part();

    EXPECT_TRUE(DlgPosDesignationsAndContacts::SetPropertiesPart(
        part, "Деталь#M#K1#BOSimple:5#MaksId=17$ParentId=$Вид изделия=Блок$Parameter1=a=b$Нет=1$Вид изделия=Узел"));
    EXPECT_EQ(Value(part, L"MaksId"), "17");
    EXPECT_EQ(Value(part, L"ParentId"), "-");
    EXPECT_EQ(Value(part, L"Parameter1"), "a");
    EXPECT_EQ(Value(part, L"Вид изделия"), "Узел");
    EXPECT_EQ(Value(part, L"ID PartLib"), "BOSimple:5");

    EXPECT_TRUE(DlgPosDesignationsAndContacts::SetPropertiesPart(plain, "Другая#M#K2#Q.qxp#MaksId=3"));
    EXPECT_EQ(Value(plain, L"MaksId"), "3");
    EXPECT_EQ(Value(plain, L"ID PartLib"), "-");
    EXPECT_TRUE(DlgPosDesignationsAndContacts::SetPropertiesPart(plain, "Другая#M#K2"));
    EXPECT_TRUE(DlgPosDesignationsAndContacts::SetPropertiesPart({}, "x#y#z#BOSimple#MaksId=1"));
    EXPECT_EQ(Value(plain, L"ID PartLib"), "-");
}

TEST_F(ModelInsertionProperties, AFourFieldCatalogueRowStillStoresItsReference)
{
    const QString file = scene().file("P.qxp", L"Деталь", [](qxhost::PartBuilder&) {}, true);
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    const qxapi::IPartPtr part = top.insert(file).part();
    EXPECT_TRUE(DlgPosDesignationsAndContacts::SetPropertiesPart(part, "Деталь#M#K1#BOSimple:9"));
    EXPECT_EQ(Value(part, L"ID PartLib"), "BOSimple:9");
    EXPECT_EQ(Value(part, L"MaksId"), "-");
}

} // namespace
