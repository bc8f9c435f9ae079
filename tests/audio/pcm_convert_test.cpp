// Converting decoded samples to the mixer's form: the length, the loudness and
// the channels must survive every change of rate, channels and sample format.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/mixer/pcm_convert.h"
#include "engine/audio/sound_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// `seconds` of a 440 Hz tone at half of full scale, the same in every channel.
eng::DecodedSound tone(int rate, int channels, double seconds) {
  eng::DecodedSound s{rate, channels, {}};
  const auto frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(16384 * std::sin(2 * kPi * 440 * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) s.samples.push_back(v);
  }
  return s;
}

// Channel c of frame i of the result, as -1..1.
double sampleAt(const eng::ConvertedPcm& p, SDL_AudioFormat format, int channels, size_t i, int c) {
  const size_t k = i * static_cast<size_t>(channels) + static_cast<size_t>(c);
  if (format == AUDIO_F32SYS) return reinterpret_cast<const float*>(p.data)[k];
  return reinterpret_cast<const int16_t*>(p.data)[k] / 32768.0;
}

TEST(PcmConvert, KeepsLengthLoudnessAndChannelsAcrossRatesAndFormats) {
  struct Case {
    int inRate, inChannels;
    SDL_AudioFormat format;
    int rate, channels;
  };
  for (const Case& c : std::vector<Case>{{22050, 1, AUDIO_S16SYS, 44100, 2},    // the app's prompts
                                         {44100, 2, AUDIO_S16SYS, 44100, 2},    // nothing to change
                                         {48000, 1, AUDIO_S16SYS, 44100, 2},    // down
                                         {22050, 2, AUDIO_S16SYS, 48000, 1},    // to fewer channels
                                         {22050, 1, AUDIO_F32SYS, 48000, 2}}) {  // to floats
    SCOPED_TRACE(testing::Message() << c.inRate << " Hz x" << c.inChannels << " to " << c.rate << " Hz x" << c.channels);
    const double seconds = 1.5;  // many pieces
    eng::ConvertedPcm out;
    ASSERT_TRUE(eng::convertPcm(tone(c.inRate, c.inChannels, seconds), c.format, c.channels, c.rate, out));
    const size_t frameBytes = SDL_AUDIO_BITSIZE(c.format) / 8 * static_cast<size_t>(c.channels);
    ASSERT_EQ(out.bytes % frameBytes, 0u);
    const size_t frames = out.bytes / frameBytes;
    EXPECT_NEAR(static_cast<double>(frames), seconds * c.rate, 1);
    double endPower = 0;  // the tone runs to the very end: the resampler kept nothing back
    const size_t last = static_cast<size_t>(c.rate / 200);
    for (size_t i = frames - last; i < frames; ++i) endPower += std::pow(sampleAt(out, c.format, c.channels, i, 0), 2);
    EXPECT_GT(std::sqrt(endPower / static_cast<double>(last)), 0.25);
    double power = 0;
    int crossings = 0;
    const size_t from = frames / 10, to = frames - frames / 10;  // away from the resampler's edges
    for (size_t i = from; i < to; ++i) {
      const double v = sampleAt(out, c.format, c.channels, i, 0);
      power += v * v;
      if (i > from && (v >= 0) != (sampleAt(out, c.format, c.channels, i - 1, 0) >= 0)) ++crossings;
      for (int ch = 1; ch < c.channels; ++ch) EXPECT_NEAR(sampleAt(out, c.format, c.channels, i, ch), v, 1e-3);
    }
    const double span = static_cast<double>(to - from) / c.rate;
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(to - from)), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(crossings / span, 880, 10);  // still 440 Hz
    SDL_free(out.data);
  }
}

TEST(PcmConvert, PiecesSpreadOverFramesMakeTheSameSamplesAsOneCall) {
  // The mixer converts a piece or a few a frame; any way of stepping gives the same bytes.
  const eng::DecodedSound sound = tone(22050, 1, 4.2);  // several pieces and a part
  eng::ConvertedPcm whole;
  ASSERT_TRUE(eng::convertPcm(sound, AUDIO_S16SYS, 2, 48000, whole));
  for (int pieces : {1, 2, 5}) {
    SCOPED_TRACE(pieces);
    eng::PcmConverter c;
    ASSERT_TRUE(c.start(sound, AUDIO_S16SYS, 2, 48000));
    int frames = 1;
    while (!c.step(pieces)) ++frames;
    EXPECT_GT(frames, 1);
    eng::ConvertedPcm out;
    ASSERT_TRUE(c.take(out));
    ASSERT_EQ(out.bytes, whole.bytes);
    EXPECT_EQ(std::memcmp(out.data, whole.data, out.bytes), 0);
    eng::ConvertedPcm again;
    EXPECT_FALSE(c.take(again));  // taken once
    SDL_free(out.data);
  }
  SDL_free(whole.data);
}

TEST(PcmConvert, RefusesWhatHoldsNoSound) {
  eng::ConvertedPcm out;
  EXPECT_FALSE(eng::convertPcm(eng::DecodedSound{22050, 1, {}}, AUDIO_S16SYS, 2, 44100, out));
  EXPECT_FALSE(eng::convertPcm(eng::DecodedSound{22050, 0, {1, 2, 3}}, AUDIO_S16SYS, 2, 44100, out));
  EXPECT_FALSE(eng::convertPcm(eng::DecodedSound{0, 1, {1, 2, 3}}, AUDIO_S16SYS, 2, 44100, out));
  EXPECT_EQ(out.data, nullptr);
}

}  // namespace
