// The read-mode storybook's scenes: `firstPage1` ... `sixthPage1`.
#pragma once

#include <functional>
#include <memory>

#include "engine/frame/scenes.h"
#include "story/story_page.h"

namespace tarimbo {

void registerStoryPages();

// Registers the six scenes of one mode, `entryOf(1)` to `entryOf(6)`, each made by
// `make`. Loading a page frees the page button; everything else waits for the page
// to come alive.
void registerPages(const PageEntry& (*entryOf)(int),
                   std::function<std::unique_ptr<eng::Scene>(const PageEntry&)> make);

}  // namespace tarimbo
