/*
 * Decodes a PNG held in memory in two passes. The first walks the chunks without libpng and yields
 * a reason for refusal, or an empty string. Only then does libpng read the same bytes through a
 * Reader, which carries the input position, the output and the error text between the callbacks
 * and the decoding function. Errors inside libpng jump back to that function's setjmp, which frees
 * the libpng structs.
 */
#include "engine/graphics/png_decode.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace eng {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint32_t chunkCrc(const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), p, static_cast<uInt>(n)));
}

// What the decoding makes lives here, outside the function that calls setjmp, so
// nothing longjmp comes back to has changed since.
struct Reader {
  const uint8_t* data;
  size_t size, pos;
  std::string error;
  Pixels pixels;
  std::vector<png_bytep> rows;
};

// libpng requires that an error handler does not return, so this keeps the message and jumps to
// the setjmp in readImage.
void onError(png_structp png, png_const_charp msg) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  r->error = msg ? msg : "decoding failed";
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // harmless oddities of a file that still decodes

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "the file ends early");  // never a short read
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

}  // namespace

std::string checkPng(const uint8_t* bytes, size_t size) {
  if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return "not a PNG file";
  size_t pos = sizeof kSignature;
  bool first = true, sawData = false;
  while (true) {
    // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. pos never passes
    // size, so the subtraction cannot wrap.
    if (size - pos < 12) return "the file is cut short";
    uint32_t length = be32(bytes + pos);
    if (length > 0x7fffffffu || length > size - pos - 12) return "the file is cut short";
    const uint8_t* type = bytes + pos + 4;
    // The CRC covers the type and the data but not the length field, hence 4 + length bytes
    // starting at the type.
    if (be32(type + 4 + length) != chunkCrc(type, 4 + static_cast<size_t>(length))) return "a chunk is damaged";
    bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    // Refuses both a first chunk that is not IHDR and a second IHDR further on.
    if (first != isHeader) return "the header is missing";
    if (isHeader) {
      if (length != 13) return "the header is damaged";
      uint32_t w = be32(type + 4), h = be32(type + 8);
      if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide) return "the picture's size is out of range";
    }
    if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
    first = false;
    pos += 12 + static_cast<size_t>(length);
    // The walk ends at IEND; bytes after it are not looked at.
    if (std::memcmp(type, "IEND", 4) == 0) return sawData ? "" : "the file holds no image data";
  }
}

namespace {

// libpng reads `r` into r.pixels; false when it gave up (r.error says why).
bool readImage(Reader& r) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    r.error = "out of memory";
    return false;
  }
  // Comes back here with a nonzero value when onError jumps, from any libpng call below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (r.error.empty()) r.error = "decoding failed";
    return false;
  }
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_read_fn(png, &r, readBytes);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, color = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
  // Whatever the file holds becomes 8-bit BGRA, which is ARGB8888 in memory.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_packing(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Pixels without alpha get an opaque fourth byte. With a tRNS chunk, png_set_expand already
  // makes the alpha channel, so no filler is added.
  if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below are spaced w * 4 bytes apart, so any other row size would write outside
  // its row.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected pixel layout");
  r.pixels = Pixels::make(static_cast<int>(w), static_cast<int>(h));
  if (r.pixels.empty()) png_error(png, "out of memory");
  r.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = reinterpret_cast<png_bytep>(r.pixels.row(static_cast<int>(y)));
  png_read_image(png, r.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Pixels decodePng(const uint8_t* bytes, size_t size, std::string& error) {
  // This also clears an old message, so error is empty after a successful decode.
  error = checkPng(bytes, size);
  if (!error.empty()) return {};
  Reader reader{bytes, size, 0, {}, {}, {}};
  if (readImage(reader)) return std::move(reader.pixels);
  error = reader.error;
  return {};
}

}  // namespace eng
