// The small persistent key-value store: one JSON file in the documents folder,
// written atomically (a temporary file renamed over the old one).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Preferences {
 public:
  // Reads the store; an unreadable or broken file counts as no values, with a `warn`.
  void open(const std::string& dir, const std::string& fileName = "preferences.json");
  std::optional<nlohmann::json> get(const std::string& key) const;
  // Stores the value and writes the file at once; a failed write is a `warn`. Returns success.
  bool set(const std::string& key, const nlohmann::json& value);

 private:
  std::string path_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace eng
