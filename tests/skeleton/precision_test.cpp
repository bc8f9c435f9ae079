// The runtime poses in single precision, with one sine and cosine per bone when
// it has no shear. Every rig the app ships, through every animation, must still
// land within a thousandth of where double-precision bone maths puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/skeleton/skeleton_fixture.h"

using namespace skeltest;

namespace {

struct World {
  double a, b, c, d, x, y;
};

// The world transform of every bone from its applied local pose, worked out in
// double precision with two angles per bone, as the format describes it.
std::vector<World> referenceWorld(const Skeleton& s) {
  constexpr double kDeg = 3.14159265358979323846 / 180;
  const double sx = s.scaleX, sy = s.scaleY;
  std::vector<World> out(s.bones().size());
  for (size_t i = 0; i < s.bones().size(); ++i) {
    const Bone& b = s.bones()[i];
    auto local = [&](double rotation, double& la, double& lb, double& lc, double& ld) {
      double rx = (rotation + b.ashearX) * kDeg, ry = (rotation + 90.0 + b.ashearY) * kDeg;
      la = std::cos(rx) * b.ascaleX, lb = std::cos(ry) * b.ascaleY;
      lc = std::sin(rx) * b.ascaleX, ld = std::sin(ry) * b.ascaleY;
    };
    double la, lb, lc, ld;
    World& w = out[i];
    if (b.parent < 0) {
      local(b.arotation, la, lb, lc, ld);
      w = {la * sx, lb * sx, lc * sy, ld * sy, b.ax * sx + s.x, b.ay * sy + s.y};
      continue;
    }
    const World p = out[b.parent];
    w.x = p.a * b.ax + p.b * b.ay + p.x;
    w.y = p.c * b.ax + p.d * b.ay + p.y;
    switch (b.inherit) {
      case Inherit::Normal:
        local(b.arotation, la, lb, lc, ld);
        w.a = p.a * la + p.b * lc, w.b = p.a * lb + p.b * ld, w.c = p.c * la + p.d * lc, w.d = p.c * lb + p.d * ld;
        continue;
      case Inherit::OnlyTranslation:
        local(b.arotation, la, lb, lc, ld);
        w.a = la, w.b = lb, w.c = lc, w.d = ld;
        break;
      case Inherit::NoRotationOrReflection: {
        double pa = p.a, pb = p.b, pc = p.c, pd = p.d, q = pa * pa + pc * pc, prx;
        if (q > 0.0001) {
          q = std::fabs(pa * pd - pb * pc) / q;
          pa /= sx, pc /= sy, pb = pc * q, pd = pa * q;
          prx = std::atan2(pc, pa) / kDeg;
        } else {
          pa = pc = 0;
          prx = 90 - std::atan2(pd, pb) / kDeg;
        }
        local(b.arotation - prx, la, lb, lc, ld);
        w.a = pa * la - pb * lc, w.b = pa * lb - pb * ld, w.c = pc * la + pd * lc, w.d = pc * lb + pd * ld;
        break;
      }
      case Inherit::NoScale:
      case Inherit::NoScaleOrReflection: {
        double r = b.arotation * kDeg;
        double za = (p.a * std::cos(r) + p.b * std::sin(r)) / sx, zc = (p.c * std::cos(r) + p.d * std::sin(r)) / sy;
        double q = std::hypot(za, zc);
        if (q > 0.00001) za /= q, zc /= q;
        q = std::hypot(za, zc);
        if (b.inherit == Inherit::NoScale && (p.a * p.d - p.b * p.c < 0) != ((sx < 0) != (sy < 0))) q = -q;
        r = 3.14159265358979323846 / 2 + std::atan2(zc, za);
        double zb = std::cos(r) * q, zd = std::sin(r) * q;
        local(0, la, lb, lc, ld);
        w.a = za * la + zb * lc, w.b = za * lb + zb * ld, w.c = zc * la + zd * lc, w.d = zc * lb + zd * ld;
        break;
      }
    }
    w.a *= sx, w.b *= sx, w.c *= sy, w.d *= sy;
  }
  return out;
}

}  // namespace

TEST(SkeletonPrecision, AppRigsPoseWithinAThousandthOfDoublePrecision) {
  namespace fs = std::filesystem;
  int rigs = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TARIMBO_SOURCE_DIR) / "assets")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    Figure f(text.str(), 0.5f);
    if (f.data->bones.empty()) continue;
    ++rigs;
    f.skeleton.scaleX = -1;  // a flipped figure, as the app shows some
    for (const Animation& anim : f.data->animations) {
      f.play(anim.name.c_str(), true);
      for (int frame = 0; frame < 90; ++frame) {
        f.advance(1 / 30.f);
        std::vector<World> ref = referenceWorld(f.skeleton);
        for (size_t i = 0; i < ref.size(); ++i) {
          const Bone& b = f.skeleton.bones()[i];
          SCOPED_TRACE(entry.path().filename().string() + " " + anim.name + " " + b.data->name);
          ASSERT_NEAR(b.a, ref[i].a, 1e-3);
          ASSERT_NEAR(b.b, ref[i].b, 1e-3);
          ASSERT_NEAR(b.c, ref[i].c, 1e-3);
          ASSERT_NEAR(b.d, ref[i].d, 1e-3);
          ASSERT_NEAR(b.worldX, ref[i].x, 1e-3);
          ASSERT_NEAR(b.worldY, ref[i].y, 1e-3);
        }
      }
    }
  }
  EXPECT_GT(rigs, 20);
}

TEST(SkeletonPrecision, ShearedBonesTakeTheSecondAngle) {
  // With shear the y axis is no longer the x axis turned a right angle.
  Figure f(R"({"bones": [{"name": "root", "rotation": 30, "shearX": 10, "shearY": 25, "scaleX": 2}]})");
  std::vector<World> ref = referenceWorld(f.skeleton);
  const Bone& b = f.skeleton.bones()[0];
  EXPECT_NEAR(b.a, ref[0].a, 1e-5);
  EXPECT_NEAR(b.b, ref[0].b, 1e-5);
  EXPECT_NEAR(b.c, ref[0].c, 1e-5);
  EXPECT_NEAR(b.d, ref[0].d, 1e-5);
  EXPECT_GT(std::fabs(b.b + b.c / 2), 0.1);  // really sheared: b is not -c·(sy/sx)
}

TEST(SkeletonPrecision, AnglesOfEveryQuarterAndSizeMatchDoublePrecision) {
  // Right angles come out exact; angles far past a turn lose nothing to the radians.
  for (float rotation : {0.f, 90.f, -90.f, 180.f, -180.f, 270.f, 45.f, -45.f, 44.99f, 135.5f, -224.75f, 359.9f,
                         3600.25f, -7245.5f, 2.5e6f, -1.0e8f}) {
    SCOPED_TRACE(rotation);
    Figure f(R"({"bones": [{"name": "root", "scaleX": 2, "scaleY": 0.5}]})");
    f.bone("root").rotation = rotation;
    f.skeleton.updateWorldTransform();
    std::vector<World> ref = referenceWorld(f.skeleton);
    const Bone& b = f.skeleton.bones()[0];
    EXPECT_NEAR(b.a, ref[0].a, 1e-6);
    EXPECT_NEAR(b.b, ref[0].b, 1e-6);
    EXPECT_NEAR(b.c, ref[0].c, 1e-6);
    EXPECT_NEAR(b.d, ref[0].d, 1e-6);
    if (std::fmod(rotation, 90.f) == 0) {
      EXPECT_TRUE(b.a == 0 || b.c == 0) << b.a << " " << b.c;
    }
  }
}

TEST(SkeletonPrecision, BonesThatStayPutKeepTheirWorldAndEveryChangeIsSeen) {
  // A world transform is only recomputed when its pose or parent changed; after any
  // change every bone must be where the whole chain, worked out afresh, puts it.
  const std::string rig = R"({"bones": [
      {"name": "root"},
      {"name": "body", "parent": "root", "x": 10, "rotation": 20},
      {"name": "arm", "parent": "body", "x": 5, "rotation": 30, "inherit": "noScale"},
      {"name": "hand", "parent": "arm", "x": 4},
      {"name": "head", "parent": "body", "y": 8}]})";
  struct Case {
    const char* what;
    std::function<void(Figure&)> change;
  };
  const Case cases[] = {
      {"nothing", [](Figure&) {}},
      {"the hand alone", [](Figure& f) { f.bone("hand").rotation = 15; }},
      {"the body, under the arm and head", [](Figure& f) { f.bone("body").x = 12; }},
      {"the root's scale", [](Figure& f) { f.bone("root").scaleY = 1.5f; }},
      {"the arm's inherit mode", [](Figure& f) { f.bone("arm").inherit = Inherit::Normal; }},
      {"the arm's shear", [](Figure& f) { f.bone("arm").shearY = 10; }},
      {"the figure's place", [](Figure& f) { f.skeleton.x = 3; }},
      {"the figure's flip", [](Figure& f) { f.skeleton.scaleX = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Figure f(rig);
    f.bone("root").scaleY = 2;
    f.skeleton.updateWorldTransform();
    f.skeleton.updateWorldTransform();  // a frame in which nothing moved
    c.change(f);
    f.skeleton.updateWorldTransform();
    std::vector<World> ref = referenceWorld(f.skeleton);
    for (size_t i = 0; i < ref.size(); ++i) {
      const Bone& b = f.skeleton.bones()[i];
      SCOPED_TRACE(b.data->name);
      EXPECT_NEAR(b.a, ref[i].a, 1e-5);
      EXPECT_NEAR(b.b, ref[i].b, 1e-5);
      EXPECT_NEAR(b.c, ref[i].c, 1e-5);
      EXPECT_NEAR(b.d, ref[i].d, 1e-5);
      EXPECT_NEAR(b.worldX, ref[i].x, 1e-4);
      EXPECT_NEAR(b.worldY, ref[i].y, 1e-4);
    }
  }
}
