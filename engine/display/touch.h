// Touch delivery: the top-most object under a finger gets the touch first, then
// each object below it, until a handler consumes it. An object with focus gets
// the rest of that finger's touch alone. Objects that are invisible or at alpha 0
// get no touches unless they are hit-testable. Touches no object consumes go to
// the runtime listeners (the pages' swipe detectors).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/display/display.h"

namespace eng {

class TouchInput {
 public:
  void setRoot(Group* root) { root_ = root; }
  // While disabled (a scene change is under way) every touch is ignored.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

  void deliver(Phase phase, float x, float y, int id, double timeMs);

  // Gives `obj` the rest of touch `id` (nullptr: takes focus away).
  void setFocus(DisplayObject* obj, int id = 0);
  DisplayObject* focus(int id = 0) const;

  // Listeners on the runtime itself, called after the display list; return true to consume.
  using ListenerId = uint64_t;
  ListenerId addRuntimeListener(TouchHandler fn, uint64_t owner = 0);
  void removeRuntimeListener(ListenerId id);
  void removeOwner(uint64_t owner);

  // The objects under (x, y), top-most first, that may receive touches.
  std::vector<DisplayObject*> hits(float x, float y) const;

  // A touch counts as a tap when released within this time and this distance of where it began.
  static constexpr double kTapMaxMs = 1000;
  static constexpr float kTapMaxMove = 6;

 private:
  struct Finger {
    float xStart = 0, yStart = 0;
    double tStart = 0;
    bool mayTap = true;
    ObjectRef focus;
    bool hasFocus = false;
  };
  struct Listener {
    ListenerId id;
    uint64_t owner;
    TouchHandler fn;
  };
  bool toObjects(TouchEvent& e, const std::vector<DisplayObject*>& targets);
  void deliverTap(const TouchEvent& e);
  Group* root_ = nullptr;
  bool enabled_ = true;
  std::map<int, Finger> fingers_;
  std::vector<Listener> listeners_;
  ListenerId nextListener_ = 1;
};

// The live engine's touch input (engine.h).
TouchInput& touchInput();

}  // namespace eng
