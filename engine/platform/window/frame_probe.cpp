#include "engine/platform/window/frame_probe.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/display/display.h"
#include "engine/render/renderer.h"

namespace eng {

namespace {

// Taken when the program's statics are set up, before main: the launch, near enough.
const auto kLaunch = std::chrono::steady_clock::now();

constexpr double kSlowMs = 20;
constexpr int kCalibrationFrames = 30;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

std::shared_ptr<Group> calibrationStage(int w, int h) {
  const Letterbox box = Letterbox::forScreen(w, h);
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

void FrameProbe::rested(double ms) { rest_ = ms; }

void FrameProbe::drawn(const std::string& scene) {
  if (!on()) return;
  const double end = nowMs(), update = update_ - start_, draw = end - update_ - rest_;
  rest_ = 0;
  const double gap = lastEnd_ < 0 ? 0 : end - lastEnd_;
  ++frames_;
  if (firstFrame_ < 0) {
    firstFrame_ = end;
    std::fprintf(stderr, "frame-times: first frame shown %.1f ms after launch\n", end);
  }
  if (gap > longestGap_) longestGap_ = gap, longestGapFrame_ = frames_;
  longestUpdate_ = std::max(longestUpdate_, update);
  longestDraw_ = std::max(longestDraw_, draw);
  drawsByScene_[scene].push_back(draw);
  if (mode_ == Mode::All || gap > kSlowMs)
    std::fprintf(stderr, "frame-times: frame %lld at %.1f ms (%s): update %.2f ms, draw %.2f ms, gap %.1f ms\n",
                 static_cast<long long>(frames_), end, scene.c_str(), update, draw, gap);
  lastEnd_ = end;
}

void FrameProbe::finish(Renderer& renderer, SDL_Renderer* sdl) {
  if (!on() || frames_ == 0) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  auto stage = calibrationStage(w, h);
  std::vector<double> calib;
  for (int i = 0; i < kCalibrationFrames; ++i) {
    double t0 = nowMs();
    renderer.draw(*stage);
    SDL_RenderPresent(sdl);
    calib.push_back(nowMs() - t0);
  }
  const double c = median(calib);
  std::fprintf(stderr,
               "frame-times: %lld frames; first shown at %.1f ms; longest gap %.1f ms (frame %lld); "
               "longest update %.2f ms; longest draw %.2f ms\n",
               static_cast<long long>(frames_), firstFrame_, longestGap_, static_cast<long long>(longestGapFrame_),
               longestUpdate_, longestDraw_);
  std::fprintf(stderr, "frame-times: calibration (200 turned 100x100 quads) draws in %.2f ms\n", c);
  for (const auto& [scene, draws] : drawsByScene_)
    std::fprintf(stderr, "frame-times: scene %s: %zu frames, median draw %.2f ms = %.2f x calibration\n",
                 scene.empty() ? "(none)" : scene.c_str(), draws.size(), median(draws), c > 0 ? median(draws) / c : 0);
}

}  // namespace eng
