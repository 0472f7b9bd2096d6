// The sample scenario colours a connection, fits tips to both ends of another and draws the link
// lines of harness W1 before the table is saved.
#include "host/runner/connections.h"
#include "support/samplerun.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleRunLinkLines, TheScenarioColoursFitsTipsAndDrawsLinkLines)
{
    const SessionRun& run = sampleScenario().run;
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    expectToldOnceInOrder(run.out, {"connection 3 deleted",
                                    "cabinet.qxa: link lines in W1: 3 (Связь_XS1:1_XS2:1, Связь_XS1:2_XS2:2, Связь_XS2_XS3)",
                                    "connection 1 colour: Синий (16711680)", "connection 2 tips: НКИ 1,5-4 at both ends",
                                    "old_table.qxa upgraded"});
}

TEST(ConnectionColourDemo, ColoursAndTipsAreToldByNameAndEnd)
{
    const std::vector<std::wstring> before = {L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$0$1$#$#1##$&$",
                                              L"A2#W1*XS2#M1#W1*XS3#КАБ#0#3#КАБ$1$$2$$$$$$3$$1$1$#$#0##$&$"};
    std::vector<std::wstring> after = before;
    after[0] = L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#255#1#ПВ$1$$1$$$$$$1$$0$1$#$#1##НКИ$$$$$1&$";
    after[1] = L"A2#W1*XS2#M1#W1*XS3#КАБ#7#3#КАБ$1$$2$$$$$$3$$1$1$#$#0##&";
    EXPECT_EQ(qxhost::describeConnectionChanges("a.qxa", before, after, {"Белый\tБ\t255,255,255", "Красный\tК\t255,0,0"}),
              QStringList({"table of connections of a.qxa saved: 2 records", "connection 1 colour: Красный (255)",
                           "connection 1 tips: НКИ at the start", "connection 2 colour: unnamed (7)",
                           "connection 2 tips: none"}));
}

} // namespace
