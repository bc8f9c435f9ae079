// The small persistent key-value store: one JSON file in the documents folder,
// written atomically and synced to the disk (see files.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Preferences {
 public:
  // The store holds a handful of flags; anything bigger or deeper is not ours.
  static constexpr size_t kMaxFileBytes = 64 * 1024;
  static constexpr int kMaxDepth = 16;

  // Reads the store; a missing file is the first launch. An unreadable, broken,
  // oversized or too deeply nested file counts as no values, with a `warn`.
  void open(const std::string& dir, const std::string& fileName = "preferences.json");
  std::optional<nlohmann::json> get(const std::string& key) const;
  // Stores the value and writes the file at once; a failed write is a `warn`. Returns success.
  bool set(const std::string& key, const nlohmann::json& value);

  // The values a store file holds, or nothing with `why` set (the fuzzers' entry too).
  static std::optional<nlohmann::json> parse(const std::string& text, std::string* why = nullptr);

 private:
  std::string path_, fileName_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace eng
