// The driver's `dump`: the run's state, channels and whole display list as JSON.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/display.h"

namespace eng {

class Audio;

nlohmann::ordered_json dumpNode(const DisplayObject& o);
nlohmann::ordered_json dumpChannels(const Audio& audio);

// Writes the whole dump of the running engine, with the app's shared `state`, to `path`.
void writeDump(const std::string& path, nlohmann::ordered_json state);

}  // namespace eng
