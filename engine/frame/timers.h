// Timers on the frame clock. A timer fires at the first frame at or after its
// deadline; a repeating timer's next deadline is its previous deadline plus its
// delay, so repeats never drift. Each timer belongs to an owner (a scene, or 0
// for the app) and dies with it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

using TimerId = uint64_t;
using OwnerId = uint64_t;  // 0: the app itself

// The newest scene (its owner id): timers, transitions and frame listeners remember
// the scene they were started under, whoever owns them, so a checker can tell what
// a scene that has gone left behind. The live engine's scene manager knows it; with
// no engine up it is 0.
OwnerId creationScene();

struct TimerEvent {
  TimerId id = 0;
  int count = 0;  // how many times it has fired, this time included
  double time = 0;
};

class Timers {
 public:
  // iterations: 1 = once, n = n times, 0 or negative = forever.
  TimerId performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1,
                           OwnerId owner = 0);
  TimerId performWithDelay(double delayMs, std::function<void()> fn, OwnerId owner = 0) {
    return performWithDelay(delayMs, [f = std::move(fn)](const TimerEvent&) { f(); }, 1, owner);
  }
  void cancel(TimerId id);
  void cancelOwner(OwnerId owner);
  void cancelAll();
  // Pausing keeps the time left; resuming starts counting it again from now.
  void pause(TimerId id);
  void resume(TimerId id);
  bool isActive(TimerId id) const;  // exists and not finished or cancelled
  bool isPaused(TimerId id) const;
  // Time left until the next firing (paused timers: as frozen).
  double remaining(TimerId id) const;
  size_t count() const;
  // The scene each live timer was started under (see creationScene()).
  std::vector<OwnerId> liveOrigins() const;

  // Fires every due timer in deadline order (ties: creation order).
  void update(double nowMs);
  double now() const { return now_; }
  void setNow(double nowMs) { now_ = nowMs; }

 private:
  struct Timer {
    TimerId id;
    OwnerId owner;
    OwnerId origin;
    double delay, deadline;
    int iterations, count = 0;
    bool paused = false, dead = false;
    double left = 0;  // while paused
    std::function<void(const TimerEvent&)> fn;
  };
  Timer* find(TimerId id);
  const Timer* find(TimerId id) const;
  std::vector<Timer> timers_;
  TimerId next_ = 1;
  double now_ = 0;
};

}  // namespace eng
