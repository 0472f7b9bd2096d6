// Command 591 through the loaded module: the button writes the wire table beside the assembly from
// the template in the library folder and shows it; a host end writes nothing.
#include "host/agent.h"
#include "host/specification.h"
#include "support/modulefixture.h"
#include "support/samplerun.h"

#include <QDir>
#include <QFileInfo>

using namespace qxhost;

namespace {

class WireTableModule : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        PartBuilder top = scene().assembly("W12.qxa");
        PartBuilder w1 = top.harnessPart(L"Жгут 1", L"W1");
        PartBuilder w2 = top.harnessPart(L"Жгут 2", L"W2");
        int k = 0;
        for (PartBuilder* h : {&w1, &w2}) {
            const std::wstring n = std::to_wstring(++k);
            Ref<ModelObj> curve = h->spline(L"c", {{0, 0, 0}, {100.0 * k, 0, 0}});
            Ref<ModelObj> route = h->route(L"r", {curve}, n);
            PartBuilder::rows(*route, {{L"cord_name", L"W" + n, L""}, {L"refBegin", L"X" + n + L":1", L""},
                                       {L"refEnd", L"X9:" + n, L""}, {L"chain", L"K" + n, L""}, {L"diam", L"3", L""}});
            PartBuilder::rows(*route, {{L"cable_name", L"ПВ-3", L""}, {L"ID_Cable", n, L""}}, 1);
        }
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    QString target() { return QDir(world().documentsDir()).filePath("W12_TC.qxs"); }
};

} // namespace

TEST_F(WireTableModule, TheButtonWritesAndShowsTheTableWithTheWiresOfBothHarnesses)
{
    world().agent() << Step::pressControl(2);
    module.run(591);
    ASSERT_TRUE(world().app().active());
    EXPECT_EQ(world().app().active()->path(), QFileInfo(target()).canonicalFilePath().toStdWString());
    auto* spec = dynamic_cast<SpecificationDocument*>(world().app().active());
    ASSERT_TRUE(spec);
    QStringList rows;
    for (const auto& row : spec->spec().descriptions.at(0)->rows)
        rows << QString::fromStdWString(specCellText(row->cells[0]) + L" " + specCellText(row->cells[1]) + L" " +
                                        specCellText(row->cells[3]));
    EXPECT_EQ(rows, (QStringList{"  ", "W1 X1:1 0.100", "W2 X2:1 0.200"}));
    EXPECT_EQ(world().liveHandlers(L"VivevCCreateWireTable"), 0);
}

TEST_F(WireTableModule, AHostEndWritesAndActivatesNothing)
{
    world().agent() << Step::hostEnd();
    module.run(591);
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_EQ(world().app().documents().size(), 1u);
    EXPECT_EQ(world().liveHandlers(L"VivevCCreateWireTable"), 0);
}

// Named, so that its helpers meet no other file's in a unity batch.
namespace wiretablesample {

// The sample's W1 as the demo leaves it before it opens loom.qxa, and its wire table written.
TEST(WireTableSample, TheSamplesWholeCableIsWrittenByItsNameAndNotAsACore)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        qsizetype loom = -1;
        for (qsizetype i = 0; i < steps.size() && loom < 0; ++i)
            if (steps[i].toObject().value("open").toString() == "loom.qxa")
                loom = i;
        ASSERT_GE(loom, 0);
        const QJsonObject press{{"pressControl", 2}, {"on", "Создать таблицу проводов"}};
        steps.insert(loom, QJsonObject{{"command", 591}, {"user", QJsonArray{press}}});
        steps.insert(loom + 1, QJsonObject{{"activate", "cabinet.qxa"}});
    });
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    const QString table = run.out.section("wire table cabinet_TC.qxs", 1).section("\nstep ", 0, 0);
    const QStringList cableRows = table.split('\n').filter("МКЭШ 2х0,5");
    ASSERT_EQ(cableRows.size(), 1) << table.toStdString();
    EXPECT_TRUE(cableRows[0].endsWith("; Данные: МКЭШ 2х0,5")) << cableRows[0].toStdString();
    EXPECT_FALSE(cableRows[0].contains("Тип:")) << cableRows[0].toStdString();
}

} // namespace wiretablesample
