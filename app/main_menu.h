// The title screen and hub: `mainMenu`.
#pragma once

namespace tarimbo {

void registerMainMenu();

}  // namespace tarimbo
