// The monkey: seeded streams of taps, drags, long presses, back keys and single or
// double suspends, over every scene, through the headless driver with the
// invariant checker on (--check-invariants). A run fails on a crash, a sanitizer
// report, a broken invariant, or when, afterwards, the home button and then play
// no longer reach page 1. A failing seed is replayed exactly (same seed, same
// script) and shrunk to a short script that still fails.
//
//   monkey --seeds 1-20 --events 500           # a short run
//   monkey --seeds 1-500 --events 2000 --kind phone   # a million events
//   monkey --replay out/seed-7.min.txt         # one script again
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Config {
  std::string app, assets, out = "monkey-out", kind = "desktop", seeds = "1-3", replay;
  int events = 300;
  int shrinkRuns = 60;
  bool shrink = true;
};

// One input of the child, as the script lines that make it.
using Action = std::string;

// The main menu's play and game buttons.
constexpr const char* kPlay = "tap 370 190\n";
constexpr const char* kGames = "tap 405 250\n";

std::vector<Action> generate(unsigned seed, int events, bool phone) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Action> out;
  out.push_back(std::string("wait 1000\n") + (seed % 2 ? kGames : kPlay) + "wait 2000\n");
  const int waits[] = {16, 50, 100, 300, 700, 1500, 4000, 9000};
  for (int i = 0; i < events; ++i) {
    std::ostringstream s;
    int x = pick(-40, 520), y = pick(-20, 340), k = pick(0, 99);
    if (k < 45) {
      s << "tap " << x << " " << y << "\n";
    } else if (k < 65) {
      s << "drag " << x << " " << y << " " << pick(-40, 520) << " " << pick(-20, 340) << " " << pick(30, 800) << "\n";
    } else if (k < 72) {  // a long press, released or taken away
      s << "down " << x << " " << y << "\nwait " << pick(500, 2500) << "\n"
        << (pick(0, 3) ? "up " : "cancel ") << x << " " << y << "\n";
    } else if (k < 78) {
      s << "key back\n";
    } else if (k < 84) {
      if (phone)  // phones tell of going away twice, and of coming back twice
        s << "suspend\nwait " << pick(0, 300) << "\nsuspend\nwait " << pick(0, 3000) << "\nresume\nwait "
          << pick(0, 300) << "\nresume\n";
      else
        s << "suspend\nwait " << pick(0, 3000) << "\nresume\n";
    } else if (k < 88) {
      s << (pick(0, 2) ? kPlay : kGames);  // into the book or the games whenever the menu is up
    } else if (k < 90) {
      s << "resume\n";  // a resume with nothing suspended
    } else if (k < 96) {  // two or three fingers at once: one held while others tap, drag or pinch
      int x2 = pick(-40, 520), y2 = pick(-20, 340);
      s << "down " << x << " " << y << " 1\nwait " << pick(16, 400) << "\n";
      switch (pick(0, 2)) {
        case 0: s << "tap " << x2 << " " << y2 << " 2\n"; break;
        case 1: s << "drag " << x2 << " " << y2 << " " << pick(-40, 520) << " " << pick(-20, 340) << " " << pick(30, 600) << " 2\n"; break;
        default:
          s << "down " << x2 << " " << y2 << " 2\nwait 50\nmove " << (x + x2) / 2 << " " << (y + y2) / 2 << " 1\nmove "
            << (x + x2) / 2 << " " << (y + y2) / 2 << " 2\n";
          if (pick(0, 1)) s << "tap " << pick(-40, 520) << " " << pick(-20, 340) << " 3\n";
          s << "wait " << pick(16, 700) << "\n" << (pick(0, 3) ? "up " : "cancel ") << x2 << " " << y2 << " 2\n";
      }
      s << "wait " << pick(0, 300) << "\n" << (pick(0, 3) ? "up " : "cancel ") << x << " " << y << " 1\n";
    }
    s << "wait " << waits[pick(0, 7)] << "\n";
    out.push_back(s.str());
  }
  return out;
}

std::string join(const std::vector<Action>& actions) {
  std::string s;
  for (auto& a : actions) s += a;
  return s;
}

struct Result {
  bool failed = false;
  std::string why;  // the failure's kind: what shrinking keeps
  std::string detail;
  Json lastDump;  // after the script and the way home so far
  Json playDump;  // after play was tapped on top of that
  bool appEnded = false;
  double endedAt = 0;  // when it ended itself, in the run's virtual ms
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One headless run of `script` with the checks on, in a fresh folder: a dump after
// it, then play tapped and a second dump, so that a run ending on the main menu
// also tells whether play leads on.
Result runOnce(const Config& cfg, const std::string& script, const std::string& tag) {
  fs::path dir = fs::path(cfg.out) / ("run-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  { std::ofstream(dir / "script.txt") << script << "dump monkey-end\n" << kPlay << "wait 4000\ndump monkey-play\n"; }
  std::string cmd = quote(cfg.app) + " --headless --check-invariants --local-time 16:00:00 --script " +
                    quote((dir / "script.txt").string()) + " --trace " + quote((dir / "trace.jsonl").string()) +
                    " --shots " + quote(dir.string()) + " --data-dir " + quote((dir / "data").string()) +
                    (cfg.assets.empty() ? "" : " --assets " + quote(cfg.assets)) + " 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int st = p ? pclose(p) : -1;
  Result r;
  int status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  for (const char* bad : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
    if (output.find(bad) != std::string::npos) {
      r.failed = true;
      r.why = bad;
      r.detail = output.substr(output.find(bad), 2000);
      return r;
    }
  }
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    auto e = Json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;
    if (e.value("ev", "") == "exit") {
      r.appEnded = true;
      r.endedAt = e.value("t", 0.0);
    }
    if (e.value("ev", "") == "invariant" && !r.failed) {
      r.failed = true;
      r.why = "invariant: " + e.value("msg", "");
      r.detail = line;
    }
  }
  if (r.failed) return r;
  if (status != 0) {
    r.failed = true;
    r.why = "exit status " + std::to_string(status);
    r.detail = output.substr(0, 2000);
    return r;
  }
  std::ifstream dump(dir / "monkey-end.json"), play(dir / "monkey-play.json");
  r.lastDump = Json::parse(dump, nullptr, false);
  r.playDump = Json::parse(play, nullptr, false);
  fs::remove_all(dir);
  return r;
}

// The centre of the home button on screen, if the dump shows one that can be touched.
bool findHome(const Json& node, float& x, float& y) {
  if (!node.is_object()) return false;
  bool shown = node.value("visible", true) && node.value("alpha", 1.0) > 0.05;
  if (!shown) return false;
  if ((node.value("name", "") == "homeBtn" || node.value("file", "") == "img/home-icon.png") && node.contains("bounds")) {
    auto b = node["bounds"];
    x = (b[0].get<float>() + b[2].get<float>()) / 2;
    y = (b[1].get<float>() + b[3].get<float>()) / 2;
    return true;
  }
  if (node.contains("children"))
    for (auto& c : node["children"])
      if (findHome(c, x, y)) return true;
  return false;
}

// After the play: home (or back, if home does not take), then play, must reach page 1.
// As a child would: something left lying over the home button (a brush) is dragged
// off it before the second try, and something left over the menu (the information
// panel, which closes on a touch outside its sheet) is touched away once.
Result check(const Config& cfg, const std::vector<Action>& actions, const std::string& tag) {
  std::string script = join(actions);
  Result r;
  std::string tail = "wait 3000\n";
  bool menuCleared = false;
  for (int attempt = 0; attempt < 6; ++attempt) {
    Result now = runOnce(cfg, script + tail, tag);
    if (now.failed) return now;
    if (now.appEnded) return now;  // the back key on the menu ended the app: nothing to reach
    if (now.lastDump.value("scene", "") == "mainMenu") {
      if (now.playDump.value("scene", "") == "firstPage1") return now;
      if (!menuCleared) {
        menuCleared = true;
        tail += "tap 20 300\nwait 3000\n";
        continue;
      }
      now.failed = true;
      now.why = "home then play does not reach page 1";
      now.detail = "play on the main menu led to " + now.playDump.value("scene", "");
      return now;
    }
    float x, y;
    bool home = false;
    if (now.lastDump.contains("display"))
      for (auto& n : now.lastDump["display"])
        if ((home = findHome(n, x, y))) break;
    if (home && attempt % 2 == 0) {
      std::string at = std::to_string(x) + " " + std::to_string(y);
      if (attempt > 0) tail += "drag " + at + " 240 200 300\nwait 500\n";
      tail += "tap " + at + "\nwait 3000\n";
    } else {
      tail += attempt < 3 ? "key back\nwait 3000\n" : "tap 240 160\nwait 3000\n";
    }
  }
  r.failed = true;
  r.why = "home then play does not reach page 1";
  r.detail = "still not on the main menu after six tries";
  return r;
}

// Drops actions while the run still fails the same way; keeps the first (into a scene).
std::vector<Action> shrink(const Config& cfg, std::vector<Action> actions, const std::string& why,
                           const std::string& tag) {
  int runs = 0;
  size_t chunk = actions.size() / 2;
  while (chunk >= 1 && runs < cfg.shrinkRuns) {
    bool removed = false;
    for (size_t start = 1; start < actions.size() && runs < cfg.shrinkRuns;) {
      std::vector<Action> trial(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(start));
      size_t end = std::min(actions.size(), start + chunk);
      trial.insert(trial.end(), actions.begin() + static_cast<std::ptrdiff_t>(end), actions.end());
      ++runs;
      Result r = check(cfg, trial, tag + "-shrink");
      if (r.failed && r.why == why) {
        actions = std::move(trial);
        removed = true;
      } else {
        start += chunk;
      }
    }
    if (!removed) chunk /= 2;
  }
  return actions;
}

// How long an action runs in virtual time: its waits, and the frames its taps, drags and keys take.
double actionMs(const Action& a) {
  constexpr double kFrame = 1000.0 / 60;
  double ms = 0;
  std::istringstream lines(a);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    std::string op;
    w >> op;
    std::vector<double> v;
    for (double d; w >> d;) v.push_back(d);
    if (op == "wait" && !v.empty()) ms += std::ceil(v[0] / kFrame) * kFrame;
    else if (op == "tap") ms += 3 * kFrame;
    else if (op == "key") ms += kFrame;
    else if (op == "drag" && v.size() >= 5) ms += (1 + std::max(1.0, std::round(v[4] * 60 / 1000))) * kFrame;
  }
  return ms;
}

// The actions a run got through before the app ended itself at `endedAt`.
size_t actionsBefore(const std::vector<Action>& actions, double endedAt) {
  double t = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    t += actionMs(actions[i]);
    if (t >= endedAt) return i + 1;
  }
  return actions.size();
}

bool parseSeeds(const std::string& s, unsigned& first, unsigned& last) {
  auto dash = s.find('-');
  try {
    first = static_cast<unsigned>(std::stoul(s.substr(0, dash)));
    last = dash == std::string::npos ? first : static_cast<unsigned>(std::stoul(s.substr(dash + 1)));
  } catch (...) {
    return false;
  }
  return first <= last;
}

std::string defaultApp(const char* argv0) {
  fs::path self = fs::absolute(argv0);
  return (self.parent_path() / "tarimbo-shapes").string();
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  cfg.app = defaultApp(argv[0]);
#ifdef TARIMBO_SOURCE_ASSETS
  cfg.assets = TARIMBO_SOURCE_ASSETS;
#endif
  CLI::App cli{"The monkey: random play with the invariants checked"};
  cli.add_option("--seeds", cfg.seeds, "a seed or a range of seeds, A-B");
  cli.add_option("--events", cfg.events, "inputs per seed");
  cli.add_option("--kind", cfg.kind, "desktop (single suspends), phone (double suspends) or both")
      ->check(CLI::IsMember({"desktop", "phone", "both"}));
  cli.add_option("--app", cfg.app, "the app binary");
  cli.add_option("--assets", cfg.assets, "the resource folder");
  cli.add_option("--out", cfg.out, "where failing scripts are written");
  cli.add_option("--replay", cfg.replay, "run this script once with the checks and report");
  cli.add_option("--shrink-runs", cfg.shrinkRuns, "at most this many runs to shrink a failure");
  cli.add_flag("!--no-shrink", cfg.shrink, "report a failing seed without shrinking it");
  CLI11_PARSE(cli, argc, argv);
  fs::create_directories(cfg.out);

  if (!cfg.replay.empty()) {
    std::ifstream in(cfg.replay);
    std::stringstream ss;
    ss << in.rdbuf();
    Result r = check(cfg, {ss.str()}, "replay");
    std::printf("%s: %s\n", cfg.replay.c_str(), r.failed ? r.why.c_str() : "passes");
    if (r.failed) std::printf("%s\n", r.detail.c_str());
    return r.failed ? 1 : 0;
  }

  unsigned first, last;
  if (!parseSeeds(cfg.seeds, first, last)) {
    std::fprintf(stderr, "--seeds: expected N or A-B\n");
    return 2;
  }
  int failures = 0;
  long events = 0;
  for (unsigned seed = first; seed <= last; ++seed) {
    for (bool phone : {false, true}) {
      if ((phone && cfg.kind == "desktop") || (!phone && cfg.kind == "phone")) continue;
      std::string kindTag = std::string(phone ? "phone-" : "desktop-") + std::to_string(seed);
      auto all = generate(seed, cfg.events, phone);
      // The back key on the main menu ends the app, as it does for a child; the child opens it
      // again: the rest of the stream runs in a new launch (its own script, so it replays alone).
      size_t from = 1;
      for (int launch = 1; from < all.size(); ++launch) {
        std::vector<Action> actions{all[0]};
        actions.insert(actions.end(), all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
        std::string tag = launch == 1 ? kindTag : kindTag + "." + std::to_string(launch);
        Result r = check(cfg, actions, tag);
        size_t ran = r.appEnded && !r.failed ? actionsBefore(actions, r.endedAt) : actions.size();
        events += static_cast<long>(std::max<size_t>(ran, 1) - 1);
        from += std::max<size_t>(ran, 2) - 1;
        if (!r.failed) {
          if (from >= all.size()) std::printf("%s: ok (%d launch%s)\n", kindTag.c_str(), launch, launch > 1 ? "es" : "");
          std::fflush(stdout);
          continue;
        }
        ++failures;
        fs::path full = fs::path(cfg.out) / (tag + ".txt");
        std::ofstream(full) << join(actions);
        std::printf("%s: FAILED: %s\n%s\n  script: %s\n", tag.c_str(), r.why.c_str(), r.detail.c_str(),
                    full.string().c_str());
        if (cfg.shrink) {
          auto small = shrink(cfg, actions, r.why, tag);
          fs::path min = fs::path(cfg.out) / (tag + ".min.txt");
          std::ofstream(min) << join(small);
          std::printf("  shrunk to %zu actions: %s (replay: monkey --replay %s)\n", small.size(), min.string().c_str(),
                      min.string().c_str());
        }
        std::fflush(stdout);
        break;
      }
    }
  }
  std::printf("%ld events, %d failing run(s)\n", events, failures);
  return failures ? 1 : 0;
}
