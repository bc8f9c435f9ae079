// Start-up: everything from the engine being ready to the first scene.
#pragma once

#include <nlohmann/json.hpp>

namespace tarimbo {

void startApp();
// The shared state for the driver's dumps.
nlohmann::ordered_json dumpState();

}  // namespace tarimbo
