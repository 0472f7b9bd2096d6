// Sequences of the designations dialog (command 300) through the loaded module: actions (an import,
// "Обновить" or the contacts among them), then Cancel or OK, and afterwards the stored element list,
// the marking of every block and connector of the assembly, its contacts storages and the own file
// of the power cable. Each case works on a cabinet of its own, in a folder of its own.
#include "host/agent.h"
#include "host/model.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"
#include "support/refusals.h"
#include "support/samplerun.h"
#include "support/designatedparts.h"
#include "support/storagevalues.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QStringList>

#include <functional>
#include <memory>

using qxhost::Step;

// Named, not anonymous: the test batch compiles with the other end-to-end tests in one unit.
namespace designations_sequences {

const std::wstring dialogTitle = L"Позиционные обозначения, контакты и цепи";
const std::wstring elementList = L"Перечень_элементов";
const std::wstring connections = L"Таблица соединений";

class DesignationsSequences : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        powerFile = blockFile("power_unit.qxa", L"Блок питания");
        fanFile = blockFile("fan.qxa", L"Вентилятор");
        controlFile = blockFile("control_unit.qxa", L"Блок управления");
        sensorFile = blockFile("sensor.qxa", L"Датчик");
        terminalFile = scene().file("terminal.qxa", L"Клемма", [](qxhost::PartBuilder& b) { b.bodyBox({0, 0, 0}, {3, 4, 5}); }, true);
        cableFile = blockFile("power_cable.qxa", L"Кабель питания");
        // The electrical design's list: A2 with its document, and the relay K5 not yet listed.
        exchangeFile = QDir(world().documentsDir()).filePath("exchange.xml");
        const auto apparatus = [](const char* designation, const char* name, const char* document, const char* id) {
            return QString("<row><columns><column name=\"BCO apparatus\" value=\"%1\"/><column name=\"Name\" value=\"%2\"/>"
                           "<column name=\"DocumentName\" value=\"%3\"/><column name=\"MaksId\" value=\"%4\"/></columns></row>")
                .arg(designation, name, document, id);
        };
        QFile exchange(exchangeFile);
        ASSERT_TRUE(exchange.open(QIODevice::WriteOnly));
        exchange.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><QE_EXPORT><tables><table name=\"Apparatus\"><rows>" +
                        apparatus("A2", "Блок управления", "ВЛТР.2", "902") + apparatus("K5", "Реле", "ВЛТР.5", "905") +
                        "</rows></table></tables></QE_EXPORT>")
                           .toUtf8());
        exchange.close();
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    // A block's file: a housing with a face to pick, and connector X1.
    QString blockFile(const QString& file, const std::wstring& name)
    {
        return scene().file(file, name, [](qxhost::PartBuilder& b) {
            b.child(L"Корпус", true).object(qxapi::qx3d_face, L"face");
            b.child(L"Вилка X1").designate(L"X1");
        });
    }
    void TearDown() override
    {
        module.unload();
        power = fan = sensor = cable = {};
        top.reset();
        HostTest::TearDown();
    }

    // A block of the cabinet from its file, marked with its connector unless designation is empty.
    qxhost::PartBuilder place(const QString& file, const std::wstring& designation)
    {
        qxhost::PartBuilder part = top->insert(file);
        if (!designation.empty()) {
            part.designate(designation);
            std::vector<int> connector = part.path();
            connector.push_back(1);
            qxhost::PartBuilder(part.document(), connector).designate(designation, L"X1");
        }
        return part;
    }
    // The cabinet: power unit A1, fan M1, control unit A2 listed and marked; the sensor placed but
    // unmarked; the harness W1 marked but not listed; four terminals; two connections through A2.
    void cabinet(const QString& folder)
    {
        const QString dir = QDir(world().documentsDir()).filePath(folder);
        QDir().mkpath(dir);
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly(QDir(dir).filePath("cabinet.qxa")));
        power = place(powerFile, L"A1").part();
        fan = place(fanFile, L"M1").part();
        place(controlFile, L"A2");
        sensor = place(sensorFile, {}).part();
        top->harnessPart(L"Жгут", L"W1");
        for (const wchar_t* terminal : {L"XT1_1", L"XT1_2", L"XT2_1", L"XT2_2"})
            top->insert(terminalFile).designate(terminal);
        cable = place(cableFile, {}).part();
        cablePath = QString::fromStdWString(cable->GetSourceFileName());
        qxhost::Scene::storage(top->document(), elementList,
                               {L"Блок питания#ВЛТР.1#A1####", L"Блок управления##A2####", L"Вентилятор##M1####",
                                L"Клемма##XT1_1####", L"Клемма##XT1_2####", L"Клемма##XT2_1####", L"Клемма##XT2_2####"});
        qxhost::Scene::storage(top->document(), L"ContactA2", {L"A2#1#1##0#", L"A2#2#2##0#", L"A2#3#3##0#", L"A2#4#4##0#"});
        qxhost::Scene::storage(top->document(), connections,
                               {L"A2*X1:1#W1*#A1*X1:1#W1*#ПВ-3#255#1#####", L"A1*X1:2#W1*#M1*X1:1#W1*#ПВ-3#255#2#####",
                                L"M1*X1:2#W1*#A2*X1:2#W1*#ПВ-3#255#3#####"});
    }

    // The designation (field 2) of every stored row, in order.
    QStringList listed() const
    {
        QStringList designations;
        for (const std::wstring& row : storageValues(top->document(), elementList))
            designations << QString::fromStdWString(row).split('#').value(2);
        return designations;
    }
    // Every marked part of the cabinet, depth first: "name=A1" for a block or harness, "name=A1*X1"
    // for a connector.
    QStringList markings() const
    {
        QStringList out;
        forEachPartDesignation(top->document(), [&out](const qxapi::IPartPtr& part, const QString& designation) {
            if (!designation.isEmpty())
                out << QString::fromStdWString(part->GetName()) + u'=' + designation;
        });
        return out;
    }

    // Every contacts storage of the cabinet with its number of rows.
    QStringList contacts() const
    {
        QStringList out;
        for (const auto& collection : top->document().definition()->collections)
            for (const auto& stored : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                if (!stored->removed && stored->name.starts_with(L"Contact"))
                    out << QString::fromStdWString(stored->name) + '=' + QString::number(stored->values.size());
        return out;
    }
    // The keys of the top part's marking table in the power cable's own file.
    QStringList cableFileKeys() const
    {
        QStringList keys;
        const qxhost::DefinitionPtr own = qxhost::readDocumentFile(cablePath, nullptr);
        const auto it = own ? own->occurrenceTables.find(L"") : decltype(own->occurrenceTables)::const_iterator();
        if (own && it != own->occurrenceTables.end() && !it->second.empty())
            for (const auto& row : it->second.front()->rows())
                keys << QString::fromStdWString(row.at(0));
        return keys;
    }

    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(dialogTitle))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void select(const QStringList& designations) { play(Step::qtSelectRows("treeWidget", 2, designations)); }
    void edit(const QString& from, const QString& to) { play(Step::qtEditCell("treeWidget", from, 2, to)); }
    // Adds the part through the panel "Указать компоненты" with the designation typed in the grid;
    // a refused designation is answered.
    void add(const qxapi::IPartPtr& part, const std::wstring& typed, bool refused = false)
    {
        world().agent() << Step::select({qxapi::IQuorixAPIObjectPtr(part)}).on(L"Указать компоненты")
                        << Step::typeCell(0, 1, 2, typed) << Step::pressControl(2);
        if (refused)
            answer();
        play(Step::qtTrigger("action_AddToListItems"));
    }
    // Links the selected row with the part, picked by a face of it.
    void link(const qxapi::IPartPtr& part)
    {
        const qxapi::IPartPtr housing = part->GetParts()->GetItem(0);
        world().agent() << Step::pick(housing->FindObjectByName(L"face", 0, true, false)).on(L"Выбрать компонент")
                        << Step::pressButton(qxapi::pbEnter).on(L"Выбрать компонент");
        play(Step::qtTrigger("action_SpecModelInAssembly"));
    }
    void answer() { world().agent() << Step::answer(qxapi::qxAnswerOk); }
    // The scripted user's failures made the test's, and its queue emptied.
    void userDone()
    {
        for (const std::string& failure : world().agent().takeFailures())
            ADD_FAILURE() << failure;
        world().agent().clear();
    }
    // The host's message boxes shown, one a line.
    QString told()
    {
        QStringList texts;
        for (const auto& message : world().messages)
            texts << QString::fromStdWString(message.text);
        return texts.join('\n');
    }
    // The exchange file imported through the menu "Импорт" with the panel as it opens.
    void import()
    {
        world().agent() << Step::pressControl(1).on(L"Импорт") << Step::openFile(exchangeFile.toStdWString());
        play(Step::qtTrigger("action_ImportFromQuorixElectric"));
    }
    // "Разместить модель" on the selected rows, the user choosing the sensor's file where the row
    // names none.
    void placeModel()
    {
        world().agent() << Step::openFile(sensorFile.toStdWString());
        play(Step::qtTrigger("action_InsertModelToAssembly"));
    }
    int parts() const { return top->part()->GetParts()->GetCount(); }
    // "Создавать выноски с БЦО компонентов" set as given.
    void footnotes(bool on)
    {
        play(Step::qt(
            [on](QWidget* dialog) {
                auto* box = dialog->findChild<QCheckBox*>("checkBox_isCreateFootnotesBCO");
                if (box)
                    box->setChecked(on);
                return box != nullptr;
            },
            "set the leaders' box"));
    }
    // The names of the cabinet's leaders, sorted.
    QStringList leaders() const
    {
        QStringList names;
        for (const qxapi::IModelObjectPtr& leader : top->part()->GetModelContainer()->GetObjects(qxapi::qx3d_leader3D))
            names << QString::fromStdWString(leader->GetName());
        names.sort();
        return names;
    }
    void cancel() { play(Step::qtClick("pushButton_Cancel")); }
    void ok() { play(Step::qtClick("pushButton_Ok")); }
    // Esc pressed in the window, as the key reaches the widget with the focus.
    void escape()
    {
        play(Step::qt(
            [](QWidget* dialog) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog, &esc);
                return true;
            },
            "Esc"));
    }
    // The window's close button.
    void closeButton()
    {
        play(Step::qt([](QWidget* dialog) { return dialog->close(); }, "the window's close button"));
    }

    QString powerFile, fanFile, controlFile, sensorFile, terminalFile, cableFile, cablePath, exchangeFile;
    std::unique_ptr<qxhost::PartBuilder> top;
    qxapi::IPartPtr power, fan, sensor, cable;
};

const QStringList listAtOpening{"A1", "A2", "M1", "XT1_1", "XT1_2", "XT2_1", "XT2_2"};
const QStringList contactsAtOpening{"ContactA2=4"};
const QStringList marksAtOpening{"Блок питания=A1",  "Вилка X1=A1*X1", "Вентилятор=M1", "Вилка X1=M1*X1",
                                 "Блок управления=A2", "Вилка X1=A2*X1", "Жгут=W1",        "Клемма=XT1_1",
                                 "Клемма=XT1_2",      "Клемма=XT2_1",   "Клемма=XT2_2"};

// marksAtOpening with the entries of from replaced by to, in place.
QStringList marksWith(const QStringList& from, const QStringList& to)
{
    QStringList marks = marksAtOpening;
    std::vector<qsizetype> at;
    for (const QString& mark : from)
        at.push_back(marksAtOpening.indexOf(mark));
    for (std::size_t i = 0; i < at.size(); ++i)
        marks[at[i]] = to.at(static_cast<qsizetype>(i));
    return marks;
}

// list with more after it.
QStringList appended(QStringList list, const QStringList& more)
{
    list << more;
    return list;
}

TEST_F(DesignationsSequences, CancelTakesBackExactlyThisOpeningAndNoDesignationLandsOnTwoParts)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList list;
        QStringList marks;
        // The message boxes shown, in order.
        QStringList messages;
        QStringList contacts = contactsAtOpening;
        QStringList cableFile = {};
    };
    // Each refusal names both elements.
    const QString duplicate = "Дублирование БЦО!\nБЦО %1 было бы у двух элементов: %2 и %3";
    const QString sensorTakesA1 = duplicate.arg("A1", "блок «Датчик»", "блок A1 «Блок питания»");
    const QString leftA1 = "Записи таблицы соединений остались под прежним БЦО:\nA1: 2";
    // "Обновить" after renaming A1 to A9, and what it leaves stored and marked.
    const auto updateA1ToA9 = [&] {
        edit("A1", "A9");
        select({"A9"});
        answer();
        play(Step::qtTrigger("action_UpdateContentBlock"));
    };
    const QStringList listAfterUpdate{"A9", "A2", "M1", "XT1_1", "XT1_2", "XT2_1", "XT2_2"};
    // The list as stored after the import: A2's row the file's, K5 appended.
    QStringList withK5 = listAtOpening;
    withK5 << "K5";
    const auto deleteM1 = [&] {
        select({"M1"});
        play(Step::qtTrigger("action_DelFromListItems"));
    };
    QStringList marksWithoutFan = marksAtOpening;
    marksWithoutFan.removeAll("Вентилятор=M1");
    marksWithoutFan.removeAll("Вилка X1=M1*X1");
    const auto assignCableAsW2 = [&] {
        add(cable, L"W2");
        select({"W2"});
        play(Step::qtTrigger("action_AssignCableOrWisp"));
    };
    const auto marksAfterUpdate =
        marksWith({"Блок питания=A1", "Вилка X1=A1*X1"}, {"Блок питания=A9", "Вилка X1=A9*X1"});
    const std::vector<Case> cases{
        {"\"Обновить\" A1 to A9, Cancel: what it saved stays",
         [&] {
             updateA1ToA9();
             cancel();
         },
         listAfterUpdate, marksAfterUpdate, {leftA1}},
        {"Add typed A1, which the power unit carries: refused",
         [&] {
             add(sensor, L"A1", true);
             cancel();
         },
         listAtOpening, marksAtOpening, {sensorTakesA1}},
        {"Add typed A3, link its row to the fan, Cancel: the sensor and the fan as at opening",
         [&] {
             add(sensor, L"A3");
             select({"A3"});
             link(fan);
             cancel();
         },
         listAtOpening, marksAtOpening, {}},
        {"Add typed A3, place its model, Cancel: the sensor unmarked, A3 unlisted",
         [&] {
             add(sensor, L"A3");
             select({"A3"});
             placeModel();
             cancel();
         },
         listAtOpening, marksAtOpening, {}},
        {"Add typed A3, place its model, OK: the placed part is A3, the sensor bare",
         [&] {
             add(sensor, L"A3");
             select({"A3"});
             placeModel();
             ok();
         },
         appended(listAtOpening, {"A3"}), appended(marksAtOpening, {"Датчик=A3", "Вилка X1=A3*X1"}),
         {}},
        {"Delete M1, Add, Cancel: M1 stays stored",
         [&] {
             deleteM1();
             add(sensor, L"A3");
             cancel();
         },
         listAtOpening, marksAtOpening, {}},
        {"Delete M1, \"Обновить\", Cancel: M1 stays stored, the update stays",
         [&] {
             deleteM1();
             updateA1ToA9();
             cancel();
         },
         listAfterUpdate, marksAfterUpdate, {leftA1}},
        {"Delete M1, OK: the deletion reaches the list and the fan",
         [&] {
             deleteM1();
             ok();
         },
         {"A1", "A2", "XT1_1", "XT1_2", "XT2_1", "XT2_2"}, marksWithoutFan, {}},
        {"Edit A1 to W1, which the harness carries, OK: refused",
         [&] {
             edit("A1", "W1");
             answer();
             ok();
             cancel();
         },
         listAtOpening, marksAtOpening, {duplicate.arg("W1", "блок A1 «Блок питания»", "жгут W1 «Жгут»")}},
        {"Add typed W1: refused",
         [&] {
             add(sensor, L"W1", true);
             ok();
         },
         listAtOpening, marksAtOpening, {duplicate.arg("W1", "блок «Датчик»", "жгут W1 «Жгут»")}},
        {"Swap A1 and A2, OK: each block takes the other's designation",
         [&] {
             edit("A1", "A0");
             edit("A2", "A1");
             edit("A0", "A2");
             answer();
             ok();
         },
         {"A2", "A1", "M1", "XT1_1", "XT1_2", "XT2_1", "XT2_2"},
         marksWith({"Блок питания=A1", "Вилка X1=A1*X1", "Блок управления=A2", "Вилка X1=A2*X1"},
                   {"Блок питания=A2", "Вилка X1=A2*X1", "Блок управления=A1", "Вилка X1=A1*X1"}),
         {"Записи таблицы соединений остались под прежним БЦО:\nA1: 2\nA2: 2"},
         // The control unit's contacts go with it.
         {"ContactA1=4"}},
        {"Link A1's row to the fan, Cancel: the power unit is A1 again, the fan M1",
         [&] {
             select({"A1"});
             link(fan);
             cancel();
         },
         listAtOpening, marksAtOpening, {}},
        {"Link A1's row to the fan, OK: the fan is A1, the power unit bare",
         [&] {
             select({"A1"});
             link(fan);
             ok();
         },
         listAtOpening,
         {"Вентилятор=A1", "Вилка X1=A1*X1", "Блок управления=A2", "Вилка X1=A2*X1", "Жгут=W1", "Клемма=XT1_1",
          "Клемма=XT1_2", "Клемма=XT2_1", "Клемма=XT2_2"},
         {}},
        {"Kit XT1, Cancel: the kit stays marked and listed; a kit of other terminals follows",
         [&] {
             select({"XT1_1", "XT1_2"});
             play(Step::qtTrigger("action_CreateTerminalBlockKit"));
             cancel();
             module.run(300);
             select({"XT2_1", "XT2_2"});
             play(Step::qtTrigger("action_CreateTerminalBlockKit"));
             ok();
         },
         {"A1", "A2", "M1", "XT1", "XT2"},
         {"Блок питания=A1", "Вилка X1=A1*X1", "Вентилятор=M1", "Вилка X1=M1*X1", "Блок управления=A2",
          "Вилка X1=A2*X1", "Жгут=W1", "Клеммник наборный XT1=XT1", "Клеммник наборный XT2=XT2"},
         {}},
        {"Rename A2 to A7 with two records through A2, OK: one message, the records kept",
         [&] {
             edit("A2", "A7");
             answer();
             ok();
         },
         {"A1", "A7", "M1", "XT1_1", "XT1_2", "XT2_1", "XT2_2"},
         marksWith({"Блок управления=A2", "Вилка X1=A2*X1"}, {"Блок управления=A7", "Вилка X1=A7*X1"}),
         {"Записи таблицы соединений остались под прежним БЦО:\nA2: 2"},
         {"ContactA7=4"}},
        {"\"Обновить\" A2 to A7, Cancel: the same message, the update stays",
         [&] {
             edit("A2", "A7");
             select({"A7"});
             answer();
             play(Step::qtTrigger("action_UpdateContentBlock"));
             cancel();
         },
         {"A1", "A7", "M1", "XT1_1", "XT1_2", "XT2_1", "XT2_2"},
         marksWith({"Блок управления=A2", "Вилка X1=A2*X1"}, {"Блок управления=A7", "Вилка X1=A7*X1"}),
         {"Записи таблицы соединений остались под прежним БЦО:\nA2: 2"},
         {"ContactA7=4"}},
        {"Delete M1, import, Cancel: M1 stays stored beside the file's rows, the fan M1",
         [&] {
             deleteM1();
             import();
             cancel();
         },
         withK5, marksAtOpening, {}},
        {"Delete M1, import, OK: the deletion reaches the list and the fan",
         [&] {
             deleteM1();
             import();
             ok();
         },
         {"A1", "A2", "K5", "XT1_1", "XT1_2", "XT2_1", "XT2_2"}, marksWithoutFan, {}},
        {"Add typed A3, import, Cancel: the sensor unmarked and A3 unlisted",
         [&] {
             add(sensor, L"A3");
             import();
             cancel();
         },
         withK5, marksAtOpening, {}},
        {"Link A1's row to the fan, import, Cancel: the power unit is A1 again, the fan M1",
         [&] {
             select({"A1"});
             link(fan);
             import();
             cancel();
         },
         withK5, marksAtOpening, {}},
        {"Edit A2 to A8, import (A2 among its rows), OK: the control unit is A8, its contacts with it",
         [&] {
             edit("A2", "A8");
             import();
             answer();
             ok();
         },
         {"A1", "A8", "K5", "M1", "XT1_1", "XT1_2", "XT2_1", "XT2_2"},
         marksWith({"Блок управления=A2", "Вилка X1=A2*X1"}, {"Блок управления=A8", "Вилка X1=A8*X1"}),
         {"Записи таблицы соединений остались под прежним БЦО:\nA2: 2"},
         {"ContactA8=4"}},
        {"Edit M1 to M5 and A1 to A9, \"Обновить\" on A9, OK: the fan is M5",
         [&] {
             edit("M1", "M5");
             updateA1ToA9();
             answer();
             ok();
         },
         {"A9", "A2", "M5", "XT1_1", "XT1_2", "XT2_1", "XT2_2"},
         marksWith({"Блок питания=A1", "Вилка X1=A1*X1", "Вентилятор=M1", "Вилка X1=M1*X1"},
                   {"Блок питания=A9", "Вилка X1=A9*X1", "Вентилятор=M5", "Вилка X1=M5*X1"}),
         {leftA1, "Записи таблицы соединений остались под прежним БЦО:\nM1: 2"}},
        {"Every contact of A2 deleted, OK, OK: ContactA2 goes",
         [&] {
             select({"A2"});
             world().agent() << Step::qtSelectRows("tableWidget", 0, {"1", "2", "3", "4"}).on(L"Контакты:A2")
                             << Step::qtClick("pushButton_Del").on(L"Контакты:A2")
                             << Step::qtClick("pushButton_Ok").on(L"Контакты:A2");
             play(Step::qtTrigger("action_Circuit"));
             ok();
         },
         listAtOpening, marksAtOpening, {}, {}},
        {"Add the power cable as W2, assign it, Cancel: its own file holds no marking row",
         [&] {
             assignCableAsW2();
             cancel();
         },
         listAtOpening, marksAtOpening, {}},
        {"Add the power cable as W2, assign it, OK: its own file holds the harness rows",
         [&] {
             assignCableAsW2();
             ok();
         },
         appended(listAtOpening, {"W2"}), appended(marksAtOpening, {"Кабель питания=W2", "Вилка X1=W2*X1"}),
         {}, contactsAtOpening, {"cord_name", "refdes", "refdes_1", "name", "number"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cabinet(QString("case%1").arg(++n));
        ASSERT_EQ(listed(), listAtOpening);
        ASSERT_EQ(markings(), marksAtOpening);
        ASSERT_EQ(contacts(), contactsAtOpening);
        const std::vector<std::wstring> records = storageValues(top->document(), connections);
        const std::size_t messagesBefore = world().qtMessages.size();
        module.run(300);
        ASSERT_TRUE(visibleWindow(dialogTitle));
        c.act();
        for (const std::string& failure : world().agent().takeFailures())
            ADD_FAILURE() << failure;
        EXPECT_EQ(world().agent().pending(), 0u);
        world().agent().clear();
        EXPECT_FALSE(visibleWindow(dialogTitle));

        EXPECT_EQ(listed(), c.list);
        EXPECT_EQ(markings(), c.marks);
        QStringList messages;
        for (std::size_t i = messagesBefore; i < world().qtMessages.size(); ++i)
            messages << QString::fromStdWString(world().qtMessages[i].text);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(storageValues(top->document(), connections), records);
        EXPECT_EQ(contacts(), c.contacts);
        EXPECT_EQ(cableFileKeys(), c.cableFile);
        // A case that failed with the window open leaves it to the next one closed.
        if (visibleWindow(dialogTitle))
            cancel();
    }
}

// Each action of the dialog, then each way the window closes. Cancel takes back what it takes back;
// OK, Esc and the window's close button leave what OK's actions give: a link's former part unmarked
// with it. After every closing no designation stands on two parts, in the cabinet or in the power
// cable's own file, and nothing is told.
TEST_F(DesignationsSequences, EveryWayOfClosingEndsEachActionWhole)
{
    // marksAtOpening with the entries of a part taken out and others put in at a place.
    const auto without = [](QStringList marks, const QStringList& gone) {
        for (const QString& mark : gone)
            marks.removeAll(mark);
        return marks;
    };
    const QStringList powerUnit{"Блок питания=A1", "Вилка X1=A1*X1"};
    QStringList sensorAdded = marksAtOpening;
    sensorAdded.insert(marksAtOpening.indexOf("Вилка X1=A2*X1") + 1, "Вилка X1=A3*X1");
    sensorAdded.insert(marksAtOpening.indexOf("Вилка X1=A2*X1") + 1, "Датчик=A3");
    QStringList kitMarks = without(marksAtOpening, {"Клемма=XT1_1", "Клемма=XT1_2"});
    kitMarks.insert(kitMarks.indexOf("Жгут=W1") + 1, "Клеммник наборный XT1=XT1");
    const QStringList harnessRows{"cord_name", "refdes", "refdes_1", "name", "number"};
    const struct {
        const char* what;
        std::function<void()> act;
        QStringList list;
        QStringList marks;
        QStringList cableFile;
        // Cancel keeps it too: the action stores at once.
        bool cancelKeeps;
    } actions[] = {
        {"link M1's row to the power unit",
         [&] {
             select({"M1"});
             link(power);
         },
         listAtOpening,
         // The fan, which OK unmarks, goes bare.
         {"Блок питания=M1", "Вилка X1=M1*X1", "Блок управления=A2", "Вилка X1=A2*X1", "Жгут=W1", "Клемма=XT1_1",
          "Клемма=XT1_2", "Клемма=XT2_1", "Клемма=XT2_2"},
         {},
         false},
        {"place a model for A1",
         [&] {
             select({"A1"});
             placeModel();
         },
         // The model placed takes the row's name.
         listAtOpening, appended(without(marksAtOpening, powerUnit), {"Блок питания=A1", "Вилка X1=A1*X1"}), {}, false},
        {"add the sensor as A3", [&] { add(sensor, L"A3"); }, appended(listAtOpening, {"A3"}), sensorAdded, {}, false},
        {"add the power cable as W2 and assign it as a harness",
         [&] {
             add(cable, L"W2");
             select({"W2"});
             play(Step::qtTrigger("action_AssignCableOrWisp"));
         },
         appended(listAtOpening, {"W2"}), appended(marksAtOpening, {"Кабель питания=W2", "Вилка X1=W2*X1"}), harnessRows, false},
        {"form the terminal kit XT1",
         [&] {
             select({"XT1_1", "XT1_2"});
             play(Step::qtTrigger("action_CreateTerminalBlockKit"));
         },
         {"A1", "A2", "M1", "XT2_1", "XT2_2", "XT1"}, kitMarks, {}, true},
    };
    const struct {
        const char* what;
        std::function<void()> close;
        bool takesBack;
    } closings[] = {
        {"OK", [&] { ok(); }, false},
        {"Cancel", [&] { cancel(); }, true},
        {"Esc", [&] { escape(); }, false},
        {"the window's close button", [&] { closeButton(); }, false},
    };
    int n = 0;
    for (const auto& action : actions)
        for (const auto& closing : closings) {
            SCOPED_TRACE(std::string(action.what) + ", then " + closing.what);
            // The sensor's and the power cable's own files are each case's: a placement names its
            // model after the row, an assigning writes into the cable's.
            ++n;
            sensorFile = blockFile(QString("sensor%1.qxa").arg(n), L"Датчик");
            cableFile = blockFile(QString("power_cable%1.qxa").arg(n), L"Кабель питания");
            cabinet(QString("closing%1").arg(n));
            const std::size_t messagesBefore = world().qtMessages.size() + world().messages.size();
            module.run(300);
            action.act();
            closing.close();
            userDone();
            EXPECT_FALSE(visibleWindow(dialogTitle));

            const auto text = [](const QStringList& list) { return list.join(", ").toStdString(); };
            EXPECT_EQ(text(designationsOnSeveralParts(top->document())), "");
            const bool back = closing.takesBack && !action.cancelKeeps;
            EXPECT_EQ(text(listed()), text(back ? listAtOpening : action.list));
            EXPECT_EQ(text(markings()), text(back ? marksAtOpening : action.marks));
            EXPECT_EQ(text(cableFileKeys()), text(back ? QStringList() : action.cableFile));
            EXPECT_EQ(world().qtMessages.size() + world().messages.size(), messagesBefore);
            if (visibleWindow(dialogTitle))
                cancel();
        }
}

// M1's row linked to the power unit, then Esc with each write of the closing refused in turn, once
// and for good: the link finished (the fan bare) or taken back whole and told; what the host keeps of
// two parts under one designation named as not undone.
TEST_F(DesignationsSequences, ALinkClosedByEscIsFinishedOrTakenBackWhole)
{
    const QStringList linked{"Блок питания=M1", "Вилка X1=M1*X1", "Блок управления=A2", "Вилка X1=A2*X1", "Жгут=W1",
                             "Клемма=XT1_1",    "Клемма=XT1_2",   "Клемма=XT2_1",     "Клемма=XT2_2"};
    int n = 0;
    int takenBack = 0;
    for (const Refusing way : {Refusing::One, Refusing::EverythingFrom}) {
        const int refused = EveryRefusal(way, std::nullopt, [&](RefusalPoint& point) {
            SCOPED_TRACE(point.describe());
            cabinet(QString("escaped%1").arg(++n));
            module.run(300);
            select({"M1"});
            link(power);
            point.refusing(world(), [&] { escape(); });
            userDone();
            EXPECT_FALSE(visibleWindow(dialogTitle));

            const QString text = told();
            const bool finished = markings() == linked;
            const bool back = markings() == marksAtOpening;
            const bool notUndone = text.contains("Не удалось отменить изменения в документе cabinet.qxa");
            EXPECT_TRUE(finished || back || notUndone) << markings().join(", ").toStdString() << "\n" << text.toStdString();
            takenBack += back ? 1 : 0;
            EXPECT_TRUE(designationsOnSeveralParts(top->document()).isEmpty() || notUndone)
                << designationsOnSeveralParts(top->document()).join(", ").toStdString() << "\n" << text.toStdString();
            EXPECT_EQ(listed(), listAtOpening);
            if (!finished) {
                EXPECT_TRUE(text.contains("Не удалось записать изменения в документ cabinet.qxa")) << text.toStdString();
            }
            if (!point.refused()) {
                EXPECT_TRUE(finished);
                EXPECT_EQ(text, "");
            }
        });
        EXPECT_GT(refused, 0);
    }
    // The fan's unmarking refused takes the link back.
    EXPECT_GT(takenBack, 0);
}

// A model placed for a row this opening added, then Cancel with each of its writes refused in turn,
// once and for good: the cabinet as it was at opening, or what stayed changed named; no marking of
// the opening lost, and nothing called not undone that is back.
TEST_F(DesignationsSequences, CancelTakesAPlacedModelBackWhole)
{
    int n = 0;
    for (const Refusing way : {Refusing::One, Refusing::EverythingFrom}) {
        const int refused = EveryRefusal(way, std::nullopt, [&](RefusalPoint& point) {
            SCOPED_TRACE(point.describe());
            cabinet(QString("placed%1").arg(++n));
            const int partsAtOpening = parts();
            module.run(300);
            add(sensor, L"A3");
            select({"A3"});
            placeModel();
            ASSERT_EQ(parts(), partsAtOpening + 1);
            ASSERT_TRUE(markings().contains("Датчик=A3"));
            point.refusing(world(), [&] { cancel(); });
            userDone();
            EXPECT_FALSE(visibleWindow(dialogTitle));

            const QString text = told();
            for (const QString& mark : marksAtOpening)
                EXPECT_TRUE(markings().contains(mark)) << mark.toStdString();
            const bool listBack = listed() == listAtOpening;
            const bool partGone = parts() == partsAtOpening;
            EXPECT_TRUE(listBack || text.contains("перечень элементов")) << text.toStdString();
            EXPECT_TRUE(partGone || text.contains("Не удалось удалить объекты документа cabinet.qxa")) << text.toStdString();
            // A3 stays only on a placed part the host kept, which the message names.
            EXPECT_TRUE(!partGone || !markings().contains("Датчик=A3"));
            if (listBack && partGone) {
                EXPECT_EQ(markings(), marksAtOpening);
                EXPECT_FALSE(text.contains("Не удалось отменить")) << text.toStdString();
            }
            if (!point.refused()) {
                EXPECT_EQ(text, "");
            }
        });
        EXPECT_GT(refused, 0);
    }
}

// Models placed for two rows, the user picking for each a file whose part bears another name, with
// each write refused in turn, once and for good: a model file whose part keeps the name a row gave
// it is named by the message.
TEST_F(DesignationsSequences, APlacementRefusedPartWayNamesTheModelFilesItRenamed)
{
    int n = 0;
    for (const Refusing way : {Refusing::One, Refusing::EverythingFrom}) {
        const int refused = EveryRefusal(way, std::nullopt, [&](RefusalPoint& point) {
            SCOPED_TRACE(point.describe());
            cabinet(QString("renamed%1").arg(++n));
            module.run(300);
            select({"A2", "M1"});
            point.refusing(world(), [&] {
                world().agent() << Step::openFile(sensorFile.toStdWString()) << Step::openFile(powerFile.toStdWString());
                play(Step::qtTrigger("action_InsertModelToAssembly"));
            });
            world().agent().clear();
            const QString text = told();
            // The sensor and the power unit placed at opening share their files' parts.
            const std::vector<std::tuple<QString, qxapi::IPartPtr, std::wstring>> files{
                {"sensor.qxa", sensor, L"Датчик"}, {"power_unit.qxa", power, L"Блок питания"}};
            for (const auto& [file, part, name] : files) {
                if (part->GetName() != name) {
                    EXPECT_TRUE(!point.refused() || text.contains(file))
                        << file.toStdString() << " is named " << QString::fromStdWString(part->GetName()).toStdString()
                        << "\n" << text.toStdString();
                }
            }
            cancel();
        });
        EXPECT_GT(refused, 0);
    }
}

// The blocks listed at opening carry leaders (an OK with "Создавать выноски" made them). A link or
// a placement that takes a block's designation leaves its leaders to the OK: Cancel finds them as
// they were; an OK without new leaders deletes them, the connectors' with the block's, and so does
// the window closed otherwise, which keeps what the opening did.
TEST_F(DesignationsSequences, TheLeadersOfBlocksListedAtOpeningGoAtOkAndStayWithCancel)
{
    const struct {
        const char* what;
        std::function<void()> act;
        QStringList gone;
    } cases[] = {
        // The fan gives up M1 to take A1, the power unit A1 without a row.
        {"link A1's row to the fan", [&] { select({"A1"}); link(fan); }, {"A1", "M1"}},
        {"place a model for A1", [&] { select({"A1"}); placeModel(); }, {"A1"}},
    };
    int n = 0;
    for (const auto& c : cases)
        for (const char* closing : {"Cancel", "OK", "closed otherwise"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + closing);
            cabinet(QString("leaders%1").arg(++n));
            module.run(300);
            footnotes(true);
            ok();
            const QStringList atOpening = leaders();
            QStringList left = atOpening;
            for (const QString& designation : c.gone)
                left.removeIf([&](const QString& name) { return name == designation || name.startsWith(designation + '*'); });
            ASSERT_LT(left.size(), atOpening.size()) << atOpening.join(' ').toStdString();
            module.run(300);
            c.act();
            EXPECT_EQ(leaders(), atOpening);
            footnotes(false);
            if (closing == std::string("Cancel")) {
                cancel();
                EXPECT_EQ(leaders(), atOpening);
                EXPECT_EQ(markings(), marksAtOpening);
                continue;
            }
            if (closing == std::string("OK"))
                ok();
            else
                play(Step::qtReject());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(visibleWindow(dialogTitle));
            EXPECT_EQ(leaders(), left);
        }
}

// The cancel sample's road to the formed W1, then M1's row linked to the relay K2's part and the
// window closed by Esc: the fan lets M1 go as OK would let it, so the saved cabinet holds M1 and
// M1*X1 once each. With the close's second half planted away, the same road leaves both on two parts.
TEST(DesignationsRoad, ALinkClosedByEscLeavesOnePartPerDesignation)
{
    const QString on = QString::fromStdWString(dialogTitle);
    const QString picking = QStringLiteral("Выбрать компонент");
    const QJsonArray then{
        QJsonObject{{"command", 300}},
        QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"M1"}}, {"on", on}},
        QJsonObject{{"qt", "trigger"},
                    {"name", "action_SpecModelInAssembly"},
                    {"on", on},
                    {"user", QJsonArray{QJsonObject{{"pick", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{6, 0}}, {"object", "Connect"}}},
                                                    {"on", picking}},
                                        QJsonObject{{"pressButton", "enter"}, {"on", picking}}}}},
        QJsonObject{{"qt", "reject"}, {"on", on}},
    };
    for (const bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "the close's second half planted away" : "the module a user loads");
        QTemporaryDir dir;
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), cancelSampleThen(dir.path(), 15, then));
        if (planted) {
            options.modulePath = QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so");
            qputenv("VIVEV_PLANTED_FAULT", "linkClosedHalf");
        }
        QStringList several;
        QMap<QString, int> carried;
        options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
            if (step == 15 + int(then.size()))
                for (const auto& document : world.app().documents())
                    if (document->GetName() == L"cabinet.qxa") {
                        several = designationsOnSeveralParts(*document);
                        carried = carriedDesignations(*document);
                    }
            return true;
        };
        const SessionRun run = runSession(options);
        qunsetenv("VIVEV_PLANTED_FAULT");
        EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
        const QString linked = reportOfStep(run.out, 18);
        EXPECT_TRUE(linked.contains("K2 unmarked")) << linked.toStdString();
        if (planted) {
            EXPECT_EQ(several, (QStringList{"M1×2", "M1*X1×2"}));
            continue;
        }
        EXPECT_EQ(several, QStringList());
        EXPECT_EQ(carried.value("M1"), 1);
        EXPECT_FALSE(carried.contains("K2"));
        EXPECT_FALSE(reportOfStep(run.out, 19).contains("message")) << reportOfStep(run.out, 19).toStdString();
    }
}

} // namespace designations_sequences
