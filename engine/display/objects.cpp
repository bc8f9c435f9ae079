/*
 * Factories that create a display object, fill in its fields and finish in one shared helper that
 * inserts it when a parent was passed. Insertion comes last, so the group receives an object that
 * is already set up. The image factories also go to the image store by file name, either for a
 * size or just to request the picture.
 */
#include "engine/display/objects.h"

#include "engine/graphics/images.h"

namespace eng {

namespace {
// T is deduced from the argument, so the caller gets the concrete type back rather than a base
// pointer.
template <class T>
std::shared_ptr<T> place(std::shared_ptr<T> o, Group* parent) {
  if (parent) parent->insert(o);
  return o;
}
}  // namespace

std::shared_ptr<Image> newImage(const std::string& file, Group* parent) {
  auto img = make<Image>();
  img->file = file;
  Point size = images().naturalSize(file);
  img->width = size.x;
  img->height = size.y;
  return place(img, parent);
}

std::shared_ptr<Image> newImageRect(const std::string& file, float w, float h, Group* parent) {
  auto img = make<Image>();
  img->file = file;
  images().request(file);  // a missing picture warns when it is asked for, not when first drawn
  img->width = w;
  img->height = h;
  return place(img, parent);
}

namespace {
// Leaves insertion to the caller, which lets newRoundedRect set its radius first.
template <class T>
std::shared_ptr<T> box(float x, float y, float w, float h) {
  auto r = make<T>();
  r->x = x;
  r->y = y;
  r->width = w;
  r->height = h;
  return r;
}
}  // namespace

std::shared_ptr<Rect> newRect(float x, float y, float w, float h, Group* parent) {
  return place(box<Rect>(x, y, w, h), parent);
}

std::shared_ptr<RoundedRect> newRoundedRect(float x, float y, float w, float h, float radius, Group* parent) {
  auto r = box<RoundedRect>(x, y, w, h);
  r->cornerRadius = radius;
  return place(r, parent);
}

std::shared_ptr<Circle> newCircle(float x, float y, float radius, Group* parent) {
  auto c = make<Circle>();
  c->x = x;
  c->y = y;
  c->radius = radius;
  return place(c, parent);
}

std::shared_ptr<Line> newLine(float x1, float y1, float x2, float y2, Group* parent) {
  auto l = make<Line>();
  l->x = x1;
  l->y = y1;
  l->append(0, 0);
  // Points are offsets from the line's own x, y: (10, 20) to (40, 60) is stored as (0, 0) and (30,
  // 40).
  l->append(x2 - x1, y2 - y1);
  l->strokeWidth = 1;
  l->stroke = {1, 1, 1, 1};
  return place(l, parent);
}

std::shared_ptr<Text> newText(const std::string& text, float x, float y, const std::string& font, float size,
                              Group* parent, float wrapWidth) {
  auto t = make<Text>();
  t->setText(text);
  t->setFont(font, size);
  t->wrapWidth = wrapWidth;
  t->x = x;
  t->y = y;
  return place(t, parent);
}

std::shared_ptr<Group> newGroup(Group* parent) { return place(make<Group>(), parent); }

// Dividing by a float avoids integer division, which would turn 51 into 0 instead of 0.2. Channels
// are not clamped, and alpha passes through unscaled.
Color rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

}  // namespace eng
