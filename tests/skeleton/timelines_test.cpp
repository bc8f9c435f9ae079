// Single animations at chosen times: curves, discrete keys, looping, events.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/skeleton/skeleton_fixture.h"

using namespace skeltest;

namespace {

// Room for a few float roundings: at 100, the largest value compared, neighbouring floats are
// about 0.0000076 apart.
constexpr float kEps = 1e-4f;

// The format samples a bezier between two keys at parameters 0, 0.1, …, 1 and reads
// values off the straight pieces between those points. Worked out here directly from
// the cubic's definition, independently of the runtime's forward differencing.
double sampledBezier(double t1, double v1, double cx1, double cy1, double cx2, double cy2, double t2, double v2,
                     double time) {
  // The cubic with its four weights; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  auto point = [&](double u, double p0, double p1, double p2, double p3) {
    double w = 1 - u;
    return w * w * w * p0 + 3 * w * w * u * p1 + 3 * w * u * u * p2 + u * u * u * p3;
  };
  // The end of the previous piece, which starts at the first key.
  double px = t1, py = v1;
  for (int k = 1; k <= 10; ++k) {
    double u = k / 10.0;
    // The last point is the second key itself and not a computed value, so rounding cannot leave
    // it just short of t2 and let a time at the very end slip through.
    double x = k == 10 ? t2 : point(u, t1, cx1, cx2, t2), y = k == 10 ? v2 : point(u, v1, cy1, cy2, v2);
    // The first piece whose end reaches the time holds it, which relies on x growing from point to
    // point. The value is then read off the straight line across that piece.
    if (x >= time) return py + (time - px) / (x - px) * (y - py);
    px = x;
    py = y;
  }
  // Reached only for times after the second key, where the end value holds.
  return v2;
}

// One bone "b" keyed by the given bone timelines, one slot per colour/attachment test.
std::string withBoneTimelines(const std::string& timelines, const char* extraAnimation = "") {
  // The braces after the timelines close both "bones" and "anim", so the extra text lands beside
  // "anim" as a further animation and has to begin with a comma. The setup rotation of 10 is there
  // to tell an offset from an absolute angle.
  return R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "rotation": 10}],
             "animations": {"anim": {"bones": {"b": )" +
         timelines + "}}" + extraAnimation + "}}";
}

}  // namespace

TEST(SkeletonTimelines, LinearAndSteppedKeys) {
  Figure f(withBoneTimelines(R"({
    "rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}],
    "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 100, "y": -20}]})"));
  f.play("anim", false);
  // A quarter of the way from 0 to 90 is 22.5, on top of the setup rotation of 10.
  f.advance(0.25f);
  EXPECT_NEAR(f.bone("b").rotation, 10 + 22.5f, kEps);  // keys are offsets from the setup rotation
  EXPECT_NEAR(f.bone("b").x, 0, kEps);
  f.advance(0.625f);
  EXPECT_NEAR(f.bone("b").rotation, 10 + 78.75f, kEps);
  EXPECT_NEAR(f.bone("b").x, 0, kEps);  // stepped: holds until the next key
  // 0.25 + 0.625 + 0.125 is exactly 1 in binary floats, so this step lands on the second key and
  // the stepped value must jump now, not a frame later.
  f.advance(0.125f);
  EXPECT_NEAR(f.bone("b").x, 100, kEps);
  EXPECT_NEAR(f.bone("b").y, -20, kEps);
}

// A translate key's curve has eight numbers: two control points as time and value for x, then two
// for y. The scalex key has one component and so four numbers. Giving x and y different curves
// shows up a mix-up between them.
TEST(SkeletonTimelines, BezierCurvesPerComponentFollowTheSampledCurve) {
  // x eases in and out symmetrically; y rises fast then levels off.
  Figure f(withBoneTimelines(R"({
    "translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.25, 0, 0.75, 100, 0.1, 40, 0.2, 50]},
                  {"time": 1, "x": 100, "y": 50}],
    "scalex": [{"time": 0, "value": 1, "curve": [0.5, 1, 0.5, 3]}, {"time": 1, "value": 3}]})"));
  f.play("anim", false);
  // advance() takes a step and not a time, so the time reached so far is kept to work out the next
  // step.
  float at = 0;
  for (float time : {0.05f, 0.25f, 0.5f, 0.8f, 0.97f}) {
    SCOPED_TRACE(time);
    f.advance(time - at);
    at = time;
    EXPECT_NEAR(f.bone("b").x, sampledBezier(0, 0, 0.25, 0, 0.75, 100, 1, 100, time), kEps);
    EXPECT_NEAR(f.bone("b").y, sampledBezier(0, 0, 0.1, 40, 0.2, 50, 1, 50, time), kEps);
    EXPECT_NEAR(f.bone("b").scaleX, sampledBezier(0, 1, 0.5, 1, 0.5, 3, 1, 3, time), kEps);
  }
  // At parameter 0.5 the time is 0.375 * 0.25 + 0.375 * 0.75 + 0.125 = 0.5 and the value 37.5 +
  // 12.5 = 50, so this time falls on a sample point.
  EXPECT_NEAR(sampledBezier(0, 0, 0.25, 0, 0.75, 100, 1, 100, 0.5), 50, 1e-9);  // the helper's sanity
}

// The first key is at 0.25, so before it the slot must still show its setup attachment.
TEST(SkeletonTimelines, AttachmentKeysSwitchAtTheirTimeAndNullHidesTheSlot) {
  Figure f(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "eye", "bone": "root", "attachment": "open"}],
    "skins": [{"name": "default", "attachments": {"eye": {"open": {}, "shut": {}}}}],
    "animations": {"blink": {"slots": {"eye": {"attachment": [
      {"time": 0.25, "name": "shut"}, {"time": 0.5, "name": "open"}, {"time": 0.75, "name": null}]}}}}})");
  f.play("blink", false);
  struct Step {
    float dt;
    const char* expected;
  };
  // The steps reach 0.125, 0.25, 0.375, 0.5, 0.75 and 1.75. Those that land on a key show that it
  // counts from its own time on; the last runs past the end of the animation, where the slot must
  // stay hidden.
  for (Step s : {Step{0.125f, "open"}, Step{0.125f, "shut"}, Step{0.125f, "shut"}, Step{0.125f, "open"},
                 Step{0.25f, "(none)"}, Step{1, "(none)"}}) {
    f.advance(s.dt);
    EXPECT_EQ(f.attachmentOf("eye"), s.expected) << "at " << f.state.current()->trackTime;
  }
}

TEST(SkeletonTimelines, ColourKeysBlendChannelsAndAlphaKeysOnlyAlpha) {
  Figure f(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root", "color": "336699ff"}],
    "animations": {"tint": {"slots": {
      "a": {"rgba": [{"time": 0, "color": "ff000080"}, {"time": 1, "color": "0000ffff"}]},
      "b": {"alpha": [{"time": 0, "value": 1, "curve": "stepped"}, {"time": 0.5, "value": 0.25}]}}}}})");
  f.play("tint", false);
  // Halfway between the keys of "a" and exactly on the second key of "b", whose stepped curve
  // would still give alpha 1 just before it.
  f.advance(0.5f);
  const Color& a = f.slot("a").color;
  EXPECT_NEAR(a.r, 0.5f, kEps);
  EXPECT_NEAR(a.g, 0, kEps);
  EXPECT_NEAR(a.b, 0.5f, kEps);
  // Alpha runs from 0x80, which is 128/255, to 1, so halfway it is about 0.751.
  EXPECT_NEAR(a.a, (128 / 255.f + 1) / 2, kEps);
  const Color& b = f.slot("b").color;
  EXPECT_NEAR(b.a, 0.25f, kEps);
  EXPECT_NEAR(b.r, 0x33 / 255.f, kEps);  // untouched by alpha keys
}

// An offset counts from the slot's place in the setup order: a goes from 0 to 2 and d from 3 to 0,
// and b and c fill places 1 and 3.
TEST(SkeletonTimelines, DrawOrderKeysMoveSlotsAndAKeyWithoutOffsetsRestoresTheSetupOrder) {
  Figure f(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"},
              {"name": "d", "bone": "root"}],
    "animations": {"shuffle": {"drawOrder": [
      {"time": 0.5, "offsets": [{"slot": "a", "offset": 2}, {"slot": "d", "offset": -3}]}, {"time": 1}]}}})");
  using Names = std::vector<std::string>;
  f.play("shuffle", false);
  // Still before the first key, so the setup order must hold.
  f.advance(0.25f);
  EXPECT_EQ(f.drawOrderNames(), (Names{"a", "b", "c", "d"}));
  f.advance(0.25f);
  // a moves two places up, d three places down; b and c keep their order in the gaps.
  EXPECT_EQ(f.drawOrderNames(), (Names{"d", "b", "a", "c"}));
  f.advance(0.5f);
  EXPECT_EQ(f.drawOrderNames(), (Names{"a", "b", "c", "d"}));
}

TEST(SkeletonTimelines, LoopingWrapsAroundAndPlayingOnceHoldsTheEnd) {
  const std::string json = withBoneTimelines(R"({"translatex": [{"time": 0, "value": 0}, {"time": 1, "value": 100}]})");
  // Two figures, so that each has its own state and pose and the two ways of playing cannot affect
  // each other.
  Figure looping(json), once(json);
  looping.play("anim", true);
  once.play("anim", false);
  // 1.25 s is a quarter into the second pass for the looping figure, hence 25, and past the end
  // for the other, hence 100.
  looping.advance(1.25f);
  once.advance(1.25f);
  EXPECT_NEAR(looping.bone("b").x, 25, kEps);
  EXPECT_NEAR(once.bone("b").x, 100, kEps);
  // Brings the time to exactly 2 s. A whole number of passes must read as the start of the next
  // one, 0, and not as the end of the last, 100.
  looping.advance(0.75f);
  EXPECT_NEAR(looping.bone("b").x, 0, kEps);
}

TEST(SkeletonTimelines, EventsFireOncePerPassAndCompleteCountsLoops) {
  // The rotate keys run to 1 s, past the last event at 0.5, so that passes are 1 s long. The
  // second event key replaces the int and the string but not the float, which must come from the
  // event's own definition as 1.5.
  Figure f(R"({"bones": [{"name": "root"}],
    "events": {"step": {"int": 3, "float": 1.5, "string": "left"}},
    "animations": {"walk": {
      "bones": {"root": {"rotate": [{"time": 0}, {"time": 1, "value": 30}]}},
      "events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "step", "int": 7, "string": "right"}]}}})");
  std::vector<std::string> log;
  // The callbacks are set before play(), so that a start reported at once is not missed.
  f.state.onStart = [&](const TrackEntry& e) { log.push_back("start " + e.animation->name); };
  f.state.onEvent = [&](const TrackEntry&, const Event& e) {
    // The time logged is the key's place in the animation, so it repeats in each pass; to_string
    // writes six decimals, as in the expected lines.
    log.push_back(e.name + " " + std::to_string(e.intValue) + " " + e.stringValue + " " + std::to_string(e.floatValue) +
                  " @" + std::to_string(e.time));
  };
  f.state.onComplete = [&](const TrackEntry& e, int loops) { log.push_back("complete " + std::to_string(loops)); };
  f.play("walk", true);
  // The last step ends exactly on 2.5 s, the event key of the third pass, so a key at the very end
  // of a step must fire in that step.
  for (int i = 0; i < 20; ++i) f.advance(0.125f);  // 2.5 s: passes at 0, 1 and 2
  // The order is part of the check: a pass is reported complete before the event at time 0 of the
  // next pass.
  const std::vector<std::string> expected = {
      "start walk",
      "step 3 left 1.500000 @0.000000",
      "step 7 right 1.500000 @0.500000",
      "complete 1",
      "step 3 left 1.500000 @0.000000",
      "step 7 right 1.500000 @0.500000",
      "complete 2",
      "step 3 left 1.500000 @0.000000",
      "step 7 right 1.500000 @0.500000",
  };
  EXPECT_EQ(log, expected);

  // Played once, it completes once and its events do not come back.
  log.clear();
  // Plays for the same 2.5 s, well past the 1 s end, so a second completion or a repeated event
  // would have time to appear.
  f.play("walk", false);
  for (int i = 0; i < 20; ++i) f.advance(0.125f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete 1"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "step 7 right 1.500000 @0.500000"), 1);
}
