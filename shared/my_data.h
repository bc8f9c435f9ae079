// The shared state table `myData`: the story and information texts, and the
// flags, positions, sound slot and navigation history through which scenes and
// actors coordinate. Built once at start-up; never saved.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/voice_slot.h"

namespace tarimbo {

struct PageContent {
  std::string text;           // words separated by blanks
  std::vector<double> times;  // seconds, one entry per word
};

struct MyData {
  // ---- content (filled from the data file at start-up, never changed)
  std::array<PageContent, 6> pages;  // firstPageText/firstPageTime ... sixthPageText/sixthPageTime
  // infoText, infoText2, creditsText, copyText, insEN1.., insBN1.., pr1, pr2
  std::map<std::string, std::string> texts;
  const std::string& text(const std::string& field) const;

  // ---- state (start values of the table)
  std::optional<std::string> audioFileType;
  bool firstTimePlaying = false;
  std::optional<std::string> currentPlayPage;
  // isExiting, allStop, haveSwiped ... recordingVoice: the page's state, owned by the gates
  eng::VoiceSlot channel2audio;  // the one owner of the voice on channel 2
  bool killTheme = false;
  std::map<int, std::string> previousPage;  // indexed from 1
  std::optional<int> pageTracker;
  std::optional<double> storyScrollCenter, nextBtnPos, pageBtnPos, recordingBtnPos, recordingBtnYPos, recordPgeBtnY;
  std::optional<double> dumpoInsPosX, dumpoInsPosY, dumpoInsPosXBN, dumpoInsPosYBN;
  eng::SoundHandle paintQuestionSound;
  std::optional<std::string> attachment;

  // Loads the content fields from a JSON object; a missing or broken file is a `warn`
  // and leaves the content empty (pages without words).
  void loadContent(const std::string& resourcePath);
  // The same from the file's text; `name` names it in the warnings.
  void loadContentText(const std::string& text, const std::string& name);
  // Every field that has a value, by its name (the driver's dumps).
  nlohmann::ordered_json toJson() const;
};

// The words of a page text: the maximal runs of characters not in `separators` (white space
// by default), in order.
std::vector<std::string> mysplit(const std::string& text, const std::string& separators = " \t\n\v\f\r");

// The field names of a page's text and timing list: page 1..6.
std::string pageTextField(int page);
std::string pageTimeField(int page);

}  // namespace tarimbo
