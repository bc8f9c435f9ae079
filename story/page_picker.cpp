/*
 * Runs the page strip as a chain of timed steps: homeMenu builds a grey cover and an invisible
 * strip on the stage and scrolls the strip to the current page, the end of that scroll calls
 * slideIn, and the end of the slide calls scrollShowing, where the cover starts to answer. A touch
 * then ends in a scene change or in a request to the host page, which animates the close itself
 * and calls removeStrip and dismiss. The host is a raw pointer guarded by the page's alive token,
 * and the gates decide which touches count.
 */
#include "story/page_picker.h"

#include <cmath>

#include "shared/app_context.h"
#include "shared/gates.h"
#include "engine/graphics/letterbox.h"
#include "engine/display/objects.h"
#include "engine/frame/runtime.h"
#include "engine/display/touch.h"

namespace tarimbo {

namespace {

constexpr float kCx = eng::Letterbox::kContentWidth / 2, kCy = eng::Letterbox::kContentHeight / 2;
constexpr float kHandOver = 10;  // sideways movement that turns a touch on a thumbnail into a drag

MyData& data() { return app().myData; }
using eng::touchEnded;

}  // namespace

// One picker outlives the pages that open it, so its callbacks can capture `this`, and state from
// one opening remains until clear() drops it.
PagePicker& pageScrollPlay() {
  static PagePicker picker(
      {"pageScrollPlay", {"firstPage1", "secondPage1", "thirdPage1", "fourthPage1", "fifthPage1", "sixthPage1"}, true});
  return picker;
}

// On a strip 480 wide, index 2 has its centre at 10 + 75 + 320 = 405, so the offset is 240 - 405 =
// -165. Index 0 would give 155 and is held at 0; index 5 would give -645 and is held at 480 - 960
// = -480.
float PagePicker::startingOffset(float width, int index) {
  float centre = kFirstThumbLeft + kThumbWidth / 2 + kThumbStep * static_cast<float>(index);
  float target = width / 2 - centre;
  const float present = 0;  // a new strip starts at its content's start
  if (target > present) target = present;
  const float leftmost = width - (kContentEnd - 20);  // thumbnail 6's right edge on the strip's right edge
  if (target < leftmost) target = leftmost;
  return target;
}

// The host is handed out only while the page's token can still be locked; callers get null
// otherwise and must check.
PickerHost* PagePicker::openedBy() const { return pageAlive_.lock() ? host_ : nullptr; }

void PagePicker::homeMenu(eng::Scene& page, PickerHost& host) {
  clear();  // whatever an earlier opening left behind
  auto& d = data();
  const auto& scr = eng::screen();
  page_ = &page;
  host_ = &host;
  pageAlive_ = page.aliveToken();

  group_ = eng::newGroup();
  group_->name = config_.name;
  const float width = scr.right() - scr.left();

  strip_ = eng::make<eng::ScrollView>();
  strip_->name = "scrollPage";
  strip_->width = width;
  strip_->height = kStripHeight;
  strip_->verticalScrollDisabled = true;
  strip_->isBounceEnabled = false;
  strip_->hideBackground = true;
  strip_->scrollWidth = kContentEnd;
  strip_->anchorX = 0.5f;
  strip_->anchorY = 0;
  strip_->x = kCx;
  strip_->y = scr.bottom() + kStripHeight;
  strip_->alpha = 0;

  // (a point past every screen edge, so its soft edge does not leave a light line there)
  cover_ = eng::newRect(kCx, kCy, width + 2, scr.bottom() - scr.top() + 2);
  cover_->name = "myCoveringRectangle";
  cover_->fill = {0.2f, 0.2f, 0.2f, 1};
  cover_->alpha = 0;
  group_->insert(cover_);
  group_->insert(strip_);
  eng::runtime().scenes.stage().insert(group_);

  eng::TweenParams fade;
  fade.alpha = 0.5f;
  fade.time = kCoverFadeMs;
  page.tweenTo(cover_, std::move(fade));

  addThumbnails(*strip_);

  // Stays 0, the first thumbnail, when no current page is set or none of the six matches.
  int index = 0;
  for (size_t i = 0; i < config_.scenes.size(); ++i)
    if (d.currentPlayPage && *d.currentPlayPage == config_.scenes[i]) index = static_cast<int>(i);
  // This scroll runs while the strip is still at alpha 0, so the strip slides in already centred.
  eng::TweenParams centre;
  centre.contentX = startingOffset(width, index);
  centre.time = kCenterMs;
  centre.easing = eng::easing::outQuad;
  centre.onComplete = [this] { slideIn(); };
  page.tweenTo(strip_, std::move(centre));
}

void PagePicker::addThumbnails(eng::ScrollView& strip) {
  for (size_t i = 0; i < config_.scenes.size(); ++i) {
    auto thumb = eng::make<eng::Button>();
    thumb->id = "button1";
    thumb->name = "thumbnail" + std::to_string(i + 1);
    thumb->setLook(eng::newImageRect("img/menupages/p" + std::to_string(i + 1) + ".png", kThumbWidth, kThumbHeight),
                   nullptr);
    thumb->x = kFirstThumbLeft + kThumbStep * static_cast<float>(i) + kThumbWidth / 2;
    thumb->y = kThumbTop + kThumbHeight / 2;
    std::string scene = config_.scenes[i];
    // Copied before `touch` is replaced below, because the button's own handler still has to run
    // first.
    auto press = thumb->touch;
    eng::Button* self = thumb.get();
    thumb->touch = [this, press, scene, self](const eng::TouchEvent& e) {
      press(e);  // the button's own look and focus
      thumbnailEvent(e, scene, *self);
      return true;
    };
    strip.content().insert(thumb);
  }
  // An empty button after the last thumbnail keeps a 20-point margin at the end.
  auto spacer = eng::make<eng::Button>();
  spacer->id = "buttonNone";
  spacer->name = "spacer";
  auto look = eng::newRect(0, 0, 20, kThumbHeight);
  look->alpha = 0;
  spacer->setLook(look, nullptr);
  spacer->x = kContentEnd - 10;
  spacer->y = kThumbTop + kThumbHeight / 2;
  strip.content().insert(spacer);
}

void PagePicker::thumbnailEvent(const eng::TouchEvent& e, const std::string& scene, eng::DisplayObject& thumb) {
  auto& d = data();
  if (e.phase == eng::Phase::Moved) {
    // The touch becomes a drag of the strip and chooses nothing.
    if (strip_ && std::fabs(e.x - e.xStart) > kHandOver) strip_->takeFocus(e);
    return;
  }
  if (e.phase != eng::Phase::Ended || gates::thumbnailsWaiting()) return;
  // A finger lifted outside the thumbnail it pressed chooses nothing.
  if (!thumb.contentBounds().contains(e.x, e.y)) return;
  if (d.currentPlayPage && scene == *d.currentPlayPage) {
    gates::thumbnailsWait();
    if (auto* host = openedBy()) host->playTapListener();
    return;
  }
  removeStrip();
  if (config_.guardsExit) gates::lockForLeaving();
  if (cover_) cover_->removeSelf();
  cover_.reset();
  eng::runtime().scenes.gotoScene(scene, {"fade", kChoiceFadeMs});
}

void PagePicker::slideIn() {
  // The page may have gone, or the strip been removed, during the centring scroll.
  if (!strip_ || !page_ || !pageAlive_.lock()) return;
  gates::thumbnailsWait();
  eng::TweenParams p;
  p.alpha = 1;
  p.y = eng::screen().bottom() - kStripHeight;
  p.time = kSlideInMs;
  p.onComplete = [this] { scrollShowing(); };
  page_->tweenTo(strip_, std::move(p));
}

void PagePicker::scrollShowing() {
  if (config_.guardsExit && gates::leaving()) return;
  gates::pickerOpen();
  if (cover_) {
    cover_->touch = [this](const eng::TouchEvent& e) {
      if (touchEnded(e)) coveringRectangleLeave();
      return true;  // nothing under the cover can be touched
    };
  }
  app().coveringRectangleLeave = [this] { coveringRectangleLeave(); };
}

// Only asks for the close: strip and cover stay until the host's animation has finished with them.
void PagePicker::coveringRectangleLeave() {
  gates::thumbnailsWait();
  if (cover_) cover_->touch = nullptr;
  app().coveringRectangleLeave = nullptr;
  if (auto* host = openedBy()) host->playTapListener();
}

void PagePicker::removeStrip() {
  if (strip_) strip_->removeSelf();
  strip_.reset();
}

void PagePicker::dismiss() {
  clear();
  gates::pickerDismissed();
}

// homeMenu uses this rather than dismiss(), which also tells the gates that the picker was
// dismissed.
void PagePicker::clear() {
  if (group_) group_->removeSelf();
  group_.reset();
  strip_.reset();
  cover_.reset();
  page_ = nullptr;
  host_ = nullptr;
  pageAlive_.reset();
  app().coveringRectangleLeave = nullptr;
}

}  // namespace tarimbo
