// World transforms, setup poses and the draw description, checked against values
// worked out by hand from the format's bone maths.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/skeleton/skeleton_fixture.h"

using namespace skeltest;

namespace {

// Builds small skeletons from inline JSON through the fixture's Figure and compares bone matrices,
// setup values and draw entries with numbers computed by hand. A bone's world matrix is [[a, b],
// [c, d]]: (a, c) is its x axis and (b, d) its y axis, with worldX and worldY as its origin. A new
// Figure already has its world transforms, but a test that then moves the skeleton must call
// updateWorldTransform before it reads them again.
constexpr float kEps = 1e-4f;
// Must stay above kInheritCases: both may be initialised at run time, which within one file
// happens in order of definition.
const float kCos30 = std::sqrt(3.f) / 2;

// Uses EXPECT, so one call reports every wrong component. Failures point into this helper, so
// callers that loop need a SCOPED_TRACE to show which row failed.
void expectWorld(const Bone& b, float a, float bb, float c, float d, float x, float y) {
  EXPECT_NEAR(b.a, a, kEps);
  EXPECT_NEAR(b.b, bb, kEps);
  EXPECT_NEAR(b.c, c, kEps);
  EXPECT_NEAR(b.d, d, kEps);
  EXPECT_NEAR(b.worldX, x, kEps);
  EXPECT_NEAR(b.worldY, y, kEps);
}

// A parent turned 90° and scaled 2 (scaleY -2 when mirrored), and a child 10 along
// it, turned 30° itself, taking over the parent's transform as `inherit` says.
std::string parentAndChild(const char* inherit, bool mirrored) {
  // The literals are cut in the middle of values: the first ends just before the scaleY number,
  // and the quotes around the inherit name sit in the pieces on either side of it.
  return std::string(R"({"bones": [
    {"name": "root"},
    {"name": "parent", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": )") +
         (mirrored ? "-2" : "2") + R"(},
    {"name": "child", "parent": "parent", "x": 10, "rotation": 30, "inherit": ")" + inherit + R"("}]})";
}

// The rows are filled by position, so the order of these fields matters.
struct InheritCase {
  const char* inherit;
  bool mirrored;
  float a, b, c, d;  // expected child world matrix
  const char* meaning;
};

// Parent matrix: [[0, -2], [2, 0]] (mirrored: [[0, 2], [2, 0]]); the child always lands at (0, 20).
const InheritCase kInheritCases[] = {
    {"normal", false, -1, -2 * kCos30, 2 * kCos30, -1, "parent × own: turned 120°, scale 2"},
    {"onlyTranslation", false, kCos30, -0.5f, 0.5f, kCos30, "own rotation only"},
    {"noRotationOrReflection", false, 2 * kCos30, -1, 1, 2 * kCos30, "parent's scale 2, own 30° only"},
    {"noScale", false, -0.5f, -kCos30, kCos30, -0.5f, "turned 120°, unscaled"},
    {"noScaleOrReflection", false, -0.5f, -kCos30, kCos30, -0.5f, "same as noScale without a mirror"},
    {"normal", true, 1, 2 * kCos30, 2 * kCos30, -1, "parent × own, mirrored"},
    {"noRotationOrReflection", true, 2 * kCos30, -1, 1, 2 * kCos30, "the mirror is dropped with the rotation"},
    {"noScale", true, 0.5f, kCos30, kCos30, -0.5f, "unscaled but still mirrored"},
    {"noScaleOrReflection", true, 0.5f, -kCos30, kCos30, 0.5f, "unscaled and unmirrored: turned 60°"},
};

}  // namespace

TEST(SkeletonBones, EachInheritModeTakesOverWhatItNames) {
  for (const InheritCase& tc : kInheritCases) {
    SCOPED_TRACE(std::string(tc.inherit) + (tc.mirrored ? " (mirrored parent): " : ": ") + tc.meaning);
    Figure f(parentAndChild(tc.inherit, tc.mirrored));
    ASSERT_TRUE(f.warnings.empty());
    // For "normal", unmirrored, a = 0 × cos 30° + (-2) × 0.5 = -1 and c = 2 × cos 30°. The origin
    // is (0, 20) in every row because the child's offset lies along the parent's x axis, and
    // mirroring changes only the y column.
    expectWorld(f.bone("child"), tc.a, tc.b, tc.c, tc.d, 0, 20);
  }
}

TEST(SkeletonBones, SkeletonPositionScaleAndFlipApplyToEveryBone) {
  Figure f(R"({"bones": [{"name": "root", "x": 5, "y": 1}, {"name": "arm", "parent": "root", "x": 10,
                          "shearY": 0, "inherit": "onlyTranslation"}]})");
  f.skeleton.x = 100;
  f.skeleton.y = 50;
  f.skeleton.scaleX = -1;  // flipped horizontally
  f.skeleton.scaleY = 2;
  f.skeleton.updateWorldTransform();
  // x = 5 × -1 + 100 = 95 and y = 1 × 2 + 50 = 52. The arm's offset of 10 is flipped too, which
  // puts it at 95 - 10 = 85.
  expectWorld(f.bone("root"), -1, 0, 0, 2, 95, 52);
  // Even a bone that ignores its parent's rotation and scale is flipped with the skeleton.
  expectWorld(f.bone("arm"), -1, 0, 0, 2, 85, 52);
}

TEST(SkeletonBones, ReaderScaleMultipliesPositionsLengthsAndRegionSizes) {
  Figure f(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": -4, "length": 30,
                          "scaleX": 3}],
              "slots": [{"name": "s", "bone": "arm", "attachment": "img"}],
              "skins": [{"name": "default", "attachments": {"s": {"img": {"x": 2, "width": 40, "height": 20}}}}]})",
           0.5f);
  EXPECT_FLOAT_EQ(f.bone("arm").data->length, 15);
  // The root is unturned at the origin, so the arm's world position is simply its scaled offset:
  // 10 × 0.5 and -4 × 0.5.
  EXPECT_NEAR(f.bone("arm").worldX, 5, kEps);
  EXPECT_NEAR(f.bone("arm").worldY, -2, kEps);
  EXPECT_NEAR(f.bone("arm").a, 3, kEps);  // scales are not lengths
  const RegionAttachment* img = f.slot("s").attachment;
  // ASSERT leaves the test here, before the lines below dereference a null pointer.
  ASSERT_NE(img, nullptr);
  EXPECT_FLOAT_EQ(img->x, 1);
  EXPECT_FLOAT_EQ(img->width, 20);
  EXPECT_FLOAT_EQ(img->height, 10);
}

TEST(SkeletonBones, SetupPoseResetsBonesAndSlotsSeparately) {
  Figure f(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 15}],
              "slots": [{"name": "a", "bone": "arm", "color": "ff0000ff", "attachment": "x"}, {"name": "b", "bone": "arm"}],
              "skins": [{"name": "default", "attachments": {"a": {"x": {}, "y": {}}}}]})");
  // The reference is kept across the reset, so the checks below need the bones to be reset in
  // place.
  Bone& arm = f.bone("arm");
  arm.rotation = 80;
  arm.x = 3;
  arm.scaleY = -1;
  arm.inherit = Inherit::NoScale;
  f.slot("a").color = {0, 0, 0, 0};
  // Slot 0 is "a", and index 1 selects its second attachment, "y".
  f.skeleton.setAttachment(0, 1);
  f.skeleton.drawOrder() = {1, 0};

  f.skeleton.setBonesToSetupPose();
  EXPECT_EQ(arm.rotation, 15);
  // The JSON gives no x, scaleY or inherit for the arm, so these return to the defaults 0, 1 and
  // Normal.
  EXPECT_EQ(arm.x, 0);
  EXPECT_EQ(arm.scaleY, 1);
  EXPECT_EQ(arm.inherit, Inherit::Normal);
  EXPECT_EQ(f.attachmentOf("a"), "y");  // slots untouched
  EXPECT_EQ(f.slot("a").color.a, 0);

  f.skeleton.setSlotsToSetupPose();
  EXPECT_EQ(f.attachmentOf("a"), "x");
  EXPECT_EQ(f.slot("a").color.r, 1);
  EXPECT_EQ(f.slot("a").color.a, 1);
  // The draw order belongs to the slot half of the reset, along with colour and attachment.
  EXPECT_EQ(f.drawOrderNames(), (std::vector<std::string>{"a", "b"}));
}

TEST(SkeletonRegions, DrawListGivesImageCentreTransformAndTintInDrawOrder) {
  Figure f(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": 50, "rotation": 90}],
    "slots": [{"name": "back", "bone": "root", "attachment": "sky"},
              {"name": "hand", "bone": "arm", "color": "ffffff80", "attachment": "hand"},
              {"name": "badge", "bone": "root", "blend": "additive"}],
    "skins": [{"name": "default", "attachments": {
      "back": {"sky": {"width": 100, "height": 50}},
      "hand": {"hand": {"path": "hands/open", "x": 8, "width": 12, "height": 6}},
      "badge": {"star": {"x": 3, "y": 4, "rotation": 90, "scaleX": 2, "width": 8, "height": 8, "color": "ffff00ff"}}}}]})");
  f.skeleton.color.a = 0.5f;
  // The badge names no attachment in its setup, so the star has to be looked up and set before it
  // can be drawn.
  f.skeleton.setAttachment(2, f.data->findAttachment(f.data->defaultSkin, 2, "star"));
  // Holds slot indices, first drawn first: badge, hand, back. The draws[] indices below follow
  // this order.
  f.skeleton.drawOrder() = {2, 1, 0};
  std::vector<RegionDraw> draws;
  // No world update is needed first, as nothing since construction has moved a bone.
  f.skeleton.regionsToDraw(draws);
  ASSERT_EQ(draws.size(), 3u);

  // The star on the unturned root: turned 90° and stretched 2 along its own x, centred at (3, 4).
  EXPECT_EQ(draws[0].image, "star");
  EXPECT_EQ(draws[0].blend, BlendMode::Additive);
  // A 90° turn with scaleX 2 gives a = 2 × cos 90° = 0, b = -sin 90° = -1, c = 2 × sin 90° = 2 and
  // d = cos 90° = 0.
  EXPECT_NEAR(draws[0].a, 0, kEps);
  EXPECT_NEAR(draws[0].b, -1, kEps);
  EXPECT_NEAR(draws[0].c, 2, kEps);
  EXPECT_NEAR(draws[0].d, 0, kEps);
  EXPECT_NEAR(draws[0].tx, 3, kEps);
  EXPECT_NEAR(draws[0].ty, 4, kEps);
  EXPECT_FLOAT_EQ(draws[0].tint.b, 0);
  EXPECT_FLOAT_EQ(draws[0].tint.a, 0.5f);

  // The hand on the arm turned 90°: 8 along the arm is 8 up from the arm's origin.
  EXPECT_EQ(draws[1].image, "hands/open");
  EXPECT_EQ(draws[1].width, 12);
  EXPECT_EQ(draws[1].height, 6);
  EXPECT_NEAR(draws[1].a, 0, kEps);
  EXPECT_NEAR(draws[1].b, -1, kEps);
  EXPECT_NEAR(draws[1].tx, 10, kEps);
  EXPECT_NEAR(draws[1].ty, 58, kEps);
  // The skeleton's alpha multiplies the slot's: hex 80 is 128, so 0.5 × 128 / 255 is about 0.251.
  EXPECT_NEAR(draws[1].tint.a, 0.5f * 128 / 255, 1e-6);

  // A fully transparent slot is left out; the list is rebuilt in the same vector.
  f.slot("back").color.a = 0;
  f.skeleton.regionsToDraw(draws);
  // Had the second call appended instead of starting afresh, the size would be 3 + 2 = 5.
  EXPECT_EQ(draws.size(), 2u);
}
