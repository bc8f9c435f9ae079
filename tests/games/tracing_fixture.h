// Shared by the tracing-game scenarios: a resource folder whose prompts have
// lengths the test chose, a script builder that plays through a game, and
// readers for the trace and the dumps.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"
#include "tests/support/run_app.h"

namespace tracingtest {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Prompt lengths in ms, by resource path under media/games/shapes/ without suffix.
using Lengths = std::map<std::string, double>;

// Lengths picked so that every phase is clearly apart: "square/1" ends well before
// any touch, "/triangle/3" outlasts the lighting, "2a" outlasts the 5.5 s start,
// "2c" outlasts the 5.4 s demonstration.
inline Lengths defaultLengths() {
  return {
      {"square/1", 2000},         {"square/2", 3000},           {"square/3", 600},
      {"square/one_side", 700},   {"square/two_side", 700},     {"square/three_side", 700},
      {"square/4", 1500},         {"square/5", 2500},           {"square/one_corner", 700},
      {"square/two_corner", 700}, {"square/three_corner", 700}, {"square/8", 1500},
      {"square/9", 500},          {"triangle/2", 2000},         {"triangle/3", 4000},
      {"triangle/4", 1500},       {"triangle/5", 3500},         {"triangle/8", 1500},
      {"circle/2a", 7000},        {"circle/2c", 6000},          {"circle/4", 2000},
  };
}

// A resource folder: the real one, except that media/games/FOLDER (the tracing
// games' "shapes" unless told) holds silent prompts of the given lengths (WAV
// data under the ".ogg" names the app asks for). Removed again when it goes.
class TestAssets {
 public:
  TestAssets(const std::string& name, const Lengths& lengths, const std::string& folder = "shapes");
  ~TestAssets() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TestAssets(const TestAssets&) = delete;
  TestAssets& operator=(const TestAssets&) = delete;
  const fs::path& dir() const { return dir_; }
  // The app's command-line argument that uses this folder.
  std::string arg() const { return "--assets " + testrun::quote(dir_.string()); }

 private:
  fs::path dir_;
};

inline TestAssets::TestAssets(const std::string& name, const Lengths& lengths, const std::string& folder) {
  fs::path real = fs::path(TARIMBO_SOURCE_DIR) / "assets";
  dir_ = fs::temp_directory_path() / ("tarimbo-game-assets-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "media" / "games" / folder);
  for (auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "media") fs::create_symlink(e.path(), dir_ / e.path().filename());
  for (auto& e : fs::directory_iterator(real / "media"))
    if (e.path().filename() != "games") fs::create_symlink(e.path(), dir_ / "media" / e.path().filename());
  if (fs::exists(real / "media" / "games"))
    for (auto& e : fs::directory_iterator(real / "media" / "games"))
      if (e.path().filename() != folder) fs::create_symlink(e.path(), dir_ / "media" / "games" / e.path().filename());
  constexpr int kRate = 8000;
  for (auto& [sound, ms] : lengths) {
    fs::path file = dir_ / "media" / "games" / folder / (sound + ".ogg");
    fs::create_directories(file.parent_path());
    eng::SoundFileWriter w;
    EXPECT_TRUE(w.open(file.string(), eng::SoundContainer::Wav, kRate)) << w.error();
    std::vector<int16_t> silence(static_cast<size_t>(ms * kRate / 1000), 0);
    w.write(silence);
  }
}

// The length of a prompt in the real resource folder; a missing file plays as 0.
inline double realLength(const std::string& sound) {
  auto info = eng::probeSoundFile(std::string(TARIMBO_SOURCE_DIR) + "/assets/media/games/shapes/" + sound + ".ogg");
  return info ? info->lengthMs() : 0;
}

// ---- places, in content points (the default 960x640 screen has no margins)

struct P {
  float x, y;
};
inline constexpr P kHome{30, 30};
// Square: bars left, bottom, right, top; corners left-bottom, right-bottom, right-top, left-top.
inline constexpr P kSquareLeft{180, 160}, kSquareBottom{245, 230}, kSquareRight{310, 165}, kSquareTop{245, 90};
inline constexpr P kCornerLB{192, 218}, kCornerRB{297, 218}, kCornerRT{297, 103}, kCornerLT{192, 103};
// Triangle: the sides' centres, and the middle of each marker's slice (its centroid),
// well away from the sides.
inline constexpr P kLeftSide{195, 155}, kRightSide{290, 155}, kBase{242.5f, 235};
inline constexpr P kMarkerBL{185.1f, 214.4f}, kMarkerBR{299.9f, 214.4f}, kMarkerTop{242.5f, 112.7f};
// Circle: the button at the centre.
inline constexpr P kButton{240, 168};

// A script, written command by command.
class Script {
 public:
  Script& wait(double ms) { return line("wait " + num(ms)); }
  Script& tap(P p) { return line("tap " + num(p.x) + " " + num(p.y)); }
  Script& down(P p) { return line("down " + num(p.x) + " " + num(p.y)); }
  Script& move(P p) { return line("move " + num(p.x) + " " + num(p.y)); }
  Script& up(P p) { return line("up " + num(p.x) + " " + num(p.y)); }
  Script& cancel(P p) { return line("cancel " + num(p.x) + " " + num(p.y)); }
  Script& suspend() { return line("suspend"); }
  Script& resume() { return line("resume"); }
  Script& drag(P a, P b, double ms) {
    return line("drag " + num(a.x) + " " + num(a.y) + " " + num(b.x) + " " + num(b.y) + " " + num(ms));
  }
  Script& key(const std::string& name) { return line("key " + name); }
  Script& dump(const std::string& name) { return line("dump " + name); }
  Script& shot(const std::string& name) { return line("shot " + name); }
  Script& comment(const std::string& c) { return line("# " + c); }
  const std::string& text() const { return text_; }
  // Any other command, as it stands.
  Script& line(const std::string& l) {
    text_ += l + "\n";
    return *this;
  }

  // Main menu, its games button, then the shapes area of the game menu: the square starts.
  Script& reachSquare() {
    return comment("main menu -> game menu -> square").wait(800).tap({405, 250}).wait(1300).tap({90, 145}).wait(400);
  }
  // Traces the square through: waits for the lighting, traces the sides, waits
  // for the corners, traces them and waits for the triangle. `len` gives the
  // prompt lengths; it ends just after the triangle's creation. `shots` names
  // shots taken when the sides and the corners are ready.
  using Length = std::function<double(const std::string&)>;
  Script& playSquare(const Length& len, const std::string& shots = "") {
    comment("square: sides");
    wait(len("square/1") + 4400 + 300);
    if (!shots.empty()) shot(shots + "-sides");
    for (P p : {kSquareLeft, kSquareBottom, kSquareRight, kSquareTop}) tap(p).wait(100);
    comment("square: corners");
    wait(len("square/4") + 4000 + 300);
    if (!shots.empty()) shot(shots + "-corners");
    for (P p : {kCornerLB, kCornerRB, kCornerRT, kCornerLT}) tap(p).wait(100);
    return wait(7000 + 100);
  }
  // The triangle, from just after its creation; ends just after the circle's creation.
  Script& playTriangle(const Length& len, const std::string& shots = "") {
    comment("triangle: sides");
    wait(len("triangle/2") + std::max(len("triangle/3"), 3300.0) + 300);
    if (!shots.empty()) shot(shots + "-sides");
    for (P p : {kLeftSide, kRightSide, kBase}) tap(p).wait(100);
    comment("triangle: corners");
    wait(len("triangle/4") + std::max(len("triangle/5"), 3000.0) + 300);
    if (!shots.empty()) shot(shots + "-corners");
    for (P p : {kMarkerBL, kMarkerBR, kMarkerTop}) tap(p).wait(100);
    return wait(7000 + 100);
  }

 private:
  static std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  std::string text_;
};

// ---- reading what a run did

struct Event {
  double t;
  Json e;
};

inline std::vector<Json> events(const std::vector<Json>& trace, const std::string& ev) {
  std::vector<Json> out;
  for (auto& e : trace)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

// The prompts started on channel 11 in [from, until), as file names under
// media/games/shapes/ without suffix.
struct Play {
  double t;
  std::string sound;
};
inline std::vector<Play> prompts(const std::vector<Json>& trace, double from = 0, double until = 1e300) {
  std::vector<Play> out;
  const std::string prefix = "media/games/shapes/";
  for (auto& e : trace) {
    double t = e["t"].get<double>();
    if (t < from || t >= until) continue;
    if (e["ev"] != "audio" || e["op"] != "play" || e["channel"] != 11) continue;
    std::string f = e["file"];
    if (f.rfind(prefix, 0) == 0) f = f.substr(prefix.size());
    if (auto dot = f.rfind('.'); dot != std::string::npos) f = f.substr(0, dot);
    out.push_back({e["t"].get<double>(), f});
  }
  return out;
}
inline std::vector<std::string> names(const std::vector<Play>& plays) {
  std::vector<std::string> out;
  for (auto& p : plays) out.push_back(p.sound);
  return out;
}

// The time of the first event with these fields (at or after `from`), or -1.
inline double timeOf(const std::vector<Json>& trace, const Json& fields, double from = 0) {
  for (auto& e : trace) {
    if (e["t"].get<double>() < from) continue;
    bool all = true;
    for (auto& [k, v] : fields.items())
      if (!e.contains(k) || e[k] != v) all = false;
    if (all) return e["t"].get<double>();
  }
  return -1;
}

// When `scene` was created, or -1.
inline double createdAt(const std::vector<Json>& trace, const std::string& scene) {
  return timeOf(trace, {{"ev", "scene"}, {"name", scene}, {"phase", "create"}});
}

// Every display node below `node` (itself included) for which `pred` holds.
inline void collect(const Json& node, const std::function<bool(const Json&)>& pred, std::vector<Json>& out) {
  if (pred(node)) out.push_back(node);
  if (node.contains("children"))
    for (auto& c : node["children"]) collect(c, pred, out);
}
inline std::vector<Json> nodes(const Json& dump, const std::function<bool(const Json&)>& pred) {
  std::vector<Json> out;
  for (auto& n : dump["display"]) collect(n, pred, out);
  return out;
}
inline std::vector<Json> named(const Json& dump, const std::string& name) {
  return nodes(dump, [&](const Json& n) { return n.value("name", "") == name; });
}
// The one node of that name; a failed expectation and an empty object when there is not exactly one.
inline Json one(const Json& dump, const std::string& name) {
  auto all = named(dump, name);
  EXPECT_EQ(all.size(), 1u) << "nodes named " << name;
  return all.size() == 1 ? all[0] : Json::object();
}

inline void expectColour(const Json& rgba, const std::vector<double>& rgb, const std::string& what) {
  ASSERT_TRUE(rgba.is_array() && rgba.size() >= 3) << what << ": " << rgba;
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(rgba[i].get<double>(), rgb[i], 1e-3) << what << " channel " << i;
}

// One frame of virtual time.
inline constexpr double kFrame = 1000.0 / 60;

}  // namespace tracingtest
