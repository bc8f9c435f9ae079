#include "engine/display/touch.h"

#include <algorithm>
#include <cmath>

#include "engine/display/widgets.h"

namespace eng {

void TouchInput::setEnabled(bool on) {
  enabled_ = on;
  if (!on) fingers_.clear();
}

static bool receives(const DisplayObject& o) { return (o.isVisible && o.alpha > 0) || o.isHitTestable; }

static void collect(const DisplayObject& o, float x, float y, std::vector<DisplayObject*>& out) {
  if (!receives(o)) return;
  if (auto* g = dynamic_cast<const Group*>(&o)) {
    // A scroll view's content only exists inside its viewport.
    if (auto* sv = dynamic_cast<const ScrollView*>(&o); sv && !sv->hitTest(x, y)) return;
    size_t before = out.size();
    const auto& kids = g->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, x, y, out);
    bool self = g->hitTest(x, y);
    // A group answers for its children: it comes right after the ones it holds.
    if (out.size() > before || self) out.push_back(const_cast<DisplayObject*>(&o));
    return;
  }
  if (o.hitTest(x, y)) out.push_back(const_cast<DisplayObject*>(&o));
}

std::vector<DisplayObject*> TouchInput::hits(float x, float y) const {
  std::vector<DisplayObject*> out;
  if (root_) collect(*root_, x, y, out);
  return out;
}

void TouchInput::setFocus(DisplayObject* obj, int id) {
  // Letting go of a finger that is not down leaves no trace of it: a later stray
  // move or end of that finger must not look like a touch that began at (0, 0).
  if (!obj && !fingers_.count(id)) return;
  auto& f = fingers_[id];
  if (obj) {
    f.focus = obj->weak_from_this();
    f.hasFocus = true;
  } else {
    f.focus.reset();
    f.hasFocus = false;
  }
}

DisplayObject* TouchInput::focus(int id) const {
  auto it = fingers_.find(id);
  if (it == fingers_.end() || !it->second.hasFocus) return nullptr;
  auto p = it->second.focus.lock();
  return p ? p.get() : nullptr;
}

TouchInput::ListenerId TouchInput::addRuntimeListener(TouchHandler fn, uint64_t owner) {
  listeners_.push_back({nextListener_, owner, std::move(fn)});
  return nextListener_++;
}

void TouchInput::removeRuntimeListener(ListenerId id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

void TouchInput::removeOwner(uint64_t owner) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.owner == owner; });
}

bool TouchInput::toObjects(TouchEvent& e, const std::vector<DisplayObject*>& targets) {
  // Hold every target alive for the whole delivery: a handler may remove others.
  std::vector<ObjectPtr> keep;
  keep.reserve(targets.size());
  for (auto* t : targets) keep.push_back(t->shared_from_this());
  for (auto& t : keep) {
    if (t->removed() || !t->touch) continue;
    e.target = t.get();
    auto handler = t->touch;  // the handler may replace itself
    if (handler(e)) return true;
  }
  return false;
}

void TouchInput::deliver(Phase phase, float x, float y, int id, double timeMs) {
  if (!enabled_) return;
  if (phase == Phase::Began) fingers_[id] = Finger{x, y, timeMs, true, {}, false};
  auto fit = fingers_.find(id);
  if (fit == fingers_.end()) return;  // moved or ended with no began (began during a scene change)
  Finger& f = fit->second;
  if (phase == Phase::Moved && std::hypot(x - f.xStart, y - f.yStart) > kTapMaxMove) f.mayTap = false;

  TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.xStart = f.xStart;
  e.yStart = f.yStart;
  e.id = id;
  e.time = timeMs;
  bool mayTap = f.mayTap && timeMs - f.tStart <= kTapMaxMs && phase == Phase::Ended;

  bool consumed = false;
  if (f.hasFocus) {
    if (auto obj = f.focus.lock(); obj && !obj->removed() && obj->touch) {
      e.target = obj.get();
      auto handler = obj->touch;
      handler(e);
    }
    consumed = true;
  } else {
    consumed = toObjects(e, hits(x, y));
  }
  if (!consumed) {
    auto ls = listeners_;  // a listener may remove itself
    for (auto& l : ls) {
      e.target = nullptr;
      if (l.fn && l.fn(e)) break;
    }
  }
  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    fingers_.erase(id);
    if (mayTap) deliverTap(e);
  }
}

void TouchInput::deliverTap(const TouchEvent& te) {
  TapEvent e{te.x, te.y, 1, nullptr};
  std::vector<ObjectPtr> keep;
  for (auto* t : hits(te.x, te.y)) keep.push_back(t->shared_from_this());
  for (auto& t : keep) {
    if (t->removed() || !t->tap) continue;
    e.target = t.get();
    auto handler = t->tap;
    if (handler(e)) return;
  }
}

}  // namespace eng
