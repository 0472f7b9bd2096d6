// The demo's whole report is kept in samples/demo-report.txt: the sample scenario's run must print
// it line for line, with the machine's paths put back as the placeholders the file holds.
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char* const updateCommand = "scripts/demo --update-report";

// The machine's folders in a report replaced by placeholders, the output folder first since it may
// lie inside the source tree. scripts/demo --update-report does the same.
QString normalised(QString report, const QString& outDir)
{
    return report.replace(QDir(outDir).absolutePath(), "<out>")
        .replace(QStringLiteral(VIVEV_LIB_DIR), "<lib>")
        .replace(QStringLiteral(VIVEV_SOURCE_DIR), "<source>");
}

// Empty when both reports are the same; otherwise the first differing lines of each, numbered,
// after two lines of context.
QString difference(const QString& expected, const QString& actual)
{
    const QStringList want = expected.split('\n');
    const QStringList got = actual.split('\n');
    qsizetype first = 0;
    while (first < want.size() && first < got.size() && want[first] == got[first])
        ++first;
    if (first == want.size() && first == got.size())
        return {};
    QString text = QStringLiteral("the run differs from samples/demo-report.txt at line %1 (- file, + run):\n").arg(first + 1);
    for (qsizetype i = std::max<qsizetype>(0, first - 2); i < first; ++i)
        text += QStringLiteral("  %1   %2\n").arg(i + 1, 4).arg(want[i]);
    // The run of differing lines from there, at most five: one for a changed line, more for a shift.
    qsizetype last = first + 1;
    while (last < first + 5 && (last >= want.size() || last >= got.size() || want[last] != got[last]) &&
           (last < want.size() || last < got.size()))
        ++last;
    const auto side = [&](const QStringList& lines, QChar mark) {
        for (qsizetype i = first; i < std::min(lines.size(), last); ++i)
            text += QStringLiteral("  %1 %2 %3\n").arg(i + 1, 4).arg(mark).arg(lines[i]);
        if (first >= lines.size())
            text += QStringLiteral("       %1 (ends here)\n").arg(mark);
    };
    side(want, '-');
    side(got, '+');
    return text + QStringLiteral("If the change is meant, run %1 and commit the file.\n").arg(updateCommand);
}

QString checkedReport() { return QString::fromUtf8(readBytes(samples("demo-report.txt"))); }

TEST(SampleRunDemoReport, TheSampleScenarioPrintsTheCheckedReport)
{
    const QString expected = checkedReport();
    ASSERT_FALSE(expected.isEmpty()) << "samples/demo-report.txt is missing; run " << updateCommand;
    const SessionRun& run = sampleScenario().run;
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    const QString report = normalised(run.out, sampleScenario().outDir);
    EXPECT_FALSE(report.contains(QStringLiteral(VIVEV_SOURCE_DIR))) << "a machine path is left in the report";
    const QString diff = difference(expected, report);
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

TEST(DemoReport, AChangedOrMissingLineIsShownWhereItDiffers)
{
    const QString expected = checkedReport();
    const QStringList lines = expected.split('\n');
    ASSERT_GT(lines.size(), 40);
    QStringList changed = lines;
    changed[30] += " (changed)";
    const QString diff = difference(expected, changed.join('\n'));
    EXPECT_TRUE(diff.startsWith("the run differs from samples/demo-report.txt at line 31 ")) << diff.toStdString();
    EXPECT_TRUE(diff.contains(QStringLiteral("    31 - %1\n").arg(lines[30]))) << diff.toStdString();
    EXPECT_TRUE(diff.contains(QStringLiteral("    31 + %1 (changed)\n").arg(lines[30]))) << diff.toStdString();
    EXPECT_TRUE(diff.contains(QStringLiteral("    30   %1\n").arg(lines[29]))) << diff.toStdString();
    EXPECT_FALSE(diff.contains("    32 ")) << "an unchanged line is shown as changed:\n" << diff.toStdString();
    EXPECT_TRUE(diff.contains(updateCommand));

    // A run that stops early is caught at its end, not passed as a matching prefix.
    const QString shorter = lines.mid(0, 20).join('\n');
    const QString cut = difference(expected, shorter);
    EXPECT_TRUE(cut.startsWith("the run differs from samples/demo-report.txt at line 21 ")) << cut.toStdString();
    EXPECT_TRUE(cut.contains("+ (ends here)")) << cut.toStdString();
    EXPECT_TRUE(difference(expected, expected).isEmpty());
}

TEST(DemoReport, PathsOfTheMachineBecomePlaceholders)
{
    // The demo's output folder lies inside the source tree.
    const QString out = QStringLiteral(VIVEV_SOURCE_DIR "/out/demo");
    EXPECT_EQ(normalised(QStringLiteral("module: " VIVEV_LIB_DIR "/vivev.so\nsettings folder " VIVEV_SOURCE_DIR
                                        "/out/demo/host/config\ncopied from " VIVEV_SOURCE_DIR "/samples/project\n"),
                         out),
              "module: <lib>/vivev.so\nsettings folder <out>/host/config\ncopied from <source>/samples/project\n");
}

// Every key and kind of step the shipped scenario uses is described in the runner's format document.
TEST(DemoReport, EveryStepKindAndKeyOfTheSampleScenarioIsDocumented)
{
    const QString format = QString::fromUtf8(readBytes(QStringLiteral(VIVEV_SOURCE_DIR "/host/runner/README.md")));
    ASSERT_FALSE(format.isEmpty());
    const QJsonObject script = QJsonDocument::fromJson(readBytes(samples("scenario.json"))).object();
    ASSERT_FALSE(script.isEmpty());
    QSet<QString> kinds;
    for (const QString& key : script.keys() + script.value("catalogue").toObject().keys())
        kinds << key;
    const auto collect = [&](const QJsonObject& step) {
        for (const QString& key : step.keys())
            kinds << key;
        if (step.contains("qt"))
            kinds << step.value("qt").toString();
    };
    for (const QJsonValue& step : script.value("steps").toArray()) {
        collect(step.toObject());
        for (const QJsonValue& user : step.toObject().value("user").toArray())
            collect(user.toObject());
    }
    for (const QString& kind : kinds)
        EXPECT_TRUE(format.contains('"' + kind + '"')) << kind.toStdString() << " is not in host/runner/README.md";
}

} // namespace
