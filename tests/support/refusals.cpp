#include "support/refusals.h"

#include <gtest/gtest.h>

void RefusalPoint::arm(qxhost::World& world)
{
    qxhost::WriteGate& gate = world.writes();
    armed_ = true;
    refusedBefore_ = gate.refused();
    refusedWrites_ = 0;
    switch (way_) {
    case Refusing::One:
        gate.refuseNth(n, kind_);
        break;
    case Refusing::KindFrom:
        gate.refuseFrom(n, kind_);
        break;
    case Refusing::EverythingFrom:
        if (kind_)
            gate.refuseEverythingFrom(n, *kind_);
        else
            gate.refuseFrom(n);
        break;
    }
}

bool RefusalPoint::disarm(qxhost::World& world)
{
    world.writes().disarm();
    if (armed_)
        refusedWrites_ = world.writes().refused() - refusedBefore_;
    armed_ = false;
    return refused();
}

bool RefusalPoint::refusing(qxhost::World& world, const std::function<void()>& act)
{
    world.messages.clear();
    arm(world);
    act();
    return disarm(world);
}

std::string RefusalPoint::describe() const
{
    const std::string kind = kind_ ? std::string(qxhost::writeName(*kind_)) : std::string("write");
    const std::string at = std::to_string(n);
    switch (way_) {
    case Refusing::One:
        return kind + " " + at;
    case Refusing::KindFrom:
        return kind + " from the " + at + "th on";
    case Refusing::EverythingFrom:
        return "every write from " + kind + " " + at + " on";
    }
    return {};
}

int EveryRefusal(Refusing way, std::optional<qxhost::Write> kind, const std::function<void(RefusalPoint&)>& judge,
                 RefusalPoints points)
{
    const bool fatalBefore = ::testing::Test::HasFatalFailure();
    int refused = 0;
    for (int n = points.first; points.last <= 0 || n <= points.last; ++n) {
        RefusalPoint point(n, way, kind);
        {
            SCOPED_TRACE(point.describe() + " refused");
            judge(point);
        }
        if (!point.refused() || (!fatalBefore && ::testing::Test::HasFatalFailure()))
            break;
        ++refused;
    }
    return refused;
}
