// The recording reader and its word-times file: a recording left by a kill, a
// file that is not a sound, times that do not fit: no times, never a crash.
// The first two bytes give the length of the times file; the rest is the recording.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/speech_alignment.h"
#include "fuzz/fuzz.h"
#include "record/word_times.h"

namespace {

// The readers take files, so each input is written out first: to memory where the
// system has a memory-backed folder, as a disk's truncate and flush per input would
// cost far more than the reading.
const std::string& folder() {
  static const std::string dir = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    auto d = base / ("fuzz-recording-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

void put(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(folder() + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t timesBytes = std::min<size_t>(size - 2, data[0] | data[1] << 8);
  const uint8_t* times = data + 2;
  const uint8_t* sound = times + timesBytes;
  size_t soundBytes = size - 2 - timesBytes;
  // The first byte's low bit picks the container the name asks for; the bytes decide the rest.
  std::string name = data[0] & 1 ? "page.aif" : "page.wav";
  put(name, sound, soundBytes);
  put(tarimbo::wordTimesFileName(name), times, timesBytes);

  std::string text(reinterpret_cast<const char*>(times), timesBytes);
  std::vector<eng::AlignWord> words;
  for (size_t at = 0; at < text.size() && words.size() < 64;) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    words.push_back(eng::alignWord(std::string_view(text).substr(at, end - at)));
    at = end + 1;
  }
  if (auto t = tarimbo::loadWordTimes(folder(), name, words.size()))
    if (!t->words.empty() && t->words.size() != words.size()) std::abort();

  eng::RecordingAligner aligner(folder() + "/" + name, words);
  for (int piece = 0; !aligner.step(4096); ++piece)
    if (piece > 22050 * 3600 / 4096) std::abort();  // an hour at most: the reader must end
  const eng::Alignment& a = aligner.result();
  if (!a.words.empty() && a.words.size() != words.size()) std::abort();
  return 0;
}
