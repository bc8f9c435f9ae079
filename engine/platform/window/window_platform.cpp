#include "engine/platform/window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/graphics/images.h"
#include "engine/graphics/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/platform/window/frame_probe.h"
#include "engine/platform/window/time_slices.h"

namespace eng {

namespace {

// A Linux desktop without a graphics device still has OpenGL, but as a software
// rasteriser (Mesa's llvmpipe): it keeps LLVM resident (about 70 MB), and with few
// cores to spread over it draws these scenes slower than SDL's own software
// renderer writing straight to the window.
bool noGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Mesa's drivers, NVIDIA's own, and Windows' GPU as WSL shows it.
  for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"}) {
    std::error_code ec;
    if (std::filesystem::exists(device, ec)) return false;
  }
  return true;
#else
  return false;
#endif
}

double refreshPeriodMs(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 30)
    return 1000.0 / mode.refresh_rate;
  return 1000.0 / 60;
}

class WindowPlatform final : public Platform {
 public:
  WindowPlatform(int w, int h, const std::string& title, bool fullscreen) {
    // A busy machine wakes the paced frame thread milliseconds late, behind others' time
    // slices. Asked first, so that the threads started after (OpenGL's drawing, which the
    // present waits for, on llvmpipe's own) have it too.
    askForShortTimeSlices(kTimeSliceMs);
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return;
    sdl_ = createWindowRenderer(window_);
    if (sdl_) {
      SDL_RendererInfo info;
      // The software renderer may claim vsync, but a window surface is shown at once.
      vsync_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
               (info.flags & SDL_RENDERER_SOFTWARE) == 0;
      period_ = refreshPeriodMs(window_);
      renderer_ = std::make_unique<Renderer>(sdl_);
      renderer_->setTextureBudget(kTextureBudgetMs);
      renderer_->setLayers(true);
      images().setBackgroundDecoding(true);  // scenes change without waiting for their pictures
    }
    start_ = SDL_GetPerformanceCounter();
  }
  ~WindowPlatform() override {
    if (renderer_) probe_.finish(sdl_);
    images().setBackgroundDecoding(false);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
  }
  bool ok() const { return renderer_ != nullptr; }
  bool closed() const override { return closed_; }

  void frame(std::vector<InputEvent>& input) override {
    probe_.frameStart();
    pump(input);
    runtime().frame(nowMs(), input);
    input.clear();
    probe_.updated();
    renderer_->background = runtime().background;
    renderer_->draw(runtime().scenes.stage());
    probe_.drawn();
    if (!vsync_) probe_.rested(awaitPresent());
    SDL_RenderPresent(sdl_);
    if (probe_.on()) probe_.presented(runtime().scenes.currentName(), renderer_->lastFrame());
  }

  bool shot(const std::string& path) override {
    // A shot shows every picture and text: the ones on their way are made for it.
    images().setBackgroundDecoding(false);
    renderer_->setTextureBudget(-1);
    renderer_->background = runtime().background;
    renderer_->draw(runtime().scenes.stage());
    bool ok = renderer_->saveFrame(path);
    renderer_->setTextureBudget(kTextureBudgetMs);
    images().setBackgroundDecoding(true);
    return ok;
  }

 private:
  void touch(std::vector<InputEvent>& input, Phase phase, float px, float py, int id) {
    Point p = renderer_->letterbox().toContent({px, py});
    input.push_back(InputEvent::touch(phase, p.x, p.y, id));
  }
  void key(std::vector<InputEvent>& input, const std::string& name, KeyPhase phase) {
    input.push_back(InputEvent::keyEvent(name, phase));
  }
  void app(std::vector<InputEvent>& input, AppEvent type) { input.push_back(InputEvent::appEvent(type)); }
  static std::string keyName(SDL_Keycode k) {
    // The desktop stands in for the hardware back key with Escape and Backspace.
    if (k == SDLK_AC_BACK || k == SDLK_ESCAPE || k == SDLK_BACKSPACE) return "back";
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
  }
  void pump(std::vector<InputEvent>& input) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
          if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = true;
            touch(input, Phase::Began, ev.button.x * pixelRatio(), ev.button.y * pixelRatio(), 0);
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown_ && ev.motion.which != SDL_TOUCH_MOUSEID)
            touch(input, Phase::Moved, ev.motion.x * pixelRatio(), ev.motion.y * pixelRatio(), 0);
          break;
        case SDL_MOUSEBUTTONUP:
          if (mouseDown_ && ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = false;
            touch(input, Phase::Ended, ev.button.x * pixelRatio(), ev.button.y * pixelRatio(), 0);
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(sdl_, &w, &h);
          Phase ph = ev.type == SDL_FINGERDOWN ? Phase::Began : ev.type == SDL_FINGERUP ? Phase::Ended : Phase::Moved;
          touch(input, ph, ev.tfinger.x * w, ev.tfinger.y * h, 1 + static_cast<int>(ev.tfinger.fingerId & 0xffff));
          break;
        }
        case SDL_KEYDOWN:
          if (ev.key.keysym.sym == SDLK_F11) {
            if (!ev.key.repeat) toggleFullscreen();
          } else if (!ev.key.repeat) {
            key(input, keyName(ev.key.keysym.sym), KeyPhase::Down);
          }
          break;
        case SDL_KEYUP:
          if (ev.key.keysym.sym != SDLK_F11) key(input, keyName(ev.key.keysym.sym), KeyPhase::Up);
          break;
        case SDL_APP_WILLENTERBACKGROUND: app(input, AppEvent::Suspend); break;
        case SDL_APP_DIDENTERFOREGROUND: app(input, AppEvent::Resume); break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) app(input, AppEvent::Suspend);
          if (ev.window.event == SDL_WINDOWEVENT_RESTORED) app(input, AppEvent::Resume);
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
          break;
        default: break;
      }
    }
  }
  // F11, as desktop users expect: fullscreen on the desktop's own mode, and back.
  void toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  // The renderer letter-boxes every frame for its output size; scenes built from now on
  // lay themselves out for the new shape as well.
  void resized() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if (w >= 16 && h >= 16) setScreen(w, h);
  }
  float pixelRatio() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    return ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
  }

  double nowMs() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }
  // Without vsync the frame keeps its own beat: each present has an absolute
  // deadline, one refresh period after the last, so a heavier frame after a light
  // one is not shown late, and a sleep that overshoots does not push the next ones
  // back. The wait sleeps to shortly before the deadline and yields the rest; how
  // much before follows how late its recent sleeps woke (a busy machine wakes a
  // sleeper milliseconds late). What is left is slept in halves, each short enough
  // that waking as late as its own length still lands before the deadline, and only
  // the last fraction of a millisecond is yielded: a spin costs the battery. A frame
  // that misses its deadline by more than a period starts the schedule again rather
  // than rushing the next ones. Returns the milliseconds spent waiting.
  double awaitPresent() {
    const double now = nowMs();
    if (deadline_ <= 0 || now > deadline_ + period_) deadline_ = now;
    const double wake = deadline_ - kYieldMs - oversleep_;
    if (wake > now) {
      sleepMs(wake - now);
      const double late = nowMs() - wake;
      oversleep_ = std::clamp(std::max(late, oversleep_ * kOversleepDecay), 0.0, kMaxOversleepMs);
    }
    for (double left = deadline_ - nowMs(); left > kSpinMs; left = deadline_ - nowMs()) sleepMs(left / 2);
    while (nowMs() < deadline_) std::this_thread::yield();
    deadline_ += period_;
    return nowMs() - now;
  }

  static void sleepMs(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

  // How long before its deadline a present's first sleep ends, beyond how late sleeps
  // have been waking (that estimate decays each frame, up to a bound); below kSpinMs
  // the wait yields instead of sleeping.
  static constexpr double kYieldMs = 0.5, kOversleepDecay = 0.98, kMaxOversleepMs = 1.5, kSpinMs = 0.15;
  // The scheduler's shortest time slice: the frame thread is picked soon after it wakes.
  static constexpr double kTimeSliceMs = 0.1;
  // Making new textures (text, pictures) a frame may take: a new screenful comes in
  // over a few frames, each within its refresh period.
  static constexpr double kTextureBudgetMs = 4;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  FrameProbe probe_;
  Uint64 start_ = 0;
  double period_ = 1000.0 / 60, deadline_ = 0, oversleep_ = 0;
  bool vsync_ = false, closed_ = false, mouseDown_ = false;
};

}  // namespace

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
  // The software renderer draws into the window's own surface, not through OpenGL.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;  // the user's word wins
  if (!chosen && noGraphicsDevice()) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
  }
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) return r;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

std::unique_ptr<Platform> makeWindowPlatform(int width, int height, const std::string& title, bool fullscreen) {
  auto w = std::make_unique<WindowPlatform>(width, height, title, fullscreen);
  if (!w->ok()) return nullptr;
  return w;
}

}  // namespace eng
