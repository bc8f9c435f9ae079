/*
 * Times a window's frames from the process's start and ends with a summary that sets each scene's
 * drawing cost against a fixed load. For each frame the caller marks frameStart, updated, drawn,
 * if it waited rested, and then presented; the earlier marks only store readings, and presented
 * turns them into durations, updates the running maxima and prints slow frames. finish draws the
 * load on the renderer it is given, so that renderer must still exist. All readings share one
 * launch time, taken during static set-up. calibrationStage stands apart: it builds a similar load
 * from display objects and touches no probe state.
 */
#include "engine/platform/window/frame_probe.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "engine/display/display.h"
#include "engine/render/renderer.h"

namespace eng {

namespace {

// The process's start on the steady clock: from the kernel's record of it where
// there is one (so times count from exec, the loader and static set-up included),
// else when the program's statics were set up.
std::chrono::steady_clock::time_point processStart() {
  const auto fallback = std::chrono::steady_clock::now();
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return fallback;
  char buf[1024];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // Field 22, the start in clock ticks after boot; the name in field 2 may hold blanks.
  const char* p = std::strrchr(buf, ')');
  // p starts on the closing bracket with field at 2, and each blank adds one; the step after the
  // twentieth blank leaves p on the first digit of field 22.
  for (int field = 2; p && *p && field < 22; ++p)
    if (*p == ' ') ++field;
  if (!p || !*p) return fallback;
  const double startMs = std::strtod(p, nullptr) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec boot{}, mono{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_MONOTONIC, &mono);
  const double ago = (static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1e6) - startMs;
  if (ago < 0 || ago > 60'000) return fallback;  // not what it should be: keep the fallback
  // The boot clock and the steady clock have different origins, so only the age is carried over: a
  // start at 250 ms after boot, read at 300 ms, gives 50, and the launch lies 50 ms before
  // fallback.
  return fallback - std::chrono::microseconds(static_cast<int64_t>(ago * 1000));
#else
  return fallback;
#endif
}

const auto kLaunch = processStart();

constexpr double kSlowMs = 20;
constexpr int kCalibrationFrames = 30;
constexpr int kCalibrationQuads = 200, kCalibrationSide = 100, kTextureSide = 128;

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values (1, 2, 3, 4 gives 3), an empty list 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A disc with a soft edge, so blending does real work.
SDL_Texture* discTexture(SDL_Renderer* sdl) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kTextureSide, kTextureSide, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float c = (kTextureSide - 1) / 2.0f;
  for (int y = 0; y < kTextureSide; ++y)
    for (int x = 0; x < kTextureSide; ++x) {
      const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
      // The edge fades over about 8 texels: a distance of 64 from the centre gives 0, 60 gives
      // 128, and 56 or less gives the full 255.
      const auto a = static_cast<uint32_t>(std::clamp((kTextureSide / 2.0f - d) * 32, 0.0f, 255.0f));
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      row[x] = a << 24 | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 | 0x80;
    }
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
  SDL_FreeSurface(s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

// One frame of the calibration: 200 turned, translucent, textured quads in one call,
// as the renderer sends pictures that share a texture.
void drawCalibration(SDL_Renderer* sdl, SDL_Texture* texture, int w, int h) {
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  for (int i = 0; i < kCalibrationQuads; ++i) {
    // Places, angles and opacities follow from i alone, so each calibration frame of a given size
    // draws the same load. On a width of 960, quad 30 lands at 1119 - 960 = 159.
    const float cx = std::fmod(i * 37.3f, 1.0f * static_cast<float>(w)), cy = std::fmod(i * 53.7f, 1.0f * static_cast<float>(h));
    const float turn = std::fmod(i * 29.0f, 360.0f) * 3.14159265f / 180, half = kCalibrationSide / 2.0f;
    // Half the side is already multiplied in, so the corner signs below turn and scale in one
    // step.
    const float ca = std::cos(turn) * half, sa = std::sin(turn) * half;
    const auto alpha = static_cast<Uint8>(255 * (0.6f + 0.4f * std::fmod(i * 0.61f, 1.0f)));
    const int first = static_cast<int>(v.size());
    const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    for (const auto& k : corners)
      v.push_back({{cx + k[0] * ca - k[1] * sa, cy + k[0] * sa + k[1] * ca}, {255, 255, 255, alpha}, {k[2], k[3]}});
    idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  SDL_RenderGeometry(sdl, texture, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  // SDL may only queue the geometry until now; without the flush the caller would time the
  // queueing. Renderer::draw ends with a flush too, which keeps the two comparable.
  SDL_RenderFlush(sdl);
}

}  // namespace

std::shared_ptr<Group> calibrationStage(int w, int h) {
  const Letterbox box = Letterbox::forScreen(w, h);
  // At a scale of 2 a side is 50 points. The lower bound on the scale avoids a division by zero.
  const float side = 100 / std::max(box.scale, 0.01f);  // points that make 100 pixels
  auto stage = make<Group>();
  for (int i = 0; i < 200; ++i) {
    auto r = make<Rect>();
    r->width = r->height = side;
    r->x = -40 + std::fmod(i * 37.3f, 560.0f);
    r->y = std::fmod(i * 53.7f, 320.0f);
    r->rotation = std::fmod(i * 29.0f, 360.0f);
    r->fill = {0.9f, 0.5f, 0.2f, 1};
    r->alpha = 0.6f + 0.4f * std::fmod(i * 0.61f, 1.0f);
    stage->insert(r);
  }
  return stage;
}

FrameProbe::FrameProbe() {
  const char* v = std::getenv("TARIMBO_FRAME_TIMES");
  // Unset, empty and "0" leave the probe off. Only the exact word "all" prints each frame; any
  // other value means slow frames only.
  if (!v || !*v || std::strcmp(v, "0") == 0) return;
  mode_ = std::strcmp(v, "all") == 0 ? Mode::All : Mode::Slow;
}

double FrameProbe::nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLaunch).count();
}

void FrameProbe::frameStart() {
  if (on()) start_ = nowMs();
}

void FrameProbe::updated() {
  if (on()) update_ = nowMs();
}

void FrameProbe::drawn() {
  if (on()) drawn_ = nowMs();
}

// Called only for frames that waited; presented sets the value back to 0, so a frame without a
// wait does not inherit an old one.
void FrameProbe::rested(double ms) { rest_ = ms; }

void FrameProbe::presented(const std::string& scene, const Renderer::FrameStats& drawn) {
  const bool pictures = drawn.pictures > 0;
  if (!on()) return;
  const double end = nowMs(), update = update_ - start_, draw = drawn_ - update_;
  // With the draw done at 105 ms, a wait of 8 and the end at 114, the present took 1 ms.
  const double present = end - drawn_ - rest_;
  rest_ = 0;
  // The gap runs from present to present and includes the wait, unlike update and draw. The first
  // frame has no predecessor and counts as 0.
  const double gap = lastEnd_ < 0 ? 0 : end - lastEnd_;
  ++frames_;
  if (firstFrame_ < 0) {
    firstFrame_ = end;
    std::fprintf(stderr, "frame-times: first present %.1f ms after exec\n", end);
  }
  if (firstPicture_ < 0 && pictures) {
    firstPicture_ = end;
    std::fprintf(stderr, "frame-times: first picture shown %.1f ms after exec (frame %lld)\n", end,
                 static_cast<long long>(frames_));
  }
  if (gap > longestGap_) longestGap_ = gap, longestGapFrame_ = frames_;
  longestUpdate_ = std::max(longestUpdate_, update);
  longestDraw_ = std::max(longestDraw_, draw);
  // Tracked apart because the other two maxima may come from different frames: 3 + 5 and then 6 +
  // 1 give 6, 5 and a longest work of 8.
  longestWork_ = std::max(longestWork_, update + draw);
  drawsByScene_[scene].push_back(draw);
  // Judged by the gap, not the work: at 60 Hz a steady 16.7 ms stays quiet, while at 30 Hz each
  // steady frame of 33.3 ms is printed.
  if (mode_ == Mode::All || gap > kSlowMs) {
    std::fprintf(stderr,
                 "frame-times: frame %lld at %.1f ms (%s): update %.2f ms, draw %.2f ms, present %.2f ms, "
                 "gap %.1f ms",
                 static_cast<long long>(frames_), end, scene.c_str(), update, draw, present, gap);
    if (drawn.texturesMade > 0)
      std::fprintf(stderr, "; %d new textures in %.2f ms, the slowest %.2f ms (%s)", drawn.texturesMade,
                   drawn.textureMs, drawn.slowestTextureMs, drawn.slowestTexture.c_str());
    std::fputc('\n', stderr);
  }
  // end was read before the printing above, so time spent writing to stderr falls into the next
  // frame's gap.
  lastEnd_ = end;
}

void FrameProbe::finish(SDL_Renderer* sdl) {
  if (!on() || frames_ == 0) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  SDL_Texture* disc = discTexture(sdl);
  std::vector<double> calib;
  for (int i = 0; disc && i < kCalibrationFrames; ++i) {
    const double t0 = nowMs();
    drawCalibration(sdl, disc, w, h);
    // Read before the present, so a wait for vsync does not count, just as it does not in the
    // scenes' draws.
    calib.push_back(nowMs() - t0);
    SDL_RenderPresent(sdl);
  }
  if (disc) SDL_DestroyTexture(disc);
  // Without a disc texture no calibration ran and c is 0, which makes the ratios below print as 0.
  // Otherwise a scene median of 3 ms against 1.5 ms prints 2.00.
  const double c = median(calib);
  std::fprintf(stderr,
               "frame-times: %lld frames; first present at %.1f ms, first picture at %.1f ms after exec; "
               "longest gap %.1f ms (frame %lld); longest update %.2f ms, draw %.2f ms, both %.2f ms\n",
               static_cast<long long>(frames_), firstFrame_, firstPicture_, longestGap_,
               static_cast<long long>(longestGapFrame_), longestUpdate_, longestDraw_, longestWork_);
  std::fprintf(stderr, "frame-times: calibration (200 turned, textured 100x100 quads) draws in %.2f ms\n", c);
  for (const auto& [scene, draws] : drawsByScene_)
    std::fprintf(stderr, "frame-times: scene %s: %zu frames, median draw %.2f ms = %.2f x calibration\n",
                 scene.empty() ? "(none)" : scene.c_str(), draws.size(), median(draws), c > 0 ? median(draws) / c : 0);
}

}  // namespace eng
