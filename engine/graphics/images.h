// The picture store: PNGs from the resource folder, decoded once and kept by
// path. The "@2x"/"@4x" variant is chosen by the screen's content scale, falling
// back to the next smaller one that exists. Works without a window: pictures
// are plain surfaces; each renderer makes its own textures from them, and once
// a picture is a texture its pixels are let go (dropPixels): the store keeps
// only its size, and decodes it again should another renderer ask.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/display/geometry.h"

struct SDL_Surface;

namespace eng {

struct Picture {
  Picture() = default;
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  SDL_Surface* surface = nullptr;  // ARGB8888; null for the empty stand-in of a missing picture
  std::string file;                // the resource path actually read ("img/a@2x.png")
  int factor = 1;                  // pixels per point of that file
  float width = 0, height = 0;     // natural size in points
  size_t bytes() const;
};
using PictureRef = std::shared_ptr<const Picture>;

// A resource path with its variant suffix: variantPath("img/a.png", 2) == "img/a@2x.png".
std::string variantPath(const std::string& path, int factor);

class Images {
 public:
  Images();
  // The picture for a resource path at the screen's content scale. Never null: a
  // missing or broken file gives one `warn` per path and an empty picture.
  PictureRef get(const std::string& path);
  // The size `newImage` gives a picture when asked for none: pixels / variant factor.
  Point naturalSize(const std::string& path);
  // The picture is a texture now: its pixels go once no one else holds them.
  void dropPixels(const std::string& path);

  // Decoded pictures beyond this many bytes are dropped, least recently used first
  // (a renderer still drawing one keeps it alive through its PictureRef).
  void setBudget(size_t bytes);
  size_t bytesHeld() const { return bytes_; }
  void clear();

 private:
  struct Entry {
    PictureRef picture;
    int factor = 0;  // the content-scale factor it was chosen for
    uint64_t lastUse = 0;
    bool dropped = false;  // only the size is kept; get() decodes it again
  };
  PictureRef load(const std::string& path, int factor);
  void trim(const std::string& keep);

  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> warned_;
  size_t bytes_ = 0, budget_;
  uint64_t clock_ = 0;
};

// The engine's one picture store.
Images& images();

}  // namespace eng
