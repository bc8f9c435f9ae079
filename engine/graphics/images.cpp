#include "engine/graphics/images.h"

#include <SDL.h>

#include "engine/graphics/letterbox.h"
#include "engine/graphics/png_decode.h"
#include "engine/services/resources.h"
#include "engine/driver/trace.h"

namespace eng {

namespace {

// Decoded pixels wait here only until they become textures (or, headless, for
// shots): a few screens' worth is plenty.
constexpr size_t kDefaultBudget = size_t{24} << 20;

// Fully transparent pixels take the colour of their visible neighbours. Linear
// filtering mixes a border pixel with its transparent neighbour; without this
// the mix would pull in the neighbour's (usually black) colour and draw a dark
// fringe around every scaled picture.
void bleedEdges(SDL_Surface* s) {
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  auto* base = static_cast<uint8_t*>(s->pixels);
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * s->pitch); };
  for (int y = 0; y < s->h; ++y) {
    uint32_t* line = row(y);
    for (int x = 0; x < s->w; ++x) {
      if (line[x] >> 24) continue;
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        int ny = y + dy;
        if (ny < 0 || ny >= s->h) continue;
        const uint32_t* other = row(ny);
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx;
          if (nx < 0 || nx >= s->w) continue;
          uint32_t p = other[nx];
          if (!(p >> 24)) continue;
          r += (p >> 16) & 0xff;
          g += (p >> 8) & 0xff;
          b += p & 0xff;
          ++n;
        }
      }
      if (n) line[x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// Decodes a PNG held in memory into an ARGB8888 surface, or null with `error` set.
SDL_Surface* decode(const std::vector<uint8_t>& bytes, std::string& error) {
  SDL_Surface* s = decodePng(bytes.data(), bytes.size(), error);
  if (s) bleedEdges(s);
  return s;
}

}  // namespace

Picture::~Picture() {
  if (surface) SDL_FreeSurface(surface);
}

size_t Picture::bytes() const { return surface ? static_cast<size_t>(surface->pitch) * surface->h : 0; }

std::string variantPath(const std::string& path, int factor) {
  if (factor <= 1) return path;
  std::string suffix = "@" + std::to_string(factor) + "x";
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

Images::Images() : budget_(kDefaultBudget) {}

PictureRef Images::get(const std::string& path) {
  int factor = screen().imageFactor();
  auto it = entries_.find(path);
  if (it == entries_.end() || it->second.factor != factor || it->second.dropped) {
    if (it != entries_.end()) bytes_ -= it->second.picture->bytes();
    Entry e{load(path, factor), factor, 0};
    bytes_ += e.picture->bytes();
    it = entries_.insert_or_assign(path, std::move(e)).first;
    trim(path);
  }
  it->second.lastUse = ++clock_;
  return it->second.picture;
}

Point Images::naturalSize(const std::string& path) {
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.factor == screen().imageFactor()) {
    it->second.lastUse = ++clock_;
    return {it->second.picture->width, it->second.picture->height};
  }
  PictureRef p = get(path);
  return {p->width, p->height};
}

void Images::dropPixels(const std::string& path) {
  auto it = entries_.find(path);
  if (it == entries_.end() || it->second.dropped || !it->second.picture->surface) return;
  const Picture& old = *it->second.picture;
  auto sizeOnly = std::make_shared<Picture>();
  sizeOnly->file = old.file;
  sizeOnly->factor = old.factor;
  sizeOnly->width = old.width;
  sizeOnly->height = old.height;
  bytes_ -= old.bytes();
  it->second.picture = std::move(sizeOnly);
  it->second.dropped = true;
}

PictureRef Images::load(const std::string& path, int factor) {
  auto pic = std::make_shared<Picture>();
  pic->file = path;
  // The variant the scale asks for, then each smaller one down to the plain file.
  for (int f = factor; f >= 1; f /= 2) {
    std::string file = variantPath(path, f);
    auto bytes = resources().read(file);
    if (!bytes) continue;  // variants are optional
    std::string error;
    SDL_Surface* s = decode(*bytes, error);
    if (!s) {
      if (warned_.insert(file).second) trace().warn("broken image: " + file + " (" + error + ")");
      continue;
    }
    pic->surface = s;
    pic->file = file;
    pic->factor = f;
    pic->width = static_cast<float>(s->w) / static_cast<float>(f);
    pic->height = static_cast<float>(s->h) / static_cast<float>(f);
    return pic;
  }
  if (warned_.insert(path).second) trace().warn("missing image: " + path);
  return pic;
}

void Images::trim(const std::string& keep) {
  while (bytes_ > budget_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == keep || !it->second.picture->surface) continue;  // nothing to free
      if (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    if (oldest == entries_.end()) return;
    bytes_ -= oldest->second.picture->bytes();
    entries_.erase(oldest);
  }
}

void Images::setBudget(size_t bytes) {
  budget_ = bytes;
  trim("");
}

void Images::clear() {
  entries_.clear();
  warned_.clear();
  bytes_ = 0;
}

Images& images() {
  static Images store;
  return store;
}

}  // namespace eng
