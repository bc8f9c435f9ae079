#include "engine/frame/runtime.h"

#include <algorithm>

#include "engine/base/trace.h"

namespace eng {

const char* keyPhaseName(KeyPhase phase) { return phase == KeyPhase::Down ? "down" : "up"; }

Runtime::FrameId Runtime::addFrameListener(std::function<void(double)> fn, OwnerId owner) {
  frameListeners_.push_back({nextFrameId_, owner, creationScene(), std::move(fn)});
  return nextFrameId_++;
}

void Runtime::forgetOwner(OwnerId owner) {
  timers.cancelOwner(owner);
  tweens.cancelOwner(owner);
  touch_.removeOwner(owner);
  for (auto& l : frameListeners_)
    if (l.owner == owner) l.dead = true;
}

void Runtime::removeFrameListener(FrameId id) {
  for (auto& l : frameListeners_)
    if (l.id == id) l.dead = true;
}

std::vector<OwnerId> Runtime::frameListenerOrigins() const {
  std::vector<OwnerId> out;
  for (auto& l : frameListeners_)
    if (!l.dead) out.push_back(l.origin);
  return out;
}

size_t Runtime::frameListenerCount() const {
  return static_cast<size_t>(
      std::count_if(frameListeners_.begin(), frameListeners_.end(), [](const FrameListener& l) { return !l.dead; }));
}

void Runtime::deliver(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::Touch:
      touch_.deliver(e.phase, e.x, e.y, e.id, now_);
      break;
    case InputEvent::Type::Key: {
      bool handled = false;
      if (keyHandler_) {
        auto h = keyHandler_;  // the handler may uninstall itself
        handled = h(e.key);
      }
      trace().event("key", {{"name", e.key.keyName}, {"phase", keyPhaseName(e.key.phase)}, {"handled", handled}});
      // A key nobody handled goes to the platform; on the desktop nothing happens.
      break;
    }
    case InputEvent::Type::App:
      if (e.app == AppEvent::Resume) suspended_ = false;
      if (onSystemEvent) onSystemEvent(e.app);
      if (e.app == AppEvent::Suspend) suspended_ = true;
      break;
  }
}

void Runtime::frame(double nowMs, const std::vector<InputEvent>& input) {
  if (suspended_ && nowMs > now_) suspendedFor_ += nowMs - now_;
  now_ = nowMs;
  ++frames_;
  const double t = appTime();
  system.setNow(nowMs);
  timers.setNow(t);
  tweens.setNow(t);
  if (audio) audio->setNow(t);  // a sound started by input is timed from this frame
  for (auto& e : input) deliver(e);
  if (audio) audio->update(t);
  timers.update(t);
  tweens.update(t);
  size_t n = frameListeners_.size();  // listeners added now start next frame
  for (size_t i = 0; i < n; ++i) {
    if (frameListeners_[i].dead) continue;
    auto fn = frameListeners_[i].fn;
    fn(t);
  }
  std::erase_if(frameListeners_, [](const FrameListener& l) { return l.dead; });
  scenes.update(t);
}

void Runtime::shutdown() {
  // Stopped sounds call their completions while the scenes they belong to are still
  // there; then the scenes go, while what they hold may still cancel its timers,
  // listeners and sounds; the sound back-end last.
  reset();
  if (audio) audio->stop(0);
  scenes.clear();
  reset();
  audio.reset();
}

void Runtime::reset() {
  timers.cancelAll();
  tweens.cancelAll();
  frameListeners_.clear();
  keyHandler_ = nullptr;
  onSystemEvent = nullptr;
}

}  // namespace eng
