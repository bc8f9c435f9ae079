/*
 * The tree of display objects: parent links, transforms, boxes, hit tests and text measurement. A
 * group owns its children through shared pointers, and each child points back with a plain pointer
 * that insert(), remove() and the group's destructor keep in step. Positions, alpha and visibility
 * in content terms are worked out on demand by walking up those links, so nothing has to be
 * refreshed when an ancestor changes. Text is the exception, caching its measured size.
 */
#include "engine/display/display.h"

#include <algorithm>

#include "engine/graphics/text_engine.h"

namespace eng {

namespace {
TextEngine* gText = nullptr;  // see useTextEngine()
}  // namespace

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Group: return "group";
    case Kind::Image: return "image";
    case Kind::Rect: return "rect";
    case Kind::RoundedRect: return "roundedRect";
    case Kind::Circle: return "circle";
    case Kind::Polygon: return "polygon";
    case Kind::Line: return "line";
    case Kind::Text: return "text";
    case Kind::ScrollView: return "scrollView";
    case Kind::Button: return "button";
    case Kind::Skeleton: return "skeleton";
  }
  return "group";
}

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::Began: return "began";
    case Phase::Moved: return "moved";
    case Phase::Ended: return "ended";
    case Phase::Cancelled: return "cancelled";
  }
  return "began";
}

// ---- DisplayObject

void DisplayObject::removeSelf() {
  if (parent_) parent_->remove(this);
  else markRemoved();
}

// Also clears the touch and tap handlers. Moving an object between groups does not come through
// here, so it keeps its handlers.
void DisplayObject::markRemoved() {
  removed_ = true;
  touch = nullptr;
  tap = nullptr;
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto self = shared_from_this();
  // Inserting into the same parent moves the child: of three children the first is given index 3,
  // which insert() lowers to 2, the new end.
  parent_->insert(self);
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto self = shared_from_this();
  parent_->insert(0, self);
}

Affine DisplayObject::localTransform() const {
  if (useMatrix) return matrix;
  // Applied right to left: scale, rotate, then move. With xScale 2, rotation 90 and x = 10, the
  // point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
  return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::worldTransform() const {
  Affine m = localTransform();
  for (const Group* p = parent_; p; p = p->parent()) m = p->localTransform() * m;
  return m;
}

Bounds DisplayObject::contentBounds() const { return worldTransform().map(localBox()); }

bool DisplayObject::hitTest(float cx, float cy) const {
  Bounds box = localBox();
  if (box.empty()) return false;
  // The test uses the upright box around the transformed object, so a rotated rectangle is also
  // hit in the corners outside its outline.
  return contentBounds().contains(cx, cy);
}

float DisplayObject::worldAlpha() const {
  float a = alpha;
  for (const Group* p = parent_; p; p = p->parent()) a *= p->alpha;
  return a;
}

bool DisplayObject::worldVisible() const {
  if (!isVisible) return false;
  for (const Group* p = parent_; p; p = p->parent())
    if (!p->isVisible) return false;
  return true;
}

// ---- Group

Group::~Group() {
  // Children may outlive the group when others hold them, and must not point back to it.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& child) { insert(children_.size(), child); }

void Group::insert(size_t index, const ObjectPtr& child) {
  if (!child || child.get() == this) return;
  for (const Group* p = this; p; p = p->parent())
    if (p == child.get()) return;  // no cycles
  // `child` may refer to an element of the very list it is erased from, so a copy keeps both the
  // pointer and the object valid.
  ObjectPtr keep = child;
  if (child->parent_) {
    Group* old = child->parent_;
    auto it = std::find(old->children_.begin(), old->children_.end(), child);
    if (it != old->children_.end()) {
      // Erasing an earlier sibling shifts the target down by one: in A, B, C, inserting A at 2
      // gives B, A, C, with A still in front of the former index 2.
      if (old == this && static_cast<size_t>(it - children_.begin()) < index) --index;
      old->children_.erase(it);
    }
  }
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), keep);
  keep->parent_ = this;
}

void Group::remove(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const ObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  ObjectPtr keep = *it;  // alive until the end of this call
  children_.erase(it);
  keep->parent_ = nullptr;
  keep->markRemoved();
}

void Group::removeAll() {
  // The list is taken out first, so the group is already empty while its children are being
  // marked.
  auto kids = std::move(children_);
  children_.clear();
  for (auto& c : kids) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

// Gives the largest size_t when `child` is not a direct child.
size_t Group::indexOf(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return i;
  return static_cast<size_t>(-1);
}

// The whole subtree is marked, but descendants stay attached to their own groups.
void Group::markRemoved() {
  DisplayObject::markRemoved();
  for (auto& c : children_) c->markRemoved();
}


// Joins the children's boxes in content coordinates, skipping hidden children. A group with
// nothing to show gives an empty box.
Bounds Group::contentBounds() const {
  Bounds out = Bounds::none();
  for (auto& c : children_)
    if (c->isVisible) out.add(c->contentBounds());
  return out;
}

// ---- boxes

static Bounds anchoredBox(float w, float h, float ax, float ay) { return {-ax * w, -ay * h, (1 - ax) * w, (1 - ay) * h}; }

// The anchor is the share of the size lying before the origin: width 100 with anchorX 0.5 spans
// -50 to 50.
Bounds Image::localBox() const { return anchoredBox(width, height, anchorX, anchorY); }
Bounds Rect::localBox() const { return anchoredBox(width, height, anchorX, anchorY); }
Bounds Circle::localBox() const { return anchoredBox(2 * radius, 2 * radius, anchorX, anchorY); }

// The vertices only give the size; their own offset is dropped. Vertices from x = 10 to 30 with
// anchorX 0.5 give -10 to 10.
Bounds Polygon::localBox() const {
  Bounds b = Bounds::none();
  for (auto& v : vertices) b.add(v.x, v.y);
  if (b.empty()) return b;
  float w = b.xMax - b.xMin, h = b.yMax - b.yMin;
  return anchoredBox(w, h, anchorX, anchorY);
}

bool Polygon::hitTest(float cx, float cy) const { return DisplayObject::hitTest(cx, cy); }

// The origin counts as a point of the line, and half the stroke is added on every side: one point
// at (10, 0) with stroke 4 spans -2 to 12 across.
Bounds Line::localBox() const {
  Bounds b = Bounds::none();
  b.add(0, 0);
  for (auto& p : points) b.add(p.x, p.y);
  float h = strokeWidth / 2;
  return {b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h};
}

// ---- Text

void Text::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  dirty_ = true;
}

// Only the pointer is kept, so the engine must outlive its use here or be replaced by null.
void useTextEngine(TextEngine* text) { gText = text; }

void Text::measure() const {
  // Font, size and wrap width are compared with the values last measured, since only setText()
  // sets the dirty flag.
  if (!dirty_ && measuredFont_ == font && measuredSize_ == fontSize && measuredWrap_ == wrapWidth) return;
  Point size{0, 0};
  // The live engine's fonts; with no engine up (a display list on its own), a rough estimate.
  if (gText) size = gText->measure(font, fontSize, text_, wrapWidth);
  else size = {fontSize * 0.5f * static_cast<float>(text_.size()), fontSize * 1.2f};
  // Wrapped text takes the full wrap width even when its lines are shorter.
  width_ = wrapWidth > 0 ? wrapWidth : size.x;
  height_ = size.y;
  measuredFont_ = font;
  measuredSize_ = fontSize;
  measuredWrap_ = wrapWidth;
  dirty_ = false;
}

Bounds Text::localBox() const { return anchoredBox(width(), height(), anchorX, anchorY); }

// Visits a parent before its children. The list is copied after fn has run on the parent, so
// children added by that call are visited too, and the copy keeps each child alive if fn removes
// it.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn) {
  fn(root);
  if (auto* g = dynamic_cast<Group*>(&root)) {
    auto kids = g->children();  // a copy: fn may change the list
    for (auto& c : kids) forEachObject(*c, fn);
  }
}

}  // namespace eng
