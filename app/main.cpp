// Tarimbo Shapes: the program.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "app/invariants.h"
#include "app/startup.h"
#include "engine/platform/host/host.h"

namespace {

// The resource folder: beside the binary (a build folder links the checkout's there), else
// where an install puts it relative to the binary (so an unpacked package runs from any
// root), else where this build installs it.
std::string findAssets() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return "";  // packed with the app: SDL reads them from the APK or the bundle
#else
  if (char* base = SDL_GetBasePath()) {
    std::string dir = base;
    SDL_free(base);
    for (const char* rel : {"assets", "../share/tarimbo-shapes/assets"})
      if (std::filesystem::is_directory(dir + rel)) return dir + rel;
  }
  return TARIMBO_INSTALL_ASSETS;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  eng::AppHooks hooks;
  hooks.appName = "Tarimbo Shapes";
  hooks.organization = "Tarimbo";
  hooks.appId = "com.tarimbo.shapes";  // packaging/linux/com.tarimbo.shapes.desktop
  hooks.version = TARIMBO_VERSION;
  hooks.defaultAssets = findAssets();
  hooks.start = [] { tarimbo::startApp(); };
  hooks.state = [] { return tarimbo::dumpState(); };
  hooks.stop = [] { tarimbo::stopApp(); };
  hooks.invariants = [] { return tarimbo::invariantViolations(); };
  return eng::runHost(argc, argv, hooks);
}
