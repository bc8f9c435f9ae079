/*
 * Runs the engine without a window: frame() moves the clock on by counting, and shot() draws the
 * current stage only when asked.
 */
#include "engine/platform/headless/headless_platform.h"

#include <cstdint>

#include "engine/render/renderer.h"

namespace eng {

namespace {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform(int w, int h) : offscreen_(w, h) {}
  void frame(std::vector<InputEvent>& input) override {
    // Counted before use, so the first frame is at about 16.67 ms, not 0, and the 60th at 1000 ms.
    ++frames_;
    // Exactly 60 frames a second, computed from the frame number so that no error accumulates.
    runtime().frame(static_cast<double>(frames_) * 1000.0 / 60.0, input);
    input.clear();
  }
  bool shot(const std::string& path) override {
    if (!offscreen_.ok()) return false;
    offscreen_.renderer().background = runtime().background;
    return offscreen_.shot(runtime().scenes.stage(), path);
  }

 private:
  OffscreenRenderer offscreen_;
  uint64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<Platform> makeHeadlessPlatform(int width, int height) {
  return std::make_unique<HeadlessPlatform>(width, height);
}

}  // namespace eng
