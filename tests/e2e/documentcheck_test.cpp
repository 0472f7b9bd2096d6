// The cross-document check on the sample road: every step's documents agree, and a fault planted in
// what a step left is named by the rule it breaks. The loom road and the editing road are checked
// as the refusal sweep's successful runs (refusalsweep_test.cpp).
#include "support/samplerun.h"

#include <gtest/gtest.h>

#include <functional>

using documentcheck::Read;

TEST(SampleRunDocuments, AgreeAfterEveryStep)
{
    const RecordedRun& run = sampleScenario().recorded;
    ASSERT_FALSE(run.steps.empty());
    for (std::size_t i = 0; i < run.steps.size(); ++i)
        EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1 << ": " << run.steps[i].action.toStdString();
}

namespace documentcheckfaults {

documentcheck::Harness& harness(Read& read, const char* file, const char* cord)
{
    for (documentcheck::Assembly& a : read.assemblies)
        if (a.file == QLatin1String(file))
            for (documentcheck::Harness& h : a.harnesses)
                if (h.cord == QLatin1String(cord))
                    return h;
    ADD_FAILURE() << "no harness " << cord << " in " << file;
    static documentcheck::Harness none;
    return none;
}

documentcheck::Route& route(documentcheck::Harness& h, const QString& name)
{
    for (documentcheck::Route& r : h.routes)
        if (r.name == name)
            return r;
    ADD_FAILURE() << "no route " << name.toStdString();
    static documentcheck::Route none;
    return none;
}

documentcheck::Part& part(documentcheck::Harness& h, const char* name)
{
    if (h.bill)
        for (documentcheck::Part& p : h.bill->parts)
            if (p.name == QString::fromUtf8(name))
                return p;
    ADD_FAILURE() << "no part " << name;
    static documentcheck::Part none;
    return none;
}

} // namespace documentcheckfaults

// A fault planted in what a step of the sample run left: the check names it by its rule, and by no
// other, where the step as played agrees.
TEST(SampleRunDocumentCheck, AFaultPlantedAfterAStepIsNamedByItsRule)
{
    using namespace documentcheckfaults;
    const RecordedRun& run = sampleScenario().recorded;
    const struct {
        const char* rule;
        int step;
        const char* action;
        std::function<void(Read&)> plant;
    } cases[] = {
        // Forming W1 again kept the first wire of each material and one lug: ПВ-3 0,75 at its first
        // route's cut length, the lug "НКИ 1,5-4" once.
        {"bill of materials", 72, "pressControl",
         [](Read& r) {
             documentcheck::Harness& w1 = harness(r, "cabinet.qxa", "W1");
             const documentcheck::Route& first = route(w1, QStringLiteral("Трасса_XS1:1_XS2:1"));
             part(w1, "ПВ-30,75ГОСТ6323-79").quantity = QString::number(first.metres + 0.4 + first.metres * 0.03, 'f', 3);
             part(w1, "НКИ1,5-4ГОСТ7386-80").quantity = QStringLiteral("1");
         }},
        {"wire table", 88, "command 591",
         [](Read& r) {
             for (documentcheck::Assembly& a : r.assemblies)
                 if (a.wireTable && !a.wireTable->empty())
                     a.wireTable->front().length = QStringLiteral("0.999");
         }},
        {"unfolding", 107, "command 500", [](Read& r) { r.unfoldings.front().drawn.removeLast(); }},
        {"forming panel", 69, "pressControl", [](Read& r) { r.panelWithoutRoute = 1; }},
        {"information window", 72, "pressControl",
         [](Read& r) {
             const documentcheck::Route& shown = route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1"));
             r.information += QStringLiteral("Трасса %1_%2 (%3_%4)\nДлина, мм 999.000\n")
                                  .arg(shown.rows.value("refBeginBlock"), shown.rows.value("refEndBlock"), shown.rows.value("refBegin"),
                                       shown.rows.value("refEnd"));
         }},
        {"components", 92, "action_ImportFromQuorixElectric",
         [](Read& r) {
             for (documentcheck::Assembly& a : r.assemblies)
                 a.marked.remove(QStringLiteral("W7*XS6"));
         }},
        {"route names", 69, "pressControl",
         [](Read& r) { route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1")).name = QStringLiteral("Трасса_XS1:1_XS9:1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_LE(c.step, int(run.steps.size()));
        const RecordedStep& step = run.steps[std::size_t(c.step - 1)];
        ASSERT_TRUE(step.action.contains(QString::fromUtf8(c.action))) << "step " << c.step << " is now " << step.action.toStdString();
        const Read& before = run.documentsBefore(c.step);
        ASSERT_EQ(documentcheck::checkDocuments(before, step.documents), QStringList());
        Read planted = step.documents;
        c.plant(planted);
        const QStringList found = documentcheck::checkDocuments(before, planted);
        EXPECT_FALSE(found.isEmpty());
        for (const QString& line : found)
            EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.rule) + QStringLiteral(": "))) << line.toStdString();
    }
}
