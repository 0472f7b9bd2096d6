// Reading materials, wires and lugs from the reference catalogue through the equipment library's
// holders, with the stand-in catalogue fed from fixture descriptions.
#include "frame/CatalogueConnection.h"
#include "frame/CatalogueReaders.h"
#include "frame/DescriptionXml.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "support/bytesread.h"
#include "support/catalogue.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include <qxequip/standin.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace standin = qxequip::standin;

namespace {

const QString fixtures = QStringLiteral(VIVEV_SOURCE_DIR "/tests/fixtures/catalogue");
// A dummy password: the stand-in records it masked and no test prints it.
const QString password = QStringLiteral("dummy-pass");

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ReferenceCatalogueTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgStorage] = "Склад";
        dataConfig[cfgUser] = "ivanov";
        dataConfig[cfgPassword] = password;
        dataConfig[cfgIdWindows] = "0";
        settingsDir = world().root() + "/settings";
        QDir().mkpath(settingsDir);
        captionMessage = "Вельтрон";
        standin::SetCatalogueAvailable(true);
        ASSERT_TRUE(standin::LoadFolder(fixtures.toStdWString()));
    }

    QString favourites() const { return settingsDir + "/vuror3U_mat.sel"; }

    // One pick of id (nullopt: the user cancels) read by reader: the row's fields as the reference
    // table lays them out, none when nothing came.
    template <typename Row>
    static QStringList Pick(std::optional<Row> (*reader)(const QString&), std::optional<std::wstring> id)
    {
        standin::QueuePick(std::move(id));
        const std::optional<Row> row = reader(QString());
        return row ? Fields(*row) : QStringList();
    }
    static QStringList Fields(const MaterialRow& row) { return FormatMaterialRow(row); }
    static QStringList Fields(const WireRow& row) { return FormatWireRow(row); }
    static QStringList Fields(const LugRow& row) { return FormatLugRow(row); }
};

struct ConnectionCase {
    const char* remoteServer;
    const char* storage;
    const char* address;
    const char* port;
    const char* expected;
};

} // namespace

TEST_F(ReferenceCatalogueTest, ConnectionStringIsRemoteOnlyForExactlyOne)
{
    const ConnectionCase cases[] = {
        {"", "Склад", "srv", "5432", "Storage=Склад;"},
        {"0", "Склад", "srv", "5432", "Storage=Склад;"},
        {" 1", "Склад", "srv", "5432", "Storage=Склад;"},
        {"1 ", "Склад", "srv", "5432", "Storage=Склад;"},
        {"01", "Склад", "srv", "5432", "Storage=Склад;"},
        {"1", "Склад", "srv", "5432", "Storage=Склад;Address=srv;Port=5432"},
        {"1", "Склад", "", "", "Storage=Склад;Address=;Port="},
        {"", "", "srv", "5432", "Storage=;"},
        {"1", " a b ", " h ", " 1 ", "Storage= a b ;Address= h ;Port= 1 "},
    };
    for (const ConnectionCase& c : cases) {
        dataConfig[cfgRemoteServer] = c.remoteServer;
        dataConfig[cfgStorage] = c.storage;
        dataConfig[cfgRemoteAdr] = c.address;
        dataConfig[cfgRemotePort] = c.port;
        EXPECT_EQ(GetConnectionString(), QString::fromUtf8(c.expected)) << '"' << c.remoteServer << '"';
    }
}

TEST_F(ReferenceCatalogueTest, WithoutCatalogueNothingIsPickedAndTheFavouritesKeepTheirBytes)
{
    standin::SetCatalogueAvailable(false);
    Write(favourites(), "ТВ-40\tГОСТ\t\t0.1\t12\t10\tid\r\n");
    standin::QueuePick(L"material-standard");
    EXPECT_TRUE(GetFromDialog(QString()).isEmpty());
    EXPECT_FALSE(GetMaterialFromLibrary(QString()));
    EXPECT_FALSE(GetWireFromLibrary(QString()));
    EXPECT_FALSE(GetLugFromLibrary(QString()));
    EXPECT_EQ(standin::PendingPicks(), 1u);
    EXPECT_TRUE(standin::Calls().empty());
    EXPECT_EQ(Bytes(favourites()), QByteArray("ТВ-40\tГОСТ\t\t0.1\t12\t10\tid\r\n"));
    EXPECT_TRUE(world().messages.empty());
    EXPECT_FALSE(Singleton<DRSessionHolder>::Instance().GetIntegrator());
}

TEST_F(ReferenceCatalogueTest, ReadersFollowTheCatalogueStepsInOrder)
{
    dataConfig[cfgRemoteServer] = "1";
    dataConfig[cfgRemoteAdr] = "srv";
    dataConfig[cfgRemotePort] = "5432";
    dataConfig[cfgIdWindows] = "1";
    standin::QueuePick(L"lug");
    EXPECT_TRUE(GetLugFromLibrary(QStringLiteral("Наконечники")));
    const std::vector<standin::Call> calls = standin::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "QueryText");
    EXPECT_EQ(calls[1].method, "PickObject");
    EXPECT_EQ(calls[1].location, L"Наконечники");
    EXPECT_EQ(calls[2].method, "GetObjectDescription");
    EXPECT_EQ(calls[2].connection, L"Storage=Склад;Address=srv;Port=5432");
    EXPECT_TRUE(calls[2].integrated);
    EXPECT_EQ(calls[2].user, L"ivanov");
    EXPECT_EQ(calls[2].password, L"***");
    EXPECT_EQ(calls[2].id, L"lug");
}

TEST_F(ReferenceCatalogueTest, CancelledPicksUnknownObjectsAndBrokenDescriptionsGiveNothing)
{
    standin::SetDescription(L"broken", L"<object><attribute>");
    standin::SetDescription(L"hostile", L"<?xml version=\"1.0\"?><!DOCTYPE object [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                         L"<object>&x;</object>");
    const auto nothingFrom = [](auto reader) {
        EXPECT_TRUE(Pick(reader, std::nullopt).isEmpty());
        EXPECT_TRUE(Pick(reader, L"unknown").isEmpty());
        EXPECT_TRUE(Pick(reader, L"broken").isEmpty());
        EXPECT_TRUE(Pick(reader, L"hostile").isEmpty());
    };
    nothingFrom(GetMaterialFromLibrary);
    nothingFrom(GetWireFromLibrary);
    nothingFrom(GetLugFromLibrary);
    // A cancelled pick still asks for the description, with an empty id.
    const std::vector<standin::Call> asked = standin::Calls("GetObjectDescription");
    ASSERT_EQ(asked.size(), 12u);
    EXPECT_EQ(asked[0].id, L"");
    EXPECT_FALSE(QFile::exists(favourites()));
    EXPECT_TRUE(world().messages.empty()) << "no diameter message for what is no wire";
}

TEST_F(ReferenceCatalogueTest, OversizedOrDeeplyNestedDescriptionsAreRefused)
{
    const auto wire = [](const QString& name) {
        return Description({{"Наименование", name}, {"Наружный диаметр", "0.002"}, {"Число жил", "1"}});
    };
    const QString nested = QString("<a>").repeated(100000) + wire("ПВ") + QString("</a>").repeated(100000);
    // Each is refused before it is parsed.
    const struct {
        const char* what;
        QString description;
    } refused[] = {
        {"a 2 MB name", wire(QString(2 * 1024 * 1024, u'Щ'))},
        {"a description just over the limit", wire("ПВ") + QString(maxDescriptionChars, u' ')},
        {"a deeply nested description", nested},
    };
    for (const auto& c : refused) {
        standin::SetDescription(L"big", c.description.toStdWString());
        EXPECT_TRUE(Pick(GetWireFromLibrary, L"big").isEmpty()) << c.what;
    }
    EXPECT_TRUE(world().messages.empty()) << "what cannot be read is no wire without diameter";

    // A long but sane name still reads.
    standin::SetDescription(L"long", wire(QString(4000, u'Щ')).toStdWString());
    EXPECT_EQ(Pick(GetWireFromLibrary, L"long").value(0), QString(4000, u'Щ'));
}

TEST_F(ReferenceCatalogueTest, TheFolderLoaderSkipsWhatIsNoRegularFile)
{
    const QString folder = world().root() + "/catalogue";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(fixtures + "/lug.xml", folder + "/lug-copy.xml"));
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo.xml").constData(), 0600), 0);
    // Neither is read: the device would give bytes without end, the FIFO would never give any.
    const BytesRead read;
    EXPECT_TRUE(standin::LoadFolder(folder.toStdWString()));
    EXPECT_LT(read.count(), fewBytesRead);
    const auto loaded = standin::Descriptions();
    EXPECT_EQ(loaded.count(L"zero"), 0u);
    EXPECT_EQ(loaded.count(L"fifo"), 0u);
    const QStringList copied = Pick(GetLugFromLibrary, L"lug-copy");
    EXPECT_FALSE(copied.value(0).isEmpty());
    EXPECT_EQ(copied.mid(0, 5), Pick(GetLugFromLibrary, L"lug").mid(0, 5));
}

TEST_F(ReferenceCatalogueTest, MaterialRowsFromTheirDescriptions)
{
    standin::SetDescription(L"bare", L"<object/>");
    standin::SetDescription(L"name-only", Description({{"Наименование", "Лента ЛЭС 0,2х20"}}).toStdWString());
    standin::SetDescription(L"comma-inner", Description({{"Диаметр внутренний", "1,5"}, {"Толщина стенки", "1"}}).toStdWString());
    const struct {
        const wchar_t* id;
        QStringList row;
    } cases[] = {
        {L"material-standard",
         {"Трубка ТВ-40 10 белая", "ТВ-40", "ГОСТ 19034-82", "", "0.1", "12,5", "10", "material-standard"}},
        {L"material-nostandard", {"Трубка ТВ-40 10", "ТВ-40", "Трубка  10", "", "0.0125", "10.000", "10", "material-nostandard"}},
        {L"material-wall", {"Оплетка ПЛ 6", "ПЛ", "ТУ 16-705.081", "", "1.2.5", "13.000", "10", "material-wall"}},
        {L"name-only", {"Лента ЛЭС 0,2х20", "", "Лента ЛЭС 0,2х20", "", "", "", "", "name-only"}},
        {L"comma-inner", {"", "", "", "", "", "2.000", "1,5", "comma-inner"}},
        {L"bare", {"", "", "", "", "", "", "", "bare"}},
    };
    QStringList lines;
    for (const auto& c : cases) {
        EXPECT_EQ(Pick(GetMaterialFromLibrary, c.id), c.row) << QString::fromWCharArray(c.id).toStdString();
        lines << c.row.mid(1).join('\t');
    }
    EXPECT_EQ(Bytes(favourites()), lines.join('\n').toUtf8());
    EXPECT_TRUE(lines.contains("\t\t\t\t\t\tbare"));
}

TEST_F(ReferenceCatalogueTest, WireRowsScaleDiameterAndLinearMassInSinglePrecision)
{
    auto wire = [](const QString& name, const QString& designation, const QString& outer, const QString& diameter,
                   const QString& mass) {
        return Description({{"Наименование", name}, {"Погонная масса", mass}, {"Обозначение", designation},
                            {"Наружный диаметр", outer}, {"Диаметр", diameter}, {"Число жил", "2"}})
            .toStdWString();
    };
    standin::SetDescription(L"w1", wire("МГТФ ТУ 1 МГТФ ТУ 1", "ТУ 1", "0.0020005", "", ""));
    standin::SetDescription(L"w2", wire("Провод ту 1", "ТУ 1", "abc", "", "1,2,3"));
    standin::SetDescription(L"w3", wire("ПВ", "", "", "0,003", " 7 "));
    const struct {
        const wchar_t* id;
        QStringList row;
    } cases[] = {
        {L"wire-outer", {"Провод МГТФ 0,35 ", "ТУ 16-505.185-71", "1", "1.200", "0.013", "", "wire-outer", ""}},
        {L"wire-diameter", {"Кабель МКШ 7х0,5", "ГОСТ 10348-80", "7х0,5", "3.000", "0.095", "", "wire-diameter", ""}},
        {L"w1", {"МГТФ  МГТФ ", "ТУ 1", "2", "2.000", "0.000", "", "w1", ""}},
        {L"w2", {"Провод ту 1", "ТУ 1", "2", "0.000", "0.000", "", "w2", ""}},
        {L"w3", {"ПВ", "", "2", "3.000", "0.007", "", "w3", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pick(GetWireFromLibrary, c.id), c.row) << QString::fromWCharArray(c.id).toStdString();
    EXPECT_TRUE(world().messages.empty());
    EXPECT_FALSE(QFile::exists(favourites())) << "only the material reader keeps favourites";
}

TEST_F(ReferenceCatalogueTest, AWireWithoutDiameterIsReportedOnceAndGivesNothing)
{
    EXPECT_TRUE(Pick(GetWireFromLibrary, L"wire-nodiameter").isEmpty());
    ASSERT_EQ(world().messages.size(), 1u);
    const qxhost::MessageRecord& m = world().messages.front();
    EXPECT_EQ(m.text, L"Не задан диаметр провода/кабеля");
    EXPECT_EQ(m.caption, L"Вельтрон");
    EXPECT_EQ(m.type, 64);
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.flag, 1);
}

// Numbers no row may hold (endless, beyond single precision or a million, negative, a diameter of
// 0, no core): the object is refused with a warning naming it, nothing is handed back and nothing
// joins the favourites.
TEST_F(ReferenceCatalogueTest, ANumberNoRowMayHoldRefusesTheObjectNamingIt)
{
    const auto wire = [](const QString& diameter, const QString& mass, const QString& cores) {
        return Description({{"Наименование", "ПВ-3 0,75"}, {"Наружный диаметр", diameter}, {"Погонная масса", mass},
                            {"Число жил", cores}});
    };
    using Reader = QStringList (*)(std::optional<std::wstring>);
    const Reader wires = [](std::optional<std::wstring> id) { return Pick(GetWireFromLibrary, std::move(id)); };
    const Reader materials = [](std::optional<std::wstring> id) { return Pick(GetMaterialFromLibrary, std::move(id)); };
    const Reader lugs = [](std::optional<std::wstring> id) { return Pick(GetLugFromLibrary, std::move(id)); };
    const struct {
        Reader reader;
        QString description;
        const char* told;
    } cases[] = {
        {wires, wire("0.002", "1e308", "1"), "«1e308» (Погонная масса)"},
        {wires, wire("0.002", "inf", "1"), "«inf» (Погонная масса)"},
        {wires, wire("-0.002", "10", "1"), "«-0.002» (Наружный диаметр)"},
        {wires, wire("0", "10", "1"), "«0» (Наружный диаметр)"},
        {wires, wire("0.002", "10", "0"), "«0» (Число жил)"},
        {materials, Description({{"Наименование", "ПВ-3 0,75"}, {"Масса", "-1"}}), "«-1» (Масса)"},
        {materials, Description({{"Наименование", "ПВ-3 0,75"}, {"Диаметр наружный", "1e40"}}), "«1e40» (Диаметр наружный)"},
        {lugs, Description({{"Наименование", "ПВ-3 0,75"}, {"Масса", "nan"}}), "«nan» (Масса)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        world().messages.clear();
        standin::SetDescription(L"bad", c.description.toStdWString());
        EXPECT_TRUE(c.reader(L"bad").isEmpty());
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text),
                  QString("Объект каталога «ПВ-3 0,75»: недопустимое значение ") + c.told);
        EXPECT_EQ(world().messages[0].type, 48);
        EXPECT_FALSE(QFile::exists(favourites()));
    }
    // Without a name the object is named by its id.
    world().messages.clear();
    standin::SetDescription(L"nameless", Description({{"Масса", "-3"}}).toStdWString());
    EXPECT_TRUE(Pick(GetLugFromLibrary, L"nameless").isEmpty());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text), "Объект каталога «nameless»: недопустимое значение «-3» (Масса)");
}

TEST_F(ReferenceCatalogueTest, LugRowsCarryTheMassInKilograms)
{
    auto lug = [](const QString& mass) {
        return Description({{"Наименование", "НКИ 1,5-4"}, {"Масса", mass}}).toStdWString();
    };
    standin::SetDescription(L"l3", lug("3"));
    standin::SetDescription(L"l04", lug("0,4"));
    standin::SetDescription(L"bare", L"<object/>");
    const struct {
        const wchar_t* id;
        QStringList row;
    } cases[] = {
        {L"lug", {"Наконечник НШВИ 0,5-8 ", "ГОСТ 23598", "", "", "0.003", "lug", "", ""}},
        {L"l3", {"НКИ 1,5-4", "", "", "", "0.003", "l3", "", ""}},
        {L"l04", {"НКИ 1,5-4", "", "", "", "0.000", "l04", "", ""}},
        {L"bare", {"", "", "", "", "0.000", "bare", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pick(GetLugFromLibrary, c.id), c.row) << QString::fromWCharArray(c.id).toStdString();
}

TEST_F(ReferenceCatalogueTest, FavouritesGainAPickOnceAndKeepWhatTheyCouldNotRead)
{
    const QByteArray line = QString("ТВ-40\tГОСТ 19034-82\t\t0.1\t12,5\t10\tmaterial-standard").toUtf8();
    // First pick: the file is made with the line and no line end.
    Pick(GetMaterialFromLibrary, L"material-standard");
    EXPECT_EQ(Bytes(favourites()), line);
    // A repeat leaves it byte for byte.
    Pick(GetMaterialFromLibrary, L"material-standard");
    EXPECT_EQ(Bytes(favourites()), line);

    // Lines ended with "\r\n" are written back with "\n".
    Write(favourites(), "a\r\nb\r\n");
    Pick(GetMaterialFromLibrary, L"material-standard");
    EXPECT_EQ(Bytes(favourites()), "a\nb\n" + line);

    // A file that could not be read whole is never rewritten; the row still comes back.
    const QByteArray unreadable = "ТВ-40\t\xff\xfe broken\n";
    Write(favourites(), unreadable);
    EXPECT_EQ(Pick(GetMaterialFromLibrary, L"material-wall").value(7), "material-wall");
    EXPECT_EQ(Bytes(favourites()), unreadable);

    // A hostile description changes nothing either.
    standin::SetDescription(L"hostile", L"<!DOCTYPE o [<!ENTITY a \"aaaa\">]><o>&a;</o>");
    EXPECT_TRUE(Pick(GetMaterialFromLibrary, L"hostile").isEmpty());
    EXPECT_EQ(Bytes(favourites()), unreadable);
}

TEST_F(ReferenceCatalogueTest, ATabOrLineBreakFromTheCatalogueDoesNotSplitTheFavourite)
{
    standin::SetDescription(L"tabbed", Description({{"Марка", "A&#9;B"}, {"Обозначение стандарта", "Д&#10;1"}}).toStdWString());
    const QStringList row = Pick(GetMaterialFromLibrary, L"tabbed");
    EXPECT_EQ(row.value(1), "A\tB") << "the row itself is the catalogue's text";
    EXPECT_EQ(Bytes(favourites()), QString("A B\tД 1\t\t\t\t\ttabbed").toUtf8());
}

TEST_F(ReferenceCatalogueTest, TheInserterLogsInWithTheSettingsAndIsNewAfterReset)
{
    dataConfig[cfgIdWindows] = "2";
    standin::SetAccount(L"ivanov", password.toStdWString());
    DRSessionHolder& holder = Singleton<DRSessionHolder>::Instance();
    const std::shared_ptr<BaseDRIntegrator> first = holder.GetIntegrator();
    ASSERT_TRUE(first);
    EXPECT_EQ(holder.GetIntegrator(), first) << "kept until Reset";

    const CatalogueLogIn logIn = GetCatalogueLogIn();
    EXPECT_TRUE(first->Connect(GetConnectionString().toStdWString(), logIn.integrated, logIn.user.toStdWString(),
                               logIn.password.toStdWString()));
    holder.Reset();
    const std::shared_ptr<BaseDRIntegrator> second = holder.GetIntegrator();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(standin::IntegratorsMade(), 2);

    // A wrong password is refused by the catalogue's account check.
    dataConfig[cfgIdWindows] = "no";
    dataConfig[cfgPassword] = "wrong";
    const CatalogueLogIn wrong = GetCatalogueLogIn();
    EXPECT_FALSE(wrong.integrated);
    EXPECT_FALSE(second->Connect(GetConnectionString().toStdWString(), wrong.integrated, wrong.user.toStdWString(),
                                 wrong.password.toStdWString()));

    const std::vector<standin::Call> connects = standin::Calls("Connect");
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].integrator, 1);
    EXPECT_EQ(connects[0].connection, L"Storage=Склад;");
    EXPECT_TRUE(connects[0].integrated);
    EXPECT_EQ(connects[0].user, L"ivanov");
    EXPECT_TRUE(connects[0].accepted);
    EXPECT_EQ(connects[1].integrator, 2);
    EXPECT_FALSE(connects[1].accepted);
    for (const standin::Call& call : standin::Calls())
        EXPECT_EQ(call.password, L"***") << "the password is recorded masked";

    // Without the right password there is no description either.
    standin::QueuePick(L"lug");
    EXPECT_FALSE(GetLugFromLibrary(QString()));
}

TEST_F(ReferenceCatalogueTest, TheInserterAddsTheModelAsEachObjectIsSetUp)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    const QString relay = scene().file("relay.qxp", L"Реле", [](qxhost::PartBuilder&) {}, true);
    standin::SetModel(L"BOSimple-relay", relay.toStdWString(), standin::Insertion::AddAndReturn);
    standin::SetModel(L"BOSimple-silent", relay.toStdWString(), standin::Insertion::AddAndReturnEmpty);
    standin::SetModel(L"BOSimple-none", relay.toStdWString(), standin::Insertion::AddNothing);

    const std::shared_ptr<BaseDRIntegrator> integrator = Singleton<DRSessionHolder>::Instance().GetIntegrator();
    ASSERT_TRUE(integrator);
    ASSERT_TRUE(integrator->Connect(GetConnectionString().toStdWString(), false, L"ivanov", password.toStdWString()));
    qxapi::IPartsPtr parts = top.part()->GetParts();
    const int before = parts->GetCount();

    qxapi::IPartPtr added = integrator->InsertObjectModel(L"", L"BOSimple-relay", InsertOptions{}, {}, 0);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetName(), L"Реле");
    EXPECT_EQ(parts->GetCount(), before + 1);
    EXPECT_FALSE(integrator->InsertObjectModel(L"", L"BOSimple-silent", InsertOptions{}, {}, 0));
    EXPECT_EQ(parts->GetCount(), before + 2) << "added all the same";
    EXPECT_FALSE(integrator->InsertObjectModel(L"", L"BOSimple-none", InsertOptions{}, {}, 0));
    EXPECT_EQ(parts->GetCount(), before + 2);

    const std::vector<standin::Call> inserts = standin::Calls("InsertObjectModel");
    ASSERT_EQ(inserts.size(), 3u);
    EXPECT_TRUE(inserts[0].optionsCleared);
    EXPECT_TRUE(inserts[0].placementEmpty);
    EXPECT_EQ(inserts[0].text, L"");
    EXPECT_EQ(inserts[0].flags, 0);
}

TEST_F(ReferenceCatalogueTest, APickWithNoScriptedAnswerFailsTheScript)
{
    std::vector<std::string> failures;
    standin::SetFailureHandler([&failures](const std::string& m) { failures.push_back(m); });
    EXPECT_TRUE(GetFromDialog(QString()).isEmpty());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(standin::FailureCount(), 1);
}

TEST(StoredFormats, ReferenceRowsGiveBackTheirFields)
{
    const struct {
        const char* what;
        QStringList fields;
    } cases[] = {
        {"a shown row of the materials table", {"ТВ-40 ГОСТ", "ТВ-40", "ГОСТ", "м", "0.1", "12", "10", "id"}},
        {"the stored fields of a wire", {"МГТФ 0,35", "ТУ 16", "1", "1.2", "0.004", "", ""}},
        {"a catalogue row with the empty eighth field", {"ПВ", "ТУ 1", "2", "2.000", "0.000", "", "w1", ""}},
        {"none", {}},
        {"one empty field", {""}},
        {"short", {"НКИ 1,5-4", "ТУ 16"}},
        {"long", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "", "k"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMaterialRow(ParseMaterialRow(c.fields)), c.fields) << c.what;
        EXPECT_EQ(FormatWireRow(ParseWireRow(c.fields)), c.fields) << c.what;
        EXPECT_EQ(FormatLugRow(ParseLugRow(c.fields)), c.fields) << c.what;
    }

    const QStringList fields{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    const MaterialRow material = ParseMaterialRow(fields);
    EXPECT_EQ((QStringList{material.name, material.mark, material.document, material.unit, material.unitMass,
                           material.outerSize, material.innerSize, material.extra}),
              fields.mid(0, 8));
    EXPECT_EQ(material.beyond, QStringList{"8"});
    EXPECT_EQ(StoredMaterialFields(material), fields.mid(1));
    const WireRow wire = ParseWireRow(fields);
    EXPECT_EQ((QStringList{wire.mark, wire.document, wire.cores, wire.diametr, wire.mass, wire.colour, wire.extra}),
              fields.mid(0, 7));
    const LugRow lug = ParseLugRow(fields);
    EXPECT_EQ((QStringList{lug.typeSize, lug.document, lug.section, lug.studDiameter, lug.mass, lug.extra}), fields.mid(0, 6));
    // A field set past the given ones is written with the empty ones before it.
    WireRow shortWire = ParseWireRow({"ПВ"});
    shortWire.extra = "id";
    EXPECT_EQ(FormatWireRow(shortWire), (QStringList{"ПВ", "", "", "", "", "", "id"}));
}
