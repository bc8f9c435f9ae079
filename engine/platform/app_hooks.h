// What the app gives the engine's host and driver: how to start and stop it, its
// state for dumps, its invariants, and the names it runs under.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct AppHooks {
  // Starts the app (called once the engine is up, before the first frame).
  std::function<void()> start;
  // Called once the run is over, before the engine shuts down.
  std::function<void()> stop;
  // The app's shared state for dumps.
  std::function<nlohmann::ordered_json()> state;
  // The app's own invariants, checked after every frame under --check-invariants:
  // a description of each one broken now.
  std::function<std::vector<std::string>()> invariants;
  // The resource folder to use when --assets is not given.
  std::string defaultAssets;
  // The app's name (the window title, --help) and its maker: together they name the
  // per-user data folder.
  std::string appName = "app";
  std::string organization = "app";
  // The desktop entry's id (such as "org.example.App"), which the window's class is set to.
  std::string appId;
  std::string version = "0";  // --version
};

}  // namespace eng
