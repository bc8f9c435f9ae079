// Runs the app: parses the command line (platform/options), sets up the real platform (window,
// sound, microphone, wall clock) or the headless one (virtual clock at exactly
// 60 frames per second, virtual audio, offscreen drawing), runs the script if
// one is given (headless/driver), and returns the process's exit status.
#pragma once

#include "engine/platform/app_hooks.h"

namespace eng {

int runHost(int argc, char** argv, const AppHooks& hooks);

}  // namespace eng
