// The statistics queue: each line is an item or is dropped.
#include <sstream>

#include "engine/services/analytics.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(fuzzText(data, size));
  for (std::string line; std::getline(in, line);) {
    auto item = eng::Analytics::parseQueueLine(line);
    if (!item.is_discarded()) (void)item.dump();
  }
  return 0;
}
