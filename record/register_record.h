// The own-voice storybook's scenes: `recordPageOne` ... `recordPageSix`.
#pragma once

namespace tarimbo {

void registerRecordPages();

}  // namespace tarimbo
