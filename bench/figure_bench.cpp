// The app's figures: reading every skeleton file of the app (target: under 30 ms
// in all), and advancing and posing figures in the display list every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/display/objects.h"
#include "engine/services/resources.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/figures/skeleton_figure.h"
#include "tests/support/engine_up.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(TARIMBO_SOURCE_DIR) / "assets";

// The list of files is built once outside the timing, from the top level of the assets folder
// only, since directory_iterator does not descend into subfolders.
void BM_ReadEverySkeletonFileOfTheApp(benchmark::State& state) {
  std::vector<fs::path> files;
  for (auto& f : fs::directory_iterator(kAssets))
    if (f.path().extension() == ".json") files.push_back(f.path());
  for (auto _ : state) {
    // Opening and reading each file is timed along with the parsing, and one iteration covers the
    // whole list, so the reported time is for all files together.
    for (auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      eng::skel::SkeletonJson reader;
      // Keeps the compiler from dropping a parse whose result is not used.
      benchmark::DoNotOptimize(reader.read(ss.str()));
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadEverySkeletonFileOfTheApp)->Unit(benchmark::kMillisecond);

void BM_AdvanceAndPoseTenFigures(benchmark::State& state) {
  // Declared before the group and the figures, so it is destroyed after them.
  eng::test::EngineUp up{{.resourceRoot = kAssets.string()}};
  auto root = eng::newGroup();
  const char* files[][2] = {{"king-p1.json", "king-p1-p4-images/"}, {"queen-p2.json", "queen-p2-images/"},
                            {"dumpo-p3.json", "dumpo-p3-images/"},  {"shopkeeper.json", "shopkeeper-images/"},
                            {"dumpo-p5.json", "dumpo-p5-images/"}};
  // Runs parallel to files: entry k is played on the skeleton in row k, so both need the same
  // order and length.
  const char* idle[] = {"idle-p1", "idle-p2", "idle-p3", "idle-sk", "idle-p5"};
  std::vector<std::shared_ptr<eng::SkeletonFigure>> figures;
  for (int i = 0; i < 10; ++i) {
    // Ten figures from five rows: i = 2 and i = 7 both build row 2.
    auto f = eng::SkeletonFigure::build({files[i % 5][0], files[i % 5][1], 0.25f}, *root, "figure");
    f->play(idle[i % 5], true);
    figures.push_back(f);
  }
  // Each iteration moves all ten figures on by a 60th of a second from where the last left them;
  // nothing is drawn.
  for (auto _ : state)
    for (auto& f : figures) f->advance(1.0 / 60.0);
}
BENCHMARK(BM_AdvanceAndPoseTenFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
