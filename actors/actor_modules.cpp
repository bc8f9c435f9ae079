#include "actors/actor.h"
#include "engine/trace.h"

namespace tarimbo {

std::shared_ptr<Actor> loadActor(const std::string& module) {
  eng::trace().warn("no actor module " + module);
  return nullptr;
}

}  // namespace tarimbo
