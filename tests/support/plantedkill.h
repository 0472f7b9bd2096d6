// Kills planted at each moment of a piece of work on files: the work runs in a child process of the
// test, which the kernel stops before the n-th call that begins a moment (a file made, renamed,
// removed or synced, a folder made or removed), as a kill of the host at that moment would.
#pragma once

#include <functional>

// Runs work in a child process killed before the n-th such call (from 1) does anything. Returns how
// many such calls the child made: n when it was killed, fewer when the work ran to its end first; -1
// when the child could not be run so.
int RunKilledAtMoment(const std::function<void()>& work, int n);
