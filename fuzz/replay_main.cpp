// Runs a harness over every file of the folders it is given, and over copies of
// each cut short at several lengths and with bytes flipped: a deterministic
// slice of what the fuzzer does, for builds without libFuzzer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "fuzz/fuzz.h"

namespace fs = std::filesystem;

namespace {
void feed(const std::vector<uint8_t>& b) { LLVMFuzzerTestOneInput(b.data(), b.size()); }
}  // namespace

int main(int argc, char** argv) {
  size_t files = 0, inputs = 0;
  for (int i = 1; i < argc; ++i) {
    for (auto& e : fs::recursive_directory_iterator(argv[i])) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++files;
      feed(bytes), ++inputs;
      for (size_t k = 1; k <= 16 && !bytes.empty(); ++k) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * k / 17));
        feed(cut), ++inputs;
        std::vector<uint8_t> flipped = bytes;
        for (size_t j = k * 7919 % bytes.size(); j < flipped.size(); j += 97 * k + 1) flipped[j] ^= 0x5a;
        feed(flipped), ++inputs;
      }
    }
  }
  std::printf("%zu files, %zu inputs\n", files, inputs);
  return files ? 0 : 1;
}
