/*
 * Cuts a stream of 16-bit samples into overlapping windows and measures each one. The constructor
 * derives the hop and window lengths from the sample rate and, when the spectrum is wanted, builds
 * one set of triangular filters per warp. feed() queues samples and hands every whole window to
 * frame(), which appends one loudness, one crossing rate and the bands of all warps, so the result
 * arrays stay in step. The buffers re_, im_ and power_ are scratch space reused from frame to
 * frame.
 */
#include "engine/audio/speech_frames.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kLowHz = 100, kHighHz = 6500;

double mel(double hz) { return 2595 * std::log10(1 + hz / 700); }
double hzOfMel(double m) { return 700 * (std::pow(10, m / 2595) - 1); }

// In-place radix-2 transform; `n` a power of two.
void fft(std::vector<float>& re, std::vector<float>& im) {
  const size_t n = re.size();
  // Bit-reversal reordering: j counts with its carry running downwards from the top bit, so for n
  // = 8 it takes 4, 2, 6, 1 while i takes 1, 2, 3, 4. Swapping only when i < j keeps a pair from
  // being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(re[i], re[j]), std::swap(im[i], im[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * M_PI / static_cast<double>(len);
    const float wr = static_cast<float>(std::cos(angle)), wi = static_cast<float>(std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      float cr = 1, ci = 0;
      for (size_t k = 0; k < len / 2; ++k) {
        size_t a = i + k, b = a + len / 2;
        float tr = re[b] * cr - im[b] * ci, ti = re[b] * ci + im[b] * cr;
        re[b] = re[a] - tr, im[b] = im[a] - ti;
        re[a] += tr, im[a] += ti;
        // Turns the twiddle factor by one step, which saves a sine and cosine per butterfly; nr
        // holds the new real part because ci still needs the old cr.
        float nr = cr * wr - ci * wi;
        ci = cr * wi + ci * wr;
        cr = nr;
      }
    }
  }
}

}  // namespace

// Takes a copy because nth_element reorders it. The index is cut down, not interpolated: ten
// values at p = 0.5 give 4.5, so k = 4, the fifth smallest.
float percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  auto k = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

SpeechFrames::SpeechFrames(int sampleRate, bool spectrum, std::vector<double> warps)
    : rate_(std::max(1, sampleRate)), spectrum_(spectrum), warps_(std::move(warps)) {
  if (warps_.empty()) warps_.push_back(1.0);
  // At 44100 Hz the hop is 441 samples and the window 882. The minimum of 1 keeps the loop in
  // feed() advancing at very low rates.
  hop_ = std::max<size_t>(1, static_cast<size_t>(rate_ * kHopMs / 1000.0));
  window_ = 2 * hop_;
  if (!spectrum_) return;
  fftSize_ = 1;
  while (fftSize_ < window_) fftSize_ <<= 1;
  hann_.resize(window_);
  // The half-sample offset makes the window symmetric.
  for (size_t i = 0; i < window_; ++i)
    hann_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * (static_cast<double>(i) + 0.5) / window_));
  re_.resize(fftSize_);
  im_.resize(fftSize_);
  // The spectrum of real input is mirrored, so the bins from 0 to half the size hold all of it.
  power_.resize(fftSize_ / 2 + 1);
  // Triangles evenly spaced in mel, each rising from its lower neighbour's centre to its own.
  const double top = std::min(kHighHz, rate_ / 2.0), binHz = static_cast<double>(rate_) / fftSize_;
  // Band b rises from edge b to edge b + 1 and falls to edge b + 2, hence two more edges than
  // bands.
  std::vector<double> edges(kBands + 2);
  for (double warp : warps_) {
    for (int b = 0; b < kBands + 2; ++b)
      edges[b] = warp * hzOfMel(mel(kLowHz) + (mel(top) - mel(kLowHz)) * b / (kBands + 1));
    for (int b = 0; b < kBands; ++b) {
      Band band;
      // The first bin at or above the lower edge: at 16000 Hz the bins are 31.25 Hz apart, so an
      // edge at 100 Hz gives 3.2 and bin 4.
      band.first = static_cast<size_t>(std::ceil(edges[b] / binHz));
      for (size_t k = band.first; k < power_.size() && k * binHz <= edges[b + 2]; ++k) {
        double hz = k * binHz;
        double w = hz <= edges[b + 1] ? (hz - edges[b]) / (edges[b + 1] - edges[b])
                                      : (edges[b + 2] - hz) / (edges[b + 2] - edges[b + 1]);
        band.weights.push_back(static_cast<float>(std::max(0.0, w)));
      }
      if (band.weights.empty()) band.weights.push_back(1);  // a band narrower than a bin takes that bin
      mel_.push_back(std::move(band));
    }
  }
}

void SpeechFrames::feed(const int16_t* samples, size_t count) {
  samples_ += count;
  pending_.insert(pending_.end(), samples, samples + count);
  size_t at = 0;
  // Stepping by half a window leaves the overlap queued for the next call. With a window of 320
  // and 500 samples, frames start at 0 and 160, then 320 samples are dropped and 180 stay.
  for (; at + window_ <= pending_.size(); at += hop_) frame(pending_.data() + at);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

void SpeechFrames::frame(const float* s) {
  // The mean is taken out first, so a constant offset neither counts as loudness nor hides zero
  // crossings.
  double mean = 0;
  for (size_t i = 0; i < window_; ++i) mean += s[i];
  mean /= static_cast<double>(window_);
  double energy = 0;
  int crossings = 0;
  double prev = s[0] - mean;
  for (size_t i = 0; i < window_; ++i) {
    double x = s[i] - mean;
    energy += x * x;
    if ((x >= 0) != (prev >= 0)) ++crossings;
    prev = x;
  }
  energy /= static_cast<double>(window_);
  energyDb_.push_back(static_cast<float>(10 * std::log10(energy + 1e-3)));
  zcr_.push_back(static_cast<float>(crossings) / static_cast<float>(window_));
  if (!spectrum_) return;

  // The transform left its output in both arrays, and the part of re_ beyond the window must be
  // zero padding.
  std::fill(re_.begin(), re_.end(), 0.0f);
  std::fill(im_.begin(), im_.end(), 0.0f);
  for (size_t i = 0; i < window_; ++i) re_[i] = static_cast<float>(s[i] - mean) * hann_[i];
  fft(re_, im_);
  for (size_t k = 0; k < power_.size(); ++k) power_[k] = (re_[k] * re_[k] + im_[k] * im_[k]) / static_cast<float>(window_);
  for (auto& band : mel_) {
    float sum = 0;
    // A warped band can begin past the last bin; the bound on the index then leaves its sum at 0.
    for (size_t k = 0; k < band.weights.size() && band.first + k < power_.size(); ++k)
      sum += band.weights[k] * power_[band.first + k];
    bands_.push_back(sum);
  }
}

}  // namespace eng
