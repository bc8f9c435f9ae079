// The resource folder against the asset manifests and against the code that names assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "shared/my_data.h"
#include "story/text_strip.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/audio/sound_file.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Holds the resource folder to three descriptions of it: the manifests under art/manifest, the
// JSON in assets/data and the path literals in the app's sources. The helpers read a file whole,
// take a picture's size from its header and a sound's length from a probe. What they can't read
// comes back as {0, 0} or -1, which the size and length checks then report. Minimum counts keep
// several of the tests from passing on an empty list.
const fs::path kSource = TARIMBO_SOURCE_DIR;
const fs::path kAssets = kSource / "assets";

// A file that can't be opened gives an empty string, which pngSize turns into {0, 0} and
// Json::parse throws on.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Json manifest(const std::string& area) { return Json::parse(slurp(kSource / "art" / "manifest" / (area + ".json"))); }

// Width and height from a PNG's header; {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const fs::path& p) {
  std::string s = slurp(p);
  // The comparison starts at byte 1 because byte 0 of the signature is not a letter; 24 bytes
  // reach just past the height.
  if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return {0, 0};
  // Big-endian: bytes 0, 0, 1, 44 give 256 + 44 = 300. The unsigned casts keep a byte of 128 or
  // more from turning negative.
  auto be = [&](size_t at) {
    return (static_cast<unsigned char>(s[at]) << 24) | (static_cast<unsigned char>(s[at + 1]) << 16) |
           (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

std::string at2x(const std::string& path) { return path.substr(0, path.size() - 4) + "@2x.png"; }

double seconds(const fs::path& p) {
  auto info = eng::probeSoundFile(p.string());
  return info ? info->lengthMs() / 1000.0 : -1;
}

}  // namespace

TEST(Assets, EveryPictureExistsWithItsStoredSize) {
  auto list = manifest("pictures");
  ASSERT_GT(list.size(), 50u);
  for (auto& e : list) {
    std::string path = e["path"];
    ASSERT_TRUE(fs::exists(kAssets / path)) << path;
    auto [w, h] = pngSize(kAssets / path);
    EXPECT_EQ(w, e["size"][0].get<int>()) << path;
    EXPECT_EQ(h, e["size"][1].get<int>()) << path;
    if (e.value("x2", false)) {
      auto [w2, h2] = pngSize(kAssets / at2x(path));
      EXPECT_EQ(w2, 2 * w) << at2x(path);
      EXPECT_EQ(h2, 2 * h) << at2x(path);
    }
  }
}

TEST(Assets, EverySoundDecodesAndLastsLongEnough) {
  auto list = manifest("sounds");
  auto texts = manifest("texts");
  // Of the texts, just those stored under media/ are sounds; rfind from position 0 tests the
  // prefix.
  for (auto& t : texts)
    if (t["path"].get<std::string>().rfind("media/", 0) == 0) list.push_back(t);
  ASSERT_GT(list.size(), 50u);
  for (auto& e : list) {
    std::string path = e["path"];
    double s = seconds(kAssets / path);
    ASSERT_GT(s, 0) << path << " does not decode";
    // The manifest can raise the 0.3-second floor but not lower it: 0.1 still asks for 0.3, while
    // 2.0 asks for 2.0.
    EXPECT_GE(s, std::max(0.3, e.value("min_seconds", 0.3))) << path;
    if (e.contains("max_seconds")) {
      EXPECT_LE(s, e["max_seconds"].get<double>()) << path;
    }
  }
}

TEST(Assets, EveryFigureHasItsAnimationsAndPartImages) {
  auto list = Json::parse(slurp(kAssets / "data" / "figures.json"));
  ASSERT_GE(list.size(), 25u);
  for (auto& [key, e] : list.items()) {
    std::string path = e["skeleton"], folder = e["images"];
    EXPECT_GT(e["scale"].get<double>(), 0) << key;
    std::vector<std::string> warnings;
    // The reader's warnings are collected because a skeleton may read without failing and still
    // have something to report.
    eng::skel::SkeletonJson reader([&](const std::string& w) { warnings.push_back(w); });
    auto data = reader.read(slurp(kAssets / path));
    EXPECT_FALSE(reader.failed()) << path;
    EXPECT_TRUE(warnings.empty()) << path << ": " << (warnings.empty() ? "" : warnings[0]);
    for (auto& [role, a] : e["animations"].items())
      EXPECT_NE(data->findAnimation(a.get<std::string>()), nullptr) << key << " " << role << ": " << a;
    // Folder and attachment path are joined with no separator, so the folder in the figure data
    // has to bring its own trailing slash.
    for (auto& att : data->attachments)
      EXPECT_TRUE(fs::exists(kAssets / (folder + att.path + ".png"))) << path << ": " << folder << att.path;
  }
}

TEST(Assets, NarrationsMatchTheirPagesWordForWord) {
  auto content = Json::parse(slurp(kAssets / "data" / "content.json"));
  for (int page = 1; page <= 6; ++page) {
    std::string text = content[tarimbo::pageTextField(page)];
    auto times = content[tarimbo::pageTimeField(page)];
    auto words = tarimbo::scroll::mysplit(text);
    // One time per word; a mismatch ends the test, since the sums below would mean nothing.
    ASSERT_EQ(words.size(), times.size()) << "page " << page;
    EXPECT_GE(words.size(), 20u);
    EXPECT_LE(words.size(), 45u);
    double sum = 0;
    for (auto& t : times) {
      EXPECT_GE(t.get<double>(), 0.2) << "page " << page;
      EXPECT_LE(t.get<double>(), 2.0) << "page " << page;
      sum += t.get<double>();
    }
    double length = seconds(kAssets / "media" / ("page" + std::to_string(page) + "voice.ogg"));
    // Times adding up to 12.0 s accept a recording from 11.999 to 13.5 s: the voice may trail off
    // but not end before its last word.
    EXPECT_GE(length, sum - 1e-3) << "page " << page;
    EXPECT_LE(length, sum + 1.5) << "page " << page;
  }
}

TEST(Assets, EveryPictureAndFigureTheCodeNamesExists) {
  // Literal resource paths in the app's code: pictures and skeleton files; and the
  // figures it builds by their key in the figure data.
  std::regex picture(R"re("((?:img|clock)/[^"]+\.png)")re"), skeleton(R"re("([a-z0-9-]+\.json)")re");
  // Matches only a quoted key directly after the bracket; a key passed in a variable is not seen.
  std::regex figure(R"re((?:buildFigure|figureInfo)\("([^"]+)")re");
  auto figures = Json::parse(slurp(kAssets / "data" / "figures.json"));
  std::set<std::string> named, keys;
  for (auto* dir : {"app", "story", "record", "actors", "games"}) {
    // The directory iterator throws on a folder that does not exist, so such a folder is skipped.
    if (!fs::exists(kSource / dir)) continue;
    for (auto& f : fs::recursive_directory_iterator(kSource / dir)) {
      if (f.path().extension() != ".cpp") continue;
      std::string code = slurp(f.path());
      for (auto* re : {&picture, &skeleton})
        for (std::sregex_iterator it(code.begin(), code.end(), *re), end; it != end; ++it) named.insert((*it)[1]);
      for (std::sregex_iterator it(code.begin(), code.end(), figure), end; it != end; ++it) keys.insert((*it)[1]);
    }
  }
  EXPECT_GT(named.size(), 10u);
  for (auto& path : named) EXPECT_TRUE(fs::exists(kAssets / path)) << path << " is named in the code";
  EXPECT_GT(keys.size(), 5u);
  for (auto& key : keys) EXPECT_TRUE(figures.contains(key)) << "figure " << key << " is named in the code";
}

TEST(Assets, TheResourceFolderStaysUnderFortyMegabytes) {
  uintmax_t total = 0;
  for (auto& f : fs::recursive_directory_iterator(kAssets))
    if (f.is_regular_file()) total += f.file_size();
  EXPECT_LT(total, 40u * 1024 * 1024);
}
