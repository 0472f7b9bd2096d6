// The pick process "Выбор компонентов" driven by the scripted user, and its results taken into the
// address combos of the add-connection dialog.
#include "connection_table/CGetPartsForConnect.h"
#include "connection_table/DlgAddConnect.h"

#include "addconnectwidgets.h"

#include "support/libraryfixture.h"
#include "support/probestep.h"

#include "host/agent.h"
#include "host/panel.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <functional>
#include <memory>

using qxhost::Step;
using namespace qxapi;

namespace {

const std::wstring caption = L"Выбор компонентов";
const std::wstring owner = L"VivevCGetPartsForConnect";
const std::wstring noBlock = L"Указанный компонент не имеет БЦО или входит в жгут";
const std::wstring noCord = L"Указанный компонент не имеет БЦО или не принадлежит жгуту/кабелю";
const std::wstring otherHarness = L"Соединитель в составе другого жгута";

enum { idPartFrom = 1, idCordFrom = 3, idPartTo = 5, idCordTo = 7 };

QStringList textsOf(const std::vector<FoundPart>& entries)
{
    QStringList out;
    for (const FoundPart& s : entries)
        out << s.second;
    return out;
}

QStringList itemsOf(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Blocks A1 and A2, each with connector X1; harness W1 with XS1 and XS2, harness W2 with XS5.
class PartsForConnect : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("a.qxa", L"Шкаф"));
        qxhost::PartBuilder a1 = top->block(L"Блок питания", L"A1");
        a1Body = a1.object(qx3d_face, L"body");
        take(a1.connector(L"Вилка 4", {L"pin_1", L"pin_2"}).designate(L"A1", L"X1"), a1x1, pinA1);
        qxhost::PartBuilder a2 = top->block(L"Блок управления", L"A2");
        take(a2.connector(L"Вилка 4", {L"pin_1", L"pin_2"}).designate(L"A2", L"X1"), a2x1, pinA2);
        qxhost::PartBuilder w1 = top->harnessPart(L"Жгут питания", L"W1");
        w1Body = w1.object(qx3d_face, L"sleeve");
        take(w1.connector(L"Розетка 4", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS1"), xs1, pinXS1);
        take(w1.connector(L"Розетка 4", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS2"), xs2, pinXS2);
        qxhost::PartBuilder w2 = top->harnessPart(L"Жгут вентилятора", L"W2");
        take(w2.connector(L"Розетка 2", {L"pin_1"}).designate(L"W2", L"XS5"), xs5, pinXS5);
        probeWindow.setObjectName("probe");
        probeWindow.show();
    }
    void TearDown() override
    {
        a1Body.reset();
        w1Body.reset();
        a1x1 = a2x1 = xs1 = xs2 = xs5 = {};
        pinA1 = pinA2 = pinXS1 = pinXS2 = pinXS5 = {};
        top.reset();
        activeDocumentForDialog = {};
        LibraryTest::TearDown();
    }

    static IQuorixAPIObjectPtr api(const qxhost::Ref<qxhost::ModelObj>& o)
    {
        return IQuorixAPIObjectPtr(static_cast<IQuorixAPIObject*>(o.get()));
    }
    static void take(const qxhost::PartBuilder& connector, IPartPtr& part, IQuorixAPIObjectPtr& pin)
    {
        part = connector.part();
        pin = IQuorixAPIObjectPtr(connector.contact(L"pin_1"));
    }
    qxhost::UserAgent& agent() { return world().agent(); }

    IPropertyControlPtr control(int id) const
    {
        qxhost::PanelBase* panel = world_->findPanel(caption);
        return panel ? panel->control(id) : IPropertyControlPtr();
    }
    // The text of an end's edit, by the id of its box (the edit's id is one less).
    std::wstring shown(int boxId) const { return IPropertyEditPtr(control(boxId - 1))->GetText(); }
    IPropertyCheckBoxPtr box(int id) const { return IPropertyCheckBoxPtr(control(id)); }
    // The checked boxes, in id order.
    std::vector<int> checkedBoxes() const
    {
        std::vector<int> ids;
        for (int id : {idPartFrom, idCordFrom, idPartTo, idCordTo})
            if (IPropertyCheckBoxPtr box = IPropertyCheckBoxPtr(control(id)); box && box->IsChecked())
                ids.push_back(id);
        return ids;
    }
    std::vector<IQuorixAPIObjectPtr> selection() const
    {
        return world_->app().GetActiveDocument() ? IQuorixDocument3DPtr(world_->app().GetActiveDocument())
                                                       ->GetSelectionManager()
                                                       ->GetSelectedObjects()
                                                 : std::vector<IQuorixAPIObjectPtr>();
    }
    bool selected(const IPartPtr& part) const
    {
        for (const IQuorixAPIObjectPtr& o : selection())
            if (SameObject(o, part))
                return true;
        return false;
    }

    std::unique_ptr<qxhost::PartBuilder> top;
    IPartPtr a1x1, a2x1, xs1, xs2, xs5;
    IQuorixAPIObjectPtr pinA1, pinA2, pinXS1, pinXS2, pinXS5;
    qxhost::Ref<qxhost::ModelObj> a1Body, w1Body;
    QWidget probeWindow;
};

} // namespace

TEST_F(PartsForConnect, FourPicksFillSevenEntriesMovingThroughTheBoxes)
{
    std::vector<std::vector<int>> boxes;
    bool startSelected = false, harnessSelected = false;
    auto snapshot = [&] { boxes.push_back(checkedBoxes()); };
    agent() << probe(snapshot) << Step::pick(pinA1).on(caption) << probe(snapshot) << probe([&] {
        startSelected = selected(a1x1) && selected(a1x1->GetParentPart()) && selection().size() == 2;
    }) << Step::pick(pinXS1)
            << probe(snapshot) << probe([&] {
                   harnessSelected = selected(xs1) && selected(xs1->GetParentPart()) &&
                                     selected(a1x1) && selection().size() == 4;
               })
            << Step::pick(pinA2) << probe(snapshot) << Step::pick(pinXS2) << probe(snapshot)
            << Step::pressButton(pbEnter);
    CGetPartsForConnect p;

    EXPECT_EQ(textsOf(p.Result()), (QStringList{"A1", "X1", "A2", "X1", "W1", "XS1", "XS2"}));
    ASSERT_EQ(p.Result().size(), 7u);
    const IPartPtr expected[] = {a1x1->GetParentPart(), a1x1, a2x1->GetParentPart(),
                                 a2x1, xs1->GetParentPart(), xs1, xs2};
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(SameObject(p.Result()[size_t(k)].first, expected[k])) << k;
    EXPECT_EQ(shown(idPartFrom), L"A1*X1 Вилка 4");
    EXPECT_EQ(shown(idCordFrom), L"W1*XS1 Розетка 4");
    EXPECT_EQ(shown(idPartTo), L"A2*X1 Вилка 4");
    EXPECT_EQ(shown(idCordTo), L"W1*XS2 Розетка 4");
    const std::vector<std::vector<int>> progression{
        {idPartFrom}, {idCordFrom}, {idPartTo}, {idCordTo}, {idCordTo}};
    EXPECT_EQ(boxes, progression);
    EXPECT_TRUE(startSelected);
    EXPECT_TRUE(harnessSelected);

    // The end leaves no handler, no highlight and no selection behind.
    EXPECT_EQ(world().liveHandlers(owner), 0);
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(world().calls("UnchooseAll").empty());
    EXPECT_FALSE(agent().failed());
}

TEST_F(PartsForConnect, BodiesOfABlockAndOfAHarnessGiveTheirDesignationsAlone)
{
    agent() << Step::pick(api(a1Body)) << Step::setCheck(idCordFrom, true) << Step::pick(api(w1Body))
            << Step::pick(pinA2) << Step::pick(pinXS2) << Step::pick(pinXS1) << Step::pressButton(pbEnter);
    CGetPartsForConnect p;
    ASSERT_EQ(p.Result().size(), 7u);
    EXPECT_EQ(textsOf(p.Result()), (QStringList{"A1", "", "A2", "X1", "W1", "", "XS1"}));
    EXPECT_TRUE(SameObject(p.Result()[0].first, a1x1->GetParentPart()));
    EXPECT_FALSE(p.Result()[1].first);
    EXPECT_FALSE(p.Result()[5].first);
    EXPECT_EQ(shown(idPartFrom), L"A1 Блок питания");
    EXPECT_EQ(shown(idCordFrom), L"W1 Жгут питания");
    // The end's harness-side box stays checked: a further pick replaces its connector.
    EXPECT_TRUE(box(idCordTo)->IsChecked());
    EXPECT_EQ(shown(idCordTo), L"W1*XS1 Розетка 4");
}

TEST_F(PartsForConnect, RefusedPicks)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        QStringList texts;
        std::wstring fromEdit, cordFromEdit, cordToEdit;
        std::vector<int> boxes;
        std::size_t messages;
    };
    const std::vector<Case> cases{
        {"a harness connector for an external end",
         {Step::pick(pinXS1)},
         {"---", "---", "---", "---", "---", "---", "---"},
         noBlock, L"", L"", {idPartFrom}, 0},
        {"a block for a harness-side end before any harness",
         {Step::setCheck(idCordFrom, true), Step::pick(api(a1Body))},
         {"---", "---", "---", "---", "---", "---", "---"},
         L"", noCord, L"", {idCordFrom}, 0},
        {"a second harness keeps the first and the edit",
         {Step::setCheck(idCordFrom, true), Step::pick(pinXS1), Step::setCheck(idCordTo, true),
          Step::pick(pinXS5), Step::answer(qxAnswerOk)},
         {"---", "---", "---", "---", "W1", "XS1", "---"},
         L"", L"W1*XS1 Розетка 4", L"", {idCordTo}, 1},
        {"a block once the harness is chosen",
         {Step::setCheck(idCordFrom, true), Step::pick(pinXS1), Step::setCheck(idCordFrom, true),
          Step::pick(pinA1), Step::answer(qxAnswerOk)},
         {"---", "---", "---", "---", "W1", "---", "---"},
         L"", L"W1*XS1 Розетка 4", L"", {idCordFrom}, 1},
    };
    for (const Case& c : cases) {
        world().messages.clear();
        agent().queue(c.steps) << Step::pressButton(pbEnter);
        CGetPartsForConnect p;
        EXPECT_EQ(textsOf(p.Result()), c.texts) << c.what;
        EXPECT_EQ(shown(idPartFrom), c.fromEdit) << c.what;
        EXPECT_EQ(shown(idCordFrom), c.cordFromEdit) << c.what;
        EXPECT_EQ(shown(idCordTo), c.cordToEdit) << c.what;
        std::vector<int> boxes;
        const std::pair<int, IPropertyCheckBoxPtr> all[] = {
            {idPartFrom, box(idPartFrom)}, {idCordFrom, box(idCordFrom)}, {idPartTo, box(idPartTo)},
            {idCordTo, box(idCordTo)}};
        for (const auto& [id, checkBox] : all)
            if (checkBox->IsChecked())
                boxes.push_back(id);
        EXPECT_EQ(boxes, c.boxes) << c.what;
        ASSERT_EQ(world().messages.size(), c.messages) << c.what;
        if (c.messages) {
            EXPECT_EQ(world().messages[0].text, otherHarness);
            EXPECT_EQ(world().messages[0].type, qxMessageError);
            EXPECT_EQ(world().messages[0].buttons, qxButtonSetOk);
            // The first harness stays the connection's harness.
            EXPECT_TRUE(SameObject(p.Result()[4].first, xs1->GetParentPart()));
        }
    }
    EXPECT_FALSE(agent().failed());
}

TEST_F(PartsForConnect, AnObjectOutsideTheModelChangesNoSlot)
{
    qxhost::PartBuilder other = scene().assembly("other.qxa");
    const IQuorixAPIObjectPtr foreignPin(
        other.block(L"Чужой блок", L"A9").connector(L"Вилка", {L"pin_1"}).designate(L"A9", L"X9").contact(L"pin_1"));
    top->document().Activate();
    agent() << Step::pick(pinA1) << Step::setCheck(idPartFrom, true) << Step::pick(foreignPin)
            << Step::pressButton(pbEnter);
    CGetPartsForConnect p;
    EXPECT_EQ(textsOf(p.Result()), (QStringList{"A1", "X1", "---", "---", "---", "---", "---"}));
    EXPECT_EQ(shown(idPartFrom), L"A1*X1 Вилка 4");
    EXPECT_TRUE(box(idPartFrom)->IsChecked());
}

TEST_F(PartsForConnect, ButtonsAndTheHostEnd)
{
    agent() << Step::pick(pinA1) << Step::pressButton(pbEsc);
    CGetPartsForConnect cancelled;
    EXPECT_TRUE(cancelled.Result().empty());

    agent() << Step::pressButton(pbEnter);
    CGetPartsForConnect untouched;
    EXPECT_EQ(textsOf(untouched.Result()), QStringList(7, "---"));

    agent() << Step::pick(pinA1) << Step::hostEnd();
    CGetPartsForConnect ended;
    EXPECT_EQ(textsOf(ended.Result()).mid(0, 2), (QStringList{"A1", "X1"}));
    EXPECT_EQ(world().liveHandlers(owner), 0);
    EXPECT_FALSE(agent().failed());
}

TEST_F(PartsForConnect, HarnessDocumentOffersOnlyItsOwnConnectors)
{
    qxhost::PartBuilder w = scene().assembly("w7.qxa", L"Жгут W7");
    w.harness(L"W7");
    qxhost::PartBuilder c1 = w.connector(L"Розетка", {L"pin_1"}).designate(L"XS1");
    qxhost::PartBuilder c2 = w.connector(L"Вилка", {L"pin_1"}).designate(L"XS2");
    qxhost::Ref<qxhost::ModelObj> loose = w.child(L"Хомут", true).object(qx3d_face, L"f");
    std::vector<int> afterFirst;
    agent() << Step::setCheck(idCordFrom, true) << Step::pick(IQuorixAPIObjectPtr(c1.contact(L"pin_1"))) << probe([&] { afterFirst = checkedBoxes(); })
            << Step::pick(IQuorixAPIObjectPtr(c2.contact(L"pin_1"))) << Step::pick(api(loose)) << Step::pressButton(pbEnter);
    CGetPartsForConnect p;
    EXPECT_TRUE(p.InHarnessDocument());
    EXPECT_EQ(p.HarnessDesignation(), "W7");
    EXPECT_FALSE(box(idPartFrom)->IsVisible());
    EXPECT_FALSE(control(CGetPartsForConnect::idNamePartFrom)->IsVisible());
    EXPECT_FALSE(box(idPartTo)->IsVisible());
    EXPECT_FALSE(control(CGetPartsForConnect::idNamePartTo)->IsVisible());
    EXPECT_TRUE(box(idCordFrom)->IsVisible());
    EXPECT_EQ(afterFirst, std::vector<int>{idCordTo});
    // Both harness-side boxes checked: the start takes the pick, then only the end is checked.
    EXPECT_EQ(textsOf(p.Result()), (QStringList{"---", "---", "---", "---", "W7", "XS1", ""}));
    EXPECT_TRUE(SameObject(p.Result()[4].first, w.part()));
    EXPECT_EQ(shown(idCordFrom), L"W7*XS1 Розетка");
    EXPECT_EQ(shown(idCordTo), L"W7 Жгут W7");
    EXPECT_TRUE(world().messages.empty());
}

// The pick button of the add-connection dialog.
class PartsForConnectDialog : public PartsForConnect {
protected:
    void open()
    {
        dialog = std::make_unique<DlgAddConnect>(AddConnectInput());
        dialog->initDlgAddConnect();
    }
    void TearDown() override
    {
        dialog.reset();
        PartsForConnect::TearDown();
    }
    QList<QComboBox*> combos()
    {
        return {combo("comboBox_StartAdrLeft"),  combo("comboBox_StartAdrRight"),  combo("comboBox_NameWispLeft"),
                combo("comboBox_NameWispMid"),   combo("comboBox_NameWispRight"),  combo("comboBox_EndAdrLeft"),
                combo("comboBox_EndAdrRight"),   combo("comboBox_LeftNumContact"), combo("comboBox_RightNumContact")};
    }
    // Items and current text of every address and contact combo.
    QList<QStringList> state()
    {
        QList<QStringList> out;
        for (QComboBox* c : combos())
            out << (itemsOf(c) << "current:" + c->currentText());
        return out;
    }
    // The dialog's widgets by their object names.
    QComboBox* combo(const char* name) const { return addconnect::combo(dialog.get(), name); }
    QAbstractButton* button(const char* name) const { return addconnect::button(dialog.get(), name); }

    std::unique_ptr<DlgAddConnect> dialog;
};

TEST_F(PartsForConnectDialog, PickedEndsFillTheAddressCombos)
{
    open();
    agent() << Step::pick(pinA1) << Step::pick(pinXS1) << Step::pick(pinA2) << Step::pick(pinXS2)
            << Step::pressButton(pbEnter);
    button("pushButton_SelectInAssembly")->click();

    EXPECT_EQ(combo("comboBox_StartAdrLeft")->currentText(), "A1");
    EXPECT_EQ(itemsOf(combo("comboBox_StartAdrRight")), (QStringList{"---", "X1"}));
    EXPECT_EQ(combo("comboBox_StartAdrRight")->currentText(), "X1");
    EXPECT_EQ(combo("comboBox_NameWispMid")->currentText(), "W1");
    EXPECT_EQ(itemsOf(combo("comboBox_NameWispLeft")), (QStringList{"---", "XS1", "XS2"}));
    EXPECT_EQ(combo("comboBox_NameWispLeft")->currentText(), "XS1");
    EXPECT_EQ(combo("comboBox_NameWispRight")->currentText(), "XS2");
    EXPECT_EQ(combo("comboBox_EndAdrLeft")->currentText(), "A2");
    EXPECT_EQ(combo("comboBox_EndAdrRight")->currentText(), "X1");
    EXPECT_EQ(itemsOf(combo("comboBox_LeftNumContact")), (QStringList{"1:", "2:"}));
    EXPECT_EQ(itemsOf(combo("comboBox_RightNumContact")), (QStringList{"1:", "2:"}));
    EXPECT_TRUE(button("pushButton_ContactCreate")->isEnabled());
    EXPECT_DOUBLE_EQ(dialog->windowOpacity(), 1.0);
    ASSERT_FALSE(world().interfaceSwitchLog.empty());
    EXPECT_FALSE(world().interfaceSwitchLog.back());
    EXPECT_EQ(world().liveHandlers(owner), 0);
    EXPECT_FALSE(agent().failed());
}

TEST_F(PartsForConnectDialog, ABlockAloneAndACancelledPick)
{
    open();
    combo("comboBox_EndAdrLeft")->setCurrentText("A2");
    const QList<QStringList> before = state();
    agent() << Step::pick(pinA1) << Step::pick(pinXS1) << Step::pressButton(pbEsc);
    button("pushButton_SelectInAssembly")->click();
    EXPECT_EQ(state(), before);

    // A block without its connector: the connector combo stays on "---"; the end, picked in no way,
    // goes back to "---"; the harness combo, which holds no "---", keeps its harness.
    agent() << Step::pick(api(a1Body)) << Step::pressButton(pbEnter);
    button("pushButton_SelectInAssembly")->click();
    EXPECT_EQ(combo("comboBox_StartAdrLeft")->currentText(), "A1");
    EXPECT_EQ(itemsOf(combo("comboBox_StartAdrRight")), (QStringList{"---", "X1"}));
    EXPECT_EQ(combo("comboBox_StartAdrRight")->currentText(), "---");
    EXPECT_EQ(combo("comboBox_EndAdrLeft")->currentText(), "---");
    EXPECT_EQ(combo("comboBox_NameWispMid")->currentText(), "W1");
    EXPECT_FALSE(agent().failed());
}

// The sample project: the harness W1 of the older cabinet meets A1's X1 with XS1 and A2's X1 with XS2.
TEST_F(PartsForConnect, SampleProjectPicks)
{
    const QDir source(VIVEV_SOURCE_DIR "/samples/project");
    const QDir target(world().documentsDir());
    for (const QString& file : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(file), target.filePath(file))) << file.toStdString();
    qxhost::Ref<qxhost::Document> doc = world().openDocument(target.filePath("old_table.qxa").toStdWString());
    ASSERT_TRUE(doc);
    const IPartPtr cabinet = doc->GetTopPart();
    auto pinOf = [&](int i, int j) {
        const IPartPtr unit = cabinet->GetParts()->GetItem(i);
        const IPartPtr connector = unit ? unit->GetParts()->GetItem(j) : IPartPtr();
        return connector ? IQuorixAPIObjectPtr(connector->FindObjectByName(L"pin_1", qx3d_point3D, true, false))
                         : IQuorixAPIObjectPtr();
    };
    const std::pair<int, int> picked[] = {{0, 0}, {2, 0}, {1, 0}, {2, 1}};
    for (const auto& [i, j] : picked)
        ASSERT_TRUE(pinOf(i, j)) << i << "," << j;
    agent() << Step::pick(pinOf(0, 0)) << Step::pick(pinOf(2, 0)) << Step::pick(pinOf(1, 0))
            << Step::pick(pinOf(2, 1)) << Step::pressButton(pbEnter);
    CGetPartsForConnect p;
    EXPECT_EQ(textsOf(p.Result()), (QStringList{"A1", "X1", "A2", "X1", "W1", "XS1", "XS2"}));
    EXPECT_FALSE(agent().failed());
}
