/*
 * Writes events as JSON lines to a file and passes them to optional callbacks. warn() goes through
 * event(), so a warning reaches both callbacks as well as the file.
 */
#include "engine/base/trace.h"

#include <cmath>
#include <utility>

namespace eng {

Trace::Trace(Trace&& other) noexcept { *this = std::move(other); }

Trace& Trace::operator=(Trace&& other) noexcept {
  if (this == &other) return *this;
  // Closes this trace's own file before its handle is replaced. Taking the other handle by
  // exchange leaves null there, so the file is not closed twice.
  close();
  out_ = std::exchange(other.out_, nullptr);
  now_ = std::move(other.now_);
  onWarn = std::move(other.onWarn);
  onEvent = std::move(other.onEvent);
  return *this;
}

nlohmann::ordered_json number(double v) {
  // Below this limit a double holds whole numbers exactly, so the conversion loses nothing: 3.0
  // prints as 3.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<long long>(v);
  // Rounded to microseconds so that float noise never makes two runs differ.
  return std::round(v * 1e6) / 1e6;
}

bool Trace::open(const std::string& path) {
  close();
  out_ = std::fopen(path.c_str(), "wb");
  return out_ != nullptr;
}

void Trace::close() {
  if (out_) std::fclose(out_);
  out_ = nullptr;
}

void Trace::event(const char* ev, nlohmann::ordered_json fields) {
  if (onEvent) onEvent(ev, fields);
  if (!out_) return;
  nlohmann::ordered_json line;
  line["t"] = number(now_ ? now_() : 0.0);
  line["ev"] = ev;
  for (auto& [k, v] : fields.items()) line[k] = v;
  // Invalid UTF-8 is replaced, where the default handler would throw.
  std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), out_);
  std::fflush(out_);
}

void Trace::warn(const std::string& msg) {
  std::fprintf(stderr, "warn: %s\n", msg.c_str());
  if (onWarn) onWarn(msg);
  event("warn", {{"msg", msg}});
}

}  // namespace eng
