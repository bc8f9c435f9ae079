// Loading a scene's pictures: the first story page's, at the @2x variant a
// 1136 x 640 window takes. Compare within one run:
//  - BM_DecodeMarked against BM_DecodeAndBleed: what the art build's edge
//    bleeding saves on each load (the app skips it for marked files);
//  - BM_FrameThreadShareInTheBackground against BM_DecodeMarked: what a
//    window's frame thread still spends on a scene's pictures when workers
//    decode them (reading the files and checking them).
// Notes, on the shared 15-core machine under load (RelWithDebInfo):
//   before: every load decoded and bled on the frame thread, 100-300 ms of
//   update at each page change in a window (bench/README.md);
//   BM_DecodeAndBleed / BM_DecodeMarked about 3; the frame thread's share in
//   the background a few percent of BM_DecodeMarked.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/images.h"
#include "engine/graphics/letterbox.h"
#include "engine/graphics/png_decode.h"
#include "engine/services/resources.h"
#include "tests/support/engine_up.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(TARIMBO_SOURCE_DIR) + "/assets";

// The page's pictures as resource paths, and each file's bytes.
struct Page {
  std::vector<std::string> paths;
  std::vector<std::vector<uint8_t>> files;
};

const Page& pageOne() {
  static const Page page = [] {
    Page p;
    for (const auto& f : fs::directory_iterator(kAssets + "/img/page1")) {
      const std::string name = f.path().filename().string();
      if (f.path().extension() != ".png" || name.find("@2x") != std::string::npos) continue;
      fs::path file = f.path().parent_path() / eng::variantPath(name, 2);  // the window's variant, where there is one
      if (!fs::exists(file)) file = f.path();
      std::ifstream in(file, std::ios::binary);
      p.files.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      p.paths.push_back("img/page1/" + name);
    }
    return p;
  }();
  return page;
}

void decodeAll(benchmark::State& state, bool bleed) {
  for (auto _ : state) {
    for (const auto& bytes : pageOne().files) {
      std::string error;
      eng::Pixels p = eng::decodePng(bytes.data(), bytes.size(), error);
      if (!p.empty() && bleed) eng::bleedEdges(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pageOne().files.size()));
}

void BM_DecodeMarked(benchmark::State& state) { decodeAll(state, false); }
void BM_DecodeAndBleed(benchmark::State& state) { decodeAll(state, true); }

// What request() costs the frame thread with the workers on; their decoding is
// waited for outside the timing.
void BM_FrameThreadShareInTheBackground(benchmark::State& state) {
  eng::test::EngineUp up{{.resourceRoot = kAssets, .screenWidth = 1136, .screenHeight = 640}};
  auto& images = up->images;
  images.setBackgroundDecoding(true);
  for (auto _ : state) {
    for (const auto& path : pageOne().paths) images.request(path);
    state.PauseTiming();
    for (const auto& path : pageOne().paths) images.get(path);
    images.clear();
    state.ResumeTiming();
  }
  images.setBackgroundDecoding(false);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pageOne().paths.size()));
}

BENCHMARK(BM_DecodeMarked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndBleed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameThreadShareInTheBackground)->Unit(benchmark::kMillisecond);

}  // namespace
