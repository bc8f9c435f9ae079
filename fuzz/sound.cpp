// The sound readers, all the way through: the probe, the whole decode of any
// file as the mixer's decoder does it, and the file reader a piece at a time as the
// recorder and the aligner use it. A length or samples, or nothing; no leak on
// any error path.
#include <cstdio>
#include <vector>

#include "engine/audio/sound_file.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  eng::probeSound(bytes);
  eng::decodeSound(bytes);
  if (size == 0) return 0;
  eng::SoundFileReader reader;
  if (!reader.open(fmemopen(bytes.data(), bytes.size(), "rb"))) return 0;
  int16_t piece[1024];
  while (reader.read(piece, 1024) > 0) {
  }
  return 0;
}
