/*
 * Holds the one process-wide Runtime and advances it a frame at a time: clocks first, then input,
 * audio, timers, tweens, frame listeners and finally scenes. Callbacks may add or remove listeners
 * while a frame runs, so removal only marks an entry dead and the end of the listener pass erases
 * it. When a scene goes, its owner id is used to drop its timers, tweens, touch handlers and
 * listeners together.
 */
#include "engine/runtime.h"

#include <algorithm>

#include "engine/trace.h"

namespace eng {

Runtime& runtime() {
  static Runtime* r = [] {
    auto* rt = new Runtime();  // lives for the whole process: callbacks may outlast main's locals
    rt->scenes.onSceneGone = [rt](OwnerId owner) { rt->forgetOwner(owner); };
    touchInput().setRoot(&rt->scenes.stage());
    return rt;
  }();
  return *r;
}

Runtime::FrameId Runtime::addFrameListener(std::function<void(double)> fn, OwnerId owner) {
  frameListeners_.push_back({nextFrameId_, owner, std::move(fn)});
  return nextFrameId_++;
}

void Runtime::forgetOwner(OwnerId owner) {
  timers.cancelOwner(owner);
  tweens.cancelOwner(owner);
  touchInput().removeOwner(owner);
  for (auto& l : frameListeners_)
    if (l.owner == owner) l.dead = true;
}

void Runtime::removeFrameListener(FrameId id) {
  for (auto& l : frameListeners_)
    if (l.id == id) l.dead = true;
}

// Leaves out entries marked dead but not yet erased.
size_t Runtime::frameListenerCount() const {
  return static_cast<size_t>(
      std::count_if(frameListeners_.begin(), frameListeners_.end(), [](const FrameListener& l) { return !l.dead; }));
}

void Runtime::deliver(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::Touch:
      touchInput().deliver(e.phase, e.x, e.y, e.id, now_);
      break;
    case InputEvent::Type::Key: {
      bool handled = false;
      if (keyHandler_) {
        auto h = keyHandler_;  // the handler may uninstall itself
        handled = h(e.key);
      }
      trace().event("key", {{"name", e.key.keyName}, {"phase", e.key.phase}, {"handled", handled}});
      // A key nobody handled goes to the platform; on the desktop nothing happens.
      break;
    }
    case InputEvent::Type::App:
      if (onSystemEvent) onSystemEvent(e.app);
      break;
  }
}

void Runtime::frame(double nowMs, const std::vector<InputEvent>& input) {
  now_ = nowMs;
  ++frames_;
  // The clocks are set before input is delivered, so a timer or tween started by a touch counts
  // from this frame, not the previous one.
  system.setNow(nowMs);
  timers.setNow(nowMs);
  tweens.setNow(nowMs);
  if (audio) audio->setNow(nowMs);  // a sound started by input is timed from this frame
  for (auto& e : input) deliver(e);
  if (audio) audio->update(nowMs);
  timers.update(nowMs);
  tweens.update(nowMs);
  size_t n = frameListeners_.size();  // listeners added now start next frame
  for (size_t i = 0; i < n; ++i) {
    // A listener removed by an earlier callback in this same pass must not run.
    if (frameListeners_[i].dead) continue;
    // Called through a copy, because the callback may add a listener and make the vector
    // reallocate, moving the stored function while it runs.
    auto fn = frameListeners_[i].fn;
    fn(nowMs);
  }
  std::erase_if(frameListeners_, [](const FrameListener& l) { return l.dead; });
  scenes.update(nowMs);
}

// Call it between frames: it empties the listener list at once, while frame() indexes up to a
// count taken beforehand. Scenes and audio are left as they are; run() stops the audio itself
// afterwards.
void Runtime::reset() {
  timers.cancelAll();
  tweens.cancelAll();
  frameListeners_.clear();
  keyHandler_ = nullptr;
  onSystemEvent = nullptr;
}

}  // namespace eng
