#include "engine/frame/timers.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// Frame times are sums of 1000/60 and delays sums of other fractions: a timer due
// within this much of the frame's time is due in it, so float noise never slips a frame.
constexpr double kDueToleranceMs = 1e-4;
}  // namespace

std::vector<OwnerId> Timers::liveOrigins() const {
  std::vector<OwnerId> out;
  for (auto& t : timers_)
    if (!t.dead) out.push_back(t.origin);
  return out;
}

TimerId Timers::performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations,
                                 OwnerId owner) {
  if (delayMs < 0) delayMs = 0;
  Timer t{.id = next_++, .owner = owner, .origin = creationScene(), .delay = delayMs, .deadline = now_ + delayMs,
          .iterations = iterations <= 0 ? 0 : iterations, .fn = std::move(fn)};
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

Timers::Timer* Timers::find(TimerId id) {
  for (auto& t : timers_)
    if (t.id == id && !t.dead) return &t;
  return nullptr;
}

const Timers::Timer* Timers::find(TimerId id) const { return const_cast<Timers*>(this)->find(id); }

void Timers::cancel(TimerId id) {
  if (auto* t = find(id)) t->dead = true;
}

void Timers::cancelOwner(OwnerId owner) {
  for (auto& t : timers_)
    if (t.owner == owner) t.dead = true;
}

void Timers::cancelAll() {
  for (auto& t : timers_) t.dead = true;
}

void Timers::pause(TimerId id) {
  auto* t = find(id);
  if (!t || t->paused) return;
  t->paused = true;
  t->left = std::max(0.0, t->deadline - now_);
}

void Timers::resume(TimerId id) {
  auto* t = find(id);
  if (!t || !t->paused) return;
  t->paused = false;
  t->deadline = now_ + t->left;
}

bool Timers::isActive(TimerId id) const { return find(id) != nullptr; }
bool Timers::isPaused(TimerId id) const {
  auto* t = find(id);
  return t && t->paused;
}

double Timers::remaining(TimerId id) const {
  auto* t = find(id);
  if (!t) return 0;
  return t->paused ? t->left : std::max(0.0, t->deadline - now_);
}

size_t Timers::count() const {
  return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

void Timers::update(double nowMs) {
  now_ = nowMs;
  // Fire one timer at a time, always the earliest due one, so that callbacks may
  // add or cancel timers freely; a timer added now with a due deadline fires this frame too.
  for (;;) {
    Timer* due = nullptr;
    for (auto& t : timers_) {
      if (t.dead || t.paused || t.deadline > now_ + kDueToleranceMs) continue;
      if (!due || t.deadline < due->deadline || (t.deadline == due->deadline && t.id < due->id)) due = &t;
    }
    if (!due) break;
    due->count++;
    TimerEvent ev{due->id, due->count, now_};
    bool last = due->iterations > 0 && due->count >= due->iterations;
    if (last) due->dead = true;
    else due->deadline += std::max(due->delay, 1e-3);  // a zero-delay repeat fires once a frame
    auto fn = due->fn;  // the vector may grow inside the callback
    if (last) due->fn = nullptr;
    if (fn) fn(ev);
    if (!last) {
      // A zero-delay repeating timer must not spin within one frame.
      if (auto* t = find(ev.id); t && t->delay == 0) t->deadline = now_ + 1e-3;
    }
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
}

}  // namespace eng
