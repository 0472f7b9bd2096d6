// Editing connections in the table of connections on a stand-in assembly: Change through the
// add-connection dialog, the connection shown in the model, Delete and Move with the route contours
// and link lines of the harness parts.
#include "connection_table/DlgAddConnect.h"

#include "addconnectwidgets.h"

#include "support/modalscript.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"
#include "twoharnessfixture.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableWidget>

#include <functional>

using namespace qxhost;

namespace {

// A contact-by-contact record of one wire, or of one core of a cable, through XS1 and XS2 of harness.
QString contactRecord(const QString& harness, int pin, const QString& id, const QString& cable)
{
    const QString p = QString::number(pin);
    return QStringList{"A1*X1:" + p, harness + "*XS1:" + p, "A2*X1:" + p, harness + "*XS2:" + p, cable.section('$', 0, 0),
                       "0", id, cable, "", "1", "Ц" + p, "$&$"}
        .join('#');
}
QString wire(const QString& wireId) { return "ПВ$1$ГОСТ 6323$1$$1.5$0.02$0.1$5$" + wireId + "$$0$1$"; }

// The harness parts carry link lines of connections 1 to 3, and W1 a contour of the user without
// "trassa_id".
class ConnectionEditingTable : public TwoHarnessTable {
protected:
    void SetUp() override
    {
        TwoHarnessTable::SetUp();
        writeBytes(settingsDir + "/vuror3U_cab.loa", QString("ПВ\tГОСТ 6323\t1\t1.5\t0.02\t\t").toUtf8());
        writeBytes(settingsDir + "/vuror3U_cab.sel", QString("ПВ\tГОСТ 6323\t1\t1.5\t0.02\t\t").toUtf8());
        pin1 = xs1->contact(L"pin_1");
        own = w1->object(qxapi::qx3d_Contour3D, L"Контур пользователя");
        w1->link(L"1", xs1->contact(L"pin_1"), xs2->contact(L"pin_1"));
        w1->link(L"2", xs1->contact(L"pin_2"), xs2->contact(L"pin_2"));
        w2->link(L"3", ys1->contact(L"pin_1"), ys2->contact(L"pin_1"));
    }
    void TearDown() override
    {
        dialog.reset();
        pin1 = {};
        own.reset();
        TwoHarnessTable::TearDown();
    }

    void store(const std::vector<QString>& records)
    {
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), storage, records));
        world().clearCalls();
    }
    TableConnectDlg& open() { return openDialog(); }
    QStringList harnessRows() const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names << tree()->topLevelItem(i)->text(0);
        return names;
    }
    // Names of the objects of that kind left in a harness part.
    static QStringList objects(const PartBuilder& part, int kind)
    {
        QStringList names;
        for (const auto& o : part.part()->GetModelContainer()->GetObjects(kind))
            names << QString::fromStdWString(o->GetName());
        names.sort();
        return names;
    }
    // The in-place edits and deletions, in order: "B <path>", "E <path> <flag>", "D".
    QStringList editLog()
    {
        QStringList log;
        for (const CallRecord& c : world().calls()) {
            if (c.method == "BeginEdit")
                log << "B " + QString::fromStdWString(c.arguments).section(' ', 0, 0);
            else if (c.method == "EndEdit")
                log << "E " + QString::fromStdWString(c.arguments);
            else if (c.method == "DeleteObjects")
                log << "D";
        }
        return log;
    }
    int refreshes() { return static_cast<Document&>(top->document()).refreshes; }
    QString pathOf(const PartBuilder& part) const
    {
        QString key;
        for (int i : part.path())
            key += QString::number(i) + "#";
        return key;
    }

    qxapi::IModelObjectPtr pin1;
    Ref<ModelObj> own;
};

// ---------------------------------------------------------------- Change

TEST_F(ConnectionEditingTable, ChangeWithoutAnEditGivesTheRecordsBack)
{
    // As the add-connection dialog writes them: a block connection with two marks, and a wire.
    const QString block = "A1*X1#W1*XS1#A2#W1*#ПВ; КАБ-4#255#8#"
                          "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.1$5$1$$0$1$&КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.1$5$2$p4$0$1$p4##0##$&$";
    const QString contact = contactRecord("W1", 1, "11", wire("4"));
    // Stored by an earlier version with a blank before the second mark.
    const QString blank = QString(block).replace("ПВ; КАБ-4", "ПВ;  КАБ-4");
    store({blank, contact});
    open();
    ModalScript script(world());
    for (int i = 0; i < 2; ++i)
        script.inDialog<DlgAddConnect>([](DlgAddConnect& d) {
            EXPECT_FALSE(addconnect::combo(&d, "comboBox_StartAdrLeft")->isEnabled());
            EXPECT_FALSE(addconnect::button(&d, "radioButton_Block")->isEnabled());
            EXPECT_EQ(d.largestWireId(), 4u);
            addconnect::button(&d, "pushButton_Ok")->click();
        });
    select({row("W1", 0)});
    click("pushButton_Connect_Change");
    select({row("W1", 1)});
    click("pushButton_Connect_Change");
    const std::vector<QString> after = stored();
    ASSERT_EQ(after.size(), 2u);
    // Nothing edited: the earlier version's blank stays, the record is given back as stored.
    EXPECT_EQ(after[0], blank);
    // The wire keeps its cable flag "0".
    EXPECT_EQ(after[1], contact);
    EXPECT_TRUE(dialog->storageWritten());
}

TEST_F(ConnectionEditingTable, ChangeRefusesOrNarrowsItsSelection)
{
    const QString blockA = "A1*X1#W1*XS1#A2*X1#W1*XS2#ПВ#0#1#" + wire("5") + "##0#Ц#$&$";
    const QString blockB = "A1*X1#W1*XS1#A2#W1*XS2#ПВ#0#2#" + wire("6") + "##0#Ц#$&$";
    const QString cable = "КАБ$1$Д$4$$3$0.1$0.1$5$9$$1$1$";
    std::vector<QString> records = {blockA, blockB};
    for (int pin = 1; pin <= 4; ++pin)
        records.push_back(contactRecord("W2", pin, QString::number(20 + pin), cable));
    store(records);
    open();
    ModalScript script(world());
    struct Case {
        const char* what;
        QList<QTreeWidgetItem*> rows;
        QString warning;
    };
    const Case cases[] = {
        {"nothing selected", {}, "Выберите соединение!"},
        {"two block connections", {row("W1", 0), row("W1", 1)}, "Выберите одно соединение!"},
        {"a harness row and a block connection", {tree()->topLevelItem(0), row("W1", 0)}, "Выберите одно соединение!"},
        {"a block and a contact connection", {row("W1", 0), row("W2", 0)}, "Выбраны разные типы соединений!"},
    };
    for (const Case& c : cases) {
        select(c.rows);
        script.answerMessage();
        click("pushButton_Connect_Change");
        ASSERT_FALSE(script.messages().empty()) << c.what;
        EXPECT_EQ(script.messages().back().text, c.warning) << c.what;
    }
    EXPECT_EQ(script.messages().size(), 4u);

    // Two of the four cores of one cable: the four records once each, in table order.
    std::vector<QString> handed;
    script.inDialog<DlgAddConnect>([&](DlgAddConnect& d) {
        handed = Stored(d.input().changed);
        EXPECT_EQ(addconnect::table(&d, "tableWidget_newConnect")->rowCount(), 4);
        d.reject();
    });
    select({row("W2", 2), row("W2", 0)});
    click("pushButton_Connect_Change");
    EXPECT_EQ(handed, std::vector<QString>(records.begin() + 2, records.end()));

    // A harness row alone opens the dialog empty.
    script.inDialog<DlgAddConnect>([&](DlgAddConnect& d) {
        handed = Stored(d.input().changed);
        EXPECT_EQ(addconnect::table(&d, "tableWidget_newConnect")->rowCount(), 0);
        d.reject();
    });
    select({tree()->topLevelItem(1)});
    click("pushButton_Connect_Change");
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(dialog->storageWritten());
    EXPECT_EQ(stored(), records);
}

TEST_F(ConnectionEditingTable, ChangedRecordsReplaceTheirNumbersAndUnknownOnesAreDropped)
{
    const QString blockA = "A1*X1#W1*XS1#A2*X1#W1*XS2#ПВ#0#1#" + wire("5") + "##0#Ц#$&$";
    const QString contact = contactRecord("W2", 1, "7", wire("30"));
    store({blockA, contact});
    open();
    ModalScript script(world());
    script.inDialog<DlgAddConnect>([](DlgAddConnect& d) {
        d.acceptRecords(Typed(std::vector<QString>{"A1#W1*#A2#W1*#НОВ#0#1#" + wire("5") + "##0#Ц#$&$",
                                                   "X#W9*#Y#W9*#Z#0#99#" + wire("1") + "##0##"}));
    });
    select({row("W1", 0)});
    click("pushButton_Connect_Change");
    EXPECT_EQ(stored(), (std::vector<QString>{"A1#W1*#A2#W1*#НОВ#0#1#" + wire("5") + "##0#Ц#$&$", contact}));

    // A wire chosen while changing is numbered on from the largest stored wire id, never from 0.
    script.inDialog<DlgAddConnect>([](DlgAddConnect& d) {
        EXPECT_EQ(d.largestWireId(), 30u);
        EXPECT_EQ(d.contactRows().value(0).value(16), "30");
        EXPECT_EQ(d.contactRows().value(0).value(17), "7");
        d.reject();
    });
    select({row("W2", 0)});
    click("pushButton_Connect_Change");
}

TEST_F(ConnectionEditingTable, AChangeOfTheWireTakesItsRoutesAndSaysSoOnce)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "1", wire("1")), contactRecord("W1", 2, "2", wire("2")),
                                          contactRecord("W2", 1, "3", wire("3"))};
    store(records);
    open();
    ModalScript script(world());
    const auto change = [&](QTreeWidgetItem* item, const std::function<void(DlgAddConnect&)>& act, bool told = false) {
        script.inDialog<DlgAddConnect>(act);
        if (told)
            script.answerMessage();
        select({item});
        click("pushButton_Connect_Change");
    };
    const QStringList routes = {"Контур пользователя", "Трасса 1", "Трасса 1б", "Трасса 2"};

    // Nothing edited, or the chain alone: the wires are the same and the routes stay.
    change(row("W1", 0), [](DlgAddConnect& d) { addconnect::button(&d, "pushButton_Ok")->click(); });
    change(row("W1", 0), [&](DlgAddConnect& d) {
        d.acceptRecords({Typed(QString(records[0]).replace("#Ц1#", "#Ц9#"))});
    });
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), routes);
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(Stored(dialog->records())[0], QString(records[0]).replace("#Ц1#", "#Ц9#"));

    // Another wire for connection 1: both its routes go, the other connections' and the user's
    // contour stay, and so do the link lines.
    const QString rewired = contactRecord("W1", 1, "1", "ПВ-3 2,5$1$ГОСТ$1$$3.5$0.03$0.1$5$9$$0$1$");
    const int before = refreshes();
    change(
        row("W1", 0),
        [&](DlgAddConnect& d) {
            d.acceptRecords({Typed(rewired)});
        },
        true);
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 2"}));
    EXPECT_EQ(objects(*w2, qxapi::qx3d_Contour3D), QStringList({"Трасса 3"}));
    EXPECT_EQ(objects(*w1, qxapi::qx3d_spline).filter("Связь").size(), 2);
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_EQ(world().calls("BeginEdit").size(), world().calls("EndEdit").size());
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Трассы соединений с измененными проводами удалены. Сформируйте жгут заново:\nW1");
    EXPECT_EQ(stored()[0], rewired);
    // Shown again, the connection has no routes left to show.
    select({row("W1", 0)});
    QStringList shown;
    for (const auto& o : ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects())
        if (qxapi::IModelObjectPtr m{o})
            shown << QString::fromStdWString(m->GetName());
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains("Трасса 1"));
    EXPECT_FALSE(shown.contains("Трасса 1б"));

    // A connection without a route changes its wire without a word.
    change(row("W1", 0), [&](DlgAddConnect& d) {
        d.acceptRecords({Typed(contactRecord("W1", 1, "1", wire("10")))});
    });
    EXPECT_EQ(script.messages().size(), 1u);
}

// A chain changed alone renames the connection's routes; a name row the host refuses leaves every
// route with the rows it had, and those routes, whose names are stale now, go like a rewired one's,
// told with the refusal. A host that keeps them too names them.
TEST_F(ConnectionEditingTable, RouteNamesTheHostRefusesTakeTheStaleRoutesAwayOrNameThem)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "1", wire("1")), contactRecord("W1", 2, "2", wire("2"))};
    store(records);
    open();
    ModalScript script(world());
    const auto changeChain = [&](const QString& chain, qxhost::Write alsoRefused, bool warned) {
        script.inDialog<DlgAddConnect>([&, chain, alsoRefused](DlgAddConnect& d) {
            d.acceptRecords({Typed(QString(records[0]).replace("#Ц1#", "#" + chain + "#"))});
            world().writes().refuseEvery(qxhost::Write::SetCell);
            world().writes().refuseEvery(alsoRefused);
        });
        if (warned)
            script.answerMessage();
        world().messages.clear();
        select({row("W1", 0)});
        click("pushButton_Connect_Change");
        world().writes().disarm();
    };

    // Kept by the host: named, with the routes as they were.
    changeChain("Ц7", qxhost::Write::DeleteObjects, false);
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 1", "Трасса 1б", "Трасса 2"}));
    ASSERT_EQ(world().messages.size(), 1u);
    const QString kept = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(kept.contains("Не удалось удалить объекты документа") && kept.contains("Трасса 1»") && kept.contains("Трасса 1б»"))
        << kept.toStdString();

    // Taken away: the rewired connection's message names the harness, and the refusal is told.
    changeChain("Ц9", qxhost::Write::AddRow, true);
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 2"}));
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_TRUE(QString::fromStdWString(world().messages[0].text).startsWith("Не удалось записать изменения в документ"));
    ASSERT_FALSE(script.messages().empty());
    EXPECT_EQ(script.messages().back().text, "Трассы соединений с измененными проводами удалены. Сформируйте жгут заново:\nW1");
    EXPECT_EQ(Stored(dialog->records())[0], QString(records[0]).replace("#Ц1#", "#Ц9#"));
}

// ---------------------------------------------------------------- the connection in the model

TEST_F(ConnectionEditingTable, ASelectedConnectionSelectsItsContoursPinsAndEndCurves)
{
    store({contactRecord("W1", 1, "1", wire("1")), contactRecord("W1", 2, "2", wire("2")),
           contactRecord("W2", 1, "3", wire("4")), contactRecord("W1", 2, "404", wire("3"))});
    open();
    qxapi::ISelectionManagerPtr selection = ActiveDocument3D()->GetSelectionManager();
    auto selectedNames = [&] {
        QStringList names;
        for (const auto& o : selection->GetSelectedObjects())
            if (qxapi::IModelObjectPtr m{o})
                names << QString::fromStdWString(m->GetName());
        return names;
    };
    select({row("W1", 0)});
    const auto objects = selection->GetSelectedObjects();
    // Both contours of id 1, the four pins (connector parts and contact points), the curve at each end.
    EXPECT_EQ(selectedNames().mid(0, 2), QStringList({"Трасса 1", "Трасса 1б"}));
    EXPECT_FALSE(selectedNames().contains("Трасса 2"));
    EXPECT_FALSE(selectedNames().contains("Контур пользователя"));
    // s1 runs from pin to pin: the curve at both ends.
    EXPECT_TRUE(selectedNames().contains("s1"));
    EXPECT_FALSE(selectedNames().contains("s2"));
    EXPECT_TRUE(selection->IsSelected(qxapi::IQuorixAPIObjectPtr(pin1)));
    // Another row and back: each shows its own connection, the first as before.
    const QStringList first = selectedNames();
    select({row("W2", 0)});
    EXPECT_EQ(selectedNames().mid(0, 1), QStringList({"Трасса 3"}));
    EXPECT_FALSE(selectedNames().contains("Трасса 1"));
    select({row("W1", 0)});
    EXPECT_EQ(selectedNames(), first);
    // Of several selected rows the one selected last is shown, however the selection was made: rows
    // taken as one range, a row added to them, that row taken out again.
    select({row("W1", 1)});
    const QStringList second = selectedNames();
    ASSERT_NE(second, first);
    QItemSelectionModel* rows = tree()->selectionModel();
    const auto at = [this](const char* harness, int k) { return tree()->indexFromItem(row(harness, k)); };
    tree()->clearSelection();
    rows->select(QItemSelection(at("W1", 0), at("W1", 1)), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selectedNames(), second);
    rows->select(at("W2", 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selectedNames().mid(0, 1), QStringList({"Трасса 3"}));
    rows->select(at("W2", 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(selectedNames(), second);
    select({row("W1", 0)});

    // An empty tree selection leaves the model's selection alone.
    tree()->clearSelection();
    EXPECT_EQ(selection->GetSelectedObjects().size(), objects.size());
    // A row whose record is gone clears the model's selection.
    std::vector<ConnectionRecord> kept = dialog->records();
    kept.pop_back();
    dialog->setRecords(kept);
    select({row("W1", 2)});
    EXPECT_TRUE(selection->GetSelectedObjects().empty());
}

// ---------------------------------------------------------------- Delete

TEST_F(ConnectionEditingTable, DeleteTakesTheFirstContourAndLinkLineOneHarnessAtATime)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "1", wire("1")), contactRecord("W1", 2, "2", wire("2")),
                                          contactRecord("W2", 1, "3", wire("3")),
                                          contactRecord("W1", 2, "", wire("4")).replace("Ц2", "Ц9")};
    store(records);
    open();
    const int before = refreshes();
    ModalScript script(world());
    script.answerMessage();
    select({row("W1", 0), row("W2", 0), row("W1", 2)});
    click("pushButton_Connect_Del");
    // Both harnesses lost a route: forming them again is asked for once.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Трассы удаленных соединений удалены. Сформируйте жгут заново:\nW1, W2");

    const QString p1 = pathOf(*w1), p2 = pathOf(*w2);
    // The third pick has no route left: W1 is not opened for it again.
    EXPECT_EQ(editLog(), QStringList({"B " + p1, "D", "D", "E " + p1 + " 1", "B " + p2, "D", "D", "E " + p2 + " 1"}));
    EXPECT_EQ(refreshes(), before + 1);
    // The second contour of id 1 and the user's contour stay; the record with an empty id took none.
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 1б", "Трасса 2"}));
    EXPECT_EQ(objects(*w2, qxapi::qx3d_Contour3D), QStringList());
    EXPECT_EQ(objects(*w1, qxapi::qx3d_spline).filter("Связь"), QStringList({"Связь 2"}));

    EXPECT_EQ(Stored(dialog->records()), (std::vector<QString>{records[1], records[3]}));
    // W2's emptied harness row leaves the tree; its key stays without rows.
    EXPECT_EQ(harnessRows(), QStringList({"W1"}));
    EXPECT_EQ(row("W1", 0)->text(0), "W1");
    EXPECT_TRUE(dialog->cachedRows().contains("W2"));
    EXPECT_TRUE(dialog->cachedRows().value("W2").isEmpty());

    // Cancel: the storage never had the deletion; the deleted objects stay deleted.
    click("pushButton_Cancel");
    EXPECT_EQ(stored(), records);
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D).size(), 3);
}

// A harness the host does not open for editing keeps the routes and link lines of its connections
// deleted, and the refusal is told; forming again is asked only of the harness that lost a route.
TEST_F(ConnectionEditingTable, DeleteKeepsTheRoutesOfAHarnessTheHostDoesNotOpen)
{
    store({contactRecord("W1", 1, "1", wire("1")), contactRecord("W2", 1, "3", wire("3"))});
    open();
    ModalScript script(world());
    script.answerMessage();
    world().writes().refuseEvery(Write::BeginEdit, qxapi::Identity(w2->part()).get());
    select({row("W1", 0), row("W2", 0)});
    click("pushButton_Connect_Del");
    world().writes().disarm();
    EXPECT_EQ(objects(*w2, qxapi::qx3d_Contour3D), QStringList({"Трасса 3"}));
    EXPECT_EQ(objects(*w2, qxapi::qx3d_spline).filter("Связь"), QStringList({"Связь 3"}));
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 1б", "Трасса 2"}));
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Трассы удаленных соединений удалены. Сформируйте жгут заново:\nW1");
    click("pushButton_Cancel");
}

// A deletion that the host refuses to store at OK: the user is told, the dialog stays open with the
// deletion and the stored list is the earlier one; with room, OK stores the deletion and closes.
TEST_F(ConnectionEditingTable, AnOkTheHostDoesNotStoreIsToldAndKeepsTheDialogAndTheDeletion)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "7", wire("7")), contactRecord("W1", 2, "8", wire("8"))};
    store(records);
    open();
    select({row("W1", 0)});
    click("pushButton_Connect_Del");
    ASSERT_EQ(Stored(dialog->records()), std::vector<QString>{records[1]});

    world().messages.clear();
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    click("pushButton_Ok");
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить таблицу соединений документа cabinet.qxa.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(stored(), records);
    EXPECT_EQ(Stored(dialog->records()), std::vector<QString>{records[1]});
    EXPECT_EQ(harnessRows(), QStringList({"W1"}));
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 1);

    world().writes().disarm();
    click("pushButton_Ok");
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored(), std::vector<QString>{records[1]});
}

// An OK over a table the user looked at and did not change writes nothing: a host refusing every
// storage has nothing to refuse, and the dialog closes without a word.
TEST_F(ConnectionEditingTable, AnOkThatChangesNothingWritesNothingTheHostCouldRefuse)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "7", wire("7")), contactRecord("W1", 2, "8", wire("8"))};
    store(records);
    open();
    world().messages.clear();
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    click("pushButton_Ok");
    world().writes().disarm();
    EXPECT_TRUE(world().messages.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored(), records);
}

// A Change whose list the host refuses to store: the user is told once, the table keeps the change
// and an earlier unsaved deletion, and the stored list is the earlier one; with room, OK stores what
// the table shows.
TEST_F(ConnectionEditingTable, AChangeTheHostDoesNotStoreIsToldAndTheTableKeepsItWithTheDeletion)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "7", wire("7")), contactRecord("W1", 2, "8", wire("8"))};
    store(records);
    open();
    select({row("W1", 0)});
    click("pushButton_Connect_Del");
    const QString changed = QString(records[1]).replace("#Ц2#", "#Ц9#");
    ModalScript script(world());
    script.inDialog<DlgAddConnect>([&](DlgAddConnect& d) {
        world().writes().refuseEvery(qxhost::Write::AddStorage);
        d.acceptRecords({Typed(changed)});
    });
    world().messages.clear();
    select({row("W1", 0)});
    click("pushButton_Connect_Change");
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить таблицу соединений документа cabinet.qxa.");
    EXPECT_EQ(stored(), records);
    EXPECT_EQ(Stored(dialog->records()), std::vector<QString>{changed});
    EXPECT_EQ(harnessRows(), QStringList({"W1"}));
    ASSERT_EQ(tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(row("W1", 0)->text(7), "Ц9");

    click("pushButton_Ok");
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored(), std::vector<QString>{changed});
}

TEST_F(ConnectionEditingTable, DeleteWithoutASelectionWarnsAndHarnessRowsAloneStillRefresh)
{
    store({contactRecord("W1", 1, "1", wire("1"))});
    open();
    ModalScript script(world());
    script.answerMessage();
    tree()->clearSelection();
    click("pushButton_Connect_Del");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Выберите соединение!");
    EXPECT_EQ(refreshes(), 0);
    select({tree()->topLevelItem(0)});
    click("pushButton_Connect_Del");
    EXPECT_EQ(refreshes(), 1);
    EXPECT_TRUE(editLog().isEmpty());
    EXPECT_EQ(Stored(dialog->records()).size(), 1u);
}

TEST_F(ConnectionEditingTable, DeletingOneCoreHandsTheCableToItsPartner)
{
    // Connection 5 is the one-core remainder of wire 6; connection 6 is its partner row.
    const QString deleted = contactRecord("W1", 1, "5", "КАБ$1$Д$1$$3$0.1$0.1$5$6$$1$2$");
    const QString partner = contactRecord("W1", 2, "6", "КАБ$1$Д$4$$3$0.1$0.1$5$6$$1$1$&КАБ$1$Д$4$$3$0.1$0.1$5$6$$1$3$");
    const QString wireRow = contactRecord("W2", 1, "7", "ПВ$1$Д$1$$3$0.1$0.1$5$6$$0$1$");
    store({deleted, partner, wireRow});
    open();
    select({row("W1", 0), row("W2", 0)});
    click("pushButton_Connect_Del");
    ASSERT_EQ(Stored(dialog->records()).size(), 1u);
    // The first entry of wire 6 gets one core; the later one stays.
    EXPECT_EQ(Stored(dialog->records())[0].section('#', 7, 7),
              "КАБ$1$Д$1$$3$0.1$0.1$5$6$$1$1$&КАБ$1$Д$4$$3$0.1$0.1$5$6$$1$3$");
    EXPECT_EQ(dialog->cachedRows().value("W1").value(0).value(15).section('$', 12, 12), "1");
}

TEST_F(ConnectionEditingTable, DeletingRowsOfEqualTextsTakesOneCachedRowAndRecordEach)
{
    // Connections 1 and 4 show the same texts: a row stands for the earliest connection of its
    // texts not yet taken. The routes of the picked rows' connections go, told once; they stay
    // deleted from case to case.
    const std::vector<QString> records = {contactRecord("W1", 1, "1", wire("1")), contactRecord("W1", 2, "2", wire("2")),
                                          contactRecord("W1", 1, "4", wire("1"))};
    struct Case {
        const char* what;
        QList<int> rows;
        QStringList idsLeft;
        QStringList routesLeft;
    } cases[] = {
        {"the later of the two", {2}, {"2", "4"}, {"Контур пользователя", "Трасса 1", "Трасса 1б", "Трасса 2"}},
        {"both", {0, 2}, {"2"}, {"Контур пользователя", "Трасса 1б", "Трасса 2"}},
        {"all three", {0, 1, 2}, {}, {"Контур пользователя"}},
    };
    for (const Case& c : cases) {
        dialog.reset();
        store(records);
        open();
        const QStringList routesBefore = objects(*w1, qxapi::qx3d_Contour3D);
        ModalScript script(world());
        if (routesBefore != c.routesLeft)
            script.answerMessage();
        QList<QTreeWidgetItem*> items;
        for (int r : c.rows)
            items << row("W1", r);
        select(items);
        click("pushButton_Connect_Del");
        EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), c.routesLeft) << c.what;
        QStringList ids, cachedIds;
        for (const QString& record : Stored(dialog->records()))
            ids << record.section('#', 6, 6);
        for (const QStringList& cached : dialog->cachedRows().value("W1"))
            cachedIds << cached.value(14);
        EXPECT_EQ(ids, c.idsLeft) << c.what;
        EXPECT_EQ(cachedIds, c.idsLeft) << c.what;
        EXPECT_EQ(tree()->topLevelItemCount() ? tree()->topLevelItem(0)->childCount() : 0, c.idsLeft.size()) << c.what;
    }
}

// ---------------------------------------------------------------- Move

TEST_F(ConnectionEditingTable, MoveRewritesTheRecordsAndCleansTheOldHarness)
{
    const std::vector<QString> records = {contactRecord("W1", 1, "1", wire("1")), contactRecord("W2", 1, "3", wire("3")),
                                          contactRecord("W1", 2, "2", wire("2"))};
    store(records);
    open();
    auto* target = dialog->findChild<QComboBox*>("comboBox_Connect_MoveWisp");
    ASSERT_EQ(target->count(), 2);

    // W2's only connection and a harness row go to W1: only the connection moves, W2's row and key
    // go, its contour and link line are deleted with the edit ended by false, and W2 is to be formed
    // again.
    ModalScript script(world());
    script.answerMessage().answerMessage();
    target->setCurrentText("W1");
    select({tree()->topLevelItem(1), row("W2", 0)});
    click("pushButton_Connect_MoveWisp");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Трассы перемещенных соединений удалены. Сформируйте жгут заново:\nW2");
    EXPECT_EQ(harnessRows(), QStringList({"W1"}));
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(0)->child(2)->text(0), "W1");
    EXPECT_FALSE(dialog->cachedRows().contains("W2"));
    EXPECT_EQ(dialog->cachedRows().value("W1").size(), 3);
    EXPECT_EQ(Stored(dialog->records())[1], "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#3#" + wire("3") + "##1#Ц1#$&$");
    const QString p2 = pathOf(*w2);
    EXPECT_EQ(editLog(), QStringList({"B " + p2, "D", "D", "E " + p2 + " 0"}));
    EXPECT_TRUE(objects(*w2, qxapi::qx3d_Contour3D).isEmpty());
    EXPECT_TRUE(objects(*w2, qxapi::qx3d_spline).filter("Связь").isEmpty());

    // Back to W2, which has no row now: a new expanded row at the end.
    world().clearCalls();
    target->setCurrentText("W2");
    select({row("W1", 0)});
    click("pushButton_Connect_MoveWisp");
    EXPECT_EQ(harnessRows(), QStringList({"W1", "W2"}));
    EXPECT_TRUE(tree()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(Stored(dialog->records())[0].section('#', 1, 1), "W2*XS1:1");
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 1б", "Трасса 2"}));
    EXPECT_EQ(script.messages().size(), 2u);
    // Moving within the same harness changes nothing.
    world().clearCalls();
    select({row("W2", 0)});
    click("pushButton_Connect_MoveWisp");
    EXPECT_TRUE(editLog().isEmpty());
    EXPECT_EQ(harnessRows(), QStringList({"W1", "W2"}));
}

// W2 has its own XS1 and XS2 and no other connector: a row through XS3 or XS4 of W1 would be
// addressed in W2 to connectors its model lacks.
TEST_F(ConnectionEditingTable, MoveTakesOnlyTheRowsWhoseConnectorsTheTargetHas)
{
    const QString throughXs3 = contactRecord("W1", 2, "2", wire("2")).replace("W1*XS2:2", "W1*XS3:2");
    const QString throughXs4 = contactRecord("W1", 1, "4", wire("4")).replace("W1*XS1:1", "W1*XS4:1").replace("W1*XS2:1", "W1*XS5:1");
    const QString moving = contactRecord("W1", 1, "1", wire("1"));
    store({moving, throughXs3, throughXs4});
    open();
    dialog->findChild<QComboBox*>("comboBox_Connect_MoveWisp")->setCurrentText("W2");
    ModalScript script(world());
    script.answerMessage().answerMessage();
    select({row("W1", 0), row("W1", 1), row("W1", 2)});
    click("pushButton_Connect_MoveWisp");

    // One message names every row that stays with the connectors W2 lacks; the moved row's routes
    // left W1, the staying rows' routes did not.
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].text, "Трассы перемещенных соединений удалены. Сформируйте жгут заново:\nW1");
    EXPECT_EQ(script.messages()[1].text, "Соединения не перемещены: в жгуте W2 нет их соединителей:\n"
                                         "A1*X1:2-A2*X1:2: XS3\n"
                                         "A1*X1:1-A2*X1:1: XS4, XS5");
    EXPECT_EQ(Stored(dialog->records()), (std::vector<QString>{QString(moving).replace("W1*", "W2*"), throughXs3, throughXs4}));
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 1б", "Трасса 2"}));
    EXPECT_EQ(harnessRows(), QStringList({"W1", "W2"}));
    ASSERT_EQ(harnessRow("W1")->childCount(), 2);
    EXPECT_TRUE(harnessRow("W1")->child(0)->isSelected());
    EXPECT_TRUE(harnessRow("W1")->child(1)->isSelected());
    EXPECT_EQ(harnessRow("W2")->childCount(), 1);
    QStringList w1Ids;
    for (const QStringList& cached : dialog->cachedRows().value("W1"))
        w1Ids << cached.value(14);
    EXPECT_EQ(w1Ids, QStringList({"2", "4"}));
}

} // namespace

namespace {

TEST_F(ConnectionEditingTable, AfterAFilterDeleteStillFindsTheConnectionsTraces)
{
    store({contactRecord("W1", 1, "1", wire("1")), contactRecord("W1", 2, "2", wire("2"))});
    open();
    dialog->fillConnectTableWithFilter(TableConnectDlg::filterByCircuits, "Ц2");
    QTreeWidgetItem* second = row("W1", 0);
    ASSERT_EQ(second->text(7), "Ц2");
    EXPECT_EQ(second->data(1, Qt::UserRole).toString(), "2");
    ModalScript script(world());
    script.answerMessage();
    select({second});
    click("pushButton_Connect_Del");
    EXPECT_EQ(objects(*w1, qxapi::qx3d_Contour3D), QStringList({"Контур пользователя", "Трасса 1", "Трасса 1б"}));
    EXPECT_EQ(objects(*w1, qxapi::qx3d_spline).filter("Связь"), QStringList({"Связь 1"}));
    EXPECT_EQ(Stored(dialog->records()).size(), 1u);
}

} // namespace
