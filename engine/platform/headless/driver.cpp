/*
 * Plays a parsed script against a platform: each command either queues input in pending_ or acts
 * at once, as shots, dumps and hiding do. Queued events reach the app only when step() hands them
 * to the platform's next frame, so it is the commands that run frames which set events apart in
 * time; a down, a move and an up in a row share one frame. Every loop that runs frames stops once
 * running() turns false.
 */
#include "engine/platform/headless/driver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/platform/headless/dump.h"
#include "engine/base/trace.h"
#include "engine/platform/stop_signals.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Hides every object named `name` under `node`, so that a shot shows the scene without them.
void hideNamed(DisplayObject& node, const std::string& name) {
  if (node.name == name) node.isVisible = false;
  if (auto* g = dynamic_cast<Group*>(&node))
    for (auto& c : g->children()) hideNamed(*c, name);
}

}  // namespace

bool Driver::running() const {
  return !runtime().system.exitRequested() && !platform_.closed() && !stopSignal();
}

void Driver::step() {
  platform_.frame(pending_);
  if (checker_) checker_->afterFrame();
}

void Driver::frames(int n) {
  for (int i = 0; i < n && running(); ++i) step();
}

// Frames are whole, so at 60 a second a wait of 20 ms runs two of them (33.3 ms). The small
// tolerance keeps a clock that is a rounding error short of t from costing one more frame.
void Driver::until(double t) {
  while (running() && runtime().now() < t - 1e-9) step();
}

void Driver::touch(Phase ph, float x, float y, int finger) {
  InputEvent e;
  e.type = InputEvent::Type::Touch;
  e.phase = ph;
  e.x = x;
  e.y = y;
  e.id = finger;
  pending_.push_back(e);
}

void Driver::run(const Script& script) {
  using Op = ScriptCommand::Op;
  for (auto& c : script.commands) {
    if (!running()) return;
    switch (c.op) {
      case Op::Wait: until(runtime().now() + c.ms); break;
      case Op::Down: touch(Phase::Began, c.x, c.y, c.finger); break;
      case Op::Move: touch(Phase::Moved, c.x, c.y, c.finger); break;
      case Op::Up: touch(Phase::Ended, c.x, c.y, c.finger); break;
      case Op::Cancel: touch(Phase::Cancelled, c.x, c.y, c.finger); break;
      case Op::Tap:
        touch(Phase::Began, c.x, c.y, c.finger);
        frames(3);
        touch(Phase::Ended, c.x, c.y, c.finger);
        break;
      case Op::Drag: {
        touch(Phase::Began, c.x, c.y, c.finger);
        frames(1);
        // The duration becomes a number of moves at 60 a second, at least one: 100 ms gives 6
        // moves, 0 ms gives 1.
        int n = std::max(1, static_cast<int>(std::lround(c.ms * 60.0 / 1000.0)));
        for (int i = 1; i <= n && running(); ++i) {
          float k = static_cast<float>(i) / static_cast<float>(n);
          touch(Phase::Moved, c.x + (c.x2 - c.x) * k, c.y + (c.y2 - c.y) * k, c.finger);
          frames(1);
        }
        touch(Phase::Ended, c.x2, c.y2, c.finger);
        break;
      }
      case Op::Key: {
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.key = {c.arg, KeyPhase::Down};
        pending_.push_back(e);
        // The press gets a frame to itself; the release stays queued for the next frame, run by a
        // later command or by flush().
        frames(1);
        e.key.phase = KeyPhase::Up;
        pending_.push_back(e);
        break;
      }
      case Op::Suspend:
      case Op::Resume: {
        InputEvent e;
        e.type = InputEvent::Type::App;
        e.app = c.op == Op::Suspend ? AppEvent::Suspend : AppEvent::Resume;
        pending_.push_back(e);
        break;
      }
      // A shot runs no frame, so it shows the scene as the last frame left it: input still queued
      // has had no effect yet.
      case Op::Shot:
        if (!platform_.shot((fs::path(opt_.shots) / (c.arg + ".png")).string()))
          trace().warn("could not write shot " + c.arg);
        break;
      case Op::Dump:
        writeDump((fs::path(opt_.shots) / (c.arg + ".json")).string(),
                  hooks_.state ? hooks_.state() : nlohmann::ordered_json::object());
        break;
      case Op::Hide: hideNamed(runtime().scenes.stage(), c.arg); break;
      case Op::Quit: flush(); return;
    }
  }
  flush();
}

void Driver::flush() {
  if (!pending_.empty() && running()) step();
}

void Driver::forever() {
  while (running()) step();
}

}  // namespace eng
