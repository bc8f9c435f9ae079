#include "engine/services/resources.h"

#include <SDL.h>

#include <filesystem>

namespace eng {

void Resources::setRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  root_ = std::move(root);
}

// With no root, SDL resolves the bare path itself: inside the APK's assets on Android,
// in the app bundle on iOS, from the working folder elsewhere. An absolute path is a file
// of the system's (an installed font table may name the system's copy of a font).
std::string Resources::path(const std::string& rel) const {
  if (root_.empty() || std::filesystem::path(rel).is_absolute()) return rel;
  return root_ + "/" + rel;
}

bool Resources::exists(const std::string& rel) const {
  SDL_RWops* rw = SDL_RWFromFile(path(rel).c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::optional<std::vector<uint8_t>> Resources::read(const std::string& rel, size_t maxBytes) const {
  SDL_RWops* rw = SDL_RWFromFile(path(rel).c_str(), "rb");
  if (!rw) return std::nullopt;
  std::vector<uint8_t> data;
  Sint64 size = SDL_RWsize(rw);
  if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
    SDL_RWclose(rw);
    return std::nullopt;
  }
  if (size > 0) data.reserve(static_cast<size_t>(size));
  uint8_t buf[16384];
  size_t n;
  while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) {
    data.insert(data.end(), buf, buf + n);
    if (data.size() > maxBytes) {  // a size SDL could not tell in advance
      SDL_RWclose(rw);
      return std::nullopt;
    }
  }
  SDL_RWclose(rw);
  return data;
}

std::optional<std::string> Resources::readText(const std::string& rel, size_t maxBytes) const {
  auto bytes = read(rel, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace eng
