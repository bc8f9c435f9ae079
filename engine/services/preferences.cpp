#include "engine/services/preferences.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/driver/trace.h"

namespace eng {

void Preferences::open(const std::string& dir, const std::string& fileName) {
  path_ = dir + "/" + fileName;
  values_ = nlohmann::json::object();
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // no store yet: the normal first launch
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = nlohmann::json::parse(ss.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    trace().warn("preference store " + fileName + " is unreadable; starting without stored values");
    return;
  }
  values_ = std::move(parsed);
}

std::optional<nlohmann::json> Preferences::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

bool Preferences::set(const std::string& key, const nlohmann::json& value) {
  values_[key] = value;
  trace().event("pref", {{"key", key}, {"value", value}});
  std::string tmp = path_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << values_.dump(2) << '\n';
    out.flush();
    if (!out) {
      trace().warn("could not write the preference store");
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    trace().warn("could not replace the preference store");
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
