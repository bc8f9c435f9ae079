// The SDL_mixer backend, on SDL's dummy output driver (it mixes in real time
// on SDL's audio thread and plays nothing), and its fallback when no device opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/sdl_calls.h"

namespace audiotest {
namespace {

using eng::Audio;
using eng::SoundEnd;

class Mixer : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    writeSound("media/short.wav", 40, 22050);
    writeSound("media/long.wav", 5000, 22050);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = std::make_unique<Audio>(eng::makeMixerBackend());
    if (!warnings_.empty()) GTEST_SKIP() << "SDL_mixer did not open: " << warnings_[0];
  }
  void TearDown() override {
    audio.reset();
    AudioFixture::TearDown();
  }

  double wallMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  // Frames on the wall clock, for `ms` or until `done` says so.
  void runFor(double ms, const std::function<bool()>& done = [] { return false; }) {
    double until = wallMs() + ms;
    while (wallMs() < until && !done()) {
      audio->setNow(wallMs());
      audio->update(wallMs());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  eng::SoundCallback record() {
    return [this](const SoundEnd& e) {
      ends.push_back(e.completed);
      threads.push_back(std::this_thread::get_id());
    };
  }

  std::unique_ptr<Audio> audio;
  std::vector<bool> ends;
  std::vector<std::thread::id> threads;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

TEST_F(Mixer, ASoundRunsToItsEndAndIsReportedOnTheFrameThread) {
  // The app's assets are OGG Vorbis; the recordings WAV or AIFF, read from the documents folder.
  writeSound("media/short.ogg", 40, 22050);
  writeSound("rec.aif", 40, 22050);
  for (auto load : std::vector<std::function<eng::SoundHandle()>>{
           [&] { return audio->loadSound("media/short.wav"); },
           [&] { return audio->loadSound("media/short.ogg"); },
           [&] { return audio->loadStream("media/short.ogg"); },
           [&] { return audio->loadStream("rec.aif", dir_.string()); }}) {
    ends.clear();
    threads.clear();
    auto s = load();
    EXPECT_NEAR(audio->getDuration(s), 40, 0.1);
    audio->play(s, 3, record());
    EXPECT_TRUE(audio->isChannelPlaying(3));
    runFor(3000, [&] { return !ends.empty(); });
    EXPECT_THAT(ends, ::testing::ElementsAre(true));
    EXPECT_THAT(threads, ::testing::ElementsAre(std::this_thread::get_id()));
    EXPECT_FALSE(audio->isChannelActive(3));
  }
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(traced("audio").back()["file"], "rec.aif");
}

TEST_F(Mixer, AHaltIsNotReportedAgainNorEndsTheNextSound) {
  auto s = audio->loadSound("media/long.wav");
  audio->play(s, 1, record());
  runFor(50);
  audio->stop(1);  // SDL_mixer reports this halt as a finished channel
  audio->play(s, 1, record());
  audio->play(s, 1, record());
  runFor(200);
  EXPECT_THAT(ends, ::testing::ElementsAre(false, false));
  EXPECT_TRUE(audio->isChannelPlaying(1));
}

TEST_F(Mixer, APausedSoundWaitsForItsResume) {
  writeSound("media/mid.wav", 200, 22050);
  audio->play(audio->loadSound("media/mid.wav"), 2, record());
  audio->pause(2);
  runFor(300);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(audio->isChannelPaused(2));
  audio->resume(2);
  runFor(3000, [&] { return !ends.empty(); });
  EXPECT_THAT(ends, ::testing::ElementsAre(true));
}

TEST_F(Mixer, AMissingFileEndsAtTheNextUpdate) {
  audio->play(audio->loadSound("media/none.ogg"), 2, record());
  EXPECT_EQ(warnings_.size(), 1u);
  audio->update(wallMs());
  EXPECT_THAT(ends, ::testing::ElementsAre(true));
}

// Long files (narrations, the theme, recordings) decode on a worker thread; a
// sound played before that is done waits on its channel.
TEST_F(Mixer, ALongSoundWaitingForItsDecodingCanBePausedOrStopped) {
  writeSound("media/waits.wav", 1500, 22050);  // 66 KB: decoded off the frame thread
  auto s = audio->loadSound("media/waits.wav");
  audio->play(s, 1, record());
  audio->pause(1);
  runFor(300);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(audio->isChannelPaused(1));
  audio->resume(1);
  runFor(4000, [&] { return !ends.empty(); });
  EXPECT_THAT(ends, ::testing::ElementsAre(true));

  // Stopped at once, it never starts later; the channel takes the next sound as usual.
  ends.clear();
  audio->play(audio->loadSound("media/waits.wav"), 2, record());
  audio->stop(2);
  audio->play(audio->loadSound("media/short.wav"), 2, record());
  runFor(1000, [&] { return ends.size() >= 2; });
  EXPECT_THAT(ends, ::testing::ElementsAre(false, true));
  runFor(300);
  EXPECT_FALSE(audio->isChannelActive(2));
  EXPECT_THAT(ends, ::testing::ElementsAre(false, true));
  EXPECT_TRUE(warnings_.empty());
}

// A stream plays on SDL_mixer's music channel, decoded as it plays; one played
// while the music is taken is decoded whole. Either keeps the channel's rules.
TEST_F(Mixer, StreamsPauseEndAndGiveWayLikeSounds) {
  writeSound("media/theme.ogg", 300, 22050);
  writeSound("media/other.ogg", 200, 22050);
  std::vector<std::pair<int, bool>> ended;
  auto onEnd = [&](const SoundEnd& e) { ended.emplace_back(e.channel, e.completed); };
  auto theme = audio->loadStream("media/theme.ogg");
  EXPECT_NEAR(audio->getDuration(theme), 300, 0.1);
  audio->play(theme, 4, onEnd, 1);  // twice through
  audio->play(audio->loadStream("media/other.ogg"), 5, onEnd);
  audio->pause(4);
  runFor(1500, [&] { return !ended.empty(); });
  runFor(200);
  EXPECT_THAT(ended, ::testing::ElementsAre(std::pair(5, true)));
  EXPECT_TRUE(audio->isChannelPaused(4));
  audio->resume(4);
  runFor(4000, [&] { return ended.size() == 2; });
  EXPECT_THAT(ended, ::testing::ElementsAre(std::pair(5, true), std::pair(4, true)));

  // Stopped, its report is not taken for the end of the next sound on the channel.
  ended.clear();
  audio->play(theme, 4, onEnd, -1);
  runFor(50);
  audio->stop(4);
  audio->play(audio->loadSound("media/long.wav"), 4, onEnd);
  runFor(300);
  EXPECT_THAT(ended, ::testing::ElementsAre(std::pair(4, false)));
  EXPECT_TRUE(audio->isChannelPlaying(4));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(Mixer, FilesDecodeOffTheFrameThreadWithoutCallingSdlThere) {
  // Short and long, Ogg and WAV and AIFF, one let go before it is played:
  // the decoder thread reads each into samples, and every SDL call is the frame thread's.
  writeSound("media/a.ogg", 300, 22050);
  writeSound("media/b.ogg", 3000, 22050);
  writeSound("media/c.wav", 2000, 44100);
  writeSound("rec.aif", 1000, 22050);
  runFor(100);  // the device's own thread settled
  eng::test::SdlCallsOffThisThread sdl;
  audio->loadSound("media/b.ogg");  // dropped at once
  int channel = 1;
  for (auto load : std::vector<std::function<eng::SoundHandle()>>{
           [&] { return audio->loadSound("media/a.ogg"); }, [&] { return audio->loadSound("media/b.ogg"); },
           [&] { return audio->loadSound("media/c.wav"); }, [&] { return audio->loadSound("rec.aif", dir_.string()); }})
    audio->play(load(), channel++, record());
  runFor(6000, [&] { return ends.size() == 4; });
  EXPECT_THAT(ends, ::testing::ElementsAre(true, true, true, true));
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(sdl.count(), 0);
}

TEST_F(Mixer, ALongFileThatCannotBeDecodedWarnsAndEnds) {
  std::ofstream(dir_ / "media/broken.ogg") << std::string(100 * 1024, 'x');
  audio->prefetch("media/broken.ogg");  // a hint only: says nothing
  EXPECT_TRUE(warnings_.empty());
  audio->play(audio->loadSound("media/broken.ogg"), 2, record());
  runFor(2000, [&] { return !ends.empty(); });
  EXPECT_THAT(ends, ::testing::ElementsAre(true));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("cannot decode sound: media/broken.ogg"), std::string::npos);
}

using MixerFallback = AudioFixture;

TEST_F(MixerFallback, WithoutADeviceSoundsKeepVirtualTime) {
  writeSound("media/a.wav", 500);
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Audio audio(eng::makeMixerBackend());
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("no audio device"), std::string::npos);
  std::vector<double> ends;
  audio.play(audio.loadSound("media/a.wav"), 1, [&](const SoundEnd&) { ends.push_back(now_); });
  for (now_ = 0; now_ < 1000; now_ += 100) audio.update(now_);
  EXPECT_THAT(ends, ::testing::ElementsAre(500));
}

}  // namespace
}  // namespace audiotest
