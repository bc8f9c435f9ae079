// The painting game `shapePaintGame`, entered from the game menu.
#pragma once

namespace tarimbo {

void registerPaintGame();

}  // namespace tarimbo
