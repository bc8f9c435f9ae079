// Broken and hostile skeleton files: each gives warnings and a harmless figure,
// never an exception or a crash. Every case is also played through all its
// animations, so what survives reading must be safe to animate and draw.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/skeleton/skeleton_fixture.h"
#include "tests/support/run_app.h"

using namespace skeltest;

namespace {

using testrun::slurp;

// Returns balanced brackets, so nested(2) is "[[]]": the text is well formed and its depth is the
// one thing the reader can object to.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One input and what must come out of it. The counts are exact, so an entry kept by mistake fails
// a case just as a lost one does. The JSON is an owned string because some cases are read from
// disk or joined together at run time.
struct BadCase {
  const char* name;
  std::string json;
  bool unreadable;  // the reader reports failure and the data is empty
  int bones, slots, animations;  // what survives
  const char* warning;           // part of a warning that must appear; "" for none at all
};

// Builds the table anew on each call. The counts include knock-on losses: with the parent 'nobody'
// missing, "arm" is dropped, then "hand" is dropped because its parent "arm" is gone, which leaves
// 1 bone of 3. A bad field costs less than a bad entry: the root with x "ten" stays, while the
// entry named 5 and the bare 12 go. In the last case the 500 brackets are followed by an escaped
// quote and a brace, so a nesting count that took the escaped quote for the end of the string
// would go wrong.
std::vector<BadCase> badCases() {
  return {
      {"truncated file", slurp(fixturePath("truncated.json")), true, 0, 0, 0, "not valid JSON"},
      {"not JSON at all", "king-p1", true, 0, 0, 0, "not valid JSON"},
      {"JSON but not an object", "[1, 2, 3]", true, 0, 0, 0, "not a JSON object"},
      {"empty text", "", true, 0, 0, 0, "not valid JSON"},
      {"bones not a list", R"({"bones": {"name": "root"}})", false, 0, 0, 0, "'bones' is not a list"},
      {"wrong field types", R"({"bones": [{"name": "root", "x": "ten", "rotation": [1], "inherit": 7},
                                          {"name": 5}, 12]})",
       false, 1, 0, 0, "'x' is not a usable number"},
      {"number out of float range", R"({"bones": [{"name": "root", "x": 1e300}],
                                        "events": {"e": {"int": 1e20}}})",
       false, 1, 0, 0, "'x' is not a usable number"},
      {"missing parent", R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "nobody"},
                                       {"name": "hand", "parent": "arm"}]})",
       false, 1, 0, 0, "parent 'nobody' not found"},
      {"slot on a missing bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "ghost"},
                                                                         {"name": "t", "bone": "root"}]})",
       false, 1, 1, 0, "bone 'ghost' not found"},
      {"unknown attachment type", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root",
                                       "attachment": "a"}],
                                     "skins": [{"name": "default", "attachments": {"s": {"a": {"type": "sprite"},
                                       "m": {"type": "mesh", "uvs": [0]}}}}]})",
       false, 1, 1, 0, "unknown attachment type 'sprite'"},
      {"unsupported features", R"({"bones": [{"name": "root"}], "ik": [{"name": "reach", "bones": ["root"]}],
                                   "physics": [{"name": "wobble"}],
                                   "animations": {"a": {"ik": {"reach": [{"mix": 0}]},
                                                        "bones": {"root": {"wiggle": [{"time": 0}]}}}}})",
       false, 1, 0, 1, "ik 'reach' is not supported"},
      {"animation naming missing bone and slot", R"({"bones": [{"name": "root"}],
          "animations": {"a": {"bones": {"ghost": {"rotate": [{"value": 5}]}},
                               "slots": {"phantom": {"rgba": [{"color": "ffffffff"}]}}}}})",
       false, 1, 0, 1, "bone 'ghost': no such bone"},
      {"bad keys", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
          "events": {"e": {}},
          "animations": {"a": {
            "bones": {"root": {"rotate": {"time": 0}, "translate": [{"time": 1, "x": 1, "curve": [0.1]},
                                                                   {"time": 0.5, "x": "far"}, 7],
                               "scale": [{"time": 0, "curve": "wobbly"}, {"time": 1}]}},
            "slots": {"s": {"rgba": [{"time": 0, "color": "red"}, {"time": 1, "color": 255}],
                            "attachment": [{"time": 0, "name": "missing"}]}},
            "drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 9}]},
                          {"time": 1, "offsets": [{"slot": "nobody", "offset": 1}]}],
            "events": [{"time": 0.5, "name": "unknown"}, {"time": 0.2, "name": "e"}]}}})",
       false, 1, 1, 1, "keys are not a list"},
      {"deeply nested arrays", R"({"bones": )" + nested(100000) + R"(, "animations": {"a": {}}})", true, 0, 0, 0,
       "nested too deeply"},
      {"brackets inside strings do not count as nesting",
       R"({"bones": [{"name": ")" + std::string(500, '[') + R"(\"{"}], "animations": {"a": {}}})", false, 1, 0, 1, ""},
  };
}

}  // namespace

TEST(SkeletonRobustness, BadFilesWarnAndGiveAHarmlessFigure) {
  for (const BadCase& tc : badCases()) {
    SCOPED_TRACE(tc.name);
    // A fresh list for each case, so that a warning from one file cannot satisfy the next.
    std::vector<std::string> warnings;
    SkeletonJson reader([&](const std::string& w) { warnings.push_back(w); });
    std::shared_ptr<const SkeletonData> data;
    ASSERT_NO_THROW(data = reader.read(tc.json));
    // Even an unreadable file must give an empty data object and not null, since the lines below
    // dereference it. A failed ASSERT ends the whole test, so the remaining cases are then not
    // run.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reader.failed(), tc.unreadable);
    EXPECT_EQ(data->bones.size(), static_cast<size_t>(tc.bones));
    EXPECT_EQ(data->slots.size(), static_cast<size_t>(tc.slots));
    EXPECT_EQ(data->animations.size(), static_cast<size_t>(tc.animations));
    // An empty expected text is false here by its first character, which turns the check round:
    // the file must then be read without a single warning.
    if (*tc.warning) {
      bool found = false;
      // Once found is true the search is skipped, so one matching warning anywhere in the list is
      // enough.
      for (const std::string& w : warnings) found = found || w.find(tc.warning) != std::string::npos;
      EXPECT_TRUE(found) << "no warning containing \"" << tc.warning << "\" among " << warnings.size();
    } else {
      // front() needs a non-empty list. The streamed part is evaluated only when the expectation
      // fails, which is exactly when there is a warning to show.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }

    // The figure is built for unreadable files too, so construction from empty data is covered
    // even though the animation loop then has nothing to play.
    auto stateData = std::make_shared<AnimationStateData>(data);
    AnimationState state(stateData);
    Skeleton skeleton(data);
    std::vector<RegionDraw> draws;
    for (const Animation& anim : data->animations) {
      state.setAnimation(0, anim.name, true);
      // 30 steps of 0.05 s make 1.5 s, beyond the latest key time written in the table (1 s).
      // Nothing is compared in the loop: getting through it without a crash or an exception is the
      // test.
      for (int frame = 0; frame < 30; ++frame) {
        state.update(0.05f);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        skeleton.regionsToDraw(draws);
      }
    }
  }
}

// The state is built on data with two bones and the other skeleton on data with the root alone, so
// the key for "b" has no bone to turn there. The state must refuse with false and a warning.
TEST(SkeletonRobustness, AStateNeverPosesASkeletonOfOtherData) {
  Figure f(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
              "animations": {"a": {"bones": {"b": {"rotate": [{"value": 45}]}}}}})");
  Skeleton other(read(R"({"bones": [{"name": "root"}]})"));
  f.play("a", true);
  f.state.update(0.1f);
  EXPECT_FALSE(f.state.apply(other));
  EXPECT_FALSE(f.warnings.empty());
  Skeleton empty(nullptr);  // no data at all: an empty figure
  EXPECT_TRUE(empty.bones().empty());
  EXPECT_TRUE(empty.regionsToDraw().empty());
}

TEST(SkeletonRobustness, AFloodOfProblemsIsCappedInTheWarnings) {
  // Each of the 1000 entries names a parent that does not exist, so uncapped reporting would give
  // about one warning per entry.
  std::string bones = R"({"bones": [)";
  for (int i = 0; i < 1000; ++i) bones += std::string(i ? "," : "") + R"({"name": "b", "parent": "none"})";
  std::vector<std::string> warnings;
  read(bones + "]}", &warnings);
  // The bounds are loose on purpose of the check: more than 10 shows that single problems are
  // still reported, fewer than 300 that the list stops growing with the input, and the exact cap
  // can change between them.
  EXPECT_GT(warnings.size(), 10u);
  EXPECT_LT(warnings.size(), 300u);
}
