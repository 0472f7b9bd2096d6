// What baselines need to read the library's tables through raw host calls: the attribute type the
// tables are kept under. No library code.
#pragma once

#include <qxapi/qxapi.h>

#include <cstdint>

// The attribute type the library keeps its tables under (a fixed value of the library).
inline constexpr std::uint64_t rawAttributeType = 234464693681ULL;
