// Readings of a page's words made by espeak-ng, with the true start of every
// word from the synthesiser's own word events: word by word with pauses, as a
// child reads, or in phrases, as an adult does, with room noise mixed in.
#pragma once

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

struct Reading {
  int rate = 22050;
  std::vector<int16_t> samples;
  std::vector<double> truthMs;  // where each word starts; negative where espeak gave no event
};

class Speaker {
 public:
  explicit Speaker(const char* voice = "bn") {  // one at a time
    rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate_ <= 0) throw std::runtime_error("espeak-ng did not start");
    espeak_SetSynthCallback(&Speaker::collect);
    if (espeak_SetVoiceByName(voice) != EE_OK) throw std::runtime_error(std::string("espeak-ng has no voice ") + voice);
  }
  ~Speaker() { espeak_Terminate(); }
  // espeak-ng starts once a process: one speaker changes voices.
  void setVoice(const char* voice) {
    if (espeak_SetVoiceByName(voice) != EE_OK) throw std::runtime_error(std::string("espeak-ng has no voice ") + voice);
  }
  int rate() const { return rate_; }

  // Speaks `text`; returns its samples and the starts (ms) of the words espeak reported.
  std::vector<int16_t> speak(const std::string& text, int wordsPerMinute, std::vector<double>& starts) {
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    current().samples.clear();
    current().starts.clear();
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    starts = current().starts;
    return current().samples;
  }

 private:
  struct Out {
    std::vector<int16_t> samples;
    std::vector<double> starts;
  };
  static Out& current() {
    static Out out;
    return out;
  }
  static int collect(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0) current().samples.insert(current().samples.end(), wav, wav + count);
    for (auto* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
      if (e->type == espeakEVENT_WORD) current().starts.push_back(e->audio_position);
    return 0;
  }
  int rate_ = 0;
};

inline void silence(Reading& r, double ms) { r.samples.insert(r.samples.end(), static_cast<size_t>(ms * r.rate / 1000), 0); }

// Where the sound of a chunk starts and ends (espeak pads both sides a little).
inline std::pair<size_t, size_t> audible(const std::vector<int16_t>& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::abs(s[a]) < 300) ++a;
  while (b > a && std::abs(s[b - 1]) < 300) --b;
  return {a, b};
}

// Word by word, slowly, a pause of 250 to 700 ms after each word.
inline Reading childReading(Speaker& sp, const std::vector<std::string>& words, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pause(250, 700);
  Reading r;
  r.rate = sp.rate();
  silence(r, 400);
  for (auto& w : words) {
    std::vector<double> starts;
    auto chunk = sp.speak(w, 110, starts);
    auto [a, b] = audible(chunk);
    if (b <= a) {
      r.truthMs.push_back(-1);
      continue;
    }
    r.truthMs.push_back(static_cast<double>(r.samples.size()) * 1000.0 / r.rate);
    r.samples.insert(r.samples.end(), chunk.begin() + static_cast<std::ptrdiff_t>(a),
                     chunk.begin() + static_cast<std::ptrdiff_t>(b));
    silence(r, pause(rng));
  }
  return r;
}

// In phrases of three to five words at an ordinary pace, a pause between phrases.
inline Reading adultReading(Speaker& sp, const std::vector<std::string>& words, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> phraseLength(3, 5);
  std::uniform_real_distribution<double> pause(300, 600);
  Reading r;
  r.rate = sp.rate();
  silence(r, 400);
  for (size_t i = 0; i < words.size();) {
    size_t n = std::min(words.size() - i, static_cast<size_t>(phraseLength(rng)));
    std::string text;
    for (size_t k = 0; k < n; ++k) text += (k ? " " : "") + words[i + k];
    std::vector<double> starts;
    auto chunk = sp.speak(text, 165, starts);
    auto [a, b] = audible(chunk);
    double at = static_cast<double>(r.samples.size()) * 1000.0 / r.rate;
    double trimmed = static_cast<double>(a) * 1000.0 / r.rate;
    for (size_t k = 0; k < n; ++k)
      r.truthMs.push_back(starts.size() == n ? at + std::max(0.0, starts[k] - trimmed) : -1);
    r.samples.insert(r.samples.end(), chunk.begin() + static_cast<std::ptrdiff_t>(a),
                     chunk.begin() + static_cast<std::ptrdiff_t>(b));
    silence(r, pause(rng));
    i += n;
  }
  return r;
}

// Room noise (a low rumble, a mains hum, some hiss) at `snrDb` below the speech.
inline void addRoomNoise(Reading& r, double snrDb, uint32_t seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0, 1);
  double speech = 0;
  size_t loud = 0;
  for (auto s : r.samples)
    if (std::abs(s) >= 300) speech += static_cast<double>(s) * s, ++loud;
  double speechRms = std::sqrt(speech / std::max<size_t>(1, loud));
  std::vector<double> noise(r.samples.size());
  double brown = 0, power = 0;
  for (size_t i = 0; i < noise.size(); ++i) {
    brown = 0.995 * brown + 0.1 * white(rng);
    double hum = std::sin(2 * M_PI * 50 * static_cast<double>(i) / r.rate);
    noise[i] = brown + 0.3 * hum + 0.05 * white(rng);
    power += noise[i] * noise[i];
  }
  double gain = speechRms / std::pow(10, snrDb / 20) / std::sqrt(power / std::max<size_t>(1, noise.size()));
  for (size_t i = 0; i < noise.size(); ++i)
    r.samples[i] = static_cast<int16_t>(std::clamp(r.samples[i] + gain * noise[i], -32768.0, 32767.0));
}

}  // namespace synth
