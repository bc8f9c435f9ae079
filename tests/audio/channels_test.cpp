// The channel layer on the virtual backend: completions, pause, fades,
// re-entrant callbacks, bad files and the trace they leave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sndfile.h>

#include <ostream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_file.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using eng::Audio;
using eng::SoundEnd;
using ::testing::ElementsAre;

// One completion as the tests record it. t is the test clock when the callback ran, which is the
// time of the frame that reported the end, not the exact moment the sound ran out.
struct End {
  double t;
  int channel;
  bool completed;
  // Times compare with a tolerance because the same frame is reached by different arithmetic:
  // frames_ * 1000.0 / 60.0 here and 46 * kFrameMs in an expectation may differ in the last bits.
  bool operator==(const End& o) const {
    return std::fabs(t - o.t) < 1e-9 && channel == o.channel && completed == o.completed;
  }
};
// GoogleTest prints values through this operator, so a failed match shows the times and channels
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const End& e) {
  return os << "{t " << e.t << ", channel " << e.channel << (e.completed ? ", completed}" : ", stopped}");
}

class Channels : public AudioFixture {
 protected:
  // The base SetUp has to run first: it creates the media folder that writeSound writes into and
  // the engine whose clock, trace and warnings these tests read.
  void SetUp() override {
    AudioFixture::SetUp();
    writeSound("media/a.wav", 500);
    writeSound("media/b.wav", 260);
    writeSound("media/long.wav", 5000);
    audio = std::make_unique<Audio>(eng::makeVirtualBackend());
  }

  // One frame of the 60 fps clock.
  void frame() {
    ++frames_;
    // The time comes from the frame count instead of adding 16.67 repeatedly, so rounding does not
    // build up and frame 30 is exactly 500 ms. It must be set before update, because completions
    // run inside update and read now_.
    now_ = frames_ * 1000.0 / 60.0;
    audio->setNow(now_);
    audio->update(now_);
  }
  // Every frame up to and including the last one at or before `ms`.
  void runUntil(double ms) {
    while ((frames_ + 1) * 1000.0 / 60.0 <= ms + 1e-9) frame();
  }
  // The callback keeps a pointer to the fixture and reads now_ when it is called, so one recorder
  // serves sounds started at different times.
  eng::SoundCallback record() {
    return [this](const SoundEnd& e) { ends.push_back({now_, e.channel, e.completed}); };
  }

  std::unique_ptr<Audio> audio;
  std::vector<End> ends;
  int frames_ = 0;
};

// A completion waits for the first frame not before the sound's end. 260 ms is 15.6 frames, so
// from frame 0 it is reported at frame 16; from frame 3 (50 ms) it ends at 310 ms, or 18.6 frames,
// and is reported at frame 19.
TEST_F(Channels, EndsCompletedAtTheFirstFrameAtOrAfterItsLength) {
  struct Case {
    const char* file;
    int startFrame, endFrame;
  };
  for (Case c : {Case{"media/a.wav", 0, 30}, Case{"media/b.wav", 0, 16}, Case{"media/b.wav", 3, 19}}) {
    SCOPED_TRACE(std::string(c.file) + " from frame " + std::to_string(c.startFrame));
    ends.clear();
    // The cases share one Audio, so the clock may jump back here. Channel 2 is idle again by then,
    // and setNow makes the next play count from the new time.
    frames_ = c.startFrame;
    now_ = frames_ * 1000.0 / 60.0;
    audio->setNow(now_);
    auto s = audio->loadSound(c.file);
    // The channel is no longer active when its completion runs.
    audio->play(s, 2, [&](const SoundEnd& e) {
      EXPECT_FALSE(audio->isChannelActive(2));
      ends.push_back({now_, e.channel, e.completed});
    });
    while (frames_ < c.endFrame - 1) frame();
    // One frame before the expected end: for b.wav from frame 0 this is frame 15, at 250 ms of
    // 260, so the sound must still be playing.
    EXPECT_TRUE(audio->isChannelPlaying(2));
    EXPECT_TRUE(ends.empty());
    frame();
    EXPECT_THAT(ends, ElementsAre(End{c.endFrame * 1000.0 / 60.0, 2, true}));
    EXPECT_FALSE(audio->isChannelPlaying(2));
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(Channels, StopCallsTheCompletionAtOnceAsStopped) {
  audio->play(audio->loadSound("media/a.wav"), 1, record());
  frame();
  audio->stop(1);
  // No frame runs between the stop and this check, so the completion must have been called inside
  // stop itself.
  EXPECT_THAT(ends, ElementsAre(End{now_, 1, false}));
  EXPECT_FALSE(audio->isChannelActive(1));
  // Runs well past 500 ms, where the sound would have ended by itself, to show that the stopped
  // sound is not reported a second time.
  runUntil(1000);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_THAT(audioOps(), ElementsAre("play 1 media/a.wav", "stop 1", "end 1 false"));
  auto end = traced("audio").back();
  EXPECT_EQ(end["file"], "media/a.wav");
  EXPECT_NEAR(end["t"].get<double>(), kFrameMs, 1e-6);
}

TEST_F(Channels, StopOfEveryChannelStopsOnlyThosePlaying) {
  audio->play(audio->loadSound("media/a.wav"), 1, record());
  audio->play(audio->loadSound("media/long.wav"), 5, record());
  // Channel 0 stands for every channel. The busy ones are stopped in channel order, each with its
  // stop and end together, and the idle ones leave nothing in the trace.
  audio->stop(0);
  EXPECT_THAT(ends, ElementsAre(End{0, 1, false}, End{0, 5, false}));
  EXPECT_THAT(audioOps(), ElementsAre("play 1 media/a.wav", "play 5 media/long.wav", "stop 1", "end 1 false",
                                      "stop 5", "end 5 false"));
}

TEST_F(Channels, PlayingOnABusyChannelStopsTheOldSoundFirst) {
  audio->play(audio->loadSound("media/long.wav"), 1, record());
  runUntil(100);
  audio->play(audio->loadSound("media/a.wav"), 1, record());
  EXPECT_THAT(ends, ElementsAre(End{now_, 1, false}));
  double started = now_;
  // The new sound's length counts from its own start: played at 100 ms, it ends at 600, whatever
  // the replaced sound had left.
  runUntil(started + 500);
  EXPECT_THAT(ends, ElementsAre(End{started, 1, false}, End{started + 500, 1, true}));
  EXPECT_THAT(audioOps(), ElementsAre("play 1 media/long.wav", "stop 1", "end 1 false", "play 1 media/a.wav",
                                      "end 1 true"));
}

TEST_F(Channels, FirstFreeChannel) {
  auto s = audio->loadSound("media/long.wav");
  EXPECT_EQ(audio->play(s, 1), 1);
  // Channel 0 asks for a free channel. Channel 1 is taken, so the sound goes to 2, and the return
  // value tells the caller which one it got.
  EXPECT_EQ(audio->play(s, 0), 2);
  for (int c = 3; c <= Audio::kChannels; ++c) audio->play(s, c);
  // With every channel filled by the loop, a play on channel 0 returns 0 for failure, as does a
  // channel number past kChannels. These two refusals account for both warnings.
  EXPECT_EQ(audio->play(s, 0), 0);
  EXPECT_EQ(audio->play(s, Audio::kChannels + 1), 0);
  EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(Channels, PauseFreezesTheTimeLeftAndResumeContinuesIt) {
  audio->play(audio->loadSound("media/a.wav"), 3, record());
  // 200 of the 500 ms are played here, so 300 are left. The pause lasts until 1000, and the sound
  // must then end at 1300.
  runUntil(200);
  audio->pause(3);
  audio->pause(3);  // already paused: nothing
  EXPECT_TRUE(audio->isChannelPaused(3));
  EXPECT_FALSE(audio->isChannelPlaying(3));
  EXPECT_TRUE(audio->isChannelActive(3));
  runUntil(1000);
  EXPECT_TRUE(ends.empty());
  audio->resume(3);
  audio->resume(3);  // playing: nothing
  audio->resume(4);  // idle: nothing
  EXPECT_TRUE(audio->isChannelPlaying(3));
  // The last frame before 1300 is frame 77, at 1283.33 ms, so this checks that the sound does not
  // end a frame early.
  runUntil(1300 - 1);
  EXPECT_TRUE(ends.empty());
  runUntil(1300);
  EXPECT_THAT(ends, ElementsAre(End{1300, 3, true}));
  // The repeated pause, the repeated resume and the resume of idle channel 4 must not appear in
  // the trace.
  EXPECT_THAT(audioOps(), ElementsAre("play 3 media/a.wav", "pause 3", "resume 3", "end 3 true"));
}

TEST_F(Channels, LoopsRepeatTheLength) {
  auto s = audio->loadSound("media/a.wav");
  // The last argument counts the repeats after the first pass: 2 gives three passes, 3 * 500 =
  // 1500 ms. With -1 the sound repeats until it is stopped.
  audio->play(s, 1, record(), 2);
  audio->play(s, 2, record(), -1);
  runUntil(5000);
  EXPECT_THAT(ends, ElementsAre(End{1500, 1, true}));
  EXPECT_TRUE(audio->isChannelPlaying(2));
  audio->stop(2);
  EXPECT_EQ(ends.back(), (End{5000, 2, false}));
}

TEST_F(Channels, MissingOrBrokenFilesWarnAndPlayAsLengthZero) {
  writeBytes("media/broken.ogg", "OggS this is not a vorbis stream at all");
  writeBytes("media/empty.ogg", "");
  // A real Ogg Vorbis file with its codebooks scrambled: the kind of damage that made
  // the decoder leak its state (LeakSanitizer catches it in the sanitizer build).
  std::ifstream in(std::string(TARIMBO_SOURCE_DIR) + "/assets/media/kingSound.ogg", std::ios::binary);
  std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // In a Vorbis stream the byte 5 followed by "vorbis" opens the setup header, which holds the
  // codebooks.
  size_t setup = damaged.find("\x05vorbis");
  ASSERT_NE(setup, std::string::npos);
  // Skips the 7 bytes of the marker, so the header is still recognised, and overwrites the 64
  // bytes after it. The values depend only on the position, so the damage is the same on every
  // run.
  for (size_t k = setup + 7; k < setup + 71; ++k) damaged[k] = static_cast<char>(k * 37);
  writeBytes("media/damaged.ogg", damaged);
  for (const char* file : {"media/none.ogg", "media/broken.ogg", "media/empty.ogg", "media/damaged.ogg"}) {
    SCOPED_TRACE(file);
    warnings_.clear();
    ends.clear();
    auto s = audio->loadSound(file);
    // A file that cannot be read still gives a usable handle. Callers can play it like any other
    // sound, and their completion still runs.
    ASSERT_TRUE(s);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(file), std::string::npos);
    EXPECT_EQ(audio->getDuration(s), 0);
    audio->play(s, 2, record());
    // Even a sound of length zero counts as playing until the next update. Its completion does not
    // run inside play, so the caller can finish its own work first.
    EXPECT_TRUE(audio->isChannelPlaying(2));
    double played = now_;
    frame();
    EXPECT_THAT(ends, ElementsAre(End{played + kFrameMs, 2, true}));
    auto ops = audioOps();
    ASSERT_GE(ops.size(), 2u);
    // The trace file keeps growing over the four cases, so only its last two audio events belong
    // to this one.
    EXPECT_EQ(ops[ops.size() - 2], "play 2 " + std::string(file));
    EXPECT_EQ(ops.back(), "end 2 true");
  }
  // Clearing warnings_ does not touch the trace, so it holds the warnings of all four files: one
  // from each load and none from playing.
  EXPECT_EQ(traced("warn").size(), 4u);
}

// The assets ship Ogg files only: a sound asked for under another type plays the Ogg
// file of its name, named as asked; without one it is missing.
TEST_F(Channels, ASoundNotShippedUnderItsTypePlaysItsOggFile) {
  writeSound("media/voice.ogg", 300);
  struct Case {
    const char* file;
    // The last case shows that only an Ogg file stands in: media/a.wav exists, yet media/a.m4a
    // counts as missing and gets length 0.
    double ms;
  } cases[] = {{"media/voice.m4a", 300}, {"media/voice.caf", 300}, {"media/none.m4a", 0}, {"media/a.m4a", 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    warnings_.clear();
    for (bool stream : {false, true}) {
      auto s = stream ? audio->loadStream(c.file) : audio->loadSound(c.file);
      EXPECT_NEAR(audio->getDuration(s), c.ms, 1e-6);
      audio->play(s, 1, nullptr);
      EXPECT_EQ(audioOps().back(), "play 1 " + std::string(c.file));
      audio->stop(1);
    }
    EXPECT_EQ(warnings_.size(), c.ms > 0 ? 0u : 2u);
  }
}

TEST_F(Channels, ASilentSoundStartedByACompletionEndsAtTheNextFrame) {
  // A completion that restarts a missing sound: one end a frame, never a loop within a frame.
  auto missing = audio->loadSound("media/none.ogg");
  // A named std::function, because the lambda has to refer to itself to play again. It is captured
  // by reference and so must outlive the frames below.
  std::function<void(const SoundEnd&)> again = [&](const SoundEnd& e) {
    ends.push_back({now_, e.channel, e.completed});
    // The end is recorded before the count is tested, so the first and second ends restart the
    // sound and the third does not. The fourth frame below must therefore add nothing.
    if (ends.size() < 3) audio->play(missing, 1, again);
  };
  audio->play(missing, 1, again);
  frame();
  frame();
  frame();
  frame();
  EXPECT_THAT(ends, ElementsAre(End{kFrameMs, 1, true}, End{2 * kFrameMs, 1, true}, End{3 * kFrameMs, 1, true}));
}

TEST_F(Channels, ACompletionMayPlayOnItsOwnChannel) {
  auto a = audio->loadSound("media/a.wav");
  auto b = audio->loadSound("media/b.wav");
  audio->play(a, 2, [&](const SoundEnd& e) {
    ends.push_back({now_, e.channel, e.completed});
    audio->play(b, 2, record());
  });
  runUntil(500);
  // The update that ran the completion must not clear channel 2 afterwards, or the sound just
  // started there would be lost.
  EXPECT_TRUE(audio->isChannelPlaying(2));
  runUntil(1000);
  EXPECT_THAT(ends, ElementsAre(End{500, 2, true}, End{46 * kFrameMs, 2, true}));  // 760 ms, at frame 46
  EXPECT_THAT(audioOps(),
              ElementsAre("play 2 media/a.wav", "end 2 true", "play 2 media/b.wav", "end 2 true"));
}

TEST_F(Channels, ACompletionThatRestartsTheChannelBeingReplacedIsStoppedToo) {
  auto a = audio->loadSound("media/a.wav");
  auto b = audio->loadSound("media/b.wav");
  auto longer = audio->loadSound("media/long.wav");
  audio->play(a, 1, [&](const SoundEnd& e) {
    ends.push_back({now_, e.channel, e.completed});
    audio->play(b, 1, record());
  });
  // Playing here stops a, whose completion puts b on the same channel. The channel is then busy
  // again, so b must be stopped as well before the long sound starts; otherwise b's completion
  // would be lost.
  audio->play(longer, 1, record());
  EXPECT_THAT(ends, ElementsAre(End{0, 1, false}, End{0, 1, false}));
  EXPECT_THAT(audioOps(), ElementsAre("play 1 media/a.wav", "stop 1", "end 1 false", "play 1 media/b.wav",
                                      "stop 1", "end 1 false", "play 1 media/long.wav"));
  runUntil(5000);
  EXPECT_EQ(ends.back(), (End{5000, 1, true}));
}

TEST_F(Channels, EndsOfOneFrameComeInTheOrderTheyHappened) {
  writeSound("media/485.wav", 485);  // both end between frames 29 and 30
  writeSound("media/490.wav", 490);
  // The sound that ends later is on the lower channel, so reporting in channel order would give 1
  // before 3 and fail the check.
  audio->play(audio->loadSound("media/490.wav"), 1, record());
  audio->play(audio->loadSound("media/485.wav"), 3, record());
  runUntil(500);
  EXPECT_THAT(ends, ElementsAre(End{500, 3, true}, End{500, 1, true}));
}

TEST_F(Channels, ACompletionActsOnAChannelThatEndedInTheSameFrame) {
  // Channels 1 and 2 both end at 500. Channel 1's completion sees channel 2 still
  // playing; whatever it does to channel 2 is what channel 2's sound gets.
  auto a = audio->loadSound("media/a.wav");
  auto longer = audio->loadSound("media/long.wav");
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<End> want;
  };
  // The actions reach audio through the fixture when they run, so they use the Audio made for
  // their own case. A sound played over channel 2 at 500 ms lasts 5000 ms and ends at 5500.
  std::vector<Case> cases = {
      {"stops it", [&] { audio->stop(2); }, {{500, 1, true}, {500, 2, false}}},
      {"plays over it", [&] { audio->play(longer, 2, record()); }, {{500, 1, true}, {500, 2, false}, {5500, 2, true}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ends.clear();
    // A new Audio for each case starts with idle channels and full volume, which lets the clock go
    // back to 0. The handles loaded before the loop are played on it too.
    audio = std::make_unique<Audio>(eng::makeVirtualBackend());
    frames_ = 0;
    now_ = 0;
    audio->setNow(0);
    audio->play(a, 1, [&](const SoundEnd& e) {
      EXPECT_TRUE(audio->isChannelPlaying(2));
      ends.push_back({now_, e.channel, e.completed});
      c.act();
    });
    audio->play(a, 2, record());
    runUntil(6000);
    EXPECT_EQ(ends, c.want);
  }
}

TEST_F(Channels, DisposeStopsTheSoundAndLeavesEveryHandleSilent) {
  auto s = audio->loadSound("media/long.wav");
  // Both handles refer to the same sound. Disposing through s empties s itself, while the copy can
  // still be passed to play, which warns and treats it as length zero.
  auto copy = s;
  audio->play(s, 4, record());
  audio->dispose(s);
  EXPECT_FALSE(s);
  EXPECT_THAT(ends, ElementsAre(End{0, 4, false}));
  audio->play(copy, 4, record());
  EXPECT_EQ(warnings_.size(), 1u);
  frame();
  EXPECT_EQ(ends.back(), (End{kFrameMs, 4, true}));
}

// ---- volume

TEST_F(Channels, FadeMovesTheVolumeLinearlyAndLeavesTheSoundPlaying) {
  audio->play(audio->loadSound("media/long.wav"), 1, record());
  audio->fade(1, 1000, 0);
  struct Point {
    double t, volume;
  };
  // From the starting volume of 1 to 0 in 1000 ms, the volume is 1 - t / 1000, so 0.75 at 250 ms.
  // The point at 1500 shows that it stays at its target afterwards.
  for (Point p : {Point{250, 0.75}, Point{500, 0.5}, Point{1000, 0}, Point{1500, 0}}) {
    runUntil(p.t);
    EXPECT_NEAR(audio->getVolume(1), p.volume, 1e-9) << "at " << p.t;
  }
  EXPECT_TRUE(audio->isChannelPlaying(1));
  audio->fade(1, 500, 1);  // and back up, from where it is
  runUntil(1750);
  EXPECT_NEAR(audio->getVolume(1), 0.5, 1e-9);
  auto volumes = traced("volume");
  // The trace has one event for each fade call, with the target and duration, and none for the
  // steps between.
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0], (Json{{"t", 0}, {"ev", "volume"}, {"channel", 1}, {"to", 0}, {"ms", 1000}}));
  EXPECT_EQ(volumes[1]["to"], 1);
  EXPECT_EQ(volumes[1]["ms"], 500);
}

TEST_F(Channels, SetVolumeIsImmediateAndCancelsAFade) {
  audio->fade(2, 1000, 0);
  audio->setVolume(2, 0.4);
  // Had the fade stayed active, the volume would be moving towards 0 here instead of holding at
  // 0.4.
  runUntil(500);
  EXPECT_DOUBLE_EQ(audio->getVolume(2), 0.4);
  audio->setVolume(2, 7);  // clamped
  EXPECT_DOUBLE_EQ(audio->getVolume(2), 1);
  auto volumes = traced("volume");
  ASSERT_EQ(volumes.size(), 3u);
  // Index 1 is the first setVolume; the fade came before it. An immediate change is traced like a
  // fade of 0 ms.
  EXPECT_EQ(volumes[1], (Json{{"t", 0}, {"ev", "volume"}, {"channel", 2}, {"to", 0.4}, {"ms", 0}}));
}

TEST_F(Channels, FadeOutStopsAtSilenceAndTheVolumeStaysZero) {
  audio->play(audio->loadSound("media/long.wav"), 2, record());
  runUntil(100);
  audio->fadeOut(2, 300);
  // The fade-out runs from 100 to 400 ms, so 250 is its midpoint and the volume is 0.5.
  runUntil(250);
  EXPECT_NEAR(audio->getVolume(2), 0.5, 1e-9);
  EXPECT_TRUE(audio->isChannelPlaying(2));
  runUntil(400 - 1);
  EXPECT_TRUE(ends.empty());
  runUntil(400);
  // A fade-out ends its sound as a stop does, so the completion gets false, although nobody called
  // stop.
  EXPECT_THAT(ends, ElementsAre(End{400, 2, false}));
  EXPECT_EQ(audio->getVolume(2), 0);
  EXPECT_THAT(audioOps(), ElementsAre("play 2 media/long.wav", "stop 2", "end 2 false"));
  EXPECT_EQ(traced("volume").at(0), (Json{{"t", 100}, {"ev", "volume"}, {"channel", 2}, {"to", 0}, {"ms", 300}}));

  // Volume belongs to the channel, not to the sound. A sound played after a fade-out stays silent
  // until setVolume or a fade raises the volume again.
  audio->play(audio->loadSound("media/a.wav"), 2);
  runUntil(600);
  EXPECT_EQ(audio->getVolume(2), 0);
  audio->setVolume(2, 1);
  EXPECT_EQ(audio->getVolume(2), 1);
}

TEST_F(Channels, AFadeOutCutShortStillLeavesSilence) {
  struct Case {
    const char* name;
    std::function<void()> cut;  // at 100 ms, during a 1000 ms fade-out of a 260 ms sound
    bool completed;
    double endsAt;
  };
  std::vector<Case> cases = {
      {"the sound ends by itself", [] {}, true, 16 * kFrameMs},
      {"the sound is stopped", [&] { audio->stop(1); }, false, 100},
      {"another sound is played", [&] { audio->play(audio->loadSound("media/long.wav"), 1); }, false, 100},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio = std::make_unique<Audio>(eng::makeVirtualBackend());
    frames_ = 0;
    now_ = 0;
    audio->setNow(0);
    ends.clear();
    audio->play(audio->loadSound("media/b.wav"), 1, record());
    audio->fadeOut(1, 1000);
    runUntil(100);
    // At 100 of 1000 ms the volume is still about 0.9, so the zero checked below comes from
    // cutting the fade short, not from its having finished.
    c.cut();
    runUntil(300);
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends[0], (End{c.endsAt, 1, c.completed}));
    EXPECT_EQ(audio->getVolume(1), 0);
    // Goes past 1000 ms, when the fade would have finished, to show that nothing left of it
    // changes the volume later.
    runUntil(2000);
    EXPECT_EQ(audio->getVolume(1), 0);
  }
}

TEST_F(Channels, FadeOutOfAnIdleChannelDoesNothing) {
  // Unlike fade and setVolume, which also act on an idle channel, fadeOut has no sound to stop
  // here: it leaves the volume at 1 and writes no trace event.
  audio->fadeOut(3, 500);
  runUntil(1000);
  EXPECT_EQ(audio->getVolume(3), 1);
  EXPECT_TRUE(traced().empty());
}

TEST_F(Channels, InfoKeepsTheLastFileOfEveryUsedChannel) {
  audio->play(audio->loadSound("media/b.wav"), 7);
  audio->play(audio->loadSound("media/long.wav"), 9);
  audio->pause(9);
  runUntil(1000);
  auto seven = audio->info(7), nine = audio->info(9), eight = audio->info(8);
  EXPECT_TRUE(seven.used);
  // The sound ended long before 1000 ms, yet the channel stays marked as used and keeps its file
  // name. Channel 8 was not played on, so it is not marked.
  EXPECT_FALSE(seven.playing);
  EXPECT_EQ(seven.file, "media/b.wav");
  EXPECT_TRUE(nine.paused);
  EXPECT_FALSE(nine.playing);
  EXPECT_FALSE(eight.used);
}

// The virtual backend times files as libsndfile reads them, OGG Vorbis included.
TEST_F(Channels, VirtualLengthsComeFromTheFiles) {
  struct Case {
    const char* file;
    int ms, rate;
  };
  for (Case c : {Case{"media/t.wav", 500, 22050}, Case{"media/t.aif", 1000, 44100}, Case{"media/t.ogg", 500, 44100}}) {
    SCOPED_TRACE(c.file);
    writeSound(c.file, c.ms, c.rate);
    auto probed = eng::probeSound(*eng::resources().read(c.file));
    ASSERT_TRUE(probed);
    // Frames are length times rate: 500 ms at 22050 Hz is 11025. This also holds for the Ogg file,
    // so encoding must not add or drop frames.
    EXPECT_EQ(probed->frames, int64_t{c.ms} * c.rate / 1000);
    EXPECT_DOUBLE_EQ(probed->lengthMs(), c.ms);

    ends.clear();
    // The clock runs on from case to case, so ends are counted from here. The lengths of 500 and
    // 1000 ms fall exactly on frames, so each end is reported with no rounding up.
    double start = now_;
    auto sound = audio->loadSound(c.file);
    EXPECT_DOUBLE_EQ(audio->getDuration(sound), c.ms);
    audio->play(sound, 6, record());
    runUntil(start + c.ms);
    EXPECT_THAT(ends, ElementsAre(End{start + c.ms, 6, true}));
    audio->dispose(sound);
    EXPECT_EQ(audio->getDuration(sound), 0) << "a disposed sound";
  }
}

// What the mixer plays of an OGG Vorbis file: every frame the probe counts, and
// nothing of a file that is no OGG or is cut short.
TEST_F(Channels, OggDecodesWholeOrNotAtAll) {
  writeSound("media/d.ogg", 700, 22050);
  auto bytes = *eng::resources().read("media/d.ogg");
  auto pcm = eng::decodeOgg(bytes);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->sampleRate, 22050);
  EXPECT_EQ(pcm->channels, 1);
  // samples holds one value per channel for each frame; the two counts are equal here because the
  // file is mono.
  EXPECT_EQ(static_cast<int64_t>(pcm->samples.size()), eng::probeSound(bytes)->frames);
  EXPECT_GT(*std::max_element(pcm->samples.begin(), pcm->samples.end()), 4000);  // the tone, not silence
  writeSound("media/d.wav", 100, 22050);
  EXPECT_FALSE(eng::decodeOgg(*eng::resources().read("media/d.wav")));
  // The first half still begins as a valid Ogg stream, so this checks that decoding fails as a
  // whole instead of returning a shorter sound.
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(eng::decodeOgg(bytes));
}

}  // namespace
}  // namespace audiotest
