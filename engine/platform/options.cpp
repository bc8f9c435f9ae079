/*
 * Turns the command line into an Options object and tells the caller whether to go on. Validators
 * refuse malformed text during parsing, and the screen size and local time are then parsed a
 * second time to store their numbers. The result is -1 to continue, or the exit status to end
 * with.
 */
#include "engine/platform/options.h"

#include <CLI/CLI.hpp>
#include <regex>

namespace eng {

namespace {

// Outputs are stored before the range test, so "8x8" returns false with both set to 8; text that
// does not fit the pattern leaves them alone.
bool parseScreen(const std::string& s, int& w, int& h) {
  std::smatch m;
  static const std::regex re("([0-9]{1,5})x([0-9]{1,5})");
  if (!std::regex_match(s, m, re)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
}

// Two digits at most per field keep std::stoi within range; "23:59:59" is the latest time
// accepted.
bool parseLocalTime(const std::string& s, int& h, int& m, int& sec) {
  std::smatch mm;
  static const std::regex re("([0-9]{1,2}):([0-9]{2}):([0-9]{2})");
  if (!std::regex_match(s, mm, re)) return false;
  h = std::stoi(mm[1]);
  m = std::stoi(mm[2]);
  sec = std::stoi(mm[3]);
  return h < 24 && m < 60 && sec < 60;
}

}  // namespace

// `dataDirDefault` is only shown in the help; opt.dataDir stays as it was when the option is not
// given.
int parseOptions(int argc, char** argv, const std::string& appTitle, const std::string& version,
                 const std::string& dataDirDefault, Options& opt) {
  CLI::App cli{appTitle};
  cli.set_version_flag("--version", appTitle + " " + version);
  cli.footer("In a window: F11 toggles fullscreen; Escape or Backspace is the back key.");
  cli.add_flag("--fullscreen", opt.fullscreen, "start fullscreen (F11 toggles it)");
  cli.add_flag("--headless", opt.headless, "no window, no audio device, no microphone; virtual clock at 60 fps");
  // The validator's own description is blanked because CLI11 adds it to the type name in the help,
  // which would then read FILE twice.
  cli.add_option("--script", opt.script, "run the commands of FILE, then quit")
      ->check(CLI::Validator(CLI::ExistingFile).description(""))
      ->type_name("FILE");
  cli.add_option("--trace", opt.traceFile, "write one JSON object per line for each event")->type_name("FILE");
  cli.add_option("--shots", opt.shots, "folder for shot and dump (created if missing)")
      ->type_name("DIR")
      ->capture_default_str();
  cli.add_option("--data-dir", opt.dataDir,
                 "the app's documents folder and preference store (default: " + dataDirDefault + ")")
      ->type_name("DIR");
  cli.add_option("--screen", opt.screen, "the device screen in pixels, WxH; in a window, the window's size")
      ->check(CLI::Validator(
          [](std::string& s) {
            int w, h;
            return parseScreen(s, w, h) ? std::string() : "expected WxH in pixels, such as 960x640";
          },
          ""))
      ->type_name("WxH")
      ->capture_default_str();
  // Any text is accepted here, so there is no validator.
  cli.add_option("--platform", opt.platform,
                 "simulator, Android, iPhone OS, or any other name (a platform with no rule of its own)")
      ->type_name("NAME")
      ->capture_default_str();
  cli.add_option("--local-time", opt.localTime, "the device's local time at start, HH:MM:SS")
      ->check(CLI::Validator(
          [](std::string& s) {
            int h, m, sec;
            return parseLocalTime(s, h, m, sec) ? std::string() : "expected HH:MM:SS";
          },
          ""))
      ->type_name("HH:MM:SS");
  cli.add_option("--microphone", opt.microphone, "a sound file the microphone hears, in place of the device or tone")
      ->check(CLI::Validator(CLI::ExistingFile).description(""))
      ->type_name("FILE");
  cli.add_flag("--check-invariants", opt.checkInvariants,
               "check the engine's and the app's invariants after every frame; exit 3 if one broke");
  cli.add_option("--assets", opt.assets, "the resource folder")->check(CLI::Validator(CLI::ExistingDirectory).description(""))->type_name("DIR");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = cli.exit(e);
    // Help and version requests count as 0, every parse error as 2.
    return code == 0 ? 0 : 2;
  }
  parseScreen(opt.screen, opt.width, opt.height);
  // Without the option, hour, minute and second keep the values the caller passed in.
  if (!opt.localTime.empty()) parseLocalTime(opt.localTime, opt.hour, opt.minute, opt.second);
  // Negative, so it cannot be mistaken for an exit status.
  return -1;
}

}  // namespace eng
