#include "actors/actor.h"

#include "shared/channels.h"
#include "shared/app_context.h"

namespace tarimbo {

void Actor::disposeVoiceExit() {
  // Paused counts too: a voice held by the picker or a suspend goes with its page.
  auto& audio = *eng::runtime().audio;
  if (audio.isChannelActive(kVoiceChannel)) audio.stop(kVoiceChannel);
  app().myData.channel2audio.release();
}

}  // namespace tarimbo
