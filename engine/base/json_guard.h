// Reading JSON that may come from anywhere. nlohmann's reader is fine with any
// depth, but copying and writing a value recurse through it: text nested far
// deeper than any file of ours is refused before it is parsed. Header-only, so
// the skeleton runtime can use it without the rest of the engine.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// True when brackets outside strings nest deeper than `maxDepth`.
inline bool jsonTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The parsed value, or a discarded one (is_discarded()) when the text is not JSON or
// nests deeper than `maxDepth`. Never throws.
template <class Json = nlohmann::json>
Json parseJsonGuarded(std::string_view text, int maxDepth) {
  if (jsonTooDeep(text, maxDepth)) return Json(nlohmann::json::value_t::discarded);
  try {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  } catch (const std::exception&) {  // out of memory and the like
    return Json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace eng
