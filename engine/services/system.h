// What the app may ask of the device: environment, platform, local time,
// folders, links, ending the app.
#pragma once

#include <string>

namespace eng {

struct LocalTime {
  int hour = 0, minute = 0, second = 0;
  double millis = 0;  // within the second
};

class System {
 public:
  // "simulator" for the desktop build pretending to be the engine's simulator, else "device".
  std::string environment = "simulator";
  // "simulator", "Android" or "iPhone OS".
  std::string platformName = "simulator";
  std::string documentsDir = ".";
  // A file of the documents folder by its name there: the one spelling of such a path.
  std::string documentsPath(const std::string& name) const { return documentsDir + "/" + name; }
  bool headless = false;

  // Local time of day; with a fixed start it advances with the frame clock.
  void setStartTime(int h, int m, int s) { fixedStart_ = true; startSeconds_ = h * 3600 + m * 60 + s; }
  void setNow(double nowMs) { nowMs_ = nowMs; }
  LocalTime localTime() const;
  // A seed for the app's random choices, from the local time (so a fixed start repeats exactly).
  unsigned randomSeed() const;

  // Opens a web or mail link with the system's browser or mail client (headless: only traced).
  void openURL(const std::string& url);
  // Asks the platform to end the app after this frame.
  void exit();
  bool exitRequested() const { return exit_; }

 private:
  bool fixedStart_ = false;
  long startSeconds_ = 0;
  double nowMs_ = 0;
  bool exit_ = false;
};

}  // namespace eng
