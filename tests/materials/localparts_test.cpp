// Local parts of a harness: the texts they are made of, one part for one item, and the whole set of
// a harness (wires, materials, lugs, the macro object "SpcObjects", connector designations).
#include "frame/LocalPartTexts.h"
#include "frame/MaterialTables.h"
#include "frame/MaterialTube.h"
#include "frame/PropertyList.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "host/files.h"
#include "materials/LocalParts.h"
#include "materials/MaterialMeasure.h"
#include "support/libraryfixture.h"
#include "support/cabinetw1.h"
#include "support/refusals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

using Items = std::map<std::wstring, std::wstring>;

TEST(LocalPartsTexts, NumbersNamesSectionsAndCounts)
{
    for (const auto& [text, number] : std::vector<std::pair<QString, QString>>{
             {"2.5", "2.500"}, {" 0.05 ", "0.050"}, {"2,5", "0.000"}, {"x", "0.000"}, {"", "0.000"}, {"-0", "0.000"}, {"inf", "0.000"}})
        EXPECT_EQ(NumberText(PlainNumber(text)), number) << text.toStdString();
    EXPECT_EQ(WithoutBlanks("Провод МГТФ 0,5 "), "ПроводМГТФ0,5");

    const SectionWords words{"Детали", "Стандартные", "Прочие", "Материалы"};
    for (const auto& [section, number] : std::vector<std::pair<QString, int>>{
             {"Детали", 20}, {"Стандартные изделия", 25}, {"Прочие изделия", 30}, {"Материалы", 35}, {"", 30},
             {"детали", 30}, {"Детали и Материалы", 35}})
        EXPECT_EQ(SectionNumber(section, words), number) << section.toStdString();

    for (const auto& [count, text] : std::vector<std::pair<QString, QString>>{
             {"0", "1"}, {"-2", "1"}, {"2.5", "1"}, {"x", "1"}, {"", "1"}, {"99999999999", "1"}, {"3", "3"}, {"007", "007"}})
        EXPECT_EQ(LugCountText(count), text) << count.toStdString();
}

TEST(LocalPartsTexts, TheQuantityOfAWire)
{
    struct Case {
        double route;
        RouteAllowances allowances;
        QString wires;
        int entries;
        QString quantity;
    };
    for (const Case& c : std::vector<Case>{{2, {}, "1", 1, "2.000"},
                                           {2, {"0.1", "0.2", "5"}, "1", 1, "2.500"},
                                           {2.5, {}, "1", 4, "0.625"},
                                           {3, {}, "2", 1, "6.000"},
                                           {3, {}, "0", 1, "3.000"},
                                           {3, {}, "", 1, "3.000"},
                                           {3, {}, "-2", 1, "3.000"},
                                           {3, {}, "0.5", 1, "1.500"},
                                           {2, {"0,1", "0,2", "5,5"}, "1", 1, "2.000"},
                                           {2, {}, "1", 0, "2.000"}})
        EXPECT_EQ(NumberText(WireQuantity(c.route, c.allowances, c.wires, c.entries)), c.quantity)
            << c.route << " " << c.wires.toStdString() << " " << c.entries;
}

// An allowance below 0 or not finite, as a route made under such settings still holds it, reads as
// the settings' value: it would cut the wire shorter than its route, or drop out unseen. The sag in
// metres has no setting and reads as 0.
TEST(LocalPartsTexts, AnAllowanceBelowZeroOrEndlessReadsAsTheSettings)
{
    const QStringList saved = dataConfig;
    dataConfig = QStringList(settingsEntryCount);
    dataConfig[cfgDopmData] = "0.1";
    dataConfig[cfgPData] = "5";
    struct Case {
        RouteAllowances allowances;
        QString quantity;
    };
    for (const Case& c : std::vector<Case>{{{"-1", "", "-150"}, "2.300"},
                                           {{"nan", "-0.5", "inf"}, "2.300"},
                                           {{"0.2", "0.1", "3"}, "2.560"},
                                           {{"x", "", ""}, "2.000"}})
        EXPECT_EQ(NumberText(WireQuantity(2, c.allowances, "1", 1)), c.quantity) << c.allowances.mount.toStdString();
    dataConfig = saved;
}

class LocalPartsFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        BuildCabinetWithHarnessW1(scene(), top, harness);
        GetPropertyes(names, properties);
        // Temporary files of the calls land in a folder of the test's own.
        ASSERT_TRUE(temp.isValid());
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", oldTemp);
        properties.clear();
        harness.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    IPartPtr make(const QString& name, const QString& mark, const Items& items)
    {
        QMap<QString, QString> map;
        for (const auto& [k, v] : items)
            map.insert(QString::fromStdWString(k), QString::fromStdWString(v));
        return CreatePartForMaterial(harness->part(), name, mark, names, properties, map);
    }
    IPropertyPtr property(const wchar_t* name)
    {
        const qsizetype i = names.indexOf(QString::fromWCharArray(name));
        return i < 0 ? IPropertyPtr() : properties[i];
    }
    std::wstring value(const IPartPtr& part, const wchar_t* name)
    {
        PropertyValue v;
        bool fromSource = false;
        IPropertyKeeperPtr(part)->GetValue(property(name), v, true, fromSource);
        return v.GetString();
    }
    static std::vector<std::pair<std::wstring, std::wstring>> userData(const IPartPtr& part, const wchar_t* name)
    {
        auto* occ = dynamic_cast<qxhost::PartOcc*>(part.get());
        return occ->definition("test")->properties[name].userData;
    }
    int childCount() { return harness->part()->GetParts()->GetCount(); }
    // The temporary folder holds nothing the calls left.
    bool noTemporaryFiles() { return QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> harness;
    QList<QString> names;
    QList<IPropertyPtr> properties;
    QTemporaryDir temp;
    QByteArray oldTemp;
};

const Items wireItems{{L"Материал", L"МГТФ"},     {L"Наименование", L"МГТФ 0,5"}, {L"Обозначение", L""},
                      {L"Раздел спецификации", L"Материалы"}, {L"Количество", L"2.000"}, {L"Длина", L"2.000"},
                      {L"Плотность", L"1"},       {L"Примечание", L"м"},          {L"Масса", L"0.300"},
                      {L"ID PartLib", L"MAT-7"},  {L"GUID", L"MAT-7"},            {L"MaksId", L"m1"},
                      {L"ParentId", L"p1"}};

} // namespace

TEST_F(LocalPartsFixture, LocalPartsForMaterialANewPartCarriesEverythingAndLeavesNoFile)
{
    // A user's file of the old fixed name beside the harness is not touched.
    const QString userFile = QDir(world().documentsDir()).filePath("material.qxp");
    {
        QFile f(userFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const IPartPtr part = make("Провод МГТФ 0,5", "", wireItems);
    ASSERT_TRUE(part);
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(part->GetName(), L"ПроводМГТФ0,5");
    EXPECT_EQ(part->GetMarking(), L"");
    for (const auto& [name, text] : wireItems)
        EXPECT_EQ(value(part, name.c_str()), text) << QString::fromStdWString(name).toStdString();
    EXPECT_DOUBLE_EQ(part->GetMass(), 0.3);
    using Data = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(userData(part, L"Материал"), (Data{{L"Location", L"MAT-7"}}));
    EXPECT_EQ(userData(part, L"Раздел спецификации"), (Data{{L"sectionName", L"Материалы"}, {L"sectionNumb", L"35"}}));
    EXPECT_EQ(world().calls("SetStateFlag").size(), 1u);

    QFile f(userFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(LocalPartsFixture, LocalPartsForMaterialMatchesWithoutBlanksButWithCase)
{
    const IPartPtr first = make("ПроводМГТФ0,5", "", wireItems);
    EXPECT_TRUE(SameObject(make("Провод МГТФ 0,5", " ", wireItems), first));
    EXPECT_EQ(childCount(), 1);
    EXPECT_FALSE(SameObject(make("провод МГТФ 0,5", "", wireItems), first));
    EXPECT_EQ(childCount(), 2);
    // Another designation is another part.
    EXPECT_FALSE(SameObject(make("ПроводМГТФ0,5", "Д1", wireItems), first));
    EXPECT_EQ(childCount(), 3);
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(LocalPartsFixture, LocalPartsForMaterialNeverTakesADesignedPartAndAnIndexHoldsWhatItMade)
{
    // A part with tables of its own (a connector) is never a local part, whatever its name.
    PartBuilder connector = harness->child(L"Провод МГТФ 0,5");
    connector.designate(L"W1", L"X1");
    const IPartPtr made = make("Провод МГТФ 0,5", "", wireItems);
    ASSERT_TRUE(made);
    EXPECT_FALSE(SameObject(made, connector.part()));
    EXPECT_EQ(childCount(), 2);
    EXPECT_EQ(value(connector.part(), L"Количество"), L"");
    EXPECT_TRUE(SameObject(make("ПроводМГТФ0,5", "", wireItems), made));
    EXPECT_EQ(childCount(), 2);

    // Given an index, only its parts are looked among, and a new part joins it.
    LocalPartIndex index;
    QMap<QString, QString> items{{"Количество", "1"}};
    const IPartPtr fresh = CreatePartForMaterial(harness->part(), "Провод МГТФ 0,5", "", names, properties, items, &index);
    EXPECT_FALSE(SameObject(fresh, made));
    ASSERT_EQ(index.size(), 1);
    EXPECT_TRUE(SameObject(index.value({"ПроводМГТФ0,5", ""}).part, fresh));
    EXPECT_TRUE(SameObject(CreatePartForMaterial(harness->part(), "ПроводМГТФ 0,5", " ", names, properties, items, &index), fresh));
    EXPECT_EQ(value(fresh, L"Количество"), L"2.000");
    EXPECT_EQ(childCount(), 3);
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(LocalPartsFixture, LocalPartsForMaterialAnExistingPartAddsQuantityLengthAndMassOnly)
{
    struct Case {
        std::wstring held;
        std::wstring added;
        std::wstring quantity;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{L"2.000", L"3", L"5.000"}, {L"2.000", L"x", L"2.000"}, {L"2,5", L"3", L"3.000"}}) {
        const QString name = QString("Лента %1").arg(++n);
        Items first = wireItems;
        first[L"Количество"] = c.held;
        const IPartPtr part = make(name, "", first);
        Items second = wireItems;
        second[L"Количество"] = c.added;
        second[L"Длина"] = L"0.5";
        second[L"Наименование"] = L"Другое";
        second[L"Масса"] = L"0.1";
        ASSERT_TRUE(SameObject(make(name, "", second), part));
        EXPECT_EQ(value(part, L"Количество"), c.quantity);
        EXPECT_EQ(value(part, L"Длина"), L"2.500");
        EXPECT_EQ(value(part, L"Наименование"), L"МГТФ 0,5");
        EXPECT_NEAR(part->GetMass(), 0.4, 1e-12);
        EXPECT_EQ(userData(part, L"Материал").size(), 1u);
    }
}

TEST_F(LocalPartsFixture, LocalPartsForMaterialWithoutPropertiesStillMakesThePart)
{
    names.clear();
    properties.clear();
    const IPartPtr part = make("Хомут", "", {{L"Масса", L"0.2"}});
    ASSERT_TRUE(part);
    EXPECT_DOUBLE_EQ(part->GetMass(), 0.2);
    EXPECT_TRUE(noTemporaryFiles());
}

namespace {

// A cable entry: mark, wires, document, mass per metre, id; a cable of eight cores, which as many
// routes may carry.
struct Cable {
    std::wstring mark;
    std::wstring wires;
    std::wstring document;
    std::wstring mass;
    std::wstring id;
};

class LocalPartsHarness : public LocalPartsFixture {
protected:
    // A straight route of the length in metres with its allowances and one table per cable.
    Ref<ModelObj> route(double metres, const std::vector<Cable>& cables, const std::array<std::wstring, 3>& allowances = {})
    {
        const double y = 100.0 * ++routes;
        Ref<ModelObj> curve = harness->spline(L"S" + std::to_wstring(routes), {{0, y, 0}, {metres * 1000, y, 0}});
        Ref<ModelObj> contour = harness->route(L"R" + std::to_wstring(routes), {curve}, std::to_wstring(routes));
        PartBuilder::rows(*contour, {{L"diam", L"1.1", {}},
                                     {L"dop_conn", allowances[0], {}},
                                     {L"dop_creep_m", allowances[1], {}},
                                     {L"dop_creep_p", allowances[2], {}}});
        int table = 0;
        for (const Cable& c : cables)
            PartBuilder::rows(*contour,
                              {{L"cable_name", c.mark, {}}, {L"n_cable", c.wires, {}}, {L"doc", c.document, {}},
                               {L"n_thread", L"8", {}}, {L"diam", L"1.1", {}}, {L"Massa", c.mass, {}},
                               {L"ID_Cable", c.id, {}}, {L"ID_Material", L"MAT-" + c.id, {}}, {L"MaksId", {}, {}},
                               {L"ParentId", {}, {}}, {L"number_thread", {}, {}}},
                              ++table);
        return contour;
    }
    void build() { CreateLocalDetailsForMaterials(harness->part()); }
    // "Отвод XS3", 150 mm, with one sleeve laid along it (material 1); empty when it is not laid.
    IModelObjectPtr sleevedBranch()
    {
        const IModelObjectPtr curve = mo(harness->spline(L"Отвод XS3", {{0, 0, 0}, {150, 0, 0}}));
        int laid = 0;
        if (!BuildMaterialTubes(harness->part(), {ISpline3DPtr(curve)}, "Трубка", 3, 5, 0, 1, &laid) || laid != 1)
            return {};
        return curve;
    }
    // The sleeve's material as measured on that branch.
    const MaterialRecord measuredSleeve{.mark = "ТУТ 10/5", .id = "1", .document = "ТУ", .value = "0.150", .count = "1", .unit = "м",
                                        .unitMass = "0.1", .name = "Трубка", .section = "Материалы", .body = "model:0.150",
                                        .adapter = "0"};
    IMacroObject3DPtr macro()
    {
        return IMacroObject3DPtr(harness->part()->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
    }
    int macroCount()
    {
        int count = 0;
        for (const auto& o : harness->part()->GetModelContainer()->GetObjects(qx3d_MacroObject))
            count += o->GetName() == L"SpcObjects";
        return count;
    }
    // The members of "SpcObjects" as name, quantity and mass.
    std::vector<std::tuple<std::wstring, std::wstring, std::wstring>> members()
    {
        std::vector<std::tuple<std::wstring, std::wstring, std::wstring>> out;
        const IMacroObject3DPtr m = macro();
        for (const auto& o : m ? m->GetObjects() : std::vector<IModelObjectPtr>()) {
            const IPartPtr part(o);
            out.emplace_back(part->GetName(), value(part, L"Количество"), NumberText(part->GetMass()).toStdWString());
        }
        return out;
    }
    using Members = std::vector<std::tuple<std::wstring, std::wstring, std::wstring>>;

    int routes = 0;
};

} // namespace

TEST_F(LocalPartsHarness, WiresTakeTheLongestRouteOfTheirCableWithTheirOwnAllowances)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}});
    route(2, {{L"B", L"1", L"ТУ-2", L"0", L"2"}}, {L"0.1", L"0.2", L"5"});
    for (double metres : {1.0, 1.5, 2.0, 2.5})
        route(metres, {{L"C", L"1", L"ТУ-3", L"0.2", L"3"}});
    // D is first on a 1 m route and second on a 3 m one: both of its entries count 3 m.
    route(1, {{L"D", L"1", L"ТУ-4", L"0", L"4"}});
    route(3, {{L"E", L"1", L"ТУ-5", L"0", L"5"}, {L"D", L"1", L"ТУ-4", L"0", L"4"}});
    // Entries without an id, as older tables hold them, are wires of their own, each cut to its own
    // route; an id that is no whole number of the readers' range leaves its route out.
    route(1, {{L"F", L"1", L"ТУ-6", L"0", L""}, {L"G", L"2", L"ТУ-7", L"0", L""}});
    route(4, {{L"H", L"1", L"ТУ-8", L"0", L""}});
    route(4, {{L"I", L"1", L"ТУ-9", L"0", L"99999999999"}});
    route(4, {{L"J", L"1", L"ТУ-10", L"0", L"x"}});
    build();

    EXPECT_EQ(members(), (Members{{L"AТУ-1", L"2.000", L"0.100"},
                                 {L"BТУ-2", L"2.500", L"0.000"},
                                 {L"CТУ-3", L"2.500", L"0.500"},
                                 {L"DТУ-4", L"3.000", L"0.000"},
                                 {L"EТУ-5", L"3.000", L"0.000"},
                                 {L"FТУ-6", L"1.000", L"0.000"},
                                 {L"GТУ-7", L"2.000", L"0.000"},
                                 {L"HТУ-8", L"4.000", L"0.000"}}));
    const IPartPtr a(macro()->GetItem(0));
    EXPECT_EQ(value(a, L"Наименование"), L"A ТУ-1");
    EXPECT_EQ(value(a, L"Длина"), L"2.000");
    EXPECT_EQ(value(a, L"Примечание"), L"м");
    EXPECT_EQ(value(a, L"Раздел спецификации"), L"Материалы");
    EXPECT_EQ(value(a, L"GUID"), L"MAT-1");
    EXPECT_TRUE(noTemporaryFiles());
}

// A route no record stands for is read by its own rows alone: one whose wire count or mass cannot be
// used is left out, named by its ends as a row without route, and the others are billed as before.
TEST_F(LocalPartsHarness, ARouteWithoutARecordWhoseNumbersCannotBeUsedIsLeftOutAndNamedByItsEnds)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}});
    for (const auto& [wires, mass] : std::vector<std::pair<std::wstring, std::wstring>>{{L"2e9", L"0"}, {L"1", L"-1e308"}}) {
        const Ref<ModelObj> bad = route(3, {{L"B", wires, L"ТУ-2", mass, L"2"}});
        PartBuilder::rows(*bad, {{L"refdes_1_3", L"XS1", {}}, {L"refBegin", L"XS1:1", {}}, {L"refdes_2_3", {}, {}},
                                 {L"refEndBlock", L"A2*X1:" + std::to_wstring(routes), {}}});
    }
    const LeftOutRows left = CreateLocalDetailsForMaterials(harness->part());
    EXPECT_EQ(members(), (Members{{L"AТУ-1", L"2.000", L"0.100"}}));
    EXPECT_EQ(left.unrouted, (QStringList{"XS1:1 - A2*X1:2", "XS1:1 - A2*X1:3"}));
    EXPECT_TRUE(left.badNumbers.isEmpty());
}

TEST_F(LocalPartsHarness, MaterialsOfConnectorsComeFirstAndConnectorsGetTheirDesignation)
{
    PartBuilder connector = harness->child(L"Розетка");
    connector.designate(L"W1", L"X1");
    PartBuilder other = harness->child(L"Скоба");
    EXPECT_TRUE(SaveParamsMaterialsPart(connector.part(), {{.mark = "К1", .document = "Д-1", .value = "1", .count = "2",
                                                            .unit = "шт", .unitMass = "0.1", .name = "Кольцо",
                                                            .section = "Прочие изделия", .catalogueId = "ID-K", .adapter = "0"}}));
    EXPECT_TRUE(SaveParamsMaterialsPart(
        harness->part(),
        {{.mark = "M1", .document = "D1", .value = "0.5", .count = "3", .unit = "шт", .unitMass = "0.2", .number = "ДТ-1",
          .name = "Втулка", .section = "Детали", .catalogueId = "ID-1", .adapter = "0", .maksId = "mx", .parentId = "px"},
         {.mark = "M2", .document = "D2", .value = "1", .count = "1", .unit = "шт", .unitMass = "0", .number = "ДТ-2",
          .name = "Шайба", .section = "детали", .adapter = "0"},
         {.mark = "M3", .document = "D3", .value = "1", .count = "1", .unit = "шт", .unitMass = "0", .number = "ДТ-3",
          .name = "Гайка", .section = "Детали ", .adapter = "0"},
         {.mark = "Лента", .document = "ГОСТ", .value = "2", .count = "3", .unit = "м", .unitMass = "0.1", .name = "Лента ПВХ",
          .section = "Материалы", .adapter = "0"},
         {.mark = "Лента", .document = "ГОСТ", .value = "1", .count = "1", .unit = "м", .unitMass = "0.1", .name = "Лента другая",
          .section = "Материалы", .adapter = "0"},
         {.mark = "Трубка", .document = "ТУ", .value = "2,5", .count = "3", .unit = "м", .unitMass = "0.1", .name = "Трубка",
          .section = "Материалы", .adapter = "0"}}));
    build();

    // A quantity written with a decimal comma is no number its readers take: the material is left out
    // and named.
    EXPECT_EQ(members(), (Members{{L"К1Д-1", L"2.000", L"0.200"},
                                 {L"M1D11.500", L"1.500", L"0.300"},
                                 {L"M2D2", L"1.000", L"0.000"},
                                 {L"M3D3", L"1.000", L"0.000"},
                                 {L"ЛентаГОСТ", L"7.000", L"0.700"}}));
    EXPECT_EQ(world().messages.back().text, L"Недопустимые числа в материалах жгута W1:\nТрубка: Значение/ед. «2,5»");
    const IMacroObject3DPtr m = macro();
    const IPartPtr details(m->GetItem(1));
    EXPECT_EQ(details->GetMarking(), L"ДТ-1");
    EXPECT_EQ(value(details, L"Наименование"), L"M1 D1 1.500");
    EXPECT_EQ(value(details, L"Обозначение"), L"ДТ-1");
    EXPECT_EQ(value(details, L"MaksId"), L"mx");
    EXPECT_EQ(userData(details, L"Раздел спецификации").back().second, L"20");
    const IPartPtr washer(m->GetItem(2));
    EXPECT_EQ(washer->GetMarking(), L"");
    EXPECT_EQ(value(washer, L"Наименование"), L"Шайба");
    EXPECT_EQ(value(IPartPtr(m->GetItem(4)), L"Наименование"), L"Лента ПВХ");

    EXPECT_EQ(value(connector.part(), L"Позиционное обозначение"), L"X1");
    EXPECT_EQ(value(connector.part(), L"Примечание"), L"X1");
    EXPECT_EQ(value(other.part(), L"Позиционное обозначение"), L"");
}

// A '$' another writer left in a stored row stays in its field: the material is billed with its own
// quantity and name, and nothing is named as no number.
TEST_F(LocalPartsHarness, ASeparatorInAStoredMaterialRowMovesNoField)
{
    harness->rows({{L"mark", L"Лента", {}}, {L"doc", L"ГОСТ", {}}, {L"value", L"2", {}}, {L"count", L"3", {}}, {L"unit", L"м", {}},
                   {L"massa_u", L"0.1", {}}, {L"name", L"Лента $ ПВХ", {}}, {L"razdel", L"Материалы", {}}},
                  1);
    world().messages.clear();
    build();

    EXPECT_EQ(members(), (Members{{L"ЛентаГОСТ", L"6.000", L"0.600"}}));
    EXPECT_EQ(value(IPartPtr(macro()->GetItem(0)), L"Наименование"), L"Лента $ ПВХ");
    EXPECT_TRUE(world().messages.empty());
}

TEST_F(LocalPartsHarness, AMaterialMeasuredOnTheModelFollowsItsTubesCurvesAndATypedQuantityStays)
{
    // "Отвод XS3", 150 mm, with two sleeves laid along it, both measured there at 0.150: ТУТ 10/5
    // left as measured, ТУТ 16/8 typed over as 0.5 since; Лента never measured.
    const Ref<ModelObj> branch = harness->spline(L"Отвод XS3", {{0, 0, 0}, {150, 0, 0}});
    const IModelObjectPtr curve = mo(branch);
    for (int id : {1, 2}) {
        int laid = 0;
        ASSERT_TRUE(BuildMaterialTubes(harness->part(), {ISpline3DPtr(curve)}, "Трубка", 3, 5, 0, id, &laid));
        ASSERT_EQ(laid, 1);
    }
    EXPECT_TRUE(SaveParamsMaterialsPart(
        harness->part(),
        {{.mark = "ТУТ 10/5", .id = "1", .document = "ТУ", .value = "0.150", .count = "1", .unit = "м", .unitMass = "0.1",
          .name = "Трубка", .section = "Материалы", .body = "model:0.150", .adapter = "0"},
         {.mark = "ТУТ 16/8", .id = "2", .document = "ТУ", .value = "0.5", .count = "1", .unit = "м", .unitMass = "0.1",
          .name = "Трубка", .section = "Материалы", .body = "model:0.150", .adapter = "0"},
         {.mark = "Лента", .id = "3", .document = "ГОСТ", .value = "0.150", .count = "1", .unit = "м", .unitMass = "0.1",
          .name = "Лента", .section = "Материалы", .adapter = "0"}}));
    // The branch dragged to 180 mm; its tubes follow it.
    ASSERT_TRUE(world().agent().play(qxhost::Step::moveVertex(curve, 1, 180, 0, 0)));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        build();
        std::vector<std::pair<std::wstring, std::wstring>> quantities;
        for (const auto& [name, quantity, mass] : members())
            quantities.emplace_back(name, quantity);
        EXPECT_EQ(quantities, (std::vector<std::pair<std::wstring, std::wstring>>{
                                  {L"ТУТ10/5ТУ", L"0.180"}, {L"ТУТ16/8ТУ", L"0.500"}, {L"ЛентаГОСТ", L"0.150"}}));
        const std::vector<MaterialRecord> stored = GetParamsMaterialsPart(harness->part());
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[0].value, "0.180");
        EXPECT_EQ(stored[0].body, "model:0.180");
        EXPECT_EQ(stored[1].value, "0.5");
        EXPECT_EQ(stored[1].body, "model:0.150");
        EXPECT_EQ(stored[2].value, "0.150");
    }
}

// The user's own drag of a branch is the host's doing: a host that refuses the library's updates
// still rebuilds the dragged curve, so the sleeve is measured, and billed, where the branch now runs
// (a vertex moved on a curve left unbuilt billed 0.150 for a branch of 180 mm).
TEST_F(LocalPartsHarness, ABranchDraggedWhileTheHostRefusesTheLibrarysUpdatesIsMeasuredWhereItNowRuns)
{
    const IModelObjectPtr curve = sleevedBranch();
    ASSERT_TRUE(curve);
    ASSERT_TRUE(ReplaceParamsMaterialsParts({{harness->part(), {measuredSleeve}}}));
    world().writes().refuseFrom(1, qxhost::Write::UpdateObject);
    ASSERT_TRUE(world().agent().play(qxhost::Step::moveVertex(curve, 1, 180, 0, 0)));
    world().writes().disarm();
    EXPECT_NEAR(SegmentLength(curve), 180.0, 1e-6);
    EXPECT_EQ(MeasureMaterialAgain(harness->part(), measuredSleeve), "0.180");
    build();
    const Members billed = members();
    ASSERT_EQ(billed.size(), 1u);
    EXPECT_EQ(std::get<1>(billed[0]), L"0.180");
}

// The measured length rewritten with the host refusing a cell, each in turn, once and from then on:
// the stored value and its measured mark never part (a mark left behind would make the value read as
// typed from then on) unless the user is told, and a bill of materials is never made with a length
// that is not the one measured: the harness keeps the bill it had, told so.
TEST_F(LocalPartsHarness, AMeasuredLengthAndItsMarkAreStoredTogetherOrNotAtAll)
{
    const IModelObjectPtr curve = sleevedBranch();
    ASSERT_TRUE(curve);
    const MaterialRecord& measured = measuredSleeve;
    ASSERT_TRUE(ReplaceParamsMaterialsParts({{harness->part(), {measured}}}));
    build();
    const Members bill = members();
    ASSERT_EQ(bill.size(), 1u);
    EXPECT_EQ(std::get<1>(bill[0]), L"0.150");
    ASSERT_TRUE(world().agent().play(qxhost::Step::moveVertex(curve, 1, 180, 0, 0)));
    for (const bool persistent : {false, true}) {
        EveryRefusal(persistent ? Refusing::KindFrom : Refusing::One, qxhost::Write::SetCell, [&](RefusalPoint& point) {
            ASSERT_TRUE(ReplaceParamsMaterialsParts({{harness->part(), {measured}}}));
            const Members before = members();
            ASSERT_EQ(before.size(), 1u);
            const bool refused = point.refusing(world(), [this] { build(); });
            const MaterialRecord stored = GetParamsMaterialsPart(harness->part()).at(0);
            const QString value = stored.value;
            if (!refused) {
                ASSERT_GT(point.n, 1);
                EXPECT_EQ(value, "0.180");
                EXPECT_EQ(stored.body, "model:0.180");
                const auto billed = members();
                ASSERT_EQ(billed.size(), 1u);
                EXPECT_EQ(std::get<1>(billed[0]), L"0.180");
                return;
            }
            EXPECT_EQ(members(), before);
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_NE(world().messages[0].text.find(L"Объекты спецификации жгута"), std::wstring::npos);
            // Kept as before, or the message names the harness's tables left changed.
            if (value != "0.150" || stored.body != "model:0.150") {
                EXPECT_NE(world().messages[0].text.find(L"Не удалось отменить изменения в документе"), std::wstring::npos);
            }
        });
    }
}

TEST_F(LocalPartsHarness, ADesignedPartNamedLikeAnItemIsNeverMatchedChangedOrDeleted)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}, {L"B", L"1", L"ТУ-2", L"0", L"2"}});
    PartBuilder connector = harness->child(L"A ТУ-1");
    connector.designate(L"W1", L"X1");
    // A plain child part without tables, named like the item, is no local part of a run either.
    PartBuilder bracket = harness->child(L"AТУ-1");
    for (int run = 0; run < 2; ++run) {
        build();
        EXPECT_EQ(members(), (Members{{L"AТУ-1", L"2.000", L"0.100"}, {L"BТУ-2", L"2.000", L"0.000"}})) << run;
        EXPECT_FALSE(SameObject(IPartPtr(macro()->GetItem(0)), connector.part())) << run;
        EXPECT_FALSE(SameObject(IPartPtr(macro()->GetItem(0)), bracket.part())) << run;
        EXPECT_EQ(childCount(), 4) << run;
        EXPECT_EQ(value(connector.part(), L"Количество"), L"") << run;
        EXPECT_EQ(connector.part()->GetMass(), 0.0) << run;
        EXPECT_EQ(value(connector.part(), L"Позиционное обозначение"), L"X1") << run;
    }
    // The second run took the first run's parts away in one pass with their macro object: a
    // deletion the host refuses leaves no group without its parts.
    world().clearCalls();
    build();
    const auto deletions = world().calls("DeleteObjects");
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0].arguments, L"3");
}

TEST_F(LocalPartsHarness, DesignationsGoOnlyOnDefinitionsThatServeOneConnector)
{
    const QString shared = scene().file("connector_4pin.qxp", L"Вилка 4", [](PartBuilder&) {}, true);
    const QString single = scene().file("connector_2pin.qxp", L"Вилка 2", [](PartBuilder&) {}, true);
    PartBuilder xs1 = harness->insert(shared);
    xs1.designate(L"W1", L"XS1");
    PartBuilder xs2 = harness->insert(shared);
    xs2.designate(L"W1", L"XS2");
    PartBuilder xs3 = harness->insert(single);
    xs3.designate(L"W1", L"XS3");
    PartBuilder xs4 = harness->child(L"Розетка");
    xs4.designate(L"W1", L"XS4");
    // Another occurrence of the single file elsewhere in the assembly makes it shared too.
    const QString elsewhere = scene().file("connector_6pin.qxp", L"Вилка 6", [](PartBuilder&) {}, true);
    PartBuilder xs5 = harness->insert(elsewhere);
    xs5.designate(L"W1", L"XS5");
    top->block(L"Блок", L"A1").insert(elsewhere).designate(L"A1", L"X1");
    build();
    const struct {
        PartBuilder* part;
        const wchar_t* designation;
    } expected[] = {{&xs1, L""}, {&xs2, L""}, {&xs3, L"XS3"}, {&xs4, L"XS4"}, {&xs5, L""}};
    for (const auto& e : expected) {
        EXPECT_EQ(value(e.part->part(), L"Позиционное обозначение"), e.designation) << e.part->path().back();
        EXPECT_EQ(value(e.part->part(), L"Примечание"), e.designation) << e.part->path().back();
    }
}

TEST_F(LocalPartsHarness, LugsOfThisHarnessCountAndWeighEveryLugAtAnEnd)
{
    const auto head = [](int id) { return L"A1*X1:1#W1*XP1:1#A2*X1:1#W1*XP2:1#М#0#" + std::to_wstring(id) + L"##$#0#ch#"; };
    qxhost::Scene::storage(top->document(), L"Таблица соединений",
                           {head(1) + L"НШВИ 0,5-8$ГОСТ$0.05$Прочие изделия$L-1$4&НШВИ 0,5-8$ГОСТ$0.05$Прочие изделия$L-1$",
                            head(2) + L"&Н2$$0.01$$$007",
                            head(3) + L"Л0$$0.1$$$0&Л1$$0.1$$$-2",
                            head(4) + L"Л2$$0.1$$$2.5&$ГОСТ$0.1$$$3",
                            head(5) + L"Л3$$0.1$$$x",
                            L"A1*X1:1#w1*XP1:1#A2*X1:1#W1*XP2:1#М#0#6##$#0#ch#Чужой$$1$$$1",
                            L"",
                            L"###",
                            head(7) + L"Н3",
                            head(8) + L"Н4$$0.01$$$3.0"});
    const LeftOutRows left = CreateLocalDetailsForMaterials(harness->part());

    // Counts of 0, below 0, no number or no whole number leave their record out, named; a whole
    // number written with a fraction of zeros is that number.
    EXPECT_EQ(members(), (Members{{L"НШВИ0,5-8ГОСТ", L"5.000", L"0.250"},
                                 {L"Н2", L"007", L"0.070"},
                                 {L"Н3", L"1", L"0.000"},
                                 {L"Н4", L"3", L"0.030"}}));
    EXPECT_EQ(left.badNumbers, (QStringList{"XP1:1 - XP2:1: количество наконечников «0», количество наконечников «-2»",
                                            "XP1:1 - XP2:1: количество наконечников «2.5»",
                                            "XP1:1 - XP2:1: количество наконечников «x»"}));
    const IPartPtr lug(macro()->GetItem(0));
    EXPECT_EQ(value(lug, L"Раздел спецификации"), L"Прочие изделия");
    EXPECT_EQ(value(lug, L"ID PartLib"), L"L-1");
    EXPECT_EQ(value(lug, L"Наименование"), L"НШВИ 0,5-8 ГОСТ");
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(LocalPartsHarness, NothingHappensWithoutAPartOrWithoutEditing)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}});
    world().clearCalls();
    CreateLocalDetailsForMaterials({});
    EXPECT_TRUE(world().calls().empty());

    world().writes().refuseEvery(qxhost::Write::BeginEdit);
    build();
    EXPECT_EQ(childCount(), 0);
    EXPECT_EQ(macroCount(), 0);
    EXPECT_TRUE(world().calls("Create").empty());
    EXPECT_TRUE(world().calls("Deleted").empty());
    EXPECT_TRUE(world().calls("EndEdit").empty());
}

TEST_F(LocalPartsHarness, ASecondRunReplacesTheFirstAndAllOfItReadsBackFromTheFile)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}, {L"B", L"2", L"ТУ-2", L"0.01", L"2"}});
    route(1, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}});
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {{.mark = "Лента", .document = "ГОСТ", .value = "2", .count = "3", .unit = "м",
                                                           .unitMass = "0.1", .name = "Лента ПВХ", .section = "Материалы",
                                                           .adapter = "0"}}));
    qxhost::Scene::storage(top->document(), L"Таблица соединений",
                           {L"A1*X1:1#W1*XP1:1#A2*X1:1#W1*XP2:1#М#0#9##$#0#ch#Н1$$0.05$$$4"});
    const Members once{{L"AТУ-1", L"2.000", L"0.100"},
                       {L"BТУ-2", L"4.000", L"0.040"},
                       {L"ЛентаГОСТ", L"6.000", L"0.600"},
                       {L"Н1", L"4", L"0.200"}};
    build();
    EXPECT_EQ(members(), once);
    build();
    EXPECT_EQ(macroCount(), 1);
    EXPECT_EQ(childCount(), 4);
    EXPECT_EQ(members(), once);

    // Every switch turned off is turned on again, and every edit begun is ended.
    std::map<std::string, std::wstring> last;
    for (const char* method : {"SetUpdateEnabled", "SetSecondUpdateEnabled"})
        for (const auto& c : world().calls(method))
            last[c.object + method] = c.arguments.substr(c.arguments.size() - 1);
    for (const auto& [what, state] : last)
        EXPECT_EQ(state, L"1") << what;
    EXPECT_EQ(world().calls("BeginEdit").size(), 2u);
    EXPECT_EQ(world().calls("EndEdit").size(), 2u);
    EXPECT_EQ(top->document().rebuilds, 2);

    const IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top->document()));
    harness.reset();
    top.reset();
    const IQuorixDocument3DPtr reopened = reopenedCopy(doc);
    ASSERT_TRUE(reopened);
    const IPartPtr w1 = reopened->GetTopPart()->GetParts()->FindByName(L"Жгут");
    ASSERT_TRUE(w1);
    const IMacroObject3DPtr back(w1->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetCount(), 4);
    const IPartPtr tape(back->GetItem(2));
    EXPECT_EQ(tape->GetName(), L"ЛентаГОСТ");
    EXPECT_EQ(value(tape, L"Количество"), L"6.000");
    EXPECT_NEAR(tape->GetMass(), 0.6, 1e-9);
}

// Earlier bills the host would not let go stand beside the runs that replaced them: the next run the
// host lets delete takes every one of them, and the harness holds one bill, the current one.
TEST_F(LocalPartsHarness, ARunTakesEveryEarlierBillTheHostKept)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}});
    build();
    world().writes().refuseEvery(qxhost::Write::DeleteObjects);
    for (const int kept : {2, 3}) {
        route(1, {{L"B", L"1", L"ТУ-2", L"0", L"2"}});
        world().messages.clear();
        build();
        EXPECT_EQ(macroCount(), kept);
        ASSERT_EQ(world().messages.size(), 1u);
    }
    world().writes().disarm();
    world().messages.clear();
    build();
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(macroCount(), 1);
    // B is one cable, id 2, on two routes of 1 m.
    const Members now{{L"AТУ-1", L"2.000", L"0.100"}, {L"BТУ-2", L"1.000", L"0.000"}};
    EXPECT_EQ(members(), now);
    EXPECT_EQ(childCount(), 2);
}

// A length measured again stays in its row whatever becomes of the bill: a bill the host refuses
// after it names the harness's rows as kept.
TEST_F(LocalPartsHarness, AMeasuredLengthKeptBesideARefusedBillIsNamedAsKept)
{
    const IModelObjectPtr curve = sleevedBranch();
    ASSERT_TRUE(curve);
    ASSERT_TRUE(ReplaceParamsMaterialsParts({{harness->part(), {measuredSleeve}}}));
    ASSERT_TRUE(world().agent().play(qxhost::Step::moveVertex(curve, 1, 180, 0, 0)));
    // The group of the new parts, made once every part is.
    world().writes().refuseNth(1, qxhost::Write::CreateObject);
    build();
    world().writes().disarm();
    EXPECT_EQ(GetParamsMaterialsPart(harness->part()).at(0).value, "0.180");
    ASSERT_EQ(world().messages.size(), 1u);
    const QString text = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(text.startsWith("Объекты спецификации жгута W1 не обновлены: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nСохранены изменения в документе cabinet.qxa: длины материалов ТУТ 10/5.")) << qPrintable(text);
}

// Parts whose files cannot be written, the temporary folder blocked by a file where it must go or
// the disk full: the call says so once, naming the file, and the harness keeps the parts and the
// "SpcObjects" it had; with room the same call gives them anew.
TEST_F(LocalPartsHarness, PartsThatCannotBeWrittenLeaveTheBillOfMaterialsAsItWas)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}, {L"B", L"2", L"ТУ-2", L"0.01", L"2"}});
    build();
    const Members before = members();
    ASSERT_EQ(before.size(), 2u);
    route(3, {{L"C", L"1", L"ТУ-3", L"0.2", L"3"}});
    const QString blocked = temp.filePath("not-a-folder");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString told = "Объекты спецификации жгута W1 не обновлены: не удалось записать файл «";
    world().expectDiagnostics();
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        world().messages.clear();
        if (full) {
            const qxhost::FileSizeLimit limit(0);
            ASSERT_TRUE(limit.active());
            build();
        } else {
            qputenv("TMPDIR", blocked.toUtf8());
            build();
            qputenv("TMPDIR", temp.path().toUtf8());
        }
        ASSERT_EQ(world().messages.size(), 1u);
        const QString text = QString::fromStdWString(world().messages[0].text);
        EXPECT_TRUE(text.startsWith(told) && text.endsWith("material.qxp».")) << text.toStdString();
        EXPECT_EQ(members(), before);
        EXPECT_EQ(macroCount(), 1);
        EXPECT_EQ(childCount(), 2);
    }
    QFile::remove(blocked);
    world().messages.clear();
    build();
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(members().size(), 3u);
    EXPECT_EQ(childCount(), 3);
    EXPECT_TRUE(noTemporaryFiles());
}

// A run with the host refusing a property ("Количество" among them), an update of a part, a new
// part's document or its taking into the harness, the harness's edit, or the new "SpcObjects" or its
// update, each in turn, new parts and a part an item adds to alike: the call says so once and the
// harness keeps the parts and the "SpcObjects" it had; the run the host takes whole then gives them
// anew.
TEST_F(LocalPartsHarness, APropertyOrPartTheHostRefusesLeavesTheBillOfMaterialsAsItWas)
{
    route(2, {{L"A", L"1", L"ТУ-1", L"0.05", L"1"}});
    build();
    const Members before = members();
    ASSERT_EQ(before.size(), 1u);
    route(3, {{L"C", L"1", L"ТУ-3", L"0.2", L"3"}});
    // The second tape adds to the part the first one makes.
    const MaterialRecord tape{.mark = "Лента", .document = "ГОСТ", .value = "2", .count = "3", .unit = "м", .unitMass = "0.1",
                              .name = "Лента ПВХ", .section = "Материалы", .adapter = "0"};
    ASSERT_TRUE(SaveParamsMaterialsPart(harness->part(), {tape, tape}));
    const QString told = "Объекты спецификации жгута W1 не обновлены: не удалось записать изменения в документ ";
    for (const qxhost::Write kind : {qxhost::Write::SetProperty, qxhost::Write::UpdatePart, qxhost::Write::CreateDocument,
                                     qxhost::Write::AddComponent, qxhost::Write::BeginEdit, qxhost::Write::CreateObject,
                                     qxhost::Write::UpdateObject}) {
        const Members was = members();
        const int children = childCount();
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            if (!point.refusing(world(), [this] { build(); })) {
                ASSERT_GT(point.n, 1);
                EXPECT_TRUE(world().messages.empty());
                EXPECT_EQ(members().size(), 3u);
                EXPECT_EQ(childCount(), 3);
                return;
            }
            ASSERT_EQ(world().messages.size(), 1u);
            const QString text = QString::fromStdWString(world().messages[0].text);
            EXPECT_TRUE(text.startsWith(told)) << text.toStdString();
            EXPECT_EQ(members(), was);
            EXPECT_EQ(macroCount(), 1);
            EXPECT_EQ(childCount(), children);
        });
    }
    EXPECT_NE(members(), before);
}

TEST_F(LocalPartsHarness, GarbageGivesZerosOrNoPartNeverACrash)
{
    Ref<ModelObj> curve = harness->spline(L"S", {{0, 0, 0}, {1000, 0, 0}});
    Ref<ModelObj> contour = harness->route(L"R", {curve}, L"1");
    PartBuilder::rows(*contour, {{L"dop_conn", L"abc", {}}, {L"&", L"$", {}}, {L"dop_creep_p", L"1e400", {}}});
    PartBuilder::rows(*contour, {{L"cable_name", L"$&", {}}, {L"n_cable", L"zz", {}}, {L"Massa", L"-", {}}}, 1);
    PartBuilder::rows(*contour, {{L"junk", L"", {}}}, 2);
    // A route without cables makes no part.
    harness->route(L"R2", {harness->spline(L"S2", {{0, 50, 0}, {500, 50, 0}})}, L"2");
    qxhost::Scene::storage(top->document(), L"Таблица соединений", {L"#", L"&&&", L"a#W1*b#c#W1#$$$$$$"});
    build();
    EXPECT_EQ(macroCount(), 1);
    for (const auto& [name, quantity, mass] : members())
        EXPECT_NE(QString::fromStdWString(quantity + mass).indexOf('.'), -1);
    EXPECT_TRUE(noTemporaryFiles());
}
