// The voice slot and Audio::dispose under end handlers that run inside a stop:
// whatever order owners release, replay and stop in, each sound is disposed once,
// each end handler runs once, and a new voice is never ended by an old one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_slot.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using eng::Audio;
using eng::SoundEnd;
using eng::VoiceSlot;
using ::testing::ElementsAre;

class VoiceSlots : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    writeSound("media/a.wav", 500);
    writeSound("media/long.wav", 5000);
    audio = std::make_unique<Audio>(eng::makeVirtualBackend());
  }
  void frame() {
    ++frames_;
    now_ = frames_ * kFrameMs;
    audio->setNow(now_);
    audio->update(now_);
  }
  void runUntil(double ms) {
    while ((frames_ + 1) * kFrameMs <= ms + 1e-9) frame();
  }
  // An end handler that notes what it saw: its file, how it ended, whether the slot was already empty.
  eng::SoundCallback note(const std::string& name, const VoiceSlot& slot) {
    return [this, name, &slot](const SoundEnd& e) {
      log.push_back(name + (e.completed ? " completed" : " stopped") + (slot.holds() ? " (slot full)" : ""));
    };
  }

  std::unique_ptr<Audio> audio;
  std::vector<std::string> log;
  int frames_ = 0;
};

TEST_F(VoiceSlots, EmptiesItselfBeforeTheEndHandlerRunsAndDisposesTheSound) {
  VoiceSlot slot;
  slot.play(*audio, "media/a.wav", 2, note("a", slot));
  EXPECT_TRUE(slot.holds());
  EXPECT_EQ(slot.channel(), 2);
  auto held = slot.sound();
  runUntil(600);
  EXPECT_THAT(log, ElementsAre("a completed"));
  EXPECT_FALSE(slot.holds());
  audio->play(held, 3);  // released: whoever kept a handle plays silence
  EXPECT_EQ(warnings_.size(), 1u);

  log.clear();
  slot.play(*audio, "media/long.wav", 2, note("long", slot));
  slot.release();
  EXPECT_THAT(log, ElementsAre("long stopped"));
  EXPECT_FALSE(audio->isChannelActive(2));
  slot.release();  // nothing held: nothing happens
  EXPECT_THAT(log, ElementsAre("long stopped"));
}

// The paused voice of one owner is still in the slot when the next owner plays: the
// old one ends first (its handler, written the old way, releases "the slot"), and
// the new voice plays on.
TEST_F(VoiceSlots, APausedVoiceIsEndedBeforeTheNextOneStarts) {
  VoiceSlot slot;
  slot.play(*audio, "media/long.wav", 2, [&](const SoundEnd& e) {
    log.push_back(std::string("old ") + (e.completed ? "completed" : "stopped"));
    slot.release();
  });
  audio->pause(2);
  slot.play(*audio, "media/a.wav", 2, note("new", slot));
  EXPECT_THAT(log, ElementsAre("old stopped"));
  EXPECT_TRUE(slot.holds());
  EXPECT_TRUE(audio->isChannelPlaying(2));
  runUntil(600);
  EXPECT_THAT(log, ElementsAre("old stopped", "new completed"));
}

// End handlers that act inside a stop: each ending once, in any order of releases.
TEST_F(VoiceSlots, EndHandlersMayReleaseReplayOrStopInsideAStop) {
  struct Case {
    const char* name;
    std::function<void(VoiceSlot& mine, VoiceSlot& other)> inHandler;
    std::vector<std::string> want;
  };
  std::vector<Case> cases = {
      {"releases itself again", [](VoiceSlot& mine, VoiceSlot&) { mine.release(); }, {"first stopped", "other stopped"}},
      {"releases the other slot", [](VoiceSlot&, VoiceSlot& other) { other.release(); }, {"first stopped", "other stopped"}},
      {"stops every channel", [this](VoiceSlot&, VoiceSlot&) { audio->stop(0); }, {"first stopped", "other stopped"}},
      {"plays again in its slot",
       [this](VoiceSlot& mine, VoiceSlot&) { mine.play(*audio, "media/a.wav", 2, note("again", mine)); },
       {"first stopped", "other stopped", "again stopped"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    VoiceSlot first, other;
    first.play(*audio, "media/long.wav", 2, [&](const SoundEnd& e) {
      log.push_back(std::string("first ") + (e.completed ? "completed" : "stopped"));
      c.inHandler(first, other);
    });
    other.play(*audio, "media/long.wav", 1, note("other", other));
    audio->pause(1);
    audio->pause(2);
    first.release();
    other.release();
    first.release();
    EXPECT_FALSE(first.holds());
    EXPECT_FALSE(other.holds());
    EXPECT_FALSE(audio->isChannelActive(1));
    EXPECT_FALSE(audio->isChannelActive(2));
    EXPECT_EQ(log, c.want);
  }
}

// The old way of holding a voice: a plain handle that the completion disposes.
TEST_F(VoiceSlots, DisposeIsSafeWhenTheCompletionDisposesTheSameHandle) {
  eng::SoundHandle held = audio->loadSound("media/long.wav");
  int ends = 0;
  audio->play(held, 2, [&](const SoundEnd&) {
    ++ends;
    audio->dispose(held);  // re-entered: `held` is already empty
    held = audio->loadSound("media/a.wav");  // and reused for the next sound
  });
  audio->pause(2);
  audio->dispose(held);
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(held);  // the completion's new sound survives the outer dispose
  audio->play(held, 2);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(VoiceSlots, AVoiceThatCannotPlayStillEndsAndAGoneSlotCallsNothing) {
  VoiceSlot slot;
  EXPECT_EQ(slot.play(*audio, "media/a.wav", 99, note("nowhere", slot)), 0);
  EXPECT_THAT(log, ElementsAre("nowhere stopped"));
  EXPECT_FALSE(slot.holds());

  log.clear();
  {
    VoiceSlot gone;
    gone.play(*audio, "media/a.wav", 2, note("gone", gone));
  }
  EXPECT_TRUE(audio->isChannelPlaying(2));  // it plays on, and is released at its end
  runUntil(600);
  EXPECT_FALSE(audio->isChannelActive(2));
  EXPECT_TRUE(log.empty());

  VoiceSlot from;
  from.play(*audio, "media/long.wav", 2, note("moved", from));
  VoiceSlot to(std::move(from));
  EXPECT_FALSE(from.holds());
  ASSERT_TRUE(to.holds());
  to.release();
  EXPECT_FALSE(audio->isChannelActive(2));
}

}  // namespace
}  // namespace audiotest
