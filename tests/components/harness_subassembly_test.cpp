// A new harness saved as its own subassembly file: the checks, an empty harness, and a copy of an
// existing harness with its tables carried over.
#include "harnessfixture.h"

#include "components/HarnessSubassembly.h"
#include "components/MarkingRows.h"
#include "journal/attributes.h"
#include "host/files.h"
#include "host/model.h"
#include "support/filebytes.h"
#include "support/refusals.h"

using namespace qxapi;

namespace {

class HarnessSubassemblyTest : public HarnessFixture {};

} // namespace

TEST_F(HarnessSubassemblyTest, TextChecksGiveOneMessageEach)
{
    const QString missing = "Не задано наименование или БЦО";
    const QString refused = "Недопустимые символы";
    const struct {
        QString name, mark, refdes, expected;
    } cases[] = {
        {"", "", "", missing},
        {"", "ИЗД", "W3", missing},
        {"Жгут", "ИЗД", "", missing},
        {"Жгут", "", "W3", ""},
        {"   ", "", "W3", ""},
        {"Жгут", "ИЗД", "A/B", refused},
        {"Жгут", "ИЗД", "A:B", refused},
        {"Жгут", "ИЗД", "A#B", refused},
        {"A/B", "ИЗД", "W3", refused},
        {"A:B", "ИЗД", "W3", refused},
        {"Жгут", "A/B", "W3", refused},
        {"Жгут", "A:B", "W3", refused},
        // '#' would shift the fields of the element-list row, in any of the three.
        {"Жгут #1", "ИЗД", "W3", refused},
        {"Жгут", "ВЛТР#003", "W3", refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HarnessTextsProblem(c.name, c.mark, c.refdes), c.expected)
            << c.name.toStdString() << "|" << c.mark.toStdString() << "|" << c.refdes.toStdString();

    EXPECT_EQ(HarnessDefaultPath("/data/proj/cabinet.qxa", "ЖГ.01", "Жгут"), "/data/proj/ЖГ.01_Жгут.qxa");
    EXPECT_TRUE(HarnessDefaultPath("/data/proj/cabinet.qxa", "", "Жгут").endsWith("/_Жгут.qxa"));
}

TEST_F(HarnessSubassemblyTest, AnEmptyHarnessCarriesTheSameMarkingInItsFileAndInTheAssembly)
{
    const QString target = file("W3.qxa");
    const IPartPtr made = MakeHarnessSubassembly(doc(), target, "W3", "Кабель", "ИЗД.03", IPartPtr());
    ASSERT_TRUE(made);
    EXPECT_TRUE(SameObject(made, at({4})));
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(rows(L"4#"), harnessRows(L"W3", L"Кабель", L"ИЗД.03"));
    EXPECT_EQ(made->GetName(), L"Кабель");
    EXPECT_EQ(made->GetParts()->GetCount(), 0);

    assembly->Close(qxCloseSave);
    assembly.reset();
    EXPECT_EQ(fileTopRows(target), harnessRows(L"W3", L"Кабель", L"ИЗД.03"));
    EXPECT_EQ(name, L"Кабель");
    EXPECT_EQ(marking, L"ИЗД.03");
    assembly = world().openDocument(file("cabinet.qxa").toStdWString());
    EXPECT_EQ(rows(L"4#"), harnessRows(L"W3", L"Кабель", L"ИЗД.03"));
    EXPECT_EQ(at({4})->GetSourceFileName(), qxhost::World::canonical(target.toStdWString()));
}

TEST_F(HarnessSubassemblyTest, ACopyLandsAtTheSourcesFarCornerWithTheNewDesignation)
{
    const QString target = file("W4.qxa");
    const QByteArray sourceBefore = bytes(harnessFile);
    const IPartPtr made = MakeHarnessSubassembly(doc(), target, "W4", "Жгут 4", "ИЗД.04", w1());
    ASSERT_TRUE(made);
    EXPECT_EQ(bytes(harnessFile), sourceBefore);
    EXPECT_TRUE(assemblyActive());

    double x = 0, y = 0, z = 0;
    made->GetPlacement()->GetOrigin(x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{10, 25, 8}));

    // Objects: table 0 of the copy names W4 wherever it had "cord_name"; the appended source tables
    // keep the source's values; an object without source tables gets none.
    const std::vector<IModelObjectPtr> objects = made->GetModelContainer()->GetObjects(0);
    ASSERT_EQ(objects.size(), 3u);
    const IQuorixAPIObjectPtr route(objects[0]);
    QString value;
    EXPECT_EQ(GetCountAttributes(route), 2);
    ASSERT_TRUE(ReadRowAttribute(route, 0, "cord_name", &value));
    EXPECT_EQ(value, "W4");
    ASSERT_TRUE(ReadRowAttribute(route, 1, "cord_name", &value));
    EXPECT_EQ(value, "W1");
    EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr(objects[1])), 0);
    EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr(objects[2])), 2);
    EXPECT_FALSE(ReadRowAttribute(IQuorixAPIObjectPtr(objects[2]), 0, "cord_name", &value));

    // Parts: the connector's copy names W4 too; the unmarked part gets no table.
    EXPECT_EQ(rows(L"4#1#"), (Rows{{L"refdes_1", L"W4", L"БЦО Жгута"}, {L"refdes_2", L"XP1", L""}}));
    EXPECT_EQ(tableCount(L"4#0#"), 0);

    // The rows the copied file brought are rewritten in place, each key once.
    EXPECT_EQ(rows(L"4#"), harnessRows(L"W4", L"Жгут 4", L"ИЗД.04"));
    assembly->Close(qxCloseSave);
    assembly.reset();
    EXPECT_EQ(fileTopRows(target), harnessRows(L"W4", L"Жгут 4", L"ИЗД.04"));
    // The source's own rows stay.
    EXPECT_EQ(fileTopRows(harnessFile), (Rows{{L"cord_name", L"W1", L"БЦО Жгута"}}));
}

// A new harness whose file the disk cannot take with its marking (room for the host's bare file,
// not for the marked one): the message names it, no component is left, and under its name there is
// no file, or the earlier one byte for byte.
TEST_F(HarnessSubassemblyTest, AHarnessFileThatCannotTakeItsMarkingLeavesNoHarness)
{
    // The sizes of the two files, measured at paths of the same length.
    for (const char* folder : {"a", "b", "c", "d"})
        ASSERT_TRUE(QDir(world_->documentsDir()).mkpath(folder));
    const IPartsPtr parts = doc()->GetTopPart()->GetParts();
    const IPartPtr probe = MakeHarnessSubassembly(doc(), file("a/W3.qxa"), "W3", "Кабель", "ИЗД.03", IPartPtr());
    const IPartPtr bare = parts->CreateComponentInFile(file("c/W3.qxa").toStdWString(),
                                                       doc()->GetTopPart()->GetDefaultObject(qx3d_planeXOY));
    ASSERT_TRUE(probe && bare);
    const qint64 marked = QFileInfo(file("a/W3.qxa")).size();
    const qint64 plain = QFileInfo(file("c/W3.qxa")).size();
    ASSERT_LT(plain + 100, marked);
    doc()->DeleteObjects({IQuorixAPIObjectPtr(probe), IQuorixAPIObjectPtr(bare)});
    const int children = parts->GetCount();
    world().expectDiagnostics();

    for (const char* folder : {"b", "d"}) {
        SCOPED_TRACE(folder);
        const QString target = file(QString(folder) + "/W3.qxa");
        const bool earlier = QString(folder) == "d";
        if (earlier)
            writeBytes(target, "earlier");
        world().messages.clear();
        {
            const qxhost::FileSizeLimit full((plain + marked) / 2);
            ASSERT_TRUE(full.active());
            EXPECT_FALSE(MakeHarnessSubassembly(doc(), target, "W3", "Кабель", "ИЗД.03", IPartPtr()));
        }
        ASSERT_EQ(world().messages.size(), 1u);
        const QString told = QString::fromStdWString(world().messages[0].text);
        EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("W3.qxa».")) << told.toStdString();
        EXPECT_EQ(parts->GetCount(), children);
        EXPECT_TRUE(assemblyActive());
        EXPECT_EQ(QDir(file(folder)).entryList(QDir::Files | QDir::Hidden), earlier ? QStringList{"W3.qxa"} : QStringList{});
        if (earlier) {
            EXPECT_EQ(readBytes(target), QByteArray("earlier"));
        }
    }
}

// A row the host refuses, at each point in turn, while a new harness or a copy is marked: no
// component is left, the user is told once, and no file stands under the new name.
TEST_F(HarnessSubassemblyTest, ARowTheHostRefusesLeavesNoHarness)
{
    const IPartsPtr parts = doc()->GetTopPart()->GetParts();
    const int children = parts->GetCount();
    const QByteArray sourceBefore = bytes(harnessFile);
    int refused[2] = {0, 0};
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "a copy" : "a new harness");
        EveryRefusal(Refusing::One, qxhost::Write::AddRow, [&](RefusalPoint& point) {
            const QString target = file(copy ? "W4.qxa" : "W3.qxa");
            IPartPtr made;
            point.refusing(world(), [&] {
                made = copy ? MakeHarnessSubassembly(doc(), target, "W4", "Жгут 4", "ИЗД.04", w1())
                            : MakeHarnessSubassembly(doc(), target, "W3", "Кабель", "ИЗД.03", IPartPtr());
            });
            if (made) {
                // The refusal point lay beyond this marking: it is whole.
                EXPECT_TRUE(world().messages.empty());
                doc()->DeleteObjects({IQuorixAPIObjectPtr(made)});
                ASSERT_TRUE(QFile::remove(target));
                return;
            }
            ++refused[copy];
            EXPECT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(parts->GetCount(), children);
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_TRUE(assemblyActive());
        });
    }
    EXPECT_EQ(bytes(harnessFile), sourceBefore);
    EXPECT_EQ(refused[0], 10);
    EXPECT_GT(refused[1], 2);
}

// A host that stops writing at each write of a new harness in turn: no harness is made, and what is
// said is true. A component the host would not delete keeps the file it links, as the host made it
// and without the harness marking, the file saved last (no component is left linking a missing
// file, nor a marked file beside a component without its marking), and both are named; with no
// component left, no file stands under the new name.
TEST_F(HarnessSubassemblyTest, AHostThatStopsWritingLeavesNoComponentWithoutItsFile)
{
    const IPartsPtr parts = doc()->GetTopPart()->GetParts();
    const int children = parts->GetCount();
    const QString target = file("W3.qxa");
    const QString native = QDir::toNativeSeparators(target);
    int kept = 0;
    const int points = EveryRefusal(Refusing::EverythingFrom, std::nullopt, [&](RefusalPoint& point) {
        IPartPtr made;
        point.refusing(world(), [&] { made = MakeHarnessSubassembly(doc(), target, "W3", "Кабель", "ИЗД.03", IPartPtr()); });
        if (made) {
            // The refusal point lay beyond the harness's last write.
            EXPECT_FALSE(point.refused());
            doc()->DeleteObjects({IQuorixAPIObjectPtr(made)});
            ASSERT_TRUE(QFile::remove(target));
            return;
        }
        QStringList told;
        for (const auto& m : world().messages)
            told << QString::fromStdWString(m.text);
        const QString all = told.join('\n');
        EXPECT_TRUE(all.contains("Не удалось создать файл жгута " + native) || all.contains("Не удалось сохранить файл «" + native + "»."))
            << all.toStdString();
        EXPECT_TRUE(assemblyActive());
        if (parts->GetCount() == children) {
            EXPECT_FALSE(QFileInfo::exists(target));
            return;
        }
        ++kept;
        EXPECT_TRUE(all.contains("Не удалось удалить объекты документа cabinet.qxa: «")) << all.toStdString();
        ASSERT_TRUE(QFileInfo::exists(target));
        QString error;
        const qxhost::DefinitionPtr onDisk = qxhost::readDocumentFile(target, &error);
        ASSERT_TRUE(onDisk) << error.toStdString();
        EXPECT_TRUE(onDisk->occurrenceTables[L""].empty());
        // Taken away for the next point.
        doc()->DeleteObjects({IQuorixAPIObjectPtr(parts->GetItem(children))});
        ASSERT_TRUE(QFile::remove(target));
    });
    EXPECT_GT(points, 10);
    EXPECT_GT(kept, 5);
}

TEST_F(HarnessSubassemblyTest, FilesInUseAndUnwritableFoldersAreRefused)
{
    const QString source = qxhost::qs(w1()->GetSourceFileName());
    EXPECT_FALSE(HarnessTargetProblem(harnessFile, source).isEmpty());
    EXPECT_FALSE(HarnessTargetProblem(file("cabinet.qxa"), source).isEmpty());
    EXPECT_FALSE(HarnessTargetProblem(file("./cabinet.qxa"), {}).isEmpty());
    EXPECT_TRUE(HarnessTargetProblem(file("W4.qxa"), source).isEmpty());
    // The file of a component is in use too, at any level, whatever its type.
    EXPECT_EQ(HarnessTargetProblem(blockFile, source),
              "Нельзя записать жгут в файл компонента сборки: " + QDir::toNativeSeparators(blockFile));
    EXPECT_FALSE(HarnessTargetProblem(cableFile, {}).isEmpty());

    // A read-only file is named itself, not its folder.
    const QString readOnly = file("readonly.qxa");
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    if (!QFileInfo(readOnly).isWritable()) {
        EXPECT_EQ(HarnessTargetProblem(readOnly, source), "Нет права записи в файл " + QDir::toNativeSeparators(readOnly));
    }

    // A folder that cannot be written: here a "folder" that is a file (permissions do not hold for
    // every user that may run the tests).
    const QString locked = file("block.qxa");
    EXPECT_FALSE(HarnessTargetProblem(locked + "/W4.qxa", source).isEmpty());

    // Copying into it, or copying the source over itself, changes nothing.
    const QByteArray sourceBefore = bytes(harnessFile);
    EXPECT_FALSE(CopyHarnessComposition(doc(), w1(), locked + "/W4.qxa", "W4"));
    EXPECT_FALSE(CopyHarnessComposition(doc(), w1(), harnessFile, "W4"));
    EXPECT_FALSE(MakeHarnessSubassembly(doc(), locked + "/W4.qxa", "W4", "Жгут", "", IPartPtr()));
    EXPECT_EQ(bytes(harnessFile), sourceBefore);
    EXPECT_EQ(doc()->GetTopPart()->GetParts()->GetCount(), 4);
    EXPECT_EQ(world().messages.size(), 3u);
}

TEST_F(HarnessSubassemblyTest, ASourceThatIsNoDocumentLeavesEveryFileAsItWas)
{
    // The harness's file is replaced behind the host's back by something that is no document.
    const QString broken = file("broken.qxa");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a document");
    }
    world().expectDiagnostics();
    // Inserting the broken file fails, so the harness to copy is given as a linked part whose file
    // went bad after it was loaded.
    const QString target = file("W4.qxa");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier content");
    }
    QFile::remove(harnessFile);
    QFile::copy(broken, harnessFile);
    world().forgetDefinition(qxhost::World::canonical(harnessFile.toStdWString()));
    const QByteArray harnessBefore = bytes(harnessFile);

    EXPECT_FALSE(CopyHarnessComposition(doc(), w1(), target, "W4"));
    EXPECT_EQ(bytes(target), QByteArray("earlier content"));
    EXPECT_EQ(bytes(harnessFile), harnessBefore);
    EXPECT_EQ(doc()->GetTopPart()->GetParts()->GetCount(), 4);
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_TRUE(assemblyActive());
    QDir docs(world().documentsDir());
    EXPECT_EQ(docs.entryList({"W4.qxa*"}, QDir::Files), QStringList{"W4.qxa"});
}
