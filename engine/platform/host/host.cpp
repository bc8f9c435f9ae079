#include "engine/platform/host/host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/audio/audio_backend.h"
#include "engine/audio/recorder.h"
#include "engine/platform/headless/driver.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/invariants.h"
#include "engine/platform/headless/script.h"
#include "engine/base/trace.h"
#include "engine/engine.h"
#include "engine/platform/options.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/window/display_check.h"
#include "engine/platform/window/window_platform.h"
#include "engine/services/resources.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/browser/browser_platform.h"
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string defaultDataDir(const AppHooks& hooks) {
  // An empty or relative XDG_DATA_HOME is to be ignored, as if unset; SDL would put
  // the folder at the file system's root, or under whatever folder the app starts in.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/') ::unsetenv("XDG_DATA_HOME");
  char* p = SDL_GetPrefPath(hooks.organization.c_str(), hooks.appName.c_str());
  std::string dir = p ? p : "data";
  SDL_free(p);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// Where the data folder is when --data-dir is not given, for --help, which must not create it
// (SDL_GetPrefPath does).
std::string dataDirForHelp(const AppHooks& hooks) {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // As defaultDataDir: an XDG_DATA_HOME that is not an absolute path counts as unset.
  std::string base = xdg && xdg[0] == '/' ? xdg : home && *home ? std::string(home) + "/.local/share" : "";
  if (!base.empty()) return base + "/" + hooks.organization + "/" + hooks.appName;
#endif
  return "the per-user data folder for " + hooks.organization + "/" + hooks.appName;
}

// Far beyond any real script; keeps a script that never ends (a device, a pipe
// that goes on) from filling the memory.
constexpr std::streamsize kMaxScriptBytes = std::streamsize{64} << 20;

// Reads the whole script before anything runs, so a bad line stops the run before it starts.
bool readScript(const std::string& file, Script& script) {
  if (file.empty()) return true;
  std::ifstream in(file, std::ios::binary);
  // In pieces: a buffer of the cap's size would be 64 MB to clear at every start.
  std::string text;
  char piece[65536];
  while (in && static_cast<std::streamsize>(text.size()) <= kMaxScriptBytes) {
    in.read(piece, sizeof piece);
    text.append(piece, static_cast<size_t>(in.gcount()));
  }
  if (static_cast<std::streamsize>(text.size()) > kMaxScriptBytes) {
    std::fprintf(stderr, "%s: the script is larger than 64 MB\n", file.c_str());
    return false;
  }
  script = parseScript(text, file);
  if (script.error.empty()) return true;
  std::fprintf(stderr, "%s\n", script.error.c_str());
  return false;
}

bool startSdl(bool headless, const AppHooks& hooks) {
  // Our own handlers end the run (stop_signals.h); SDL's would only queue a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (headless) {
    // Nothing may reach a real device in a headless run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  } else {
    if (std::string none = missingDisplay(); !none.empty()) {
      std::fprintf(stderr, "%s\n", none.c_str());
      return false;
    }
    // The sound server lists the app by its name; launchers tie the window to the
    // desktop entry by its class (a variable the user may set first).
    SDL_SetHint(SDL_HINT_APP_NAME, hooks.appName.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, hooks.appName.c_str());
    if (!hooks.appId.empty()) {
      SDL_setenv("SDL_VIDEO_X11_WMCLASS", hooks.appId.c_str(), 0);
      SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", hooks.appId.c_str(), 0);
    }
  }
  Uint32 flags = headless ? SDL_INIT_EVENTS | SDL_INIT_TIMER
                          : SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (SDL_Init(flags) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return false;
  }
  if (std::string none = headless ? "" : invisibleVideoDriver(); !none.empty()) {
    std::fprintf(stderr, "%s\n", none.c_str());
    SDL_Quit();
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  return true;
}

void stopSdl() {
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

// The device facts the app will see.
System describeDevice(const Options& opt, const AppHooks& hooks) {
  System s;
  s.headless = opt.headless;
  s.platformName = opt.platform;
  s.environment = opt.platform == "simulator" ? "simulator" : "device";
  if (opt.hour >= 0) s.setStartTime(opt.hour, opt.minute, opt.second);
  s.documentsDir = opt.dataDir.empty() ? defaultDataDir(hooks) : opt.dataDir;
  return s;
}

// What the chosen platform plugs into the engine: the trace, the device, the sound and the microphone.
EngineSetup engineSetup(const Options& opt, const AppHooks& hooks, Trace trace) {
  EngineSetup s;
  s.trace = std::move(trace);
  s.resourceRoot = opt.assets.empty() ? hooks.defaultAssets : opt.assets;
  // The screen the app believes it has; the window shows it scaled to whatever it really gets.
  s.screenWidth = opt.width;
  s.screenHeight = opt.height;
  s.system = describeDevice(opt, hooks);
  s.openPreferences = true;
  s.audio = opt.headless ? makeVirtualBackend : makeMixerBackend;
  if (!opt.microphone.empty()) s.microphone = [file = opt.microphone] { return makeFileMicrophone(file); };
  else if (opt.headless) s.microphone = makeVirtualMicrophone;
#if defined(__EMSCRIPTEN__)
  else s.microphone = makeBrowserMicrophone;
#endif
  return s;
}

// The run itself, between SDL coming up and going down: the engine is built first and goes
// last; the platform lives inside it; the app starts once both are up and stops before either goes.
int run(const Options& opt, const Script& script, const AppHooks& hooks, Trace log) {
#if defined(__EMSCRIPTEN__)
  if (!opt.headless) {  // the page runs the frames from here on
    runInBrowser(engineSetup(opt, hooks, std::move(log)), opt, hooks);
    return 0;
  }
#endif
  Engine engine(engineSetup(opt, hooks, std::move(log)));
  std::unique_ptr<Platform> platform = opt.headless
                                           ? makeHeadlessPlatform(opt.width, opt.height)
                                           : makeWindowPlatform(opt.width, opt.height, hooks.appName, opt.fullscreen);
  if (!platform) {
    std::fprintf(stderr, "cannot open a window: %s%s\n", SDL_GetError(), kUseHeadless);
    return 1;
  }

  InvariantChecker checker;
  if (opt.checkInvariants) checker.start(hooks.invariants);
  if (hooks.start) hooks.start();
  Driver driver(*platform, opt, hooks, opt.checkInvariants ? &checker : nullptr);
  if (!opt.script.empty()) driver.run(script);
  else if (!opt.headless) driver.forever();

  // Orderly shutdown: the app's workers first, then everything the scenes hold. The trace
  // ends with the run: what shutting down stops is not something the app did.
  checker.stop();
  // A run a signal ended is the app's own end: what stopping it finishes (a recording
  // under way) is traced like anything else it does.
  const bool byDevice = stopSignal() != 0;
  if (byDevice && hooks.stop) hooks.stop();
  engine.trace.close();
  if (!byDevice && hooks.stop) hooks.stop();
  engine.runtime.reset();
  if (engine.runtime.audio) engine.runtime.audio->stop(0);
  platform.reset();
  if (stopSignal()) return 128 + stopSignal();
  return checker.broken() ? 3 : 0;
}

}  // namespace

int runHost(int argc, char** argv, const AppHooks& hooks) {
  catchStopSignals();
#if defined(__GLIBC__)
  // Pictures and decoded sounds are buffers of megabytes that come and go with
  // the scenes. glibc raises its mmap threshold each time such a buffer is freed,
  // after which they are carved from the heap and never handed back; a fixed
  // threshold keeps them in mappings of their own that go back when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  Options opt;
  if (int status = parseOptions(argc, argv, hooks.appName, hooks.version, dataDirForHelp(hooks), opt); status >= 0) return status;
  Script script;
  if (!readScript(opt.script, script)) return 2;

  Trace log;
  if (!opt.traceFile.empty() && !log.open(opt.traceFile)) {
    std::fprintf(stderr, "--trace: cannot write %s\n", opt.traceFile.c_str());
    return 2;
  }
  std::error_code ec;
  fs::create_directories(opt.shots, ec);

  if (!startSdl(opt.headless, hooks)) return 1;
  int status = run(opt, script, hooks, std::move(log));
  stopSdl();
  return status;
}

}  // namespace eng
