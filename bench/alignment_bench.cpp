// Aligning a recording to its words after the recording stops: a minute of
// speech-like sound (voiced bursts of one to five syllables between pauses,
// about seventy words). The budget is 50 ms of CPU for a whole minute.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/audio/speech_alignment.h"

namespace {

struct Recording {
  int rate = 22050;
  std::vector<int16_t> samples;
  std::vector<eng::AlignWord> words;
};

const Recording& minute() {
  static Recording r = [] {
    Recording r;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> syllables(1, 5);
    std::uniform_real_distribution<double> pause(0.15, 0.6), noise(-200, 200);
    double t = 0;
    while (t < 60) {
      int n = syllables(rng);
      r.words.push_back({static_cast<float>(n), 0});
      for (int s = 0; s < n; ++s)
        for (int i = 0; i < r.rate / 6; ++i, t += 1.0 / r.rate) {
          double env = std::sin(M_PI * i / (r.rate / 6.0));
          r.samples.push_back(static_cast<int16_t>(8000 * env * std::sin(2 * M_PI * 180 * t) + noise(rng)));
        }
      for (int i = static_cast<int>(pause(rng) * r.rate); i > 0; --i, t += 1.0 / r.rate)
        r.samples.push_back(static_cast<int16_t>(noise(rng)));
    }
    return r;
  }();
  return r;
}

void AlignAMinute(benchmark::State& state) {
  const Recording& r = minute();
  for (auto _ : state) {
    eng::SpeechAligner aligner(r.rate, r.words);
    // The recorder hands over about a frame's worth of samples at a time.
    for (size_t at = 0; at < r.samples.size(); at += 368)
      aligner.feed(r.samples.data() + at, std::min<size_t>(368, r.samples.size() - at));
    benchmark::DoNotOptimize(aligner.finish());
  }
  state.counters["words"] = static_cast<double>(r.words.size());
}
BENCHMARK(AlignAMinute)->Unit(benchmark::kMillisecond);

}  // namespace
