// The own-voice storybook's pages `recordPageOne` ... `recordPageSix`: the page
// scene both modes share (`StoryPage`) with the reading panel in place of the
// strip and the narration. A record page is ready for touches as soon as it has
// been shown; its page and home buttons stand in the panel's margins.
#pragma once

#include <memory>

#include "record/static_text.h"
#include "story/story_page.h"

namespace tarimbo {

class RecordPage : public StoryPage {
 public:
  using StoryPage::StoryPage;

  void create() override;
  void show(eng::ScenePhase phase) override;
  void hide(eng::ScenePhase phase) override;

  // The page's reading panel, from its show to its hide.
  StaticText* panel() const { return panel_.get(); }

 private:
  void enableSwipe();
  // The panel's part of leaving: a recording stopped and kept, the playback released.
  void releasePanel();

  std::unique_ptr<StaticText> panel_;
};

// The table of the six record pages.
const PageEntry& recordPage(int number);

// The record mode's picker, `pageScrollRecord`: thumbnails lead to `recordPageOne` ... `recordPageSix`.
PagePicker& pageScrollRecord();

// Removes what recordings cut short by a kill left in the documents folder
// (each a `warn`); run at start-up, before anything records.
void removeUnfinishedRecordings();

}  // namespace tarimbo
