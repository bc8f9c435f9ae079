#include "engine/audio/narration_match.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/speech_alignment.h"

namespace eng {

namespace {

constexpr int kFramesPerCell = 2;  // 20 ms cells
constexpr double kCellMs = SpeechFrames::kHopMs * kFramesPerCell;
constexpr int kCoefs = 13;                // cepstra c1..c12 and the loudness c0
constexpr float kLoudnessWeight = 0.5f;   // c0 says less about which sound it is
constexpr double kFloorBelowSpeech = 1e-5;  // bands are never read deeper than 50 dB below speech
constexpr double kNarrationSpeechDb = 35;   // narration frames this far below its peak are pauses
constexpr int kKeptPauseCells = 3;          // of each narration pause, so the child's pauses fall anywhere
constexpr size_t kLeadInCells = 10;         // a word's soft onset, before the narration counts it as sound

// Walk costs, in units of one cell's distance (about 2 for a good match, 5 for none).
constexpr float kPauseCost = 2.0f;   // a cell of the child's pause, wherever it falls...
constexpr float kPauseBetweenWordsCost = 1.5f;  // ...less where a word ends
constexpr float kStayCost = 0.2f;    // the narration standing still on speech
constexpr float kSkipCost = 0.3f;    // the narration skipping a cell
constexpr size_t kMaxWalkCells = size_t{24} << 20;  // a byte each: two minutes against a minute's narration
constexpr double kNoMatchRatio = 0.82;  // a walk no better than this share of chance is no reading
constexpr double kSnapMs = 60;          // a start this close after a pause moves to where the pause ends
// A start this close before a pause this long moves past it too; in noise a pause
// must be longer to be believed.
constexpr double kAheadMs = 120, kMinPauseMs = 120, kMinPauseInNoiseMs = 250;
constexpr double kNoisyBelowDb = 30;  // speech less than this above the floor is speech in noise

struct Cells {
  size_t count = 0;
  std::vector<float> features;  // count x kCoefs
  const float* at(size_t c) const { return features.data() + c * kCoefs; }
};

// The cells' speech: a cell is speech when either of its frames is.
std::vector<char> cellSpeech(const std::vector<char>& frames) {
  std::vector<char> cells((frames.size() + kFramesPerCell - 1) / kFramesPerCell, 0);
  for (size_t f = 0; f < frames.size(); ++f) cells[f / kFramesPerCell] |= frames[f];
  return cells;
}

// Per band, the q-th percentile of the frames `keep` accepts.
template <class Keep>
std::vector<float> bandPercentile(const SpeechFrames& f, size_t warp, double q, Keep keep) {
  std::vector<float> out(SpeechFrames::kBands), v;
  for (size_t b = 0; b < out.size(); ++b) {
    v.clear();
    for (size_t i = 0; i < f.size(); ++i)
      if (keep(i)) v.push_back(f.bands(i, warp)[b]);
    out[b] = percentile(v, q);
  }
  return out;
}

// Per band, the level of loud speech: the bands of the frames that are speech.
std::vector<float> speechLevel(const SpeechFrames& f, size_t warp, const std::vector<char>& speech) {
  auto level = bandPercentile(f, warp, 0.95, [&](size_t i) { return speech[i] != 0; });
  for (auto& l : level) l = std::max(1e-3f, l);
  return level;
}

// Per band, the recording's noise: its quietest frames that are not digital silence.
std::vector<float> noiseLevel(const SpeechFrames& f, size_t warp) {
  return bandPercentile(f, warp, 0.1, [&](size_t i) { return f.energyDb()[i] > 0; });
}

// Cepstra of the floored log bands, normalised over the speech cells.
Cells makeCells(const SpeechFrames& f, size_t warp, const std::vector<float>& floor,
                const std::vector<char>& speechCells) {
  const size_t bands = SpeechFrames::kBands;
  Cells out;
  out.count = (f.size() + kFramesPerCell - 1) / kFramesPerCell;
  out.features.assign(out.count * kCoefs, 0);
  static const std::vector<float> dct = [] {
    std::vector<float> t(kCoefs * SpeechFrames::kBands);
    for (int k = 0; k < kCoefs; ++k)
      for (int b = 0; b < SpeechFrames::kBands; ++b)
        t[k * SpeechFrames::kBands + b] = static_cast<float>(std::cos(M_PI * k * (b + 0.5) / SpeechFrames::kBands));
    return t;
  }();
  std::vector<float> logs(bands);
  for (size_t c = 0; c < out.count; ++c) {
    size_t first = c * kFramesPerCell, last = std::min(f.size(), first + kFramesPerCell);
    for (size_t b = 0; b < bands; ++b) {
      float p = 0;
      for (size_t i = first; i < last; ++i) p += f.bands(i, warp)[b];
      logs[b] = std::log(p / static_cast<float>(last - first) + floor[b]);
    }
    float* x = out.features.data() + c * kCoefs;
    // c0 last: the coefficients 1..12 lead.
    for (int k = 0; k < kCoefs; ++k) {
      float s = 0;
      for (size_t b = 0; b < bands; ++b) s += dct[k * bands + b] * logs[b];
      x[k == 0 ? kCoefs - 1 : k - 1] = s;
    }
  }
  for (int k = 0; k < kCoefs; ++k) {
    double sum = 0, sum2 = 0;
    size_t n = 0;
    for (size_t c = 0; c < out.count; ++c)
      if (speechCells[c]) {
        double v = out.features[c * kCoefs + k];
        sum += v, sum2 += v * v, ++n;
      }
    if (n == 0) continue;
    double mean = sum / n, sd = std::sqrt(std::max(1e-6, sum2 / n - mean * mean));
    float scale = static_cast<float>(1 / sd) * (k == kCoefs - 1 ? kLoudnessWeight : 1.0f);
    for (size_t c = 0; c < out.count; ++c) {
      float& v = out.features[c * kCoefs + k];
      v = static_cast<float>((v - mean)) * scale;
    }
  }
  return out;
}

// The mean log spectrum of the speech, its overall level taken away.
std::vector<double> speechShape(const SpeechFrames& f, size_t warp, const std::vector<char>& speech) {
  const size_t bands = SpeechFrames::kBands;
  std::vector<double> shape(bands, 0);
  size_t n = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (!speech[i]) continue;
    for (size_t b = 0; b < bands; ++b) shape[b] += std::log(f.bands(i, warp)[b] + 1e-2);
    ++n;
  }
  double mean = 0;
  for (auto& v : shape) mean += v /= std::max<size_t>(1, n);
  mean /= bands;
  for (auto& v : shape) v -= mean;
  return shape;
}

// The warp of the recording's bands whose speech is shaped most like the narration's.
size_t closestWarp(const SpeechFrames& recording, const std::vector<char>& speech, const Narration& narration) {
  auto target = speechShape(narration.frames(), 0, narration.speech());
  size_t best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (size_t w = 0; w < recording.warps(); ++w) {
    auto shape = speechShape(recording, w, speech);
    double d = 0;
    for (size_t b = 0; b < shape.size(); ++b) d += (shape[b] - target[b]) * (shape[b] - target[b]);
    if (d < bestDistance) bestDistance = d, best = w;
  }
  return best;
}

// How far loud speech stands above the quiet between it (not counting digital silence).
double speechAboveFloorDb(const SpeechFrames& f, const std::vector<char>& speech) {
  std::vector<float> audible, spoken;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f.energyDb()[i] > 0) audible.push_back(f.energyDb()[i]);
    if (speech[i]) spoken.push_back(f.energyDb()[i]);
  }
  return percentile(spoken, 0.9) - percentile(audible, 0.1);
}

float distance(const float* a, const float* b) {
  float s = 0;
  for (int k = 0; k < kCoefs; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

}  // namespace

std::vector<double> voiceWarps() { return {0.87, 0.93, 1.0, 1.07, 1.15, 1.23, 1.32}; }

Narration::Narration(int sampleRate, const int16_t* samples, size_t count, std::vector<double> starts)
    : rate_(sampleRate), samples_(samples, samples + count), starts_(std::move(starts)) {}

void Narration::frame() const {
  std::call_once(framed_, [this] {
    frames_ = std::make_unique<SpeechFrames>(rate_, true);
    frames_->feed(samples_.data(), samples_.size());
    double peak = percentile(frames_->energyDb(), 0.97);
    speech_.resize(frames_->size());
    for (size_t i = 0; i < frames_->size(); ++i) speech_[i] = frames_->energyDb()[i] > peak - kNarrationSpeechDb;
  });
}

const SpeechFrames& Narration::frames() const {
  frame();
  return *frames_;
}

const std::vector<char>& Narration::speech() const {
  frame();
  return speech_;
}

void matchNarration(const SpeechFrames& recording, const std::vector<char>& speech, const Narration& narration,
                    Alignment& out) {
  const size_t words = narration.wordStartsMs().size();
  const size_t bands = SpeechFrames::kBands;
  if (words == 0 || narration.frames().size() == 0 || recording.size() == 0) {
    out.problem = "nothing to match";
    return;
  }
  // Floors: the recording's noise, and the narration as far below its speech as the recording's noise is.
  const size_t warp = closestWarp(recording, speech, narration);
  auto recLevel = speechLevel(recording, warp, speech), refLevel = speechLevel(narration.frames(), 0, narration.speech());
  auto noise = noiseLevel(recording, warp);
  std::vector<float> recFloor(bands), refFloor(bands);
  for (size_t b = 0; b < bands; ++b) {
    double ratio = std::clamp(static_cast<double>(noise[b]) / recLevel[b], kFloorBelowSpeech, 1.0);
    recFloor[b] = static_cast<float>(ratio * recLevel[b]);
    refFloor[b] = static_cast<float>(ratio * refLevel[b]);
  }
  auto recSpeech = cellSpeech(speech), refSpeechAll = cellSpeech(narration.speech());
  Cells rec = makeCells(recording, warp, recFloor, recSpeech);
  Cells refAll = makeCells(narration.frames(), 0, refFloor, refSpeechAll);

  // The narration's pauses cut short: keep speech and the first cells of each pause.
  std::vector<size_t> kept;  // narration cell of each kept cell
  for (size_t c = 0, quiet = 0; c < refAll.count; ++c) {
    quiet = refSpeechAll[c] ? 0 : quiet + 1;
    bool speechNext = c + 1 < refAll.count && refSpeechAll[c + 1];
    if (quiet <= kKeptPauseCells || speechNext) kept.push_back(c);
  }
  const size_t n = rec.count, m = kept.size();
  if (n < 2 || m < 2) {
    out.problem = "the recording is too short";
    return;
  }
  if (n * m > kMaxWalkCells) {
    out.problem = "the recording or the narration is too long to match";
    return;
  }
  std::vector<float> ref(m * kCoefs);
  for (size_t j = 0; j < m; ++j) std::copy_n(refAll.at(kept[j]), kCoefs, ref.data() + j * kCoefs);

  // The kept cell each word starts on: a word that starts in a pause of the narration's
  // is reached where its sound is. A pause of the child's waits best just before a word.
  std::vector<size_t> wordCell(words);
  std::vector<double> wordOffsetMs(words);
  std::vector<float> pauseCost(m, kPauseCost);
  for (size_t k = 0; k < words; ++k) {
    double t = narration.wordStartsMs()[k];
    auto cell = static_cast<size_t>(std::max(0.0, t / kCellMs));
    size_t j = static_cast<size_t>(std::lower_bound(kept.begin(), kept.end(), cell) - kept.begin());
    j = std::min(j, m - 1);
    while (j + 1 < m && !refSpeechAll[kept[j]] && kept[j] - cell < kLeadInCells) ++j;
    wordCell[k] = j;
    wordOffsetMs[k] = t - static_cast<double>(kept[j]) * kCellMs;
    if (j > 0) pauseCost[j - 1] = kPauseBetweenWordsCost;
  }
  // The end of the narration is a word's end too, however long the child is quiet after it.
  for (size_t j = m; j-- > 0;) {
    pauseCost[j] = kPauseBetweenWordsCost;
    if (refSpeechAll[kept[j]]) break;
  }

  // The walk: every step takes one recording cell; the narration stays, steps or skips one.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<uint8_t> from(n * m);  // 0 stay, 1 step, 2 skip
  std::vector<float> prev(m, kInf), cur(m, kInf), dist(m);
  for (size_t i = 0; i < n; ++i) {
    const float* x = rec.at(i);
    const bool pause = !recSpeech[i];
    for (size_t j = 0; j < m; ++j) dist[j] = distance(x, ref.data() + j * kCoefs);
    uint8_t* back = from.data() + i * m;
    if (i == 0) {
      cur[0] = pause ? pauseCost[0] : dist[0];
      for (size_t j = 1; j < m; ++j) cur[j] = kInf;
    } else {
      for (size_t j = 0; j < m; ++j) {
        float stay = prev[j] + (pause ? pauseCost[j] : dist[j] + kStayCost);
        float step = j >= 1 ? prev[j - 1] + dist[j] : kInf;
        float skip = j >= 2 ? prev[j - 2] + dist[j] + kSkipCost : kInf;
        float best = stay;
        uint8_t how = 0;
        if (step < best) best = step, how = 1;
        if (skip < best) best = skip, how = 2;
        cur[j] = best;
        back[j] = how;
      }
    }
    std::swap(prev, cur);
  }
  size_t end = 0;
  for (size_t j = 1; j < m; ++j)
    if (prev[j] < prev[end]) end = j;
  std::vector<size_t> path(n);
  for (size_t i = n, j = end; i-- > 0;) {
    path[i] = j;
    if (i == 0) break;
    j -= from[i * m + j];
  }

  // Is this a reading of the page at all? The walk's speech against chance pairings.
  double walked = 0, chance = 0;
  size_t spoken = 0, pairs = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!recSpeech[i]) continue;
    walked += distance(rec.at(i), ref.data() + path[i] * kCoefs);
    ++spoken;
    for (size_t j = (i * 7919) % 17; j < m; j += 17, ++pairs) chance += distance(rec.at(i), ref.data() + j * kCoefs);
  }
  if (spoken == 0 || pairs == 0) {
    out.problem = "no speech found (silence or steady noise only)";
    return;
  }
  if (walked / spoken > kNoMatchRatio * chance / pairs) {
    out.problem = "the speech does not match the page's words";
    return;
  }

  // Each word starts where the walk first reaches its narration cell.
  const double refEndMs = static_cast<double>(kept[end] + 1) * kCellMs;
  out.words.assign(words, WordSpan{0, 0, false});
  std::vector<double> startAt(words, -1);
  for (size_t k = 0, i = 0; k < words; ++k) {
    if (narration.wordStartsMs()[k] >= refEndMs) break;
    while (i < n && path[i] < wordCell[k]) ++i;
    if (i == n) break;
    startAt[k] = std::max(0.0, static_cast<double>(i) * kCellMs + wordOffsetMs[k]);
  }
  // A start inside a pause of the child's moves to where the speech resumes, and so
  // does one just after it (the walk leaves a pause a little late).
  auto isSpeech = [&](double ms) {
    auto f = static_cast<size_t>(ms / SpeechFrames::kHopMs);
    return f < speech.size() && speech[f];
  };
  const double minPauseMs = speechAboveFloorDb(recording, speech) < kNoisyBelowDb ? kMinPauseInNoiseMs : kMinPauseMs;
  double last = -1;
  for (size_t k = 0; k < words; ++k) {
    if (startAt[k] < 0) continue;
    double s = startAt[k];
    double limit = s + 1000;
    for (size_t j = k + 1; j < words; ++j)
      if (startAt[j] >= 0) {
        limit = startAt[j];
        break;
      }
    if (!isSpeech(s)) {
      double t = s;
      while (t < limit && !isSpeech(t)) t += SpeechFrames::kHopMs;
      if (t < limit) s = t;
    } else {
      for (double t = s - SpeechFrames::kHopMs; t >= s - kSnapMs && t > last; t -= SpeechFrames::kHopMs)
        if (!isSpeech(t)) {
          s = t + SpeechFrames::kHopMs;
          break;
        }
    }
    // A start in the last sound before a pause of the child's belongs after the pause:
    // the walk reached the word in the tail of the one before.
    double pauseAt = s;
    while (pauseAt < s + kAheadMs && isSpeech(pauseAt)) pauseAt += SpeechFrames::kHopMs;
    if (pauseAt < s + kAheadMs) {
      double resume = pauseAt;
      while (resume < limit && !isSpeech(resume)) resume += SpeechFrames::kHopMs;
      if (resume < limit && resume - pauseAt >= minPauseMs) s = resume;
    }
    s = std::max(s, last + SpeechFrames::kHopMs);
    out.words[k].startMs = s;
    out.words[k].read = true;
    last = s;
  }
  // Each read word ends where the next begins; the last where its speech does.
  size_t lastRead = words;
  for (size_t k = words; k-- > 0;)
    if (out.words[k].read) {
      lastRead = k;
      break;
    }
  for (size_t k = 0; k < words; ++k) {
    if (!out.words[k].read) continue;
    out.words[k].endMs = out.words[k].startMs;
    size_t next = k + 1;
    while (next < words && !out.words[next].read) ++next;
    if (next < words) {
      out.words[k].endMs = out.words[next].startMs;
      continue;
    }
    if (k != lastRead) continue;
    double e = out.words[k].startMs;
    size_t endCell = n;
    while (endCell > 0 && path[endCell - 1] == path[n - 1] && !recSpeech[endCell - 1]) --endCell;
    e = std::max(e + SpeechFrames::kHopMs, static_cast<double>(endCell) * kCellMs);
    out.words[k].endMs = e;
  }
}

}  // namespace eng
