// The games hub: `gameMenu`.
#pragma once

namespace tarimbo {

void registerGameMenu();

}  // namespace tarimbo
