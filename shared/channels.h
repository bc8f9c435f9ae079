// Which channel carries which sound. Every sound of the app plays on the channel of
// its role; whether the narration or the voice channel plays decides whether a touch
// may start a voice (gates::voiceSounding).
#pragma once

namespace tarimbo {

enum Channel : int {
  kEveryChannel = 0,      // stop, pause, resume, volume: all of them
  kNarrationChannel = 1,  // a page's narration, the child's recording played back, the title voice
  kVoiceChannel = 2,      // the characters' voices and sounds, the pages' own sounds, the painting game's talk
  kThemeChannel = 5,      // the main menu's theme song
  kPromptChannel = 11,    // the spoken prompts of the tracing and food games
};

}  // namespace tarimbo
