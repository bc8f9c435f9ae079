#include "engine/platform/browser/browser_platform.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/base/trace.h"
#include "engine/platform/headless/invariants.h"
#include "engine/graphics/images.h"
#include "engine/render/renderer.h"
#include "engine/platform/platform.h"

namespace eng {

namespace {

// The page queues what its listeners saw as five numbers an event (web/site/page.js):
// kind, phase, x, y (canvas pixels), finger.
enum PageEvent { kTouch = 0, kBack = 1, kHidden = 2, kShown = 3 };
constexpr int kFields = 5;

// clang-format off
EM_JS(int, page_take_input, (float* out, int max), {
  const q = Module.pageInput || [];
  const n = Math.min(max, q.length);
  for (let i = 0; i < n; i++) HEAPF32.set(q[i], (out >> 2) + i * 5);
  q.splice(0, n);
  return n;
});
EM_JS(int, page_ready, (), { return Module.pageReady ? 1 : 0; });
EM_JS(void, page_first_frame, (), { if (Module.onFirstFrame) Module.onFirstFrame(); });
EM_JS(void, page_leave, (), { if (Module.onLeave) Module.onLeave(); });
EM_JS(int, page_width, (), { return Math.max(16, Math.round(window.innerWidth)); });
EM_JS(int, page_height, (), { return Math.max(16, Math.round(window.innerHeight)); });
// clang-format on

class BrowserPlatform final : public Platform {
 public:
  BrowserPlatform() {
    // SDL keeps the canvas at the page's size times the pixel ratio as the page resizes.
    window_ = SDL_CreateWindow("", 0, 0, page_width(), page_height(), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (sdl_) {
      renderer_ = std::make_unique<Renderer>(sdl_);
      resized();
      // Pictures decode on Web workers into pixels of the store's own; their SDL surfaces
      // are made here, on the page's thread (SDL is built without threads for the browser).
      images().setBackgroundDecoding(true);
    }
    start_ = emscripten_get_now();
  }
  ~BrowserPlatform() override {
    images().setBackgroundDecoding(false);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
  }
  bool ok() const { return renderer_ != nullptr; }

  void frame(std::vector<InputEvent>& input) override {
    pump(input);
    runtime().frame(emscripten_get_now() - start_, input);
    input.clear();
    renderer_->background = runtime().background;
    renderer_->draw(runtime().scenes.stage());
    SDL_RenderPresent(sdl_);
    if (!drawn_) {
      drawn_ = true;
      page_first_frame();
    }
  }

  bool shot(const std::string& path) override {
    renderer_->background = runtime().background;
    renderer_->draw(runtime().scenes.stage());
    return renderer_->saveFrame(path);
  }

 private:
  void pump(std::vector<InputEvent>& input) {
    // SDL's own input events are not used (the page's listeners are): only its resizes.
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();

    // A back button is pressed and released at once; the key's release comes a frame
    // after its press, as a hardware key's would.
    if (backUp_) {
      held_.push_back(InputEvent::keyEvent("back", KeyPhase::Up));
      backUp_ = false;
    }
    float buf[64 * kFields];
    for (int n; (n = page_take_input(buf, 64)) > 0;) {
      for (int i = 0; i < n; ++i) {
        const float* e = buf + i * kFields;
        switch (static_cast<int>(e[0])) {
          case kTouch: held_.push_back(touch(static_cast<Phase>(static_cast<int>(e[1])), e[2], e[3], static_cast<int>(e[4]))); break;
          case kBack:
            held_.push_back(InputEvent::keyEvent("back", KeyPhase::Down));
            backUp_ = true;
            break;
          // The app hears of the page going and coming at once, even before it takes touches.
          case kHidden: input.push_back(InputEvent::appEvent(AppEvent::Suspend)); break;
          case kShown: input.push_back(InputEvent::appEvent(AppEvent::Resume)); break;
          default: break;
        }
      }
      if (n < 64) break;
    }
    // Until the later scenes' files have arrived, touches wait (none is lost): a scene
    // opened before them would show stand-ins.
    if (page_ready()) {
      input.insert(input.end(), held_.begin(), held_.end());
      held_.clear();
    }
  }
  InputEvent touch(Phase phase, float px, float py, int id) const {
    Point p = renderer_->letterbox().toContent({px, py});
    return InputEvent::touch(phase, p.x, p.y, id);
  }
  void resized() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if (w >= 16 && h >= 16) setScreen(w, h);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::vector<InputEvent> held_;
  double start_ = 0;
  bool drawn_ = false, backUp_ = false;
};

// What a browser run keeps between frames: the stack of the call that started it is gone.
struct Session {
  Session(EngineSetup setup, const Options& o, const AppHooks& h) : opt(o), hooks(h), engine(std::move(setup)) {}
  Options opt;
  AppHooks hooks;
  Engine engine;
  std::unique_ptr<BrowserPlatform> platform;
  InvariantChecker checker;
  std::vector<InputEvent> pending;
  bool left = false;
};

Session* gSession = nullptr;

void frame(void* arg) {
  auto& s = *static_cast<Session*>(arg);
  if (s.left) return;
  s.platform->frame(s.pending);
  if (s.opt.checkInvariants) s.checker.afterFrame();
  if (runtime().system.exitRequested()) {
    // The app's own end (back on the main menu): the page goes back to where the child came from.
    s.left = true;
    emscripten_cancel_main_loop();
    page_leave();
  }
}

}  // namespace

// The page's own warnings (a data folder it cannot keep), in the app's trace.
extern "C" EMSCRIPTEN_KEEPALIVE void browser_warn(const char* message) { trace().warn(message); }

// The page calls this when it is hidden or shown: no animation frame would come to tell the app.
extern "C" EMSCRIPTEN_KEEPALIVE void browser_frame_now() {
  if (gSession) frame(gSession);
}

void runInBrowser(EngineSetup setup, const Options& opt, const AppHooks& hooks) {
  auto* s = new Session(std::move(setup), opt, hooks);  // lives as long as the page
  s->platform = std::make_unique<BrowserPlatform>();
  if (!s->platform->ok()) {
    std::fprintf(stderr, "cannot draw on the page: %s\n", SDL_GetError());
    return;
  }
  if (opt.checkInvariants) s->checker.start(hooks.invariants);
  if (hooks.start) hooks.start();
  gSession = s;
  emscripten_set_main_loop_arg(frame, s, 0, 1);
}

}  // namespace eng
