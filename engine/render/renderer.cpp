#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/graphics/images.h"
#include "engine/graphics/text_engine.h"
#include "engine/base/trace.h"
#include "engine/display/widgets.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
// Shape edges fade over a pixel centred on the true edge: smooth when slanted,
// still crisp on a pixel boundary. (The software renderer snaps vertices to
// whole pixels, so there such an edge shows half a pixel of the ramp.)
constexpr float kFringe = 0.5f;        // half the width of that ramp, pixels
constexpr float kArcTolerance = 0.2f;  // how far a curve's chords may stray from it, pixels
constexpr float kMiterLimit = 4;       // outline corners sharper than this are blunted
constexpr float kLineJoinLimit = 2;    // line joins whose miter would be longer get a round join
// At this opacity or below nothing shows (at most 3 of 255 levels): hit areas
// that only take touches sit there, so they cost no pixels.
constexpr float kInvisibleAlpha = 0.01f;
// Textures of pictures no longer in the display list (hidden ones count as in it)
// are released after this many frames; those of a scene that has gone, and that
// the next scene did not ask for, at the first frame drawn without them.
constexpr uint64_t kKeepFrames = 120;
constexpr uint64_t kSweepEvery = 60;
// With compact textures, a picture drawn at half its pixels or less (or at most this
// much more) gets a texture of half the size, a quarter at most.
constexpr float kShrinkSlack = 1.1f;
constexpr int kMaxShrink = 2;
// With atlases, a picture (so shrunk) of at most this many pixels a side shares its
// folder's atlas: a texture this wide, as high as its pictures need up to the width.
constexpr int kAtlasPicture = 512;
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasFirstHeight = 128;
// The backdrop layer takes in more of the backdrop once it has stood still this
// many frames (a clock hand that ticks each second does not rebuild it each tick).
constexpr int kGrowAfter = 30;

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
float cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
float length(Point a) { return std::sqrt(dot(a, a)); }
Point normalized(Point a) {
  float l = length(a);
  return l > 0 ? a * (1 / l) : Point{0, 0};
}
// The normal on the left of travel along d, on a screen whose y points down.
Point leftNormal(Point d) { return normalized({d.y, -d.x}); }

SDL_Color toColor(const Color& c, float alpha) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

// How much a transform scales lengths (the geometric mean of its axes).
float lengthScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

int arcSegments(float radiusPx, float angle) {
  if (radiusPx <= kArcTolerance) return 1;
  float step = 2 * std::acos(1 - kArcTolerance / radiusPx);
  return std::clamp(static_cast<int>(std::ceil(angle / step)), 1, 256);
}

// One SDL_RenderGeometry call: triangles that share a texture (or none), a clip
// and whether they belong to the backdrop. Indices count from the call's first vertex.
// `fade`: an opacity its vertices' colours are multiplied by when it is sent (a
// layer group's drawn straight while its children fade together; 1 but for those).
struct Call {
  SDL_Texture* texture = nullptr;
  std::optional<SDL_Rect> clip;
  bool backdrop = false;
  float fade = 1;
  int v0 = 0, vn = 0, i0 = 0, in = 0;  // ranges in the frame's vertices and indices
  SDL_Rect box{};                      // the pixels it may touch
};

// A frame's calls, in drawing order.
struct Frame {
  std::vector<Call> calls;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  void clear() {  // keeps capacity: no allocation from frame to frame
    calls.clear();
    vertices.clear();
    indices.clear();
  }
  void append(const Frame& from, const Call& c) {
    Call copy = c;
    copy.v0 = static_cast<int>(vertices.size());
    copy.i0 = static_cast<int>(indices.size());
    vertices.insert(vertices.end(), from.vertices.begin() + c.v0, from.vertices.begin() + c.v0 + c.vn);
    indices.insert(indices.end(), from.indices.begin() + c.i0, from.indices.begin() + c.i0 + c.in);
    calls.push_back(copy);
  }
};

bool sameRect(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

// Whether two calls draw exactly the same pixels.
bool sameCall(const Frame& fa, const Call& a, const Frame& fb, const Call& b) {
  return a.texture == b.texture && a.backdrop == b.backdrop && a.vn == b.vn && a.in == b.in && sameRect(a.clip, b.clip) &&
         std::memcmp(&fa.vertices[a.v0], &fb.vertices[b.v0], sizeof(SDL_Vertex) * a.vn) == 0 &&
         std::memcmp(&fa.indices[a.i0], &fb.indices[b.i0], sizeof(int) * a.in) == 0;
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Collects triangles that share a texture (or none), a clip and the backdrop mark
// into one call of the frame.
class Batch {
 public:
  void begin(Frame& f) {
    frame_ = &f;
    f.clear();
    texture_ = nullptr;
    clip_.reset();
    backdrop_ = false;
    v0_ = i0_ = 0;
  }
  void use(SDL_Texture* t, bool backdrop) {
    if (t != texture_ || backdrop != backdrop_) flush();
    texture_ = t;
    backdrop_ = backdrop;
  }
  // Calls appended to the frame from elsewhere: what comes next starts after them.
  void skipAppended() {
    v0_ = static_cast<int>(frame_->vertices.size());
    i0_ = static_cast<int>(frame_->indices.size());
  }
  void setClip(std::optional<SDL_Rect> r) {
    flush();  // what was queued belongs to the old clip
    clip_ = r;
  }
  const std::optional<SDL_Rect>& clip() const { return clip_; }
  int vertex(Point p, SDL_Color c, float u = 0, float v = 0) {
    frame_->vertices.push_back({{p.x, p.y}, c, {u, v}});
    return next() - 1;
  }
  void triangle(int a, int b, int c) {
    // Degenerate triangles draw nothing, and the software renderer's search
    // for rectangles among triangle pairs can mistake them for part of one.
    Point pa = at(a), pb = at(b), pc = at(c);
    if (cross(pb - pa, pc - pa) == 0) return;
    frame_->indices.insert(frame_->indices.end(), {a, b, c});
  }
  int next() const { return static_cast<int>(frame_->vertices.size()) - v0_; }
  Point at(int i) const {
    const SDL_Vertex& v = frame_->vertices[v0_ + i];
    return {v.position.x, v.position.y};
  }
  void flush() {
    Frame& f = *frame_;
    const int vn = static_cast<int>(f.vertices.size()) - v0_, in = static_cast<int>(f.indices.size()) - i0_;
    if (in > 0) {
      float x0 = f.vertices[v0_].position.x, x1 = x0, y0 = f.vertices[v0_].position.y, y1 = y0;
      for (int i = v0_; i < v0_ + vn; ++i) {
        x0 = std::min(x0, f.vertices[i].position.x), x1 = std::max(x1, f.vertices[i].position.x);
        y0 = std::min(y0, f.vertices[i].position.y), y1 = std::max(y1, f.vertices[i].position.y);
      }
      // A pixel of margin round the triangles' box covers every pixel they reach.
      SDL_Rect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
      box.w = static_cast<int>(std::ceil(x1)) + 2 - box.x;
      box.h = static_cast<int>(std::ceil(y1)) + 2 - box.y;
      if (clip_) SDL_IntersectRect(&box, &*clip_, &box);
      f.calls.push_back({texture_, clip_, backdrop_, 1, v0_, vn, i0_, in, box});
    } else {
      f.vertices.resize(v0_);
    }
    v0_ = static_cast<int>(f.vertices.size());
    i0_ = static_cast<int>(f.indices.size());
  }

 private:
  Frame* frame_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::optional<SDL_Rect> clip_;
  bool backdrop_ = false;
  int v0_ = 0, i0_ = 0;
};

// How a layer group's calls this frame stand to those its texture holds.
enum class Growth { Same, Grown, Changed };

// Whether call `b` of `fb` draws what call `a` of `fa` does and maybe more:
// the same texture, clip and mark, with a's vertices and indices first.
bool extendsCall(const Frame& fa, const Call& a, const Frame& fb, const Call& b) {
  return a.texture == b.texture && a.backdrop == b.backdrop && a.fade == b.fade && sameRect(a.clip, b.clip) &&
         b.vn >= a.vn && b.in >= a.in &&
         std::memcmp(&fa.vertices[a.v0], &fb.vertices[b.v0], sizeof(SDL_Vertex) * a.vn) == 0 &&
         std::memcmp(&fa.indices[a.i0], &fb.indices[b.i0], sizeof(int) * a.in) == 0;
}

// `now` against `kept`: the same calls, the same ones with more after (the last
// kept call may have grown), or anything else.
Growth growthOf(const Frame& kept, const Frame& now) {
  const size_t n = kept.calls.size();
  if (now.calls.size() < n) return Growth::Changed;
  for (size_t k = 0; k + 1 < n; ++k)
    if (!sameCall(kept, kept.calls[k], now, now.calls[k])) return Growth::Changed;
  if (n > 0 && !extendsCall(kept, kept.calls[n - 1], now, now.calls[n - 1])) return Growth::Changed;
  if (now.calls.size() == n && (n == 0 || sameCall(kept, kept.calls[n - 1], now, now.calls[n - 1])))
    return Growth::Same;
  return Growth::Grown;
}

// A point of a path with the direction its offset curves move along: the unit
// normal on a straight stretch, the (longer) miter at a corner.
struct Section {
  Point p, n;
};

// One offset curve of a ribbon: its distance from the path and its opacity.
struct Band {
  float offset, alpha;
};

// Quads between neighbouring sections, one strip per pair of neighbouring
// bands. Strokes, edge fringes and round joins are all ribbons.
void ribbon(Batch& batch, const std::vector<Section>& s, bool closed, std::initializer_list<Band> bands, SDL_Color c) {
  size_t n = s.size(), k = bands.size();
  if (n < 2) return;
  int first = batch.next();
  for (const Section& sec : s)
    for (const Band& b : bands)
      batch.vertex(sec.p + sec.n * b.offset, {c.r, c.g, c.b, static_cast<Uint8>(std::lround(c.a * b.alpha))});
  size_t pairs = closed ? n : n - 1;
  for (size_t i = 0; i < pairs; ++i) {
    int a = first + static_cast<int>(i * k), b = first + static_cast<int>(((i + 1) % n) * k);
    for (size_t j = 0; j + 1 < k; ++j) {
      int jj = static_cast<int>(j);
      batch.triangle(a + jj, a + jj + 1, b + jj + 1);
      batch.triangle(a + jj, b + jj + 1, b + jj);
    }
  }
}

// Drops points that repeat their predecessor (and, closed, the one closing the loop).
void dropRepeats(std::vector<Point>& pts, bool closed) {
  auto same = [](Point a, Point b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
  size_t out = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    if (out == 0 || !same(pts[out - 1], pts[i])) pts[out++] = pts[i];
  pts.resize(out);
  if (closed)
    while (pts.size() > 1 && same(pts.front(), pts.back())) pts.pop_back();
}

// Twice the signed area: positive when the path runs clockwise on screen.
float signedArea2(const std::vector<Point>& pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) a += cross(pts[i], pts[(i + 1) % n]);
  return a;
}

// The sections of a closed outline, their normals pointing out of the shape.
void outlineSections(const std::vector<Point>& pts, std::vector<Section>& out) {
  out.clear();
  size_t n = pts.size();
  float side = signedArea2(pts) > 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < n; ++i) {
    Point prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    Point n0 = leftNormal(cur - prev) * side, n1 = leftNormal(next - cur) * side;
    Point m = normalized(n0 + n1);
    float c = dot(m, n1);
    if (c <= 1 / kMiterLimit) m = m * kMiterLimit;
    else m = m * (1 / c);
    if (length(m) == 0) m = n1;
    out.push_back({cur, m});
  }
}

void fillConvex(Batch& batch, const std::vector<Point>& pts, SDL_Color c) {
  int first = batch.next();
  for (Point p : pts) batch.vertex(p, c);
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) batch.triangle(first, first + i, first + i + 1);
}

bool isConvex(const std::vector<Point>& pts) {
  float sign = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    float c = cross(pts[(i + 1) % n] - pts[i], pts[(i + 2) % n] - pts[(i + 1) % n]);
    if (std::fabs(c) < 1e-6f) continue;
    if (sign == 0) sign = c;
    else if ((c > 0) != (sign > 0)) return false;
  }
  return true;
}

// Ear clipping, for polygons that are not convex.
void fillPolygon(Batch& batch, const std::vector<Point>& pts, SDL_Color c, std::vector<int>& left) {
  if (isConvex(pts)) return fillConvex(batch, pts, c);
  int first = batch.next();
  for (Point p : pts) batch.vertex(p, c);
  float side = signedArea2(pts) > 0 ? 1.0f : -1.0f;
  left.clear();
  for (int i = 0; i < static_cast<int>(pts.size()); ++i) left.push_back(i);
  auto inside = [&](Point p, Point a, Point b, Point q) {
    return cross(b - a, p - a) * side >= 0 && cross(q - b, p - b) * side >= 0 && cross(a - q, p - q) * side >= 0;
  };
  size_t guard = 0;
  while (left.size() > 3 && guard++ < pts.size() * pts.size()) {
    size_t n = left.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      int ia = left[(i + n - 1) % n], ib = left[i], ic = left[(i + 1) % n];
      Point a = pts[ia], b = pts[ib], q = pts[ic];
      if (cross(b - a, q - b) * side <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (int j : left)
        if (j != ia && j != ib && j != ic && inside(pts[j], a, b, q)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      batch.triangle(first + ia, first + ib, first + ic);
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting: fan what is left
  }
  for (size_t i = 1; i + 1 < left.size(); ++i) batch.triangle(first + left[0], first + left[i], first + left[i + 1]);
}

// Bands of a stroke of half-width h, with a fringe on each side. A stroke
// thinner than a pixel is drawn a pixel wide and fainter instead.
struct StrokeStyle {
  float h;
  SDL_Color c;
};
StrokeStyle strokeStyle(float halfWidth, SDL_Color c) {
  if (halfWidth >= 0.5f) return {halfWidth, c};
  c.a = static_cast<Uint8>(std::lround(c.a * halfWidth * 2));
  return {0.5f, c};
}

void strokeRibbon(Batch& batch, const std::vector<Section>& s, bool closed, StrokeStyle st) {
  float h = st.h;
  ribbon(batch, s, closed, {{-h - kFringe, 0}, {-h + kFringe, 1}, {h - kFringe, 1}, {h + kFringe, 0}}, st.c);
}

// An open polyline: mitred at gentle corners, broken with a round join at sharp ones.
void strokeLine(Batch& batch, const std::vector<Point>& pts, StrokeStyle st, std::vector<Section>& run,
                std::vector<Section>& fan) {
  size_t n = pts.size();
  if (n < 2) return;
  run.clear();
  run.push_back({pts[0], leftNormal(pts[1] - pts[0])});
  for (size_t i = 1; i + 1 < n; ++i) {
    Point d0 = pts[i] - pts[i - 1], d1 = pts[i + 1] - pts[i];
    Point n0 = leftNormal(d0), n1 = leftNormal(d1);
    Point m = normalized(n0 + n1);
    float c = dot(m, n1);
    if (length(m) > 0 && c >= 1 / kLineJoinLimit) {
      run.push_back({pts[i], m * (1 / c)});
      continue;
    }
    run.push_back({pts[i], n0});
    strokeRibbon(batch, run, false, st);
    // The round join fills the wedge on the outside of the turn.
    float side = cross(d0, d1) > 0 ? 1.0f : -1.0f;
    Point from = n0 * side, to = n1 * side;
    float angle = std::acos(std::clamp(dot(from, to), -1.0f, 1.0f));
    int steps = arcSegments(st.h, angle);
    float a0 = std::atan2(from.y, from.x), turn = cross(from, to) >= 0 ? angle : -angle;
    fan.clear();
    for (int k = 0; k <= steps; ++k) {
      float t = a0 + turn * static_cast<float>(k) / static_cast<float>(steps);
      fan.push_back({pts[i], {std::cos(t), std::sin(t)}});
    }
    ribbon(batch, fan, false, {{0, 1}, {st.h - kFringe, 1}, {st.h + kFringe, 0}}, st.c);
    run.clear();
    run.push_back({pts[i], n1});
  }
  run.push_back({pts[n - 1], leftNormal(pts[n - 1] - pts[n - 2])});
  strokeRibbon(batch, run, false, st);
}

// Half the size: each pixel the mean of the 2 × 2 it stands for (an odd last row or
// column pairs with itself). The mean of straight colours is what linear filtering
// reads from the full picture too; the art's bled edges keep it free of dark fringes.
SDL_Surface* halved(SDL_Surface* s) {
  if (s->format->BytesPerPixel != 4) return nullptr;
  const int w = (s->w + 1) / 2, h = (s->h + 1) / 2;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
  if (!d) return nullptr;
  for (int y = 0; y < h; ++y) {
    const auto* r0 = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(2 * y) * s->pitch;
    const auto* r1 = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(std::min(2 * y + 1, s->h - 1)) * s->pitch;
    auto* out = static_cast<Uint8*>(d->pixels) + static_cast<size_t>(y) * d->pitch;
    for (int x = 0; x < w; ++x) {
      const int a = 8 * x, b = 4 * std::min(2 * x + 1, s->w - 1);
      for (int c = 0; c < 4; ++c)
        out[4 * x + c] = static_cast<Uint8>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
    }
  }
  return d;
}

// `s` with its edge pixels repeated round it: in an atlas, linear filtering at the
// picture's border then reads what it would from a texture of its own.
SDL_Surface* framed(SDL_Surface* s) {
  if (s->format->BytesPerPixel != 4) return nullptr;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, s->w + 2, s->h + 2, 32, s->format->format);
  if (!d) return nullptr;
  for (int y = 0; y < d->h; ++y) {
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                     static_cast<size_t>(std::clamp(y - 1, 0, s->h - 1)) * s->pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + static_cast<size_t>(y) * d->pitch);
    out[0] = in[0];
    std::memcpy(out + 1, in, sizeof(Uint32) * s->w);
    out[s->w + 1] = in[s->w - 1];
  }
  return d;
}

// The folder of a resource path, with its slash ("king-images/"; "" at the top).
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// How many times a picture of w × h pixels drawn with `m` over `box` may be halved.
int shrinkLevel(int w, int h, const Affine& m, const Bounds& box) {
  const Point o = m.apply({box.xMin, box.yMin});
  const float across = length(m.apply({box.xMax, box.yMin}) - o), down = length(m.apply({box.xMin, box.yMax}) - o);
  if (across < 1 || down < 1) return 0;  // next to nothing on the screen: no size to go by
  float texels = std::min(static_cast<float>(w) / across, static_cast<float>(h) / down) * kShrinkSlack;
  int level = 0;
  for (; level < kMaxShrink && texels >= 2; ++level) texels /= 2;
  return level;
}

}  // namespace

struct Renderer::Impl {
  // Small pictures of one folder (a figure's parts, a clock's hands) share a texture, so
  // those drawn one after another go out as one call. Slots are filled shelf by shelf;
  // a full atlas doubles its height, its pixels copied over. A slot is not reused: the
  // atlas goes when the last of its pictures does.
  struct Atlas {
    std::string folder;
    SDL_Texture* texture = nullptr;
    int h = 0;
    int x = 0, y = 0, shelf = 0;  // where the next slot goes; the height of the shelf it is on
    int pictures = 0;
  };
  struct PictureTexture {
    int factor = 0;  // the content-scale factor its picture was chosen for
    SDL_Texture* texture = nullptr;  // its own; null: in an atlas, or the picture is missing
    Atlas* atlas = nullptr;
    SDL_Rect slot{};                 // its pixels in the atlas
    int w = 0, h = 0;                // the picture's pixels
    int level = 0;                   // times halved for the texture
    uint64_t used = 0;
    bool drawable() const { return texture || atlas; }
  };
  // A run of a text's lines made into one texture: a short text is one band; a long
  // one, under a texture budget, is several, each made when it comes near the
  // screen, so no one texture takes a frame's budget alone.
  struct TextBand {
    size_t first = 0, count = SIZE_MAX;  // its lines
    float top = 0, bottom = 0;           // its extent, points below the top of the text's box
    bool made = false;
    SDL_Texture* texture = nullptr;  // null when nothing came of it
    Bounds quad{};                   // relative to the top-left of the text's box, points
  };
  struct TextTexture {
    std::string text, font;
    float size = 0, wrap = 0, scale = 0;
    TextAlign align = TextAlign::Left;
    bool rendered = false;        // the bands are laid out for the text as above
    std::vector<TextBand> bands;  // the text now
    std::vector<TextBand> before;  // what it showed before it changed, until its bands near the screen are made
    uint64_t used = 0;
  };

  SDL_Renderer* sdl;
  Images& images;
  TextEngine& text;
  Letterbox box;
  Batch batch;
  std::optional<SDL_Rect> clip;
  uint64_t frame = 0;
  uint64_t scenesSeenGone = 0;  // images.scenesGone() when last looked at
  std::unordered_map<std::string, PictureTexture> pictures;  // by resource path
  std::unordered_map<std::string, Atlas> atlases;            // by folder
  std::unordered_map<const Text*, TextTexture> texts;
  std::unordered_set<std::string> failed;
  // Scratch space reused by every shape, so drawing does not allocate once warm.
  std::vector<Point> path;
  std::vector<Section> sections, fan;
  std::vector<int> ears;

  // The backdrop layer: the calls of backdrop objects that stay as they were, drawn
  // once into a texture the size of the screen and copied in at the start of each
  // frame. `kept` holds those calls as drawn, `keptIndex` their place in the frame.
  struct Layer {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool valid = false;
    Frame kept;
    std::vector<int> keptIndex;
    int growFrames = 0;  // frames in a row in which more could have been kept
  };
  // A layer group's texture and the calls it holds (`kept`); `now`, this frame's.
  struct LayerGroup {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool valid = false, changedLast = false;
    Frame kept, now;
    uint64_t used = 0;
  };
  std::unordered_map<const Group*, LayerGroup> layerGroups;
  Batch layerBatch;
  std::vector<SDL_Vertex> fadedVertices;
  bool layers = false;  // layer groups from textures of their own

  Frame frames[2];
  Frame* cur = &frames[0];
  Frame* prev = &frames[1];
  Layer layer;
  bool texturesChanged = false;  // a texture went this frame: pointers may repeat
  int pictureCount = 0;          // pictures drawn this frame
  int layerCopies = 0;           // layer groups copied from their textures this frame
  double textureBudgetMs = -1;   // making new textures a frame may take; below 0, all it needs
  double textureMsSpent = 0;     // making new textures took so far this frame
  int screenW = 0, screenH = 0;  // the output this frame is drawn for
  bool backdrop = false;         // drawing inside a backdrop object
  std::optional<SDL_Rect> appliedClip;
  std::vector<char> fromLayer, wanted;
  FrameStats stats;
  FrameStats made;  // this frame's new textures so far
  SDL_Rect screenRect{};
  bool compact = true;
  bool packAtlases = false;
  std::vector<SDL_Texture*> retired;

  Impl(SDL_Renderer* r, Images& i, TextEngine& t) : sdl(r), images(i), text(t) {}

  ~Impl() {
    for (auto& [k, p] : pictures)
      if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts)
      for (const auto* bands : {&t.bands, &t.before})
        for (const TextBand& band : *bands)
          if (band.texture) SDL_DestroyTexture(band.texture);
    for (auto& [k, a] : atlases)
      if (a.texture) SDL_DestroyTexture(a.texture);
    if (layer.texture) SDL_DestroyTexture(layer.texture);
    for (auto& [g, l] : layerGroups)
      if (l.texture) SDL_DestroyTexture(l.texture);
    destroyRetired();
  }

  // Textures go at the end of the frame: what was drawn of them earlier in it (a
  // picture of an atlas that grew since) still refers to them.
  void destroy(SDL_Texture* t) {
    retired.push_back(t);
    texturesChanged = true;
  }
  void destroyRetired() {
    for (SDL_Texture* t : retired) SDL_DestroyTexture(t);
    retired.clear();
  }

  void use(SDL_Texture* t) { batch.use(t, backdrop); }

  SDL_Texture* makeTexture(SDL_Surface* s, const std::string& what) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    if (!t) {
      if (failed.insert(what).second) trace().warn("cannot draw " + what + ": " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }

  // ---- the walk

  void node(const DisplayObject& o, const Affine& parent, float parentAlpha) {
    float alpha = parentAlpha * o.alpha;
    if (!o.isVisible || alpha <= kInvisibleAlpha) return keep(o);
    Affine m = parent * o.localTransform();
    const bool outer = backdrop;
    backdrop = outer || o.isBackdrop;
    if (o.fadesWhole && o.alpha < 1) {
      // Drawn whole, then black over it: the same as fading the finished picture.
      kind(o, m, parentAlpha);
      backdrop = outer;
      constexpr float kFar = 1e4f;  // past every screen edge, so the cover's soft edge never shows
      path.assign({{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}});
      fillPath(m, Color{0, 0, 0, 1}, parentAlpha * (1 - o.alpha));
      return;
    }
    kind(o, m, alpha);
    backdrop = outer;
  }

  void kind(const DisplayObject& o, const Affine& m, float alpha) {
    switch (o.kind()) {
      case Kind::Group:
      case Kind::Button:
      case Kind::Skeleton:
        if (auto* g = dynamic_cast<const Group*>(&o)) {
          if (layers && g->isLayer && SDL_RenderTargetSupported(sdl)) layerGroup(*g, m, alpha);
          else children(*g, m, alpha);
        }
        break;
      case Kind::ScrollView:
        if (auto* v = dynamic_cast<const ScrollView*>(&o)) scrollView(*v, m, alpha);
        break;
      case Kind::Image:
        if (auto* i = dynamic_cast<const Image*>(&o)) image(*i, m, alpha);
        break;
      case Kind::Rect:
        if (auto* r = dynamic_cast<const Rect*>(&o)) rect(*r, m, alpha);
        break;
      case Kind::RoundedRect:
        if (auto* r = dynamic_cast<const RoundedRect*>(&o)) roundedRect(*r, m, alpha);
        break;
      case Kind::Circle:
        if (auto* c = dynamic_cast<const Circle*>(&o)) circle(*c, m, alpha);
        break;
      case Kind::Polygon:
        if (auto* p = dynamic_cast<const Polygon*>(&o)) polygon(*p, m, alpha);
        break;
      case Kind::Line:
        if (auto* l = dynamic_cast<const Line*>(&o)) line(*l, m, alpha);
        break;
      case Kind::Text:
        if (auto* t = dynamic_cast<const Text*>(&o)) textObject(*t, m, alpha);
        break;
    }
  }

  void children(const Group& g, const Affine& m, float alpha) {
    for (const ObjectPtr& c : g.children()) node(*c, m, alpha);
  }

  // A layer group: its content walked into a frame of its own, drawn into the
  // group's texture only where it changed (only what was added, when it grew),
  // and the texture copied into the frame. Its children's common opacity (all of
  // them fading together) goes on the copy, so a fade redraws nothing; the content
  // is then faded as one picture. Content that changes two frames running is
  // drawn straight into the frame until it settles.
  void layerGroup(const Group& g, const Affine& m, float alpha) {
    float common = -1;
    bool uniform = true;
    for (const ObjectPtr& c : g.children()) {
      if (!c->isVisible) continue;
      if (common < 0) common = c->alpha;
      else uniform = uniform && c->alpha == common;
    }
    if (common <= 0) return keep(g);
    const float factor = uniform ? common : 1, copyAlpha = alpha * factor;
    if (copyAlpha <= kInvisibleAlpha) return keep(g);
    LayerGroup& L = layerGroups[&g];
    L.used = frame;
    std::swap(batch, layerBatch);
    batch.begin(L.now);
    batch.setClip(clip);
    children(g, m, 1 / factor);
    batch.flush();
    std::swap(batch, layerBatch);

    const bool sized = L.texture && L.w == screenW && L.h == screenH;
    const Growth growth = texturesChanged || !sized ? Growth::Changed : growthOf(L.kept, L.now);
    const bool changing = growth == Growth::Changed && L.changedLast;
    L.changedLast = growth == Growth::Changed;
    if (changing) {
      L.valid = false;
    } else if (!L.valid || growth != Growth::Same) {
      L.valid = drawLayerGroup(L, L.valid && growth == Growth::Grown);
    }
    std::swap(L.now, L.kept);
    const Frame& content = L.kept;
    if (content.calls.empty()) return;
    batch.flush();
    Frame& f = *cur;
    if (!L.valid) {  // straight into the frame, the opacity put on as it is sent
      for (const Call& c : content.calls) {
        f.append(content, c);
        f.calls.back().fade = copyAlpha;
      }
      batch.skipAppended();
      return;
    }
    SDL_Rect box = content.calls.front().box;
    for (const Call& c : content.calls) SDL_UnionRect(&box, &c.box, &box);
    if (!SDL_IntersectRect(&box, &screenRect, &box)) return;
    const float sw = static_cast<float>(screenW), sh = static_cast<float>(screenH);
    const Bounds px{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.x + box.w),
                    static_cast<float>(box.y + box.h)};
    ++layerCopies;
    // Never part of the backdrop layer: the copy's call stays the same while its texture changes.
    const bool inBackdrop = backdrop;
    backdrop = false;
    quad(L.texture, Affine{}, px, {255, 255, 255, static_cast<Uint8>(std::lround(copyAlpha * 255))},
         {px.xMin / sw, px.yMin / sh, px.xMax / sw, px.yMax / sh});
    backdrop = inBackdrop;
  }

  // Draws a layer group's new content into its texture: all of it on a clear
  // texture, or (`grown`) only what was added since the texture was drawn. The
  // texture starts clear in the colour of the content's first vertex, so content
  // of one colour (laid dots) blends there to what it would on the screen.
  bool drawLayerGroup(LayerGroup& L, bool grown) {
    if (L.kept.calls.empty()) grown = false;  // nothing drawn yet: the texture is cleared first
    if (!L.texture || L.w != screenW || L.h != screenH) {
      if (L.texture) destroy(L.texture);
      L.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW, screenH);
      if (!L.texture) return false;
      SDL_SetTextureBlendMode(L.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(L.texture, SDL_ScaleModeNearest);
      L.w = screenW, L.h = screenH;
      grown = false;
    }
    if (SDL_SetRenderTarget(sdl, L.texture) != 0) return false;
    unclip();
    size_t first = 0;
    if (grown) {
      // The last call drawn may have grown: its new triangles, over all its vertices.
      first = L.kept.calls.size() - 1;
      const Call& was = L.kept.calls[first];
      Call more = L.now.calls[first];
      more.i0 += was.in;
      more.in -= was.in;
      if (more.in > 0) send(L.now, more);
      ++first;
    } else {
      const SDL_Color c = L.now.vertices.empty() ? SDL_Color{0, 0, 0, 0} : L.now.vertices.front().color;
      SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, 0);
      SDL_RenderClear(sdl);
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    for (size_t k = first; k < L.now.calls.size(); ++k) send(L.now, L.now.calls[k]);
    SDL_SetRenderTarget(sdl, nullptr);
    unclip();
    return true;
  }

  // Not drawn this frame, but still there: its pictures keep their textures.
  void keep(const DisplayObject& o) {
    if (o.kind() == Kind::Image) {
      auto it = pictures.find(static_cast<const Image&>(o).file);
      if (it != pictures.end()) it->second.used = frame;
    } else if (auto* g = dynamic_cast<const Group*>(&o)) {
      for (const ObjectPtr& c : g->children()) keep(*c);
    }
  }

  // ---- one function per kind

  void scrollView(const ScrollView& v, const Affine& m, float alpha) {
    Bounds b = m.map(v.localBox());
    int x0 = static_cast<int>(std::lround(b.xMin)), y0 = static_cast<int>(std::lround(b.yMin));
    int x1 = static_cast<int>(std::lround(b.xMax)), y1 = static_cast<int>(std::lround(b.yMax));
    if (clip) {
      x0 = std::max(x0, clip->x), y0 = std::max(y0, clip->y);
      x1 = std::min(x1, clip->x + clip->w), y1 = std::min(y1, clip->y + clip->h);
    }
    if (x1 <= x0 || y1 <= y0) return;  // nothing of it is visible
    std::optional<SDL_Rect> outer = clip;
    setClip(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    if (!v.hideBackground) {
      // A pixel larger all round: the clip gives the background its crisp edge, where the soft
      // edge of the fill would leave a lighter line (on a strip that ends at the screen edge).
      Bounds box = v.localBox();
      const float px = 1 / std::max(lengthScale(m), 1e-3f);
      box = {box.xMin - px, box.yMin - px, box.xMax + px, box.yMax + px};
      path.assign({{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}});
      fillPath(m, v.backgroundColor, alpha);
    }
    children(v, m, alpha);
    setClip(outer);
  }

  void image(const Image& img, const Affine& m, float alpha) {
    const int factor = screen().imageFactor();
    auto& entry = pictures[img.file];
    const Bounds box = img.localBox();
    const bool stale = entry.factor != factor;
    // Drawn larger than its shrunk texture shows well: made again from the file, finer.
    const bool finer = !stale && entry.level > 0 && shrinkLevel(entry.w, entry.h, m, box) < entry.level;
    // Still being decoded, or this frame has had its share of new textures: a later frame draws it.
    // Or this frame has spent its time on new textures.
    if ((stale || finer) && !textureBudgetSpent() && images.ready(img.file, frame)) {
      const Uint64 t0 = SDL_GetPerformanceCounter();
      if (entry.drawable()) images.textureGone(img.file);
      release(entry);
      entry.factor = factor;
      PictureRef pic = images.get(img.file);
      // The empty stand-in of a missing picture has no pixels, and gets no texture.
      if (pic->surface) makePicture(*pic, m, box, entry);
      if (entry.drawable()) images.dropPixels(img.file);
      madeTexture(msSince(t0), img.file);
    } else if (stale) {
      return;
    }
    entry.used = frame;
    if (entry.drawable()) ++pictureCount;
    if (entry.atlas) {
      const float aw = kAtlasWidth, ah = static_cast<float>(entry.atlas->h);
      const SDL_Rect& r = entry.slot;
      quad(entry.atlas->texture, m, box, toColor(img.tint, alpha),
           {r.x / aw, r.y / ah, (r.x + r.w) / aw, (r.y + r.h) / ah});
    } else if (entry.texture) {
      quad(entry.texture, m, box, toColor(img.tint, alpha));
    }
  }

  // The texture of a picture about to be drawn with `m`: halved as far as it may be,
  // in its folder's atlas when small enough.
  void makePicture(const Picture& pic, const Affine& m, const Bounds& box, PictureTexture& entry) {
    entry.w = pic.surface->w, entry.h = pic.surface->h;
    entry.level = compact ? shrinkLevel(entry.w, entry.h, m, box) : 0;
    SDL_Surface* s = pic.surface;
    for (int i = 0; i < entry.level && s; ++i) {
      SDL_Surface* half = halved(s);
      if (s != pic.surface) SDL_FreeSurface(s);
      s = half;
    }
    if (!s) {  // no memory for the smaller copy: the full one does
      entry.level = 0;
      s = pic.surface;
    }
    if (!(packAtlases && s->w <= kAtlasPicture && s->h <= kAtlasPicture && toAtlas(folderOf(pic.file), s, entry)))
      entry.texture = makeTexture(s, "image " + pic.file);
    if (s != pic.surface) SDL_FreeSurface(s);
  }

  bool toAtlas(const std::string& folder, SDL_Surface* s, PictureTexture& entry) {
    if (!SDL_RenderTargetSupported(sdl)) return false;  // growing copies on the device
    Atlas& a = atlases[folder];
    a.folder = folder;
    const int w = s->w + 2, h = s->h + 2;  // with the frame of repeated edge pixels
    if (a.x + w > kAtlasWidth) a.x = 0, a.y += a.shelf, a.shelf = 0;
    while (a.y + h > a.h)
      if (!growAtlas(a)) {
        if (!a.texture) atlases.erase(folder);
        return false;
      }
    SDL_Surface* f = framed(s);
    const SDL_Rect place{a.x, a.y, w, h};
    const bool ok = f && SDL_UpdateTexture(a.texture, &place, f->pixels, f->pitch) == 0;
    if (f) SDL_FreeSurface(f);
    if (!ok) return false;
    entry.atlas = &a;
    entry.slot = {a.x + 1, a.y + 1, s->w, s->h};
    a.x += w;
    a.shelf = std::max(a.shelf, h);
    ++a.pictures;
    return true;
  }

  // Twice the height (the first: kAtlasFirstHeight), the pixels so far copied over.
  bool growAtlas(Atlas& a) {
    int maxW = kAtlasWidth, maxH = kAtlasWidth;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0 && info.max_texture_width > 0)
      maxW = info.max_texture_width, maxH = info.max_texture_height;
    const int h = a.h ? a.h * 2 : kAtlasFirstHeight;
    if (kAtlasWidth > maxW || h > std::min(maxH, kAtlasWidth)) return false;
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kAtlasWidth, h);
    if (!t) return false;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (SDL_SetRenderTarget(sdl, t) != 0) {
      SDL_DestroyTexture(t);
      return false;
    }
    // A new texture holds anything: clear, then the old pixels exactly as they were.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    if (a.texture) {
      SDL_SetTextureBlendMode(a.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(a.texture, SDL_ScaleModeNearest);
      const SDL_Rect old{0, 0, kAtlasWidth, a.h};
      SDL_RenderCopy(sdl, a.texture, &old, &old);
      SDL_RenderFlush(sdl);  // the old one still draws what this frame took from it
      SDL_SetTextureBlendMode(a.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(a.texture, SDL_ScaleModeLinear);
      destroy(a.texture);
    }
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    a.texture = t;
    a.h = h;
    return true;
  }

  // Lets go of a picture's texture, or of its place in an atlas.
  void release(PictureTexture& entry) {
    if (entry.texture) destroy(entry.texture);
    entry.texture = nullptr;
    if (Atlas* a = entry.atlas; a && --a->pictures == 0) {
      destroy(a->texture);
      atlases.erase(a->folder);
    }
    entry.atlas = nullptr;
  }

  void textObject(const Text& t, const Affine& m, float alpha) {
    if (t.text().empty()) return;
    TextTexture& e = texts[&t];
    e.used = frame;
    // Keyed by the object but checked by content: a stale entry is either right or redone.
    if (!e.rendered || e.text != t.text() || e.font != t.font || e.size != t.fontSize || e.wrap != t.wrapWidth ||
        e.align != t.align || e.scale != box.scale) {
      // Text far from the screen (and from its scroll view's window) shows nothing:
      // it is rendered once it comes near. Within the frame's budget, that is; what
      // does not fit waits for a later frame, showing what it showed before.
      if (!nearScreen(m.map(t.localBox()))) return;
      if (textureBudgetSpent()) {
        drawBands(t, e.bands, m, alpha);
        return;
      }
      layOutBands(t, e);
    }
    // The bands near the screen, as far as the budget goes; the text as it was until they are all made.
    bool ready = true;
    const Bounds b = t.localBox();
    for (TextBand& band : e.bands) {
      if (band.made) continue;
      if (e.bands.size() > 1 && !nearScreen(m.map({b.xMin, b.yMin + band.top, b.xMax, b.yMin + band.bottom}))) continue;
      if (textureBudgetSpent()) {
        ready = false;
        continue;
      }
      makeBand(t, e, band);
    }
    if (!ready && !e.before.empty()) {
      drawBands(t, e.before, m, alpha);
      return;
    }
    releaseBands(e.before);
    drawBands(t, e.bands, m, alpha);
  }

  static constexpr size_t kBandLines = 6;

  // A text new or changed: its bands, none made yet; what it showed is kept to show meanwhile.
  // Without a budget (shots) a text is one band, made whole.
  void layOutBands(const Text& t, TextTexture& e) {
    releaseBands(e.before);
    e.before = std::move(e.bands);
    e.bands.clear();
    e.text = t.text(), e.font = t.font, e.size = t.fontSize, e.wrap = t.wrapWidth, e.align = t.align;
    e.scale = box.scale;
    e.rendered = true;
    size_t lines = 1;
    float skip = 0;
    if (textureBudgetMs >= 0) {
      const TextLayout l = text.layout(t.font, t.fontSize, t.text(), t.wrapWidth);
      lines = std::max<size_t>(1, l.lines.size());
      skip = l.lineSkip;
    }
    if (lines <= kBandLines) {
      e.bands.emplace_back();
      return;
    }
    for (size_t first = 0; first < lines; first += kBandLines) {
      TextBand band;
      band.first = first;
      band.count = std::min(kBandLines, lines - first);
      band.top = static_cast<float>(first) * skip;
      band.bottom = static_cast<float>(first + band.count + 1) * skip;  // a line more: descenders and accents
      e.bands.push_back(band);
    }
  }

  void makeBand(const Text& t, const TextTexture& e, TextBand& band) {
    const Uint64 t0 = SDL_GetPerformanceCounter();
    band.made = true;  // even when nothing came of it, so it is not tried every frame
    RenderedText r = text.render(t.font, t.fontSize, t.text(), t.wrapWidth, t.align, box.scale, band.first, band.count);
    std::string what = t.font + ", " + std::to_string(t.text().size()) + " bytes";
    if (e.bands.size() > 1) what += ", lines " + std::to_string(band.first + 1) + "-" + std::to_string(band.first + band.count);
    if (r.surface) {
      what += ", " + std::to_string(r.surface->w) + "x" + std::to_string(r.surface->h) + " px";
      band.texture = makeTexture(r.surface, "text in " + t.font);
      band.quad = {r.x, r.y, r.x + static_cast<float>(r.surface->w) / r.pixelsPerPoint,
                   r.y + static_cast<float>(r.surface->h) / r.pixelsPerPoint};
      SDL_FreeSurface(r.surface);
    }
    madeTexture(msSince(t0), "text in " + what);
  }

  void drawBands(const Text& t, const std::vector<TextBand>& bands, const Affine& m, float alpha) {
    const Bounds b = t.localBox();
    for (const TextBand& band : bands)
      if (band.texture)
        quad(band.texture, m,
             {b.xMin + band.quad.xMin, b.yMin + band.quad.yMin, b.xMin + band.quad.xMax, b.yMin + band.quad.yMax},
             toColor(t.fill, alpha));
  }

  void releaseBands(std::vector<TextBand>& bands) {
    for (TextBand& band : bands)
      if (band.texture) destroy(band.texture);
    bands.clear();
  }

  // Whether a box of screen pixels lies within half a screen of what can show:
  // the screen, or the clip of the scroll view it is in.
  bool nearScreen(const Bounds& b) const {
    if (b.empty()) return false;
    const float mx = static_cast<float>(screenW) / 2, my = static_cast<float>(screenH) / 2;
    Bounds view{0, 0, static_cast<float>(screenW), static_cast<float>(screenH)};
    if (clip) view = {static_cast<float>(clip->x), static_cast<float>(clip->y), static_cast<float>(clip->x + clip->w),
                      static_cast<float>(clip->y + clip->h)};
    return b.xMax >= view.xMin - mx && b.xMin <= view.xMax + mx && b.yMax >= view.yMin - my && b.yMin <= view.yMax + my;
  }

  // The frame has made as many new textures (text rendered, pictures taken) as it
  // may; there is always room for one.
  void madeTexture(double ms, const std::string& what) {
    textureMsSpent += ms;
    ++made.texturesMade;
    made.textureMs += ms;
    if (ms > made.slowestTextureMs) made.slowestTextureMs = ms, made.slowestTexture = what;
  }
  bool textureBudgetSpent() const {
    return textureBudgetMs >= 0 && textureMsSpent > 0 && textureMsSpent >= textureBudgetMs;
  }
  static double msSince(Uint64 t0) {
    return static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  void rect(const Rect& r, const Affine& m, float alpha) {
    Bounds b = r.localBox();
    path.assign({{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}});
    shape(r, m, alpha, true);
  }

  void roundedRect(const RoundedRect& r, const Affine& m, float alpha) {
    Bounds b = r.localBox();
    float radius = std::clamp(r.cornerRadius, 0.0f, std::min(b.xMax - b.xMin, b.yMax - b.yMin) / 2);
    if (radius <= 0) return rect(r, m, alpha);
    int steps = arcSegments(radius * lengthScale(m), kPi / 2);
    // Corner centres, clockwise from the top left, each with the angle its arc starts at.
    const struct {
      float cx, cy, start;
    } corners[] = {{b.xMin + radius, b.yMin + radius, kPi},
                   {b.xMax - radius, b.yMin + radius, 1.5f * kPi},
                   {b.xMax - radius, b.yMax - radius, 0},
                   {b.xMin + radius, b.yMax - radius, 0.5f * kPi}};
    path.clear();
    for (const auto& c : corners)
      for (int k = 0; k <= steps; ++k) {
        float t = c.start + (kPi / 2) * static_cast<float>(k) / static_cast<float>(steps);
        path.push_back({c.cx + radius * std::cos(t), c.cy + radius * std::sin(t)});
      }
    shape(r, m, alpha, true);
  }

  void circle(const Circle& c, const Affine& m, float alpha) {
    Bounds b = c.localBox();
    float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    int steps = std::max(8, arcSegments(c.radius * lengthScale(m), 2 * kPi));
    path.clear();
    for (int k = 0; k < steps; ++k) {
      float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(steps);
      path.push_back({cx + c.radius * std::cos(t), cy + c.radius * std::sin(t)});
    }
    shape(c, m, alpha, true);
  }

  void polygon(const Polygon& p, const Affine& m, float alpha) {
    Bounds v = Bounds::none();
    for (Point q : p.vertices) v.add(q.x, q.y);
    if (v.empty()) return;
    // Vertices are centred on their own box; anchors then move the box.
    Bounds own = p.localBox();
    Point shift{own.xMin - v.xMin, own.yMin - v.yMin};
    path.clear();
    for (Point q : p.vertices) path.push_back(q + shift);
    shape(p, m, alpha, false);
  }

  void line(const Line& l, const Affine& m, float alpha) {
    if (l.strokeWidth <= 0 || l.points.empty()) return;
    SDL_Color c = toColor(l.stroke, alpha);
    if (c.a == 0) return;
    path.clear();
    // The line starts at its own x, y whether or not the points repeat that start.
    if (l.points.front().x != 0 || l.points.front().y != 0) path.push_back(m.apply({0, 0}));
    for (Point q : l.points) path.push_back(m.apply(q));
    dropRepeats(path, false);
    use(nullptr);
    strokeLine(batch, path, strokeStyle(l.strokeWidth * lengthScale(m) / 2, c), sections, fan);
  }

  // ---- shared geometry

  // Fills and strokes the closed outline in `path` (own coordinates).
  void shape(const Shape& s, const Affine& m, float alpha, bool convex) {
    SDL_Color fc = toColor(s.fill, alpha), sc = toColor(s.stroke, alpha);
    bool fill = s.hasFill && fc.a > 0, stroke = s.strokeWidth > 0 && sc.a > 0;
    if (!(fill || stroke) || !toPixels(m)) return;
    use(nullptr);
    if (fill) fillPixels(fc, convex);
    if (stroke) strokeRibbon(batch, sections, true, strokeStyle(s.strokeWidth * lengthScale(m) / 2, sc));
  }

  void fillPath(const Affine& m, const Color& fill, float alpha) {
    SDL_Color c = toColor(fill, alpha);
    if (c.a == 0 || !toPixels(m)) return;
    use(nullptr);
    fillPixels(c, true);
  }

  // The inside of the mapped path, less the inner half of the fringe, then the fringe.
  void fillPixels(SDL_Color c, bool convex) {
    for (size_t i = 0; i < path.size(); ++i) path[i] = sections[i].p + sections[i].n * -kFringe;
    if (convex) fillConvex(batch, path, c);
    else fillPolygon(batch, path, c, ears);
    ribbon(batch, sections, true, {{-kFringe, 1}, {kFringe, 0}}, c);
  }

  // Maps `path` to pixels and works out its outline; false when nothing is left of it.
  bool toPixels(const Affine& m) {
    for (Point& p : path) p = m.apply(p);
    dropRepeats(path, true);
    if (path.size() < 3 || std::fabs(signedArea2(path)) < 1e-6f) return false;
    outlineSections(path, sections);
    return true;
  }

  // `uv`: the part of the texture drawn.
  void quad(SDL_Texture* texture, const Affine& m, const Bounds& b, SDL_Color c, const Bounds& uv = {0, 0, 1, 1}) {
    if (b.empty() || c.a == 0) return;
    use(texture);
    int i = batch.vertex(m.apply({b.xMin, b.yMin}), c, uv.xMin, uv.yMin);
    batch.vertex(m.apply({b.xMax, b.yMin}), c, uv.xMax, uv.yMin);
    batch.vertex(m.apply({b.xMax, b.yMax}), c, uv.xMax, uv.yMax);
    batch.vertex(m.apply({b.xMin, b.yMax}), c, uv.xMin, uv.yMax);
    batch.triangle(i, i + 1, i + 2);
    batch.triangle(i, i + 2, i + 3);
  }

  void setClip(std::optional<SDL_Rect> r) {
    clip = r;
    batch.setClip(r);
  }

  // ---- sending the frame to SDL

  void send(const Frame& f, const Call& c) {
    if (!overlap(c.box, screenRect)) return;  // wholly off the screen (scrolled-away text): nothing to draw
    if (!sameRect(c.clip, appliedClip)) {
      appliedClip = c.clip;
      SDL_RenderSetClipRect(sdl, c.clip ? &*c.clip : nullptr);
    }
    const SDL_Vertex* v = &f.vertices[c.v0];
    if (c.fade < 1) {
      fadedVertices.assign(v, v + c.vn);
      for (SDL_Vertex& x : fadedVertices) x.color.a = static_cast<Uint8>(std::lround(x.color.a * c.fade));
      v = fadedVertices.data();
    }
    SDL_RenderGeometry(sdl, c.texture, v, c.vn, &f.indices[c.i0], c.in);
  }

  void unclip() {
    appliedClip.reset();
    SDL_RenderSetClipRect(sdl, nullptr);
  }

  // Marks in `out` the calls that may come from the layer: backdrop calls, each
  // also in `still` (when given), that no earlier call drawn over the layer overlaps,
  // so drawing them first changes no pixel. `still(j)` says whether call j is as it was.
  template <class Still>
  int layerCalls(const Frame& f, std::vector<char>& out, Still still) {
    const int n = static_cast<int>(f.calls.size());
    out.assign(n, 0);
    int count = 0;
    for (int j = 0; j < n; ++j) {
      const Call& c = f.calls[j];
      if (!c.backdrop || !still(j)) continue;
      bool covered = false;
      for (int i = 0; i < j && !covered; ++i) covered = !out[i] && overlap(f.calls[i].box, c.box);
      if (covered) continue;
      out[j] = 1;
      ++count;
    }
    return count;
  }

  // Whether the layer still shows what the frame's backdrop calls would draw.
  bool layerHolds(const Frame& f) {
    if (!layer.valid || texturesChanged) return false;
    const int n = static_cast<int>(f.calls.size());
    fromLayer.assign(n, 0);
    for (size_t k = 0; k < layer.keptIndex.size(); ++k) {
      const int j = layer.keptIndex[k];
      if (j >= n || !sameCall(f, f.calls[j], layer.kept, layer.kept.calls[k])) return false;
      fromLayer[j] = 1;
    }
    for (int j = 0; j < n; ++j)
      if (fromLayer[j])
        for (int i = 0; i < j; ++i)
          if (!fromLayer[i] && overlap(f.calls[i].box, f.calls[j].box)) return false;
    return true;
  }

  // Worth a layer only when it saves at least a screen of pixels.
  bool worthALayer(const Frame& f, const std::vector<char>& marks, int w, int h) {
    long long area = 0;
    for (size_t j = 0; j < marks.size(); ++j)
      if (marks[j]) area += static_cast<long long>(f.calls[j].box.w) * f.calls[j].box.h;
    return area >= static_cast<long long>(w) * h;
  }

  // Draws the marked calls into the layer's texture, over the background.
  bool buildLayer(const Frame& f, const std::vector<char>& marks, int w, int h, SDL_Color bg) {
    if (layer.texture && (layer.w != w || layer.h != h)) {
      SDL_DestroyTexture(layer.texture);
      layer.texture = nullptr;
    }
    if (!layer.texture) {
      layer.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!layer.texture) return false;
      SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);
      layer.w = w, layer.h = h;
    }
    if (SDL_SetRenderTarget(sdl, layer.texture) != 0) return false;
    unclip();
    SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    layer.kept.clear();
    layer.keptIndex.clear();
    for (size_t j = 0; j < marks.size(); ++j) {
      if (!marks[j]) continue;
      send(f, f.calls[j]);
      layer.kept.append(f, f.calls[j]);
      layer.keptIndex.push_back(static_cast<int>(j));
    }
    SDL_SetRenderTarget(sdl, nullptr);
    unclip();
    layer.growFrames = 0;
    return true;
  }

  // Sends the frame: from the layer what it holds (rebuilt when the backdrop
  // changed and has since stayed put a frame), the rest call by call.
  void present(int w, int h, SDL_Color bg) {
    batch.flush();
    const Frame& f = *cur;
    const bool canLayer = SDL_RenderTargetSupported(sdl) && w > 0 && h > 0;
    bool useLayer = false;
    if (canLayer && layerHolds(f)) {
      useLayer = true;
      // More of the backdrop has stood still for a while: take it into the layer.
      const int more = layerCalls(f, wanted, [&](int j) { return j < static_cast<int>(prev->calls.size()) &&
                                                                   sameCall(f, f.calls[j], *prev, prev->calls[j]); });
      if (more > static_cast<int>(layer.keptIndex.size()) && ++layer.growFrames >= kGrowAfter &&
          buildLayer(f, wanted, w, h, bg))
        fromLayer = wanted;
    } else {
      layer.valid = false;
      if (canLayer && !texturesChanged &&
          layerCalls(f, wanted, [&](int j) { return j < static_cast<int>(prev->calls.size()) &&
                                                    sameCall(f, f.calls[j], *prev, prev->calls[j]); }) > 0 &&
          worthALayer(f, wanted, w, h) && buildLayer(f, wanted, w, h, bg)) {
        layer.valid = useLayer = true;
        fromLayer = wanted;
      }
    }
    unclip();
    SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
    if (useLayer) {
      SDL_RenderCopy(sdl, layer.texture, nullptr, nullptr);
    } else {
      SDL_RenderClear(sdl);
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    stats = made;
    stats.calls = static_cast<int>(f.calls.size());
    stats.pictures = pictureCount;
    stats.layerCopies = layerCopies;
    for (size_t j = 0; j < f.calls.size(); ++j) {
      if (!useLayer || !fromLayer[j]) send(f, f.calls[j]);
      else ++stats.fromLayer;
    }
    std::swap(cur, prev);
    texturesChanged = false;
  }

  // Releases the textures of what has not been drawn for a while, and of the
  // pictures of a scene that has gone.
  void sweep() {
    dropWhere(layerGroups, [this](const Group*, const LayerGroup& l) { return l.used != frame; },
              [this](const Group*, LayerGroup& l) {
                if (l.texture) destroy(l.texture);
              });
    const auto releasePicture = [this](const std::string& path, PictureTexture& e) {
      if (e.drawable()) images.textureGone(path);
      release(e);
    };
    if (images.scenesGone() != scenesSeenGone) {
      scenesSeenGone = images.scenesGone();
      dropWhere(
          pictures,
          [this](const std::string& path, const PictureTexture& e) {
            return e.used != frame && images.ofGoneScene(path);
          },
          releasePicture);
    }
    if (frame % kSweepEvery) return;
    const auto unused = [this](const auto&, const auto& e) { return e.used + kKeepFrames < frame; };
    dropWhere(pictures, unused, releasePicture);
    dropWhere(texts, unused, [this](const Text*, TextTexture& e) {
      releaseBands(e.bands);
      releaseBands(e.before);
    });
  }
  template <class Map, class Drop, class Release>
  void dropWhere(Map& entries, Drop drop, Release release) {
    for (auto it = entries.begin(); it != entries.end();) {
      if (!drop(it->first, it->second)) {
        ++it;
        continue;
      }
      release(it->first, it->second);
      it = entries.erase(it);
    }
  }
};

Renderer::Renderer(SDL_Renderer* target) : Renderer(target, images(), textEngine()) {}

Renderer::Renderer(SDL_Renderer* target, Images& images, TextEngine& text) {
  // Pictures are drawn at many sizes; linear filtering keeps them smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  impl_ = std::make_unique<Impl>(target, images, text);
}

Renderer::~Renderer() = default;

void Renderer::setCompactTextures(bool on) { impl_->compact = on; }
void Renderer::setAtlases(bool on) { impl_->packAtlases = on; }
void Renderer::setTextureBudget(double ms) { impl_->textureBudgetMs = ms; }
void Renderer::setLayers(bool on) { impl_->layers = on; }

void Renderer::draw(const DisplayObject& stage) {
  Impl& r = *impl_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r.sdl, &w, &h);
  r.box = Letterbox::forScreen(w, h);
  ++r.frame;
  r.batch.begin(*r.cur);
  r.clip.reset();
  r.backdrop = false;
  r.pictureCount = 0;
  r.layerCopies = 0;
  r.textureMsSpent = 0;
  r.made = {};
  r.screenW = w, r.screenH = h;
  r.screenRect = {0, 0, w, h};
  r.node(stage, r.box.contentToScreen(), 1);
  r.present(w, h, toColor(background, 1));
  SDL_RenderFlush(r.sdl);
  r.sweep();
  r.destroyRetired();
}

bool Renderer::saveFrame(const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(impl_->sdl, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  // RGB without alpha: a shot is what the screen shows, always opaque.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) trace().warn("cannot write shot: " + path);
  return ok;
}

const Letterbox& Renderer::letterbox() const { return impl_->box; }
const Renderer::FrameStats& Renderer::lastFrame() const { return impl_->stats; }
SDL_Renderer* Renderer::target() const { return impl_->sdl; }

// ---- OffscreenRenderer

OffscreenRenderer::OffscreenRenderer(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (sdl_) {
    renderer_ = std::make_unique<Renderer>(sdl_);
    renderer_->setCompactTextures(false);
  } else {
    trace().warn(std::string("cannot draw offscreen: ") + SDL_GetError());
  }
}

OffscreenRenderer::~OffscreenRenderer() {
  renderer_.reset();  // its textures belong to sdl_
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::shot(const DisplayObject& stage, const std::string& path) {
  if (!renderer_) return false;
  renderer_->draw(stage);
  return renderer_->saveFrame(path);
}

}  // namespace eng
