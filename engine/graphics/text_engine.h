// Fonts and text: fonts by name through the font table "fonts/fonts.json",
// measured with HarfBuzz (so layouts agree with hb-shape to the point) and
// rendered with SDL_ttf at the screen's pixel scale so text stays sharp.
// Bengali is shaped: conjuncts and vowel signs come out as the font means them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"

struct SDL_Surface;
struct _TTF_Font;
struct hb_buffer_t;

namespace eng {

enum class TextAlign { Left, Center, Right };

// A text broken into lines, in points.
struct TextLayout {
  struct Line {
    std::string text;
    float width = 0;  // advance width
  };
  std::vector<Line> lines;
  float width = 0;     // the widest line
  float height = 0;    // first line's top to last line's bottom
  float ascent = 0;    // top of a line to its baseline
  float lineSkip = 0;  // baseline to baseline
};

// Text rendered white on transparent (colour it when drawing). Its top-left
// corner lies at (x, y) points from the top-left of the text's box.
struct RenderedText {
  SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller; null when there is nothing to draw
  float x = 0, y = 0;
  float pixelsPerPoint = 1;
};

class TextEngine {
 public:
  static constexpr const char* kFontTable = "fonts/fonts.json";
  static constexpr const char* kSystemFont = "native.systemFont";

  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Forgets the font table and every font, so the next use reads them again.
  void reset();

  // One line when wrapWidth is 0, else broken at blanks to fit wrapWidth points (a
  // word wider than that gets a line of its own); each paragraph is shaped once, so
  // long texts wrap in linear time. "\n" always breaks.
  TextLayout layout(const std::string& font, float size, const std::string& text, float wrapWidth);
  Point measure(const std::string& font, float size, const std::string& text, float wrapWidth);
  // The laid-out text at `pixelScale` pixels per point, each line aligned in a
  // box as wide as wrapWidth (or the text itself when 0). A font that cannot draw
  // it is a `warn`, and the system font (which has the Bengali letters too) draws
  // it from then on. Only lines [firstLine, firstLine + lineCount) when given: each
  // where it lies in the whole, so the pieces of a long text, made one at a time,
  // show it as one.
  RenderedText render(const std::string& font, float size, const std::string& text, float wrapWidth,
                      TextAlign align, float pixelScale, size_t firstLine = 0, size_t lineCount = SIZE_MAX);

 private:
  struct FontFile;
  FontFile* resolve(const std::string& name);
  FontFile* loadFile(const std::string& path, const std::string& name);
  void loadTable();
  void shape(FontFile& f, const std::string& text);  // into buffer_
  float advance(FontFile& f, float size, const std::string& text);
  std::vector<float> advancesTo(FontFile& f, float size, const std::string& text);
  _TTF_Font* sized(FontFile& f, int pixels);

  bool tableLoaded_ = false, tableMissing_ = false;
  std::map<std::string, std::string> table_;  // font name -> resource path
  std::unordered_map<std::string, std::unique_ptr<FontFile>> files_;  // by path; null when unusable
  std::map<std::pair<FontFile*, int>, _TTF_Font*> sizes_;
  std::unordered_set<std::string> warned_;
  std::unordered_set<const FontFile*> cannotRender_;  // opened, but SDL_ttf draws nothing with them
  hb_buffer_t* buffer_ = nullptr;  // reused by every measurement
};

// The live engine's text engine (engine.h), which every Text measures itself with. It
// reads the font table on first use, so after changing the resource folder call reset().
TextEngine& textEngine();

// Whether the text holds Bengali letters (they need the "Beng" script to shape).
bool hasBengali(const std::string& text);

}  // namespace eng
