/*
 * Checks how a 480 × 320 content area is fitted and centred on screens of other sizes, and how
 * points convert between the two. A table of screens pins scale, origin, visible edges and image
 * factor; separate tests cover round trips, a zero-sized screen and the engine-wide letterbox,
 * which setScreen replaces.
 */
#include "engine/graphics/letterbox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/engine_up.h"

namespace {

using eng::Letterbox;

struct ScreenCase {
  int w, h;
  // The origin is in content units, not pixels: at 1136 × 640 the scale is min(1136 / 480, 640 /
  // 320) = 2, which leaves 176 spare pixels, 88 a side, so originX is -88 / 2 = -44.
  float scale, originX, originY;
  float left, top, right, bottom;
  int factor;
};

class LetterboxScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LetterboxScreens, ScaleOriginEdgesAndVariant) {
  const ScreenCase& c = GetParam();
  Letterbox b = Letterbox::forScreen(c.w, c.h);
  EXPECT_NEAR(b.scale, c.scale, 1e-4);
  EXPECT_NEAR(b.originX, c.originX, 1e-3);
  EXPECT_NEAR(b.originY, c.originY, 1e-3);
  // No tolerance here: an origin even slightly above 0 would put the content's own edge off
  // screen.
  EXPECT_LE(b.originX, 0);
  EXPECT_LE(b.originY, 0);
  EXPECT_NEAR(b.left(), c.left, 1e-3);
  EXPECT_NEAR(b.top(), c.top, 1e-3);
  EXPECT_NEAR(b.right(), c.right, 1e-3);
  EXPECT_NEAR(b.bottom(), c.bottom, 1e-3);
  EXPECT_EQ(b.imageFactor(), c.factor);

  // The visible edges are the screen's own corners.
  eng::Point tl = b.toScreen({b.left(), b.top()}), br = b.toScreen({b.right(), b.bottom()});
  EXPECT_NEAR(tl.x, 0, 1e-2);
  EXPECT_NEAR(tl.y, 0, 1e-2);
  EXPECT_NEAR(br.x, c.w, 1e-2);
  EXPECT_NEAR(br.y, c.h, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LetterboxScreens,
    ::testing::Values(
        // w, h, scale, origin, edges (left, top, right = deviceWidth, bottom), variant
        ScreenCase{960, 640, 2, 0, 0, 0, 0, 480, 320, 2},
        ScreenCase{1136, 640, 2, -44, 0, -44, 0, 524, 320, 2},
        ScreenCase{1024, 768, 1024 / 480.0f, 0, -20, 0, -20, 480, 340, 2},
        ScreenCase{480, 320, 1, 0, 0, 0, 0, 480, 320, 1},
        ScreenCase{700, 480, 700 / 480.0f, 0, -4.5714f, 0, -4.5714f, 480, 324.5714f, 1},  // just under 1.5
        ScreenCase{720, 480, 1.5f, 0, 0, 0, 0, 480, 320, 2},
        ScreenCase{1440, 960, 3, 0, 0, 0, 0, 480, 320, 4},
        ScreenCase{2048, 1536, 2048 / 480.0f, 0, -20, 0, -20, 480, 340, 4}),
    [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST(Letterbox, ContentCentredAndRoundTrips) {
  Letterbox b = Letterbox::forScreen(1136, 640);
  // The content area's corners sit 88 pixels in from each side of the wider screen.
  eng::Point origin = b.toScreen({0, 0}), corner = b.toScreen({480, 320});
  EXPECT_FLOAT_EQ(origin.x, 88);
  EXPECT_FLOAT_EQ(origin.y, 0);
  EXPECT_FLOAT_EQ(corner.x, 1048);
  EXPECT_FLOAT_EQ(corner.y, 640);
  // The last two points lie in the side margins, so conversion must not clamp to the content area.
  for (eng::Point p : {eng::Point{0, 0}, eng::Point{-44, 10}, eng::Point{517.5f, 319}}) {
    eng::Point back = b.toContent(b.toScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  eng::Point viaAffine = b.contentToScreen().apply({100, 50});
  EXPECT_FLOAT_EQ(viaAffine.x, b.toScreen({100, 50}).x);
  EXPECT_FLOAT_EQ(viaAffine.y, b.toScreen({100, 50}).y);
}

TEST(Letterbox, DegenerateScreenStaysFinite) {
  // A plain fit would give scale 0 here, and margins divided by it would not be finite.
  Letterbox b = Letterbox::forScreen(0, 0);
  EXPECT_GT(b.scale, 0);
  EXPECT_TRUE(std::isfinite(b.originX));
  EXPECT_TRUE(std::isfinite(b.originY));
}

TEST(Letterbox, TheEnginesScreenFollowsSetScreen) {
  eng::test::EngineUp up{{.screenWidth = 1136, .screenHeight = 640}};
  EXPECT_FLOAT_EQ(eng::screen().right(), 524);
  // The margins vanish at 960 × 640, so right falls from 480 + 44 to 480.
  eng::setScreen(960, 640);
  EXPECT_FLOAT_EQ(eng::screen().right(), 480);
}

}  // namespace
