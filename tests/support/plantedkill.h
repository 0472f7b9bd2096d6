// Kills planted at each moment of a piece of work on files: the work runs in a child process of the
// test, which the kernel stops before the n-th call that begins a moment (a file made, renamed,
// removed or synced, a folder made or removed), as a kill of the host at that moment would. Or a
// rename refused there, as a folder that refuses it would.
#pragma once

#include <functional>

// Runs work in a child process killed before the n-th such call (from 1) does anything. Returns how
// many such calls the child made: n when it was killed, fewer when the work ran to its end first; -1
// when the child could not be run so.
int RunKilledAtMoment(const std::function<void()>& work, int n);

// Runs work in a child process in which the n-th call (from 1) that renames a file fails with error,
// doing nothing; every other call runs. Returns how many renames the child tried when it ran to its
// end; -1 when the child could not be run so.
int RunWithRenameRefused(const std::function<void()>& work, int n, int error);
