// The driver's script reader: commands within their limits, or an error naming a line.
#include <cmath>
#include <cstdlib>

#include "engine/platform/headless/script.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Script s = eng::parseScript(fuzzText(data, size));
  for (auto& c : s.commands) {
    // What the reader lets through never runs for ever nor lands far off screen.
    if (!(c.ms >= 0 && c.ms <= 86400000) || std::fabs(c.x) > 100000 || std::fabs(c.y) > 100000 ||
        std::fabs(c.x2) > 100000 || std::fabs(c.y2) > 100000) std::abort();
  }
  return 0;
}
