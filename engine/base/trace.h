// The run's event log: one JSON object per line, flushed on every line.
// Everything observable that the app does (scene changes, sounds, touches that
// reach keys, preferences, warnings) goes through here, so a headless run can
// be checked and two runs compared byte for byte.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Trace {
 public:
  using TimeSource = std::function<double()>;

  Trace() = default;
  // Moves the open file along (a platform opens the trace before the engine that keeps it exists).
  Trace(Trace&& other) noexcept;
  Trace& operator=(Trace&& other) noexcept;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The time stamp of every line, in milliseconds (virtual in a headless run).
  void setTimeSource(TimeSource now) { now_ = std::move(now); }
  bool hasTimeSource() const { return static_cast<bool>(now_); }
  // Starts writing to FILE; returns false (and keeps tracing off) when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return out_ != nullptr; }

  // Writes {"t": now, "ev": ev, ...fields}. Fields keep the order they were given in.
  void event(const char* ev, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
  // A problem the user is not told about: a trace `warn`, and a line on stderr.
  void warn(const std::string& msg);

  // Called for every warning as well (tests collect them).
  std::function<void(const std::string&)> onWarn;
  // Called for every event, traced to a file or not (the invariant checker watches them).
  std::function<void(const char* ev, const nlohmann::ordered_json& fields)> onEvent;

  ~Trace() { close(); }

 private:
  std::FILE* out_ = nullptr;
  TimeSource now_;
};

// The trace of the running engine (engine.h).
Trace& trace();

// Numbers in the trace: integral values print without a fraction.
nlohmann::ordered_json number(double v);

}  // namespace eng
