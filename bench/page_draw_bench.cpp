// What a story page costs to draw, against a calibration drawn by the same kind of
// renderer in the same run: 200 turned quads of 100 × 100 pixels at their own
// opacities, the yardstick the window's frame-time probe uses too. The app runs
// headless at 1136 × 640 up to page 6 (the busiest page: the dinner, four figures,
// the text strip); then, inside that frame, page 6 and the calibration are drawn in
// turn frame by frame, each on a renderer of its own (the software one; and, where
// there is a display, the one the app's window draws with, with compact textures
// and without), and the ratio of each to the calibration is reported (`x_calib`,
// `x_calib_full`). An empty frame in the window gives the floor. Goal: page 6 at
// most 0.5.
//
// Medians of 200 frames each, on a busy 15-core machine; the window is OpenGL on
// llvmpipe under Xvfb (DISPLAY set). The ratios move with the load: the
// calibration is one call spread over llvmpipe's threads, the present is not.
//   before the backdrop layer (invisible hit areas already skipped), two runs:
//     software  page 26.2 to 27.1 ms, calibration 59.3 to 60.3 ms: 0.43 to 0.46
//     window    page 35.9 to 36.2 ms, calibration 26.0 to 27.3 ms: 1.33 to 1.38
//   with the backdrop layer (the wings, the picture and the still pictures drawn
//   once into a texture copied in each frame) and calls off the screen skipped:
//     software  page 19.9 to 24.9 ms, calibration 62.1 to 80.1 ms: 0.31 to 0.32
//     window    page 24.4 to 24.7 ms, calibration 26.3 to 26.5 ms: 0.92 to 0.94
//   with compact textures in the window (pictures drawn at half their pixels or
//   less shrunk when uploaded: Dumpo's parts, the clock, the table, the chairs, the
//   buttons), each run paired with full textures, load average 14 to 28:
//     window    compact 1.19 to 1.34, full textures 1.21 to 1.48: 2 to 10 % less
//     empty window frame 0.14 to 0.24
//     software  0.37 (shots keep full textures: unchanged)
//   Atlases (the small pictures of a folder in one texture, each figure one call,
//   47 calls a frame from 82) measured on the live pages, paired in one process
//   against full textures: page 6 0.90 to 0.91 with shrinking, but pages 3 and 5
//   1.09 to 1.27 (atlas alone: page 3 1.04 to 1.12, page 6 0.98 to 1.00), so they
//   are off (Renderer::setAtlases); shrinking alone: 0.85 to 0.94 on pages 3, 5, 6.
// What is left on llvmpipe: an empty frame (clear and present) 0.1 to 0.3 of the
// calibration, the layer's full-screen copy 0.2 to 0.25, 55 calls sent a frame (all
// of them merged into one would save about 0.15, texture switches about as much)
// and the pixels of the moving figures, the table over them and the strip. Below
// 0.5 needs frames that redraw only what moved, which needs a back buffer kept from
// one present to the next: SDL leaves it undefined, and this GLX offers no buffer
// age to tell.
// Since then a window with no graphics device draws with SDL's software renderer
// (the window's renderer here too; SDL_RENDER_DRIVER=opengl SDL_RENDER_VSYNC=0
// brings llvmpipe back). Quiet machine, one run each:
//     window, software  page 5.6 ms, calibration 17.4 ms: 0.32 (full textures 0.36)
//                       empty frame 0.015
//     window, OpenGL    page 1.8 ms, calibration 2.0 ms: 0.92; empty frame 0.33
//   on two cores (taskset -c 2,3, LP_NUM_THREADS=2):
//     window, software  page 5.1 ms, calibration 15.5 ms: 0.33
//     window, OpenGL    page 7.1 ms, calibration 5.1 ms: 1.40
// The calibration's turned quads are what the software renderer does worst: on
// many cores llvmpipe draws the page faster, on two it is the slower.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/display/display.h"
#include "engine/frame/runtime.h"
#include "engine/render/renderer.h"
#include "engine/platform/host/host.h"
#include "engine/platform/window/frame_probe.h"
#include "engine/platform/window/window_platform.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 1136, kScreenH = 640;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs the app headless through `script`; once `scene` has been shown for a while,
// `measure` gets the stage (inside a frame, so everything is alive). Once a process:
// the app keeps some of its state from one run to the next.
bool onScene(const std::string& script, const std::string& scene, const std::function<void(eng::Group&)>& measure) {
  const fs::path dir = fs::temp_directory_path() / "tarimbo-page-draw-bench";
  fs::create_directories(dir / "data");
  std::ofstream(dir / "script.txt") << script;
  const std::string scriptPath = (dir / "script.txt").string(), data = (dir / "data").string();
  const std::string assets = std::string(TARIMBO_SOURCE_DIR) + "/assets";
  std::vector<std::string> args = {"bench",  "--headless",   "--script", scriptPath, "--screen", "1136x640",
                                   "--local-time", "09:00:00", "--data-dir", data, "--assets", assets};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  eng::AppHooks hooks;
  hooks.appName = "Tarimbo Shapes bench";
  hooks.defaultAssets = assets;
  bool done = false;
  double shownAt = -1;
  hooks.start = [&] {
    tarimbo::startApp();
    eng::runtime().addFrameListener([&](double now) {
      if (done) return;
      if (eng::runtime().scenes.currentName() != scene) return;
      if (shownAt < 0) shownAt = now;
      if (now - shownAt < 2500) return;  // faded in, the strip in place
      done = true;
      measure(eng::runtime().scenes.stage());
    });
  };
  hooks.stop = [] { tarimbo::stopApp(); };
  hooks.state = [] { return tarimbo::dumpState(); };
  eng::runHost(static_cast<int>(argv.size()), argv.data(), hooks);
  return done;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string toPage6() {
  std::string script = "wait 1000\ntap 370 190\n";
  for (int i = 1; i < 6; ++i) script += "wait 3000\ndrag 400 150 300 150 200\n";
  return script + "wait 4000\n";
}

// Draws `stage` with each of `pages` and the calibration with `calib` in turn, frame
// by frame, so all are measured under the same load; `finish` ends each frame (a
// present, for a window). Reports, for each page renderer, its median and its ratio
// to the calibration's (`x_calib`, then `x_calib_NAME`), and its calls of a frame.
struct Page {
  std::string name;  // "" for the first
  eng::Renderer* renderer;
};
void compare(benchmark::State& state, eng::Group& stage, const std::vector<Page>& pages, eng::Renderer& calib,
             const std::function<void()>& finish) {
  auto yardstick = eng::calibrationStage(kScreenW, kScreenH);
  for (int i = 0; i < 3; ++i) {  // decoding, uploads and the backdrop layer outside the timing
    for (const Page& p : pages) {
      p.renderer->draw(stage);
      finish();
    }
    calib.draw(*yardstick);
    finish();
  }
  std::vector<std::vector<double>> pageMs(pages.size());
  std::vector<double> calibMs;
  for (auto _ : state) {
    for (size_t k = 0; k < pages.size(); ++k) {
      auto t0 = Clock::now();
      pages[k].renderer->draw(stage);
      finish();
      pageMs[k].push_back(ms(Clock::now() - t0));
    }
    auto t0 = Clock::now();
    calib.draw(*yardstick);
    finish();
    calibMs.push_back(ms(Clock::now() - t0));
  }
  const double c = median(calibMs);
  state.counters["calib_ms"] = c;
  for (size_t k = 0; k < pages.size(); ++k) {
    const std::string suffix = pages[k].name.empty() ? "" : "_" + pages[k].name;
    const double p = median(pageMs[k]);
    const auto& last = pages[k].renderer->lastFrame();
    state.counters["page_ms" + suffix] = p;
    state.counters["x_calib" + suffix] = c > 0 ? p / c : 0;
    state.counters["calls" + suffix] = last.calls - last.fromLayer;
  }
}

// Page 6, alive inside one frame of the run while the benchmarks run.
eng::Group* page6 = nullptr;

// The software renderer, as headless shots draw.
void BM_Page6Software(benchmark::State& state) {
  if (!page6) return state.SkipWithError("page 6 was not reached");
  eng::OffscreenRenderer page(kScreenW, kScreenH), calib(kScreenW, kScreenH);
  compare(state, *page6, {{"", &page.renderer()}}, calib.renderer(), [] {});
}
BENCHMARK(BM_Page6Software)->Unit(benchmark::kMillisecond)->Iterations(200);

// Runs `draw` on the renderer the app's window draws with; needs a display
// (DISPLAY=:99 after `Xvfb :99 &`).
void inWindow(benchmark::State& state, const std::function<void(SDL_Renderer*)>& draw) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("no display");
  if (!page6) return state.SkipWithError("page 6 was not reached");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");  // the headless run asked for none
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
  SDL_Window* window = SDL_CreateWindow("page draw bench", 0, 0, kScreenW, kScreenH, SDL_WINDOW_SHOWN);
  SDL_Renderer* sdl = window ? eng::createWindowRenderer(window) : nullptr;
  if (sdl) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(info.name);
    draw(sdl);
  } else {
    state.SkipWithError(SDL_GetError());
  }
  if (sdl) SDL_DestroyRenderer(sdl);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Page 6 in the window, each frame presented: with compact textures as the app's
// window draws (`x_calib`), and with every picture a texture of its own at full size
// (`x_calib_full`), as before them.
void BM_Page6Window(benchmark::State& state) {
  inWindow(state, [&](SDL_Renderer* sdl) {
    eng::Renderer page(sdl), full(sdl), calib(sdl);
    full.setCompactTextures(false);
    compare(state, *page6, {{"", &page}, {"full", &full}}, calib, [sdl] { SDL_RenderPresent(sdl); });
  });
}
BENCHMARK(BM_Page6Window)->Unit(benchmark::kMillisecond)->Iterations(200);

// The floor of any frame in the window: a clear and a present.
void BM_EmptyWindow(benchmark::State& state) {
  inWindow(state, [&](SDL_Renderer* sdl) {
    eng::Renderer page(sdl), calib(sdl);
    eng::Group nothing;
    compare(state, nothing, {{"", &page}}, calib, [sdl] { SDL_RenderPresent(sdl); });
  });
}
BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

// The app is run once, up to page 6, and every benchmark runs inside that frame.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bool reached = onScene(toPage6(), "sixthPage1", [](eng::Group& stage) {
    page6 = &stage;
    benchmark::RunSpecifiedBenchmarks();
    page6 = nullptr;
  });
  if (!reached) benchmark::RunSpecifiedBenchmarks();  // each reports that page 6 was not reached
  benchmark::Shutdown();
  return 0;
}
