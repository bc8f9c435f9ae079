// What a recording of speech is made of, frame by frame: every 10 ms a 20 ms
// window's loudness, zero crossings and (when asked) its power in mel-spaced
// bands, the short-term spectrum a reading is matched by.
//
// Samples come in pieces of any size; a frame is made once its window is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class SpeechFrames {
 public:
  static constexpr double kHopMs = 10;  // one frame every 10 ms, each 20 ms long
  static constexpr int kBands = 24;     // mel bands from 100 Hz to 6.5 kHz (or the Nyquist limit)

  // With `spectrum`, the bands of every frame are taken once per warp: the band
  // edges multiplied by each factor, for a voice whose resonances lie that much
  // higher (a child's against an adult's).
  SpeechFrames(int sampleRate, bool spectrum, std::vector<double> warps = {1.0});

  void feed(const int16_t* samples, size_t count);

  int sampleRate() const { return rate_; }
  uint64_t samples() const { return samples_; }
  size_t size() const { return energyDb_.size(); }
  // 0 dB is one unit of a 16-bit sample; digital silence sits at -30 dB.
  const std::vector<float>& energyDb() const { return energyDb_; }
  const std::vector<float>& zeroCrossings() const { return zcr_; }  // per sample
  size_t warps() const { return warps_.size(); }
  double warp(size_t w) const { return warps_[w]; }
  // The kBands powers of `frame` taken with warp `w`; only with `spectrum`.
  const float* bands(size_t frame, size_t w = 0) const { return bands_.data() + (frame * warps_.size() + w) * kBands; }

 private:
  void frame(const float* s);

  int rate_;
  bool spectrum_;
  std::vector<double> warps_;
  size_t hop_, window_, fftSize_ = 0;
  std::vector<float> pending_;  // samples not yet framed
  std::vector<float> energyDb_, zcr_, bands_;
  std::vector<float> hann_, re_, im_, power_;
  struct Band {
    size_t first;
    std::vector<float> weights;  // for the bins from `first` on
  };
  std::vector<Band> mel_;  // warp after warp
  uint64_t samples_ = 0;
};

// The value below which a share `p` (0 to 1) of `v` lies; 0 for none.
float percentile(std::vector<float> v, double p);

}  // namespace eng
