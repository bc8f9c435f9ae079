// Frame times of a real window, for finding stalls and measuring drawing cost.
// Off unless TARIMBO_FRAME_TIMES is set: "1" prints every frame slower than
// 20 ms and a summary at the end, "all" prints every frame. The summary gives
// the first frame's time after launch, the longest gap between frames, and the
// median draw of each scene against a calibration drawn on the same renderer
// at the end of the run (200 turned, translucent 100 × 100 pixel quads).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace eng {

class Group;
class Renderer;

// The calibration for a screen of w × h pixels: 200 quads of 100 × 100 pixels,
// each at its own angle and opacity, spread over the screen (benchmarks use it too).
std::shared_ptr<Group> calibrationStage(int w, int h);

class FrameProbe {
 public:
  FrameProbe();
  bool on() const { return mode_ != Mode::Off; }

  // Around one frame: the update (input, timers, transitions, scenes) and the
  // draw (display list to the renderer, presented).
  void frameStart();
  void updated();
  void rested(double ms);  // time spent waiting for the frame's turn, not drawing
  void drawn(const std::string& scene);

  // Prints the summary, after drawing the calibration with `renderer`.
  void finish(Renderer& renderer, SDL_Renderer* sdl);

 private:
  enum class Mode { Off, Slow, All };
  static double nowMs();
  Mode mode_ = Mode::Off;
  double start_ = 0, update_ = 0, rest_ = 0, lastEnd_ = -1, firstFrame_ = -1;
  double longestGap_ = 0, longestUpdate_ = 0, longestDraw_ = 0;
  int64_t frames_ = 0, longestGapFrame_ = 0;
  std::map<std::string, std::vector<double>> drawsByScene_;
};

}  // namespace eng
