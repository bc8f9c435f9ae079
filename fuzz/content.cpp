// The settings and content files: whatever they hold, the app's state is built and dumps.
#include "shared/app_context.h"
#include "shared/my_data.h"
#include "engine/engine.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine engine{eng::EngineSetup{}};  // what the files warn of goes to its trace, written nowhere
  std::string text = fuzzText(data, size);
  tarimbo::Settings settings;
  settings.loadText(text, "settings");
  tarimbo::MyData content;
  content.loadContentText(text, "content");
  (void)content.toJson().dump();
  return 0;
}
