// Rules a run must never break, checked after every frame when the driver is
// given --check-invariants (the monkey's runs). What the engine can see itself:
// no channel still sounds for a scene that has gone, and nothing a gone scene
// started (a timer, a transition, a frame listener) outlives it by more than a
// short grace (a figure's last fade-out). The app adds its own rules through
// AppHooks::invariants. Each broken rule is traced once as an `invariant` event
// with `msg`, and told on stderr; the run then ends with status 3.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame/timers.h"

namespace eng {

class InvariantChecker {
 public:
  using AppChecks = std::function<std::vector<std::string>()>;
  // How long what a gone scene started may linger (app time, ms).
  static constexpr double kGraceMs = 3000;

  // Starts watching the trace's events.
  void start(AppChecks appChecks);
  void stop();
  void afterFrame();
  size_t broken() const { return reported_.size(); }

 private:
  struct Gone {
    std::string name;
    double at = 0;
  };
  void onEvent(const char* ev, const nlohmann::ordered_json& f);
  void report(const std::string& msg);

  AppChecks appChecks_;
  std::map<std::string, std::deque<OwnerId>> alive_;  // scene name -> its live instances, oldest first
  std::map<OwnerId, std::string> names_;
  std::map<OwnerId, Gone> gone_;
  struct Sounding {
    OwnerId scene = 0;
    std::string file;
  };
  std::map<int, Sounding> channels_;  // channel -> the scene it was started under
  std::set<std::string> reported_;
};

}  // namespace eng
