// The host refusing writes at each point of an act in turn: the n-th write (of a kind, or of any
// kind) refused for n = 1, 2, ... until the act makes fewer than n, each point judged by the test.
#pragma once

#include "host/world.h"
#include "host/writegate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// How long the host refuses, from the n-th write on.
enum class Refusing {
    One,            // that write alone
    KindFrom,       // that write and every later one of its kind (of any kind when none is given)
    EverythingFrom, // that write and every later write of any kind
};

// One point: the n-th write, of the kind or of any kind, refused in one way. It is armed around
// the act, once.
class RefusalPoint {
public:
    RefusalPoint(int at, Refusing way, std::optional<qxhost::Write> kind) : n(at), way_(way), kind_(kind) {}

    // Arms the world's gate with this refusal, the n-th write counted from here.
    void arm(qxhost::World& world);
    // Drops every refusal armed; true when the host refused a write since arm (none when it was
    // never armed).
    bool disarm(qxhost::World& world);
    // The messages cleared, then act run with the refusal armed: true when the host refused a write.
    bool refusing(qxhost::World& world, const std::function<void()>& act);
    // Whether the host refused a write between arm and disarm; how many it refused.
    bool refused() const { return refusedWrites_ > 0; }
    std::uint64_t refusedWrites() const { return refusedWrites_; }
    // "AddRow 3", "AddRow from the 3rd on", "every write from AddRow 3 on".
    std::string describe() const;

    const int n;

private:
    Refusing way_;
    std::optional<qxhost::Write> kind_;
    bool armed_ = false;
    std::uint64_t refusedBefore_ = 0;
    std::uint64_t refusedWrites_ = 0;
};

// The points played: n from first on, up to last when it is given.
struct RefusalPoints {
    int first = 1;
    int last = 0;
};

// Calls judge with the point of each n in turn; judge sets the act up, arms the point around it and
// judges what it left. Stops after the first point at which the host refused nothing (the act made
// fewer writes; judge sees it too, refused() false), after the last point when one is given, or at
// a fatal failure. Returns how many points the host refused at.
int EveryRefusal(Refusing way, std::optional<qxhost::Write> kind, const std::function<void(RefusalPoint&)>& judge,
                 RefusalPoints points = {});
