// The skeleton reader: any text gives a figure's data or a warning, never a crash.
#include "engine/skeleton/skeleton_json.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::skel::SkeletonJson reader;
  reader.read(fuzzText(data, size));
  return 0;
}
