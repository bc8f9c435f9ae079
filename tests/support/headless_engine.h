// The engine brought up in the test process, headless: virtual clock, virtual
// audio, offscreen pictures and text, the app's own resource folder, and the
// trace in a temporary file. For tests of modules that need a live scene but no
// whole app run (an actor on a test page, say). One engine per process: each
// test moves the clock forward and starts from a fresh scene of its own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame/runtime.h"
#include "tests/support/engine_up.h"

namespace testrun {

class HeadlessEngine {
 public:
  static HeadlessEngine& get() {
    static HeadlessEngine e;
    return e;
  }

  // Runs frames at exactly 60 per second until `ms` more have passed.
  void run(double ms) {
    double end = eng::runtime().now() + ms;
    while (eng::runtime().now() < end - 1e-9) frame();
  }
  void frame() {
    ++frames_;
    eng::runtime().frame(static_cast<double>(frames_) * 1000.0 / 60.0, pending_);
    pending_.clear();
  }
  // A touch phase for the next frame; `finger` tells fingers apart.
  void touch(eng::Phase phase, float x, float y, int finger = 0) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::Touch;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.id = finger;
    pending_.push_back(e);
  }
  void tap(float x, float y) {
    touch(eng::Phase::Began, x, y);
    frame();
    touch(eng::Phase::Ended, x, y);
    frame();
  }

  // The trace lines written since the last call.
  std::vector<nlohmann::json> takeTrace() {
    std::vector<nlohmann::json> out;
    std::ifstream in(tracePath_);
    in.seekg(read_);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
      read_ += static_cast<std::streamoff>(line.size() + 1);
    }
    return out;
  }

 private:
  HeadlessEngine() : tracePath_((folder() / "trace.jsonl").string()), up_(options(tracePath_)) {}

  static std::filesystem::path folder() {
    auto dir = std::filesystem::temp_directory_path() / ("tarimbo-engine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }
  static eng::test::EngineOptions options(const std::string& tracePath) {
    eng::test::EngineOptions o;
    o.traceFile = tracePath;
    o.system.setStartTime(10, 30, 15);
    o.system.documentsDir = folder().string();
    return o;
  }

  std::string tracePath_;
  eng::test::EngineUp up_;
  std::streamoff read_ = 0;
  std::vector<eng::InputEvent> pending_;
  uint64_t frames_ = 0;
};

}  // namespace testrun
