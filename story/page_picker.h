// The page picker: a strip of the six page thumbnails that slides up over a grey
// cover, scrolled so that the page on screen is in the middle. Another page's
// thumbnail goes there; the current page's thumbnail or the cover closes it and
// the page carries on. Its objects lie on the stage above the page; the picker
// and the page that opened it remove them.
//
// One picker class serves both modes; `pageScrollPlay()` is the read-mode one.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/frame/scenes.h"
#include "engine/display/widgets.h"

namespace tarimbo {

// What the picker asks of the page that opened it.
class PickerHost {
 public:
  virtual ~PickerHost() = default;
  // Slides the picker away and, once it has gone, lets the page go on.
  virtual bool playTapListener() = 0;
};

struct PickerConfig {
  const char* name;                   // the picker's group in dumps (`pageScrollPlay`)
  std::array<const char*, 6> scenes;  // what thumbnails 1 to 6 lead to
  // Read mode: a choice sets `isExiting`, and a page that began to leave while the
  // strip slid in never gets an active picker.
  bool guardsExit = true;
};

class PagePicker {
 public:
  static constexpr float kThumbWidth = 150, kThumbHeight = 100, kThumbTop = 10, kThumbStep = 160;
  static constexpr float kFirstThumbLeft = 10, kContentEnd = 980, kStripHeight = 100;
  static constexpr double kCoverFadeMs = 300, kCenterMs = 100, kSlideInMs = 600, kChoiceFadeMs = 700;

  explicit PagePicker(PickerConfig config) : config_(config) {}

  // Opens over `page`, which has already closed its gates.
  void homeMenu(eng::Scene& page, PickerHost& host);

  // The strip while the picker is open, else null (`scrollPage`).
  std::shared_ptr<eng::ScrollView> scrollPage() const { return strip_; }
  // The cover of the latest opening (`myCoveringRectangle`).
  std::shared_ptr<eng::Rect> myCoveringRectangle() const { return cover_; }
  // Removes the strip (`scrollPage` becomes none); the cover stays for the page to fade.
  void removeStrip();
  // The page is leaving: strip and cover go at once and nothing of the picker acts again.
  void dismiss();

  // The content offset that centres thumbnail `index` (0-based) on a strip `width`
  // wide, kept within the content's bounds.
  static float startingOffset(float width, int index);

 private:
  void clear();  // strip, cover and page forgotten
  void addThumbnails(eng::ScrollView& strip);
  void thumbnailEvent(const eng::TouchEvent& e, const std::string& scene, eng::DisplayObject& thumb);
  void coveringRectangleLeave();
  void slideIn();
  void scrollShowing();
  PickerHost* openedBy() const;

  PickerConfig config_;
  std::shared_ptr<eng::Group> group_;
  std::shared_ptr<eng::ScrollView> strip_;
  std::shared_ptr<eng::Rect> cover_;
  eng::Scene* page_ = nullptr;
  PickerHost* host_ = nullptr;
  std::weak_ptr<bool> pageAlive_;
};

// The read-mode picker, `pageScrollPlay`: thumbnails lead to `firstPage1` ... `sixthPage1`.
PagePicker& pageScrollPlay();

}  // namespace tarimbo
