// Drawing cost of a busy frame in the headless (software) renderer at
// 1136 × 640: 200 pictures, turned, scaled and faded, as a game scene full of
// food pieces or a story page with its figures' parts would have them.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/display/display.h"
#include "engine/graphics/images.h"
#include "engine/graphics/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/services/resources.h"
#include "tests/support/engine_up.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 1136, kScreenH = 640, kImages = 200;

// A resource folder with one 128 × 128 picture: a disc with a soft edge, so
// blending does real work.
fs::path makeAssets() {
  fs::path root = fs::temp_directory_path() / "tarimbo-render-bench";
  fs::create_directories(root / "img");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      float d = std::hypot(x - 63.5f, y - 63.5f);
      auto a = static_cast<uint32_t>(std::clamp((64 - d) * 32, 0.0f, 255.0f));
      static_cast<uint32_t*>(s->pixels)[y * 128 + x] = a << 24 | (x * 2) << 16 | (y * 2) << 8 | 0x80;
    }
  IMG_SavePNG(s, (root / "img/piece@2x.png").string().c_str());
  SDL_FreeSurface(s);
  return root;
}

// 200 pictures spread over the screen, margins included. `turned`: each at its
// own angle (textured triangles); otherwise upright (SDL's rectangle fast path).
std::shared_ptr<eng::Group> makeStage(bool turned) {
  auto stage = eng::make<eng::Group>();
  for (int i = 0; i < kImages; ++i) {
    auto img = eng::make<eng::Image>();
    img->file = "img/piece.png";
    img->width = img->height = 64;
    img->x = -44 + std::fmod(i * 37.3f, 568.0f);
    img->y = std::fmod(i * 53.7f, 320.0f);
    img->xScale = 0.75f + 0.5f * std::fmod(i * 0.37f, 1.0f);
    img->yScale = img->xScale;
    img->rotation = turned ? std::fmod(i * 29.0f, 360.0f) : 0;
    img->alpha = 0.6f + 0.4f * std::fmod(i * 0.61f, 1.0f);
    stage->insert(img);
  }
  return stage;
}

void drawFrames(benchmark::State& state, bool turned) {
  static fs::path root = makeAssets();
  eng::test::EngineUp up{{.resourceRoot = root.string(), .screenWidth = kScreenW, .screenHeight = kScreenH}};
  auto stage = makeStage(turned);
  eng::OffscreenRenderer off(kScreenW, kScreenH);
  off.renderer().draw(*stage);  // decode and upload outside the timing
  for (auto _ : state) {
    off.renderer().draw(*stage);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

void BM_Draw200TurnedImages(benchmark::State& state) { drawFrames(state, true); }
void BM_Draw200UprightImages(benchmark::State& state) { drawFrames(state, false); }

// For comparison: 200 stroked discs, all smoothed edges (many thin blended triangles).
void BM_Draw200StrokedCircles(benchmark::State& state) {
  eng::test::EngineUp up{{.screenWidth = kScreenW, .screenHeight = kScreenH}};
  auto stage = eng::make<eng::Group>();
  for (int i = 0; i < kImages; ++i) {
    auto c = eng::make<eng::Circle>();
    c->x = -44 + std::fmod(i * 37.3f, 568.0f);
    c->y = std::fmod(i * 53.7f, 320.0f);
    c->radius = 12 + std::fmod(i * 7.0f, 20.0f);
    c->fill = {0.9f, 0.5f, 0.2f, 0.8f};
    c->stroke = {0.2f, 0.1f, 0, 1};
    c->strokeWidth = 3;
    stage->insert(c);
  }
  eng::OffscreenRenderer off(kScreenW, kScreenH);
  for (auto _ : state) {
    off.renderer().draw(*stage);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

BENCHMARK(BM_Draw200TurnedImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw200UprightImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw200StrokedCircles)->Unit(benchmark::kMillisecond);

}  // namespace
