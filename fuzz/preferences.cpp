// The preference file: values or "no values", and what is read writes back out.
#include "engine/services/preferences.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto values = eng::Preferences::parse(fuzzText(data, size)))
    (void)values->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
