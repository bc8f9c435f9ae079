// Shared helpers of the graphics tests: an engine of each test's own whose
// resource folder is a scratch one with pictures written on the fly, the
// warnings it reports, and pixels read back from an offscreen frame.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/images.h"
#include "engine/graphics/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/graphics/text_engine.h"
#include "tests/support/engine_up.h"

namespace gfxtest {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

inline std::string describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Whether two colours agree within `tol` per channel.
inline ::testing::AssertionResult near(Rgb got, Rgb want, int tol = 3) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << describe(got) << ", want " << describe(want);
}

inline Rgb pixel(SDL_Surface* s, int x, int y) {
  uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = fs::temp_directory_path() / ("tarimbo-gfx-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "img");
    engine.emplace(eng::test::EngineOptions{
        .resourceRoot = root.string(),
        .onWarn = [this](const std::string& m) { warnings.push_back(m); },
        .audio = false,
    });
  }

  void TearDown() override {
    engine.reset();
    fs::remove_all(root);
  }

  // Writes a w × h PNG at resource path `rel`; `fill(x, y)` gives each pixel as 0xAARRGGBB.
  template <class Fill>
  void writePng(const std::string& rel, int w, int h, Fill fill) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = fill(x, y);
    fs::create_directories((root / rel).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, (root / rel).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  void writeSolidPng(const std::string& rel, int w, int h, uint32_t argb) {
    writePng(rel, w, h, [argb](int, int) { return argb; });
  }
  void writeFile(const std::string& rel, const std::string& bytes) {
    fs::create_directories((root / rel).parent_path());
    FILE* f = std::fopen((root / rel).string().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  int countWarnings(const std::string& msg) const {
    int n = 0;
    for (auto& w : warnings) n += w == msg;
    return n;
  }

  fs::path root;
  std::vector<std::string> warnings;
  std::optional<eng::test::EngineUp> engine;
};

}  // namespace gfxtest
