// A huge sound file made in an instant: an AIFF header claiming `frames` frames of
// 22050 Hz mono, the file then made as long as the header says without writing
// its samples (sparse on most file systems, so a gigabyte costs nothing).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace testrun {

inline void writeAiffClaiming(const std::filesystem::path& p, uint32_t frames) {
  auto be32 = [](std::ofstream& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.put(static_cast<char>(v >> s & 0xff));
  };
  const uint32_t data = frames * 2;
  std::ofstream o(p, std::ios::binary);
  o << "FORM";
  be32(o, 4 + 26 + 16 + data);
  o << "AIFFCOMM";
  be32(o, 18);
  o.put(0).put(1);  // one channel
  be32(o, frames);
  o.put(0).put(16);  // 16-bit
  const unsigned char rate[10] = {0x40, 0x0d, 0xac, 0x44, 0, 0, 0, 0, 0, 0};  // 22050 as an 80-bit float
  o.write(reinterpret_cast<const char*>(rate), 10);
  o << "SSND";
  be32(o, 8 + data);
  be32(o, 0);
  be32(o, 0);
  o.close();
  std::filesystem::resize_file(p, std::filesystem::file_size(p) + data);
}

}  // namespace testrun
