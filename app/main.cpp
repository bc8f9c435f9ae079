// Tarimbo Shapes: the program.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "engine/platform/host.h"

namespace {

// The resource folder installed beside the binary, else the source tree's.
std::string findAssets() {
  if (char* base = SDL_GetBasePath()) {
    std::string dir = std::string(base) + "assets";
    SDL_free(base);
    if (std::filesystem::is_directory(dir)) return dir;
  }
  return TARIMBO_SOURCE_ASSETS;
}

}  // namespace

int main(int argc, char** argv) {
  eng::AppHooks hooks;
  hooks.appName = "Tarimbo Shapes";
  hooks.organization = "Tarimbo";
  hooks.defaultAssets = findAssets();
  hooks.start = [] { tarimbo::startApp(); };
  hooks.state = [] { return tarimbo::dumpState(); };
  hooks.stop = [] { tarimbo::stopApp(); };
  return eng::runHost(argc, argv, hooks);
}
