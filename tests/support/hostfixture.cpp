#include "support/hostfixture.h"

void HostTest::SetUp()
{
    qxhost::setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    world_ = std::make_unique<qxhost::World>();
}

void HostTest::TearDown() { world_.reset(); }
