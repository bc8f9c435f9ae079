// The gates: who may touch, speak or leave now. They own the state that
// coordinates a page; the pages, actors, overlays and games change it only
// through these operations and read it only through these questions. Dumps show
// it as the shared-state flags of old (`allStop`, `isExiting`, `haveSwiped`,
// `stopPageBtn`, `canExit`, ...), derived from it by writeFlags().
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace tarimbo::gates {

// ---- questions
// A voice sounds on the narration channel (narration, playback, title) or the voice channel (a character).
bool voiceSounding();
// A touch on a character or a page's own spot may start a voice turn (whether a voice
// still sounds is asked apart: see mayStartVoice()).
bool voiceTurnOpen();
// A touch on a page's spot or a character may start a voice now: the turn is open and no voice sounds.
bool mayStartVoice();
// A game's character may start a voice: not leaving, input free, no voice sounding.
bool mayStartGameVoice();
// The scene on screen is being left: late callbacks do nothing (`isExiting`).
bool leaving();
// Input waits for a voice, a recording, an overlay or a leave (`allStop`).
bool inputHeld();
// The page answers swipes and its characters' ends (`haveSwiped` false).
bool pageAnswers();
// The home button may leave the page.
bool mayGoHome();
// The page button may open the picker (`stopPageBtn` false).
bool mayOpenPicker();
// A tap on the resting text strip may send it away: no reading asked for, input free,
// the narration silent.
bool mayTapStrip();
// The picker is fully open and holds the narration paused (`removeTheScroll`).
bool pickerIsOpen();
// The picker's thumbnails wait (`disablePageButtons`).
bool thumbnailsWaiting();
// The next start of the text strip reads the page aloud (`playFirstRun`).
bool stripPlaysOnStart();
// The strip is gone and the play button may build a new one (`canPlayAgain`).
bool stripAway();
// A reading of the strip runs (`storyIsPlaying`).
bool readingRunning();
// A recording of the child's voice is in progress (`recordingVoice`).
bool recording();

// Every flag of the page's state by its shared-state name, in the order dumps show them.
void writeFlags(nlohmann::ordered_json& out);

// A touch was accepted: a voice left in the shared slot (paused under the picker
// or by a suspend) is released first, so its end cannot open the gates again;
// then input is locked until the turn ends.
void beginVoiceTurn();
// The voice turn is over: input is free again (see reopen()).
void endVoiceTurn();
// Input waits (`allStop`) for a voice, a recording, an overlay or a step in progress.
void holdInput();
// Input is free again after a voice, a recording or a step that held it (`allStop`),
// through reopen().
void releaseInput();

// Work that opens the gates again (a reading's reset, the show-text button's
// release, the end of a voice turn) runs now or, while a picker holds the page
// (from the page button until its cover has faded), in the order it came, when
// the picker lets the page go; so nothing under an opening or open picker
// answers a touch, and nothing of the work is lost. A page that leaves with its
// picker on screen drops what was held.
void reopen(std::function<void()> work);
// Whether a picker holds the page now (reopen() would hold the work).
bool pickerHolds();

// ---- coming and going
// A scene is on screen and not leaving (`isExiting` false).
void sceneEntered();
// A story or record page is created: not leaving, no picker, the home button may act.
void pageEntered();
// A page is loaded: its page button is free, everything else waits for its reading.
void pageLoading();
// How a scene is left: a swipe also closes the swipe gate, the home button input.
enum class Leave { Swipe, Home, Other };
// The scene begins to leave: from now on its late callbacks (timers, tweens,
// sound ends) do nothing (`isExiting`).
void lockForLeaving(Leave how = Leave::Other);

// ---- the page's controls during a reading
// Word 1 of a reading is red: swipes and the page button answer.
void pageControlsOpen();
// The reading is over: swipes and the page button wait for its reset.
void pageControlsLocked();
// The page button waits (the strip is moving) or answers again.
void holdPageButton();
void freePageButton();
// The play button started a reading: input and swipes wait for it.
void readingRequested();
// The words have scrolled back after a reading: the page button answers again.
void readingRewound();
// The next start of the strip reads aloud (true) or only shows the strip (false).
void playOnStart(bool reads);
// The strip went (true) or the play button asked for a new one (false).
void setStripAway(bool away);
// A reading of the strip runs (`storyIsPlaying`) or has ended.
void readingRuns(bool runs);
// A recording of the child's voice began or ended.
void recordingRuns(bool runs);
// The reading's reset is over: input and swipes are free (see reopen()).
void readingReset();

// ---- the page picker
// The page button was accepted: the page's controls lock and the picker opens.
void openPicker();
// The thumbnails do not act (the picker slides, or is closing).
void thumbnailsWait();
// The picker is fully open (`removeTheScroll`): its cover and thumbnails answer.
void pickerOpen();
// The cover or the current page's thumbnail was touched: the picker slides away.
void closePicker();
// The picker has gone: what a suspend paused while it was on screen plays on
// (the page resumes what the picker paused, at the same moment).
void pickerGone();
// The cover has faded: the page's controls answer again, and the work held since
// the page button runs.
void releaseAfterPicker();
// The page leaves with its picker on screen: nothing held for it comes back.
void pickerDismissed();
// From the page button to `pickerGone`: a resume resumes nothing meanwhile.
bool pickerShown();

// ---- suspend and resume (each delivered once or twice by the platform)
// Pauses what plays; a second suspend while suspended does nothing.
void suspend();
// Resumes what the suspend paused, unless a picker is on screen: then it comes back
// when the picker has gone. A resume while running does nothing.
void resume();
bool suspended();

}  // namespace tarimbo::gates
