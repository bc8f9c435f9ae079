#include "games/register_tracing.h"

#include "engine/frame/runtime.h"
#include "games/circle_game.h"
#include "games/square_game.h"
#include "games/triangle_game.h"

namespace tarimbo {

void registerTracingGames() {
  auto& scenes = eng::runtime().scenes;
  scenes.registerScene("square", makeSquareGame);
  scenes.registerScene("triangle", makeTriangleGame);
  scenes.registerScene("circle", makeCircleGame);
}

}  // namespace tarimbo
