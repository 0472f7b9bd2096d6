// Command 540 through the loaded module on the sample project: the panel of the named harnesses,
// all ticked; its button rebuilds the ticked ones, Esc does nothing.
#include "support/samplerun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class SpecificationObjects : public ::testing::Test {
protected:
    SessionRun run(const QStringList& commands) { return runLoomSteps(dir, commands); }
    static QString command(const QString& user)
    {
        return QStringLiteral(R"({"command": 540, "user": [%1]})").arg(user);
    }
    static QString on() { return QStringLiteral(R"("on": "Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения")"); }
    static QString step(const QString& report, int n) { return reportOfStep(report, n); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SpecificationObjects, EscDoesNothingAndTheButtonRebuildsOnlyTheTickedHarnesses)
{
    const SessionRun r = run({command(QStringLiteral(R"({"pressButton": "esc", %1})").arg(on())),
                              command(QStringLiteral(R"({"checkItem": 3, "index": 0, "checked": false, %1}, {"pressControl": 1, %1})").arg(on())),
                              command(QStringLiteral(R"({"pressControl": 1, %1})").arg(on()))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_FALSE(step(r.out, 2).contains("SpcObjects")) << r.out.toStdString();
    EXPECT_FALSE(step(r.out, 3).contains("SpcObjects in W9")) << r.out.toStdString();
    EXPECT_TRUE(step(r.out, 4).contains("SpcObjects in W9")) << r.out.toStdString();
}
