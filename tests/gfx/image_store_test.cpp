#include "engine/graphics/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/graphics/png_decode.h"
#include "engine/services/resources.h"

#include "gfx_fixture.h"
#include "tests/support/sdl_calls.h"

namespace {

using gfxtest::GfxTest;

TEST(VariantPath, InsertsSuffixBeforeTheExtension) {
  EXPECT_EQ(eng::variantPath("img/page1/chair.png", 2), "img/page1/chair@2x.png");
  EXPECT_EQ(eng::variantPath("img/page1/chair.png", 4), "img/page1/chair@4x.png");
  EXPECT_EQ(eng::variantPath("img/page1/chair.png", 1), "img/page1/chair.png");
  EXPECT_EQ(eng::variantPath("img.v1/chair", 2), "img.v1/chair@2x");  // a dot in a folder is no extension
}

struct VariantCase {
  int screenW, screenH;
  const char* path;
  const char* file;  // the file the store should read
  float width, height;
};

class ImageVariants : public GfxTest, public ::testing::WithParamInterface<VariantCase> {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    writeSolidPng("img/v.png", 10, 10, 0xffff0000);
    writeSolidPng("img/v@2x.png", 20, 20, 0xff00ff00);
    writeSolidPng("img/v@4x.png", 40, 40, 0xff0000ff);
    writeSolidPng("img/f.png", 8, 6, 0xffff0000);
    writeSolidPng("img/f@2x.png", 16, 12, 0xff00ff00);
    writeSolidPng("img/b.png", 12, 12, 0xffff0000);
  }
};

TEST_P(ImageVariants, ChosenByContentScaleWithFallback) {
  const VariantCase& c = GetParam();
  eng::setScreen(c.screenW, c.screenH);
  eng::PictureRef p = eng::images().get(c.path);
  ASSERT_NE(p->surface, nullptr);
  EXPECT_EQ(p->file, c.file);
  eng::Point size = eng::images().naturalSize(c.path);
  EXPECT_FLOAT_EQ(size.x, c.width);
  EXPECT_FLOAT_EQ(size.y, c.height);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Screens, ImageVariants,
                         ::testing::Values(VariantCase{480, 320, "img/v.png", "img/v.png", 10, 10},
                                           VariantCase{700, 480, "img/v.png", "img/v.png", 10, 10},
                                           VariantCase{720, 480, "img/v.png", "img/v@2x.png", 10, 10},
                                           VariantCase{960, 640, "img/v.png", "img/v@2x.png", 10, 10},
                                           VariantCase{1440, 960, "img/v.png", "img/v@4x.png", 10, 10},
                                           VariantCase{1440, 960, "img/f.png", "img/f@2x.png", 8, 6},
                                           VariantCase{960, 640, "img/b.png", "img/b.png", 12, 12},
                                           VariantCase{1440, 960, "img/b.png", "img/b.png", 12, 12}),
                         [](const auto& info) {
                           std::string n = std::to_string(info.param.screenW) + "x" + std::to_string(info.param.screenH) +
                                           "_" + info.param.path;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(GfxTest, ScreenChangePicksTheVariantAgain) {
  writeSolidPng("img/v.png", 10, 10, 0xffff0000);
  writeSolidPng("img/v@2x.png", 20, 20, 0xff00ff00);
  eng::setScreen(480, 320);
  EXPECT_EQ(eng::images().get("img/v.png")->file, "img/v.png");
  eng::setScreen(960, 640);
  EXPECT_EQ(eng::images().get("img/v.png")->file, "img/v@2x.png");
}

TEST_F(GfxTest, MissingOrBrokenPictureWarnsOnceAndGivesAnEmptyStandIn) {
  writeFile("img/bad.png", "this is not a picture");
  writeFile("img/empty.png", "");
  for (const char* path : {"img/none.png", "img/bad.png", "img/empty.png"}) {
    for (int i = 0; i < 3; ++i) {
      eng::PictureRef p = eng::images().get(path);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->surface, nullptr);
      EXPECT_EQ(eng::images().naturalSize(path).x, 0);
      EXPECT_EQ(eng::images().naturalSize(path).y, 0);
    }
    std::string why = std::string(path) == "img/none.png" ? "missing image: img/none.png"
                                                          : std::string("broken image: ") + path + " (not a PNG file)";
    EXPECT_EQ(countWarnings(why), 1) << path;
  }
}

// Asset paths come from the assets (a skeleton names its part images): none may
// lead out of the folder, though a real picture lies where it points.
TEST_F(GfxTest, APathLeadingOutOfTheAssetsFolderIsRefused) {
  namespace fs = std::filesystem;
  const fs::path outside = root.parent_path() / (root.filename().string() + "-outside.png");
  writeSolidPng("img/inside.png", 4, 4, 0xff00ff00);
  fs::copy_file(root / "img/inside.png", outside, fs::copy_options::overwrite_existing);
  const std::string name = outside.filename().string();
  for (const std::string& path : std::vector<std::string>{"../" + name, "img/../../" + name, "img\\..\\..\\" + name, outside.string(),
                                  "C:" + outside.string()}) {
    SCOPED_TRACE(path);
    warnings.clear();
    EXPECT_FALSE(eng::Resources::staysInside(path));
    EXPECT_FALSE(eng::resources().read(path));
    EXPECT_EQ(eng::images().naturalSize(path).x, 0);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("leads outside the assets folder"), std::string::npos) << warnings[0];
  }
  // Inside the folder: a "." part, and dots within a name, are fine.
  for (const char* path : {"img/inside.png", "img/./inside.png"}) EXPECT_EQ(eng::images().naturalSize(path).x, 4) << path;
  EXPECT_TRUE(eng::Resources::staysInside("img/..hidden..png"));
  fs::remove(outside);
}

TEST_F(GfxTest, BrokenVariantFallsBackToThePlainPicture) {
  writeSolidPng("img/v.png", 10, 10, 0xffff0000);
  writeFile("img/v@2x.png", "garbage");
  eng::setScreen(960, 640);
  eng::PictureRef p = eng::images().get("img/v.png");
  ASSERT_NE(p->surface, nullptr);
  EXPECT_EQ(p->file, "img/v.png");
  EXPECT_EQ(countWarnings("broken image: img/v@2x.png (not a PNG file)"), 1);
}

TEST_F(GfxTest, TransparentPixelsTakeTheirNeighboursColour) {
  // Left half opaque red, right half transparent black: after loading, the
  // transparent column next to the red one is red (still transparent), so a
  // filtered edge fades to red, not to black.
  writePng("img/edge.png", 4, 1, [](int x, int) { return x < 2 ? 0xffff0000u : 0x00000000u; });
  eng::PictureRef p = eng::images().get("img/edge.png");
  ASSERT_NE(p->surface, nullptr);
  auto* px = static_cast<const uint32_t*>(p->surface->pixels);
  EXPECT_EQ(px[2], 0x00ff0000u);
  EXPECT_EQ(px[1], 0xffff0000u);
}

TEST_F(GfxTest, BudgetDropsLeastRecentlyUsedButKeepsPicturesInUse) {
  for (int i = 0; i < 4; ++i) writeSolidPng("img/p" + std::to_string(i) + ".png", 64, 64, 0xff112233);
  size_t one = 64 * 64 * 4;
  eng::images().setBudget(2 * one);
  eng::PictureRef held = eng::images().get("img/p0.png");
  for (int i = 1; i < 4; ++i) eng::images().get("img/p" + std::to_string(i) + ".png");
  EXPECT_LE(eng::images().bytesHeld(), 2 * one);
  // Dropped from the store, the held picture is still whole for whoever draws it.
  ASSERT_NE(held->surface, nullptr);
  EXPECT_EQ(static_cast<const uint32_t*>(held->surface->pixels)[0], 0xff112233u);
  eng::images().setBudget(size_t{256} << 20);
}

}  // namespace

namespace {
std::string readAsset(const std::string& rel) {
  std::ifstream in(std::string(TARIMBO_SOURCE_DIR) + "/assets/" + rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST_F(GfxTest, APictureCutAtAnyLengthIsAWarningAndAStandIn) {
  // A palette picture with a transparency chunk, as most of ours are.
  const std::string whole = readAsset("clock/center.png");
  ASSERT_GT(whole.size(), 100u);
  ASSERT_NE(whole.find("tRNS"), std::string::npos);
  for (size_t n = 1; n < whole.size(); ++n) {
    std::string path = "img/cut" + std::to_string(n) + ".png";
    writeFile(path, whole.substr(0, n));
    EXPECT_EQ(eng::images().get(path)->surface, nullptr) << n;
  }
  EXPECT_EQ(warnings.size(), whole.size() - 1);
  for (auto& w : warnings) EXPECT_EQ(w.rfind("broken image: img/cut", 0), 0u) << w;
  writeFile("img/whole.png", whole);
  EXPECT_NE(eng::images().get("img/whole.png")->surface, nullptr);
}

TEST_F(GfxTest, OnlyPngIsReadAndDamageAnywhereIsRefused) {
  const std::string good = readAsset("clock/center.png");
  std::string badCrc = good;
  badCrc[good.find("IDAT") + 6] ^= 0x55;  // a byte of the image data, its CRC now wrong
  std::string afterEnd = good.substr(0, good.find("IEND") - 4);  // no end chunk at all
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>", "not a PNG file"},
      {"xcf", "gimp xcf file\0v011", "not a PNG file"},
      {"bmp", "BM" + std::string(60, '\0'), "not a PNG file"},
      {"damaged data", badCrc, "a chunk is damaged"},
      {"no end", afterEnd, "the file is cut short"},
  };
  for (auto& c : cases) {
    std::string path = std::string("img/") + c.name + ".png";
    writeFile(path, c.bytes);
    EXPECT_EQ(eng::images().get(path)->surface, nullptr) << c.name;
    EXPECT_EQ(countWarnings("broken image: " + path + " (" + c.why + ")"), 1) << c.name;
  }
}

TEST_F(GfxTest, AskingChecksTheFileButOnlyThePixelsBeingNeededDecodesThem) {
  // A headless run that takes no shot lays scenes out from the headers alone.
  const std::string good = readAsset("clock/center.png");
  writeFile("img/good.png", good);
  // Image data that does not inflate, under a CRC made right: only decoding finds it.
  std::string bad = good;
  const size_t idat = bad.find("IDAT");
  const uint32_t length = static_cast<uint8_t>(bad[idat - 4]) << 24 | static_cast<uint8_t>(bad[idat - 3]) << 16 |
                          static_cast<uint8_t>(bad[idat - 2]) << 8 | static_cast<uint8_t>(bad[idat - 1]);
  for (size_t i = idat + 4; i < idat + 4 + length; ++i) bad[i] = '\x55';
  uint32_t crc = 0xffffffffu;
  for (size_t i = idat; i < idat + 4 + length; ++i) {
    crc ^= static_cast<uint8_t>(bad[i]);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  crc = ~crc;
  for (int k = 0; k < 4; ++k) bad[idat + 4 + length + k] = static_cast<char>(crc >> (24 - 8 * k));
  writeFile("img/bad-data.png", bad);
  for (const char* p : {"img/good.png", "img/bad-data.png"}) {
    eng::images().request(p);
    EXPECT_GT(eng::images().naturalSize(p).x, 0) << p;
  }
  EXPECT_EQ(eng::images().bytesHeld(), 0u);
  EXPECT_TRUE(warnings.empty());
  EXPECT_NE(eng::images().get("img/good.png")->surface, nullptr);
  EXPECT_GT(eng::images().bytesHeld(), 0u);
  EXPECT_EQ(eng::images().get("img/bad-data.png")->surface, nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.empty() ? "" : warnings[0].substr(0, 30), "broken image: img/bad-data.png");
}

TEST_F(GfxTest, PicturesDecodeToTheSamePixelsAsSdlImage) {
  // One of each kind the assets hold: 8-bit and 4-bit palettes, with and without transparency.
  for (const char* rel : {"clock/center.png", "clock/minute-hand.png", "img/games/shapes/artBoardBG.png",
                          "img/games/painting/paintBg1.png"}) {
    SCOPED_TRACE(rel);
    std::string bytes = readAsset(rel);
    std::string error;
    eng::Pixels ours = eng::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    ASSERT_FALSE(ours.empty()) << error;
    SDL_Surface* raw = IMG_Load((std::string(TARIMBO_SOURCE_DIR) + "/assets/" + rel).c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(ours.width, theirs->w);
    ASSERT_EQ(ours.height, theirs->h);
    int differ = 0;
    for (int y = 0; y < ours.height; ++y)
      for (int x = 0; x < ours.width; ++x) {
        uint32_t a = ours.row(y)[x];
        uint32_t b = static_cast<uint32_t*>(theirs->pixels)[y * (theirs->pitch / 4) + x];
        differ += a != b;
      }
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(theirs);
  }
}

// ---- edges bled by the art build

namespace {

uint32_t crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// The file with the art build's mark put right after its header.
std::string marked(const std::string& png) {
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const std::string body = std::string("blEd") + '\x01';
  return png.substr(0, 33) + be(1) + body + be(crc(body)) + png.substr(33);
}

int pixelsThatDiffer(const eng::Pixels& a, const eng::Pixels& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += a.row(y)[x] != b.row(y)[x];
  return n;
}

}  // namespace

TEST_F(GfxTest, AMarkedPictureIsTakenAsItIsAndAnUnmarkedOneIsBled) {
  writePng("img/edge.png", 4, 1, [](int x, int) { return x < 2 ? 0xffff0000u : 0x00000000u; });
  std::ifstream in(root / "img/edge.png", std::ios::binary);
  const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  writeFile("img/marked.png", marked(plain));
  auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
  EXPECT_FALSE(eng::pngEdgesBled(bytes(plain), plain.size()));
  EXPECT_TRUE(eng::pngEdgesBled(bytes(marked(plain)), plain.size() + 13));
  // The mark only counts before the image data, and a cut file is no mark.
  EXPECT_FALSE(eng::pngEdgesBled(bytes(plain), 40));
  EXPECT_FALSE(eng::pngEdgesBled(bytes(marked(plain)), 36));

  auto px = [](const eng::PictureRef& p) { return static_cast<const uint32_t*>(p->surface->pixels)[2]; };
  EXPECT_EQ(px(eng::images().get("img/edge.png")), 0x00ff0000u);
  EXPECT_EQ(px(eng::images().get("img/marked.png")), 0x00000000u);
  EXPECT_TRUE(warnings.empty());
}

// The loader skips the work for the app's own pictures, so each must already be
// exactly what the work would make of it.
TEST(ShippedPictures, AreMarkedAndAlreadyBled) {
  int files = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(TARIMBO_SOURCE_DIR) + "/assets")) {
    if (f.path().extension() != ".png") continue;
    SCOPED_TRACE(f.path().string());
    ++files;
    std::ifstream in(f.path(), std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const uint8_t*>(png.data());
    EXPECT_TRUE(eng::pngEdgesBled(bytes, png.size())) << "run python3 art/bleed.py";
    std::string error;
    eng::Pixels p = eng::decodePng(bytes, png.size(), error);
    ASSERT_FALSE(p.empty()) << error;
    eng::Pixels again = eng::Pixels::make(p.width, p.height);
    std::copy_n(p.argb.get(), p.width * p.height, again.argb.get());
    eng::bleedEdges(again);
    EXPECT_EQ(pixelsThatDiffer(p, again), 0);
  }
  EXPECT_GT(files, 100);
}

// ---- background decoding (the window's way)

class BackgroundDecoding : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    eng::images().setBackgroundDecoding(true);
  }
  void TearDown() override {
    eng::images().setBackgroundDecoding(false);
    GfxTest::TearDown();
  }
  // Frames go by until the picture may be drawn; false if it never comes.
  bool drawnWithin(const std::string& path, uint64_t& frame, int frames = 5000) {
    for (int i = 0; i < frames; ++i, ++frame) {
      if (eng::images().ready(path, frame)) return true;
      SDL_Delay(1);
    }
    return false;
  }
};

TEST_F(BackgroundDecoding, SizeAtOncePixelsLaterTheSameAsDecodedWhereAsked) {
  writePng("img/a.png", 30, 20, [](int x, int y) { return x < 10 ? 0x00000000u : 0xff000000u | (x * 8 << 8) | y; });
  writePng("img/a@2x.png", 60, 40, [](int x, int y) { return x < 20 ? 0x00000000u : 0xff000000u | (x * 4 << 8) | y; });
  eng::Point size = eng::images().naturalSize("img/a.png");
  EXPECT_FLOAT_EQ(size.x, 30);
  EXPECT_FLOAT_EQ(size.y, 20);
  uint64_t frame = 1;
  ASSERT_TRUE(drawnWithin("img/a.png", frame));
  eng::PictureRef background = eng::images().get("img/a.png");
  ASSERT_NE(background->surface, nullptr);
  EXPECT_EQ(background->file, "img/a@2x.png");

  eng::images().setBackgroundDecoding(false);
  eng::images().clear();
  eng::PictureRef asked = eng::images().get("img/a.png");
  ASSERT_NE(asked->surface, nullptr);
  EXPECT_EQ(pixelsThatDiffer(background->pixels, asked->pixels), 0);  // edges bled alike
  EXPECT_TRUE(warnings.empty());
}

TEST_F(BackgroundDecoding, GetWaitsAndTurningItOffFinishesEveryPicture) {
  for (int i = 0; i < 6; ++i) writeSolidPng("img/p" + std::to_string(i) + ".png", 200, 200, 0xff336699);
  for (int i = 0; i < 6; ++i) eng::images().request("img/p" + std::to_string(i) + ".png");
  eng::PictureRef last = eng::images().get("img/p5.png");  // whether a worker has it or not
  ASSERT_NE(last->surface, nullptr);
  EXPECT_EQ(static_cast<const uint32_t*>(last->surface->pixels)[7], 0xff336699u);
  eng::images().setBackgroundDecoding(false);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(eng::images().ready("img/p" + std::to_string(i) + ".png", 1));
  EXPECT_EQ(eng::images().bytesHeld(), size_t{6} * 200 * 200 * 4);
}

TEST_F(BackgroundDecoding, MissingAndDamagedFilesWarnWhenAskedFor) {
  writeFile("img/cut.png", readAsset("clock/center.png").substr(0, 60));
  eng::images().request("img/none.png");
  eng::images().request("img/cut.png");
  EXPECT_EQ(countWarnings("missing image: img/none.png"), 1);
  EXPECT_EQ(countWarnings("broken image: img/cut.png (the file is cut short)"), 1);
  uint64_t frame = 1;
  EXPECT_TRUE(drawnWithin("img/none.png", frame));  // ready at once, as the empty stand-in
  EXPECT_EQ(eng::images().get("img/cut.png")->surface, nullptr);
}

TEST_F(BackgroundDecoding, AFrameTakesAShareOfNewTexturesAndTheNextFrameTheRest) {
  // Each one is 4 MiB of pixels: a frame takes the first, and the second must wait.
  writeSolidPng("img/big1.png", 1024, 1024, 0xff112233);
  writeSolidPng("img/big2.png", 1024, 1024, 0xff445566);
  writeSolidPng("img/small.png", 8, 8, 0xff778899);
  for (auto* p : {"img/big1.png", "img/big2.png", "img/small.png"}) eng::images().get(p);  // decoded
  EXPECT_TRUE(eng::images().ready("img/big1.png", 10));
  EXPECT_FALSE(eng::images().ready("img/big2.png", 10));
  EXPECT_TRUE(eng::images().ready("img/small.png", 10));
  EXPECT_TRUE(eng::images().ready("img/big2.png", 11));
}

TEST_F(BackgroundDecoding, AScenePastTheBudgetArrivesOverFramesEachPictureDecodedOnce) {
  // Four pictures of 4 MiB against a budget of one: a frame takes one or two, and
  // none waits in the store long enough to be dropped and decoded again.
  eng::images().setBudget(size_t{4} << 20);
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    paths.push_back("img/big" + std::to_string(i) + ".png");
    writeSolidPng(paths.back(), 1024, 1024, 0xff000000u | static_cast<uint32_t>(i));
  }
  const uint64_t before = eng::images().decoded();
  for (auto& p : paths) eng::images().request(p);
  SDL_Delay(500);  // the workers are done with all four, as when a frame comes late
  std::set<std::string> drawn;
  for (uint64_t frame = 1; frame < 5000 && drawn.size() < paths.size(); ++frame) {
    for (auto& p : paths) {
      if (drawn.count(p) || !eng::images().ready(p, frame)) continue;
      ASSERT_NE(eng::images().get(p)->surface, nullptr);
      eng::images().dropPixels(p);  // what the renderer does once it has the texture
      drawn.insert(p);
    }
    SDL_Delay(1);
  }
  EXPECT_EQ(drawn.size(), paths.size());
  EXPECT_EQ(eng::images().decoded() - before, paths.size());
}

// ---- what a scene holds

TEST_F(GfxTest, AScenesPicturesGoWithItUnlessTheNextSceneAsksForThem) {
  for (const char* p : {"img/a.png", "img/b.png", "img/c.png"}) writeSolidPng(p, 32, 32, 0xff224466);
  const size_t one = 32 * 32 * 4;
  // Each scene's pictures decoded (as for a shot): asking alone decodes nothing.
  eng::images().markScene();
  eng::images().get("img/a.png");
  eng::images().get("img/b.png");
  eng::images().markScene();  // the next scene is built while the first still shows
  eng::images().get("img/b.png");
  eng::images().get("img/c.png");
  EXPECT_EQ(eng::images().bytesHeld(), 3 * one);
  const uint64_t decoded = eng::images().decoded();
  eng::images().sceneGone();
  EXPECT_EQ(eng::images().bytesHeld(), 2 * one);
  EXPECT_FLOAT_EQ(eng::images().naturalSize("img/a.png").x, 32);  // its size stays known
  EXPECT_EQ(eng::images().decoded(), decoded);
  ASSERT_NE(eng::images().get("img/a.png")->surface, nullptr);  // and it comes back when asked for
  EXPECT_EQ(eng::images().decoded(), decoded + 1);
}

TEST_F(GfxTest, APictureThatIsATextureIsNotDecodedAgainUntilTheTextureGoes) {
  writeSolidPng("img/icon.png", 16, 16, 0xff224466);
  ASSERT_NE(eng::images().get("img/icon.png")->surface, nullptr);
  eng::images().dropPixels("img/icon.png");  // a renderer has made its texture
  const uint64_t decoded = eng::images().decoded();
  eng::images().request("img/icon.png");  // the next scene shows it too
  eng::images().naturalSize("img/icon.png");
  EXPECT_EQ(eng::images().decoded(), decoded);
  EXPECT_EQ(eng::images().bytesHeld(), 0u);
  eng::images().textureGone("img/icon.png");
  eng::images().request("img/icon.png");
  EXPECT_EQ(eng::images().decoded(), decoded + 1);
  // A renderer without the texture gets the pixels whatever the others hold.
  eng::images().dropPixels("img/icon.png");
  EXPECT_TRUE(eng::images().ready("img/icon.png", 1));
  EXPECT_NE(eng::images().get("img/icon.png")->surface, nullptr);
}

TEST_F(BackgroundDecoding, WorkersDecodeAheadOnlySoFarButAlwaysWhatIsWaitedFor) {
  const size_t big = size_t{4} << 20;  // 1024 x 1024
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) {
    paths.push_back("img/big" + std::to_string(i) + ".png");
    writeSolidPng(paths.back(), 1024, 1024, 0xff000000u | static_cast<uint32_t>(i));
  }
  eng::images().markScene();
  for (auto& p : paths) eng::images().request(p);
  for (int i = 0; i < 5000 && eng::images().bytesAhead() < eng::Images::kDecodeAhead; ++i) SDL_Delay(1);
  SDL_Delay(300);  // the workers would go on here if nothing held them
  const size_t ahead = eng::images().bytesAhead();
  EXPECT_GE(ahead, eng::Images::kDecodeAhead);
  EXPECT_LT(ahead, eng::Images::kDecodeAhead + 2 * big);  // each worker may start one more
  uint64_t frame = 1;
  EXPECT_TRUE(drawnWithin(paths.back(), frame));  // the renderer's wait goes past the limit
  // A scene that goes takes its pictures' pixels with it, decoded or not.
  eng::images().markScene();
  eng::images().sceneGone();
  EXPECT_EQ(eng::images().bytesAhead(), 0u);
  EXPECT_EQ(eng::images().bytesHeld(), 0u);
}

// ---- no SDL on the workers

TEST_F(BackgroundDecoding, WorkersMakeNoSdlCallWhateverBecomesOfTheirPictures) {
  // Unmarked pictures with transparent edges (the workers bleed them), some taken in,
  // some let go while the workers have them (a job a worker then drops is its last owner).
  std::vector<std::string> kept, dropped;
  for (int i = 0; i < 8; ++i) {
    (i % 2 ? dropped : kept).push_back("img/p" + std::to_string(i) + ".png");
    writePng((i % 2 ? dropped : kept).back(), 300, 200,
             [i](int x, int) { return x < 20 ? 0x00000000u : 0xff000000u | static_cast<uint32_t>(i * 20); });
  }
  eng::test::SdlCallsOffThisThread sdl;
  eng::images().markScene();
  for (auto& p : dropped) eng::images().request(p);
  eng::images().markScene();
  for (auto& p : kept) eng::images().request(p);
  eng::images().sceneGone();  // the first scene's pictures, decoded or on their way
  uint64_t frame = 1;
  for (auto& p : kept) {
    ASSERT_TRUE(drawnWithin(p, frame));
    const eng::PictureRef pic = eng::images().get(p);
    ASSERT_NE(pic->surface, nullptr);  // its surface made here, on the frame thread
    const auto* row = static_cast<const uint32_t*>(pic->surface->pixels);
    EXPECT_EQ(row[19], row[20] & 0xffffffu) << p;  // bled on the worker
    eng::images().dropPixels(p);
  }
  eng::images().setBackgroundDecoding(false);  // every worker done
  EXPECT_EQ(sdl.count(), 0);
}
