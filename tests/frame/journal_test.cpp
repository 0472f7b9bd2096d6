// The journal of a command's host writes: what it undoes, in which order, and what its message names.
#include "support/libraryfixture.h"
#include "support/tablerows.h"

#include <gmock/gmock.h>

#include "journal/Journal.h"
#include "frame/PropertyList.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "journal/storages.h"
#include "support/refusals.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

using namespace qxapi;

namespace {

class JournalTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        build("");
    }
    void TearDown() override
    {
        block.reset();
        cabinet.reset();
        harnessConnector.reset();
        harness.reset();
        LibraryTest::TearDown();
    }

    // The harness document W1<suffix>.qxa with a connector, and the active assembly
    // cabinet<suffix>.qxa with block A1 (two tables) and its contacts.
    void build(const QString& suffix)
    {
        harness = std::make_unique<qxhost::PartBuilder>(scene().assembly("W1" + suffix + ".qxa"));
        harnessConnector = std::make_unique<qxhost::PartBuilder>(harness->child(L"Разъём XS1"));
        harnessConnector->rows({{L"refdes_2", L"XS1", L""}});
        cabinet = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet" + suffix + ".qxa"));
        block = std::make_unique<qxhost::PartBuilder>(cabinet->block(L"Блок 1", L"A1"));
        block->rows({{L"mark", L"ПВ-3", L""}}, 1);
        qxhost::Scene::storage(cabinet->document(), L"ContactA1", {L"A1#1#1#+24В##", L"A1#2#2#Корпус##"});
    }

    IQuorixDocument3DPtr cabinetDoc() const { return IQuorixDocument3DPtr(&cabinet->document()); }
    IQuorixDocument3DPtr harnessDoc() const { return IQuorixDocument3DPtr(&harness->document()); }
    IQuorixAPIObjectPtr blockObject() const { return IQuorixAPIObjectPtr(block->part()); }
    IQuorixAPIObjectPtr connectorObject() const { return IQuorixAPIObjectPtr(harnessConnector->part()); }

    // Everything the writes below touch, as it stands, each under what the message calls it.
    std::map<QString, QStringList> state() const
    {
        std::map<QString, QStringList> out;
        out["атрибуты «Блок 1»"] = TableRowsOf(block->part(), 0);
        out["атрибуты «Разъём XS1»"] = TableRowsOf(harnessConnector->part(), 0);
        for (const auto& [name, said] : {std::pair{L"ContactA1", "контакты A1"}, std::pair{L"ContactA2", "контакты A2"},
                                         std::pair{L"Перечень_элементов", "перечень элементов"}}) {
            const std::vector<QString> rows = GetStoragesData(cabinetDoc(), name);
            out[said] = QStringList(rows.begin(), rows.end());
        }
        return out;
    }

    // A command's writes in both documents: rows rewritten and appended, a table deleted and one
    // made, rows replaced, storages written, moved and removed. Each must be taken.
    void write()
    {
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A2", "БЦО"));
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", "новая", ""));
        ASSERT_TRUE(DeleteAttributeForDocument(cabinetDoc(), blockObject(), 1));
        ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), blockObject()));
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 1, "id", "7", ""));
        ASSERT_TRUE(ReplaceAttributeRowsForDocument(harnessDoc(), connectorObject(), 0, {{"refdes_2", "XS2", ""}, {"x", "1", ""}}));
        ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"ContactA2", std::vector<QString>{"A2#1#1#+24В##"}));
        ASSERT_TRUE(RemoveStoragesData(cabinetDoc(), L"ContactA1"));
        ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"Перечень_элементов", std::vector<QString>{"Блок 1#M.1#A2##"}));
    }

    // Fails journal and gives what it told: empty when it showed nothing.
    QString failed(Journal& journal, const QString& own = {})
    {
        const std::size_t shown = world().messages.size();
        journal.fail(own);
        return world().messages.size() > shown ? QString::fromStdWString(world().messages.back().text) : QString();
    }

    std::unique_ptr<qxhost::PartBuilder> harness, harnessConnector, cabinet, block;
};

TEST_F(JournalTest, UndoTakesBackEveryWriteNewestFirst)
{
    const auto before = state();
    Journal journal;
    write();
    ASSERT_NE(state(), before);
    journal.undo();
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(journal.refused());
    EXPECT_TRUE(journal.message().isEmpty());
    // Undone once: a second undo, and the end of the journal, change nothing more.
    journal.undo();
    journal.giveUp("undone above");
    EXPECT_EQ(state(), before);
}

TEST_F(JournalTest, UndoReadsEveryUndoAndNamesWhatStayedChanged)
{
    std::vector<int> order;
    const auto undo = [&order](int k, bool taken) {
        return [&order, k, taken]() -> Written {
            order.push_back(k);
            return taken;
        };
    };
    Journal journal;
    Journal::record(IQuorixDocumentPtr(cabinetDoc()), {JournalSubject::Table, blockObject(), {}}, undo(1, false));
    Journal::record(IQuorixDocumentPtr(harnessDoc()), {JournalSubject::Storage, {}, "ContactXS1"}, undo(2, true));
    Journal::record(IQuorixDocumentPtr(harnessDoc()), {JournalSubject::Table, connectorObject(), {}}, undo(3, false));
    Journal::record(IQuorixDocumentPtr(cabinetDoc()), {JournalSubject::Storage, {}, "Перечень_элементов"}, undo(4, false));
    journal.undo();
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_TRUE(journal.refused());
    EXPECT_EQ(journal.message(), "Не удалось отменить изменения в документе cabinet.qxa: перечень элементов, атрибуты «Блок 1».\n"
                                 "Не удалось отменить изменения в документе W1.qxa: атрибуты «Разъём XS1».");
    // The command's own message comes first.
    EXPECT_EQ(journal.message("Не удалось сохранить контакты документа cabinet.qxa.").section('\n', 0, 0),
              "Не удалось сохранить контакты документа cabinet.qxa.");
    journal.fail();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text).count('\n'), 1);
    EXPECT_FALSE(journal.refused());
}

// A host that refuses every write from the m-th on while the journal undoes, for every m over the
// undo's writes: each table and storage left otherwise than it was is named in its document, and
// nothing that came back is.
TEST_F(JournalTest, AHostThatKeepsRefusingIsToldExactlyWhatStayedChanged)
{
    EveryRefusal(Refusing::EverythingFrom, std::nullopt, [&](RefusalPoint& point) {
        const QString suffix = QString::number(point.n);
        build(suffix);
        const auto before = state();
        Journal journal;
        write();
        point.arm(world());
        journal.undo();
        const bool refused = point.disarm(world());
        const QString told = failed(journal);
        const auto after = state();
        if (!refused) {
            // Past the undo's last write: all of it came back.
            EXPECT_EQ(after, before);
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            ASSERT_GT(point.n, 10);
            return;
        }
        for (const auto& [what, rows] : before) {
            const QString document = what.contains("XS1") ? "W1" + suffix + ".qxa" : "cabinet" + suffix + ".qxa";
            const bool named = told.contains(QRegularExpression("в документе " + QRegularExpression::escape(document) +
                                                                ":[^\n]*" + QRegularExpression::escape(what)));
            EXPECT_EQ(named, after.at(what) != rows) << what.toStdString() << "\n" << told.toStdString() << "\n" << rows.join("|").toStdString() << "\n" << after.at(what).join("|").toStdString();
        }
    });
}

// What stayed changed is judged once the whole undo is done: an undo the host refuses is named only
// where no older undo brought its table or storage back whole.
TEST_F(JournalTest, AnUndoTheHostRefusesIsNamedOnlyWhereTheWholeUndoLeftAChange)
{
    const struct {
        const char* what;
        std::function<void()> write;
        qxhost::Write refused;
        const char* told;
    } cases[] = {
        {"a row of a table the journal made, which goes with it",
         [this] {
             ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), blockObject()));
             ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 2, "id", "7", ""));
             ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 2, "mark", "ПВ-4", ""));
         },
         qxhost::Write::DeleteRow, ""},
        {"a storage written twice, the first write's undo taking it back whole",
         [this] {
             ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"ContactA1", std::vector<QString>{"A1#1#1###"}));
             ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"ContactA1", std::vector<QString>{"A1#1#1###", "A1#2#2###"}));
         },
         qxhost::Write::AddStorage, ""},
        {"a row added and then rewritten, the add's undo taking the row away",
         [this] {
             ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", "x", ""));
             ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", "y", ""));
         },
         qxhost::Write::SetCell, ""},
        {"a row rewritten in a table that stays",
         [this] { ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A2", "")); },
         qxhost::Write::SetCell, "Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Блок 1»."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = state();
        Journal journal;
        c.write();
        world().writes().refuseNth(1, c.refused);
        journal.undo();
        world().writes().disarm();
        EXPECT_EQ(journal.message(), c.told);
        EXPECT_EQ(state() == before, QString(c.told).isEmpty());
        journal.fail();
        world().messages.clear();
        // What the host kept goes back for the next case.
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A1", ""));
    }
}

// A row rewritten where the host takes the cell that keeps its text and then refuses every cell:
// nothing changed, so the undo writes nothing back and nothing is named as not undone.
TEST_F(JournalTest, ARowTheHostLeftAsItWasIsNotNamedAsNotUndone)
{
    const auto before = state();
    Journal journal;
    world().writes().refuseFrom(2, qxhost::Write::SetCell);
    EXPECT_FALSE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A2", ""));
    journal.undo();
    world().writes().disarm();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ cabinet.qxa.");
    journal.fail();
}

// What a command keeps of its work all the same is named as kept, after what it could not do.
TEST_F(JournalTest, AHalfKeptIsNamedAsKept)
{
    Journal journal;
    Journal::noteKept("W1.qxa", "объекты спецификации жгута W1");
    EXPECT_FALSE(journal.refused());
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    EXPECT_FALSE(SaveStoragesData(cabinetDoc(), L"ContactA1", std::vector<QString>{}));
    world().writes().disarm();
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ cabinet.qxa.\n"
                                 "Сохранены изменения в документе W1.qxa: объекты спецификации жгута W1.");
    journal.fail();
}

TEST_F(JournalTest, ARefusedWriteNamesItsOwnDocumentNotTheActiveOne)
{
    ASSERT_EQ(QString::fromStdWString(IQuorixDocumentPtr(ActiveDocument3D())->GetName()), "cabinet.qxa");
    Journal journal;
    world().writes().refuseEvery(qxhost::Write::AddRow);
    EXPECT_FALSE(AddRowAttributeForDocument(harnessDoc(), connectorObject(), 0, "refdes_1", "W1", ""));
    world().writes().disarm();
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ W1.qxa.");
    // A storage refused in the active document adds its line.
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    EXPECT_FALSE(SaveStoragesData(cabinetDoc(), L"ContactA1", std::vector<QString>{}));
    world().writes().disarm();
    EXPECT_EQ(failed(journal), "Не удалось записать изменения в документ W1.qxa.\n"
                                  "Не удалось записать изменения в документ cabinet.qxa.");
}

// A route curve of harness W1, inserted into the assembly and edited in place there: its rows are
// written through the active assembly but belong to W1's file, which the message names.
TEST_F(JournalTest, AWriteOnAComponentsModelNamesTheComponentsFile)
{
    const QString file = scene().file("W7.qxa", L"Жгут W7", [](qxhost::PartBuilder& w) {
        w.harness(L"W7");
        w.spline(L"Кривая 1", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    });
    const qxhost::PartBuilder w7 = cabinet->insert(file);
    const IModelObjectPtr curve = w7.part()->GetModelContainer()->GetObjects(qx3d_spline).at(0);
    ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(curve)));
    Journal journal;
    world().writes().refuseEvery(qxhost::Write::AddRow);
    EXPECT_FALSE(AddRowAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(curve), 0, "trassa_id", "1", ""));
    world().writes().disarm();
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ W7.qxa.");
    // A part's own marking rows live in the assembly that holds it.
    ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(w7.part())));
    world().writes().refuseEvery(qxhost::Write::AddRow);
    EXPECT_FALSE(AddRowAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(w7.part()), 0, "note", "1", ""));
    world().writes().disarm();
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ W7.qxa.\n"
                                 "Не удалось записать изменения в документ cabinet.qxa.");
    // A write into the harness's model (a route, a pipe, a link line) is for its file; into the
    // assembly's own model, for the assembly.
    EXPECT_EQ(ModelDocumentName(IQuorixDocumentPtr(cabinetDoc()), w7.part()), "W7.qxa");
    EXPECT_EQ(ModelDocumentName(IQuorixDocumentPtr(cabinetDoc()), cabinetDoc()->GetTopPart()), "cabinet.qxa");
    (void)failed(journal);
}

// A component's properties are its model file's: a refused write names that file, and the same
// property written later in the command leaves the file as meant, so nothing is called unwritten.
TEST_F(JournalTest, ARefusedPropertyIsNamedByItsModelFileUntilItIsWritten)
{
    world().documentProperties = {L"MaksId", L"Масса"};
    const QString file = scene().file("relay.qxa", L"Реле", [](qxhost::PartBuilder&) {});
    const qxhost::PartBuilder relay = cabinet->insert(file);
    QList<QString> names;
    QList<IPropertyPtr> properties;
    GetPropertyes(names, properties);
    ASSERT_GE(names.size(), 2);
    ASSERT_EQ(names.mid(0, 2), (QList<QString>{"MaksId", "Масса"}));
    const IPropertyKeeperPtr keeper(relay.part());
    Journal journal;
    world().writes().refuseEvery(qxhost::Write::SetProperty);
    EXPECT_FALSE(WriteProperty(keeper, properties[0], "7", IQuorixDocumentPtr(cabinetDoc())));
    EXPECT_FALSE(WriteProperty(keeper, properties[1], "1.5", IQuorixDocumentPtr(cabinetDoc())));
    world().writes().disarm();
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ relay.qxa.");
    ASSERT_TRUE(WriteProperty(keeper, properties[0], "7", IQuorixDocumentPtr(cabinetDoc())));
    EXPECT_EQ(journal.message(), "Не удалось записать изменения в документ relay.qxa.");
    ASSERT_TRUE(WriteProperty(keeper, properties[1], "1.5", IQuorixDocumentPtr(cabinetDoc())));
    EXPECT_FALSE(journal.refused());
    journal.commit();
}

TEST_F(JournalTest, ADeletionTheHostRefusesIsNamedAndDeletesNothing)
{
    const qxhost::Ref<qxhost::ModelObj> curve = cabinet->spline(L"Кривая 1", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const IQuorixAPIObjectPtr object(mo(curve));
    Journal journal;
    world().writes().refuseEvery(qxhost::Write::DeleteObjects);
    EXPECT_FALSE(DeleteModelObjects(cabinetDoc(), {object}));
    world().writes().disarm();
    EXPECT_FALSE(cabinet->part()->GetModelContainer()->GetObjects(qx3d_spline).empty());
    EXPECT_EQ(journal.message(), "Не удалось удалить объекты документа cabinet.qxa: «Кривая 1».");
    // An empty list asks no leave.
    world().writes().refuseEvery(qxhost::Write::DeleteObjects);
    EXPECT_TRUE(DeleteModelObjects(cabinetDoc(), {}));
    world().writes().disarm();
    EXPECT_TRUE(DeleteModelObjects(cabinetDoc(), {object}));
    EXPECT_TRUE(cabinet->part()->GetModelContainer()->GetObjects(qx3d_spline).empty());
    (void)failed(journal);
}

TEST_F(JournalTest, AJournalOpenedInsideAnotherFoldsIntoIt)
{
    const auto before = state();
    {
        Journal outer;
        ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"ContactA2", std::vector<QString>{"A2#1#1###"}));
        {
            Journal inner;
            ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A2", ""));
            inner.commit();
        }
        {
            // Undone alone: the outer journal's write stays.
            Journal inner;
            ASSERT_TRUE(RemoveStoragesData(cabinetDoc(), L"ContactA1"));
            world().writes().refuseEvery(qxhost::Write::AddRow);
            EXPECT_FALSE(AddRowAttributeForDocument(harnessDoc(), connectorObject(), 0, "x", "1", ""));
            world().writes().disarm();
            // The inner journal leaves the telling to the outer one.
            inner.fail();
            EXPECT_EQ(GetStoragesData(cabinetDoc(), L"ContactA1").size(), 2u);
            EXPECT_EQ(GetStoragesData(cabinetDoc(), L"ContactA2").size(), 1u);
            EXPECT_TRUE(world().messages.empty());
            EXPECT_FALSE(inner.refused());
        }
        EXPECT_TRUE(outer.refused());
        EXPECT_EQ(outer.message(), "Не удалось записать изменения в документ W1.qxa.");
        // The committed inner writes are the outer journal's: undone with it.
        outer.fail();
        EXPECT_EQ(state(), before);
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ W1.qxa.");
    }
}

// What is written after a commit is no longer the command's journal's: it belongs to the journal
// around, if any, and is never taken back by the one that committed.
// Journals kept inside another with messages of their own hand each on: the outer one tells its own
// first, then theirs, each once; none is dropped for another's.
TEST_F(JournalTest, InnerMessagesAreToldWithTheOuterOneNoneDropped)
{
    Journal outer;
    for (const char* own : {"Первое.", "Второе.", "Первое."}) {
        Journal inner;
        inner.commit(own);
    }
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(failed(outer, "Своё."), "Своё.\nПервое.\nВторое.");
}

TEST_F(JournalTest, ACommitClosesTheJournal)
{
    const auto before = state();
    {
        Journal outer;
        {
            Journal command;
            ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A2", ""));
            command.commit();
            ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"ContactA2", std::vector<QString>{"A2#1#1###"}));
        }
        EXPECT_NE(state(), before);
        outer.giveUp("both writes are the outer journal's to take back");
    }
    EXPECT_EQ(state(), before);
    {
        Journal command;
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A7", ""));
        command.commit();
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", "после", ""));
    }
    EXPECT_EQ(TableRowsOf(block->part(), 0).filter(QRegularExpression("^(refdes_1\\|A7|note\\|после)\\|")).size(), 2);
    EXPECT_TRUE(world().journalFaults().empty());
}

// A journal ends kept, taken back and told, or given up, once. One that goes out of scope open is
// undone and reported, as is one ended twice.
TEST_F(JournalTest, AJournalEndedOtherwiseIsReported)
{
    const QStringList rows = TableRowsOf(block->part(), 0);
    const int line = __LINE__ + 1;
    { Journal journal;
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A8", ""));
    }
    EXPECT_EQ(TableRowsOf(block->part(), 0), rows);
    {
        Journal journal;
        journal.commit();
        journal.giveUp("after the commit");
    }
    ASSERT_EQ(world().journalFaults().size(), 2u);
    EXPECT_EQ(world().journalFaults()[0],
              "a journal opened at frame/journal_test.cpp:" + std::to_string(line) + " ended neither kept, told nor given up");
    EXPECT_THAT(world().journalFaults()[1], testing::EndsWith(" ended twice"));
    world().clearJournalFaults();
}

// A kept journal with none around tells what it noted itself, once, and shows nothing when it noted
// nothing; one that ends holding notes nobody told (here the host was let go of before it could be
// told) is reported.
TEST_F(JournalTest, AKeptJournalTellsWhatItNotedAndOneLeftHoldingNotesIsReported)
{
    {
        Journal kept;
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", "kept", ""));
        kept.commit();
    }
    EXPECT_TRUE(world().messages.empty());
    {
        Journal kept;
        world().writes().refuseEvery(qxhost::Write::AddRow);
        EXPECT_FALSE(AddRowAttributeForDocument(harnessDoc(), connectorObject(), 0, "x", "1", ""));
        world().writes().disarm();
        kept.commit();
    }
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ W1.qxa.");
    EXPECT_TRUE(world().journalFaults().empty());
    const int line = __LINE__ + 1;
    { Journal planted;
        Journal::noteKept("cabinet.qxa", "перечень элементов");
        quorixApp = nullptr;
        planted.commit();
        quorixApp = &world().application();
    }
    EXPECT_EQ(world().messages.size(), 1u);
    ASSERT_EQ(world().journalFaults().size(), 1u);
    EXPECT_EQ(world().journalFaults()[0],
              "a journal opened at frame/journal_test.cpp:" + std::to_string(line) + " ended holding notes nobody told");
    world().clearJournalFaults();
}

// With no journal around, every way to take back tells what the host kept from being undone; only
// fail tells the refusal itself. Inside another journal, each leaves the telling to it.
TEST_F(JournalTest, AJournalWithNoneAroundTellsWhatItCouldNotUndo)
{
    const struct {
        const char* ending;
        std::function<void(Journal&)> end;
        bool toldRefused;
    } endings[] = {
        {"giveUp", [](Journal& j) { j.giveUp("taken back on purpose"); }, false},
        {"fail", [](Journal& j) { j.fail(); }, true},
        {"never", [](Journal&) {}, false},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.ending);
        for (const bool inside : {false, true}) {
            const QString suffix = QStringLiteral("_%1%2").arg(e.ending).arg(inside);
            build(suffix);
            const QString notUndone = "Не удалось отменить изменения в документе cabinet" + suffix + ".qxa: атрибуты «Блок 1».";
            world().messages.clear();
            std::optional<Journal> outer;
            if (inside)
                outer.emplace();
            {
                Journal journal;
                ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", e.ending, ""));
                world().writes().refuseEvery(qxhost::Write::AddRow);
                EXPECT_FALSE(AddRowAttributeForDocument(harnessDoc(), connectorObject(), 0, "x", "1", ""));
                world().writes().disarm();
                world().writes().refuseEvery(qxhost::Write::DeleteRow);
                e.end(journal);
            }
            world().writes().disarm();
            const QString refused = "Не удалось записать изменения в документ W1" + suffix + ".qxa.\n";
            if (outer) {
                EXPECT_TRUE(world().messages.empty());
                EXPECT_EQ(failed(*outer), refused + notUndone);
            } else {
                ASSERT_EQ(world().messages.size(), 1u);
                EXPECT_EQ(QString::fromStdWString(world().messages[0].text), (e.toldRefused ? refused : QString()) + notUndone);
            }
            world().clearJournalFaults();
        }
    }
}

// Each way a journal ends: whether its write stands once it ended with none around, and once the
// journal around it failed; and whether the refusal it noted is told. Kept for good and told only
// take nothing back, not even with the journal around; a journal given up with none around tells
// no refusal.
TEST_F(JournalTest, EachEndingTakesBackAndTellsAsItsNameSays)
{
    const struct {
        const char* ending;
        std::function<void(Journal&)> end;
        bool standsAlone;
        bool standsInside;
        bool toldAlone;
    } endings[] = {
        {"commit", [](Journal& j) { j.commit(); }, true, false, true},
        {"keepForGood", [](Journal& j) { j.keepForGood(); }, true, true, true},
        {"fail", [](Journal& j) { j.fail(); }, false, false, true},
        {"tellOnly", [](Journal& j) { j.tellOnly(); }, true, true, true},
        {"giveUp", [](Journal& j) { j.giveUp("taken back on purpose"); }, false, false, false},
    };
    const QString refused = "Не удалось записать изменения в документ W1.qxa.";
    for (const auto& e : endings)
        for (const bool inside : {false, true}) {
            const QString note = QStringLiteral("%1 %2").arg(e.ending).arg(inside);
            SCOPED_TRACE(note.toStdString());
            world().messages.clear();
            std::optional<Journal> outer;
            if (inside)
                outer.emplace();
            {
                Journal journal;
                ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "note", note, ""));
                world().writes().refuseEvery(qxhost::Write::AddRow);
                EXPECT_FALSE(AddRowAttributeForDocument(harnessDoc(), connectorObject(), 0, "x", "1", ""));
                world().writes().disarm();
                e.end(journal);
            }
            QString told = world().messages.empty() ? QString() : QString::fromStdWString(world().messages.back().text);
            if (outer) {
                EXPECT_TRUE(world().messages.empty());
                told = failed(*outer);
            } else {
                EXPECT_LE(world().messages.size(), 1u);
            }
            EXPECT_EQ(told, inside || e.toldAlone ? refused : QString());
            EXPECT_EQ(TableRowsOf(block->part(), 0).contains("note|" + note + "|"), inside ? e.standsInside : e.standsAlone);
        }
    EXPECT_TRUE(world().journalFaults().empty());
}

// A part, a mate and a leader are made through the one maker as model objects are: the undo deletes
// each; one the host does not make is a refused write of its document, unless its caller words the
// refusal itself.
TEST_F(JournalTest, PartsMatesAndLeadersMadeGoWithTheJournal)
{
    const std::wstring model = scene().file("relay.qxa", L"Реле", [](qxhost::PartBuilder& b) { b.bodyBox({0, 0, 0}, {1, 1, 1}); }).toStdWString();
    const IPartsPtr parts = cabinet->part()->GetParts();
    const IMateConstraints3DPtr mates = cabinetDoc()->GetMateConstraints();
    const ILeaders3DPtr leaders = ISymbols3DContainerPtr(cabinet->part())->GetLeaders();
    ASSERT_TRUE(parts && mates && leaders);
    const auto counts = [&] { return std::vector<int>{parts->GetCount(), mates->GetCount(), leaders->GetCount()}; };
    const struct {
        const char* what;
        qxhost::Write kind;
        std::function<IQuorixAPIObjectPtr(const MadeObject&)> make;
    } makers[] = {
        {"part", qxhost::Write::AddComponent,
         [&](const MadeObject& how) {
             return IQuorixAPIObjectPtr(MakeObject(cabinetDoc(), [&] { return parts->AddFromFile(model, true, true); }, how));
         }},
        {"mate", qxhost::Write::AddMate,
         [&](const MadeObject& how) {
             return IQuorixAPIObjectPtr(MakeObject(cabinetDoc(), [&] { return mates->AddMate(mc_Coincidence); }, how));
         }},
        {"leader", qxhost::Write::CreateObject,
         [&](const MadeObject& how) {
             return IQuorixAPIObjectPtr(MakeObject(cabinetDoc(), [&] { return leaders->AddLeader(qx3d_leader3D); }, how));
         }},
    };
    const std::vector<int> before = counts();
    {
        Journal journal;
        for (const auto& m : makers) {
            SCOPED_TRACE(m.what);
            const IQuorixAPIObjectPtr made = m.make({});
            ASSERT_TRUE(made);
            EXPECT_FALSE(Journal::recordingFor(made));
        }
        ASSERT_NE(counts(), before);
        EXPECT_EQ(failed(journal), "");
    }
    EXPECT_EQ(counts(), before);
    for (const bool unnoted : {false, true})
        for (const auto& m : makers) {
            SCOPED_TRACE(std::string(m.what) + (unnoted ? " unnoted" : ""));
            Journal journal;
            world().writes().refuseEvery(m.kind);
            EXPECT_FALSE(m.make({{}, unnoted}));
            world().writes().disarm();
            EXPECT_EQ(failed(journal), unnoted ? QString() : QString("Не удалось записать изменения в документ cabinet.qxa."));
        }
    EXPECT_EQ(counts(), before);
}

// An object the host kept from one deletion and let go at a later one is gone: the message no longer
// names it as kept, whether the command deleted it at last or the journal's undo did.
TEST_F(JournalTest, AnObjectDeletedAtALaterTryIsNotNamedAsKept)
{
    const IModelContainerPtr container = cabinet->part()->GetModelContainer();
    const std::size_t splines = container->GetObjects(qx3d_spline).size();
    for (const bool byUndo : {false, true}) {
        SCOPED_TRACE(byUndo);
        Journal journal;
        const IModelObjectPtr made = MakeModelObject(cabinetDoc(), container, qx3d_spline);
        ASSERT_TRUE(made);
        {
            Journal noting;
            world().writes().refuseNth(1, qxhost::Write::DeleteObjects);
            EXPECT_FALSE(DeleteModelObjects(cabinetDoc(), {IQuorixAPIObjectPtr(made)}));
            world().writes().disarm();
            EXPECT_EQ(noting.notes().notDeleted.size(), 1);
            noting.commit();
        }
        EXPECT_TRUE(world().messages.empty());
        if (!byUndo) {
            ASSERT_TRUE(DeleteModelObjects(cabinetDoc(), {IQuorixAPIObjectPtr(made)}));
        }
        EXPECT_EQ(failed(journal), "");
        EXPECT_EQ(container->GetObjects(qx3d_spline).size(), splines);
    }
}

// An object the command makes is taken back by deleting it, its tables with it: a host that
// refuses every row and table deletion still lets the undo go whole; one that keeps the object keeps
// it bare, named as not deleted. One the command deleted again asks for no deletion.
TEST_F(JournalTest, AnObjectMadeInTheJournalGoesWithItsTables)
{
    const IModelContainerPtr container = cabinet->part()->GetModelContainer();
    const std::size_t splines = container->GetObjects(qx3d_spline).size();
    {
        Journal journal;
        const IModelObjectPtr made = MakeModelObject(cabinetDoc(), container, qx3d_spline);
        ASSERT_TRUE(made);
        ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(made)));
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(made), 0, "trassa_id", "1", ""));
        EXPECT_FALSE(Journal::recordingFor(IQuorixAPIObjectPtr(made)));
        EXPECT_TRUE(Journal::recordingFor(blockObject()));
        world().writes().refuseEvery(qxhost::Write::DeleteRow);
        world().writes().refuseEvery(qxhost::Write::DeleteTable);
        journal.fail();
        world().writes().disarm();
    }
    EXPECT_EQ(container->GetObjects(qx3d_spline).size(), splines);
    EXPECT_TRUE(world().messages.empty());
    {
        Journal journal;
        const IModelObjectPtr made = MakeModelObject(cabinetDoc(), container, qx3d_spline);
        made->SetName(L"Кривая 2");
        ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(made)));
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(made), 0, "trassa_id", "1", ""));
        world().writes().refuseEvery(qxhost::Write::DeleteObjects);
        journal.fail();
        world().writes().disarm();
        EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr(made)), 0);
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(world().messages[0].text, L"Не удалось удалить объекты документа cabinet.qxa: «Кривая 2».");
        ASSERT_TRUE(DeleteModelObjects(cabinetDoc(), {IQuorixAPIObjectPtr(made)}));
        world().messages.clear();
    }
    {
        Journal journal;
        const IModelObjectPtr made = MakeModelObject(cabinetDoc(), container, qx3d_spline);
        ASSERT_TRUE(DeleteModelObjects(cabinetDoc(), {IQuorixAPIObjectPtr(made)}));
        const std::uint64_t deletions = world().writes().count(qxhost::Write::DeleteObjects);
        journal.giveUp("made and deleted again");
        EXPECT_EQ(world().writes().count(qxhost::Write::DeleteObjects), deletions);
    }
    // An object the host does not make is a refused write of the document it was for.
    Journal journal;
    world().writes().refuseEvery(qxhost::Write::CreateObject);
    EXPECT_FALSE(MakeModelObject(cabinetDoc(), container, qx3d_spline));
    world().writes().disarm();
    EXPECT_EQ(failed(journal), "Не удалось записать изменения в документ cabinet.qxa.");
}

// A marking laid anew: the old tables deleted, a new one made with rows. Taken back, the new table
// goes only once the old ones stand again; where one of them does not come back, the new table stays
// whole beside what did, so the block never loses its marking, and is named.
TEST_F(JournalTest, ATableMadeInPlaceOfOthersGoesOnlyOnceTheyAreBack)
{
    const QStringList before = TableRowsOf(block->part(), 0) + TableRowsOf(block->part(), 1);
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing);
        world().messages.clear();
        Journal journal;
        ASSERT_TRUE(DeleteAllAttributesForDocument(cabinetDoc(), blockObject()));
        ASSERT_TRUE(AddRowsAttribute(blockObject(), 0, {{"refdes_1", "A9", ""}, {"name", "Блок 9", ""}}, true) == 2);
        const std::uint64_t rowDeletions = world().writes().count(qxhost::Write::DeleteRow);
        if (refusing)
            world().writes().refuseNth(1, qxhost::Write::CreateAttribute);
        journal.fail();
        world().writes().disarm();
        // The new table's rows go with it, never one by one.
        EXPECT_EQ(world().writes().count(qxhost::Write::DeleteRow), rowDeletions);
        if (!refusing) {
            EXPECT_EQ(TableRowsOf(block->part(), 0) + TableRowsOf(block->part(), 1), before);
            EXPECT_TRUE(world().messages.empty());
            continue;
        }
        EXPECT_EQ(ReadPartMark(block->part(), "refdes_1"), "A9");
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(world().messages[0].text, L"Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Блок 1».");
    }
}

// A window's journal takes the writes of each of its actions as the action keeps them, and gives
// them back at its Cancel; what an action's journal noted is told at once, and an action the window
// keeps afterwards (its user saved it) is not given back.
TEST_F(JournalTest, AWindowsJournalTakesWhatItsActionsKept)
{
    const auto before = state();
    Journal window{Journal::Held{}};
    {
        Journal action(window);
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "refdes_1", "A2", ""));
        world().writes().refuseEvery(qxhost::Write::AddRow);
        EXPECT_FALSE(AddRowAttributeForDocument(harnessDoc(), connectorObject(), 0, "x", "1", ""));
        world().writes().disarm();
        action.commit();
    }
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ W1.qxa.");
    const std::size_t from = window.recorded();
    {
        Journal action(window);
        ASSERT_TRUE(SaveStoragesData(cabinetDoc(), L"ContactA2", std::vector<QString>{"A2#1#1###"}));
        action.commit();
    }
    window.keep(from, window.recorded());
    EXPECT_FALSE(Journal::recording());
    window.fail();
    EXPECT_EQ(world().messages.size(), 1u);
    auto expected = before;
    expected["контакты A2"] = QStringList{"A2#1#1###"};
    EXPECT_EQ(state(), expected);
}

// An object made in an outer journal and written in one opened inside it goes with its tables: the
// inner journal asks every journal around whether it made the object, so nothing of its writes is
// named as not undone once the object is gone.
TEST_F(JournalTest, AnObjectMadeInAnOuterJournalTakesTheInnerWritesWithIt)
{
    const IModelContainerPtr container = cabinet->part()->GetModelContainer();
    const std::size_t splines = container->GetObjects(qx3d_spline).size();
    Journal outer;
    const IModelObjectPtr made = MakeModelObject(cabinetDoc(), container, qx3d_spline);
    ASSERT_TRUE(made);
    {
        Journal inner;
        EXPECT_FALSE(Journal::recordingFor(IQuorixAPIObjectPtr(made)));
        ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(made)));
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), IQuorixAPIObjectPtr(made), 0, "trassa_id", "1", ""));
        inner.commit();
    }
    world().writes().refuseEvery(qxhost::Write::DeleteRow);
    world().writes().refuseEvery(qxhost::Write::DeleteTable);
    outer.fail();
    world().writes().disarm();
    EXPECT_EQ(container->GetObjects(qx3d_spline).size(), splines);
    EXPECT_TRUE(world().messages.empty());
}

// The inner journal taken back alone takes back its own rows on a table the outer one made: the
// table stays as the outer journal made it.
TEST_F(JournalTest, AnInnerJournalTakenBackAloneTakesBackItsRowsOnATableTheOuterMade)
{
    ASSERT_TRUE(DeleteAllAttributesForDocument(cabinetDoc(), blockObject()));
    Journal outer;
    ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), blockObject()));
    const QStringList made = TableRowsOf(block->part(), 0);
    {
        Journal inner;
        ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 0, "mark", "ПВ-4", ""));
        inner.fail();
    }
    EXPECT_EQ(TableRowsOf(block->part(), 0), made);
    EXPECT_TRUE(world().messages.empty());
    outer.commit();
}

// A table written and then deleted in one journal comes back as it was before both.
TEST_F(JournalTest, ATableWrittenThenDeletedComesBackAsItWas)
{
    const QStringList tables = TableRowsOf(block->part(), 0);
    Journal journal;
    ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 1, "mark", "ПВ-4", ""));
    ASSERT_TRUE(AddRowAttributeForDocument(cabinetDoc(), blockObject(), 1, "extra", "1", ""));
    ASSERT_TRUE(DeleteAllAttributesForDocument(cabinetDoc(), blockObject()));
    ASSERT_TRUE(CreateAttributeForDocument(cabinetDoc(), blockObject()));
    journal.giveUp("only the undo is looked at");
    EXPECT_EQ(TableRowsOf(block->part(), 0), tables);
    EXPECT_FALSE(journal.refused());
}

} // namespace
