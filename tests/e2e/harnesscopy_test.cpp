// "Создать подсборку жгута" with "Копировать состав жгута" on the sample, as a user reaches it: W1
// formed, then W4 made as its copy in the designations dialog, the dialog's OK and 540 on every
// harness. The copy takes W1's curves and connectors, not what W1's connections made.
#include "host/document.h"
#include "host/runner/components.h"
#include "host/runner/storedstate.h"
#include "support/samplerun.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

const QString dialogTitle = QStringLiteral("Позиционные обозначения, контакты и цепи");
const QString panelTitle = QStringLiteral("Создать подсборку жгута");

QJsonObject onPanel(QJsonObject step)
{
    step["on"] = panelTitle;
    return step;
}

// The copy of W1 as W4, with the dialog's OK and 540 after it; refused, when given, is the kind of
// write the host refuses once, from the copy's start.
QJsonArray copySteps(const QString& refused)
{
    QJsonArray steps{QJsonObject{{"command", 300}}};
    if (!refused.isEmpty())
        steps.append(QJsonObject{{"hostRefuses", refused}, {"nth", 1}});
    const QJsonArray user{onPanel({{"typeText", 11}, {"text", "W4"}}), onPanel({{"typeText", 12}, {"text", "ВЛТР.685621.004"}}),
                          onPanel({{"typeText", 13}, {"text", "Жгут питания 2"}}),  onPanel({{"setCheck", 14}, {"checked", true}}),
                          onPanel({{"chooseItem", 15}, {"text", "W1"}}),            onPanel({{"pressControl", 1}}),
                          QJsonObject{{"openFile", "W4.qxa"}}};
    steps.append(QJsonObject{{"qt", "trigger"}, {"name", "action_CreateSelectOfCableOrWisp"}, {"on", dialogTitle}, {"user", user}});
    if (!refused.isEmpty())
        steps.append(QJsonObject{{"hostRefuses", QJsonValue()}});
    steps.append(QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", dialogTitle}});
    steps.append(QJsonObject{
        {"command", 540},
        {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", "Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения"}}}}});
    return steps;
}

// What a harness's model holds: its curves and connectors, and what forming made for its
// connections.
struct Held {
    int curves = 0, connectors = 0;
    int contours = 0, tubes = 0, groups = 0, links = 0, localParts = 0;
    bool formed() const { return contours + tubes + groups + links + localParts > 0; }
};

std::optional<Held> heldBy(qxhost::World& world, const QString& cord)
{
    std::optional<Held> held;
    for (const auto& d : world.app().documents()) {
        if (QFileInfo(QString::fromStdWString(d->path())).fileName() != QLatin1String("cabinet.qxa"))
            continue;
        qxhost::forEachTopHarness(*d, [&](const std::wstring&, const std::vector<int>&, const QString& name, const qxhost::Definition& def) {
            if (name != cord)
                return;
            Held h;
            const auto row = [](const qxhost::ObjectData& o, const wchar_t* key) {
                return o.tables.empty() || !o.tables.front() ? QString() : qxhost::rowValue(o.tables.front(), key);
            };
            for (const qxhost::ObjectData& o : def.objects) {
                if (o.kind == qxapi::qx3d_spline)
                    ++(row(o, L"connect line") == QLatin1String("1") ? h.links : h.curves);
                else if (o.kind == qxapi::qx3d_Contour3D)
                    ++h.contours;
                // A tube of the harness's own materials carries their radii.
                else if (o.kind == qxapi::qx3d_PipeElement && row(o, L"rmax").isEmpty())
                    ++h.tubes;
                else if (o.kind == qxapi::qx3d_MacroObject)
                    ++h.groups;
            }
            for (const qxhost::ChildData& child : def.children)
                ++(child.externalPath.empty() ? h.localParts : h.connectors);
            held = h;
        });
    }
    return held;
}

} // namespace

TEST(HarnessCopy, ACopyOfAFormedHarnessTakesItsCurvesAndConnectorsAndNothingItsConnectionsMade)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        while (steps.size() > 73)
            steps.removeLast();
        for (const QJsonValue& step : copySteps({}))
            steps.append(step);
    });
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    RecordedRun recorded;
    recordSteps(options, recorded);
    std::map<int, std::optional<Held>> w1, w4;
    const auto after = options.stepHooks.after;
    options.stepHooks.after = [&](int at, const QString& action, qxhost::World& world) {
        w1[at] = heldBy(world, "W1");
        w4[at] = heldBy(world, "W4");
        return after(at, action, world);
    };
    const SessionRun run = runSession(options);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(recorded.steps.size(), 77u);

    ASSERT_TRUE(w1[75] && w4[75]) << reportOfStep(run.out, 75).toStdString();
    EXPECT_TRUE(w1[75]->formed());
    EXPECT_GT(w1[75]->localParts, 0);
    EXPECT_GT(w1[75]->links, 0);
    for (const int at : {75, 76, 77}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(w4[at]);
        EXPECT_EQ(w4[at]->curves, w1[at]->curves);
        EXPECT_EQ(w4[at]->connectors, w1[at]->connectors);
        EXPECT_EQ(w4[at]->contours, 0);
        EXPECT_EQ(w4[at]->tubes, 0);
        EXPECT_EQ(w4[at]->links, 0);
        EXPECT_EQ(w4[at]->localParts, 0);
        // 540 lays an empty bill for a harness without records.
        EXPECT_LE(w4[at]->groups, at == 77 ? 1 : 0);
        EXPECT_TRUE(recorded.steps[std::size_t(at - 1)].disagreements.isEmpty())
            << recorded.steps[std::size_t(at - 1)].disagreements.join('\n').toStdString();
    }
    EXPECT_TRUE(reportOfStep(run.out, 75).contains(
        "Жгут W4 скопирован из жгута W1 без трасс, трубок, линий связей и объектов спецификации: жгут W4 не сформирован."))
        << reportOfStep(run.out, 75).toStdString();
}

// Each write of the leaving-out refused once: the copy goes whole, told, and the dialog's OK and 540
// go on as without it.
TEST(HarnessCopy, ACopyWhoseLeavingOutTheHostRefusesGoesWholeAndIsTold)
{
    for (const char* refused : {"BeginEdit", "DeleteObjects"}) {
        SCOPED_TRACE(refused);
        QTemporaryDir dir;
        const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& steps) {
            while (steps.size() > 73)
                steps.removeLast();
            for (const QJsonValue& step : copySteps(QString::fromLatin1(refused)))
                steps.append(step);
        });
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
        RecordedRun recorded;
        recordSteps(options, recorded);
        std::optional<Held> w4;
        const auto after = options.stepHooks.after;
        options.stepHooks.after = [&](int at, const QString& action, qxhost::World& world) {
            if (at == 76)
                w4 = heldBy(world, "W4");
            return after(at, action, world);
        };
        const SessionRun run = runSession(options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_EQ(recorded.steps.size(), 79u);
        // Step 76 is the copy: no W4 in the assembly, no file W4.qxa, as before it; the message
        // names the copy's file and its source.
        EXPECT_FALSE(w4);
        const qxhost::StoredState& before = recorded.steps[74].after;
        const qxhost::StoredState& copied = recorded.steps[75].after;
        EXPECT_TRUE(copied.sameData(before)) << qxhost::storedDifferences(before, copied).join('\n').toStdString();
        const QString told = reportOfStep(run.out, 76);
        EXPECT_TRUE(told.contains("Не удалось записать изменения в документ W4.qxa.")) << told.toStdString();
        EXPECT_TRUE(told.contains("Не удалось скопировать файл жгута")) << told.toStdString();
        EXPECT_FALSE(told.contains("не сформирован")) << told.toStdString();
        for (std::size_t step = 73; step < recorded.steps.size(); ++step)
            EXPECT_TRUE(recorded.steps[step].disagreements.isEmpty())
                << "step " << step + 1 << ": " << recorded.steps[step].disagreements.join('\n').toStdString();
    }
}
