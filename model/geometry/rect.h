// The rectangles of the outline model: 16-bit (outline bounds, update areas),
// 32-bit (screen and geometry work) and double.
//
// Top is simply the smaller y and bottom the larger; nothing assumes a screen
// orientation. A rectangle is empty when right < left or bottom < top. The
// canonical empty values (left = top = the largest value, right = bottom =
// its negation) are neutral in unions and extensions, so those never test
// for emptiness; the shrinking operations store the canonical value whenever
// their result is empty. Converting an empty rectangle normalises its corners
// into a huge valid one: test emptiness before converting.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"

struct LONGRECT;

struct SHORTRECT {
  static constexpr int16_t kEmptyMin = 32767;   // left and top of the empty value
  static constexpr int16_t kEmptyMax = -32767;  // right and bottom (not -32768)

  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  constexpr SHORTRECT() = default;
  SHORTRECT(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Set(x1, y1, x2, y2); }
  SHORTRECT(const SHORTPOINT& a, const SHORTPOINT& b) { SetFromPoints(a, b); }
  bool operator==(const SHORTRECT&) const = default;

  void SetEmpty();
  int32_t IsEmpty() const;
  // Each value is first stored in 16 bits; each axis is then ordered.
  void Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void SetFromPoints(const SHORTPOINT& a, const SHORTPOINT& b);
  // Each coordinate clamped to the 16-bit range, then normalised.
  void SetFromLongRect(const LONGRECT& r);
  // Moves a non-empty rectangle; an empty one stays as it is.
  void Offset(int32_t dx, int32_t dy);
  // Edges included.
  int32_t Contains(const SHORTPOINT& p) const;
  // Touching counts.
  int32_t Intersects(const SHORTRECT& r) const;
  void Extend(const SHORTPOINT& p);
  void Union(const SHORTRECT& r);
  SHORTRECT GetUnion(const SHORTRECT& r) const;
  void Intersect(const SHORTRECT& r);
  // Grows by n on every side (shrinks for a negative n).
  void Inflate(int32_t n);
  // Each edge times its factor, rounded, then normalised; empty stays empty.
  void Scale(double sx, double sy);
};

struct LONGRECT {
  static constexpr int32_t kEmptyMin = 2147483647;   // left and top of the empty value
  static constexpr int32_t kEmptyMax = -2147483647;  // right and bottom (not INT32_MIN)

  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;

  // A new LONGRECT is empty.
  LONGRECT() : left(0), top(0), right(0), bottom(0) { SetEmpty(); }
  LONGRECT(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Set(x1, y1, x2, y2); }
  LONGRECT(const __POINT<int32_t, int32_t>& a, const __POINT<int32_t, int32_t>& b) {
    SetFromPoints(a, b);
  }
  bool operator==(const LONGRECT&) const = default;

  void SetEmpty();
  int32_t IsEmpty() const;
  void Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void SetFromPoints(const __POINT<int32_t, int32_t>& a, const __POINT<int32_t, int32_t>& b);
  void SetFromShortRect(const SHORTRECT& r);
  // A normalised copy.
  void SetFromRect(const LONGRECT& r);
  int32_t Contains(const __POINT<int32_t, int32_t>& p) const;
  void Extend(const __POINT<int32_t, int32_t>& p);
  void Union(const LONGRECT& r);
  LONGRECT GetUnion(const LONGRECT& r) const;
  void Intersect(const LONGRECT& r);
  LONGRECT GetIntersection(const LONGRECT& r) const;
  // left -= d.x, top -= d.y, right += d.x, bottom += d.y (wrapping at 32 bits).
  void Inflate(const __POINT<int32_t, int32_t>& d);
  void InflateBy(int32_t n);
  void InflateByOne();
  void Deflate(int32_t n);
  // Left and right move inwards by d.x, top and bottom by d.y; a result
  // with right < left or bottom < top is the empty value.
  void Deflate(const __POINT<int32_t, int32_t>& d);
};

struct DOUBLERECT {
  // The empty value's edges: four units in the last place below the largest
  // finite double (bits 0x7feffffffffffffb) and its negation.
  static const double kEmptyMin;

  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  void SetEmpty();
  void Extend(const __POINT<double, double>& p);
};
