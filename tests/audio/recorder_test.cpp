// The recorder with the virtual microphone (and the SDL capture device where
// one opens): real files of the recorded length, replaced only when stopped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/recorder.h"
#include "engine/audio/sound_file.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/sparse_sound.h"

namespace audiotest {
namespace {

using eng::Recorder;

struct FileSummary {
  // Stays -1 when the file cannot be opened, so a missing recording differs from an empty one with
  // 0 frames.
  int64_t frames = -1;
  int rate = 0, channels = 0, format = 0;
  int peak = 0;
};

// Reads the whole file as 16-bit samples, whatever its container. A file that does not open gives
// the defaults above, which makes the caller's comparison fail.
FileSummary summarize(const fs::path& p) {
  FileSummary out;
  SF_INFO info{};
  SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
  if (!f) return out;
  // sf_readf_short counts in frames but writes one short per channel, so the buffer needs frames
  // times channels.
  std::vector<short> s(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(f, s.data(), info.frames);
  sf_close(f);
  // This assignment also sets peak back to 0, so it has to come before the loop that finds the
  // peak.
  out = {info.frames, info.samplerate, info.channels, info.format};
  for (short v : s) out.peak = std::max(out.peak, std::abs(static_cast<int>(v)));
  return out;
}

class Recording : public AudioFixture {
 protected:
  // Records from `fromMs` to `toMs` of the clock, updating once a frame.
  bool record(Recorder& r, const std::string& name, double fromMs, double toMs) {
    // After a failed start there is neither an update nor a stop; the caller sees only false.
    if (!r.start((dir_ / name).string(), name, fromMs)) return false;
    // The updates stay below toMs and stop supplies the exact end, so a length that is no whole
    // number of frames still comes out right.
    for (double t = fromMs; t < toMs; t += kFrameMs) r.update(t);
    r.stop(toMs);
    return true;
  }
  // Names of the temporary files still in the folder; a finished recording must leave none.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".part") out.push_back(e.path().filename().string());
    return out;
  }
};

TEST_F(Recording, TheVirtualMicrophoneWritesAQuietToneOfTheRecordedLength) {
  struct Case {
    const char* name;
    int major;
  };
  // The ending chooses the container: .aif and .AIFF both give AIFF, so case does not matter, and
  // a name without an ending gives WAV.
  for (Case c : {Case{"recordPageOne.wav", SF_FORMAT_WAV}, Case{"recordPageTwo.aif", SF_FORMAT_AIFF},
                 Case{"recordPageThree.AIFF", SF_FORMAT_AIFF}, Case{"recordPageFour", SF_FORMAT_WAV}}) {
    SCOPED_TRACE(c.name);
    Recorder r(eng::makeVirtualMicrophone());
    ASSERT_TRUE(record(r, c.name, 1000, 2500));
    EXPECT_FALSE(r.isRecording());
    auto f = summarize(dir_ / c.name);
    EXPECT_EQ(f.frames, 33075);  // 1.5 s at 22050 Hz
    EXPECT_EQ(f.rate, 22050);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.format, c.major | SF_FORMAT_PCM_16);
    EXPECT_GT(f.peak, 1000);  // a tone, not silence
    EXPECT_LT(f.peak, 8000);  // and a quiet one
  }
  EXPECT_TRUE(leftovers().empty());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(Recording, TheToneIs440Hz) {
  Recorder r(eng::makeVirtualMicrophone());
  ASSERT_TRUE(record(r, "tone.wav", 0, 1000));
  SF_INFO info{};
  SNDFILE* f = sf_open((dir_ / "tone.wav").c_str(), SFM_READ, &info);
  ASSERT_TRUE(f);
  std::vector<short> s(info.frames);
  sf_readf_short(f, s.data(), info.frames);
  sf_close(f);
  int upward = 0;
  // Each period rises through zero once, so one second of 440 Hz gives about 440. The tolerance of
  // 1 covers a crossing at either edge, where a sample has no neighbour to compare with.
  for (size_t i = 1; i < s.size(); ++i) upward += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(upward, 440, 1);
}

TEST_F(Recording, ANewRecordingReplacesTheOldOneOnlyWhenStopped) {
  Recorder r(eng::makeVirtualMicrophone());
  auto file = dir_ / "recordPageOne.aif";
  ASSERT_TRUE(record(r, "recordPageOne.aif", 0, 1000));
  ASSERT_EQ(summarize(file).frames, 22050);

  ASSERT_TRUE(r.start(file.string(), "recordPageOne.aif", 2000));
  for (double t = 2000; t < 2500; t += kFrameMs) r.update(t);
  EXPECT_TRUE(r.isRecording());
  EXPECT_EQ(summarize(file).frames, 22050);  // still the first recording
  r.stop(2500);
  // The second take ran from 2000 to 2500 ms: half a second, 11025 frames, in place of the first
  // take's 22050.
  EXPECT_EQ(summarize(file).frames, 11025);
  EXPECT_TRUE(leftovers().empty());

  auto events = traced("record");
  // Two takes trace a start and a stop each, so index 2 is the second start. Its time is 0
  // although start was given 2000: the trace does not take its clock from that argument.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2], (Json{{"t", 0}, {"ev", "record"}, {"op", "start"}, {"file", "recordPageOne.aif"}}));
  EXPECT_EQ(events[3]["op"], "stop");
  EXPECT_EQ(events[3]["file"], "recordPageOne.aif");
}

TEST_F(Recording, ARecordingPlaysBackForItsLength) {
  Recorder r(eng::makeVirtualMicrophone());
  ASSERT_TRUE(record(r, "recordPageOne.aif", 0, 1500));
  eng::Audio audio(eng::makeVirtualBackend());
  std::vector<double> ends;
  // The handler notes the time of a completed end and -1 for one cut short, so the single expected
  // 1500 checks that the sound ended once, by itself and on time.
  audio.play(audio.loadStream("recordPageOne.aif", dir_.string()), 1,
             [&](const eng::SoundEnd& e) { ends.push_back(e.completed ? now_ : -1); });
  // now_ is set within the call's argument, so a handler that runs during this update already
  // reads the new time.
  for (int frame = 1; frame <= 120; ++frame) audio.update(now_ = frame * kFrameMs);
  EXPECT_THAT(ends, ::testing::ElementsAre(1500));
  EXPECT_EQ(traced("audio").front()["file"], "recordPageOne.aif");
}

TEST_F(Recording, DestroyingARunningRecorderKeepsWhatWasRecorded) {
  auto file = dir_ / "recordPageTwo.wav";
  {
    Recorder r(eng::makeVirtualMicrophone());
    ASSERT_TRUE(r.start(file.string(), "recordPageTwo.wav", 2000));
    // No stop follows: leaving the scope destroys the recorder, which must finish the file with
    // the 400 ms it was told of, 8820 frames.
    r.update(2400);
  }
  EXPECT_EQ(summarize(file).frames, 22050 * 4 / 10);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(Recording, StartingAgainStopsAndKeepsTheRunningRecording) {
  Recorder r(eng::makeVirtualMicrophone());
  ASSERT_TRUE(r.start((dir_ / "a.wav").string(), "a.wav", 0));
  // The second start also ends the first take at 500 ms, so a.wav holds 500 ms (11025 frames) and
  // b.wav the 1000 ms up to the stop.
  ASSERT_TRUE(r.start((dir_ / "b.wav").string(), "b.wav", 500));
  r.stop(1500);
  EXPECT_EQ(summarize(dir_ / "a.wav").frames, 11025);
  EXPECT_EQ(summarize(dir_ / "b.wav").frames, 22050);
}

// A microphone that never opens, to make start fail before there is anything to record.
class NoMicrophone : public eng::Microphone {
 public:
  bool open(int, double) override { return false; }
  void read(double, std::vector<int16_t>&) override {}
  void close() override {}
  std::string error() const override { return "no input device"; }
};

TEST_F(Recording, AFailureWarnsRecordsNothingAndKeepsTheOldFile) {
  auto file = dir_ / "recordPageSix.wav";
  {
    Recorder first(eng::makeVirtualMicrophone());
    ASSERT_TRUE(record(first, "recordPageSix.wav", 0, 1000));
  }
  struct Case {
    const char* name;
    // A factory and not a microphone, because the vector's initializer list copies its cases and a
    // unique_ptr cannot be copied.
    std::function<std::unique_ptr<eng::Microphone>()> mic;
    std::function<void()> breakIt;
  };
  std::vector<Case> cases = {
      {"no microphone", [] { return std::make_unique<NoMicrophone>(); }, [] {}},
      // The temporary file cannot be created (a folder is in its way).
      {"no file", [] { return eng::makeVirtualMicrophone(); },
       [&] { fs::create_directories(dir_ / "recordPageSix.wav.part"); }},
  };
  // The order matters: the folder made by the second case stays in place, and would block the
  // temporary file of any case run after it.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    warnings_.clear();
    c.breakIt();
    // The first recording has already traced its own events, so the check compares counts instead
    // of expecting none.
    size_t eventsBefore = traced("record").size();
    Recorder r(c.mic());
    EXPECT_FALSE(r.start(file.string(), "recordPageSix.wav", 2000));
    EXPECT_FALSE(r.isRecording());
    // Update and stop after a failed start must do nothing: still one warning, no event, and the
    // old file as it was.
    r.update(2500);
    r.stop(3000);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(traced("record").size(), eventsBefore);
    EXPECT_EQ(summarize(file).frames, 22050);
  }
}

// A sound file as the microphone hears it: resampled to the recording's rate, its
// channels mixed, started again by each recording, silence after its end; read as
// the recording goes, so a file of ten hours opens at once.
TEST_F(Recording, AFileMicrophoneHearsItsFileAsTheRecordingGoes) {
  auto ramp = dir_ / "ramp.wav";
  {
    eng::SoundFileWriter w;
    ASSERT_TRUE(w.open(ramp.string(), eng::SoundContainer::Wav, 44100, 2));
    std::vector<int16_t> s;
    // Each frame holds its own number and that number plus 2, so the mix of both channels is the
    // number plus 1 and shows which frame a sample came from.
    for (int n = 0; n < 44100; ++n) s.insert(s.end(), {static_cast<int16_t>(n % 20000), static_cast<int16_t>(n % 20000 + 2)});
    w.write(s);
  }
  auto mic = eng::makeFileMicrophone(ramp.string());
  // The second round opens the same microphone again and must hear the file from its beginning.
  for (int take = 0; take < 2; ++take) {
    SCOPED_TRACE(take);
    ASSERT_TRUE(mic->open(22050, 1000));
    std::vector<int16_t> got;
    // Read times are on the same clock as the 1000 given to open, and each read appends what is
    // new since the last: 250 ms, then 1250 ms, together 33075 samples.
    mic->read(1250, got);  // a quarter second
    mic->read(2500, got);  // past the file's end
    mic->close();
    ASSERT_EQ(got.size(), 22050u * 3 / 2);
    // Halving the rate puts sample i at source frame 2i: sample 3 comes from frame 6, whose
    // channels 6 and 8 mix to 7. The last sample before the silence, 22049, is left unchecked.
    for (size_t i = 0; i + 1 < 22050; ++i) ASSERT_EQ(got[i], static_cast<int16_t>(2 * i % 20000 + 1)) << i;
    for (size_t i = 22050; i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
  }

  auto tenHours = dir_ / "ten-hours.aif";
  testrun::writeAiffClaiming(tenHours, 22050u * 3600 * 10);
  auto big = eng::makeFileMicrophone(tenHours.string());
  ASSERT_TRUE(big->open(22050, 0));
  std::vector<int16_t> got;
  big->read(60000, got);
  // One minute is 1,323,000 samples, out of the 793,800,000 frames the file claims.
  EXPECT_EQ(got.size(), 22050u * 60);
  big->close();
}

TEST(SampleRing, CarriesEverySampleInOrderBetweenTwoThreads) {
  // The ring is far smaller than the 2,097,152 samples sent through it, so it wraps and fills many
  // times.
  eng::SampleRing ring(4096);
  constexpr int kTotal = 1 << 21;
  std::thread producer([&] {
    std::vector<int16_t> chunk;
    int next = 0;
    while (next < kTotal) {
      // As the capture callback does: a block at a time; what does not fit yet is offered again.
      int n = std::min(1 + next % 997, kTotal - next);
      chunk.resize(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) chunk[static_cast<size_t>(i)] = static_cast<int16_t>(next + i);
      // Only what the ring took counts as sent; the next block is built again from the first
      // sample it refused.
      next += static_cast<int>(ring.push(chunk.data(), chunk.size()));
    }
  });
  std::vector<int16_t> got;
  got.reserve(kTotal);
  while (got.size() < static_cast<size_t>(kTotal)) ring.popAll(got);
  producer.join();
  // With the producer joined nothing more can arrive, so this last pop would bring out any surplus
  // sample, and the size check would show it.
  ring.popAll(got);
  ASSERT_EQ(got.size(), static_cast<size_t>(kTotal));
  for (int i = 0; i < kTotal; ++i)
    if (got[static_cast<size_t>(i)] != static_cast<int16_t>(i)) FAIL() << "sample " << i;
}

TEST(SampleRing, AFullRingCountsWhatItCouldNotTake) {
  // Asked for 6, the ring gives 8, and all 8 places can be filled.
  eng::SampleRing ring(6);
  EXPECT_EQ(ring.capacity(), 8u);
  std::vector<int16_t> in = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, out;
  EXPECT_EQ(ring.push(in.data(), in.size()), 8u);
  // Of ten samples offered two found no room. Reading the count also clears it, hence 0 the next
  // time.
  EXPECT_EQ(ring.takeLost(), 2u);
  EXPECT_EQ(ring.takeLost(), 0u);
  ring.popAll(out);
  EXPECT_EQ(out, std::vector<int16_t>(in.begin(), in.begin() + 8));
  EXPECT_EQ(ring.push(in.data(), 3), 3u);
  // popAll appends: the 8 samples from before are still in `out`, so 3 more make 11.
  ring.popAll(out);
  EXPECT_EQ(out.size(), 11u);
  EXPECT_EQ(out.back(), 3);
}

TEST_F(Recording, TheCaptureDeviceRecordsWhereOneOpens) {
  // The dummy driver captures silence in real time; this checks the SDL capture path.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto mic = eng::makeDeviceMicrophone();
  // Opened once only to learn whether a device exists; it is closed again so that the recorder can
  // open the same microphone itself.
  if (!mic->open(22050, 0)) GTEST_SKIP() << "no capture device: " << mic->error();
  mic->close();
  Recorder r(std::move(mic));
  ASSERT_TRUE(r.start((dir_ / "device.wav").string(), "device.wav", 0));
  auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(300)) {
    r.update(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.stop(0);
  auto f = summarize(dir_ / "device.wav");
  EXPECT_EQ(f.rate, 22050);
  EXPECT_EQ(f.channels, 1);
  EXPECT_GT(f.frames, 0);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(Recording, TheCaptureDeviceDeliversWhatTheDeviceHears) {
  // SDL's disk driver "hears" a raw file: a tone there must arrive in the recording,
  // sample for sample, through the capture thread and the ring.
  auto input = dir_ / "heard.raw";
  {
    std::vector<int16_t> tone(22050 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(6000 * std::sin(i * 0.125));
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(tone.data()),
                                                 static_cast<std::streamsize>(tone.size() * 2));
  }
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "5", 1);
  auto mic = eng::makeDeviceMicrophone();
  bool opened = mic->open(22050, 0);
  // Closed whether or not it opened, before the recorder takes it over or the test is skipped.
  mic->close();
  if (!opened) {
    // The environment belongs to the whole process, so the driver is put back before leaving, or
    // later tests would open the disk driver.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    GTEST_SKIP() << "no disk capture: " << mic->error();
  }
  Recorder r(std::move(mic));
  ASSERT_TRUE(r.start((dir_ / "heard.wav").string(), "heard.wav", 0));
  auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(400)) {
    r.update(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.stop(0);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SF_INFO info{};
  SNDFILE* f = sf_open((dir_ / "heard.wav").c_str(), SFM_READ, &info);
  ASSERT_TRUE(f);
  std::vector<short> got(static_cast<size_t>(info.frames));
  sf_readf_short(f, got.data(), info.frames);
  sf_close(f);
  // The loop below would pass without comparing anything if the recording were empty.
  ASSERT_GT(got.size(), 1024u);
  // Once the file has been heard to its end the device hears silence.
  for (size_t i = 0; i < std::min<size_t>(got.size(), 22050 * 2); ++i)
    ASSERT_EQ(got[i], static_cast<int16_t>(6000 * std::sin(i * 0.125))) << "sample " << i;
}

}  // namespace
}  // namespace audiotest
