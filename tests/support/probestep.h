// A step of the scripted user that runs a check while a process runs: it acts on a window named
// "probe" that the test keeps shown.
#pragma once

#include "host/agent.h"

#include <QWidget>

#include <functional>
#include <utility>

inline qxhost::Step probe(std::function<void()> f)
{
    return qxhost::Step::qt(
               [f = std::move(f)](QWidget*) {
                   f();
                   return true;
               },
               "probe")
        .on(L"probe");
}
