// A first screen that shows the engine at work: a picture, a Bengali line and a button.
#pragma once

namespace tarimbo {

void registerWelcome();

}  // namespace tarimbo
