/*
 * Keeps one set of flags for the page on screen and answers from it who may touch, speak or leave.
 * Operations set the flags as scenes, readings and voices come and go, and the questions combine
 * them, some also asking the audio channels. A picker locks the page, and work passed to reopen()
 * meanwhile waits in a queue until releaseAfterPicker() runs it or pickerDismissed() drops it.
 * Sounds paused by a suspend are listed apart and come back only when the app is running and no
 * picker is shown.
 */
#include "shared/gates.h"

#include <string>
#include <utility>
#include <vector>

#include "shared/channels.h"
#include "shared/app_context.h"

namespace tarimbo::gates {

namespace {

eng::Audio& audio() { return *eng::runtime().audio; }

// The channels a suspend pauses: narration and title, voices, theme, game prompts.
constexpr int kSuspendedChannels[] = {kNarrationChannel, kVoiceChannel, kThemeChannel, kPromptChannel};

struct Held {
  int channel;
  std::string file;  // so that a later sound paused on the same channel is left alone
};

// The flags that coordinate a page, by their shared-state names.
struct Flags {
  bool isExiting = false;
  bool allStop = false;
  // Means that the swipe gate is closed, with or without a swipe: a requested reading, a finished
  // one and an opening picker set it too.
  bool haveSwiped = false;
  bool canExit = false;
  bool aboutToPlay = false;
  bool stopPageBtn = false;
  bool playFirstRun = false;
  bool canPlayAgain = false;
  bool storyIsPlaying = false;
  bool removeTheScroll = false;  // false, so a theme paused by a suspend comes back on resume
  bool disablePageButtons = false;
  bool recordingVoice = false;
};

// The order dumps show them in.
constexpr std::pair<const char*, bool Flags::*> kFlagNames[] = {
    {"isExiting", &Flags::isExiting},           {"allStop", &Flags::allStop},
    {"haveSwiped", &Flags::haveSwiped},         {"canExit", &Flags::canExit},
    {"aboutToPlay", &Flags::aboutToPlay},       {"stopPageBtn", &Flags::stopPageBtn},
    {"playFirstRun", &Flags::playFirstRun},     {"canPlayAgain", &Flags::canPlayAgain},
    {"storyIsPlaying", &Flags::storyIsPlaying}, {"removeTheScroll", &Flags::removeTheScroll},
    {"disablePageButtons", &Flags::disablePageButtons}, {"recordingVoice", &Flags::recordingVoice},
};

struct State {
  Flags flags;
  bool suspended = false;
  // Ends in pickerGone() and governs paused sounds, while pickerHolds ends in releaseAfterPicker()
  // and governs held work. The two are cleared by separate calls.
  bool pickerShown = false;
  std::vector<Held> pausedBySuspend;
  // From the page button until the cover has faded: the gate work held meanwhile.
  bool pickerHolds = false;
  std::vector<std::function<void()>> heldWork;
};

State& state() {
  static State s;
  return s;
}

Flags& data() { return state().flags; }

void resumeHeld() {
  // The list is emptied before anything resumes, so no entry is resumed twice. A channel plays on
  // only if it is still paused on the file noted at the suspend.
  auto held = std::move(state().pausedBySuspend);
  state().pausedBySuspend.clear();
  for (auto& h : held)
    if (audio().isChannelPaused(h.channel) && audio().info(h.channel).file == h.file) audio().resume(h.channel);
}

}  // namespace

// ---- questions

bool voiceSounding() { return audio().isChannelPlaying(kNarrationChannel) || audio().isChannelPlaying(kVoiceChannel); }
bool voiceTurnOpen() { return !data().haveSwiped && !data().allStop; }
bool mayStartVoice() { return voiceTurnOpen() && !voiceSounding(); }
// Unlike mayStartVoice(), this asks isExiting and not haveSwiped, so a closed swipe gate does not
// silence a game's character.
bool mayStartGameVoice() { return !data().isExiting && !data().allStop && !voiceSounding(); }
bool leaving() { return data().isExiting; }
bool inputHeld() { return data().allStop; }
bool pageAnswers() { return !data().haveSwiped; }
bool mayGoHome() { return data().canExit && !data().haveSwiped; }
bool mayOpenPicker() { return !data().stopPageBtn; }
bool mayTapStrip() { return !data().aboutToPlay && !data().allStop && !audio().isChannelPlaying(kNarrationChannel); }
bool pickerIsOpen() { return data().removeTheScroll; }
bool thumbnailsWaiting() { return data().disablePageButtons; }
bool stripPlaysOnStart() { return data().playFirstRun; }
bool stripAway() { return data().canPlayAgain; }
bool readingRunning() { return data().storyIsPlaying; }
bool recording() { return data().recordingVoice; }

void writeFlags(nlohmann::ordered_json& out) {
  // Only flags listed in kFlagNames are written, so a new member of Flags needs an entry there to
  // appear in dumps.
  for (auto [name, flag] : kFlagNames) out[name] = data().*flag;
}

// ---- voice turns and input

void beginVoiceTurn() {
  app().myData.channel2audio.release();
  data().allStop = true;
}

void endVoiceTurn() {
  // Clears aboutToPlay as well, which releaseInput() leaves alone.
  reopen([] {
    data().allStop = false;
    data().aboutToPlay = false;
  });
}

void holdInput() { data().allStop = true; }

void releaseInput() {
  reopen([] { data().allStop = false; });
}

void reopen(std::function<void()> work) {
  // Calling an empty std::function throws, and a queued one would do so only later, in
  // releaseAfterPicker().
  if (!work) return;
  if (state().pickerHolds) {
    state().heldWork.push_back(std::move(work));
    return;
  }
  work();
}

bool pickerHolds() { return state().pickerHolds; }

// ---- coming and going

void sceneEntered() { data().isExiting = false; }

void pageEntered() {
  auto& d = data();
  d.isExiting = false;
  d.removeTheScroll = false;
  d.canExit = true;
}

void pageLoading() {
  data().stopPageBtn = false;
  data().allStop = true;
}

void lockForLeaving(Leave how) {
  auto& d = data();
  // Stays set until sceneEntered() or pageEntered() clears it for the next scene.
  d.isExiting = true;
  if (how == Leave::Swipe) d.haveSwiped = true;
  if (how == Leave::Home) d.allStop = true;
}

// ---- the page's controls during a reading

void pageControlsOpen() {
  data().stopPageBtn = false;
  data().haveSwiped = false;
}

void pageControlsLocked() {
  data().stopPageBtn = true;
  data().haveSwiped = true;
}

void holdPageButton() { data().stopPageBtn = true; }
void freePageButton() { data().stopPageBtn = false; }

void readingRequested() {
  // The three locks open at different moments: pageControlsOpen() frees haveSwiped at word 1,
  // readingRewound() clears aboutToPlay, and readingReset() clears allStop.
  auto& d = data();
  d.allStop = true;
  d.aboutToPlay = true;
  d.haveSwiped = true;
}

void readingRewound() {
  data().aboutToPlay = false;
  data().stopPageBtn = false;
}

void playOnStart(bool reads) { data().playFirstRun = reads; }
void setStripAway(bool away) { data().canPlayAgain = away; }
void readingRuns(bool runs) { data().storyIsPlaying = runs; }
void recordingRuns(bool runs) { data().recordingVoice = runs; }

void readingReset() {
  // Under a picker the page stays locked until the picker lets it go.
  reopen([] {
    auto& d = data();
    d.allStop = false;
    d.haveSwiped = false;
  });
}

// ---- the picker

void openPicker() {
  auto& d = data();
  d.stopPageBtn = true;
  d.allStop = true;
  d.canExit = false;
  d.haveSwiped = true;
  state().pickerShown = true;
  state().pickerHolds = true;
}

void thumbnailsWait() { data().disablePageButtons = true; }

void pickerOpen() {
  auto& d = data();
  d.disablePageButtons = false;
  d.removeTheScroll = true;
  // Not enough by itself for the home button: mayGoHome() also needs haveSwiped to be false, and
  // openPicker() set it.
  d.canExit = true;
}

void closePicker() {
  // Stays set after the picker has gone; the next pickerOpen() clears it.
  data().disablePageButtons = true;
  data().removeTheScroll = false;
}

void pickerGone() {
  state().pickerShown = false;
  // If the app is suspended at this moment the list is kept, and resume() plays it on.
  if (!state().suspended) resumeHeld();
}

void releaseAfterPicker() {
  // The locks and pickerHolds are cleared before the held work runs. Work that calls reopen()
  // itself then runs at once instead of landing in a queue nobody empties.
  auto& d = data();
  d.allStop = false;
  d.stopPageBtn = false;
  d.haveSwiped = false;
  state().pickerHolds = false;
  // Work may hold more work only while the picker holds, which it no longer does.
  auto work = std::move(state().heldWork);
  state().heldWork.clear();
  for (auto& w : work) w();
}

void pickerDismissed() {
  // Drops the held work and the paused sounds but leaves allStop, stopPageBtn and haveSwiped as
  // they are, for later calls to clear.
  state().pickerHolds = false;
  state().heldWork.clear();
  state().pickerShown = false;
  state().pausedBySuspend.clear();
  data().removeTheScroll = false;
}

bool pickerShown() { return state().pickerShown || data().removeTheScroll; }

// ---- suspend and resume

void suspend() {
  auto& s = state();
  // The platform may deliver a suspend twice; going on would look at the channels again while they
  // are already paused.
  if (s.suspended) return;
  s.suspended = true;
  for (int ch : kSuspendedChannels)
    if (audio().isChannelPlaying(ch)) {
      audio().pause(ch);
      // Added to whatever is listed already: after a suspend and a resume under a picker, the
      // earlier entries are still waiting here.
      s.pausedBySuspend.push_back({ch, audio().info(ch).file});
    }
}

void resume() {
  auto& s = state();
  if (!s.suspended) return;
  s.suspended = false;
  // The app counts as running from here on, though its sounds stay paused. pickerGone() then finds
  // `suspended` false and resumes them.
  if (pickerShown()) return;  // held until the picker has gone
  resumeHeld();
}

bool suspended() { return state().suspended; }

}  // namespace tarimbo::gates
