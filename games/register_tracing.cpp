/*
 * Binds the scene names `square`, `triangle` and `circle` to their factories; the first two share
 * one game and differ only in the row passed.
 */
#include "games/register_tracing.h"

#include "engine/frame/runtime.h"
#include "games/circle_game.h"
#include "games/shape_tracing.h"

namespace tarimbo {

void registerTracingGames() {
  auto& scenes = eng::runtime().scenes;
  scenes.registerScene("square", [] { return makeShapeTracingGame(tracing::kSquareTracing); });
  scenes.registerScene("triangle", [] { return makeShapeTracingGame(tracing::kTriangleTracing); });
  scenes.registerScene("circle", makeCircleGame);
}

}  // namespace tarimbo
