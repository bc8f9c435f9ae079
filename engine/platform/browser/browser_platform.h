// The browser platform: the page's canvas at the device's pixel ratio, one frame per
// animation frame of the page, touches, keys, the back button and the page being hidden
// or shown from the page's own listeners (web/site/page.js).
#pragma once

#include <memory>

#include "engine/audio/recorder.h"
#include "engine/engine.h"
#include "engine/platform/app_hooks.h"
#include "engine/platform/options.h"

namespace eng {

// Starts the engine and the app and hands the frames to the browser: returns to the page
// at once and never comes back (each frame then runs from the page's animation frame).
void runInBrowser(EngineSetup setup, const Options& opt, const AppHooks& hooks);

// The page's microphone (browser_microphone.cpp).
std::unique_ptr<Microphone> makeBrowserMicrophone();

}  // namespace eng
