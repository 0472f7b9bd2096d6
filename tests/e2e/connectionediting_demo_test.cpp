// The sample scenario edits the table of connections after adding to it: a third connection added,
// the wire of connection 1 changed, connection 3 deleted after a harness filter.
#include "host/runner/connections.h"
#include "support/samplerun.h"

#include <QTextStream>

#include <gtest/gtest.h>

namespace {

TEST(SampleRunConnectionEditing, TheScenarioAddsChangesAndDeletesConnections)
{
    const SessionRun& run = sampleScenario().run;
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    expectToldOnceInOrder(run.out, {"connection 3 added: A1*X1 \u2013 A2*X1 through W1 (XS1, XS2), wire Провод МГТФ 0,35",
                                    "connection 1: wire changed to ПВ-3 0,75",
                                    "connection 3 deleted: A1*X1 \u2013 A2*X1 through W1 (XS1, XS2)"});
}

TEST(ConnectionEditingDemo, EditsAreToldPerConnection)
{
    const std::vector<std::wstring> before = {
        L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#МГТФ#0#1#МГТФ$1$$1$$$$$$1$$0$1$#$#1##$&$",
        L"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#МГТФ#0#2#МГТФ$1$$1$$$$$$2$$0$1$#$#1##$&$",
        L"A2#W1*XS2#M1#W1*XS3#КАБ#0#3#КАБ$1$$2$$$$$$3$$1$1$#$#0##$&$"};
    std::vector<std::wstring> changed = before;
    changed[0] = L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#1#ПВ$1$$1$$$$$$4$$0$1$#$#1##$&$";
    changed[1] = L"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ#0#2#ПВ$1$$1$$$$$$5$$0$1$#$#1##$&$";
    changed[2] = L"A2#W1*XS2#M1#W1*XS3#КАБ-4#0#3#КАБ-4$1$$4$$$$$$3$$1$1$#$#0##$&$";
    EXPECT_EQ(qxhost::describeConnectionChanges("a.qxa", before, changed),
              QStringList({"table of connections of a.qxa saved: 3 records", "connection 1: wire changed to ПВ",
                           "connection 2: cable changed to КАБ-4"}));
    // The whole of connection 2 gone, and one of the two records of connection 1.
    EXPECT_EQ(qxhost::describeConnectionChanges("a.qxa", before, std::vector<std::wstring>{before[0]}),
              QStringList({"table of connections of a.qxa saved: 1 record",
                           "connection 1: some of its contact records deleted",
                           "connection 2 deleted: A2 \u2013 M1 through W1 (XS2, XS3), cable КАБ"}));
}

} // namespace
