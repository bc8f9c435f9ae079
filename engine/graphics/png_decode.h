// PNG files, and nothing else, into ARGB8888 pixels (no SDL: workers decode). The whole file is checked
// before any decoding starts: the signature, every chunk's length and CRC, the
// header first, image data present, and the end chunk; so a cut or damaged file is
// refused at once instead of reaching a decoder that could read past its end, or
// wait for bytes that never come. libpng's own warnings go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/pixels.h"

namespace eng {

// Pictures larger than this on either side are refused (ours are a few thousand at most).
constexpr uint32_t kMaxPngSide = 8192;

// Empty when `bytes` is a whole, well-formed PNG file; otherwise why it is not.
std::string checkPng(const uint8_t* bytes, size_t size);

// The decoded picture, or empty with `error` saying why.
Pixels decodePng(const uint8_t* bytes, size_t size, std::string& error);

}  // namespace eng
