/*
 * Keeps the whole store in memory as one JSON object: open() fills it, get() copies from it, and
 * set() changes it and writes the entire file again. open() has to come first, since it sets the
 * path that set() writes to.
 */
#include "engine/services/preferences.h"

#include "engine/base/trace.h"
#include "engine/base/files.h"
#include "engine/base/json_guard.h"

namespace eng {

std::optional<nlohmann::json> Preferences::parse(const std::string& text, std::string* why) {
  auto fail = [&](const char* msg) {
    if (why) *why = msg;
    return std::nullopt;
  };
  if (text.size() > kMaxFileBytes) return fail("is too big");
  // Checked apart from the parse so that deep nesting gets a reason of its own.
  if (jsonTooDeep(text, kMaxDepth)) return fail("is nested too deeply");
  auto parsed = parseJsonGuarded(text, kMaxDepth);
  if (parsed.is_discarded()) return fail("is not JSON");
  if (!parsed.is_object()) return fail("is not a JSON object");
  return parsed;
}

void Preferences::open(const std::string& dir, const std::string& fileName) {
  path_ = dir + "/" + fileName;
  fileName_ = fileName;
  values_ = nlohmann::json::object();
  ReadStatus status;
  auto text = readFileCapped(path_, kMaxFileBytes, &status);
  if (status == ReadStatus::Missing) return;  // no store yet: the normal first launch
  // Stands only when no text was read; a failing parse() replaces it with its own reason.
  std::string why = status == ReadStatus::TooBig ? "is too big" : "cannot be read";
  if (text) {
    if (auto values = parse(*text, &why)) {
      values_ = std::move(*values);
      return;
    }
  }
  trace().warn("preference store " + fileName + " " + why + "; starting without stored values");
}

std::optional<nlohmann::json> Preferences::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

bool Preferences::set(const std::string& key, const nlohmann::json& value) {
  // Memory changes first, so after a failed write get() still returns the value, and the next
  // set() writes it along with the rest.
  values_[key] = value;
  trace().event("pref", {{"key", key}, {"value", value}});
  std::string error;
  if (!writeFileAtomically(path_, values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error)) {
    trace().warn("could not write the preference store " + fileName_ + " (" + error + ")");
    return false;
  }
  return true;
}

}  // namespace eng
