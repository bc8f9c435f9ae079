#include "engine/audio/speech_alignment.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <system_error>
#include <thread>

namespace eng {

namespace {

// Matching costs, in units of one squared log-ratio of heard against expected length.
constexpr double kMergeCost = 0.35;       // one more word in a run without a pause between...
constexpr double kMergePauseCost = 2.5;   // ...plus this where a full stop asks for one
constexpr double kDurationCost = 1.5;     // per squared log-ratio of heard against expected length
constexpr double kSplitCost = 0.15;       // a word heard as two runs...
constexpr double kSplitFreeGapMs = 100;   // ...across a gap this short...
constexpr double kSplitGapPer100Ms = 1.0; // ...and this for every 100 ms longer
constexpr double kSkipCost = 1.2;         // a run that is no word (a cough, a breath, a bump)
constexpr double kSkipPer100Ms = 0.25;
constexpr int kMaxWordsPerRun = 16;
constexpr int kMaxRunsPerWord = 6;

constexpr double kBridgeMs = 90;     // shorter pauses are stops inside a word
constexpr double kMinRunMs = 40;     // shorter runs are clicks
constexpr double kMinContrastDb = 10; // speech stands this far above the floor, or there is none
constexpr double kSnapMs = 120;      // how far a boundary inside a run may move to a quiet moment

struct Run {
  size_t first, last;  // frames, inclusive
};

double sq(double x) { return x * x; }

}  // namespace

SpeechAligner::SpeechAligner(int sampleRate, std::vector<AlignWord> words, std::shared_ptr<const Narration> narration)
    : words_(std::move(words)), narration_(std::move(narration)), frames_(sampleRate, narration_ != nullptr, voiceWarps()) {}

void SpeechAligner::feed(const int16_t* samples, size_t count) {
  samples_ += count;
  const auto heard = static_cast<uint64_t>(kMaxHeardMs * frames_.sampleRate() / 1000);
  if (frames_.samples() < heard) frames_.feed(samples, std::min<uint64_t>(count, heard - frames_.samples()));
}

Alignment SpeechAligner::finish() {
  Alignment out;
  out.lengthMs = static_cast<double>(samples_) * 1000.0 / frames_.sampleRate();
  const auto& energyDb_ = frames_.energyDb();
  const auto& zcr_ = frames_.zeroCrossings();
  const size_t n = energyDb_.size();
  const double frameMs = kFrameMs;
  if (words_.empty()) {
    out.problem = "no words to align";
    return out;
  }
  if (n < 10) {
    out.problem = "the recording is too short";
    return out;
  }

  // The floor is the quiet between words; the recording's own loud frames say how far
  // above it speech goes.
  double floor = percentile(energyDb_, 0.10), peak = percentile(energyDb_, 0.97);
  double contrast = peak - floor;
  if (contrast < kMinContrastDb) {
    out.problem = "no speech found (silence or steady noise only)";
    return out;
  }
  double hi = floor + std::max(7.0, 0.35 * contrast), lo = floor + std::max(4.0, 0.18 * contrast);
  // Hissing consonants are quiet but cross zero often; room noise, mostly low, does not.
  std::vector<float> quietZcr;
  for (size_t i = 0; i < n; ++i)
    if (energyDb_[i] < lo) quietZcr.push_back(zcr_[i]);
  double hissZcr = std::max(0.3, 1.5 * percentile(quietZcr, 0.5));

  std::vector<char> loud(n), voiced(n);
  for (size_t i = 0; i < n; ++i) {
    loud[i] = energyDb_[i] >= hi;
    voiced[i] = energyDb_[i] >= lo || (energyDb_[i] >= floor + 3 && zcr_[i] >= hissZcr);
  }
  // Runs grow from their loud cores out through the softer frames around them.
  std::vector<Run> runs;
  for (size_t i = 0; i < n;) {
    if (!loud[i]) {
      ++i;
      continue;
    }
    size_t a = i, b = i;
    while (a > 0 && voiced[a - 1] && (runs.empty() || a - 1 > runs.back().last)) --a;
    while (b + 1 < n && voiced[b + 1]) ++b;
    runs.push_back({a, b});
    i = b + 1;
  }
  // Bridge the stops inside words; drop clicks.
  std::vector<Run> merged;
  for (auto& r : runs) {
    if (!merged.empty() && static_cast<double>(r.first - merged.back().last - 1) * frameMs <= kBridgeMs)
      merged.back().last = r.last;
    else
      merged.push_back(r);
  }
  runs.clear();
  for (auto& r : merged)
    if (static_cast<double>(r.last - r.first + 1) * frameMs >= kMinRunMs) runs.push_back(r);
  if (runs.empty()) {
    out.problem = "no speech found (silence or steady noise only)";
    return out;
  }
  if (narration_ && narration_->wordStartsMs().size() == words_.size()) {
    std::vector<char> speech(n, 0);
    for (auto& r : runs) std::fill(speech.begin() + static_cast<std::ptrdiff_t>(r.first),
                                   speech.begin() + static_cast<std::ptrdiff_t>(r.last) + 1, 1);
    matchNarration(frames_, speech, *narration_, out);
    return out;
  }

  // Times of a frame's start and a run's edges. A frame's centre lies half a hop after its
  // start; a run starts where its first frame's new half begins.
  auto startMs = [&](const Run& r) { return (static_cast<double>(r.first) + 0.5) * frameMs; };
  auto endMs = [&](const Run& r) { return (static_cast<double>(r.last) + 1.5) * frameMs; };
  const size_t words = words_.size(), m = runs.size();
  std::vector<double> dur(m);
  double speech = 0;
  for (size_t j = 0; j < m; ++j) speech += dur[j] = endMs(runs[j]) - startMs(runs[j]);
  std::vector<double> weight(words), cumWeight(words + 1, 0);
  for (size_t i = 0; i < words; ++i) {
    weight[i] = std::max(0.5, static_cast<double>(words_[i].syllables));
    cumWeight[i + 1] = cumWeight[i] + weight[i];
  }
  const double msPerWeight = speech / cumWeight[words];

  // cost[i][j]: the best match of the first i words with the first j runs.
  enum class Step : uint8_t { None, Words, Runs, Skip };
  struct Cell {
    double cost = std::numeric_limits<double>::infinity();
    Step step = Step::None;
    uint16_t count = 0;
  };
  std::vector<Cell> cells((words + 1) * (m + 1));
  auto at = [&](size_t i, size_t j) -> Cell& { return cells[i * (m + 1) + j]; };
  at(0, 0).cost = 0;
  auto relax = [&](size_t i, size_t j, double c, Step s, size_t count) {
    Cell& cell = at(i, j);
    if (c < cell.cost) cell = {c, s, static_cast<uint16_t>(count)};
  };
  for (size_t i = 0; i <= words; ++i) {
    for (size_t j = 0; j <= m; ++j) {
      double base = at(i, j).cost;
      if (!std::isfinite(base) || j == m) continue;
      relax(i, j + 1, base + kSkipCost + kSkipPer100Ms * dur[j] / 100, Step::Skip, 1);
      if (i == words) continue;
      // Several words (or one) in run j.
      double merges = 0;
      for (size_t k = 1; k <= static_cast<size_t>(kMaxWordsPerRun) && i + k <= words; ++k) {
        if (k > 1) merges += kMergeCost + kMergePauseCost * words_[i + k - 2].pauseAfter;
        double expected = msPerWeight * (cumWeight[i + k] - cumWeight[i]);
        relax(i + k, j + 1, base + kDurationCost * sq(std::log(dur[j] / expected)) + merges, Step::Words, k);
      }
      // One word over several runs.
      double heard = dur[j], splits = 0;
      for (size_t r = 2; r <= static_cast<size_t>(kMaxRunsPerWord) && j + r <= m; ++r) {
        heard += dur[j + r - 1];
        double gap = startMs(runs[j + r - 1]) - endMs(runs[j + r - 2]);
        splits += kSplitCost + kSplitGapPer100Ms * std::max(0.0, gap - kSplitFreeGapMs) / 100;
        double expected = msPerWeight * weight[i];
        relax(i + 1, j + r, base + kDurationCost * sq(std::log(heard / expected)) + splits, Step::Runs, r);
      }
    }
  }
  if (!std::isfinite(at(words, m).cost)) {
    out.problem = "the words could not be matched to the speech";
    return out;
  }

  // Walk back, then place the words.
  struct Block {
    size_t word, words, run, runs;
  };
  std::vector<Block> blocks;
  for (size_t i = words, j = m; i > 0 || j > 0;) {
    Cell& c = at(i, j);
    if (c.step == Step::Words) {
      blocks.push_back({i - c.count, c.count, j - 1, 1});
      i -= c.count;
      j -= 1;
    } else if (c.step == Step::Runs) {
      blocks.push_back({i - 1, 1, j - c.count, c.count});
      i -= 1;
      j -= c.count;
    } else {
      j -= 1;  // a skipped run
    }
  }
  std::reverse(blocks.begin(), blocks.end());

  // Energy smoothed over three frames, to find the quiet moment between two words of a run.
  auto smooth = [&](size_t f) {
    double s = energyDb_[f];
    int c = 1;
    if (f > 0) s += energyDb_[f - 1], ++c;
    if (f + 1 < n) s += energyDb_[f + 1], ++c;
    return s / c;
  };
  out.words.resize(words);
  for (auto& b : blocks) {
    const Run& first = runs[b.run];
    const Run& last = runs[b.run + b.runs - 1];
    double s = startMs(first), e = endMs(last);
    if (b.words == 1) {
      out.words[b.word] = {s, e};
      continue;
    }
    double total = cumWeight[b.word + b.words] - cumWeight[b.word];
    double prev = s;
    for (size_t k = 0; k < b.words; ++k) {
      size_t w = b.word + k;
      double end = e;
      if (k + 1 < b.words) {
        double split = s + (e - s) * (cumWeight[w + 1] - cumWeight[b.word]) / total;
        double reach = std::min(kSnapMs, 0.35 * msPerWeight * std::min(weight[w], weight[w + 1]));
        auto lo = static_cast<size_t>(std::max(static_cast<double>(first.first), (split - reach) / frameMs));
        auto hi = static_cast<size_t>(std::min(static_cast<double>(last.last), (split + reach) / frameMs));
        size_t best = static_cast<size_t>(std::clamp(split / frameMs, static_cast<double>(lo), static_cast<double>(hi)));
        for (size_t f = lo; f <= hi; ++f)
          if (smooth(f) < smooth(best)) best = f;
        end = std::max(prev + frameMs, (static_cast<double>(best) + 0.5) * frameMs);
      }
      out.words[w] = {prev, end};
      prev = end;
    }
  }
  // Keep every word after the one before it, whatever the snapping did.
  for (size_t i = 1; i < words; ++i) {
    if (out.words[i].startMs < out.words[i - 1].startMs + frameMs)
      out.words[i].startMs = out.words[i - 1].startMs + frameMs;
    out.words[i].endMs = std::max(out.words[i].endMs, out.words[i].startMs);
  }
  return out;
}

struct RecordingAligner::Matching {
  std::unique_ptr<SpeechAligner> aligner;
  Alignment result;
  std::atomic<bool> done{false};
};

RecordingAligner::RecordingAligner(const std::string& path, std::vector<AlignWord> words, bool aside,
                                   std::shared_ptr<const Narration> narration)
    : aside_(aside) {
  if (!reader_.open(path)) {
    result_.problem = "cannot read the recording";
    done_ = true;
    return;
  }
  aligner_ = std::make_unique<SpeechAligner>(reader_.info().sampleRate, std::move(words), std::move(narration));
}

RecordingAligner::~RecordingAligner() = default;  // a matching under way finishes on its own

bool RecordingAligner::step(size_t frames) {
  if (done_) return true;
  if (matching_) {
    if (!matching_->done.load(std::memory_order_acquire)) return false;
    result_ = std::move(matching_->result);
    matching_.reset();
    done_ = true;
    return true;
  }
  piece_.resize(frames);
  size_t n = reader_.read(piece_.data(), frames);
  aligner_->feed(piece_.data(), n);
  if (n == frames) return false;
  reader_.close();
  if (aside_) {
    matching_ = std::make_shared<Matching>();
    matching_->aligner = std::move(aligner_);
    try {
      std::thread([m = matching_] {
        m->result = m->aligner->finish();
        m->done.store(true, std::memory_order_release);
      }).detach();
      return false;
    } catch (const std::system_error&) {
      aligner_ = std::move(matching_->aligner);  // no thread to be had: match here
      matching_.reset();
    }
  }
  result_ = aligner_->finish();
  done_ = true;
  return true;
}

namespace {

// Decodes one code point; advances `i`. Broken bytes count as one unknown character.
uint32_t next(std::string_view s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? c : c & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
  i += static_cast<size_t>(len);
  return cp;
}

bool bengaliConsonant(uint32_t c) { return (c >= 0x0995 && c <= 0x09B9) || (c >= 0x09DC && c <= 0x09DF) || c == 0x09CE; }
bool bengaliVowel(uint32_t c) { return (c >= 0x0985 && c <= 0x0994) || c == 0x09E0 || c == 0x09E1; }
bool latinVowel(uint32_t c) {
  c |= 0x20;
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}
bool latinLetter(uint32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

}  // namespace

float syllableWeight(std::string_view word) {
  constexpr uint32_t kVirama = 0x09CD;
  int syllables = 0;
  bool letter = false, afterVirama = false, inLatinVowel = false;
  for (size_t i = 0; i < word.size();) {
    uint32_t c = next(word, i);
    if (bengaliConsonant(c)) {
      letter = true;
      // A consonant joined to the one before by the virama belongs to its akshara.
      if (!afterVirama) ++syllables;
    } else if (bengaliVowel(c)) {
      letter = true;
      ++syllables;
    } else if (latinLetter(c)) {
      letter = true;
      bool v = latinVowel(c);
      if (v && !inLatinVowel) ++syllables;
      inLatinVowel = v;
      afterVirama = false;
      continue;
    }
    afterVirama = c == kVirama;
    inLatinVowel = false;
  }
  if (!letter) return 0;
  return static_cast<float>(std::max(1, syllables));
}

AlignWord alignWord(std::string_view word) {
  AlignWord w;
  w.syllables = syllableWeight(word);
  // The last mark before any closing quotes or brackets decides.
  for (size_t i = 0; i < word.size();) {
    uint32_t c = next(word, i);
    if (c == 0x0964 || c == 0x0965 || c == '.' || c == '?' || c == '!') w.pauseAfter = 1;
    else if (c == ',' || c == ';' || c == ':') w.pauseAfter = 0.5f;
    else if (c != '"' && c != '\'' && c != 0x201D && c != 0x2019 && c != ')') w.pauseAfter = 0;
  }
  return w;
}

}  // namespace eng
