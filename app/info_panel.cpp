#include "app/info_panel.h"

#include <algorithm>
#include <cmath>

#include "shared/app_context.h"
#include "shared/gates.h"
#include "app/links.h"
#include "engine/display/objects.h"
#include "engine/display/touch.h"
#include "engine/graphics/letterbox.h"
#include "engine/services/system.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;
constexpr const char* kBold = "native.systemFontBold";
constexpr const char* kBengali = "SolaimanLipiNormal";
const eng::Color kBlack{0, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGold{1, 0.84f, 0, 1}, kGrey{0.3f, 0.3f, 0.3f, 1};
// The sheet and its tabs are opaque grey (not see-through at 0.8): the title picture and the
// logo beneath would otherwise show through the text and the tab labels.
const eng::Color kSheetGrey{0.8f, 0.8f, 0.8f, 1};
constexpr float kTabAlpha = 1;
constexpr float kHandOver = 10;     // movement that turns a touch on a link into a drag of the sheet
constexpr float kEndMargin = 20;    // below the last thing of a tab
constexpr float kLeft = 6, kIconLeft = 20, kIconGap = 8;

// The paragraphs of both instruction tabs, 1 to 24 without 15, and the
// picture of the control each one explains, where it has one.
struct Paragraph {
  int number;
  const char* icon = nullptr;    // the same in both tabs unless iconBN is given
  float divisor = 1;             // natural size / divisor
  const char* iconBN = nullptr;
};
const Paragraph kParagraphs[] = {
    {1},  {2, "img/home-icon.png", 6},   {3},  {4},  {5, "img/play-icon.png", 6.6f}, {6},
    {7, "img/book.png", 6.6f},          {8, "img/page1/raja.png", 27},   {9},  {10}, {11},
    {12, "img/record.png", 7.2f},       {13, "img/stop.png", 6.6f},      {14, "img/play-icon.png", 6.6f},
    {16}, {17, "img/title/shape.png", 3.7f}, {18}, {19, "img/title/food.png", 3.7f}, {20},
    {21, "img/title/paint.png", 3.7f},  {22}, {23, "img/brushIcon.png", 6.5f, "img/title/brushIcon.png"}, {24},
};
constexpr int kLastParagraph = 24;

// What differs between the two instruction tabs.
struct InstructionStyle {
  const char* prefix;  // "insEN" / "insBN"
  const char* font;
  float size;
  float gap, iconGap;  // above a paragraph, above a row with an icon
  float guideDy;       // the guide stands this far below the last paragraph
};
const InstructionStyle kEnglish{"insEN", kBold, 15, 10, 18, 100};
const InstructionStyle kBengaliStyle{"insBN", kBengali, 18, 12, 20, 130};

std::shared_ptr<eng::Image> picture(const std::string& file, float divisor, eng::Group& g) {
  auto img = eng::newImage(file, &g);
  img->width /= divisor;
  img->height /= divisor;
  img->anchorX = img->anchorY = 0;
  return img;
}

float bottom(const eng::DisplayObject& o) {
  // Every object here is placed by its top-left corner.
  if (auto* t = dynamic_cast<const eng::Text*>(&o)) return o.y + t->height();
  if (auto* i = dynamic_cast<const eng::Image*>(&o)) return o.y + i->height;
  return o.y;
}

}  // namespace

// Callbacks do nothing once the panel has gone (a touch is then not consumed).
std::function<void()> InfoPanel::guarded(std::function<void()> fn) const {
  return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (alive.lock()) fn();
  };
}

eng::TouchHandler InfoPanel::guarded(eng::TouchHandler fn) const {
  return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)](const eng::TouchEvent& e) {
    return alive.lock() && fn(e);
  };
}

InfoPanel::InfoPanel(eng::Scene& scene, InstructionHost& host) : scene_(scene), host_(host) {
  auto& d = app().myData;
  const auto& scr = eng::screen();
  gates::holdInput();  // the main menu's buttons stop acting at once

  auto en = eng::newGroup(), bn = eng::newGroup();
  en->name = "insGroupEN";
  bn->name = "insGroupBN";
  host_.insGroupEN = en;
  host_.insGroupBN = bn;

  root_ = eng::newGroup(&scene_.view());
  root_->name = "infoPanel";
  const float coverW = scr.right() - scr.left(), coverH = scr.bottom() - scr.top();
  // (a point past every screen edge, so its soft edge does not leave a light line there)
  cover_ = eng::newRect(kCx, kCy, coverW + 2, coverH + 2, root_.get());
  cover_->name = "coveringRectangle";
  cover_->fill = {0.2f, 0.2f, 0.2f, 1};
  cover_->alpha = 0;
  // The cover keeps every touch from the menu beneath; it closes the panel only once open.
  cover_->touch = guarded([this](const eng::TouchEvent& e) {
    if (closable_ && eng::touchEnded(e)) close();
    return true;
  });

  sheet_ = eng::make<eng::ScrollView>();
  sheet_->name = "infoSheet";
  sheet_->width = coverW - 110;
  sheet_->height = coverH - 100;
  sheet_->x = kCx;
  sheet_->y = kCy;
  sheet_->horizontalScrollDisabled = true;
  sheet_->isMomentumEnabled = true;
  sheet_->backgroundColor = kSheetGrey;
  sheet_->alpha = 0;
  root_->insert(sheet_);

  auto about = eng::newGroup();
  about->name = "infoGroup";
  auto privacy = eng::newGroup();
  privacy->name = "priGroup";
  tabs_ = {{"info", "About", about}, {"insBN", "ব্যবহার নির্দেশিকা", bn}, {"insEN", "Instructions", en},
           {"privacy", "Privacy", privacy}};
  buildTabs();

  // The groups go into the sheet first, so the guides can find their tabs in the scene.
  for (auto* g : {about.get(), en.get(), bn.get(), privacy.get()}) sheet_->content().insert(g->shared_from_this());
  buildAbout(*about);

  eng::Bounds lastBN = buildInstructions(*bn, true);
  d.dumpoInsPosXBN = lastBN.xMax + 10;
  d.dumpoInsPosYBN = lastBN.yMax + kBengaliStyle.guideDy;
  dumpoIconBN_ = loadActor("dumpo-instructionsBN", {&scene_, nullptr, &host_});
  eng::Bounds lastEN = buildInstructions(*en, false);
  d.dumpoInsPosX = lastEN.xMax + 10;
  d.dumpoInsPosY = lastEN.yMax + kEnglish.guideDy;
  dumpoIcon_ = loadActor("dumpo-instructions", {&scene_, nullptr, &host_});
  buildPrivacy(*privacy);

  for (auto& t : tabs_) t.height = extent(*t.group);
  // The guides stand below their last paragraph: the tab scrolls until they are whole.
  tabs_[1].height = std::max(tabs_[1].height, static_cast<float>(*d.dumpoInsPosYBN) + kEndMargin);
  tabs_[2].height = std::max(tabs_[2].height, static_cast<float>(*d.dumpoInsPosY) + kEndMargin);
  select(0);

  scene_.tweenTo(sheet_, eng::alphaTo(1, kFadeMs));
  for (auto& t : tabs_) {
    scene_.tweenTo(t.rect, eng::alphaTo(kTabAlpha, kFadeMs));
    scene_.tweenTo(t.text, eng::alphaTo(1, kFadeMs));
  }
  for (auto& t : fadingTexts_) scene_.tweenTo(t, eng::alphaTo(1, kTextFadeMs));
  scene_.tweenTo(cover_, eng::alphaTo(kCoverAlpha, kFadeMs, guarded([this] {
                   gates::holdInput();
                   closable_ = true;
                 })));
}

InfoPanel::~InfoPanel() {
  *alive_ = false;
  if (dumpoIcon_) dumpoIcon_->removeAnim();
  if (dumpoIconBN_) dumpoIconBN_->removeAnim();
  if (root_) root_->removeSelf();
}

void InfoPanel::buildTabs() {
  const float w = sheet_->width / 4 - 2, h = sheet_->height / 8;
  const float left = kCx - sheet_->width / 2, top = kCy - sheet_->height / 2;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    auto& t = tabs_[i];
    t.rect = eng::newRect(left + static_cast<float>(i) * (w + 2) + w / 2, top - h / 2, w, h, root_.get());
    t.rect->name = std::string("tab-") + t.id;
    t.rect->id = t.id;
    t.rect->fill = kSheetGrey;
    t.rect->alpha = 0;
    t.rect->touch = guarded([this, i](const eng::TouchEvent& e) {
      if (eng::touchEnded(e)) select(i);
      return true;
    });
    t.text = eng::newText(t.label, t.rect->x, t.rect->y, kBold, 11, root_.get());
    t.text->name = std::string("label-") + t.id;
    t.text->fill = kBlack;
    t.text->alpha = 0;
  }
}

std::shared_ptr<eng::Text> InfoPanel::text(eng::Group& g, const std::string& s, float x, float y, const char* font,
                                           float size, float wrapWidth) {
  auto t = eng::newText(s, x, y, font, size, &g, wrapWidth);
  t->anchorX = t->anchorY = 0;
  t->fill = kBlack;
  return t;
}

std::shared_ptr<eng::Text> InfoPanel::link(eng::Group& g, const std::string& s, float y, std::string url) {
  auto t = text(g, s, kLeft, y, kBold, 15, 0);
  t->fill = kBlue;
  eng::DisplayObject* self = t.get();
  t->touch = guarded([this, url = std::move(url), self](const eng::TouchEvent& e) {
    // Dragging from the line scrolls the sheet and opens nothing.
    if (e.phase == eng::Phase::Moved && std::hypot(e.x - e.xStart, e.y - e.yStart) > kHandOver) {
      sheet_->takeFocus(e, true);
    } else if (e.phase == eng::Phase::Began) {
      eng::touchInput().setFocus(self, e.id);
    } else if (eng::touchEnded(e)) {
      // A touch the system took away (cancelled) opens nothing.
      eng::touchInput().setFocus(nullptr, e.id);
      if (e.phase == eng::Phase::Ended) openLink(url);
    }
    return true;
  });
  return t;
}

void InfoPanel::buildAbout(eng::Group& g) {
  auto& d = app().myData;
  const auto& settings = app().settings;
  const float wrap = sheet_->width - 10;
  auto logo = picture("img/title/tarimbo-logo.png", 4.2f, g);
  logo->x = kLeft;
  logo->y = 6;
  auto info = text(g, d.text("infoText"), kLeft, bottom(*logo) + 10, kBold, 15, wrap);
  info->alpha = 0;
  fadingTexts_.push_back(info);
  auto mail = link(g, "Email: " + settings.contactEmail, bottom(*info) + 10, "mailto:" + settings.contactEmail);
  mail->name = "contactLine";
  auto partner = picture("img/title/pelgrin-logo.png", 3, g);
  partner->x = kLeft;
  partner->y = bottom(*mail) + 10;
  auto info2 = text(g, d.text("infoText2"), kLeft, bottom(*partner) + 10, kBold, 15, wrap);
  info2->alpha = 0;
  fadingTexts_.push_back(info2);
  auto web = link(g, "Web: " + settings.partnerUrl, bottom(*info2) + 10, settings.partnerUrl);
  web->name = "webLine";
  auto credits = text(g, d.text("creditsText"), kLeft, bottom(*web) + 10, kBold, 15, wrap);

  // The sponsor's and the maker's logos side by side, the closing text below them.
  auto sponsor = picture("img/title/dorvanLogo.png", 4, g);
  sponsor->anchorX = sponsor->anchorY = 0.5f;
  sponsor->x = sponsor->width;
  sponsor->y = bottom(*credits) + 10 + sponsor->height / 2;
  auto maker = picture("img/title/velmoraLogo.png", 4, g);
  maker->anchorX = maker->anchorY = 0.5f;
  maker->x = sponsor->x + sponsor->width + 50;
  maker->y = sponsor->y;
  text(g, d.text("copyText"), 8, sponsor->y + sponsor->height + 10, kBold, 11, sheet_->width - 16);
}

eng::Bounds InfoPanel::buildInstructions(eng::Group& g, bool bengali) {
  auto& d = app().myData;
  const InstructionStyle& style = bengali ? kBengaliStyle : kEnglish;
  const float width = sheet_->width;
  float y = 6;
  eng::Bounds last = eng::Bounds::none();
  for (const Paragraph& p : kParagraphs) {
    std::string body = d.text(style.prefix + std::to_string(p.number));
    const char* icon = bengali && p.iconBN ? p.iconBN : p.icon;
    if (!icon) {
      // Paragraph 24 is half as wide: the guide stands to its right.
      float wrap = p.number == kLastParagraph ? width / 2 : width - 10;
      auto t = text(g, body, kLeft, y + (y > 6 ? style.gap : 0), style.font, style.size, wrap);
      t->name = style.prefix + std::to_string(p.number);
      last = {t->x, t->y, t->x + t->width(), bottom(*t)};
      y = bottom(*t);
      continue;
    }
    // A row: the control's picture at the left margin, its paragraph to the right,
    // both centred on the row.
    float top = y + style.iconGap;
    auto img = picture(icon, p.divisor, g);
    img->name = "icon" + std::to_string(p.number);
    float textX = kIconLeft + img->width + kIconGap;
    auto t = text(g, body, textX, top, style.font, style.size, width - 4 - textX);
    t->name = style.prefix + std::to_string(p.number);
    float rowH = std::max(img->height, t->height());
    img->x = kIconLeft;
    img->y = top + (rowH - img->height) / 2;
    t->y = top + (rowH - t->height()) / 2;
    last = {t->x, t->y, t->x + t->width(), bottom(*t)};
    y = top + rowH;
  }
  return last;
}

void InfoPanel::buildPrivacy(eng::Group& g) {
  auto& d = app().myData;
  auto heading = text(g, d.text("pr1"), sheet_->width / 2, 20, kBold, 15, 0);
  heading->anchorX = heading->anchorY = 0.5f;
  text(g, d.text("pr2"), 15, 35, kBold, 12, sheet_->width - 30);
}

float InfoPanel::extent(eng::Group& g) const {
  // The group's own extent in the content's coordinates, whatever the scroll position.
  eng::Bounds b = g.worldTransform().inverse().map(g.contentBounds());
  return b.empty() ? 0 : b.yMax + kEndMargin;
}

void InfoPanel::select(size_t index) {
  for (auto& t : tabs_) {
    t.rect->stroke = kGrey;
    t.rect->strokeWidth = 0;
    t.group->alpha = 0;
  }
  sheet_->scrollToPosition(0, 0, 0);
  auto& t = tabs_[index];
  sheet_->scrollHeight = t.height;
  t.group->alpha = 1;
  t.rect->stroke = kGold;
  t.rect->strokeWidth = 1;
}

void InfoPanel::close() {
  if (closing_) return;
  closing_ = true;
  closable_ = false;
  scene_.tweenTo(sheet_, eng::alphaTo(0, kFadeMs));
  for (auto& t : tabs_) {
    scene_.tweenTo(t.rect, eng::alphaTo(0, kFadeMs));
    scene_.tweenTo(t.text, eng::alphaTo(0, kFadeMs));
  }
  scene_.tweenTo(cover_, eng::alphaTo(0, kFadeMs, guarded([this] { closed(); })));
}

void InfoPanel::closed() {
  for (auto* guide : {&dumpoIcon_, &dumpoIconBN_}) {
    if (*guide) (*guide)->removeAnim();
    guide->reset();
  }
  host_.insGroupEN.reset();
  host_.insGroupBN.reset();
  root_->removeSelf();
  gates::releaseInput();
}

}  // namespace tarimbo
