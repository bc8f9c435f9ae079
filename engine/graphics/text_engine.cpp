#include "engine/graphics/text_engine.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/services/resources.h"
#include "engine/base/trace.h"
#include "engine/base/json_guard.h"

namespace eng {

// One font file: its bytes (SDL_ttf and HarfBuzz both read them in place) and
// HarfBuzz's unscaled font, whose advances are in font units.
struct TextEngine::FontFile {
  std::vector<uint8_t> bytes;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  float upem = 1000;
  float ascender = 0, descender = 0, lineGap = 0;  // font units; descender below the baseline is negative

  ~FontFile() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
  }
};

namespace {

// Lines of a paragraph: runs between "\n".
std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

std::vector<std::string> words(const std::string& paragraph) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < paragraph.size()) {
    while (i < paragraph.size() && paragraph[i] == ' ') ++i;
    size_t j = paragraph.find(' ', i);
    if (j == std::string::npos) j = paragraph.size();
    if (j > i) out.push_back(paragraph.substr(i, j - i));
    i = j;
  }
  return out;
}

void setScript(TTF_Font* f, const std::string& text) {
  // "Zzzz" (unknown) lets HarfBuzz take the script from the text itself.
  TTF_SetFontScriptName(f, hasBengali(text) ? "Beng" : "Zzzz");
  TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
}

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A TrueType or OpenType file whose table directory points only inside the file.
// A file cut short fails this, where HarfBuzz and FreeType would quietly make do
// with what is left and draw nothing.
bool wholeFontFile(const std::vector<uint8_t>& b) {
  if (b.size() < 12) return false;
  if (std::memcmp(b.data(), "ttcf", 4) == 0) return true;  // a collection: left to FreeType
  size_t tables = static_cast<size_t>(b[4]) << 8 | b[5];
  if (tables == 0 || 12 + 16 * tables > b.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const uint8_t* rec = b.data() + 12 + 16 * i;
    uint64_t offset = be32(rec + 8), length = be32(rec + 12);
    if (offset + length > b.size()) return false;
  }
  return true;
}

}  // namespace

bool hasBengali(const std::string& text) {
  // U+0980..U+09FF is E0 A6 80 .. E0 A7 BF in UTF-8.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]), d = static_cast<unsigned char>(text[i + 1]);
    if (c == 0xE0 && (d == 0xA6 || d == 0xA7)) return true;
  }
  return false;
}

TextEngine::TextEngine() {
  if (!TTF_WasInit()) TTF_Init();
  buffer_ = hb_buffer_create();
}

TextEngine::~TextEngine() {
  reset();
  hb_buffer_destroy(buffer_);
}

void TextEngine::reset() {
  // Fonts left open after SDL_ttf was shut down must not be closed again.
  if (TTF_WasInit())
    for (auto& [key, f] : sizes_) TTF_CloseFont(f);
  sizes_.clear();
  files_.clear();
  table_.clear();
  warned_.clear();
  tableLoaded_ = tableMissing_ = false;
}

void TextEngine::loadTable() {
  tableLoaded_ = true;
  auto text = resources().readText(kFontTable);
  nlohmann::json j;
  if (text) j = parseJsonGuarded(*text, 8);
  if (!text || !j.is_object()) {
    trace().warn(std::string("missing font table: ") + kFontTable);
    tableMissing_ = true;
    return;
  }
  for (auto& [name, path] : j.items())
    if (path.is_string()) table_[name] = path.get<std::string>();
}

TextEngine::FontFile* TextEngine::loadFile(const std::string& path, const std::string& name) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second.get();
  auto f = std::make_unique<FontFile>();
  if (auto bytes = resources().read(path)) f->bytes = std::move(*bytes);
  if (!f->bytes.empty()) {
    f->blob = hb_blob_create(reinterpret_cast<const char*>(f->bytes.data()), static_cast<unsigned>(f->bytes.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    f->face = hb_face_create(f->blob, 0);
    f->font = hb_font_create(f->face);
    f->upem = static_cast<float>(hb_face_get_upem(f->face));
    hb_font_extents_t ext{};
    hb_font_get_h_extents(f->font, &ext);
    f->ascender = static_cast<float>(ext.ascender);
    f->descender = static_cast<float>(ext.descender);
    f->lineGap = static_cast<float>(ext.line_gap);
  }
  // An unreadable file, or one HarfBuzz finds no glyphs in, is no font.
  if (f->bytes.empty() || hb_face_get_glyph_count(f->face) == 0 || f->ascender - f->descender <= 0) {
    trace().warn("missing font: " + name + " (" + path + ")");
    f.reset();
  } else if (!wholeFontFile(f->bytes) || !sized(*f, 16)) {
    trace().warn("broken font: " + name + " (" + path + ")");
    sizes_.erase(std::make_pair(f.get(), 16));  // the failed probe, remembered by a pointer about to go
    f.reset();
  }
  return files_.emplace(path, std::move(f)).first->second.get();
}

TextEngine::FontFile* TextEngine::resolve(const std::string& name) {
  if (!tableLoaded_) loadTable();
  if (tableMissing_) return nullptr;  // warned once already; every font is missing
  auto it = table_.find(name);
  if (it == table_.end()) {
    if (warned_.insert(name).second) trace().warn("unknown font: " + name);
    if (name == kSystemFont) return nullptr;
    return resolve(kSystemFont);
  }
  FontFile* f = loadFile(it->second, name);
  if ((!f || cannotRender_.count(f)) && name != kSystemFont) return resolve(kSystemFont);
  return f;
}

void TextEngine::shape(FontFile& f, const std::string& text) {
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, -1);
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  if (hasBengali(text)) hb_buffer_set_script(buffer_, HB_SCRIPT_BENGALI);
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(f.font, buffer_, nullptr, 0);
}

float TextEngine::advance(FontFile& f, float size, const std::string& text) {
  if (text.empty()) return 0;
  shape(f, text);
  unsigned n = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &n);
  long sum = 0;
  for (unsigned i = 0; i < n; ++i) sum += pos[i].x_advance;
  return static_cast<float>(sum) * size / f.upem;
}

std::vector<float> TextEngine::advancesTo(FontFile& f, float size, const std::string& text) {
  // at[b]: the advance of every glyph whose cluster starts before byte b. Clusters
  // never straddle a blank, so a run of words between blanks measures at[end] - at[start].
  std::vector<float> at(text.size() + 1, 0);
  if (text.empty()) return at;
  shape(f, text);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &n);
  std::vector<long> perByte(text.size(), 0);
  for (unsigned i = 0; i < n; ++i)
    if (info[i].cluster < text.size()) perByte[info[i].cluster] += pos[i].x_advance;
  long sum = 0;
  for (size_t b = 0; b < text.size(); ++b) {
    sum += perByte[b];
    at[b + 1] = static_cast<float>(sum) * size / f.upem;
  }
  return at;
}

TextLayout TextEngine::layout(const std::string& font, float size, const std::string& text, float wrapWidth) {
  TextLayout out;
  FontFile* f = resolve(font);
  if (!f || size <= 0) {
    // No font at all: a rough box so layouts stay sane; nothing is drawn.
    out.ascent = size * 0.9f;
    out.lineSkip = out.height = size * 1.2f;
    return out;
  }
  float k = size / f->upem;
  out.ascent = f->ascender * k;
  float lineHeight = (f->ascender - f->descender) * k;
  out.lineSkip = lineHeight + f->lineGap * k;
  for (const std::string& para : paragraphs(text)) {
    if (wrapWidth <= 0) {
      out.lines.push_back({para, advance(*f, size, para)});
      continue;
    }
    // The paragraph is shaped once, its words joined by single blanks; each line is
    // then as many words as fit, measured from that one shaping.
    std::vector<std::string> ws = words(para);
    std::string joined;
    std::vector<std::pair<size_t, size_t>> spans;  // each word's bytes in `joined`
    for (auto& w : ws) {
      if (!joined.empty()) joined += ' ';
      spans.push_back({joined.size(), joined.size() + w.size()});
      joined += w;
    }
    std::vector<float> at = advancesTo(*f, size, joined);
    size_t first = 0;  // the line's first word
    for (size_t i = 1; i <= spans.size(); ++i) {
      bool end = i == spans.size();
      // A word wider than the line gets a line of its own.
      if (!end && at[spans[i].second] - at[spans[first].first] <= wrapWidth) continue;
      size_t a = spans.empty() ? 0 : spans[first].first, b = spans.empty() ? 0 : spans[i - 1].second;
      out.lines.push_back({joined.substr(a, b - a), at[b] - at[a]});
      first = i;
    }
    if (spans.empty()) out.lines.push_back({});
  }
  for (auto& l : out.lines) out.width = std::max(out.width, l.width);
  out.height = static_cast<float>(out.lines.size() - 1) * out.lineSkip + lineHeight;
  return out;
}

Point TextEngine::measure(const std::string& font, float size, const std::string& text, float wrapWidth) {
  TextLayout l = layout(font, size, text, wrapWidth);
  return {l.width, l.height};
}

TTF_Font* TextEngine::sized(FontFile& f, int pixels) {
  auto key = std::make_pair(&f, pixels);
  auto it = sizes_.find(key);
  if (it != sizes_.end()) return it->second;
  SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
  // Subpixel positions keep the rendered line as wide as the measured one.
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
  sizes_[key] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

RenderedText TextEngine::render(const std::string& font, float size, const std::string& text, float wrapWidth,
                                TextAlign align, float pixelScale, size_t firstLine, size_t lineCount) {
  RenderedText out;
  FontFile* f = resolve(font);
  if (!f || size <= 0 || pixelScale <= 0) return out;
  TextLayout l = layout(font, size, text, wrapWidth);
  int pixels = std::max(1, static_cast<int>(std::lround(size * pixelScale)));
  TTF_Font* ttf = sized(*f, pixels);
  // A font that opens but draws nothing (damaged glyph data) gives way to the system font.
  auto cannotRender = [&] {
    cannotRender_.insert(f);
    if (warned_.insert("render:" + font).second) trace().warn("font cannot draw text: " + font);
    if (font == kSystemFont || resolve(kSystemFont) == f) return out;
    return render(kSystemFont, size, text, wrapWidth, align, pixelScale, firstLine, lineCount);
  };
  if (!ttf) return cannotRender();
  float ppp = static_cast<float>(pixels) / size;
  float boxWidth = wrapWidth > 0 ? wrapWidth : l.width;

  // Each line rendered on its own, placed by its baseline; then all of them
  // merged into one white surface whose alpha is the union of their coverage.
  struct Placed {
    SDL_Surface* s;
    int x, y;
  };
  std::vector<Placed> placed;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool failed = false;
  const size_t endLine = firstLine + std::min(lineCount, l.lines.size() - std::min(firstLine, l.lines.size()));
  for (size_t i = firstLine; i < endLine; ++i) {
    const auto& line = l.lines[i];
    if (line.text.empty()) continue;
    setScript(ttf, line.text);
    SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, line.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
      failed = true;
      continue;
    }
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (!(s = c)) continue;
    }
    float slack = boxWidth - line.width;
    float ax = align == TextAlign::Left ? 0 : align == TextAlign::Center ? slack / 2 : slack;
    float baseline = static_cast<float>(i) * l.lineSkip + l.ascent;
    Placed p{s, static_cast<int>(std::lround(ax * ppp)),
             static_cast<int>(std::lround(baseline * ppp)) - TTF_FontAscent(ttf)};
    if (placed.empty()) x0 = p.x, y0 = p.y, x1 = p.x + s->w, y1 = p.y + s->h;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + s->w), y1 = std::max(y1, p.y + s->h);
    placed.push_back(p);
  }
  if (placed.empty()) return failed ? cannotRender() : out;

  SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_ARGB8888);
  if (all) {
    // White even where transparent, so filtering never darkens the edges.
    SDL_FillRect(all, nullptr, 0x00FFFFFF);
    for (const Placed& p : placed) {
      for (int y = 0; y < p.s->h; ++y) {
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.s->pixels) + y * p.s->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(all->pixels) + (p.y - y0 + y) * all->pitch) +
                    (p.x - x0);
        for (int x = 0; x < p.s->w; ++x) dst[x] = std::max(dst[x] >> 24, src[x] >> 24) << 24 | 0x00FFFFFF;
      }
    }
    out.surface = all;
    out.x = static_cast<float>(x0) / ppp;
    out.y = static_cast<float>(y0) / ppp;
    out.pixelsPerPoint = ppp;
  }
  for (const Placed& p : placed) SDL_FreeSurface(p.s);
  return out;
}

}  // namespace eng
