// A host refusing a row write of a command: that one alone, every row write from it on, or every
// write from it on (a host that stops taking writes).
#pragma once

#include "host/writegate.h"

enum class Refusing { One, RowsOnward, AllOnward };

inline void refuseRows(qxhost::WriteGate& writes, Refusing how, int n)
{
    switch (how) {
    case Refusing::One:
        writes.refuseNth(n, qxhost::Write::AddRow);
        break;
    case Refusing::RowsOnward:
        writes.refuseFrom(n, qxhost::Write::AddRow);
        break;
    case Refusing::AllOnward:
        writes.refuseEverythingFrom(n, qxhost::Write::AddRow);
        break;
    }
}
