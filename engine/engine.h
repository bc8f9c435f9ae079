// The running engine: one object that owns every subsystem. The members are
// built in the order they are declared and destroyed in the reverse order, so
// each one may use those above it while it starts and while it stops: the trace
// outlives everything that may warn, and the scenes (and everything they hold)
// go first. Nothing of the engine exists before an Engine is constructed or
// after it is gone; nothing starts during static initialisation.
//
// The free accessors (runtime(), trace(), resources(), images(), textEngine(),
// touchInput(), screen()) reach the one live Engine; using them while none is
// up is a programming error that stops the process with a message.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/recorder.h"
#include "engine/display/touch.h"
#include "engine/base/trace.h"
#include "engine/frame/runtime.h"
#include "engine/graphics/images.h"
#include "engine/graphics/letterbox.h"
#include "engine/graphics/text_engine.h"
#include "engine/services/resources.h"
#include "engine/services/system.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {

using MicrophoneFactory = std::function<std::unique_ptr<Microphone>()>;

// What a platform plugs into the engine it starts.
struct EngineSetup {
  // The run's trace, already writing to its file or not writing at all. Its time
  // stamps are the runtime's clock unless it was given a time source of its own.
  Trace trace;
  std::string resourceRoot;
  int screenWidth = 960, screenHeight = 640;
  // The device facts the app sees.
  System system;
  // Whether to read the preference store in system.documentsDir (creating the folder).
  bool openPreferences = false;
  // The sound back-end, made once the trace is there to report on it; null: no channels.
  std::function<std::unique_ptr<AudioBackend>()> audio;
  // Where recordings come from; null: the capture device.
  MicrophoneFactory microphone;
};

class Engine {
  // First member: the engine is the live one while its parts are built and while they go.
  struct Live {
    explicit Live(Engine* e);
    ~Live();
  } live_;

 public:
  explicit Engine(EngineSetup setup);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Never the same for two engines of one process, even at one address: what is
  // kept outside the engine for it can tell it from an earlier one.
  const uint64_t id;

  // The subsystems, in construction order.
  Trace trace;
  Resources resources;
  Letterbox screen;
  Images images;
  // Skeleton data by file, read once and shared by every figure made from it.
  std::map<std::string, std::shared_ptr<const skel::SkeletonData>> skeletons;
  TextEngine text;
  TouchInput touch;
  MicrophoneFactory microphone;
  Runtime runtime{touch};  // timers, transitions, scenes, system, preferences, audio
};

// The live engine. Stops the process when there is none.
Engine& engine();
bool engineIsUp();

}  // namespace eng
