// The headless driver's script runner: turns the script's commands into input
// for the platform's frames, writes shots and dumps, and stops when the app
// asks to end or the window closes.
#pragma once

#include <vector>

#include "engine/platform/headless/invariants.h"
#include "engine/platform/headless/script.h"
#include "engine/frame/runtime.h"
#include "engine/platform/app_hooks.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"

namespace eng {

class Driver {
 public:
  Driver(Platform& p, const Options& o, const AppHooks& h, InvariantChecker* checker = nullptr)
      : platform_(p), opt_(o), hooks_(h), checker_(checker) {}

  // False once the app asked to end or the window closed.
  bool running() const;
  void run(const Script& script);
  // Runs frames until the app ends or the window closes.
  void forever();

 private:
  void step();  // one frame, then the invariants
  void frames(int n);
  void until(double t);
  void touch(Phase ph, float x, float y, int finger);
  // Input still waiting for its frame (the release of a last `key`, say) is delivered before the end.
  void flush();

  Platform& platform_;
  const Options& opt_;
  const AppHooks& hooks_;
  InvariantChecker* checker_;
  std::vector<InputEvent> pending_;
};

}  // namespace eng
