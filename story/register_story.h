// The read-mode storybook's scenes: `firstPage1` ... `sixthPage1`.
#pragma once

namespace tarimbo {

void registerStoryPages();

}  // namespace tarimbo
