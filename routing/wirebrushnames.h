// The names that make a model object a pin or a node of a wire brush, and the node list's items
// ("name:k", k counted from 1), which the panel reads back to find the node again.
#pragma once

#include "frame/pins.h"

#include <QString>

// A pin of the brush is IsBrushPinName's (frame/pins.h), which the route search shares.

// The name holds "connect" or "main port" (with the blank) anywhere, in any letter case.
bool IsBrushNodeName(const QString& name);
// The node item: the name, ':' and number.
QString BrushNodeItem(const QString& name, int number);
// The number of a node item, read after its last ':' (a name may hold ':' itself); 0 unless it is a
// whole number from 1 to count.
int BrushNodeNumber(const QString& item, int count);
