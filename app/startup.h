// Start-up: everything from the engine being ready to the first scene.
#pragma once

#include <nlohmann/json.hpp>

namespace tarimbo {

void startApp();
// Ends what the app runs beside the frame loop (the analytics worker).
void stopApp();
// The shared state for the driver's dumps.
nlohmann::ordered_json dumpState();

}  // namespace tarimbo
