// The headless driver's script: one command a line, read whole before the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

struct ScriptCommand {
  enum class Op { Wait, Down, Move, Up, Cancel, Tap, Drag, Key, Suspend, Resume, Shot, Dump, Hide, Quit } op;
  double ms = 0;
  float x = 0, y = 0, x2 = 0, y2 = 0;
  std::string arg;  // key name, the file name of a shot or dump, or the name of the objects to hide
  int finger = 0;   // which finger a touch command moves (several may be down at once)
  int line = 0;
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::string error;  // set when a line cannot be read: names the line
};

Script parseScript(const std::string& text, const std::string& fileName = "script");

}  // namespace eng
