// The running engine: its modules and the frame.
//
// One thread runs everything, in this order every frame: input (touches, keys,
// application events); audio completions; due timers; transitions; per-frame
// listeners; the scene manager's pending changes; then the platform draws.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/services/preferences.h"
#include "engine/frame/scenes.h"
#include "engine/services/system.h"
#include "engine/frame/timers.h"
#include "engine/display/touch.h"
#include "engine/frame/tweens.h"

namespace eng {

enum class KeyPhase { Down, Up };
// The trace's word for a key phase: "down" or "up".
const char* keyPhaseName(KeyPhase phase);

struct KeyEvent {
  std::string keyName;  // "back" for the hardware back key
  KeyPhase phase = KeyPhase::Down;
};

// What the platform tells of the application: suspended (minimised, sent to the
// background) or resumed.
enum class AppEvent { Suspend, Resume };
using KeyHandler = std::function<bool(const KeyEvent&)>;

struct InputEvent {
  enum class Type { Touch, Key, App } type = Type::Touch;
  Phase phase = Phase::Began;
  float x = 0, y = 0;
  int id = 0;
  KeyEvent key;
  AppEvent app = AppEvent::Suspend;

  static InputEvent touch(Phase phase, float x, float y, int id) {
    InputEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.id = id;
    return e;
  }
  static InputEvent keyEvent(std::string name, KeyPhase phase) {
    InputEvent e;
    e.type = Type::Key;
    e.key = {std::move(name), phase};
    return e;
  }
  static InputEvent appEvent(AppEvent type) {
    InputEvent e;
    e.type = Type::App;
    e.app = type;
    return e;
  }
};

class Runtime {
 public:
  // The touch input it delivers to, handed over by the engine.
  explicit Runtime(TouchInput& touch) : scenes(touch), touch_(touch) { useContentMotion(&tweens); }
  ~Runtime() { useContentMotion(nullptr); }
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Timers timers;
  Tweens tweens;
  SceneManager scenes;
  System system;
  Preferences preferences;
  std::unique_ptr<Audio> audio;

  // Per-frame listeners: called once per frame with the frame time in ms.
  using FrameId = uint64_t;
  FrameId addFrameListener(std::function<void(double nowMs)> fn, OwnerId owner = 0);
  void removeFrameListener(FrameId id);
  size_t frameListenerCount() const;
  // The scene each live listener was added under (see creationScene()).
  std::vector<OwnerId> frameListenerOrigins() const;

  // The one installed key handler (the app's `onKeyEvent`). It answers whether it handled the key.
  void setKeyHandler(KeyHandler h) { keyHandler_ = std::move(h); }
  void clearKeyHandler() { keyHandler_ = nullptr; }
  bool hasKeyHandler() const { return static_cast<bool>(keyHandler_); }

  // Application events.
  std::function<void(AppEvent event)> onSystemEvent;

  Color background{0, 0, 0, 1};

  // The clock's time: wall time in a real run, virtual time in a headless one (the trace's `t`).
  double now() const { return now_; }
  // The app's time, which timers, transitions, sounds and per-frame listeners run on: the
  // clock's time less every while the app was suspended, so nothing it started runs on, or
  // piles up, while the device has put it away.
  double appTime() const { return now_ - suspendedFor_; }
  bool suspended() const { return suspended_; }
  uint64_t frameCount() const { return frames_; }

  // Runs one frame at time `nowMs` with the input gathered since the last one (drawing excluded).
  void frame(double nowMs, const std::vector<InputEvent>& input);

  // Cancels every timer, transition and listener of a scene that has gone.
  void forgetOwner(OwnerId owner);

  // Forgets the timers, transitions, listeners and handlers (the app stopping).
  void reset();
  // Drops the scenes too and stops the sound: nothing is left to call back (the engine going).
  void shutdown();

 private:
  void deliver(const InputEvent& e);
  TouchInput& touch_;
  struct FrameListener {
    FrameId id;
    OwnerId owner;
    OwnerId origin;
    std::function<void(double)> fn;
    bool dead = false;
  };
  std::vector<FrameListener> frameListeners_;
  FrameId nextFrameId_ = 1;
  KeyHandler keyHandler_;
  double now_ = 0, suspendedFor_ = 0;
  bool suspended_ = false;
  uint64_t frames_ = 0;
};

// The live engine's runtime (engine.h).
Runtime& runtime();

}  // namespace eng
