// "Создать наборный клеммник": selected terminal rows become one kit subassembly beside the assembly,
// lined up, with the terminals' contacts repeated at its top under their pin names; designations that
// would put the kit's file elsewhere, or over an existing file, are refused before anything changes.
#include "components/TerminalKitNames.h"
#include "designationsfixture.h"
#include "frame/partsearch.h"
#include "support/qtprinters.h"
#include "frame/funcAppConfig.h"

#include "host/agent.h"
#include "host/files.h"
#include "host/writegate.h"
#include "support/refusals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

using Point = std::array<double, 3>;

TEST(TerminalKitNames, DesignationsPrefixesAndContacts)
{
    struct Split {
        const char* designation;
        int position;
        const char* prefix;
        const char* pin;
    };
    for (const Split& c : {Split{"XT1_5", 0, "XT1", "Pin_5"}, Split{"XT3", 2, "XT3", "Pin_2"},
                           Split{"A__1", 0, "A", "Pin_1"}, Split{"_7", 1, "_7", "Pin_1"},
                           Split{"X1_2_3", 4, "X1", "Pin_2"}, Split{"", 0, "", "Pin_0"}}) {
        const TerminalDesignation got = SplitTerminalDesignation(c.designation, c.position);
        EXPECT_EQ(got.prefix, c.prefix) << c.designation;
        EXPECT_EQ(got.pin, c.pin) << c.designation;
    }

    for (const char* good : {"X1", "XT-2", "Клеммы.1", "..a"})
        EXPECT_TRUE(CheckTerminalPrefix(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "X#1", "X*1", "C:", "a;b"})
        EXPECT_FALSE(CheckTerminalPrefix(bad)) << bad;
    EXPECT_EQ(TerminalKitFileName("X1"), "Terminal_X1.qxa");

    struct Contact {
        const char* name;
        int number;
        bool contact;
    };
    for (const Contact& c : {Contact{"Cont_3", 0, true}, Contact{"PIN_1", 9, true}, Contact{"A;4; b", 4, true},
                             Contact{"A;4; b", 3, false}, Contact{"A;4;b", 4, false}, Contact{"MTG_1", 0, false},
                             Contact{"pin1", 0, false}})
        EXPECT_EQ(IsTerminalContactName(c.name, c.number), c.contact) << c.name << " " << c.number;
}

class TerminalKit : public DesignationsTest {
protected:
    void SetUp() override
    {
        DesignationsTest::SetUp();
        models = world().root() + "/models";
        QDir().mkpath(models);
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgPath3DModel] = models;
        folder = QFileInfo(QString::fromStdWString(top->document().path())).absolutePath();
    }
    // A terminal model with mating surfaces and one conjunctive-point contact at (0, 0, 5).
    void matedTerminal(const QString& file)
    {
        model(file, [](qxhost::PartBuilder& b) {
            b.point(L"MTG_1", {0, 0, 0});
            b.point(L"MTG_2", {6, 0, 0});
            b.pointPin(L"pin_1", qxapi::qx3d_conjunctivePoint, {0, 0, 5});
        });
    }
    // A terminal without mating surfaces: a 3 x 4 box, a control-point contact.
    void plainTerminal(const QString& file)
    {
        model(file, [](qxhost::PartBuilder& b) {
            b.bodyBox({0, 0, 0}, {3, 4, 0});
            b.pointPin(L"Cont_1", qxapi::qx3d_controlPoint, {1, 1, 0});
        });
    }
    void model(const QString& file, const std::function<void(qxhost::PartBuilder&)>& build)
    {
        const QString built = scene().file(file, L"Клемма", build);
        ASSERT_TRUE(QFile::rename(built, models + "/" + file));
    }
    void makeKit() { dialog->findChild<QAction*>("action_CreateTerminalBlockKit")->trigger(); }
    // The kit made on a disk that takes 500 bytes: the host notes the short write, the user is told
    // once, naming the kit's file and the assembly, which does not take the kit either.
    void makeKitOnAFullDisk()
    {
        world().expectDiagnostics();
        {
            const qxhost::FileSizeLimit full(500);
            ASSERT_TRUE(full.active());
            makeKit();
        }
        ASSERT_EQ(world().messages.size(), 1u);
        const QStringList told = QString::fromStdWString(world().messages[0].text).split(u'\n');
        ASSERT_EQ(told.size(), 2) << told.join(" / ").toStdString();
        EXPECT_TRUE(told[0].startsWith("Не удалось сохранить файл «") && told[0].endsWith("Terminal_XT1.qxa».")) << told[0].toStdString();
        EXPECT_EQ(told[1], "Не удалось записать изменения в документ cabinet.qxa.");
    }
    void select(const QStringList& designations)
    {
        tree()->clearSelection();
        for (const QString& d : designations) {
            ASSERT_NE(rowOf(d), nullptr) << d.toStdString();
            rowOf(d)->setSelected(true);
        }
    }
    qxapi::IPartsPtr children() const { return top->part()->GetParts(); }
    static Point origin(const qxapi::IPartPtr& part)
    {
        Point p{};
        part->GetPlacement()->GetOrigin(p[0], p[1], p[2]);
        return p;
    }
    // The kit's own top-level points of a kind, by name, with their points in the kit's frame.
    static std::map<QString, Point> points(const qxapi::IPartPtr& kit, int kind)
    {
        std::map<QString, Point> out;
        for (const qxapi::IModelObjectPtr& o : kit->GetModelContainer()->GetObjects(kind)) {
            Point p{};
            if (kind == qxapi::qx3d_conjunctivePoint)
                qxapi::IConjunctivePointPtr(o)->GetPoint(p[0], p[1], p[2]);
            else
                qxapi::IControlPointPtr(o)->GetPoint(p[0], p[1], p[2]);
            out[QString::fromStdWString(o->GetName())] = p;
        }
        return out;
    }
    static Point plus(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
    // What a model file of the models folder holds as its own name and marking, as the host has it in
    // memory.
    std::pair<std::wstring, std::wstring> modelNames(const QString& file)
    {
        const qxhost::DefinitionPtr model = world().loadDefinition((models + "/" + file).toStdWString());
        return model ? std::pair(model->name, model->marking) : std::pair<std::wstring, std::wstring>();
    }
    // Every write of the kit refused in turn, in one way, each point in a project of its own, which
    // judge builds.
    int everyRefusalFresh(Refusing way, const std::function<void(RefusalPoint&)>& judge)
    {
        return EveryRefusal(way, std::nullopt, [&](RefusalPoint& point) {
            if (!fresh) {
                TearDown();
                SetUp();
            }
            fresh = false;
            judge(point);
        });
    }

    QString models;
    QString folder;
    bool fresh = true;
};

TEST_F(TerminalKit, ThreeMatedTerminalsBecomeOneKitBesideTheAssembly)
{
    matedTerminal("terminal.qxa");
    list({L"Клемма#ЗНИ#X1_1#terminal.qxa#", L"Клемма#ЗНИ#X1_2#terminal.qxa#", L"Клемма#ЗНИ#X1_3#terminal.qxa#",
          L"Реле#РЭС#K1##"});
    open();
    select({"X1_1", "X1_2", "X1_3"});
    makeKit();
    EXPECT_TRUE(world().calls("OpenFile").empty());

    const QString file = folder + "/Terminal_X1.qxa";
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(children()->GetCount(), 1);
    const qxapi::IPartPtr kit = children()->GetItem(0);
    EXPECT_EQ(QFileInfo(QString::fromStdWString(kit->GetSourceFileName())).canonicalFilePath(),
              QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(QString::fromStdWString(kit->GetName()), "Клеммник наборный X1");
    EXPECT_EQ(ReadPartMark(kit, "refdes_1"), "X1");

    // Terminals: the first at the kit's origin, unmarked; each contact repeated as its pin.
    const qxapi::IPartsPtr terminals = kit->GetParts();
    ASSERT_EQ(terminals->GetCount(), 3);
    EXPECT_EQ(origin(terminals->GetItem(0)), (Point{0, 0, 0}));
    const std::map<QString, Point> pins = points(kit, qxapi::qx3d_conjunctivePoint);
    ASSERT_EQ(pins.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ReadPartMark(terminals->GetItem(k), "refdes_1"), "") << k;
        const QString pin = QString("Pin_%1").arg(k + 1);
        ASSERT_TRUE(pins.count(pin)) << pin.toStdString();
        EXPECT_EQ(pins.at(pin), plus(origin(terminals->GetItem(k)), {0, 0, 5})) << pin.toStdString();
    }

    // The kit document holds the two mates between neighbours; the assembly keeps no mate on the kit.
    const qxapi::IQuorixDocument3DPtr kitDoc(quorixApp->GetDocuments()->Open(file.toStdWString(), false, false));
    ASSERT_TRUE(kitDoc);
    const qxapi::IMateConstraints3DPtr mates = kitDoc->GetMateConstraints();
    ASSERT_EQ(mates->GetCount(), 2);
    for (int m = 0; m < 2; ++m) {
        const qxapi::IMateConstraint3DPtr mate = mates->GetItem(m);
        EXPECT_EQ(mate->GetType(), qxapi::mc_Coincidence);
        EXPECT_EQ(QString::fromStdWString(mate->GetFirstObject()->GetName()), "MTG_1");
        EXPECT_EQ(QString::fromStdWString(mate->GetSecondObject()->GetName()), "MTG_2");
    }
    kitDoc->Close(0);
    EXPECT_EQ(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(&top->document()))->GetMateConstraints()->GetCount(), 0);

    // The dialog: the terminal rows are gone, the kit is one row of the element list.
    EXPECT_EQ(column(2), (QStringList{"K1", "X1"}));
    EXPECT_EQ(rowOf("X1")->text(3), "Да");
    EXPECT_EQ(tableElements.last(), "Клеммник наборный X1##X1####");
    EXPECT_EQ(rowOf("X1")->data(1, Qt::UserRole).toStringList().size(), 7);
    EXPECT_EQ(dialog->entries().back().second, "X1");
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_F(TerminalKit, UnmatedTerminalsGoOneDiagonalApartAndTheLastPrefixWins)
{
    plainTerminal("plain.qxa");
    top->child(L"Корпус", true).bodyBox({0, 0, 0}, {10, 20, 5});
    list({L"Клемма#ЗНИ#XT5#plain.qxa#", L"Клемма#ЗНИ#XT6#plain.qxa#"});
    open();
    select({"XT5", "XT6"});
    makeKit();

    ASSERT_TRUE(QFileInfo::exists(folder + "/Terminal_XT6.qxa"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Terminal_XT5.qxa"));
    ASSERT_EQ(children()->GetCount(), 2);
    const qxapi::IPartPtr kit = children()->GetItem(1);
    EXPECT_EQ(ReadPartMark(kit, "refdes_1"), "XT6");
    // The first terminal went to the far corner of the cabinet's box; the kit takes its place.
    EXPECT_EQ(origin(kit), (Point{10, 20, 5}));
    const qxapi::IPartsPtr terminals = kit->GetParts();
    ASSERT_EQ(terminals->GetCount(), 2);
    EXPECT_EQ(origin(terminals->GetItem(1)), (Point{5, 0, 0}));
    const std::map<QString, Point> pins = points(kit, qxapi::qx3d_controlPoint);
    EXPECT_EQ(pins, (std::map<QString, Point>{{"Pin_0", {1, 1, 0}}, {"Pin_1", {6, 1, 0}}}));
}

TEST_F(TerminalKit, APlacedTerminalIsFoundAndARowWithoutAModelPutsTheKitAtTheOrigin)
{
    plainTerminal("plain.qxa");
    top->child(L"Корпус", true).bodyBox({0, 0, 0}, {10, 20, 5});
    // XT1_1 is placed already, with a designated connector below it.
    const QString placed = scene().file("placed.qxa", L"Клемма", [](qxhost::PartBuilder& b) {
        b.child(L"Гнездо").designate(L"XS");
    });
    qxhost::PartBuilder block = top->insert(placed);
    block.designate(L"XT1_1").origin(40, 0, 0);
    qxhost::PartBuilder(block.document(), {1, 0}).designate(L"XT1_1", L"XS");
    list({L"Клемма#ЗНИ#XT1_0#missing.qxa#", L"Клемма#ЗНИ#XT1_1##", L"Клемма#ЗНИ#XT1_2#plain.qxa#"});
    open();
    ASSERT_EQ(rowOf("XT1_1")->childCount(), 1);
    select({"XT1_0", "XT1_1", "XT1_2"});
    rowOf("XT1_1")->child(0)->setSelected(true); // a connector row goes with its block's row
    world().agent() << qxhost::Step::cancelFile();
    makeKit();

    ASSERT_TRUE(QFileInfo::exists(folder + "/Terminal_XT1.qxa"));
    ASSERT_EQ(children()->GetCount(), 2);
    const qxapi::IPartPtr kit = children()->GetItem(1);
    EXPECT_EQ(origin(kit), (Point{0, 0, 0}));
    EXPECT_EQ(kit->GetParts()->GetCount(), 2);
    EXPECT_EQ(points(kit, qxapi::qx3d_controlPoint).count("Pin_2"), 1u);
    EXPECT_EQ(column(2), (QStringList{"XT1"}));
}

// A kit whose file the disk cannot take: the message names it, and the terminals keep their rows
// and their marks; with room the same kit is formed.
TEST_F(TerminalKit, AKitThatCannotBeWrittenLeavesTheTerminalsAsTheyWere)
{
    const QString placed = scene().file("placed.qxa", L"Клемма", [](qxhost::PartBuilder& b) {
        b.child(L"Гнездо").designate(L"XS");
    });
    for (const wchar_t* designation : {L"XT1_1", L"XT1_2"}) {
        qxhost::PartBuilder block = top->insert(placed);
        block.designate(designation);
        qxhost::PartBuilder(block.document(), {static_cast<int>(children()->GetCount()) - 1, 0}).designate(designation, L"XS");
    }
    list({L"Клемма#ЗНИ#XT1_1##", L"Клемма#ЗНИ#XT1_2##"});
    open();
    select({"XT1_1", "XT1_2"});
    const std::vector<QString> storedBefore = stored();
    makeKitOnAFullDisk();
    EXPECT_FALSE(QFileInfo::exists(folder + "/Terminal_XT1.qxa"));
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(column(2), (QStringList{"XT1_1", "XT1_2"}));
    ASSERT_EQ(children()->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const qxapi::IPartPtr terminal = children()->GetItem(i);
        EXPECT_EQ(ReadPartMark(terminal, "refdes_1"), QString("XT1_%1").arg(i + 1));
        EXPECT_EQ(ReadPartMark(terminal->GetParts()->GetItem(0), "refdes_2"), "XS");
    }

    select({"XT1_1", "XT1_2"});
    makeKit();
    EXPECT_TRUE(QFileInfo::exists(folder + "/Terminal_XT1.qxa"));
    EXPECT_EQ(column(2), (QStringList{"XT1"}));
    EXPECT_EQ(world().messages.size(), 1u);
}

// The same with terminals the attempt inserts from their models: a kit that cannot be formed takes
// them out again, so the next attempt leaves one kit and no loose terminal.
TEST_F(TerminalKit, AKitThatCannotBeWrittenTakesOutTheTerminalsItInserted)
{
    matedTerminal("terminal.qxa");
    list({L"Клемма#ЗНИ#XT1_1#terminal.qxa#", L"Клемма#ЗНИ#XT1_2#terminal.qxa#"});
    open();
    select({"XT1_1", "XT1_2"});
    const std::vector<QString> storedBefore = stored();
    makeKitOnAFullDisk();
    EXPECT_FALSE(QFileInfo::exists(folder + "/Terminal_XT1.qxa"));
    EXPECT_EQ(children()->GetCount(), 0);
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(column(2), (QStringList{"XT1_1", "XT1_2"}));

    select({"XT1_1", "XT1_2"});
    makeKit();
    EXPECT_EQ(world().messages.size(), 1u);
    ASSERT_EQ(children()->GetCount(), 1);
    const qxapi::IPartPtr kit = children()->GetItem(0);
    EXPECT_EQ(ReadPartMark(kit, "refdes_1"), "XT1");
    EXPECT_EQ(kit->GetParts()->GetCount(), 2);
    EXPECT_EQ(column(2), (QStringList{"XT1"}));
}

// The kit of two terminals it inserts, with each write of one kind the host refuses in turn: a kit
// that cannot be made whole is taken out again with its file and the terminals it inserted, whose
// model file keeps its own name and marking, the list and the tree stay, and the user is told once;
// the write taken whole forms the kit.
class TerminalKitRefused : public TerminalKit, public ::testing::WithParamInterface<qxhost::Write> {};

TEST_P(TerminalKitRefused, AKitTheHostRefusesAnywhereIsTakenOutWholeAndToldOnce)
{
    matedTerminal("terminal.qxa");
    list({L"Клемма проходная#ЗНИ#XT1_1#terminal.qxa#", L"Клемма проходная#ЗНИ#XT1_2#terminal.qxa#"});
    open();
    const std::vector<QString> storedBefore = stored();
    const QString kitFile = folder + "/Terminal_XT1.qxa";
    const auto modelOwn = modelNames("terminal.qxa");
    ASSERT_EQ(modelOwn.first, L"Клемма");
    EveryRefusal(Refusing::One, GetParam(), [&](RefusalPoint& point) {
        select({"XT1_1", "XT1_2"});
        const bool refused = point.refusing(world(), [this] { makeKit(); });
        EXPECT_TRUE(dialog->isEnabled());
        if (!refused) {
            ASSERT_GT(point.n, 1);
            EXPECT_TRUE(world().messages.empty());
            ASSERT_EQ(children()->GetCount(), 1);
            const qxapi::IPartPtr kit = children()->GetItem(0);
            EXPECT_EQ(ReadPartMark(kit, "refdes_1"), "XT1");
            EXPECT_EQ(kit->GetParts()->GetCount(), 2);
            EXPECT_EQ(points(kit, qxapi::qx3d_conjunctivePoint).size(), 2u);
            EXPECT_EQ(column(2), (QStringList{"XT1"}));
            EXPECT_EQ(stored(), (std::vector<QString>{"Клеммник наборный XT1##XT1####"}));
            return;
        }
        // What was refused, then the assembly, which the kit taken out leaves without it.
        ASSERT_EQ(world().messages.size(), 1u);
        const QStringList told = QString::fromStdWString(world().messages[0].text).split(u'\n');
        const QString assembly = "Не удалось записать изменения в документ cabinet.qxa.";
        const QString& first = told.front();
        EXPECT_TRUE(told.back() == assembly && told.size() <= 2 &&
                    (first == assembly || first == "Не удалось записать изменения в документ Terminal_XT1.qxa." ||
                     first == "Не удалось сохранить перечень элементов документа cabinet.qxa." ||
                     (first.startsWith("Не удалось сохранить файл «") && first.endsWith("Terminal_XT1.qxa»."))))
            << told.join(" / ").toStdString();
        EXPECT_EQ(children()->GetCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(kitFile));
        EXPECT_TRUE(modelNames("terminal.qxa") == modelOwn) << point.describe();
        EXPECT_EQ(stored(), storedBefore);
        EXPECT_EQ(column(2), (QStringList{"XT1_1", "XT1_2"}));
        EXPECT_EQ(column(3), (QStringList{"", ""}));
    });
}

INSTANTIATE_TEST_SUITE_P(Writes, TerminalKitRefused,
                         ::testing::Values(qxhost::Write::AddComponent, qxhost::Write::AddRow, qxhost::Write::CreateAttribute,
                                           qxhost::Write::DeleteTable, qxhost::Write::UpdatePart, qxhost::Write::AddMate,
                                           qxhost::Write::UpdateMate, qxhost::Write::CreateObject,
                                           qxhost::Write::UpdateObject, qxhost::Write::AddStorage, qxhost::Write::Save),
                         [](const ::testing::TestParamInfo<qxhost::Write>& kind) {
                             return std::string(qxhost::writeName(kind.param));
                         });

// A kit of terminals it inserts, with each write of any kind refused in turn, that write alone and
// every write from it on: the kit's journal takes back the terminals it inserted and the kit formed
// of them wherever it gives up, their model file getting its own name and marking back. Refused
// once, the state it started from stands; refused for good, each part the host keeps is named, and
// the kit's file stays only with a kit it keeps, named as kept. Told once either way.
TEST_F(TerminalKit, AKitGivenUpLeavesItsStartOrNamesWhatTheHostKept)
{
    for (const Refusing way : {Refusing::One, Refusing::EverythingFrom}) {
        const int refused = everyRefusalFresh(way, [&](RefusalPoint& point) {
            matedTerminal("terminal.qxa");
            list({L"Клемма проходная#ЗНИ#XT1_1#terminal.qxa#", L"Клемма проходная#ЗНИ#XT1_2#terminal.qxa#"});
            open();
            const std::vector<QString> storedBefore = stored();
            const auto modelOwn = modelNames("terminal.qxa");
            select({"XT1_1", "XT1_2"});
            const bool refusedHere = point.refusing(world(), [this] { makeKit(); });
            EXPECT_TRUE(dialog->isEnabled());
            if (!refusedHere) {
                EXPECT_TRUE(world().messages.empty());
                ASSERT_EQ(children()->GetCount(), 1);
                EXPECT_EQ(ReadPartMark(children()->GetItem(0), "refdes_1"), "XT1");
                return;
            }
            ASSERT_EQ(world().messages.size(), 1u) << point.describe();
            const QString told = QString::fromStdWString(world().messages[0].text);
            EXPECT_TRUE(modelNames("terminal.qxa") == modelOwn) << point.describe();
            EXPECT_EQ(stored(), storedBefore) << point.describe();
            EXPECT_EQ(column(2), (QStringList{"XT1_1", "XT1_2"}));
            EXPECT_EQ(column(3), (QStringList{"", ""}));
            for (int i = 0; i < children()->GetCount(); ++i) {
                const QString name = QString::fromStdWString(children()->GetItem(i)->GetName());
                EXPECT_NE(way, Refusing::One) << name.toStdString() << " stays at " << point.describe();
                EXPECT_TRUE(told.contains("Не удалось удалить объекты документа cabinet.qxa: ") && told.contains("«" + name))
                    << name.toStdString() << " stays unnamed at " << point.describe() << ": " << told.toStdString();
            }
            if (QFileInfo::exists(folder + "/Terminal_XT1.qxa")) {
                EXPECT_TRUE(told.contains("Сохранены изменения в документе Terminal_XT1.qxa: Клеммник наборный XT1."))
                    << point.describe() << ": " << told.toStdString();
            }
        });
        EXPECT_GT(refused, 10);
    }
}

// Terminals placed before hold the user's work: a kit of them whose contacts or mates the host
// refuses, or whose host mate it keeps, keeps them, formed, and tells once what its file lacks and
// what the kit keeps in the assembly, in its file and in the terminals' own file.
TEST_F(TerminalKit, AKitOfPlacedTerminalsKeepsThemAndTellsWhatItLacks)
{
    const struct {
        qxhost::Write kind;
        const char* refused;
        std::size_t contacts;
    } cases[] = {
        {qxhost::Write::AddMate, "Не удалось записать изменения в документ Terminal_XT1.qxa.", 2},
        {qxhost::Write::CreateObject, "Не удалось записать изменения в документ Terminal_XT1.qxa.", 0},
        {qxhost::Write::DeleteObjects, "Не удалось записать изменения в документ cabinet.qxa.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qxhost::writeName(c.kind));
        // Each kind in a project of its own.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        matedTerminal("terminal.qxa");
        for (const wchar_t* designation : {L"XT1_1", L"XT1_2"})
            top->insert(models + "/terminal.qxa").designate(designation);
        list({L"Клемма#ЗНИ#XT1_1##", L"Клемма#ЗНИ#XT1_2##"});
        open();
        world().messages.clear();
        select({"XT1_1", "XT1_2"});
        world().writes().refuseEvery(c.kind);
        makeKit();
        world().writes().disarm();
        ASSERT_EQ(world().messages.size(), 1u);
        const QStringList told = QString::fromStdWString(world().messages[0].text).split(u'\n');
        EXPECT_EQ(told.front(), c.refused) << told.join(" / ").toStdString();
        for (const char* kept : {"Сохранены изменения в документе cabinet.qxa: Клеммник наборный XT1.",
                                 "Сохранены изменения в документе Terminal_XT1.qxa: Клеммник наборный XT1."})
            EXPECT_TRUE(told.contains(kept)) << kept << ": " << told.join(" / ").toStdString();
        EXPECT_TRUE(told.back().startsWith("Сохранены изменения в документе terminal.qxa: «Клеммник наборный XT1/"))
            << told.join(" / ").toStdString();
        ASSERT_EQ(children()->GetCount(), 1);
        const qxapi::IPartPtr kit = children()->GetItem(0);
        EXPECT_EQ(ReadPartMark(kit, "refdes_1"), "XT1");
        EXPECT_EQ(kit->GetParts()->GetCount(), 2);
        EXPECT_EQ(points(kit, qxapi::qx3d_conjunctivePoint).size(), c.contacts);
        EXPECT_EQ(column(2), (QStringList{"XT1"}));
    }
}

// Placed terminals with each write of the kit refused in turn, that write alone and every write from
// it on: the kit carries its designation; or no kit is formed and the terminals keep theirs; or the
// kit stands without one, and the message names in the assembly each terminal that gave its
// designation up.
TEST_F(TerminalKit, AKitLeftWithoutItsDesignationNamesEveryTerminalThatGaveItsUp)
{
    int undesignated = 0;
    for (const Refusing way : {Refusing::One, Refusing::EverythingFrom}) {
        const int refused = everyRefusalFresh(way, [&](RefusalPoint& point) {
            matedTerminal("terminal.qxa");
            for (const wchar_t* designation : {L"XT1_1", L"XT1_2"})
                top->insert(models + "/terminal.qxa").designate(designation);
            list({L"Клемма#ЗНИ#XT1_1##", L"Клемма#ЗНИ#XT1_2##"});
            open();
            select({"XT1_1", "XT1_2"});
            const bool refusedHere = point.refusing(world(), [this] { makeKit(); });
            EXPECT_TRUE(dialog->isEnabled());
            const qxapi::IPartPtr first = children()->GetItem(0);
            const QString message = world().messages.empty() ? QString() : QString::fromStdWString(world().messages.back().text);
            if (children()->GetCount() == 2) {
                // No kit: each terminal keeps its designation, or the host did not let it back, named.
                EXPECT_TRUE(refusedHere);
                for (int i = 0; i < 2; ++i)
                    EXPECT_TRUE(ReadPartMark(children()->GetItem(i), "refdes_1") == QStringLiteral("XT1_%1").arg(i + 1) ||
                                message.contains("Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Клемма»"))
                        << i << ": " << message.toStdString();
                return;
            }
            ASSERT_EQ(children()->GetCount(), 1);
            EXPECT_EQ(first->GetParts()->GetCount(), 2);
            if (ReadPartMark(first, "refdes_1") == "XT1")
                return;
            EXPECT_TRUE(refusedHere);
            ++undesignated;
            ASSERT_EQ(world().messages.size(), 1u);
            const QStringList told = message.split(u'\n');
            const auto kept = std::find_if(told.begin(), told.end(), [](const QString& line) {
                return line.startsWith("Сохранены изменения в документе cabinet.qxa: ");
            });
            ASSERT_NE(kept, told.end()) << told.join(" / ").toStdString();
            // Both terminals, of one title, under it.
            EXPECT_TRUE(kept->contains("атрибуты «Клеммник наборный XT1/Клемма»")) << kept->toStdString();
        });
        EXPECT_GT(refused, 10);
    }
    // The host refusing the kit's designation is among the points.
    EXPECT_GT(undesignated, 0);
}

TEST_F(TerminalKit, PrefixesThatLeaveTheFolderAreRefusedBeforeAnyChange)
{
    plainTerminal("plain.qxa");
    for (const char* bad : {"../x_1", "a/b_2"}) {
        SCOPED_TRACE(bad);
        const std::wstring row = L"Клемма#ЗНИ#" + QString(bad).toStdWString() + L"#plain.qxa#";
        list({L"Клемма#ЗНИ#X2_1#plain.qxa#", row});
        open();
        select({"X2_1", bad});
        const QStringList before = column(2);
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files);
        const QStringList aboveBefore = QDir(folder + "/..").entryList(QDir::Files);
        {
            ModalScript modal(world());
            modal.answerMessage();
            makeKit();
            ASSERT_EQ(modal.messages().size(), 1u);
            EXPECT_EQ(modal.messages()[0].text, QString("Недопустимые символы БЦО ") + bad);
        }
        EXPECT_EQ(children()->GetCount(), 0);
        EXPECT_EQ(column(2), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore);
        EXPECT_EQ(QDir(folder + "/..").entryList(QDir::Files), aboveBefore);
        EXPECT_TRUE(world().calls("FormSubassembly").empty());
        EXPECT_TRUE(dialog->isEnabled());
        dialog.reset();
    }
}

TEST_F(TerminalKit, AnExistingKitFileIsNeverOverwrittenAndAnEmptyGatheringDoesNothing)
{
    plainTerminal("plain.qxa");
    QFile existing(folder + "/Terminal_X3.qxa");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    list({L"Клемма#ЗНИ#X3_1#plain.qxa#", L"Клемма#ЗНИ#XT9", L"Клемма#ЗНИ#XT9_1"});
    open();
    select({"X3_1"});
    {
        ModalScript modal(world());
        modal.answerMessage();
        makeKit();
        ASSERT_EQ(modal.messages().size(), 1u);
        EXPECT_TRUE(modal.messages()[0].text.contains("Terminal_X3.qxa"));
    }
    QFile kept(folder + "/Terminal_X3.qxa");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
    EXPECT_EQ(children()->GetCount(), 0);

    // Rows that give no model: nothing is formed and the rows stay.
    select({"XT9", "XT9_1"});
    makeKit();
    EXPECT_FALSE(QFileInfo::exists(folder + "/Terminal_XT9.qxa"));
    EXPECT_TRUE(world().calls("FormSubassembly").empty());
    EXPECT_EQ(column(2), (QStringList{"X3_1", "XT9", "XT9_1"}));
    EXPECT_TRUE(dialog->isEnabled());
}

} // namespace
