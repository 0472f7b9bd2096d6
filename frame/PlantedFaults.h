// Faults planted on purpose, for the tests that prove the session generator finds them. They are
// compiled only into the test module vivev_planted.so (built with VIVEV_PLANTED_FAULTS, for the
// tests alone), where the environment variable VIVEV_PLANTED_FAULT names the one that acts; in the
// module a user loads PlantedFault is false at compile time and the faults are not there.
#pragma once

#if defined(VIVEV_PLANTED_FAULTS)
#include <QByteArray>
#include <QtGlobal>

inline bool PlantedFault(const char* name) { return qgetenv("VIVEV_PLANTED_FAULT") == name; }
#else
constexpr bool PlantedFault(const char*) { return false; }
#endif
