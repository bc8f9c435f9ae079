#include "app/invariants.h"

#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/frame/runtime.h"

namespace tarimbo {

namespace {
constexpr double kLockLimitMs = 60000;

// Something that legitimately keeps the lock: a sound on any channel, a change of
// scene, or a page picker (it holds the page until it is closed).
bool somethingHoldsTheLock() {
  auto& rt = eng::runtime();
  if (rt.scenes.changing() || gates::pickerIsOpen()) return true;
  for (int ch = 1; ch <= eng::Audio::kChannels; ++ch)
    if (rt.audio && rt.audio->isChannelActive(ch)) return true;
  return false;
}
}  // namespace

std::vector<std::string> invariantViolations() {
  std::vector<std::string> out;
  const MyData& d = app().myData;
  if (d.pageTracker && *d.pageTracker < 1) out.push_back("the history index fell below 1");
  static double idleLockSince = -1;
  double now = eng::runtime().appTime();
  if (!gates::inputHeld() || somethingHoldsTheLock()) idleLockSince = -1;
  else if (idleLockSince < 0) idleLockSince = now;
  else if (now - idleLockSince > kLockLimitMs)
    out.push_back("the input lock is held for a minute while nothing plays in " + eng::runtime().scenes.currentName());
  return out;
}

}  // namespace tarimbo
