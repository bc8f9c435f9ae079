// What the own-voice book's scenario tests share: the way in, where the panel's
// controls are at 960 × 640, and reading the recording files a run leaves.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/story/story_run.h"

namespace recordtest {

using namespace storytest;

// From the main menu's record button to page one, ready for touches (the fade takes 700 ms).
inline const std::string kOpenRecordBook = "wait 1000\ntap 440 190\nwait 1500\n";
// The panel's controls at 960 × 640: the record button, the stop button while recording,
// the play button, the page button, the text, and the story button once the text is away.
inline const std::string kTapRecord = "tap 29 215\n";
inline const std::string kTapStop = "tap 29 245\n";
inline const std::string kTapPlay = "tap 29 275\n";
inline const std::string kTapBook = "tap 451 245\n";
inline const std::string kTapText = "tap 240 250\n";
inline const std::string kTapStoryBtn = "tap 240 275\n";
inline const std::string kTapCover = "tap 240 60\n";
// A swipe above the panel.
inline const std::string kSwipeNext = "drag 400 60 300 60 200\n";
inline const std::string kSwipePrevious = "drag 200 60 300 60 200\n";

// Records for about `ms` (the tap itself takes four frames; the stop button answers once it has
// arrived, 1000 ms after the start), stops, and lets the controls settle.
inline std::string recordFor(double ms) { return kTapRecord + waitMs(ms - 4 * kFrame) + kTapStop + "wait 1200\n"; }

struct SoundInfo {
  bool readable = false;
  int64_t frames = 0;
  int rate = 0, channels = 0, major = 0, subtype = 0;
  double ms() const { return rate ? frames * 1000.0 / rate : 0; }
};

inline SoundInfo soundInfo(const std::filesystem::path& p) {
  SoundInfo out;
  SF_INFO info{};
  SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
  if (!f) return out;
  sf_close(f);
  out = {true, info.frames, info.samplerate, info.channels, info.format & SF_FORMAT_TYPEMASK,
         info.format & SF_FORMAT_SUBMASK};
  return out;
}

// Reads every sample, as playing the file would: true when all of them came back
// and the file is a recording's 22050 Hz mono; `frames` is the length it claims.
inline bool playsWhole(const std::filesystem::path& p, int64_t& frames) {
  SF_INFO info{};
  SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
  if (!f) return false;
  std::vector<short> s(static_cast<size_t>(info.frames));
  sf_count_t n = sf_readf_short(f, s.data(), info.frames);
  sf_close(f);
  frames = info.frames;
  return n == info.frames && info.samplerate == 22050 && info.channels == 1;
}

// Writes `ms` of a quiet tone at 22050 Hz, as an earlier recording would have left it.
inline void writeRecording(const std::filesystem::path& p, double ms, int major = SF_FORMAT_AIFF) {
  std::filesystem::create_directories(p.parent_path());
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = major | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
  std::vector<short> s(static_cast<size_t>(ms * 22.05), 1000);
  sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size()));
  sf_close(f);
}

inline std::vector<Json> records(const Run& r, const std::string& op) {
  return events(r, "record", [&](const Json& e) { return e["op"] == op; });
}

// The virtual microphone's tone holds no words to light up, which the panel notes; any other
// warning is a fault.
inline bool isToneNote(const Json& e) {
  return e["ev"] == "warn" && e["msg"].get<std::string>().find("no words found in") != std::string::npos;
}
inline std::vector<Json> warnings(const Run& r) {
  return events(r, "warn", [](const Json& e) { return !isToneNote(e); });
}

// Play-to-end lengths of the sounds on channel 1, in order.
inline std::vector<double> playLengths(const Run& r) {
  std::vector<double> out;
  double started = -1;
  for (auto& e : events(r, "audio", [](const Json& e) { return e["channel"] == 1; })) {
    if (e["op"] == "play") started = t(e);
    if (e["op"] == "end" && e["completed"] == true && started >= 0) out.push_back(t(e) - started);
  }
  return out;
}

}  // namespace recordtest
