// Aligning a recording to its words after the recording stops: a minute of
// speech-like sound (voiced bursts of one to five syllables between pauses,
// about seventy words), matched by its speech runs alone (budget 50 ms of CPU
// for the minute); and a minute-long reading of page one (its narration with
// a pause of 1.25 s before every word) matched against the narration, as the
// app does (budget 200 ms of one core and 32 MB, the narration's own frames
// included). "peak_MB" is the most heap the matching held at once. Measured:
// 6 ms for the runs, 85-92 ms and 10.2 MB against the narration (bench/README.md).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/speech_alignment.h"

// Heap use, counted: what is live now and the most since the last reset.
namespace {
std::atomic<size_t> gLive{0}, gPeak{0};
}
void* operator new(size_t n) {
  size_t live = gLive += n;
  for (size_t peak = gPeak; live > peak && !gPeak.compare_exchange_weak(peak, live);) {}
  auto* p = static_cast<size_t*>(std::malloc(n + sizeof(size_t) * 2));
  if (!p) throw std::bad_alloc();
  *p = n;
  return p + 2;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* q = static_cast<size_t*>(p) - 2;
  gLive -= *q;
  std::free(q);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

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

struct Page {
  std::vector<eng::AlignWord> words;
  std::vector<double> startsMs;
  eng::DecodedSound narration;
  std::vector<int16_t> reading;  // a minute
};

const Page& pageOne() {
  static Page p = [] {
    Page p;
    auto content = nlohmann::json::parse(std::ifstream(TARIMBO_SOURCE_DIR "/assets/data/content.json"));
    std::istringstream text(content["firstPageText"].get<std::string>());
    for (std::string w; text >> w;) p.words.push_back(eng::alignWord(w));
    double t = 0;
    for (auto& d : content["firstPageTime"]) p.startsMs.push_back(t), t += d.get<double>() * 1000;
    std::ifstream in(TARIMBO_SOURCE_DIR "/assets/media/page1voice.ogg", std::ios::binary);
    p.narration = *eng::decodeOgg({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    const auto& s = p.narration.samples;
    const auto at = [&](double ms) { return s.begin() + static_cast<std::ptrdiff_t>(ms * p.narration.sampleRate / 1000); };
    for (size_t k = 0; k < p.startsMs.size(); ++k) {
      p.reading.insert(p.reading.end(), static_cast<size_t>(1.25 * p.narration.sampleRate), 0);
      p.reading.insert(p.reading.end(), at(p.startsMs[k]), k + 1 < p.startsMs.size() ? at(p.startsMs[k + 1]) : s.end());
    }
    return p;
  }();
  return p;
}

void AlignAMinuteAgainstTheNarration(benchmark::State& state) {
  const Page& p = pageOne();
  for (auto _ : state) {
    gPeak = gLive.load();
    const size_t before = gLive;
    auto narration = std::make_shared<eng::Narration>(p.narration.sampleRate, p.narration.samples.data(),
                                                      p.narration.samples.size(), p.startsMs);
    eng::SpeechAligner aligner(p.narration.sampleRate, p.words, narration);
    for (size_t at = 0; at < p.reading.size(); at += 368)
      aligner.feed(p.reading.data() + at, std::min<size_t>(368, p.reading.size() - at));
    auto result = aligner.finish();
    benchmark::DoNotOptimize(result);
    state.counters["peak_MB"] = static_cast<double>(gPeak - before) / (1 << 20);
    state.counters["words_lit"] = static_cast<double>(result.words.size());
  }
  state.counters["seconds"] = static_cast<double>(p.reading.size()) / p.narration.sampleRate;
}
BENCHMARK(AlignAMinuteAgainstTheNarration)->Unit(benchmark::kMillisecond);

// What the frame thread does for it when a recording stops: the page's narration
// decoded (its frames are made where the matching runs). Measured: 7.5 ms, and
// 14 ms more for the frames.
void ReadANarration(benchmark::State& state) {
  std::ifstream in(TARIMBO_SOURCE_DIR "/assets/media/page1voice.ogg", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto& p = pageOne();
  for (auto _ : state) {
    auto sound = eng::decodeOgg(bytes);
    eng::Narration narration(sound->sampleRate, sound->samples.data(), sound->samples.size(), p.startsMs);
    benchmark::DoNotOptimize(narration);
  }
}
BENCHMARK(ReadANarration)->Unit(benchmark::kMillisecond);


}  // namespace
