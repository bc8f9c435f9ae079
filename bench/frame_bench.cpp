// One frame of updates (input, timers, transitions, listeners, scenes) with a
// display list of 1,000 objects and 50 transitions running. Target: under 0.5 ms.
#include <benchmark/benchmark.h>

#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "tests/support/engine_up.h"

namespace {

void BM_FrameWithThousandObjectsAndFiftyTransitions(benchmark::State& state) {
  eng::test::EngineUp up;
  auto& rt = up->runtime;
  auto root = eng::newGroup(&rt.scenes.stage());
  std::vector<std::shared_ptr<eng::Rect>> rects;
  for (int i = 0; i < 1000; ++i) {
    auto r = eng::newRect(static_cast<float>(i % 40) * 12, static_cast<float>(i / 40) * 12, 10, 10, root.get());
    r->rotation = static_cast<float>(i);
    rects.push_back(r);
  }
  double now = 0;
  auto keepFifty = [&] {
    while (rt.tweens.count() < 50) {
      eng::TweenParams p;
      p.x = static_cast<float>(rt.tweens.count() * 7 % 480);
      p.alpha = 0.5f;
      p.rotation = 90;
      p.time = 2000;
      rt.tweens.to(rects[rt.tweens.count() * 19 % rects.size()], p);
    }
  };
  // A touch each frame walks the whole list for hits, the costliest input there is.
  std::vector<eng::InputEvent> input(1);
  input[0].type = eng::InputEvent::Type::Touch;
  input[0].phase = eng::Phase::Began;
  for (auto _ : state) {
    keepFifty();
    now += 1000.0 / 60.0;
    rt.frame(now, input);
  }
  root->removeSelf();
  rt.tweens.cancelAll();
}
BENCHMARK(BM_FrameWithThousandObjectsAndFiftyTransitions)->Unit(benchmark::kMicrosecond);

}  // namespace
