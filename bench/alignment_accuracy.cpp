// How well the child's words are found in readings of the book's six pages:
// the page narrations slowed, raised, paused, cut short, skipped in, with room
// noise, coughs and bangs (sox does the tempo and the pitch), and readings by
// espeak-ng voices the app does not ship, whose word events are the truth.
// Prints the absolute word-start error, median/p90 in ms, per page.
//
//   build/bench-alignment_accuracy                 # the aligner as the app runs it
//   build/bench-alignment_accuracy --runs          # speech runs only, no narration
//   build/bench-alignment_accuracy --tuning        # only the conditions it was tuned on
//
// Tuned on the first three pages of the rows marked "tuning"; every other cell
// is held out. Needs sox on the path and the espeak-ng library.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/audio/narration_match.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/speech_alignment.h"
#include "tests/alignment/synthetic_reading.h"

namespace {

// Both marks are negative, so `truth >= 0` picks out the words that have a real time. Code that
// moves or stretches times has to pass over them.
constexpr double kUnread = -2;  // the truth of a word the reading leaves out: it must stay unlit
// A word with no single right time, or one cut out of the sound: lit or unlit, it does not count.
constexpr double kUnscored = -1;

using synth::Reading;

// words[k] starts at startsMs[k] in the narration. score() looks up a time for each word, so the
// content must give at least as many times as words.
struct Page {
  std::vector<std::string> words;
  std::vector<double> startsMs;
  Reading narration;
  std::shared_ptr<const eng::Narration> reference;
};

std::vector<Page> loadPages() {
  const std::string root = TARIMBO_SOURCE_DIR "/assets/";
  auto content = nlohmann::json::parse(std::ifstream(root + "data/content.json"));
  const char* keys[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
  std::vector<Page> pages;
  for (int p = 0; p < 6; ++p) {
    Page page;
    std::istringstream text(content[std::string(keys[p]) + "PageText"].get<std::string>());
    for (std::string w; text >> w;) page.words.push_back(w);
    double t = 0;
    // The content holds durations in seconds, and the starts are their running sum: 0.5 and 0.7
    // give starts of 0 and 500 ms.
    for (auto& d : content[std::string(keys[p]) + "PageTime"]) {
      page.startsMs.push_back(t);
      t += d.get<double>() * 1000;
    }
    std::ifstream in(root + "media/page" + std::to_string(p + 1) + "voice.ogg", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sound = eng::decodeOgg(bytes);
    // Mono is required because times are turned into sample positions by the rate alone.
    if (!sound || sound->channels != 1) throw std::runtime_error("cannot decode the narration of page " + std::to_string(p + 1));
    page.narration.rate = sound->sampleRate;
    page.narration.samples = sound->samples;
    // The truth for the unaltered sound; the functions below change it together with the samples.
    page.narration.truthMs = page.startsMs;
    page.reference = std::make_shared<eng::Narration>(sound->sampleRate, sound->samples.data(), sound->samples.size(),
                                                      page.startsMs);
    pages.push_back(std::move(page));
  }
  return pages;
}

// ---- readings made from a narration

size_t sampleAt(const Reading& r, double ms) {
  // Held within the reading: a negative time gives 0 and a late one the end. At 22050 Hz, 100 ms
  // is sample 2205.
  return std::min(r.samples.size(), static_cast<size_t>(std::max(0.0, ms) * r.rate / 1000));
}

// Runs sox on the reading with `effect`; word times scale by `stretch`.
Reading sox(const Reading& r, const std::string& effect, double stretch) {
  // The process id keeps two benches running at once apart. Within one run each call overwrites
  // the files of the last.
  const auto base = std::filesystem::temp_directory_path() / ("alignment-bench-" + std::to_string(getpid()));
  const std::string in = base.string() + "-in.wav", out = base.string() + "-out.wav";
  {
    // The writer lives in its own block, so it is gone before sox opens the file.
    eng::SoundFileWriter w;
    if (!w.open(in, eng::SoundContainer::Wav, r.rate) || !w.write(r.samples)) throw std::runtime_error("cannot write " + in);
  }
  std::string command = "sox -q " + in + " " + out + " " + effect;
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sox failed: " + command);
  eng::SoundFileReader reader;
  if (!reader.open(out)) throw std::runtime_error("cannot read " + out);
  Reading result = r;
  result.samples = reader.readAll();
  // Marks are passed over: doubled, kUnread would become -4 and score() would no longer know it.
  // With a stretch of 2, a word at 800 ms moves to 1600.
  for (auto& t : result.truthMs)
    if (t >= 0) t *= stretch;
  return result;
}

// A factor below 1 slows the reading, so times grow by its inverse: at 0.7 a word at 700 ms moves
// to 1000. The -s option is sox's preset for speech.
Reading tempo(const Reading& r, double factor) {
  return sox(r, "tempo -s " + std::to_string(factor), 1 / factor);
}

// Inserts `piece` before word `k` (or at the end), moving the later words.
void insertBefore(Reading& r, size_t k, const std::vector<int16_t>& piece) {
  // Read before the loop moves truthMs[k], or the piece would land too late. Word k needs a real
  // time here, unless the very start is meant, as in padded().
  double at = k < r.truthMs.size() ? r.truthMs[k] : r.samples.size() * 1000.0 / r.rate;
  for (size_t j = k; j < r.truthMs.size(); ++j)
    if (r.truthMs[j] >= 0) r.truthMs[j] += piece.size() * 1000.0 / r.rate;
  r.samples.insert(r.samples.begin() + static_cast<std::ptrdiff_t>(sampleAt(r, at)), piece.begin(), piece.end());
}

// The length goes through sampleAt, so the silence is at most as long as the reading itself.
std::vector<int16_t> quiet(const Reading& r, double ms) { return std::vector<int16_t>(sampleAt(r, ms), 0); }

// Searched for anywhere in the word, so a closing quote after the mark does not hide it. The
// Bengali full stop takes several bytes in UTF-8, hence a string and not a character.
bool endsSentence(const std::string& w) {
  return w.find("।") != std::string::npos || w.find('?') != std::string::npos || w.find('!') != std::string::npos;
}

// A pause before every word, as a child who stops to read the next.
Reading irregular(const Reading& r, const std::vector<std::string>& words, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> gap(0, 600);
  Reading out = r;
  // k runs from the last word down to 1, so the first word gets no pause. The pause is up to 600
  // ms, or 600 to 1200 ms after a sentence. The fixed seed gives the same pauses on each run.
  for (size_t k = words.size(); k-- > 1;) insertBefore(out, k, quiet(out, gap(rng) + (endsSentence(words[k - 1]) ? 600 : 0)));
  return out;
}

// The reading stops before word `k`: the rest must stay unlit.
Reading cutBefore(const Reading& r, size_t k) {
  Reading out = r;
  out.samples.resize(sampleAt(r, r.truthMs[k]));
  // score() counts any of these words that is lit as wrongly lit.
  for (size_t j = k; j < out.truthMs.size(); ++j) out.truthMs[j] = kUnread;
  return out;
}

// Gives the index of the word after the first sentence, or the word count if no word ends one.
// Callers use it as an index into truthMs, so a page needs a word beyond its first sentence.
size_t firstSentenceEnd(const std::vector<std::string>& words) {
  for (size_t k = 0; k < words.size(); ++k)
    if (endsSentence(words[k])) return k + 1;
  return words.size();
}

// Word `k` left out: nothing is asked of it, the later words must not move.
Reading skipWord(const Reading& r, size_t k) {
  Reading out = r;
  // A word reaches to the start of the next, its pause included, so k must not be the last word.
  size_t a = sampleAt(r, r.truthMs[k]), b = sampleAt(r, r.truthMs[k + 1]);
  double cut = (b - a) * 1000.0 / r.rate;
  out.samples.erase(out.samples.begin() + static_cast<std::ptrdiff_t>(a), out.samples.begin() + static_cast<std::ptrdiff_t>(b));
  out.truthMs[k] = kUnscored;
  // With word k at 1000 ms and the next at 1400, 400 ms are cut and the next word starts at 1000.
  // Marks are not passed over here, so the reading handed in must not carry any after word k.
  for (size_t j = k + 1; j < out.truthMs.size(); ++j) out.truthMs[j] -= cut;
  return out;
}

// Word `k` said twice.
Reading repeatWord(const Reading& r, size_t k) {
  Reading out = r;
  size_t a = sampleAt(r, r.truthMs[k]), b = sampleAt(r, r.truthMs[k + 1]);
  std::vector<int16_t> word(r.samples.begin() + static_cast<std::ptrdiff_t>(a), r.samples.begin() + static_cast<std::ptrdiff_t>(b));
  // The copy goes in where word k ends: a word from 1000 to 1400 ms is heard again until 1800, and
  // the words after it move by 400.
  insertBefore(out, k + 1, word);
  out.truthMs[k] = kUnscored;  // either saying is right
  return out;
}

// Samples below 300 count as pause and are left out, so a reading with long gaps is not taken for
// a quiet one. Without any louder sample the result is 0.
double speechRms(const Reading& r) {
  double sum = 0;
  size_t n = 0;
  for (auto s : r.samples)
    if (std::abs(s) >= 300) sum += double(s) * s, ++n;
  return std::sqrt(sum / std::max<size_t>(1, n));
}

// Scales the noise to the wanted RMS before adding it, so the level it was generated at does not
// matter: noise of RMS 2 with 100 wanted gets a gain of 50. The sum is clamped because it can
// leave the 16-bit range. The length, and so the word times, stay as they are.
void mix(Reading& r, const std::vector<double>& noise, double rmsWanted) {
  double power = 0;
  for (double x : noise) power += x * x;
  double gain = rmsWanted / std::sqrt(power / std::max<size_t>(1, noise.size()));
  for (size_t i = 0; i < r.samples.size() && i < noise.size(); ++i)
    r.samples[i] = static_cast<int16_t>(std::clamp(r.samples[i] + gain * noise[i], -32768.0, 32767.0));
}

enum class Colour { Pink, Brown, White };

// Steady noise `snrDb` below the speech.
Reading noisy(const Reading& r, Colour colour, double snrDb, uint32_t seed) {
  Reading out = r;
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0, 1);
  std::vector<double> noise(out.samples.size());
  double b0 = 0, b1 = 0, b2 = 0, brown = 0;
  for (auto& x : noise) {
    double w = white(rng);
    if (colour == Colour::Pink) {  // three poles spread over the band, as Paul Kellet's filter
      b0 = 0.99765 * b0 + w * 0.0990460;
      b1 = 0.96300 * b1 + w * 0.2965164;
      b2 = 0.57000 * b2 + w * 1.0526913;
      x = b0 + b1 + b2 + w * 0.1848;
    } else if (colour == Colour::Brown) {
      // A running sum of the white noise; the factor just below 1 lets old values fade, so it
      // cannot drift away.
      x = brown = 0.998 * brown + 0.05 * w;
    } else {
      x = w;
    }
  }
  // Decibels of amplitude, 20 to a factor of ten: at 10 dB the noise has 1/3.16 of the speech's
  // RMS, so speech at 3000 gets noise at about 949.
  mix(out, noise, speechRms(r) / std::pow(10, snrDb / 20));
  return out;
}

// A faint room under everything (a microphone never gives digital silence).
Reading room(const Reading& r) { return noisy(r, Colour::White, 55, 99); }

Reading padded(Reading r, double leadMs, double tailMs) {
  // The lead moves all real times; the tail below moves none. A narration's first word starts at
  // 0, and one marked kUnscored is -1, which sampleAt takes as 0, so the silence goes to the very
  // start in both cases.
  insertBefore(r, 0, quiet(r, leadMs));
  auto tail = quiet(r, tailMs);
  r.samples.insert(r.samples.end(), tail.begin(), tail.end());
  return r;
}

// A cough (a quarter second of shaped noise) and a bang (a sharp click), between sentences.
Reading coughAndBang(const Reading& r, const std::vector<std::string>& words, uint32_t seed) {
  Reading out = r;
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0, 1);
  double level = speechRms(r);
  std::vector<int16_t> cough(sampleAt(r, 250)), bang(sampleAt(r, 60));
  double lp = 0;
  for (size_t i = 0; i < cough.size(); ++i) {
    double t = double(i) / cough.size();
    // A one-pole low-pass, which dulls the white noise.
    lp = 0.7 * lp + 0.3 * white(rng);
    // The sine brings the cough up from zero and back to it, and the exponential puts its weight
    // towards the front. Both sounds scale with the speech level, so they stand out alike in loud
    // and quiet readings.
    cough[i] = static_cast<int16_t>(std::clamp(2.5 * level * lp * std::sin(M_PI * t) * std::exp(-2 * t), -32768.0, 32767.0));
  }
  // Starts at full strength and falls by a factor of e every 8 ms, so hardly anything is left at
  // the end of its 60 ms.
  for (size_t i = 0; i < bang.size(); ++i)
    bang[i] = static_cast<int16_t>(std::clamp(3 * level * white(rng) * std::exp(-double(i) / (r.rate * 0.008)), -32768.0, 32767.0));
  std::vector<size_t> ends;
  for (size_t k = 1; k < words.size(); ++k)
    if (endsSentence(words[k - 1])) ends.push_back(k);
  // With fewer than two sentence ends that have a word after them, the reading stays as it is.
  // With ends at 4, 9 and 15, the bang goes before word 9 and the cough before word 4.
  if (ends.size() >= 2) {
    auto with = [&](const std::vector<int16_t>& s) {
      // 300 ms of silence on either side keep the sound clear of the words, so the cough takes up
      // 850 ms in all.
      auto v = quiet(out, 300);
      v.insert(v.end(), s.begin(), s.end());
      auto after = quiet(out, 300);
      v.insert(v.end(), after.begin(), after.end());
      return v;
    };
    insertBefore(out, ends[ends.size() / 2], with(bang));
    insertBefore(out, ends[0], with(cough));
  }
  return out;
}

// ---- readings by other voices

Reading espeakReading(const char* voice, bool childlike, const std::vector<std::string>& words, uint32_t seed) {
  // One speaker serves all readings and is made on first use; the voice is set anew for each.
  static synth::Speaker speaker;
  speaker.setVoice(voice);
  return childlike ? synth::childReading(speaker, words, seed) : synth::adultReading(speaker, words, seed);
}

// ---- the table

struct Condition {
  const char* name;
  bool tuning;  // tuned on (pages 1-3); everything else is held out
  // Called only when a cell is scored, so a row that is filtered out costs no sox run.
  std::function<Reading(const Page&)> make;
};

std::vector<Condition> conditions() {
  // f is captured by value because the returned function outlives this call. The padding comes
  // after the tempo change, so the 500 ms stay 500 ms at any factor.
  auto slow = [](double f) { return [f](const Page& p) { return room(padded(tempo(p.narration, f), 500, 500)); }; };
  return {
      {"the narration as it is", true, slow(1.0)},
      {"slowed to 0.7x (sox tempo)", true, slow(0.7)},
      {"slowed to 0.5x", true, slow(0.5)},
      {"slowed to 0.6x, pitch up 5 semitones", false,
       [](const Page& p) { return room(padded(sox(tempo(p.narration, 0.6), "pitch 500", 1), 500, 500)); }},
      {"irregular pace (0-0.6 s gaps, +0.6 s after sentences)", true,
       [](const Page& p) { return room(padded(irregular(p.narration, p.words, 3), 500, 500)); }},
      {"irregular pace at 0.6x", false,
       [](const Page& p) { return room(padded(irregular(tempo(p.narration, 0.6), p.words, 4), 500, 500)); }},
      {"pink noise at 10 dB SNR, 0.7x", true,
       [](const Page& p) { return noisy(padded(tempo(p.narration, 0.7), 500, 500), Colour::Pink, 10, 5); }},
      {"brown noise at 10 dB SNR, 0.6x", false,
       [](const Page& p) { return noisy(padded(tempo(p.narration, 0.6), 500, 500), Colour::Brown, 10, 6); }},
      {"a cough and a bang between sentences, 0.7x", false,
       [](const Page& p) { return room(padded(coughAndBang(tempo(p.narration, 0.7), p.words, 7), 500, 500)); }},
      {"a 2 s pause mid-page, 0.7x", true,
       [](const Page& p) {
         auto r = tempo(p.narration, 0.7);
         // Inserted after the slowing, so the pause really lasts 2 s; put in before, it would grow
         // to about 2.9 s.
         insertBefore(r, p.words.size() / 2, quiet(r, 2000));
         return room(padded(r, 500, 500));
       }},
      {"a word skipped and one said twice, 0.7x", false,
       [](const Page& p) {
         // The left-out word keeps its place in the list, so the second index still counts the
         // page's own words: of 30 words, number 10 is skipped and number 20 repeated. sox then
         // stretches the remaining times.
         auto r = repeatWord(skipWord(p.narration, p.words.size() / 3), 2 * p.words.size() / 3);
         return room(padded(tempo(r, 0.7), 500, 500));
       }},
      {"only the first half of the page read, 0.7x", true,
       [](const Page& p) { return room(padded(tempo(cutBefore(p.narration, p.words.size() / 2), 0.7), 500, 500)); }},
      {"only the first sentence read", false,
       [](const Page& p) { return room(padded(cutBefore(p.narration, firstSentenceEnd(p.words)), 500, 500)); }},
      {"2.5 s of digital silence after the reading", true,
       [](const Page& p) { return padded(tempo(p.narration, 0.8), 300, 2500); }},
      {"faster, 1.4x", false, slow(1.4)},
      {"pitch down 4 semitones, 0.8x, white noise at 15 dB SNR", false,
       [](const Page& p) { return noisy(padded(sox(tempo(p.narration, 0.8), "pitch -400", 1), 500, 500), Colour::White, 15, 8); }},
      {"a sentence said twice, 0.7x", false,
       [](const Page& p) {
         size_t end = firstSentenceEnd(p.words);
         auto r = p.narration;
         size_t a = sampleAt(r, r.truthMs[0]), b = sampleAt(r, r.truthMs[end]);
         // The copy goes in before word `end`: if the sentence lasts 3000 ms, the word after it
         // moves from 3000 to 6000.
         insertBefore(r, end, std::vector<int16_t>(r.samples.begin() + static_cast<std::ptrdiff_t>(a),
                                                   r.samples.begin() + static_cast<std::ptrdiff_t>(b)));
         for (size_t k = 0; k < end; ++k) r.truthMs[k] = kUnscored;  // either saying is right
         return room(padded(tempo(r, 0.7), 500, 500));
       }},
      {"3 s before the reading starts, 0.7x", false,
       [](const Page& p) { return room(padded(tempo(p.narration, 0.7), 3000, 500)); }},
      {"espeak bn+m4, word by word", false,
       [](const Page& p) { return room(espeakReading("bn+m4", true, p.words, 11)); }},
      {"espeak bn+f3, in phrases", false,
       [](const Page& p) { return room(espeakReading("bn+f3", false, p.words, 12)); }},
      {"espeak bn+klatt3, word by word, pink noise 10 dB", false,
       [](const Page& p) { return noisy(espeakReading("bn+klatt3", true, p.words, 13), Colour::Pink, 10, 14); }},
      {"espeak as (Assamese), in phrases", false,
       [](const Page& p) { return room(espeakReading("as", false, p.words, 15)); }},
  };
}

// Errors hold only words that have a true time and were lit; missed words are counted apart, so
// they must be read alongside the median.
struct Score {
  std::vector<double> errors;
  size_t missed = 0, wronglyLit = 0;
  std::string problem;
  double ms = 0;
};

// Runs the aligner over one reading and compares word by word. The reading may be altered, but the
// reference stays the page's original narration; without it the aligner has only the speech runs.
Score score(const Page& page, const Reading& r, bool useNarration) {
  std::vector<eng::AlignWord> weights;
  for (auto& w : page.words) weights.push_back(eng::alignWord(w));
  auto t0 = std::chrono::steady_clock::now();
  eng::SpeechAligner aligner(r.rate, weights, useNarration ? page.reference : nullptr);
  // Fed in pieces, as a recording arrives, the last one shorter.
  for (size_t at = 0; at < r.samples.size(); at += 4096)
    aligner.feed(r.samples.data() + at, std::min<size_t>(4096, r.samples.size() - at));
  auto result = aligner.finish();
  // Goes to stderr, so the table on stdout can still be redirected by itself.
  if (std::getenv("ALIGN_DEBUG"))
    for (size_t k = 0; k < page.words.size(); ++k)
      std::fprintf(stderr, "%zu truth %.0f got %.0f %s\n", k, r.truthMs[k], k < result.words.size() ? result.words[k].startMs : -1,
                   k < result.words.size() && result.words[k].read ? "" : "unread");
  Score s;
  s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  s.problem = result.problem;
  for (size_t k = 0; k < page.words.size(); ++k) {
    // A word beyond the end of the result counts as unlit, and this test also keeps the index in
    // range where the error is taken below.
    bool lit = k < result.words.size() && result.words[k].read;
    double truth = r.truthMs[k];
    // An exact comparison works because kUnread is assigned and not calculated with. kUnscored
    // matches none of the three branches.
    if (truth == kUnread) s.wronglyLit += lit;
    else if (truth >= 0 && !lit) ++s.missed;
    else if (truth >= 0) s.errors.push_back(std::abs(result.words[k].startMs - truth));
  }
  return s;
}

// Sorts its own copy and rounds the position down: of ten errors, 0.9 gives index 8, the ninth
// smallest. Without errors it gives 0, which can show up in the closing summary, as cell() prints
// a dash instead.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Reads like "120/340, 2 unlit, 1 lit unread". A problem reported by the aligner replaces the
// figures altogether.
std::string cell(const Score& s) {
  char buf[96];
  if (!s.problem.empty()) return "none, warn";
  if (s.errors.empty()) std::snprintf(buf, sizeof buf, "-");
  else std::snprintf(buf, sizeof buf, "%.0f/%.0f", quantile(s.errors, 0.5), quantile(s.errors, 0.9));
  std::string out = buf;
  if (s.missed) out += ", " + std::to_string(s.missed) + " unlit";
  if (s.wronglyLit) out += ", " + std::to_string(s.wronglyLit) + " lit unread";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool useNarration = true, tuningOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs") useNarration = false;
    else if (a == "--tuning") tuningOnly = true;
    else {
      std::fprintf(stderr, "unknown argument %s (--runs, --tuning)\n", argv[i]);
      return 2;
    }
  }
  auto pages = loadPages();
  std::printf("| reading | p1 | p2 | p3 | p4 | p5 | p6 | all |\n|---|---|---|---|---|---|---|---|\n");
  std::vector<double> tunedErrors, heldErrors;
  double slowest = 0;
  for (auto& c : conditions()) {
    if (tuningOnly && !c.tuning) continue;
    // Keeps only the rows whose name contains the text, with upper and lower case told apart.
    if (const char* only = std::getenv("ALIGN_ONLY"); only && std::string(c.name).find(only) == std::string::npos) continue;
    std::printf("| %s%s |", c.name, c.tuning ? " (tuning)" : "");
    Score all;
    for (size_t p = 0; p < pages.size(); ++p) {
      // Pages 4 to 6 are held out even in a tuning row; their cells stay empty so the columns
      // still line up.
      if (tuningOnly && p >= 3) {
        std::printf(" |");
        continue;
      }
      auto s = score(pages[p], c.make(pages[p]), useNarration);
      slowest = std::max(slowest, s.ms);
      std::printf(" %s |", cell(s).c_str());
      // A row has no line break until its end, so without the flush finished cells could wait in
      // the buffer.
      std::fflush(stdout);
      // Pages 4 to 6 of a tuning row go with the held-out cells.
      auto& bucket = c.tuning && p < 3 ? tunedErrors : heldErrors;
      bucket.insert(bucket.end(), s.errors.begin(), s.errors.end());
      // The words of all pages are pooled, so the last column is a median over words and not a
      // mean of the page medians; longer pages weigh more. The problem text is not carried over.
      all.errors.insert(all.errors.end(), s.errors.begin(), s.errors.end());
      all.missed += s.missed;
      all.wronglyLit += s.wronglyLit;
    }
    std::printf(" %s |\n", cell(all).c_str());
  }
  // The slowest page counts the aligner's time alone, without the making of the reading.
  std::printf("\ntuned cells: median %.0f, p90 %.0f ms; held-out cells: median %.0f, p90 %.0f ms; slowest page %.1f ms\n",
              quantile(tunedErrors, 0.5), quantile(tunedErrors, 0.9), quantile(heldErrors, 0.5),
              quantile(heldErrors, 0.9), slowest);
  return 0;
}
