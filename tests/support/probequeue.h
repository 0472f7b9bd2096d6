// Checks a test queues to run while a modal process runs: each probe step of the scripted user is a
// mouse event on the document frame, whose handler runs the next check of the queue.
#pragma once

#include "host/agent.h"

#include <qxapi/qxapi.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

using ProbeQueue = std::deque<std::function<void()>>;

// The step that runs check where it stands in the script: queued, then reached by the step's event.
inline qxhost::Step QueueProbe(ProbeQueue& probes, std::function<void()> check, qxhost::Step step)
{
    probes.push_back(std::move(check));
    return step;
}

// The frame's mouse handler that runs the next check queued.
inline std::function<bool(const qxapi::IPressedKeysPtr&, int, int)> ProbeRunner(ProbeQueue& probes)
{
    return [&probes](const qxapi::IPressedKeysPtr&, int, int) {
        if (!probes.empty()) {
            const std::function<void()> check = std::move(probes.front());
            probes.pop_front();
            check();
        }
        return true;
    };
}

// After the run: every check queued was reached.
inline void ExpectProbesReached(const ProbeQueue& probes)
{
    EXPECT_TRUE(probes.empty()) << probes.size() << " probes not reached";
}
