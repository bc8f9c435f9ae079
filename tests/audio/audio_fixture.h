// An engine whose resource folder is a temporary one with tiny generated sound
// files, and whose trace, on the test's own clock, is written to a file and read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include "engine/audio/sound_file.h"
#include "tests/support/engine_up.h"

namespace audiotest {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double kFrameMs = 1000.0 / 60.0;

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tarimbo-audio-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(dir_ / "media");
    tracePath_ = (dir_ / "trace.jsonl").string();
    engine_.emplace(eng::test::EngineOptions{
        .resourceRoot = dir_.string(),
        .traceFile = tracePath_,
        .clock = [this] { return now_; },
        .onWarn = [this](const std::string& m) { warnings_.push_back(m); },
        .audio = false,  // each test makes the Audio it checks
    });
  }

  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A 16-bit sine of exactly `ms` at 8000 Hz (8 frames a millisecond), at resources/`rel`.
  void writeSound(const std::string& rel, int ms, int rate = 8000) {
    std::vector<int16_t> s(static_cast<size_t>(ms) * rate / 1000);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
    if (rel.ends_with(".ogg")) {  // OGG Vorbis, as the app's sound assets are
      SF_INFO info{};
      info.samplerate = rate;
      info.channels = 1;
      info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
      SNDFILE* f = sf_open((dir_ / rel).c_str(), SFM_WRITE, &info);
      ASSERT_TRUE(f) << sf_strerror(nullptr);
      sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size()));
      sf_close(f);
      return;
    }
    eng::SoundFileWriter w;
    ASSERT_TRUE(w.open((dir_ / rel).string(), eng::containerForPath(rel), rate, 1)) << w.error();
    ASSERT_TRUE(w.write(s));
  }

  void writeBytes(const std::string& rel, const std::string& bytes) {
    std::ofstream(dir_ / rel, std::ios::binary) << bytes;
  }

  // Every trace line so far, parsed; `ev` filters by event.
  std::vector<Json> traced(const std::string& ev = "") const {
    std::vector<Json> out;
    std::ifstream in(tracePath_);
    for (std::string line; std::getline(in, line);) {
      auto j = Json::parse(line);
      if (ev.empty() || j["ev"] == ev) out.push_back(j);
    }
    return out;
  }

  // The `audio` events as short words: "play 1 media/a.wav", "end 1 true", "stop 1".
  std::vector<std::string> audioOps() const {
    std::vector<std::string> out;
    for (auto& j : traced("audio")) {
      std::string s = j["op"].get<std::string>() + " " + std::to_string(j["channel"].get<int>());
      if (j["op"] == "play") s += " " + j["file"].get<std::string>();
      if (j["op"] == "end") s += j["completed"].get<bool>() ? " true" : " false";
      out.push_back(s);
    }
    return out;
  }

  fs::path dir_;
  std::string tracePath_;
  std::optional<eng::test::EngineUp> engine_;
  double now_ = 0;
  std::vector<std::string> warnings_;
};

}  // namespace audiotest
