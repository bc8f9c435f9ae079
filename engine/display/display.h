// The display list: groups, images, shapes and text, each drawn with its full
// affine transform. A parent group owns its children (shared_ptr); everything
// else holds std::weak_ptr handles, so an object that has been removed is simply
// gone for them, and an operation on a removed object does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/graphics/text_engine.h"

namespace eng {

class DisplayObject;
class Group;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using ObjectRef = std::weak_ptr<DisplayObject>;

enum class Kind { Group, Image, Rect, RoundedRect, Circle, Polygon, Line, Text, ScrollView, Button, Skeleton };
const char* kindName(Kind k);

enum class Phase { Began, Moved, Ended, Cancelled };
const char* phaseName(Phase p);

struct TouchEvent {
  Phase phase = Phase::Began;
  float x = 0, y = 0;            // content points
  float xStart = 0, yStart = 0;  // where the touch began
  int id = 0;                    // which finger
  double time = 0;               // ms
  DisplayObject* target = nullptr;  // the object whose handler is called
};

struct TapEvent {
  float x = 0, y = 0;
  int numTaps = 1;
  DisplayObject* target = nullptr;
};

// Most handlers act when a touch is over: released, or taken away by the system.
inline bool touchEnded(const TouchEvent& e) { return e.phase == Phase::Ended || e.phase == Phase::Cancelled; }

// A handler returns true when it consumes the event; the event then goes no further down.
using TouchHandler = std::function<bool(const TouchEvent&)>;
using TapHandler = std::function<bool(const TapEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(Kind kind) : kind_(kind) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }

  std::string name;  // the name the code knows the object by (dumps show it)
  std::string id;

  float x = 0, y = 0;
  float rotation = 0;  // degrees, clockwise
  float xScale = 1, yScale = 1;
  float anchorX = 0.5f, anchorY = 0.5f;  // 0..1 of the object's own box; groups ignore anchors
  float alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;  // receives touches even when invisible or at alpha 0
  // A hint that the object (a group: everything in it) seldom changes, such as a
  // scene's backdrop: the renderer may keep it drawn in a layer of its own and
  // redraw that layer only when something in it changes. What it shows is the same.
  bool isBackdrop = false;
  // A hint for a group whose content mostly grows (dots laid one by one) and is
  // drawn over things that move: a window may keep it drawn in a texture of its
  // own, drawing only what was added, and copy that in each frame.
  bool isLayer = false;
  // Below alpha 1, the object (a group: everything in it) looks as if drawn whole and then
  // faded over black, instead of each part fading on its own, so parts that overlap (a picture
  // over the edge of its wings) show no seam. Scene views fade so; they cover the screen and the
  // screen behind them is black.
  bool fadesWhole = false;
  // A full affine map in place of x, y, rotation and scales (skeleton parts: bones shear).
  bool useMatrix = false;
  Affine matrix;

  TouchHandler touch;
  TapHandler tap;

  Group* parent() const { return parent_; }
  // Detached from the display list for good (removed, or its parent was).
  bool removed() const { return removed_; }
  // Takes the object out of its parent. Handles to it expire once nobody else holds it.
  void removeSelf();
  void toFront();
  void toBack();

  // Parent space <- own space, anchors included.
  virtual Affine localTransform() const;
  // Content space <- own space.
  Affine worldTransform() const;
  // The object's own box in its own coordinates (groups: empty; see contentBounds).
  virtual Bounds localBox() const { return Bounds::none(); }
  // Axis-aligned box on screen in content points; groups: the union of their visible children.
  virtual Bounds contentBounds() const;
  // Whether (cx, cy) in content points lies on the object (its box; groups: never themselves).
  virtual bool hitTest(float cx, float cy) const;

  // The object's alpha times that of every ancestor.
  float worldAlpha() const;
  bool worldVisible() const;

 protected:
  friend class Group;
  Kind kind_;
  Group* parent_ = nullptr;
  bool removed_ = false;
  virtual void markRemoved();
};

class Group : public DisplayObject {
 public:
  Group() : DisplayObject(Kind::Group) {}
  explicit Group(Kind kind) : DisplayObject(kind) {}
  ~Group() override;

  // Appends on top; an object already elsewhere moves here.
  void insert(const ObjectPtr& child);
  void insert(size_t index, const ObjectPtr& child);
  void remove(DisplayObject* child);
  void removeAll();
  size_t numChildren() const { return children_.size(); }
  const std::vector<ObjectPtr>& children() const { return children_; }
  ObjectPtr child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  size_t indexOf(const DisplayObject* child) const;

  Bounds contentBounds() const override;
  bool hitTest(float, float) const override { return false; }

 protected:
  void markRemoved() override;
  std::vector<ObjectPtr> children_;
};

// A picture from the resource folder, drawn at width × height points.
class Image : public DisplayObject {
 public:
  Image() : DisplayObject(Kind::Image) {}
  std::string file;  // resource path as asked for ("img/page1/chair.png")
  float width = 0, height = 0;
  Color tint;  // multiplies the picture's colours
  Bounds localBox() const override;
};

class Shape : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  bool hasFill = true;
};

class Rect : public Shape {
 public:
  Rect() : Shape(Kind::Rect) {}
  explicit Rect(Kind kind) : Shape(kind) {}
  float width = 0, height = 0;
  Bounds localBox() const override;
};

class RoundedRect : public Rect {
 public:
  RoundedRect() : Rect(Kind::RoundedRect) {}
  float cornerRadius = 0;
};

class Circle : public Shape {
 public:
  Circle() : Shape(Kind::Circle) {}
  float radius = 0;
  Bounds localBox() const override;
};

// Vertices relative to the centre of their own bounding box, as given in content points.
class Polygon : public Shape {
 public:
  Polygon() : Shape(Kind::Polygon) {}
  std::vector<Point> vertices;
  Bounds localBox() const override;
  bool hitTest(float cx, float cy) const override;
};

// A polyline through `points` (relative to x, y); drawn with stroke and strokeWidth.
// Lines ignore anchors: the first point sits at the line's x, y.
class Line : public Shape {
 public:
  Line() : Shape(Kind::Line) { hasFill = false; }
  std::vector<Point> points;
  void append(float px, float py) { points.push_back({px, py}); }
  Bounds localBox() const override;
};

// The text engine texts measure themselves with, handed over by the engine while it is
// up (none: a display list on its own, which estimates).
void useTextEngine(TextEngine* text);

// Text in a named font; its size is measured by the text engine when the text changes.
class Text : public DisplayObject {
 public:
  Text() : DisplayObject(Kind::Text) {}
  const std::string& text() const { return text_; }
  void setText(std::string t);
  std::string font = "native.systemFont";
  float fontSize = 14;
  float wrapWidth = 0;  // 0: one line
  TextAlign align = TextAlign::Left;
  Color fill{1, 1, 1, 1};
  float width() const { measure(); return width_; }
  float height() const { measure(); return height_; }
  void setFont(std::string f, float size) { font = std::move(f); fontSize = size; dirty_ = true; }
  Bounds localBox() const override;

 private:
  void measure() const;
  std::string text_;
  mutable float width_ = 0, height_ = 0;
  mutable bool dirty_ = true;
  mutable std::string measuredFont_;
  mutable float measuredSize_ = 0, measuredWrap_ = 0;
};

// A skeleton figure: a group of part images kept in pose by its skeleton.
class SkeletonNode : public Group {
 public:
  SkeletonNode() : Group(Kind::Skeleton) {}
  std::string animation;  // the animation on track 0, for dumps
};

// Factories: objects are always held by shared_ptr.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// Walks `root` and its descendants, parents before children, bottom up.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);

}  // namespace eng
