/*
 * Follows the trace's events to know which scenes live or have gone and which channels sound.
 * onEvent() keeps these records and checks the channels at the moment a scene is destroyed;
 * afterFrame() looks for other leftovers once the grace is over, then runs the app's checks. Both
 * tell what they find through report().
 */
#include "engine/platform/headless/invariants.h"

#include <cstdio>

#include "engine/base/trace.h"
#include "engine/frame/runtime.h"

namespace eng {

void InvariantChecker::start(AppChecks appChecks) {
  appChecks_ = std::move(appChecks);
  // The callback holds this pointer, so the checker must neither move nor die before stop(). It
  // also replaces any callback that was set before.
  trace().onEvent = [this](const char* ev, const nlohmann::ordered_json& f) { onEvent(ev, f); };
}

void InvariantChecker::stop() { trace().onEvent = nullptr; }

void InvariantChecker::report(const std::string& msg) {
  // The text is the key: a rule broken on every frame with the same message is told once, while a
  // changed number in it makes a new report.
  if (!reported_.insert(msg).second) return;
  std::fprintf(stderr, "invariant: %s\n", msg.c_str());
  auto observer = std::move(trace().onEvent);  // our own event is not one to watch
  trace().event("invariant", {{"msg", msg}});
  trace().onEvent = std::move(observer);
}

void InvariantChecker::onEvent(const char* ev, const nlohmann::ordered_json& f) {
  std::string e = ev;
  if (e == "scene") {
    std::string name = f.value("name", ""), phase = f.value("phase", "");
    if (phase == "create") {
      OwnerId owner = creationScene();
      alive_[name].push_back(owner);
      names_[owner] = name;
    } else if (phase == "destroy" && !alive_[name].empty()) {
      // Instances that share a name are told apart only by age: with two alive, a destroy is
      // charged to the one created first.
      OwnerId owner = alive_[name].front();
      alive_[name].pop_front();
      gone_[owner] = {name, runtime().appTime()};
      for (auto& [ch, s] : channels_)
        if (s.scene == owner)
          report("channel " + std::to_string(ch) + " still sounds " + s.file + " after " + name + " has gone");
    }
  } else if (e == "audio") {
    std::string op = f.value("op", "");
    int ch = f.value("channel", 0);
    if (op == "play") channels_[ch] = {creationScene(), f.value("file", "")};
    if (op == "end") channels_.erase(ch);
  }
}

void InvariantChecker::afterFrame() {
  auto& rt = runtime();
  double now = rt.appTime();
  std::map<OwnerId, int> timers, tweens, listeners;
  // The live origins are counted only while some gone scene is waiting to be judged.
  if (!gone_.empty()) {
    for (OwnerId o : rt.timers.liveOrigins()) ++timers[o];
    for (OwnerId o : rt.tweens.liveOrigins()) ++tweens[o];
    for (OwnerId o : rt.frameListenerOrigins()) ++listeners[o];
  }
  for (auto it = gone_.begin(); it != gone_.end();) {
    const Gone& g = it->second;
    // A scene gone at 1000 ms is judged on the first frame at or after 4000 ms of app time, once,
    // and then forgotten.
    if (now - g.at < kGraceMs) {
      ++it;
      continue;
    }
    auto left = [&](std::map<OwnerId, int>& counts, const char* what) {
      if (int n = counts[it->first])
        report(std::to_string(n) + " " + what + " of " + g.name + " still live " +
               std::to_string(static_cast<int>(kGraceMs / 1000)) + " s after it went");
    };
    left(timers, "timer(s)");
    left(tweens, "transition(s)");
    left(listeners, "frame listener(s)");
    names_.erase(it->first);
    it = gone_.erase(it);
  }
  if (appChecks_)
    for (const std::string& msg : appChecks_()) report(msg);
}

}  // namespace eng
