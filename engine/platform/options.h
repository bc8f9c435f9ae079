// The command line, as the program and the headless driver take it.
#pragma once

#include <string>

namespace eng {

struct Options {
  bool headless = false, fullscreen = false, checkInvariants = false;
  std::string microphone;  // a sound file heard as the microphone
  std::string script, traceFile, shots = ".", dataDir, screen = "960x640", platform = "simulator", localTime, assets;
  int width = 960, height = 640;
  int hour = -1, minute = 0, second = 0;  // --local-time, when given
};

// Parses argv into `opt`. Returns -1 to go on, or the exit status to end with
// at once (0 after --help or --version, 2 after a bad option, whose message names it).
// `dataDirDefault` tells --help where the data folder is when --data-dir is not given.
int parseOptions(int argc, char** argv, const std::string& appTitle, const std::string& version,
                 const std::string& dataDirDefault, Options& opt);

}  // namespace eng
