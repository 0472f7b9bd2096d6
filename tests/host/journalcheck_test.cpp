// The stand-in's end check of the library's journals: what the library reports on the logging
// category "vivev.journal" is collected by the innermost world and fails it at teardown.
#include "host/world.h"

#include <QLoggingCategory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JournalEndCheck, AFaultTheLibraryReportsFailsTheWorldItEndedIn)
{
    static const QLoggingCategory journal("vivev.journal");
    static const QLoggingCategory other("vivev");
    std::vector<std::string> failures;
    qxhost::setFailureHandler([&failures](const std::string& m) { failures.push_back(m); });
    {
        qxhost::World outer;
        {
            qxhost::World inner;
            qCCritical(journal) << "inner";
            EXPECT_EQ(inner.journalFaults(), std::vector<std::string>{"inner"});
            inner.clearJournalFaults();
        }
        EXPECT_TRUE(failures.empty());
        qCCritical(journal).noquote() << "a journal opened at x.cpp:1 ended neither kept, told nor given up";
        // Other messages pass, the library's own category's too.
        qCWarning(journal) << "a warning";
        qCCritical(other) << "another category";
        EXPECT_EQ(outer.journalFaults().size(), 1u);
    }
    qxhost::setFailureHandler(nullptr);
    EXPECT_THAT(failures, testing::ElementsAre(testing::HasSubstr(
                              "journal end check:\n  a journal opened at x.cpp:1 ended neither kept, told nor given up")));
}

} // namespace
