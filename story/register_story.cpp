/*
 * Registers a factory for each of a mode's six scenes, and does so for the read-mode table once
 * the scroll module is initialised.
 */
#include "story/register_story.h"

#include "shared/gates.h"
#include "engine/frame/runtime.h"
#include "story/text_strip.h"

namespace tarimbo {

void registerPages(const PageEntry& (*entryOf)(int),
                   std::function<std::unique_ptr<eng::Scene>(const PageEntry&)> make) {
  for (int n = 1; n <= 6; ++n) {
    const PageEntry& entry = entryOf(n);
    // `entry` is captured by reference, so entryOf must return objects that outlive the
    // registration.
    eng::runtime().scenes.registerScene(entry.scene, [&entry, make] {
      gates::pageLoading();
      return make(entry);
    });
  }
}

void registerStoryPages() {
  scroll::init();
  registerPages(readPage, [](const PageEntry& entry) { return std::make_unique<ReadPage>(entry, pageScrollPlay()); });
}

}  // namespace tarimbo
