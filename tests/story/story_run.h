// What the storybook's scenario tests share: reading the trace and dumps of a
// headless run, the story content, and the script steps that reach a page.
#pragma once

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_app.h"

namespace storytest {

using Json = nlohmann::json;
using testrun::Run;

inline constexpr double kFrame = 1000.0 / 60;

// ---- script steps

// From the main menu's play button to page 1 (the fade takes 700 ms).
inline const std::string kOpenBook = "wait 1000\ntap 370 190\n";
// A swipe to the left on the middle of the page: the next page.
inline const std::string kSwipeLeft = "drag 400 150 300 150 200\n";
inline const std::string kSwipeRight = "drag 200 150 300 150 200\n";
// Page buttons at 960 × 640 (the content fills the screen).
inline const std::string kTapHome = "tap 25 30\n";
inline const std::string kTapPlay = "tap 25 277\n";
inline const std::string kTapPageButton = "tap 455 277\n";
inline const std::string kTapStrip = "tap 240 300\n";
inline const std::string kTapShowText = "tap 240 277\n";
inline const std::string kTapCover = "tap 240 100\n";

inline std::string waitMs(double ms) { return "wait " + std::to_string(static_cast<long>(std::lround(ms))) + "\n"; }
// From the book's first page to page `n` by swipes, each made once the page answers.
inline std::string swipeToPage(int n) {
  std::string s;
  for (int i = 1; i < n; ++i) s += "wait 3000\n" + kSwipeLeft;
  return s + "wait 3000\n";
}

// A script laid out on the clock of a run that opened the book with `kOpenBook`:
// each step is placed at an absolute time, `opened` being when the tap on the
// play button reached the app (the time of page 1's show).
struct Timeline {
  std::string script = kOpenBook;
  double now;
  explicit Timeline(double opened) : now(opened) {}
  Timeline& at(double ms, const std::string& command) {
    if (ms > now) {
      script += waitMs(ms - now);
      now = ms;
    }
    script += command;
    // What the command itself takes: a tap four frames, a drag its time and two, a key two.
    if (command.rfind("tap", 0) == 0) now += 4 * kFrame;
    else if (command.rfind("drag", 0) == 0) now += std::stod(command.substr(command.rfind(' '))) + 2 * kFrame;
    else if (command.rfind("key", 0) == 0) now += 2 * kFrame;
    return *this;
  }
  Timeline& then(double ms, const std::string& command) { return at(now + ms, command); }
};

// ---- the trace

inline std::vector<Json> events(const Run& r, const std::string& ev, std::function<bool(const Json&)> keep = {}) {
  std::vector<Json> out;
  for (auto& e : r.trace())
    if (e["ev"] == ev && (!keep || keep(e))) out.push_back(e);
  return out;
}

inline std::vector<Json> audio(const Run& r, const std::string& op, int channel) {
  return events(r, "audio", [&](const Json& e) { return e["op"] == op && e["channel"] == channel; });
}

inline std::vector<Json> highlights(const Run& r) { return events(r, "highlight"); }
inline std::vector<Json> gotos(const Run& r) { return events(r, "goto"); }

inline double sceneTime(const Run& r, const std::string& scene, const std::string& phase, size_t nth = 0) {
  auto es = events(r, "scene", [&](const Json& e) { return e["name"] == scene && e["phase"] == phase; });
  return nth < es.size() ? es[nth]["t"].get<double>() : -1;
}

inline double t(const Json& e) { return e["t"].get<double>(); }

// ---- dumps

using testrun::findNode;

// A field of the node named `name` in a dump; null (and a test failure) when there is no such node.
inline Json field(const Json& dump, const std::string& name, const std::string& key) {
  const Json* n = findNode(dump, name);
  if (!n) {
    ADD_FAILURE() << "no " << name << " in the dump";
    return nullptr;
  }
  return n->value(key, Json());
}

inline double width(const Json& node) { return node["bounds"][2].get<double>() - node["bounds"][0].get<double>(); }
inline double height(const Json& node) { return node["bounds"][3].get<double>() - node["bounds"][1].get<double>(); }
inline double centreX(const Json& node) { return (node["bounds"][0].get<double>() + node["bounds"][2].get<double>()) / 2; }
inline double centreY(const Json& node) { return (node["bounds"][1].get<double>() + node["bounds"][3].get<double>()) / 2; }

// ---- the story content

struct Page {
  std::string text;
  std::vector<double> times;
};

inline Page pageContent(int n) {
  static const char* fields[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
  std::ifstream in(std::string(TARIMBO_SOURCE_DIR) + "/assets/data/content.json");
  Json j = Json::parse(in);
  std::string f = fields[n - 1];
  return {j[f + "PageText"].get<std::string>(), j[f + "PageTime"].get<std::vector<double>>()};
}

// Milliseconds from the narration's start at which word k (1-based) turns red: 1 ms
// plus the durations before it.
inline double wordDue(const Page& p, size_t k) {
  double sum = 1;
  for (size_t i = 0; i + 1 < k; ++i) sum += p.times[i] * 1000;
  return sum;
}

inline double readingLength(const Page& p) {
  double sum = 0;
  for (double d : p.times) sum += d * 1000;
  return sum;
}

}  // namespace storytest
