/*
 * Reads the story content from JSON into six pages of words and timings plus a map of other
 * strings, and writes the whole state out again as ordered JSON. Loading goes from a size-capped
 * resource read to the text parser, which warns about missing parts and keeps the rest. Both
 * directions build the page keys with the same two helpers, so a dump names page fields just as
 * the content does.
 */
#include "shared/my_data.h"

#include "engine/services/resources.h"
#include "engine/base/trace.h"
#include "engine/base/json_guard.h"
#include "shared/gates.h"

namespace tarimbo {

std::vector<std::string> mysplit(const std::string& text, const std::string& separators) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = text.find_first_not_of(separators, i);
    if (start == std::string::npos) break;
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    // `end` is on a separator or at the end of the text, and the next search skips the whole run,
    // so no empty words arise: "ab  c" yields "ab" from 0 to 2, then "c" from 4 to 5.
    i = end;
  }
  return out;
}

namespace {
const char* const kOrdinals[6] = {"first", "second", "third", "fourth", "fifth", "sixth"};
}

// Pages count from 1: page 1 gives "firstPageText", and 7 wraps round to it. Zero is not allowed,
// as the remainder would be -1.
std::string pageTextField(int page) { return std::string(kOrdinals[(page - 1) % 6]) + "PageText"; }
std::string pageTimeField(int page) { return std::string(kOrdinals[(page - 1) % 6]) + "PageTime"; }

const std::string& MyData::text(const std::string& field) const {
  // The result is a reference, so the fallback for an unknown field must outlive the call.
  static const std::string empty;
  auto it = texts.find(field);
  return it == texts.end() ? empty : it->second;
}

namespace {
// The book's texts and timings take some 20 KB and nest two deep.
constexpr size_t kMaxContentBytes = 4u << 20;
constexpr int kMaxContentDepth = 8;
}  // namespace

void MyData::loadContent(const std::string& resourcePath) {
  auto raw = eng::resources().readText(resourcePath, kMaxContentBytes);
  if (!raw) {
    eng::trace().warn("missing or oversized content file " + resourcePath);
    return;
  }
  loadContentText(*raw, resourcePath);
}

void MyData::loadContentText(const std::string& text, const std::string& resourcePath) {
  // Text passed in directly has not been through the capped read, so the size is checked here too.
  // Oversized text becomes a null value, which the object test below rejects.
  auto j = text.size() <= kMaxContentBytes ? eng::parseJsonGuarded(text, kMaxContentDepth) : nlohmann::json();
  if (j.is_discarded() || !j.is_object()) {
    eng::trace().warn("content file " + resourcePath + " is not a JSON object");
    return;
  }
  for (int p = 1; p <= 6; ++p) {
    auto& page = pages[p - 1];
    if (auto t = j.find(pageTextField(p)); t != j.end() && t->is_string()) page.text = t->get<std::string>();
    else eng::trace().warn("content has no " + pageTextField(p));
    if (auto t = j.find(pageTimeField(p)); t != j.end() && t->is_array()) {
      // Entries that are not numbers are skipped, and the count check below then sees the shorter
      // list.
      for (auto& v : *t)
        if (v.is_number()) page.times.push_back(v.get<double>());
    } else {
      eng::trace().warn("content has no " + pageTimeField(p));
    }
    size_t words = mysplit(page.text).size();
    // Only a shortage is reported: 5 times for 6 words warns, 7 times for 6 words does not. The
    // page keeps its text either way.
    if (page.times.size() < words)
      eng::trace().warn(pageTimeField(p) + " has fewer entries than " + pageTextField(p) + " has words");
  }
  for (auto& [k, v] : j.items()) {
    // Any key containing "Page" stays out of `texts`, so `text()` never finds the page fields;
    // they live in `pages`.
    if (!v.is_string() || k.find("Page") != std::string::npos) continue;
    texts[k] = v.get<std::string>();
  }
}

namespace {

// The positions worked out by the menus and pages, shown once set.
const std::pair<const char*, std::optional<double> MyData::*> kPositions[] = {
    {"storyScrollCenter", &MyData::storyScrollCenter}, {"nextBtnPos", &MyData::nextBtnPos},
    {"pageBtnPos", &MyData::pageBtnPos},               {"recordingBtnPos", &MyData::recordingBtnPos},
    {"recordingBtnYPos", &MyData::recordingBtnYPos},   {"recordPgeBtnY", &MyData::recordPgeBtnY},
    {"dumpoInsPosX", &MyData::dumpoInsPosX},           {"dumpoInsPosY", &MyData::dumpoInsPosY},
    {"dumpoInsPosXBN", &MyData::dumpoInsPosXBN},       {"dumpoInsPosYBN", &MyData::dumpoInsPosYBN},
};

}  // namespace

nlohmann::ordered_json MyData::toJson() const {
  nlohmann::ordered_json o;
  for (int p = 1; p <= 6; ++p) {
    o[pageTextField(p)] = pages[p - 1].text;
    auto times = nlohmann::ordered_json::array();
    for (double t : pages[p - 1].times) times.push_back(eng::number(t));
    o[pageTimeField(p)] = times;
  }
  for (auto& [k, v] : texts) o[k] = v;
  auto opt = [&](const char* name, const auto& v) {
    if (v) o[name] = *v;
  };
  opt("audioFileType", audioFileType);
  o["firstTimePlaying"] = firstTimePlaying;
  opt("currentPlayPage", currentPlayPage);
  gates::writeFlags(o);  // between the current page and the theme
  // A voice has no JSON form, so the dump only tells that the slot is filled.
  if (channel2audio) o["channel2audio"] = "loaded";
  o["killTheme"] = killTheme;
  auto history = nlohmann::ordered_json::object();
  // JSON keys are strings, but the map is walked by number, so 2 comes before 10.
  for (auto& [i, name] : previousPage) history[std::to_string(i)] = name;
  o["previousPage"] = history;
  opt("pageTracker", pageTracker);
  for (auto [name, at] : kPositions)
    if (this->*at) o[name] = eng::number(*(this->*at));
  if (paintQuestionSound) o["paintQuestionSound"] = "loaded";
  opt("attachment", attachment);
  return o;
}

}  // namespace tarimbo
