// Shared by the painting-game scenarios: where things are, a script that moves the
// brush by its tip, the questions a run asked, and a play-through that answers them.
#pragma once

#include <optional>
#include <regex>

#include "engine/audio/sound_file.h"
#include "games/paint_rules.h"
#include "tests/games/tracing_fixture.h"

namespace painttest {

using namespace tracingtest;
namespace paint = tarimbo::paint;

// A sound's length in the real resource folder, by its name under media/games/painting/.
inline double len(const std::string& sound) {
  auto info = eng::probeSoundFile(std::string(TARIMBO_SOURCE_DIR) + "/assets/media/games/painting/" + sound + ".ogg");
  return info ? info->lengthMs() : 0;
}

// Places on the default 960x640 screen (no margins), in content points.
inline constexpr P kBrushStart{170, 250};
inline constexpr P kShape{240, 150};       // the shape's middle (all three sensors hold it)
inline constexpr P kOffShape{330, 60};     // on the board, away from shape and pots
inline constexpr P kHomeBtn{38, 30};
inline constexpr P kHint{450, 30};
inline constexpr P kPainter{395, 255};     // Dumpo's belly
inline constexpr P kTipFromCentre{-26, -25};
inline P zone(int colour) { return {68, colour == 1 ? 110.f : colour == 2 ? 170.f : 240.f}; }

// The game's timeline from its creation: introduction, board and pots, the first question.
inline double firstQuestionAfterCreate() { return len("dumpoPaintIntro") + 1000 + 1500 + 2 * kFrame; }
// The demonstration: hand to brush, to the pot, a second there, to the board.
inline constexpr double kDemonstrationMs = 1800 + 1750 + 1000 + 2000;

// A script that drags the brush by its centre and remembers where it left it.
class PaintScript {
 public:
  Script s;
  P brush = kBrushStart;

  // Main menu -> game menu -> painting; ends as the game is created.
  PaintScript& reach() {
    s.comment("main menu -> game menu -> painting").wait(800).tap({405, 250}).wait(1300).tap({405, 130});
    return *this;
  }
  // Picks the brush up `grab` away from its centre and moves it so that its tip lands on `tip`.
  PaintScript& tipTo(P tip, double ms = 200, P grab = {0, 0}) {
    P to{tip.x - kTipFromCentre.x, tip.y - kTipFromCentre.y};
    s.drag({brush.x + grab.x, brush.y + grab.y}, {to.x + grab.x, to.y + grab.y}, ms);
    brush = to;
    return *this;
  }
  PaintScript& dip(int colour) { return tipTo(zone(colour)); }
  PaintScript& paint() { return tipTo(kShape); }
  // A new question puts the brush back at its start.
  PaintScript& nextQuestion() {
    brush = kBrushStart;
    return *this;
  }
};

struct Question {
  double t;
  int shape, colour;
};

// The questions a run asked, in order, from the sounds it played.
inline std::vector<Question> questions(const std::vector<Json>& trace) {
  static const std::regex re("media/games/painting/(square|triangle|circle)(Red|Green|Blue)\\.ogg");
  std::vector<Question> out;
  for (auto& e : trace) {
    if (e["ev"] != "audio" || e["op"] != "play") continue;
    std::smatch m;
    std::string f = e["file"];
    if (!std::regex_match(f, m, re)) continue;
    int shape = m[1] == "square" ? 1 : m[1] == "triangle" ? 2 : 3;
    int colour = m[2] == "Red" ? 1 : m[2] == "Green" ? 2 : 3;
    // A question said again by the painter is the same question.
    if (!out.empty() && out.back().shape == shape && out.back().colour == colour) continue;
    out.push_back({e["t"].get<double>(), shape, colour});
  }
  return out;
}

// Files played on channel 2 in [from, until), as names under media/games/painting/ without suffix.
inline std::vector<Play> voices(const std::vector<Json>& trace, double from = 0, double until = 1e300) {
  std::vector<Play> out;
  const std::string prefix = "media/games/painting/";
  for (auto& e : trace) {
    double t = e["t"].get<double>();
    if (t < from || t >= until || e["ev"] != "audio" || e["op"] != "play" || e["channel"] != 2) continue;
    std::string f = e["file"];
    if (f.rfind(prefix, 0) == 0) f = f.substr(prefix.size());
    if (auto dot = f.rfind('.'); dot != std::string::npos) f = f.substr(0, dot);
    out.push_back({t, f});
  }
  return out;
}

// A data dir in which the app has run once already, so the first-run demonstration is over.
inline fs::path usedDataDir(const std::string& name) {
  fs::path dir = testrun::freshDir(name + "-data");
  auto r = testrun::runApp(name + "-first", "wait 100\n", "--local-time 10:00:00", dir);
  EXPECT_EQ(r.status, 0) << r.output;
  return dir;
}

inline const std::string kClock = "--local-time 10:00:00";

// Plays the first `n` questions with the right colour: reads each question from a run of
// the script so far (runs repeat exactly), then dips into its pot and paints the shape.
// Ends 300 ms after the last praise has ended, or `lastWait` after the last shape was painted.
inline PaintScript playThrough(const std::string& name, const fs::path& data, int n,
                               std::optional<double> lastWait = std::nullopt) {
  PaintScript ps;
  ps.reach();
  ps.s.wait(firstQuestionAfterCreate() + 300);
  for (int k = 0; k < n; ++k) {
    auto r = testrun::runApp(name + "-q" + std::to_string(k + 1), ps.s.text(), kClock, data);
    EXPECT_EQ(r.status, 0) << r.output;
    auto qs = questions(r.trace());
    if (qs.size() <= static_cast<size_t>(k)) {
      ADD_FAILURE() << "question " << k + 1 << " was never asked";
      return ps;
    }
    auto q = qs[k];
    ps.s.comment("question " + std::to_string(k + 1) + ": " + paint::questionSound(q.shape, q.colour));
    ps.dip(q.colour).paint();
    ps.s.wait(k + 1 == n && lastWait ? *lastWait : len(paint::praiseSound(q.shape, q.colour)) + 300);
    ps.nextQuestion();
  }
  return ps;
}

}  // namespace painttest
