// The driver's `dump`: the run's state, channels and whole display list as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/display/display.h"

namespace eng {

class Audio;

nlohmann::ordered_json dumpNode(const DisplayObject& o);
nlohmann::ordered_json dumpChannels(const Audio& audio);

}  // namespace eng
