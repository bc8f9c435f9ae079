/*
 * Reads a script line by line into commands, stopping at the first bad line with the file, line
 * number and reason in script.error. Each line is split into words and matched to a form that says
 * which arguments it takes; its numbers are then parsed and checked for range before they are
 * stored. Commands from before the bad line stay in the result, so error has to be looked at
 * before they are run.
 */
#include "engine/platform/headless/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace eng {

namespace {

// Limits beyond which a line is a mistake, not a test: a day of virtual time, and
// points far outside any screen (floats lose whole points beyond them anyway).
constexpr double kMaxMs = 24.0 * 60 * 60 * 1000;
constexpr double kMaxCoordinate = 100000;
constexpr size_t kMaxLineBytes = 4096;
constexpr int kMaxFinger = 99;

bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  std::istringstream in(s);
  in >> out;
  // The whole word must be a finite number: "12px" leaves "px" unread, so the end is not reached
  // and it is refused.
  return in && in.eof() && std::isfinite(out);
}

// A file name for `shot` and `dump`: a plain name, never a path that leaves the shots folder.
bool plainName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace

Script parseScript(const std::string& text, const std::string& fileName) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  using Op = ScriptCommand::Op;
  struct Form {
    const char* word;
    Op op;
    int numbers;  // how many numeric arguments
    bool name;    // one word argument
    bool finger;  // may end with a finger id
  };
  static const Form forms[] = {
      {"wait", Op::Wait, 1, false, false},      {"down", Op::Down, 2, false, true},
      {"move", Op::Move, 2, false, true},       {"up", Op::Up, 2, false, true},
      {"cancel", Op::Cancel, 2, false, true},   {"tap", Op::Tap, 2, false, true},
      {"drag", Op::Drag, 5, false, true},       {"key", Op::Key, 0, true, false},
      {"suspend", Op::Suspend, 0, false, false}, {"resume", Op::Resume, 0, false, false},
      {"shot", Op::Shot, 0, true, false},       {"dump", Op::Dump, 0, true, false},
      {"hide", Op::Hide, 0, true, false},       {"quit", Op::Quit, 0, false, false},
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);  // a UTF-8 byte order mark
    // getline cuts at the line feed only, so a line ended in the Windows way still carries its
    // carriage return.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.find('\0') != std::string::npos || raw.size() > kMaxLineBytes) {
      script.error = fileName + " line " + std::to_string(lineNo) + ": " +
                     (raw.size() > kMaxLineBytes ? "the line is longer than 4096 characters" : "the line holds a NUL byte");
      return script;
    }
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // A '#' makes a comment only at the start of the first word; after a command it counts as an
    // argument.
    if (w.empty() || w[0][0] == '#') continue;
    // Only records the message: each caller has to return the script itself right after.
    auto fail = [&](const std::string& why) {
      script.error = fileName + " line " + std::to_string(lineNo) + ": " + why + ": " + raw;
    };
    const Form* form = nullptr;
    for (auto& f : forms)
      if (w[0] == f.word) form = &f;
    if (!form) {
      fail("unknown command '" + w[0] + "'");
      return script;
    }
    // The command word is counted too: tap wants 3 words, so "tap 10 20" fits exactly and "tap 10
    // 20 1" has the one extra that a finger allows.
    size_t want = 1 + static_cast<size_t>(form->numbers) + (form->name ? 1 : 0);
    if (w.size() != want && !(form->finger && w.size() == want + 1)) {
      fail("'" + w[0] + "' takes " + std::to_string(want - 1) + " argument(s)" +
           (form->finger ? " and an optional finger" : ""));
      return script;
    }
    ScriptCommand c;
    c.op = form->op;
    c.line = lineNo;
    if (w.size() == want + 1) {
      const std::string& f = w.back();
      // With one or two digits and no sign, stoi cannot overflow and the finger stays within 0 to
      // 99.
      if (f.empty() || f.size() > 2 || !std::all_of(f.begin(), f.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        fail("'" + f + "' is not a finger (0 to " + std::to_string(kMaxFinger) + ")");
        return script;
      }
      c.finger = std::stoi(f);
    }
    // Sized for drag, the form with the most numbers; a form with more needs a larger array.
    // Places not filled stay 0, which is what suspend, resume and quit get as their point.
    double v[5] = {};
    for (int i = 0; i < form->numbers; ++i) {
      if (!number(w[1 + i], v[i])) {
        fail("'" + w[1 + i] + "' is not a number");
        return script;
      }
    }
    if (form->op == Op::Wait || form->op == Op::Drag) {
      // In both forms the duration comes last: v[0] for wait, v[4] for drag. Its word is one place
      // further on, since w[0] is the command.
      double ms = v[form->numbers - 1];
      if (ms > kMaxMs) {
        fail("'" + w[form->numbers] + "' is longer than a day");
        return script;
      }
    }
    if (form->op != Op::Wait) {
      // Drag's fifth number is its duration, so only the first four are held to the coordinate
      // limit.
      int coordinates = form->op == Op::Drag ? 4 : form->numbers;
      for (int i = 0; i < coordinates; ++i) {
        if (std::fabs(v[i]) > kMaxCoordinate) {
          fail("'" + w[1 + i] + "' lies beyond 100000 points");
          return script;
        }
      }
    }
    switch (form->op) {
      case Op::Wait:
        c.ms = v[0];
        if (c.ms < 0) {
          fail("a wait cannot be negative");
          return script;
        }
        break;
      case Op::Drag:
        c.x = static_cast<float>(v[0]);
        c.y = static_cast<float>(v[1]);
        c.x2 = static_cast<float>(v[2]);
        c.y2 = static_cast<float>(v[3]);
        c.ms = v[4];
        if (c.ms < 0) {
          fail("a drag cannot last a negative time");
          return script;
        }
        break;
      case Op::Key:
      case Op::Hide:
        c.arg = w[1];
        break;
      case Op::Shot:
      case Op::Dump:
        c.arg = w[1];
        if (!plainName(c.arg)) {
          fail("'" + c.arg + "' is not a plain file name");
          return script;
        }
        break;
      default:
        c.x = static_cast<float>(v[0]);
        c.y = static_cast<float>(v[1]);
        break;
    }
    // Only a line that passed all its checks gets here, so the list holds complete commands in
    // script order.
    script.commands.push_back(std::move(c));
  }
  return script;
}

}  // namespace eng
