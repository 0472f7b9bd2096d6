#include "support/hostfixture.h"

TEST_F(HostTest, WorldStartsWithNoDocument)
{
    EXPECT_FALSE(world().application().GetActiveDocument());
}
