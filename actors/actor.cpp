#include "actors/actor.h"

#include "app/app_context.h"

namespace tarimbo {

PageHost* currentPage() { return dynamic_cast<PageHost*>(app().currentScene()); }

void Actor::disposeVoiceExit() {
  auto& audio = *eng::runtime().audio;
  if (audio.isChannelPlaying(2)) audio.stop(2);
  auto& slot = app().myData.channel2audio;
  if (slot) {
    audio.dispose(slot);
    slot.reset();
  }
}

}  // namespace tarimbo
