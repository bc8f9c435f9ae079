// The gates: who may touch, speak or leave now. The flags live in the shared
// state (`allStop`, `isExiting`, `haveSwiped`, `stopPageBtn`, `canExit`, ...,
// so dumps show them); these operations are the only way the pages, actors and
// overlays change them together.
#pragma once

namespace tarimbo::gates {

// A voice sounds on channel 1 (narration, playback, title) or channel 2 (a character).
bool voicesBusy();
// A touch on a character or a page's own spot may start a voice turn.
bool voiceTurnOpen();

// A touch was accepted: a voice left in the shared slot (paused under the picker
// or by a suspend) is released first, so its end cannot open the gates again;
// then input is locked until the turn ends.
void beginVoiceTurn();
// The voice turn is over: input is free again.
void endVoiceTurn();

// ---- the page picker
// The page button was accepted: the page's controls lock and the picker opens.
void openPicker();
// The picker is fully open (`removeTheScroll`): its cover and thumbnails answer.
void pickerOpen();
// The cover or the current page's thumbnail was touched: the picker slides away.
void closePicker();
// The picker has gone: what a suspend paused while it was on screen plays on
// (the page resumes what the picker paused, at the same moment).
void pickerGone();
// The cover has faded: the page's controls answer again.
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
