// The assembly most harness tests start from: "cabinet.qxa" holding the harness part "Жгут" of W1.
#pragma once

#include "host/scene.h"

#include <memory>

inline void BuildCabinetWithHarnessW1(qxhost::Scene scene, std::unique_ptr<qxhost::PartBuilder>& top,
                                      std::unique_ptr<qxhost::PartBuilder>& harness)
{
    top = std::make_unique<qxhost::PartBuilder>(scene.assembly("cabinet.qxa"));
    harness = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
}
