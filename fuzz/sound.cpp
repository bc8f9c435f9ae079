// The sound probe: a length, or nothing; no leak on any error path.
#include <vector>

#include "engine/audio/sound_file.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::probeSound(std::vector<uint8_t>(data, data + size));
  return 0;
}
