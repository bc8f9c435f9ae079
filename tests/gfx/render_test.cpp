#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <functional>

#include "engine/display/display.h"
#include "engine/display/widgets.h"
#include "gfx_fixture.h"

namespace {

using eng::make;
using gfxtest::GfxTest;
using gfxtest::near;
using gfxtest::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255};

std::shared_ptr<eng::Rect> rect(float x, float y, float w, float h, eng::Color fill) {
  auto r = make<eng::Rect>();
  r->x = x, r->y = y, r->width = w, r->height = h, r->fill = fill;
  return r;
}

std::shared_ptr<eng::Image> image(const std::string& file, float w, float h) {
  auto i = make<eng::Image>();
  i->file = file, i->width = w, i->height = h;
  return i;
}

// A headless frame of a stage at a given screen size, read back by content point.
class Frame : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    stage = make<eng::Group>();
  }
  void draw(int w = 960, int h = 640) {
    eng::setScreen(w, h);
    off = std::make_unique<eng::OffscreenRenderer>(w, h);
    ASSERT_TRUE(off->ok());
    off->renderer().draw(*stage);
  }
  // The pixel that content point (x, y) falls in.
  Rgb at(float x, float y) const {
    eng::Point p = off->renderer().letterbox().toScreen({x, y});
    return gfxtest::pixel(off->surface(), static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
  }
  // A 100 × 50 picture in four quadrants: red, green on top; yellow, blue below.
  void writeQuadrants(const std::string& rel) {
    writePng(rel, 100, 50, [](int x, int y) {
      if (y < 25) return x < 50 ? 0xffff0000u : 0xff00ff00u;
      return x < 50 ? 0xffffff00u : 0xff0000ffu;
    });
  }

  std::shared_ptr<eng::Group> stage;
  std::unique_ptr<eng::OffscreenRenderer> off;
};

// ---- placement on the letter-boxed screen

struct ScreenSize {
  int w, h;
};
class RectOnScreens : public Frame, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(RectOnScreens, RedRectLandsWhereTheLetterboxPutsIt) {
  stage->insert(rect(240, 160, 100, 50, {1, 0, 0, 1}));  // 190..290 × 135..185
  draw(GetParam().w, GetParam().h);
  for (auto [x, y] : {std::pair{191.f, 136.f}, {289.f, 136.f}, {191.f, 184.f}, {289.f, 184.f}, {240.f, 160.f}})
    EXPECT_TRUE(near(at(x, y), kRed)) << x << "," << y;
  for (auto [x, y] : {std::pair{188.f, 160.f}, {292.f, 160.f}, {240.f, 133.f}, {240.f, 187.f}})
    EXPECT_TRUE(near(at(x, y), kBlack)) << x << "," << y;
  // The margins of a wider or taller screen are background too.
  const auto& box = off->renderer().letterbox();
  EXPECT_TRUE(near(gfxtest::pixel(off->surface(), 0, 0), kBlack));
  EXPECT_TRUE(near(at(box.left() + 0.5f, box.bottom() - 0.5f), kBlack));
}

INSTANTIATE_TEST_SUITE_P(Screens, RectOnScreens,
                         ::testing::Values(ScreenSize{960, 640}, ScreenSize{1136, 640}, ScreenSize{1024, 768}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(Frame, EdgeSmoothingKeepsEachShapeItsArea) {
  // Smoothed edges trade coverage between neighbouring pixels; summed up, a
  // shape still covers its true area (a rect 200 × 100 pixels, a disc of radius
  // 40 pixels), neither grown by its fringe nor shrunk by its chords. The disc
  // is allowed more: the software rasterizer drops a little of each smoothed edge.
  stage->insert(rect(120, 80, 100, 50, {1, 0, 0, 1}));
  auto disc = make<eng::Circle>();
  disc->x = 360, disc->y = 200, disc->radius = 20, disc->fill = {1, 0, 0, 1};
  stage->insert(disc);
  draw(960, 640);
  auto coverage = [&](int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += gfxtest::pixel(off->surface(), x, y).r / 255.0;
    return sum;
  };
  EXPECT_NEAR(coverage(130, 100, 350, 220), 200 * 100, 200 * 100 * 0.0025);
  EXPECT_NEAR(coverage(660, 340, 780, 460), 3.14159265 * 40 * 40, 3.14159265 * 40 * 40 * 0.03);
}

TEST_F(Frame, BackgroundColourFillsTheWholeScreenIncludingMargins) {
  eng::setScreen(1136, 640);
  off = std::make_unique<eng::OffscreenRenderer>(1136, 640);
  off->renderer().background = {0, 0, 1, 1};
  off->renderer().draw(*stage);
  EXPECT_TRUE(near(gfxtest::pixel(off->surface(), 0, 0), kBlue));
  EXPECT_TRUE(near(gfxtest::pixel(off->surface(), 1135, 639), kBlue));
}

// ---- transformed pictures

struct Sample {
  float x, y;
  Rgb want;
};
struct ImageCase {
  const char* name;
  std::function<void(eng::Group&, const std::shared_ptr<eng::Image>&)> place;
  std::vector<Sample> samples;
};
class TransformedImage : public Frame, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(TransformedImage, QuadrantsLandWhereTheTransformTakesThem) {
  writeQuadrants("img/q.png");
  auto img = image("img/q.png", 100, 50);
  GetParam().place(*stage, img);
  draw();
  for (const Sample& s : GetParam().samples) EXPECT_TRUE(near(at(s.x, s.y), s.want, 8)) << s.x << "," << s.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformedImage,
    ::testing::Values(
        ImageCase{"Rotated90AboutCentre",
                  [](eng::Group& st, const auto& img) {
                    img->x = 240, img->y = 160, img->rotation = 90;
                    st.insert(img);
                  },
                  // Clockwise: the top-left quadrant turns to the top right.
                  {{252.5f, 135, kRed}, {252.5f, 185, kGreen}, {227.5f, 185, kBlue}, {227.5f, 135, kYellow},
                   {280, 160, kBlack}, {240, 105, kBlack}}},
        ImageCase{"Rotated90AboutTopLeftAnchor",
                  [](eng::Group& st, const auto& img) {
                    img->x = 100, img->y = 100, img->rotation = 90, img->anchorX = 0, img->anchorY = 0;
                    st.insert(img);
                  },
                  {{87.5f, 125, kRed}, {87.5f, 175, kGreen}, {62.5f, 175, kBlue}, {62.5f, 125, kYellow},
                   {110, 150, kBlack}}},
        ImageCase{"MirroredByNegativeScale",
                  [](eng::Group& st, const auto& img) {
                    img->x = 240, img->y = 160, img->xScale = -1;
                    st.insert(img);
                  },
                  {{265, 147.5f, kRed}, {215, 147.5f, kGreen}, {215, 172.5f, kBlue}, {265, 172.5f, kYellow}}},
        ImageCase{"TurnedByItsParentGroup",
                  [](eng::Group& st, const auto& img) {
                    auto g = make<eng::Group>();
                    g->x = 240, g->y = 160, g->rotation = 180;
                    g->insert(img);
                    st.insert(g);
                  },
                  {{265, 172.5f, kRed}, {215, 172.5f, kGreen}, {215, 147.5f, kBlue}, {265, 147.5f, kYellow}}},
        ImageCase{"ScaledUpAndMoved",
                  [](eng::Group& st, const auto& img) {
                    img->x = 100, img->y = 100, img->xScale = 2, img->yScale = 3;  // 200 × 150
                    st.insert(img);
                  },
                  {{10, 30, kRed}, {190, 30, kGreen}, {190, 170, kBlue}, {10, 170, kYellow}, {205, 100, kBlack}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, TwoTimesVariantIsDrawnAtScaleTwo) {
  writeSolidPng("img/v.png", 10, 10, 0xffff0000);
  writeSolidPng("img/v@2x.png", 20, 20, 0xff00ff00);
  eng::setScreen(960, 640);
  eng::Point size = eng::images().naturalSize("img/v.png");
  stage->insert(image("img/v.png", size.x, size.y));
  stage->children().back()->x = 240, stage->children().back()->y = 160;
  draw(960, 640);
  EXPECT_TRUE(near(at(240, 160), kGreen));
  EXPECT_TRUE(near(at(235.5f, 155.5f), kGreen));  // fills its 10 × 10 points: 20 × 20 pixels
  draw(480, 320);
  EXPECT_TRUE(near(at(240, 160), kRed));
}

// ---- alpha and tint

struct AlphaCase {
  const char* name;
  std::function<eng::ObjectPtr()> build;
  Rgb want;
};
class Alpha : public Frame, public ::testing::WithParamInterface<AlphaCase> {};

// Two white rects over each other in a half-faded group.
eng::ObjectPtr overlappingPair(bool fadesWhole) {
  auto g = make<eng::Group>();
  g->alpha = 0.5f;
  g->fadesWhole = fadesWhole;
  g->insert(rect(240, 160, 40, 40, {1, 1, 1, 1}));
  g->insert(rect(250, 160, 40, 40, {1, 1, 1, 1}));
  return g;
}

TEST_P(Alpha, MultipliesDownTheTree) {
  writeSolidPng("img/white.png", 8, 8, 0xffffffff);
  stage->insert(GetParam().build());
  draw();
  EXPECT_TRUE(near(at(240, 160), GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Alpha,
    ::testing::Values(
        AlphaCase{"ObjectHalf",
                  [] {
                    auto r = rect(240, 160, 40, 40, {1, 1, 1, 1});
                    r->alpha = 0.5f;
                    return r;
                  },
                  {128, 128, 128}},
        AlphaCase{"GroupTimesObject",
                  [] {
                    auto g = make<eng::Group>();
                    g->alpha = 0.5f;
                    auto r = rect(240, 160, 40, 40, {1, 1, 1, 1});
                    r->alpha = 0.5f;
                    g->insert(r);
                    return g;
                  },
                  {64, 64, 64}},
        AlphaCase{"FillAlphaTimesObject",
                  [] {
                    auto r = rect(240, 160, 40, 40, {1, 1, 1, 0.5f});
                    r->alpha = 0.5f;
                    return r;
                  },
                  {64, 64, 64}},
        AlphaCase{"ImageTintAndAlpha",
                  [] {
                    auto i = image("img/white.png", 40, 40);
                    i->x = 240, i->y = 160, i->tint = {1, 0, 0, 1}, i->alpha = 0.5f;
                    return i;
                  },
                  {128, 0, 0}},
        // Two white rects over each other in a half-faded group: where they overlap the
        // group shows the same grey as where one lies alone, when it fades whole.
        AlphaCase{"OverlapInAGroupFadingApart", [] { return overlappingPair(false); }, {191, 191, 191}},
        AlphaCase{"OverlapInAGroupFadingWhole", [] { return overlappingPair(true); }, {128, 128, 128}},
        AlphaCase{"InvisibleParentHidesAll",
                  [] {
                    auto g = make<eng::Group>();
                    g->isVisible = false;
                    g->insert(rect(240, 160, 40, 40, {1, 1, 1, 1}));
                    return g;
                  },
                  {0, 0, 0}},
        AlphaCase{"AlphaZeroDrawsNothing",
                  [] {
                    auto r = rect(240, 160, 40, 40, {1, 1, 1, 1});
                    r->alpha = 0;
                    return r;
                  },
                  {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- shapes

struct ShapeCase {
  const char* name;
  std::function<eng::ObjectPtr()> build;
  std::vector<Sample> samples;
};
class Shapes : public Frame, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, CoverTheirOutlineAndNoMore) {
  stage->insert(GetParam().build());
  draw();
  for (const Sample& s : GetParam().samples) EXPECT_TRUE(near(at(s.x, s.y), s.want, 8)) << s.x << "," << s.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shapes,
    ::testing::Values(
        ShapeCase{"Circle",
                  [] {
                    auto c = make<eng::Circle>();
                    c->x = 240, c->y = 160, c->radius = 30, c->fill = {1, 0, 0, 1};
                    return c;
                  },
                  {{240, 160, kRed}, {267, 160, kRed}, {260, 180, kRed}, {272, 160, kBlack}, {263, 183, kBlack}}},
        ShapeCase{"RoundedRectCutsItsCorners",
                  [] {
                    auto r = make<eng::RoundedRect>();
                    r->x = 240, r->y = 160, r->width = 100, r->height = 60, r->cornerRadius = 20;
                    r->fill = {1, 0, 0, 1};
                    return r;
                  },
                  {{240, 131, kRed}, {191, 160, kRed}, {192, 132, kBlack}, {288, 188, kBlack}, {200, 140, kRed}}},
        ShapeCase{"ConcavePolygonLeavesItsNotchEmpty",
                  [] {
                    // An L, 60 × 60, centred on (240, 160); listed from a corner that cannot see it all.
                    auto p = make<eng::Polygon>();
                    p->vertices = {{60, 20}, {20, 20}, {20, 60}, {0, 60}, {0, 0}, {60, 0}};
                    p->x = 240, p->y = 160, p->fill = {1, 0, 0, 1};
                    return p;
                  },
                  {{215, 160, kRed}, {255, 135, kRed}, {215, 185, kRed}, {255, 175, kBlack}, {245, 160, kBlack}}},
        ShapeCase{"StrokeOnlyRect",
                  [] {
                    auto r = make<eng::Rect>();
                    r->x = 240, r->y = 160, r->width = 100, r->height = 60, r->hasFill = false;
                    r->stroke = {0, 1, 0, 1}, r->strokeWidth = 6;
                    return r;
                  },
                  {{190, 160, kGreen}, {240, 130, kGreen}, {289, 189, kGreen}, {240, 160, kBlack}, {182, 160, kBlack}}},
        ShapeCase{"FilledAndStrokedCircle",
                  [] {
                    auto c = make<eng::Circle>();
                    c->x = 240, c->y = 160, c->radius = 30, c->fill = {1, 0, 0, 1};
                    c->stroke = {0, 0, 1, 1}, c->strokeWidth = 6;
                    return c;
                  },
                  {{240, 160, kRed}, {270, 160, kBlue}, {240, 131, kBlue}, {275, 160, kBlack}}},
        ShapeCase{"ThickLine",
                  [] {
                    auto l = make<eng::Line>();
                    l->x = 100, l->y = 100, l->points = {{0, 0}, {200, 0}, {200, 100}};
                    l->stroke = {0, 0, 1, 1}, l->strokeWidth = 10;
                    return l;
                  },
                  {{200, 100, kBlue}, {200, 104, kBlue}, {200, 108, kBlack}, {300, 150, kBlue},
                   {304, 97, kBlue},  // the mitred corner is filled
                   {250, 150, kBlack}}},
        ShapeCase{"HairpinLineGetsARoundJoin",
                  [] {
                    auto l = make<eng::Line>();
                    l->x = 100, l->y = 100, l->points = {{0, 0}, {200, 0}, {0, 20}};
                    l->stroke = {0, 0, 1, 1}, l->strokeWidth = 10;
                    return l;
                  },
                  {{200, 100, kBlue}, {200, 110, kBlue}, {303, 101, kBlue},  // round past the turn
                   {306.5f, 100, kBlack}, {150, 107.5f, kBlack}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- scroll views

TEST_F(Frame, ScrollViewClipsToItsViewportAndNestedClipsIntersect) {
  auto outer = make<eng::ScrollView>();  // viewport 190..290 × 130..190
  outer->x = 240, outer->y = 160, outer->width = 100, outer->height = 60;
  outer->backgroundColor = {0, 0, 1, 1};
  auto red = rect(50, 0, 400, 400, {1, 0, 0, 1});
  red->anchorX = 0, red->anchorY = 0;  // from the viewport's middle to far beyond it
  outer->content().insert(red);
  auto inner = make<eng::ScrollView>();  // 215..315 × 110..210 before clipping
  inner->x = 75, inner->y = 30, inner->width = 100, inner->height = 100;
  inner->backgroundColor = {1, 1, 0, 1};
  outer->content().insert(inner);
  stage->insert(outer);
  stage->insert(rect(400, 300, 20, 20, {0, 1, 0, 1}));  // drawn after: the clip is gone again
  draw();

  EXPECT_TRUE(near(at(200, 160), kBlue));    // background, left of the red
  EXPECT_TRUE(near(at(300, 160), kBlack));   // red and inner view beyond the right edge
  EXPECT_TRUE(near(at(240, 125), kBlack));   // inner view above the top edge
  EXPECT_TRUE(near(at(240, 195), kBlack));   // red below the bottom edge
  EXPECT_TRUE(near(at(250, 160), kYellow));  // inner view inside both
  EXPECT_TRUE(near(at(212, 185), kBlue));
  EXPECT_TRUE(near(at(400, 300), kGreen));
}

// A view whose edge is the screen's edge: its background fills the last row of pixels too
// (the clip makes the edge, not the fill's soft rim).
TEST_F(Frame, ScrollViewBackgroundReachesItsEdgePixels) {
  auto view = make<eng::ScrollView>();
  view->x = 240, view->y = 300, view->width = 200, view->height = 40;  // its bottom on the screen's
  view->backgroundColor = {0, 0, 1, 1};
  stage->insert(view);
  draw();
  EXPECT_TRUE(near(gfxtest::pixel(off->surface(), 480, 639), kBlue));
  EXPECT_TRUE(near(gfxtest::pixel(off->surface(), 281, 600), kBlue));  // its left edge, x = 140 points
}

TEST_F(Frame, ScrolledContentMovesUnderTheViewport) {
  auto view = make<eng::ScrollView>();
  view->x = 240, view->y = 160, view->width = 100, view->height = 60, view->hideBackground = true;
  auto red = rect(0, 0, 100, 30, {1, 0, 0, 1});
  red->anchorX = 0, red->anchorY = 0;
  auto green = rect(0, 30, 100, 30, {0, 1, 0, 1});
  green->anchorX = 0, green->anchorY = 0;
  view->content().insert(red);
  view->content().insert(green);
  stage->insert(view);
  view->setContentPosition(0, -30);
  draw();
  EXPECT_TRUE(near(at(240, 140), kGreen));
  EXPECT_TRUE(near(at(240, 180), kBlack));  // nothing below the content, and no background
}

// ---- bad input and shots

TEST_F(Frame, MissingPictureDrawsNothingAndWarnsOnce) {
  auto img = image("img/nothing.png", 50, 50);
  img->x = 240, img->y = 160;
  stage->insert(img);
  stage->insert(rect(100, 100, 20, 20, {1, 0, 0, 1}));
  draw();
  off->renderer().draw(*stage);
  EXPECT_TRUE(near(at(240, 160), kBlack));
  EXPECT_TRUE(near(at(100, 100), kRed));
  EXPECT_EQ(countWarnings("missing image: img/nothing.png"), 1);
}

TEST_F(Frame, ShotWritesTheFrameAsAnOpaquePng) {
  stage->insert(rect(240, 160, 100, 50, {1, 0, 0, 0.5f}));
  eng::setScreen(1136, 640);
  eng::OffscreenRenderer shots(1136, 640);
  std::string file = (root / "frame.png").string();
  ASSERT_TRUE(shots.shot(*stage, file));
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(argb->w, 1136);
  EXPECT_EQ(argb->h, 640);
  for (auto [x, y] : {std::pair{568, 320}, {10, 10}, {1130, 630}}) {
    uint32_t p = static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
    EXPECT_EQ(p >> 24, 0xffu);
    EXPECT_TRUE(near(gfxtest::pixel(argb, x, y), gfxtest::pixel(shots.surface(), x, y), 0));
  }
  EXPECT_TRUE(near(gfxtest::pixel(argb, 568, 320), {128, 0, 0}));
  SDL_FreeSurface(argb);
}

// ---- what is not drawn, and what is kept

TEST_F(Frame, HitAreasAtOnePercentAreNotDrawnButFaintShapesAre) {
  // A white hit area at 1% over black would leave 3 levels of grey; it leaves none.
  auto hit = rect(120, 160, 100, 100, {1, 1, 1, 1});
  hit->alpha = 0.01f;
  stage->insert(hit);
  auto inGroup = make<eng::Group>();  // the opacity that counts is the one down the tree
  inGroup->alpha = 0.5f;
  auto child = rect(360, 160, 100, 100, {1, 1, 1, 1});
  child->alpha = 0.02f;
  inGroup->insert(child);
  stage->insert(inGroup);
  auto faint = rect(240, 60, 60, 60, {1, 1, 1, 1});
  faint->alpha = 0.05f;
  stage->insert(faint);
  draw();
  EXPECT_TRUE(near(at(120, 160), kBlack, 0));
  EXPECT_TRUE(near(at(360, 160), kBlack, 0));
  EXPECT_TRUE(near(at(240, 60), {13, 13, 13}, 1));
}

TEST_F(Frame, DrawnPicturesLetGoOfTheirPixelsAndAnotherRendererStillDrawsThem) {
  writeQuadrants("img/q.png");
  auto img = image("img/q.png", 100, 50);
  img->x = 240, img->y = 160;
  stage->insert(img);
  eng::images().get("img/q.png");
  EXPECT_EQ(eng::images().bytesHeld(), size_t{100 * 50 * 4});
  draw();
  EXPECT_EQ(eng::images().bytesHeld(), 0u);  // a texture now; the store keeps only its size
  EXPECT_EQ(eng::images().naturalSize("img/q.png").x, 100);
  EXPECT_EQ(eng::images().bytesHeld(), 0u);
  EXPECT_TRUE(near(at(215, 148), kRed));
  draw();  // a second renderer decodes the picture again
  EXPECT_TRUE(near(at(215, 148), kRed));
  EXPECT_TRUE(near(at(265, 172), kBlue));
}

TEST_F(Frame, TexturesOfPicturesLeftOutOfTheDisplayListAreReleased) {
  // Hidden pictures keep their textures while they are there; a picture taken
  // out of the display list gives its texture up a few seconds later.
  writeQuadrants("img/q.png");
  auto kept = image("img/q.png", 100, 50);
  kept->x = 240, kept->y = 160;
  stage->insert(kept);
  draw();
  for (int i = 0; i < 400; ++i) {
    kept->isVisible = i % 100 == 0;
    off->renderer().draw(*stage);
  }
  eng::images().clear();  // the store has nothing left to make a texture from
  writeSolidPng("img/q.png", 100, 50, 0xff00ff00);
  kept->isVisible = true;
  off->renderer().draw(*stage);
  EXPECT_TRUE(near(at(215, 148), kRed));  // still the texture made first
  stage->remove(kept.get());
  for (int i = 0; i < 400; ++i) off->renderer().draw(*stage);
  auto again = image("img/q.png", 100, 50);
  again->x = 240, again->y = 160;
  stage->insert(again);
  off->renderer().draw(*stage);
  EXPECT_TRUE(near(at(215, 148), kGreen));  // made anew from the file as it is now
}

TEST_F(Frame, TexturesOfAGoneScenesPicturesGoAtTheFirstFrameDrawnWithoutThem) {
  // The scene that goes shows two pictures; the next one asks for one of them too.
  writeQuadrants("img/old.png");
  writeQuadrants("img/both.png");
  eng::images().markScene();
  auto old = image("img/old.png", 100, 50), both = image("img/both.png", 100, 50);
  old->x = 120, old->y = 160, both->x = 360, both->y = 160;
  stage->insert(old);
  stage->insert(both);
  draw();  // one renderer throughout
  eng::images().markScene();
  auto next = image("img/both.png", 100, 50);
  next->x = 360, next->y = 160;
  stage->remove(old.get());
  stage->remove(both.get());
  stage->insert(next);
  eng::images().sceneGone();
  // Textures made from now on show the files as they are now.
  writeSolidPng("img/old.png", 100, 50, 0xff00ff00);
  writeSolidPng("img/both.png", 100, 50, 0xff00ff00);
  off->renderer().draw(*stage);
  auto back = image("img/old.png", 100, 50);
  back->x = 120, back->y = 160;
  stage->insert(back);
  off->renderer().draw(*stage);
  EXPECT_TRUE(near(at(95, 148), kGreen));   // its texture went: made anew from the file
  EXPECT_TRUE(near(at(335, 148), kRed));    // the next scene's keeps the texture made first
}

}  // namespace

// ---- the backdrop layer

TEST_F(Frame, BackdropLayerFramesMatchFramesDrawnDirectly) {
  // Frame after frame, a stage with backdrop objects must come out exactly as the
  // same stage drawn with nothing marked: while still, when a moving object passes
  // under or over a backdrop picture, when backdrop text or pictures change, in a clip.
  writeQuadrants("img/q.png");
  writeSolidPng("img/g.png", 40, 40, 0x80ffffffu);  // half-transparent: what lies under it shows
  auto back = image("img/q.png", 480, 320);
  back->x = 240, back->y = 160;
  auto under = rect(100, 100, 60, 60, {0, 1, 0, 1});  // moving, drawn before the glass
  auto glass = image("img/g.png", 80, 80);
  glass->x = 120, glass->y = 120;
  auto label = make<eng::Text>();
  label->setText("A");
  label->x = 400, label->y = 40, label->fontSize = 30, label->fill = {0, 0, 0, 1};
  auto view = make<eng::ScrollView>();
  view->x = 360, view->y = 240, view->width = 100, view->height = 60, view->hideBackground = true;
  auto clipped = rect(0, 0, 300, 20, {1, 0, 1, 1});
  view->content().insert(clipped);
  auto over = rect(300, 200, 30, 30, {1, 1, 1, 0.5f});  // moving, drawn last
  for (auto& o : std::vector<eng::ObjectPtr>{back, under, glass, label, view, over}) stage->insert(o);
  std::vector<eng::DisplayObject*> marked{back.get(), glass.get(), label.get(), view.get()};

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"first frame", [] {}},
      {"still", [] {}},
      {"still again", [] {}},
      {"the moving rect slides under the glass", [&] { under->x = 125; }},
      {"and stays", [] {}},
      {"the moving rect leaves", [&] { under->x = 20; }},
      {"the backdrop text changes", [&] { label->setText("B"); }},
      {"still", [] {}},
      {"a backdrop picture moves", [&] { glass->x = 150; }},
      {"still", [] {}},
      {"the rect on top moves over the backdrop", [&] { over->x = 140, over->y = 120; }},
      {"the clipped backdrop scrolls", [&] { view->setContentPosition(-40, 0); }},
      {"still", [] {}},
  };
  eng::setScreen(960, 640);
  eng::OffscreenRenderer layered(960, 640), direct(960, 640);
  int fromLayer = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (auto* o : marked) o->isBackdrop = true;
    layered.renderer().draw(*stage);
    for (auto* o : marked) o->isBackdrop = false;
    direct.renderer().draw(*stage);
    fromLayer += layered.renderer().lastFrame().fromLayer;
    EXPECT_EQ(direct.renderer().lastFrame().fromLayer, 0);
    SDL_Surface *a = layered.surface(), *b = direct.surface();
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
      differing += std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                               static_cast<const char*>(b->pixels) + y * b->pitch, a->w * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows differ";
  }
  EXPECT_GT(fromLayer, 10);  // the layer really was used
}

TEST_F(Frame, SmallBackdropsAndChangingOnesAreDrawnDirectly) {
  // A layer costs a copy of the whole screen: a backdrop smaller than the screen,
  // or one that changes every frame, is not worth one.
  writeQuadrants("img/q.png");
  auto small = image("img/q.png", 100, 50);
  small->x = 240, small->y = 160, small->isBackdrop = true;
  stage->insert(small);
  draw();
  for (int i = 0; i < 5; ++i) off->renderer().draw(*stage);
  EXPECT_EQ(off->renderer().lastFrame().fromLayer, 0);

  small->width = 480, small->height = 320;
  for (int i = 0; i < 5; ++i) {
    small->alpha = 1 - i * 0.1f;  // fading: different every frame
    off->renderer().draw(*stage);
    EXPECT_EQ(off->renderer().lastFrame().fromLayer, 0);
  }
  off->renderer().draw(*stage);  // still from here on
  off->renderer().draw(*stage);
  EXPECT_EQ(off->renderer().lastFrame().fromLayer, 1);
}

// ---- compact textures (a window's): shrunk pictures, atlases

// How many pixels differ between two frames, and the largest difference of a channel.
struct Difference {
  int pixels = 0, most = 0;
};
Difference compare(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const Rgb p = gfxtest::pixel(a, x, y), q = gfxtest::pixel(b, x, y);
      const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      d.pixels += most > 0;
      d.most = std::max(d.most, most);
    }
  return d;
}

TEST_F(Frame, AFolderOfPartsSharesOneAtlasAndDrawsWhatTexturesOfTheirOwnDraw) {
  // Eighteen parts of one folder: more than the first atlas height holds, so it
  // grows twice, and what was placed before each growth must survive it. Each part
  // has its own pattern, soft edges and transparent corners; some are turned.
  std::vector<std::shared_ptr<eng::Image>> parts;
  for (int i = 0; i < 18; ++i) {
    const std::string file = "figure/part" + std::to_string(i) + ".png";
    writePng(file, 150, 90, [i](int x, int y) {
      const uint32_t a = (x < 10 || y < 10) ? 0x00u : (x + y) % 7 == 0 ? 0x80u : 0xffu;
      return a << 24 | static_cast<uint32_t>((x * 5 + i * 40) & 0xff) << 16 | static_cast<uint32_t>((y * 3) & 0xff) << 8 |
             static_cast<uint32_t>(i * 13);
    });
    auto part = image(file, 60, 36);
    part->x = 45 + (i % 6) * 78, part->y = 50 + (i / 6) * 100;
    if (i % 3 == 1) part->rotation = 15;
    stage->insert(part);
    parts.push_back(part);
  }
  eng::setScreen(960, 640);
  eng::OffscreenRenderer compact(960, 640), exact(960, 640);
  compact.renderer().setCompactTextures(true);
  compact.renderer().setAtlases(true);
  // The first frame grows the atlas twice as it goes; the second draws from the last one.
  for (const char* frame : {"first", "second"}) {
    SCOPED_TRACE(frame);
    compact.renderer().draw(*stage);
    exact.renderer().draw(*stage);
    const Difference d = compare(compact.surface(), exact.surface());
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.most;
  }
  EXPECT_EQ(compact.renderer().lastFrame().calls, 1);  // one texture: one call
  EXPECT_EQ(exact.renderer().lastFrame().calls, 18);
}

TEST_F(Frame, APictureDrawnSmallIsShrunkAndMadeFinerWhenItGrows) {
  // 200 × 200 pixels of smooth gradients drawn at 50 × 50: a texture a quarter the size
  // draws nearly the same. Drawn at its full size later, it is made again from the
  // file and draws exactly what a full texture does.
  writePng("img/big.png", 200, 200, [](int x, int y) {
    return 0xff000000u | static_cast<uint32_t>(x * 255 / 199) << 16 | static_cast<uint32_t>(y * 255 / 199) << 8 | 0x80u;
  });
  auto pic = image("img/big.png", 25, 25);
  pic->x = 240, pic->y = 160;
  stage->insert(pic);
  eng::setScreen(960, 640);
  eng::OffscreenRenderer compact(960, 640), exact(960, 640);
  compact.renderer().setCompactTextures(true);
  struct Size {
    float points;
    int most;  // the largest difference allowed
    bool shrunk;
  };
  for (Size size : {Size{25, 2, true}, Size{100, 0, false}}) {
    SCOPED_TRACE(size.points);
    pic->width = pic->height = size.points;
    compact.renderer().draw(*stage);
    exact.renderer().draw(*stage);
    const Difference d = compare(compact.surface(), exact.surface());
    EXPECT_LE(d.most, size.most) << d.pixels << " pixels differ";
    EXPECT_EQ(d.pixels > 0, size.shrunk);  // the smaller texture really is drawn
  }
}

// ---- layers (a window's): backdrops through fades, layer groups

TEST_F(Frame, ALayerGroupDrawsWhatItsObjectsDrawWhileItGrowsFadesAndChanges) {
  // Dots laid one a frame round a circle, over a hand that turns beneath them, as a
  // window draws them (from the group's texture) and object by object: the frames
  // agree to a few levels (the texture blends each edge twice), and while the dots
  // only grow or fade together the group goes out as one copy of its texture. (They
  // lie apart: overlapping ones fade as one picture from the texture.)
  auto back = rect(240, 160, 480, 320, {0.9f, 0.9f, 0.8f, 1});
  auto hand = rect(240, 160, 100, 8, {0, 0.7f, 0.4f, 1});
  auto dots = make<eng::Group>();
  dots->isLayer = true;
  for (auto& o : std::vector<eng::ObjectPtr>{back, hand, dots}) stage->insert(o);
  auto lay = [&](int i) {
    auto d = make<eng::Circle>();
    d->x = 240 + 100 * std::cos(i * 0.12f), d->y = 160 + 100 * std::sin(i * 0.12f), d->radius = 5;
    d->fill = {0.965f, 0.133f, 0.118f, 1};
    dots->insert(d);
  };
  struct Step {
    const char* what;
    std::function<void(int)> change;  // frame by frame
    int frames;
    bool oneCopy;  // the group went out as one call
  };
  const Step steps[] = {
      {"dots laid one a frame, the hand turning", [&](int i) { lay(i), hand->rotation = i * 3.0f; }, 40, true},
      {"all of them fading together", [&](int i) {
         for (auto& d : dots->children()) d->alpha = 1 - 0.1f * static_cast<float>(i + 1);
       }, 5, true},
      {"moving every frame", [&](int i) { dots->children().front()->x += static_cast<float>(i + 1); }, 3, false},
      {"still again", [](int) {}, 2, true},
  };
  eng::setScreen(960, 640);
  eng::OffscreenRenderer layered(960, 640), direct(960, 640);
  layered.renderer().setLayers(true);
  int frame = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (int i = 0; i < step.frames; ++i, ++frame) {
      step.change(i);
      layered.renderer().draw(*stage);
      direct.renderer().draw(*stage);
      const Difference d = compare(layered.surface(), direct.surface());
      EXPECT_LE(d.most, 4) << d.pixels << " pixels differ, by " << d.most << ", frame " << frame;
    }
    EXPECT_EQ(layered.renderer().lastFrame().layerCopies, step.oneCopy ? 1 : 0);
    EXPECT_EQ(direct.renderer().lastFrame().layerCopies, 0);
  }
}

TEST_F(Frame, TheBackdropLayerIsKeptThroughASceneFade) {
  // A scene's full-screen picture and a rect on it, fading out as scenes fade
  // (whole): the picture comes from the layer through the fade, and every frame is
  // what drawing it object by object gives.
  writeQuadrants("img/q.png");
  auto scene = make<eng::Group>();
  scene->fadesWhole = true;
  auto back = image("img/q.png", 480, 320);
  back->x = 240, back->y = 160;
  scene->insert(back);
  scene->insert(rect(100, 100, 40, 40, {1, 1, 1, 1}));
  stage->insert(scene);
  eng::setScreen(960, 640);
  eng::OffscreenRenderer layered(960, 640), direct(960, 640);
  int fromLayer = 0;
  for (int i = 0; i < 12; ++i) {
    scene->alpha = i < 2 ? 1 : 1 - 0.09f * static_cast<float>(i - 1);
    back->isBackdrop = true;
    layered.renderer().draw(*stage);
    back->isBackdrop = false;
    direct.renderer().draw(*stage);
    fromLayer += layered.renderer().lastFrame().fromLayer;
    const Difference d = compare(layered.surface(), direct.surface());
    EXPECT_EQ(d.pixels, 0) << "at alpha " << scene->alpha << ", largest difference " << d.most;
  }
  EXPECT_GE(fromLayer, 10);  // every frame from the second on
}
