#include "story/register_story.h"

#include "app/app_context.h"
#include "app/gates.h"
#include "engine/frame/runtime.h"
#include "story/story_page.h"
#include "story/text_strip.h"

namespace tarimbo {

void registerStoryPages() {
  scroll::init();
  for (int n = 1; n <= 6; ++n) {
    const PageEntry& entry = readPage(n);
    eng::runtime().scenes.registerScene(entry.scene, [&entry] {
      // Loading the page: the page button is free, everything else waits for the reading.
      gates::pageLoading();
      return std::make_unique<ReadPage>(entry, pageScrollPlay());
    });
  }
}

}  // namespace tarimbo
