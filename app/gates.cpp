/*
 * Changes the shared flags and keeps track of sounds paused by a suspend. The picker's steps run
 * from openPicker through pickerOpen and closePicker to pickerGone, or end early in
 * pickerDismissed. suspend fills a list of paused channels; resume plays it on at once, or leaves
 * it to pickerGone while a picker shows.
 */
#include "app/gates.h"

#include <string>
#include <utility>
#include <vector>

#include "app/app_context.h"

namespace tarimbo::gates {

namespace {

MyData& data() { return app().myData; }
eng::Audio& audio() { return *eng::runtime().audio; }

// The channels a suspend pauses: narration and title, voices, theme, game prompts.
constexpr int kSuspendedChannels[] = {1, 2, 5, 11};

struct Held {
  int channel;
  std::string file;  // so that a later sound paused on the same channel is left alone
};

struct State {
  bool suspended = false;
  bool pickerShown = false;
  std::vector<Held> pausedBySuspend;
};

State& state() {
  static State s;
  return s;
}

void resumeHeld() {
  auto held = std::move(state().pausedBySuspend);
  // A moved-from vector is not guaranteed to be empty, hence the clear.
  state().pausedBySuspend.clear();
  for (auto& h : held)
    if (audio().isChannelPaused(h.channel) && audio().info(h.channel).file == h.file) audio().resume(h.channel);
}

}  // namespace

bool voicesBusy() { return audio().isChannelPlaying(1) || audio().isChannelPlaying(2); }

bool voiceTurnOpen() { return !data().haveSwiped && !data().allStop; }

void beginVoiceTurn() {
  data().channel2audio.release();
  data().allStop = true;
}

void endVoiceTurn() {
  data().allStop = false;
  data().aboutToPlay = false;
}

// ---- the picker

void openPicker() {
  auto& d = data();
  d.stopPageBtn = true;
  d.allStop = true;
  d.canExit = false;
  // This alone keeps voiceTurnOpen false, even if an endVoiceTurn clears allStop while the picker
  // is up.
  d.haveSwiped = true;
  state().pickerShown = true;
}

void pickerOpen() {
  auto& d = data();
  d.disablePageButtons = false;
  d.removeTheScroll = true;
  d.canExit = true;
}

void closePicker() {
  data().disablePageButtons = true;
  data().removeTheScroll = false;
}

void pickerGone() {
  state().pickerShown = false;
  if (!state().suspended) resumeHeld();
}

void releaseAfterPicker() {
  auto& d = data();
  d.allStop = false;
  d.stopPageBtn = false;
  d.haveSwiped = false;
}

void pickerDismissed() {
  state().pickerShown = false;
  state().pausedBySuspend.clear();
  // closePicker may not have run; with this flag left set, pickerShown would stay true and resume
  // would go on withholding sounds.
  data().removeTheScroll = false;
}

bool pickerShown() { return state().pickerShown || data().removeTheScroll; }

// ---- suspend and resume

void suspend() {
  auto& s = state();
  if (s.suspended) return;
  s.suspended = true;
  // Only channels playing now are listed, so one that was already paused is not resumed later.
  for (int ch : kSuspendedChannels)
    if (audio().isChannelPlaying(ch)) {
      audio().pause(ch);
      s.pausedBySuspend.push_back({ch, audio().info(ch).file});
    }
}

void resume() {
  auto& s = state();
  if (!s.suspended) return;
  // Cleared before the picker check, because pickerGone plays the list on only when this is false.
  s.suspended = false;
  if (pickerShown()) return;  // held until the picker has gone
  resumeHeld();
}

bool suspended() { return state().suspended; }

}  // namespace tarimbo::gates
