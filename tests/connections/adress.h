// Address vectors of connection records for tests: the given fields, the rest empty.
#pragma once

#include "connections/records.h"

#include <QStringList>

#include <vector>

inline std::vector<QString> adressOf(const QStringList& fields)
{
    std::vector<QString> out(fields.begin(), fields.end());
    out.resize(adressCount);
    return out;
}
