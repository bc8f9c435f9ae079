// The three chained tracing games: `square`, `triangle`, `circle`.
#pragma once

namespace tarimbo {

void registerTracingGames();

}  // namespace tarimbo
