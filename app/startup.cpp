#include "app/startup.h"

#include "app/welcome.h"
#include "engine/runtime.h"

namespace tarimbo {

void startApp() {
  auto& rt = eng::runtime();
  rt.background = {0, 0, 0, 1};
  registerWelcome();
  rt.scenes.gotoScene("mainMenu", {"fade", -1});
}

nlohmann::ordered_json dumpState() { return nlohmann::ordered_json::object(); }

}  // namespace tarimbo
