// Small value types of the 2D engine: colours, points, boxes and affine maps.
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

struct Point {
  float x = 0, y = 0;
};

struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty() const { return xMax < xMin || yMax < yMin; }
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  bool overlaps(const Bounds& o) const {
    return !empty() && !o.empty() && xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax && o.yMin <= yMax;
  }
  void add(float x, float y) {
    if (empty()) { xMin = xMax = x; yMin = yMax = y; return; }
    xMin = std::min(xMin, x); xMax = std::max(xMax, x);
    yMin = std::min(yMin, y); yMax = std::max(yMax, y);
  }
  void add(const Bounds& o) {
    if (o.empty()) return;
    add(o.xMin, o.yMin);
    add(o.xMax, o.yMax);
  }
  static Bounds none() { return {1, 1, 0, 0}; }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (content coordinates, y down).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverse() const {
    float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // The bounding box of a box mapped by this transform.
  Bounds map(const Bounds& box) const {
    if (box.empty()) return Bounds::none();
    Bounds out = Bounds::none();
    for (Point p : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin}, Point{box.xMin, box.yMax},
                    Point{box.xMax, box.yMax}}) {
      Point q = apply(p);
      out.add(q.x, q.y);
    }
    return out;
  }
  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Degrees, clockwise on screen (y points down).
  static Affine rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

}  // namespace eng
