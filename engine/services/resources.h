// The read-only resource folder. Every asset is read through SDL_RWops so the
// same code reads from an Android APK; nothing here writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Resources {
 public:
  // The folder resource paths are relative to; empty: the platform's own resource place.
  void setRoot(std::string root);
  const std::string& root() const { return root_; }
  // The platform path of a resource path such as "img/page1/chair.png".
  std::string path(const std::string& rel) const;
  // A resource path names a file inside the folder: relative, with no ".." part.
  // Paths come from the assets themselves (skeletons name their part images), so
  // one that leads outside is refused with a `warn`, as if missing.
  static bool staysInside(const std::string& rel);
  bool exists(const std::string& rel) const;
  // The whole file, or nothing when it is missing, unreadable or bigger than
  // `maxBytes` (no warning: callers decide), or leads outside the folder.
  std::optional<std::vector<uint8_t>> read(const std::string& rel, size_t maxBytes = kMaxBytes) const;
  std::optional<std::string> readText(const std::string& rel, size_t maxBytes = kMaxBytes) const;

  // No asset of ours comes near this; a bigger file is not read at all.
  static constexpr size_t kMaxBytes = size_t{64} << 20;

 private:
  std::string root_;
};

// The live engine's resource folder (engine.h).
Resources& resources();

}  // namespace eng
