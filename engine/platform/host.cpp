/*
 * Runs the app from its command line to its exit status: reads the options and an optional script,
 * brings up SDL, fills in the shared runtime() object, then lets Driver step frames until the run
 * ends. Driver queues script input in one list and hands it to a Platform, which passes it to
 * runtime().frame() and empties it; the window version first appends what SDL received. Headless
 * time comes from a frame count, window time from SDL's performance counter. Shutdown goes through
 * the app, the runtime, the platform and SDL, in that order.
 */
#include "engine/platform/host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/audio/audio_backend.h"
#include "engine/driver/dump.h"
#include "engine/graphics/images.h"
#include "engine/graphics/letterbox.h"
#include "engine/graphics/renderer.h"
#include "engine/services/resources.h"
#include "engine/frame/runtime.h"
#include "engine/driver/script.h"
#include "engine/graphics/text_engine.h"
#include "engine/driver/trace.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// An empty string counts as not given: no script, no trace, the per-user data folder, no set start
// time, and the app's own default assets.
struct Options {
  bool headless = false;
  std::string script, traceFile, shots = ".", dataDir, screen = "960x640", platform = "simulator", localTime, assets;
  // Filled from `screen` once the command line is parsed; the defaults agree with its default
  // text.
  int width = 960, height = 640;
};

// The frame source: the real window or the headless offscreen surface.
class Platform {
 public:
  // Virtual because runHost destroys the platform through a pointer to this base.
  virtual ~Platform() = default;
  // Runs one frame with `input` (plus whatever the platform itself received) and draws it.
  virtual void frame(std::vector<InputEvent>& input) = 0;
  // Draws the stage as it stands and writes it to `path`, without running a frame; false means no
  // picture was saved.
  virtual bool shot(const std::string& path) = 0;
  virtual bool closed() const { return false; }
};

class HeadlessPlatform : public Platform {
 public:
  // The frame method below does no drawing; the offscreen surface is used when a shot is asked
  // for.
  HeadlessPlatform(int w, int h) : offscreen_(w, h) {}
  void frame(std::vector<InputEvent>& input) override {
    // Counted before use, so the first frame is at 16.67 ms rather than 0, and frame 60 is at
    // exactly 1000 ms.
    ++frames_;
    // Exactly 60 frames a second, computed from the frame number so that no error accumulates.
    runtime().frame(static_cast<double>(frames_) * 1000.0 / 60.0, input);
    // The list belongs to the caller and is used again; left filled, the same events would be
    // delivered on the next frame too.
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

class WindowPlatform : public Platform {
 public:
  // Any step may fail and leave renderer_ null, so the caller must check ok() before calling
  // frame() or shot(), which use it unchecked.
  WindowPlatform(int w, int h, const std::string& title) : box_(Letterbox::forScreen(w, h)) {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return;
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software drawing where no accelerated renderer with vsync can be had.
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (sdl_) {
      int ow = w, oh = h;
      // On a high-density display the output has more pixels than the window has units, so the
      // size is asked for rather than taken from w and h.
      SDL_GetRendererOutputSize(sdl_, &ow, &oh);
      box_ = Letterbox::forScreen(ow, oh);
      renderer_ = std::make_unique<Renderer>(sdl_);
    }
    // Zero point of the frame clock: times given to the runtime are milliseconds since this
    // moment.
    start_ = SDL_GetPerformanceCounter();
  }
  ~WindowPlatform() override {
    // Goes first because it was built on sdl_, which in turn belongs to window_; the reverse order
    // would leave it holding a destroyed SDL renderer.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
  }
  bool ok() const { return renderer_ != nullptr; }
  bool closed() const override { return closed_; }

  void frame(std::vector<InputEvent>& input) override {
    // Events are collected before the clock is read, and go after the script input already in the
    // list.
    pump(input);
    double now = static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
                 static_cast<double>(SDL_GetPerformanceFrequency());
    runtime().frame(now, input);
    input.clear();
    renderer_->background = runtime().background;
    renderer_->draw(runtime().scenes.stage());
    SDL_RenderPresent(sdl_);
    // Without vsync, keep to about 60 frames a second.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
                       static_cast<double>(SDL_GetPerformanceFrequency()) - now;
    // Aims at 15 ms, a little under a 60 Hz frame, so that it adds no wait when vsync has already
    // taken about 16.7 ms. A frame that took 4.5 ms sleeps for 10, as the fraction is cut off. The
    // test also keeps a negative rest from turning into a huge unsigned delay.
    if (spent < 15) SDL_Delay(static_cast<Uint32>(15 - spent));
  }

  // Draws again before saving, because SDL does not promise that the back buffer keeps its
  // contents after SDL_RenderPresent.
  bool shot(const std::string& path) override {
    renderer_->background = runtime().background;
    renderer_->draw(runtime().scenes.stage());
    return renderer_->saveFrame(path);
  }

 private:
  // Takes a position in output pixels and turns it into content coordinates. Script touches skip
  // this step: Driver puts their coordinates into the event as written.
  void touch(std::vector<InputEvent>& input, Phase phase, float px, float py, int id) {
    Point p = renderer_->letterbox().toContent({px, py});
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.phase = phase;
    e.x = p.x;
    e.y = p.y;
    e.id = id;
    input.push_back(e);
  }
  void key(std::vector<InputEvent>& input, const std::string& name, const char* phase) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = {name, phase};
    input.push_back(e);
  }
  void app(std::vector<InputEvent>& input, const char* type) {
    InputEvent e;
    e.type = InputEvent::Type::App;
    e.app = type;
    input.push_back(e);
  }
  // Gives the lower-case SDL name, so the A key is "a" and the space bar "space", apart from the
  // keys that stand for "back".
  static std::string keyName(SDL_Keycode k) {
    // The desktop stands in for the hardware back key with Escape and Backspace.
    if (k == SDLK_AC_BACK || k == SDLK_ESCAPE || k == SDLK_BACKSPACE) return "back";
    std::string n = SDL_GetKeyName(k);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
    // bytes of a non-ASCII key name can be.
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
  }
  // Empties SDL's queue into `input`, keeping the order of arrival. A close request just sets
  // closed_; the current frame still runs, and Driver stops before the next one.
  void pump(std::vector<InputEvent>& input) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
          // SDL can also report a finger as a mouse, marked SDL_TOUCH_MOUSEID. Those copies are
          // skipped here and below, since the finger events already deliver the touch.
          if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = true;
            touch(input, Phase::Began, ev.button.x * pixelRatio(), ev.button.y * pixelRatio(), 0);
          }
          break;
        case SDL_MOUSEMOTION:
          // Movement counts only while the left button is held; a hovering mouse produces no
          // touch.
          if (mouseDown_ && ev.motion.which != SDL_TOUCH_MOUSEID)
            touch(input, Phase::Moved, ev.motion.x * pixelRatio(), ev.motion.y * pixelRatio(), 0);
          break;
        case SDL_MOUSEBUTTONUP:
          // A release counts only after a press seen here, so each Ended has its Began.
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
          // Finger positions run from 0 to 1 across the output, hence the scaling by its size. Ids
          // start at 1 because the mouse uses 0: fingerId 0 becomes 1, and 65535 becomes 65536.
          touch(input, ph, ev.tfinger.x * w, ev.tfinger.y * h, 1 + static_cast<int>(ev.tfinger.fingerId & 0xffff));
          break;
        }
        case SDL_KEYDOWN:
          // Auto-repeat is dropped, so a held key gives a single "down" until its "up".
          if (!ev.key.repeat) key(input, keyName(ev.key.keysym.sym), "down");
          break;
        case SDL_KEYUP: key(input, keyName(ev.key.keysym.sym), "up"); break;
        case SDL_APP_WILLENTERBACKGROUND: app(input, "applicationSuspend"); break;
        case SDL_APP_DIDENTERFOREGROUND: app(input, "applicationResume"); break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) app(input, "applicationSuspend");
          if (ev.window.event == SDL_WINDOWEVENT_RESTORED) app(input, "applicationResume");
          break;
        default: break;
      }
    }
  }
  // Mouse positions come in window units but touch() wants output pixels. A window 960 units wide
  // with 1920 pixels of output gives 2; a width of 0 gives 1, to avoid dividing by zero.
  float pixelRatio() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    return ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
  }

  Letterbox box_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Uint64 start_ = 0;
  bool closed_ = false, mouseDown_ = false;
};

// Accepts 16 to 16384 on each side. Five digits at most keep std::stoi from overflowing:
// "99999x640" matches the pattern and is then refused by the range. The numbers are stored before
// that test, so w and h mean nothing when this returns false.
bool parseScreen(const std::string& s, int& w, int& h) {
  std::smatch m;
  static const std::regex re("([0-9]{1,5})x([0-9]{1,5})");
  if (!std::regex_match(s, m, re)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
}

// The hour may have one digit, the others need two: "9:05:00" gives 9, 5 and 0. "24:00:00" fits
// the pattern but fails the range test, after the outputs have been written.
bool parseLocalTime(const std::string& s, int& h, int& m, int& sec) {
  std::smatch mm;
  static const std::regex re("([0-9]{1,2}):([0-9]{2}):([0-9]{2})");
  if (!std::regex_match(s, mm, re)) return false;
  h = std::stoi(mm[1]);
  m = std::stoi(mm[2]);
  sec = std::stoi(mm[3]);
  return h < 24 && m < 60 && sec < 60;
}

// SDL_GetPrefPath creates the folder and returns it with a trailing separator, which is trimmed
// here, though a lone "/" is kept. If it returns null, "data" under the current folder is used.
std::string defaultDataDir(const std::string& appName) {
  char* p = SDL_GetPrefPath("Tarimbo", appName.c_str());
  std::string dir = p ? p : "data";
  SDL_free(p);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// Runs the script's commands; returns false when the app asked to end or the window closed.
class Driver {
 public:
  // Keeps references, so the platform, options and hooks must outlive the run.
  Driver(Platform& p, const Options& o, const AppHooks& h) : platform_(p), opt_(o), hooks_(h) {}

  // Checked before every frame, so an exit request or a closed window ends even a long wait after
  // the frame in progress.
  bool running() const { return !runtime().system.exitRequested() && !platform_.closed(); }

  void frames(int n) {
    for (int i = 0; i < n && running(); ++i) platform_.frame(pending_);
  }

  // Stops at the first frame that reaches t, so a wait is rounded up to whole frames: headless, 20
  // ms from time 0 ends at 33.3 ms. The small tolerance keeps rounding error from costing an extra
  // frame.
  void until(double t) {
    while (running() && runtime().now() < t - 1e-9) platform_.frame(pending_);
  }

  // Only queues the event; the app gets it with the next frame that some later command runs.
  void touch(Phase ph, float x, float y) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.phase = ph;
    e.x = x;
    e.y = y;
    pending_.push_back(e);
  }

  void run(const Script& script) {
    using Op = ScriptCommand::Op;
    for (auto& c : script.commands) {
      if (!running()) return;
      switch (c.op) {
        case Op::Wait: until(runtime().now() + c.ms); break;
        case Op::Down: touch(Phase::Began, c.x, c.y); break;
        case Op::Move: touch(Phase::Moved, c.x, c.y); break;
        case Op::Up: touch(Phase::Ended, c.x, c.y); break;
        case Op::Cancel: touch(Phase::Cancelled, c.x, c.y); break;
        case Op::Tap:
          touch(Phase::Began, c.x, c.y);
          // The press goes out with the first of these frames and the release with the frame after
          // the third, 50 ms later on the headless clock.
          frames(3);
          touch(Phase::Ended, c.x, c.y);
          break;
        case Op::Drag: {
          touch(Phase::Began, c.x, c.y);
          frames(1);
          // One move per frame at 60 frames a second: 200 ms gives 12 moves, and 0 ms still gives
          // 1.
          int n = std::max(1, static_cast<int>(std::lround(c.ms * 60.0 / 1000.0)));
          for (int i = 1; i <= n && running(); ++i) {
            float k = static_cast<float>(i) / static_cast<float>(n);
            touch(Phase::Moved, c.x + (c.x2 - c.x) * k, c.y + (c.y2 - c.y) * k);
            frames(1);
          }
          // Uses the end point itself, not the interpolated one, so float rounding cannot shift
          // where the drag ends.
          touch(Phase::Ended, c.x2, c.y2);
          break;
        }
        case Op::Key: {
          InputEvent e;
          e.type = InputEvent::Type::Key;
          e.key = {c.arg, "down"};
          pending_.push_back(e);
          // Puts "down" and "up" in different frames; the release waits for the next one.
          frames(1);
          e.key.phase = "up";
          pending_.push_back(e);
          break;
        }
        case Op::Suspend:
        case Op::Resume: {
          InputEvent e;
          e.type = InputEvent::Type::App;
          e.app = c.op == Op::Suspend ? "applicationSuspend" : "applicationResume";
          pending_.push_back(e);
          break;
        }
        case Op::Shot:
          // Queued input is not delivered first: a shot straight after `down` shows the stage
          // before that touch.
          if (!platform_.shot((fs::path(opt_.shots) / (c.arg + ".png")).string()))
            trace().warn("could not write shot " + c.arg);
          break;
        case Op::Dump: writeDump((fs::path(opt_.shots) / (c.arg + ".json")).string()); break;
        case Op::Quit: flush(); return;
      }
    }
    flush();
  }

  // Input still waiting for its frame (the release of a last `key`, say) is delivered before the end.
  void flush() {
    if (!pending_.empty() && running()) platform_.frame(pending_);
  }

  void forever() {
    while (running()) platform_.frame(pending_);
  }

 private:
  // The ordered JSON type writes the keys in the order they are set here. Without a state hook or
  // audio, the matching entry is an empty object, so the keys stay the same.
  void writeDump(const std::string& path) {
    auto& rt = runtime();
    nlohmann::ordered_json d;
    d["t"] = number(rt.now());
    d["scene"] = rt.scenes.currentName();
    d["state"] = hooks_.state ? hooks_.state() : nlohmann::ordered_json::object();
    d["channels"] = rt.audio ? dumpChannels(*rt.audio) : nlohmann::ordered_json::object();
    auto display = nlohmann::ordered_json::array();
    // Bottom up: the scenes' view groups, then the objects above the scenes.
    for (auto& c : rt.scenes.stage().children()) {
      if (c.get() == &rt.scenes.sceneLayer()) {
        for (auto& v : rt.scenes.sceneLayer().children()) display.push_back(dumpNode(*v));
      } else {
        display.push_back(dumpNode(*c));
      }
    }
    d["display"] = std::move(display);
    std::ofstream out(path, std::ios::binary);
    out << d.dump(1) << '\n';
    // A file that could not be opened shows up here as well, since writing to it leaves the stream
    // failed.
    if (!out) trace().warn("could not write dump " + path);
  }

  Platform& platform_;
  const Options& opt_;
  const AppHooks& hooks_;
  std::vector<InputEvent> pending_;
};

}  // namespace

int runHost(int argc, char** argv, const AppHooks& hooks) {
  Options opt;
  CLI::App cli{"Tarimbo Shapes"};
  cli.add_flag("--headless", opt.headless, "no window, no audio device, no microphone; virtual clock at 60 fps");
  cli.add_option("--script", opt.script, "run the commands of FILE, then quit")->check(CLI::ExistingFile);
  cli.add_option("--trace", opt.traceFile, "write one JSON object per line for each event");
  cli.add_option("--shots", opt.shots, "folder for shot and dump (created if missing)");
  cli.add_option("--data-dir", opt.dataDir, "the app's documents folder and preference store");
  cli.add_option("--screen", opt.screen, "the device screen in pixels, WxH")
      ->check(CLI::Validator(
          [](std::string& s) {
            int w, h;
            // A validator reports success with an empty string. The numbers are thrown away here
            // and parsed again after the command line has been accepted.
            return parseScreen(s, w, h) ? std::string() : "expected WxH in pixels, such as 960x640";
          },
          "WxH"));
  cli.add_option("--platform", opt.platform, "simulator, Android or iPhone OS")
      ->check(CLI::IsMember({"simulator", "Android", "iPhone OS"}));
  cli.add_option("--local-time", opt.localTime, "the device's local time at start, HH:MM:SS")
      ->check(CLI::Validator(
          [](std::string& s) {
            int h, m, sec;
            return parseLocalTime(s, h, m, sec) ? std::string() : "expected HH:MM:SS";
          },
          "HH:MM:SS"));
  cli.add_option("--assets", opt.assets, "the resource folder")->check(CLI::ExistingDirectory);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or the error. Help ends with 0; each parse error becomes 2, whatever code
    // CLI11 gives it.
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  parseScreen(opt.screen, opt.width, opt.height);

  Script script;
  if (!opt.script.empty()) {
    std::ifstream in(opt.script, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsed before SDL starts, so an unreadable line ends the run with 2 and no window appears.
    script = parseScript(ss.str(), opt.script);
    if (!script.error.empty()) {
      std::fprintf(stderr, "%s\n", script.error.c_str());
      return 2;
    }
  }

  auto& rt = runtime();
  trace().setTimeSource([] { return runtime().now(); });
  if (!opt.traceFile.empty() && !trace().open(opt.traceFile)) {
    std::fprintf(stderr, "--trace: cannot write %s\n", opt.traceFile.c_str());
    return 2;
  }
  std::error_code ec;
  // The error code version does not throw; a folder that cannot be made shows up later as a
  // warning when a shot or dump fails.
  fs::create_directories(opt.shots, ec);

  if (opt.headless) {
    // Nothing may reach a real device in a headless run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Both hints must be set before SDL_Init, and the headless call leaves out the video and audio
    // subsystems too.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      return 1;
    }
  } else if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();

  resources().setRoot(opt.assets.empty() ? hooks.defaultAssets : opt.assets);
  rt.system.headless = opt.headless;
  rt.system.platformName = opt.platform;
  rt.system.environment = opt.platform == "simulator" ? "simulator" : "device";
  if (!opt.localTime.empty()) {
    int h, m, s;
    parseLocalTime(opt.localTime, h, m, s);
    rt.system.setStartTime(h, m, s);
  }
  rt.system.documentsDir = opt.dataDir.empty() ? defaultDataDir(hooks.appName) : opt.dataDir;
  // Must come before the preferences are opened in this folder.
  fs::create_directories(rt.system.documentsDir, ec);
  rt.preferences.open(rt.system.documentsDir);

  // The screen the app believes it has; the window shows it scaled to whatever it really gets.
  setScreen(opt.width, opt.height);
  std::unique_ptr<Platform> platform;
  if (opt.headless) {
    platform = std::make_unique<HeadlessPlatform>(opt.width, opt.height);
    rt.audio = std::make_unique<Audio>(makeVirtualBackend());
  } else {
    // Held by its own type first, because ok() is not part of Platform.
    auto w = std::make_unique<WindowPlatform>(opt.width, opt.height, "Tarimbo Shapes");
    if (!w->ok()) {
      std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
      return 1;
    }
    platform = std::move(w);
    rt.audio = std::make_unique<Audio>(makeMixerBackend());
  }
  textEngine().install();

  if (hooks.start) hooks.start();
  Driver driver(*platform, opt, hooks);
  // A headless run without a script runs no frames: the app is started and then stopped.
  if (!opt.script.empty()) driver.run(script);
  else if (!opt.headless) driver.forever();

  // Orderly shutdown: the app's workers first, then everything the scenes hold. The trace
  // ends with the run: what shutting down stops is not something the app did.
  trace().close();
  if (hooks.stop) hooks.stop();
  rt.reset();
  if (rt.audio) rt.audio->stop(0);
  // The window and renderer must be destroyed while SDL is still up.
  platform.reset();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}

}  // namespace eng
