/*
 * Brings up and takes down the one live engine and routes the free accessors to it. The Live
 * member records the object before the other members are built and clears it after they are gone,
 * so the parts may use the accessors while they start and stop. The constructor moves the setup in
 * and ties scene starts and ends to the images and the runtime; the destructor shuts the runtime
 * down first.
 */
#include "engine/engine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/base/files.h"

namespace eng {

namespace {
Engine* gLive = nullptr;
std::atomic<uint64_t> gEngines{0};
}  // namespace

Engine::Live::Live(Engine* e) {
  if (gLive) {
    std::fprintf(stderr, "an engine is already up\n");
    std::abort();
  }
  gLive = e;
}

Engine::Live::~Live() {
  useTextEngine(nullptr);
  gLive = nullptr;
}

Engine::Engine(EngineSetup setup)
    : live_(this), id(++gEngines), trace(std::move(setup.trace)), microphone(std::move(setup.microphone)) {
  // By now the whole object is built, so the callback may read runtime, though it is declared
  // after trace. It gives 0 until the first frame sets the clock.
  if (!trace.hasTimeSource()) trace.setTimeSource([this] { return runtime.now(); });
  resources.setRoot(std::move(setup.resourceRoot));
  screen = Letterbox::forScreen(setup.screenWidth, setup.screenHeight);
  touch.setRoot(&runtime.scenes.stage());
  useTextEngine(&text);
  runtime.scenes.onSceneStart = [this] { images.markScene(); };
  runtime.scenes.onSceneGone = [this](OwnerId owner) {
    runtime.forgetOwner(owner);
    images.sceneGone();
  };
  runtime.system = std::move(setup.system);
  if (setup.openPreferences) {
    makePrivateFolders(runtime.system.documentsDir);
    runtime.preferences.open(runtime.system.documentsDir);
  }
  if (setup.audio) runtime.audio = std::make_unique<Audio>(setup.audio());
}

Engine::~Engine() {
  // The scenes and whatever they started go while everything they may call on is still here.
  runtime.shutdown();
  // The root is the stage that runtime's scenes own, and runtime is destroyed before touch.
  touch.setRoot(nullptr);
}

bool engineIsUp() { return gLive != nullptr; }

Engine& engine() {
  if (!gLive) {
    std::fprintf(stderr, "the engine is used while none is up\n");
    std::abort();
  }
  return *gLive;
}

// The accessors of each subsystem.
Runtime& runtime() { return engine().runtime; }
Trace& trace() { return engine().trace; }
Resources& resources() { return engine().resources; }
Images& images() { return engine().images; }
TextEngine& textEngine() { return engine().text; }
TouchInput& touchInput() { return engine().touch; }
const Letterbox& screen() { return engine().screen; }
// Gives 0 with no engine up, where engine() would stop the process.
OwnerId creationScene() { return gLive ? gLive->runtime.scenes.newestScene() : 0; }
void setScreen(int width, int height) { engine().screen = Letterbox::forScreen(width, height); }

std::unique_ptr<Microphone> makeMicrophone() {
  auto& make = engine().microphone;
  return make ? make() : makeDeviceMicrophone();
}

}  // namespace eng
