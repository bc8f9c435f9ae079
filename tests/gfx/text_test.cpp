#include "engine/graphics/text_engine.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/display/display.h"
#include "engine/render/renderer.h"
#include "engine/display/widgets.h"
#include "gfx_fixture.h"
#include "tests/support/run_app.h"

namespace {

namespace fs = std::filesystem;
using eng::make;
using gfxtest::GfxTest;

std::string run(const std::string& cmd) { return testrun::runCommand(cmd).text; }

// Without a newline, find gives npos and substr returns the whole string, so output with no line
// end passes through unchanged.
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// The font files to test with: the project's own when its font table is in
// place, else fonts the system has (fontconfig finds them).
struct TestFonts {
  std::string bengali, system;
};
TestFonts findFonts() {
  TestFonts f;
  fs::path assets = fs::path(TARIMBO_SOURCE_DIR) / "assets";
  std::ifstream table(assets / "fonts/fonts.json");
  // With exceptions off, a missing or malformed table gives a discarded value. It is not an
  // object, so each lookup below returns "" and the system search takes over.
  auto j = nlohmann::json::parse(table, nullptr, false);
  auto fromTable = [&](const char* name) -> std::string {
    if (!j.is_object() || !j.contains(name) || !j[name].is_string()) return "";
    fs::path p = assets / j[name].get<std::string>();
    return fs::exists(p) ? p.string() : "";
  };
  f.bengali = fromTable("SolaimanLipiNormal");
  f.system = fromTable(eng::TextEngine::kSystemFont);
  if (f.bengali.empty()) {
    // sed strips the ": " that fc-list leaves after each path, and sort makes the choice
    // independent of the order fc-list prints in.
    std::istringstream lines(run("fc-list :lang=bn file 2>/dev/null | sed 's/: *$//' | sort"));
    // Takes the first path, then swaps it once for the first one containing "Regular". From
    // A-Bold, A-Regular, B-Regular it ends on A-Regular.
    for (std::string l; std::getline(lines, l);)
      if (f.bengali.empty() || (l.find("Regular") != std::string::npos && f.bengali.find("Regular") == std::string::npos))
        f.bengali = l;
  }
  if (f.system.empty()) f.system = firstLine(run("fc-match -f '%{file}' sans 2>/dev/null"));
  return f;
}

// Advance width in points at `size` as hb-shape reports it (shaped at 100 × size
// so its whole-unit rounding stays far below the tolerance).
double hbShapeWidth(const std::string& font, const std::string& text, double size) {
  // Font path and text go to the shell between single quotes, so neither may contain one. Size 26
  // is passed as 2600.
  std::string out = run("hb-shape --font-size=" + std::to_string(static_cast<int>(size * 100)) +
                        " --output-format=json '" + font + "' '" + text + "' 2>/dev/null");
  auto j = nlohmann::json::parse(out, nullptr, false);
  // -1 stands for no usable output; the caller's check that the width is above 0 turns it into a
  // test failure.
  if (!j.is_array()) return -1;
  double sum = 0;
  for (auto& g : j) sum += g.value("ax", 0.0);
  return sum / 100;
}

class TextTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    fonts = findFonts();
    // Skipping in SetUp also keeps the test body from running, so the tests can rely on both fonts
    // being there.
    if (fonts.bengali.empty() || fonts.system.empty()) GTEST_SKIP() << "no Bengali font to test with";
    fs::create_directories(root / "fonts");
    // Tests work on copies because some overwrite the font file; the project's or the system's own
    // file must stay untouched. hb-shape is given the same copy that the table names.
    fs::copy_file(fonts.bengali, root / "fonts/bengali.ttf");
    fs::copy_file(fonts.system, root / "fonts/system.ttf");
    bengali = (root / "fonts/bengali.ttf").string();
    writeFile("fonts/fonts.json", R"({"SolaimanLipiNormal": "fonts/bengali.ttf",
                                     "native.systemFont": "fonts/system.ttf",
                                     "native.systemFontBold": "fonts/system.ttf"})");
  }
  // Leaves the wrap width as it is; tests that want wrapping or a position set them on the
  // returned object.
  std::shared_ptr<eng::Text> text(const std::string& s, const std::string& font = "SolaimanLipiNormal",
                                  float size = 26) {
    auto t = make<eng::Text>();
    t->setFont(font, size);
    t->setText(s);
    return t;
  }
  // Paths of the source fonts; the member after it is the path of the Bengali copy, the one a test
  // may damage.
  TestFonts fonts;
  std::string bengali;
};

// Words of the story strip's kind: conjuncts, vowel signs before and after, a Latin name.
const char* const kWords[] = {"রাজা", "চারকোনা", "তিনকোনা", "ক্ষত্রিয়", "স্ত্রী", "রানী", "গোল", "ডুম্পো", "Dumpo"};

TEST_F(TextTest, WordWidthsAgreeWithHbShapeAtSize26) {
  if (run("command -v hb-shape").empty()) GTEST_SKIP() << "hb-shape is not installed";
  for (const char* w : kWords) {
    double want = hbShapeWidth(bengali, w, 26);
    ASSERT_GT(want, 0) << w;
    auto t = text(w);
    EXPECT_NEAR(t->width(), want, 2.0) << w;
    EXPECT_GT(t->height(), 26 * 0.9) << w;
  }
}

TEST_F(TextTest, BengaliIsShapedWhenRendered) {
  // Unshaped, "ক্ষ" would be three glyphs side by side, half as wide again as its ligature.
  auto& te = eng::textEngine();
  float shaped = te.measure("SolaimanLipiNormal", 26, "ক্ষ", 0).x;
  float parts = te.measure("SolaimanLipiNormal", 26, "ক", 0).x + te.measure("SolaimanLipiNormal", 26, "ষ", 0).x;
  EXPECT_LT(shaped, parts * 0.85f);
  for (const char* w : kWords) {
    eng::RenderedText r = te.render("SolaimanLipiNormal", 26, w, 0, eng::TextAlign::Left, 2);
    ASSERT_NE(r.surface, nullptr) << w;
    // The surface is measured in pixels, so its width is divided by the render's own scale before
    // it is compared with points.
    float rendered = static_cast<float>(r.surface->w) / r.pixelsPerPoint;
    EXPECT_NEAR(rendered, te.measure("SolaimanLipiNormal", 26, w, 0).x, 4.0) << w;
    // The caller owns the rendered surface and must free it.
    SDL_FreeSurface(r.surface);
  }
}

TEST_F(TextTest, WrappingBreaksAtSpacesWithinTheWidth) {
  auto& te = eng::textEngine();
  const std::string para = "একদিন রাজা বললেন আমার সবকিছু চারকোনা চাই আর রানী বললেন তিনকোনা";
  eng::TextLayout l = te.layout("SolaimanLipiNormal", 20, para, 150);
  ASSERT_GT(l.lines.size(), 2u);
  std::string joined;
  for (auto& line : l.lines) {
    EXPECT_LE(line.width, 150.0f) << line.text;
    EXPECT_NE(line.text.front(), ' ');
    EXPECT_NE(line.text.back(), ' ');
    // Joining the lines with single spaces must give the paragraph back, which shows that a break
    // drops just the space it falls on and loses or repeats no word.
    joined += (joined.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(joined, para);
  // Four lines, for instance, are three line skips plus the height of a single line. Width 0 means
  // no wrapping.
  EXPECT_NEAR(l.height, (l.lines.size() - 1) * l.lineSkip + te.layout("SolaimanLipiNormal", 20, "রাজা", 0).height,
              1e-3);
  // A Text object wrapped is as wide as its wrap width and as tall as its lines.
  auto t = text(para, "SolaimanLipiNormal", 20);
  t->wrapWidth = 150;
  EXPECT_FLOAT_EQ(t->width(), 150);
  EXPECT_FLOAT_EQ(t->height(), l.height);

  // "\n" always breaks; a word wider than the width gets a line of its own.
  eng::TextLayout forced = te.layout(eng::TextEngine::kSystemFont, 14, "one\ntwo", 0);
  EXPECT_EQ(forced.lines.size(), 2u);
  eng::TextLayout wide = te.layout(eng::TextEngine::kSystemFont, 14, "a extraordinarily b", 40);
  ASSERT_EQ(wide.lines.size(), 3u);
  EXPECT_EQ(wide.lines[1].text, "extraordinarily");
  EXPECT_GT(wide.lines[1].width, 40);
}

// A paragraph is shaped once and cut at blanks: each line must measure as it shapes on
// its own, and hold as many words as fit (one more would not).
TEST_F(TextTest, WrappedLinesMeasureAsTheyShapeAloneAndTakeAsManyWordsAsFit) {
  auto& te = eng::textEngine();
  const std::pair<const char*, std::string> paras[] = {
      {"SolaimanLipiNormal",
       "প্রথম তিনটি প্রশ্নের সময় ওপরে ডান কোণের হাতটি ছুঁয়ে দিলে সেটি দেখিয়ে দেয় কীভাবে করতে হয়। "
       "প্রতিটি ঠিক উত্তরে বোর্ডের পেছনের ছবি বদলে যায়; রং ভুল হলে ডাম্পো বলে দেয় সে কোন রংটি চেয়েছিল।"},
      {eng::TextEngine::kSystemFont,
       "During the first three questions, touch the hand at the top right and it shows how it is done. "
       "Each right answer brings a new picture behind the board; with a wrong colour Dumpo says which."},
  };
  for (auto& [font, para] : paras) {
    eng::TextLayout l = te.layout(font, 18, para, 180);
    ASSERT_GT(l.lines.size(), 3u) << font;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      const std::string& line = l.lines[i].text;
      EXPECT_NEAR(l.lines[i].width, te.measure(font, 18, line, 0).x, 0.05) << line;
      EXPECT_LE(l.lines[i].width, 180.0f) << line;
      if (i + 1 == l.lines.size()) continue;
      // If the next line is a single word, find gives npos and the whole line is taken.
      std::string next = l.lines[i + 1].text.substr(0, l.lines[i + 1].text.find(' '));
      // Had the next line's first word still fitted within 180, the line was broken too early.
      EXPECT_GT(te.measure(font, 18, line + " " + next, 0).x, 180.0f) << line << " + " << next;
    }
  }
}

struct AlignCase {
  eng::TextAlign align;
  float slack;  // how much of the box's spare width lies left of the line
};
class TextAlignment : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, LinesSitLeftCentredOrRightInTheirBox) {
  auto stage = make<eng::Group>();
  auto paper = make<eng::Rect>();
  paper->x = 240, paper->y = 160, paper->width = 480, paper->height = 320;
  stage->insert(paper);
  auto t = text("mmmm", eng::TextEngine::kSystemFont, 20);
  t->wrapWidth = 200, t->align = GetParam().align, t->fill = {1, 0, 0, 1};
  // x is the middle of the box: 240 less and plus half the wrap width of 200.
  t->x = 240, t->y = 160;  // its box: 140..340
  stage->insert(t);
  float inkWidth = eng::textEngine().measure(eng::TextEngine::kSystemFont, 20, "mmmm", 0).x;
  eng::setScreen(960, 640);
  eng::OffscreenRenderer off(960, 640);
  off.renderer().draw(*stage);
  // Columns with red ink (strong red, weak green) along the text's middle rows.
  int first = -1, last = -1;
  // The frame has two pixels per point, so y = 160 lies at row 320 and the scan covers 20 rows
  // either side. White also has strong red, hence the check for weak green.
  for (int x = 0; x < 960; ++x)
    for (int y = 300; y < 340; ++y) {
      gfxtest::Rgb c = gfxtest::pixel(off.surface(), x, y);
      if (c.r > 200 && c.g < 120) {
        if (first < 0) first = x;
        last = x;
      }
    }
  ASSERT_GE(first, 0) << "no text drawn";
  float centre = (first + last) / 2.0f / 2;  // pixels to points at scale 2
  // With ink 60 wide, the spare width is 140 and the expected centre is 170 for left, 240 for
  // centre and 310 for right.
  EXPECT_NEAR(centre, 140 + inkWidth / 2 + GetParam().slack * (200 - inkWidth), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Aligns, TextAlignment,
                         ::testing::Values(AlignCase{eng::TextAlign::Left, 0}, AlignCase{eng::TextAlign::Center, 0.5f},
                                           AlignCase{eng::TextAlign::Right, 1}));

TEST_F(TextTest, ChangedTextOrColourShowsInTheNextFrame) {
  auto stage = make<eng::Group>();
  auto t = text("mmmmmmmm", eng::TextEngine::kSystemFont, 20);
  t->x = 240, t->y = 160, t->fill = {1, 0, 0, 1};
  stage->insert(t);
  eng::setScreen(960, 640);
  // One renderer and one Text object serve all three frames, so an image kept from an earlier
  // frame would show up as a wrong count.
  eng::OffscreenRenderer off(960, 640);
  // Ink columns, and whether the ink is red or green.
  auto ink = [&](bool green) {
    int n = 0;
    for (int x = 0; x < 960; ++x)
      for (int y = 300; y < 340; ++y) {
        gfxtest::Rgb c = gfxtest::pixel(off.surface(), x, y);
        if ((green ? c.g : c.r) > 150) {
          ++n;
          // One inked pixel is enough for a column, so the count is of columns and not of pixels.
          break;
        }
      }
    return n;
  };
  off.renderer().draw(*stage);
  int wide = ink(false);
  t->setText("mm");
  off.renderer().draw(*stage);
  // Two letters of eight should ink about a quarter of the columns; a half leaves room for edges
  // and gaps.
  EXPECT_LT(ink(false), wide / 2);
  t->fill = {0, 1, 0, 1};
  off.renderer().draw(*stage);
  EXPECT_EQ(ink(false), 0);
  EXPECT_GT(ink(true), 0);
}

TEST_F(TextTest, UnknownFontWarnsOnceAndUsesTheSystemFont) {
  auto a = text("Hello there", "NoSuchFont", 18);
  auto b = text("Hello there", eng::TextEngine::kSystemFont, 18);
  // A second string in the same unknown font, so the count below shows that the warning is not
  // repeated for each text.
  auto c = text("Another", "NoSuchFont", 18);
  EXPECT_FLOAT_EQ(a->width(), b->width());
  EXPECT_GT(c->width(), 0);
  EXPECT_EQ(countWarnings("unknown font: NoSuchFont"), 1);
}

TEST_F(TextTest, BrokenFontFileFallsBackToTheSystemFont) {
  writeFile("fonts/bad.ttf", "not a font at all");
  writeFile("fonts/fonts.json", R"({"SolaimanLipiNormal": "fonts/bad.ttf", "native.systemFont": "fonts/system.ttf"})");
  // The table and font file have just changed on disk; the reset comes before the first
  // measurement so that it goes by the new files.
  eng::textEngine().reset();
  auto t = text("Hello", "SolaimanLipiNormal", 18);
  auto sys = text("Hello", eng::TextEngine::kSystemFont, 18);
  EXPECT_FLOAT_EQ(t->width(), sys->width());
  EXPECT_EQ(countWarnings("missing font: SolaimanLipiNormal (fonts/bad.ttf)"), 1);
}

// Built on the base fixture, which skips the font setup of TextTest, so no table is written here.
// Text must still report a height, and rendering must give a null surface.
TEST_F(GfxTest, NoFontTableAtAllIsHarmless) {
  auto t = make<eng::Text>();
  t->setFont("SolaimanLipiNormal", 26);
  t->setText("রাজা");
  EXPECT_GT(t->height(), 0);
  auto stage = make<eng::Group>();
  t->x = 240, t->y = 160;
  stage->insert(t);
  eng::OffscreenRenderer off(960, 640);
  off.renderer().draw(*stage);  // draws nothing, and does not crash
  EXPECT_EQ(countWarnings("missing font table: fonts/fonts.json"), 1);
  EXPECT_EQ(eng::textEngine().render("SolaimanLipiNormal", 26, "রাজা", 0, eng::TextAlign::Left, 2).surface, nullptr);
}

}  // namespace

TEST_F(TextTest, TheBengaliFontCutInHalfIsAWarningAndTheTextStillShows) {
  std::ifstream in(bengali, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string whole = ss.str();
  // Cuts at half the file, one byte short of the end, and 200 bytes in. Each is taken from the
  // full bytes in memory, since the file itself is overwritten every round.
  for (size_t keep : {whole.size() / 2, whole.size() - 1, size_t{200}}) {
    SCOPED_TRACE(keep);
    // Each round expects exactly one warning, so those of the round before must go first.
    warnings.clear();
    writeFile("fonts/bengali.ttf", whole.substr(0, keep));
    eng::textEngine().reset();
    eng::RenderedText r = eng::textEngine().render("SolaimanLipiNormal", 26, "রাজা চারকোনা", 0, eng::TextAlign::Left, 2);
    ASSERT_NE(r.surface, nullptr);
    int inked = 0;
    // Counts pixels whose top byte, read as alpha, is above 128. The pitch is in bytes, so a
    // quarter of it is the row step in 32-bit pixels.
    for (int y = 0; y < r.surface->h; ++y)
      for (int x = 0; x < r.surface->w; ++x)
        inked += (static_cast<uint32_t*>(r.surface->pixels)[y * (r.surface->pitch / 4) + x] >> 24) > 128;
    EXPECT_GT(inked, 100);
    SDL_FreeSurface(r.surface);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("SolaimanLipiNormal"), std::string::npos) << warnings[0];
  }
}

// ---- text: rendered near the screen; new textures under a budget in a window

TEST_F(TextTest, IsRenderedNearTheScreenOnlyAndABudgetSpreadsNewTexturesOverFrames) {
  // Each text and picture is a texture of its own, so a frame's calls count those
  // it drew. Two labels and a picture on the screen, a text far below it and one
  // far down a scroll view.
  std::vector<std::shared_ptr<eng::Text>> labels;
  auto stage = make<eng::Group>();
  for (int i = 0; i < 2; ++i) {
    auto t = text("label " + std::to_string(i), eng::TextEngine::kSystemFont, 20);
    t->x = 100, t->y = 40 + 60.0f * static_cast<float>(i);
    stage->insert(t);
    labels.push_back(t);
  }
  writeSolidPng("img/p.png", 40, 40, 0xff00ff00u);
  auto pic = make<eng::Image>();
  pic->file = "img/p.png", pic->width = pic->height = 40, pic->x = 100, pic->y = 160;
  stage->insert(pic);
  auto below = text("far below", eng::TextEngine::kSystemFont, 20);
  below->x = 100, below->y = 3000;
  stage->insert(below);
  auto view = make<eng::ScrollView>();
  view->x = 360, view->y = 160, view->width = 100, view->height = 100, view->hideBackground = true;
  auto deep = text("deep down", eng::TextEngine::kSystemFont, 20);
  deep->y = 2000;
  view->content().insert(deep);
  stage->insert(view);
  eng::setScreen(960, 640);

  struct Case {
    const char* what;
    double budgetMs;
    std::vector<int> calls;  // frame by frame
  };
  const Case cases[] = {
      {"no budget: all on the first frame", -1, {3, 3}},
      {"a budget spent by one text: one more each frame", 0, {1, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::OffscreenRenderer off(960, 640);
    off.renderer().setTextureBudget(c.budgetMs);
    for (size_t f = 0; f < c.calls.size(); ++f) {
      off.renderer().draw(*stage);
      EXPECT_EQ(off.renderer().lastFrame().calls, c.calls[f]) << "frame " << f + 1;
    }
    // Scrolled and moved into sight, the far texts are rendered too; a changed text is
    // drawn as it was until the budget lets it be made again.
    view->setContentPosition(0, -1950);
    below->y = 300;
    labels[0]->setText("changed");
    for (int f = 0; f < 4; ++f) off.renderer().draw(*stage);
    EXPECT_EQ(off.renderer().lastFrame().calls, 5);
    view->setContentPosition(0, 0);
    below->y = 3000;
    labels[0]->setText("label 0");
  }
}

TEST_F(TextTest, ALongTextUnderABudgetComesInBandsNearTheScreenAndShowsAsMadeWhole) {
  // Forty lines of letters without ascenders or descenders (so no two lines' ink meets),
  // reaching far below the screen; a window's budget, spent by one texture a frame.
  std::string words;
  for (int i = 0; i < 40; ++i) words += (i ? "\n" : "") + std::string("mnmn uvw ") + std::to_string(i % 10);
  auto stage = make<eng::Group>();
  auto t = text(words, eng::TextEngine::kSystemFont, 20);
  t->anchorX = t->anchorY = 0, t->x = 20, t->y = 10, t->fill = {1, 1, 1, 1};
  stage->insert(t);
  eng::setScreen(960, 640);
  auto pixels = [](eng::OffscreenRenderer& off) {
    std::vector<uint32_t> px(960 * 640);
    for (int y = 0; y < 640; ++y)
      std::memcpy(&px[y * 960], static_cast<uint8_t*>(off.surface()->pixels) + y * off.surface()->pitch, 960 * 4);
    return px;
  };
  auto whole = [&] {
    eng::OffscreenRenderer off(960, 640);
    off.renderer().draw(*stage);
    return pixels(off);
  };
  eng::OffscreenRenderer banded(960, 640);
  banded.renderer().setTextureBudget(0);
  auto frame = [&] {
    banded.renderer().draw(*stage);
    return pixels(banded);
  };
  // One band a frame until those within half a screen are made; the rest wait.
  int made = 0, frames = 0;
  std::vector<uint32_t> shown;
  for (; frames < 20; ++frames) {
    shown = frame();
    if (banded.renderer().lastFrame().texturesMade == 0) break;
    EXPECT_EQ(banded.renderer().lastFrame().texturesMade, 1);
    ++made;
  }
  EXPECT_GT(made, 1);
  EXPECT_LT(made, 7) << "40 lines are seven bands; those far below were made too";
  EXPECT_TRUE(shown == whole()) << "the bands show other pixels than the text made whole";

  // Changed, it shows as it was until its bands near the screen are all made, then as the new one.
  const auto before = shown;
  std::string other = words;
  for (char& c : other)
    if (c == 'm') c = 'n';
  t->setText(other);
  shown = frame();
  ASSERT_EQ(banded.renderer().lastFrame().texturesMade, 1);
  EXPECT_TRUE(shown == before) << "a text half made showed";
  for (int f = 0; f < 20 && banded.renderer().lastFrame().texturesMade > 0; ++f) shown = frame();
  EXPECT_TRUE(shown == whole());
  EXPECT_FALSE(shown == before);
}
