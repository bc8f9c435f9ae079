// An engine brought up in the test process in one step: SDL with its dummy
// drivers, then an Engine with virtual audio, a resource folder, a screen and,
// when asked, the trace written to a file. The engine goes with the EngineUp,
// so each test that holds one starts from a fresh engine.
//
//   eng::test::EngineUp up{{.resourceRoot = dir, .onWarn = [&](auto& m) { warnings.push_back(m); }}};
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/engine.h"

namespace eng::test {

struct EngineOptions {
  // Empty: the app's own assets.
  std::string resourceRoot{};
  int screenWidth = 960, screenHeight = 640;
  // Where the trace goes; empty: nowhere (onWarn and onEvent still hear everything).
  std::string traceFile{};
  // The trace's time stamps; null: the runtime's clock.
  std::function<double()> clock{};
  std::function<void(const std::string&)> onWarn{};
  // The virtual sound back-end; false: no sound channels at all.
  bool audio = true;
  System system = headlessSystem();
  MicrophoneFactory microphone{};

  static System headlessSystem() {
    System s;
    s.headless = true;
    return s;
  }
};

class EngineUp {
 public:
  explicit EngineUp(EngineOptions o = {}) : engine_(setup(std::move(o))) {}
  EngineUp(const EngineUp&) = delete;
  EngineUp& operator=(const EngineUp&) = delete;

  Engine& engine() { return engine_; }
  Engine* operator->() { return &engine_; }

 private:
  static EngineSetup setup(EngineOptions o) {
    startSdl();
    EngineSetup s;
    if (!o.traceFile.empty() && !s.trace.open(o.traceFile)) {
      std::fprintf(stderr, "cannot write the trace %s\n", o.traceFile.c_str());
      std::abort();
    }
    if (o.clock) s.trace.setTimeSource(std::move(o.clock));
    s.trace.onWarn = std::move(o.onWarn);
    s.resourceRoot = o.resourceRoot.empty() ? std::string(TARIMBO_SOURCE_DIR) + "/assets" : std::move(o.resourceRoot);
    s.screenWidth = o.screenWidth;
    s.screenHeight = o.screenHeight;
    s.system = std::move(o.system);
    if (o.audio) s.audio = makeVirtualBackend;
    s.microphone = std::move(o.microphone);
    return s;
  }

  // SDL stays up for the rest of the process: tests make renderers and surfaces of their own.
  static void startSdl() {
    if (SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
  }

  Engine engine_;
};

}  // namespace eng::test
