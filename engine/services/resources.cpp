#include "engine/services/resources.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/trace.h"

namespace eng {

void Resources::setRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  root_ = std::move(root);
}

// With no root, SDL resolves the bare path itself: inside the APK's assets on Android,
// in the app bundle on iOS, from the working folder elsewhere.
std::string Resources::path(const std::string& rel) const { return root_.empty() ? rel : root_ + "/" + rel; }

bool Resources::staysInside(const std::string& rel) {
  if ((!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) || rel.find('\0') != std::string::npos) return false;
  if (rel.size() >= 2 && rel[1] == ':') return false;  // a drive letter
  for (size_t at = 0; at <= rel.size();) {
    size_t end = std::min(rel.find_first_of("/\\", at), rel.size());
    if (rel.compare(at, end - at, "..") == 0) return false;
    at = end + 1;
  }
  return true;
}

namespace {
bool allowed(const std::string& rel) {
  if (Resources::staysInside(rel)) return true;
  trace().warn("asset path " + rel + " leads outside the assets folder; not read");
  return false;
}
}  // namespace

bool Resources::exists(const std::string& rel) const {
  if (!allowed(rel)) return false;
  SDL_RWops* rw = SDL_RWFromFile(path(rel).c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::optional<std::vector<uint8_t>> Resources::read(const std::string& rel, size_t maxBytes) const {
  if (!allowed(rel)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromFile(path(rel).c_str(), "rb");
  if (!rw) return std::nullopt;
  std::vector<uint8_t> data;
  Sint64 size = SDL_RWsize(rw);
  if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
    SDL_RWclose(rw);
    return std::nullopt;
  }
  // In one read where the size is known: each read is a call into the browser's file system there.
  if (size > 0) {
    data.resize(static_cast<size_t>(size));
    size_t at = 0;
    for (size_t n; at < data.size() && (n = SDL_RWread(rw, data.data() + at, 1, data.size() - at)) > 0;) at += n;
    data.resize(at);
  }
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
