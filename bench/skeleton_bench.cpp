// Skeleton runtime costs: reading a typical figure file, one frame of ten such
// figures (advance, apply, world transforms, draw list), and one frame of every
// rig the app ships. A frame of ten figures should stay well under 0.2 ms on one
// core.
//
// Baseline (before posing went to single-precision trigonometry, one sine and
// cosine per unsheared bone, region matrices worked out when read), medians of
// alternating runs on a busy 15-core machine:
//   BM_TenFiguresFrame             64 us     after: 38 to 51 us
//   BM_TenFiguresFrameWhileMixing  104 us    after: 85 to 104 us
//   BM_AppRigsFrame                35 us     after: 24 to 32 us
//   the app's 25 rigs through every animation, under callgrind:
//                                  147 M instructions, after: 98 M
//
// Then (sine and cosine together from a polynomial in degrees, bones whose pose
// and parent stayed put keep their world transform, no division in the key
// search, the bone timeline table read instead of rebuilt): nine alternating
// runs of the baseline build and this one, each benchmark for a second, median
// of the nine paired ratios (baseline time / this time):
//   BM_TenFiguresFrame   57.7 us -> 35.5 us   1.63 times as fast
//   BM_AppRigsFrame      36.8 us -> 24.0 us   1.63 times as fast
//   BM_AppRigsEveryAnimation under callgrind (posing only):
//                        36.1 M -> 24.0 M (the step before) -> 22.1 M instructions
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_json.h"

using namespace eng::skel;

namespace {

constexpr int kBones = 30, kSlots = 20, kFigures = 10;

// Bezier keys of one field; two-value timelines (translate, scale) need a curve per value.
std::string keys(int bone, float duration, int count, const char* field, float amplitude, float base,
                 int values = 1) {
  std::string out = "[";
  for (int k = 0; k <= count; ++k) {
    float t = duration * k / count, v = base + amplitude * ((k + bone) % 3 - 1);
    float next = duration * (k + 1) / count;
    out += (k ? "," : "") + std::string("{\"time\":") + std::to_string(t) + ",\"" + field + "\":" + std::to_string(v);
    if (k < count) {
      std::string curve = std::to_string(t + (next - t) / 3) + "," + std::to_string(v) + "," +
                          std::to_string(t + 2 * (next - t) / 3) + "," + std::to_string(v + amplitude);
      out += ",\"curve\":[" + curve + (values == 2 ? "," + curve : "") + "]";
    }
    out += "}";
  }
  return out + "]";
}

// A figure shaped like the app's characters: a tree of 30 bones, 20 region slots,
// an idle loop keying every bone and a speaking loop with mouth shapes and tints.
std::string typicalFigure() {
  std::string j = R"({"skeleton":{"spine":"4.2.43"},"bones":[{"name":"root"})";
  for (int i = 1; i < kBones; ++i) {
    j += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"" + (i == 1 ? std::string("root") : "b" + std::to_string(i / 2)) +
         "\",\"x\":" + std::to_string(10 + i) + ",\"y\":" + std::to_string(i % 5) + ",\"rotation\":" +
         std::to_string(i * 7 % 90) + ",\"length\":20" + (i % 7 == 0 ? ",\"inherit\":\"noScale\"" : "") + "}";
  }
  j += R"(],"slots":[)";
  for (int i = 0; i < kSlots; ++i)
    j += std::string(i ? "," : "") + "{\"name\":\"s" + std::to_string(i) + "\",\"bone\":\"b" + std::to_string(i + 5) +
         "\",\"attachment\":\"part" + std::to_string(i) + "\"}";
  j += R"(],"skins":[{"name":"default","attachments":{)";
  for (int i = 0; i < kSlots; ++i)
    j += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\":{\"part" + std::to_string(i) +
         "\":{\"x\":4,\"y\":2,\"rotation\":10,\"width\":60,\"height\":40},\"alt" + std::to_string(i) +
         "\":{\"width\":60,\"height\":40}}";
  j += R"(}}],"animations":{"idle":{"bones":{)";
  for (int i = 1; i < kBones; ++i) {
    j += std::string(i > 1 ? "," : "") + "\"b" + std::to_string(i) + "\":{\"rotate\":" + keys(i, 4, 6, "value", 8, 0);
    if (i % 3 == 0) j += ",\"translate\":" + keys(i, 4, 4, "x", 3, 0, 2);
    if (i % 4 == 0) j += ",\"scale\":" + keys(i, 4, 4, "x", 0.05f, 1, 2);
    j += "}";
  }
  j += R"(}},"speak":{"slots":{"s0":{"attachment":[)";
  for (int k = 0; k < 10; ++k)
    j += std::string(k ? "," : "") + "{\"time\":" + std::to_string(k * 0.2) + ",\"name\":\"" + (k % 2 ? "alt0" : "part0") + "\"}";
  j += R"(]},"s1":{"rgba":[{"time":0,"color":"ffffffff"},{"time":1,"color":"ffccccff"},{"time":2,"color":"ffffffff"}]}},"bones":{)";
  for (int i = 1; i < kBones; ++i)
    j += std::string(i > 1 ? "," : "") + "\"b" + std::to_string(i) + "\":{\"rotate\":" + keys(i, 2, 8, "value", 12, 5) + "}";
  j += "}}}}";
  return j;
}

const std::string& figureText() {
  static const std::string text = typicalFigure();
  return text;
}

void BM_ReadTypicalFigure(benchmark::State& state) {
  std::string warning;
  for (auto _ : state) {
    SkeletonJson reader([&](const std::string& w) { warning = w; });
    reader.scale = 0.27f;
    benchmark::DoNotOptimize(reader.read(figureText()));
  }
  if (!warning.empty()) state.SkipWithError(warning.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * figureText().size()));
}
BENCHMARK(BM_ReadTypicalFigure)->Unit(benchmark::kMicrosecond);

struct Figures {
  Figures() {
    SkeletonJson reader;
    reader.scale = 0.27f;
    data = reader.read(figureText());
    stateData = std::make_shared<AnimationStateData>(data);
    stateData->setMix("idle", "speak", 0.6f);
    stateData->setMix("speak", "idle", 0.6f);
    for (int i = 0; i < kFigures; ++i) {
      skeletons.push_back(std::make_unique<Skeleton>(data));
      states.push_back(std::make_unique<AnimationState>(stateData));
      states.back()->setAnimation(0, "idle", true);
      states.back()->update(0.37f * i);  // not all in step
    }
  }
  [[gnu::noinline]] void frame(std::vector<RegionDraw>& draws) {  // a symbol of its own, for profiles
    for (int i = 0; i < kFigures; ++i) {
      states[i]->update(1 / 60.f);
      states[i]->apply(*skeletons[i]);
      skeletons[i]->updateWorldTransform();
      skeletons[i]->regionsToDraw(draws);
      benchmark::DoNotOptimize(draws.data());
    }
  }
  std::shared_ptr<const SkeletonData> data;
  std::shared_ptr<AnimationStateData> stateData;
  std::vector<std::unique_ptr<Skeleton>> skeletons;
  std::vector<std::unique_ptr<AnimationState>> states;
};

// One frame of ten figures looping their idle animation.
void BM_TenFiguresFrame(benchmark::State& state) {
  Figures figures;
  std::vector<RegionDraw> draws;
  for (auto _ : state) figures.frame(draws);
}
BENCHMARK(BM_TenFiguresFrame)->Unit(benchmark::kMicrosecond);

// The same while every figure is in a cross-fade (switching every 0.5 s).
void BM_TenFiguresFrameWhileMixing(benchmark::State& state) {
  Figures figures;
  std::vector<RegionDraw> draws;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0) {
      for (auto& s : figures.states)
        s->setAnimation(0, s->currentAnimationName() == "idle" ? "speak" : "idle", true);
    }
    figures.frame(draws);
  }
}
BENCHMARK(BM_TenFiguresFrameWhileMixing)->Unit(benchmark::kMicrosecond);

// Every skeleton file the app ships, read.
std::vector<std::shared_ptr<const SkeletonData>> appRigs() {
  std::vector<std::shared_ptr<const SkeletonData>> rigs;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TARIMBO_SOURCE_DIR) + "/assets")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    SkeletonJson reader;
    rigs.push_back(reader.read(text.str()));
  }
  return rigs;
}

// One frame of each rig in the app's assets, each looping its first animation.
void BM_AppRigsFrame(benchmark::State& state) {
  struct Rig {
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
  };
  std::vector<Rig> rigs;
  for (const auto& data : appRigs()) {
    if (data->animations.empty()) continue;
    Rig rig{data, std::make_unique<Skeleton>(data),
            std::make_unique<AnimationState>(std::make_shared<AnimationStateData>(data))};
    rig.state->setAnimation(0, data->animations.front().name, true);
    rigs.push_back(std::move(rig));
  }
  std::vector<RegionDraw> draws;
  for (auto _ : state) {
    for (Rig& r : rigs) {
      r.state->update(1 / 60.f);
      r.state->apply(*r.skeleton);
      r.skeleton->updateWorldTransform();
      r.skeleton->regionsToDraw(draws);
      benchmark::DoNotOptimize(draws.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rigs.size()));
}
BENCHMARK(BM_AppRigsFrame)->Unit(benchmark::kMicrosecond);

// Every app rig through every animation, 90 frames at 30 a second each: a fixed
// amount of work, for instruction counts that do not depend on the machine's load
// (valgrind --tool=callgrind --toggle-collect='*poseEveryAnimation*'
//  build/bench-skeleton_bench --benchmark_filter=EveryAnimation).
[[gnu::noinline]] void poseEveryAnimation(const std::vector<std::shared_ptr<const SkeletonData>>& rigs,
                                          std::vector<RegionDraw>& draws) {
  for (const auto& data : rigs) {
    Skeleton skeleton(data);
    AnimationState anim(std::make_shared<AnimationStateData>(data));
    for (const Animation& a : data->animations) {
      anim.setAnimation(0, a.name, true);
      for (int frame = 0; frame < 90; ++frame) {
        anim.update(1 / 30.f);
        anim.apply(skeleton);
        skeleton.updateWorldTransform();
        skeleton.regionsToDraw(draws);
        benchmark::DoNotOptimize(draws.data());
      }
    }
  }
}

void BM_AppRigsEveryAnimation(benchmark::State& state) {
  const auto rigs = appRigs();
  std::vector<RegionDraw> draws;
  for (auto _ : state) poseEveryAnimation(rigs, draws);
}
BENCHMARK(BM_AppRigsEveryAnimation)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
