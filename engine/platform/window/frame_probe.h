// Frame times of a real window, for finding stalls and measuring drawing cost.
// Off unless TARIMBO_FRAME_TIMES is set: "1" prints every frame slower than
// 20 ms and a summary at the end, "all" prints every frame. Each frame's own
// work (the update, and the draw up to the present) is reported apart from
// the wait for its turn and the present itself. The summary gives, counted
// from the process's start (exec), the first present and the first frame that
// showed a picture, the longest gap between frames, and the median draw of each
// scene against a calibration drawn on the same renderer at the end of the run
// (200 turned, translucent, textured 100 × 100 pixel quads), present excluded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Renderer;

namespace eng {

class Group;

// 200 quads of 100 × 100 pixels for a screen of w × h pixels, each at its own
// angle and opacity, spread over the screen, as shapes (the page benchmark's yardstick).
std::shared_ptr<Group> calibrationStage(int w, int h);

class FrameProbe {
 public:
  FrameProbe();
  bool on() const { return mode_ != Mode::Off; }

  // Around one frame, in order: its start, the update (input, timers,
  // transitions, scenes) done, the draw done (not yet presented), the time spent
  // waiting for its turn, and the present done, with what the renderer did in
  // the frame: whether it showed any picture (the first frames may have none
  // ready yet), and the new textures it made.
  void frameStart();
  void updated();
  void drawn();
  void rested(double ms);
  void presented(const std::string& scene, const Renderer::FrameStats& drawn);

  // Prints the summary, after drawing the calibration on `sdl`.
  void finish(SDL_Renderer* sdl);

 private:
  enum class Mode { Off, Slow, All };
  static double nowMs();  // since the process started
  Mode mode_ = Mode::Off;
  double start_ = 0, update_ = 0, drawn_ = 0, rest_ = 0, lastEnd_ = -1, firstFrame_ = -1, firstPicture_ = -1;
  double longestGap_ = 0, longestUpdate_ = 0, longestDraw_ = 0, longestWork_ = 0;
  int64_t frames_ = 0, longestGapFrame_ = 0;
  std::map<std::string, std::vector<double>> drawsByScene_;
};

}  // namespace eng
