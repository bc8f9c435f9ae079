// The picture loader: pixels, or a reason; never a read past the end nor a spin.
// Each input is tried as it is, and again with every chunk's CRC made right, so
// that the mutations reach libpng's decoder and not only the check before it.
#include <vector>

#include "engine/graphics/png_decode.h"
#include "fuzz/fuzz.h"

namespace {

void decode(const uint8_t* data, size_t size) {
  std::string error;
  eng::decodePng(data, size, error);
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode(data, size);
  std::vector<uint8_t> fixed(data, data + size);
  for (size_t at = 8; at + 12 <= fixed.size();) {
    uint32_t length = be32(&fixed[at]);
    if (length > fixed.size() - at - 12) break;
    uint32_t crc = crc32(&fixed[at + 4], length + 4);
    for (int k = 0; k < 4; ++k) fixed[at + 8 + length + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
  decode(fixed.data(), fixed.size());
  return 0;
}
