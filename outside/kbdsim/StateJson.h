#pragma once
// The simulator's state as one JSON document, for `q72-sim state`.

#include <string>

#include "outside/kbdsim/Simulator.h"

namespace q72 {

std::string RenderStateJson(const Simulator& simulator);

}  // namespace q72
