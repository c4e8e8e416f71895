// The point value types of the outline model: the 16-bit point in which
// outlines, hints and guides are stored, the 32-bit and double points of
// geometry and screen work, a freehand sketch point and the record a painter
// is handed to draw one glyph.
//
// The program's `long` is 32-bit: write `__POINT<int32_t,int32_t>` for the
// integer point (on this platform `long` is 64-bit and is refused).
//
// Results stored into 16 bits are computed in 32 bits and wrap; 32-bit
// results wrap as on the 32-bit machine. Computed doubles become integers by
// the rounding rule of model/geometry/rounding.h (halves toward negative
// infinity) unless an operation says it truncates.
#pragma once

#include <cstdint>
#include <type_traits>

template <class T, class U>
struct __POINT {
  static_assert(!std::is_same_v<T, long> && !std::is_same_v<U, long>,
                "the program's long is 32-bit: use __POINT<int32_t,int32_t>");
  T x{};
  U y{};
  constexpr __POINT() = default;
  constexpr __POINT(T x, U y) : x(x), y(y) {}
};

// Directions, parameters and exact intermediate positions.
template <>
struct __POINT<double, double> {
  double x = 0.0;
  double y = 0.0;
  constexpr __POINT() = default;
  constexpr __POINT(double x, double y) : x(x), y(y) {}

  __POINT operator+(const __POINT& p) const { return {x + p.x, y + p.y}; }
  __POINT operator-(const __POINT& p) const { return {x - p.x, y - p.y}; }
  __POINT operator*(double f) const { return {x * f, y * f}; }
  __POINT operator/(double f) const { return {x / f, y / f}; }
  bool operator==(const __POINT&) const = default;

  double DistanceSquaredD(const __POINT& p) const;
  double DistanceD(const __POINT& p) const;
  // (x / len, y / len); (0.0, 0.0) when x * x + y * y is exactly 0.
  __POINT UnitVectorD() const;
};

inline __POINT<double, double> operator*(double f, const __POINT<double, double>& p) {
  return p * f;
}

// Screen coordinates, segment points and scaled work coordinates.
template <>
struct __POINT<int32_t, int32_t> {
  int32_t x = 0;
  int32_t y = 0;
  constexpr __POINT() = default;
  constexpr __POINT(int32_t x, int32_t y) : x(x), y(y) {}

  // Coordinate-wise sum and difference, wrapping at 32 bits.
  __POINT operator+(const __POINT& p) const;
  __POINT operator-(const __POINT& p) const;
  bool operator==(const __POINT&) const = default;

  // (round(x * factor), round(y * factor)).
  __POINT Scaled(double factor) const;
  // Square root of dx * dx + dy * dy (formed wide enough not to overflow).
  double Distance(const __POINT& p) const;
  // The unit direction; (0.0, 0.0) for the zero vector.
  __POINT<double, double> UnitVector() const;
  // In place: x' = round((x - cx) * sx + cx), y' likewise.
  void ScaleAround(const __POINT<double, double>& scale, const __POINT<double, double>& centre);
  // In place: x' = truncate((y - cy) * fx + x), y' = truncate((x - cx) * fy + y).
  void SlantAround(const __POINT<double, double>& factors, const __POINT<double, double>& centre);
  // In place, sc = (sine, cosine): x' = round((c * dx + cx) - s * dy),
  // y' = round(s * dx + (c * dy + cy)), with dx = x - cx, dy = y - cy.
  void RotateAround(const __POINT<double, double>& sc, const __POINT<double, double>& centre);
  // 1 when abs(x) or abs(y) exceeds 0x1fffff, the range of screen work.
  int32_t IsOutOfRange() const;
};

// (k * x, k * y), wrapping at 32 bits.
__POINT<int32_t, int32_t> operator*(int32_t k, const __POINT<int32_t, int32_t>& p);

// One point of one master, in font units.
struct SHORTPOINT {
  int16_t x = 0;
  int16_t y = 0;
  constexpr SHORTPOINT() = default;
  // Each coordinate is stored in 16 bits, wrapping.
  constexpr SHORTPOINT(int32_t x, int32_t y) : x(int16_t(x)), y(int16_t(y)) {}

  // Coordinate-wise, wrapping at 16 bits.
  SHORTPOINT operator+(const SHORTPOINT& p) const { return {x + p.x, y + p.y}; }
  SHORTPOINT operator-(const SHORTPOINT& p) const { return {x - p.x, y - p.y}; }
  bool operator==(const SHORTPOINT&) const = default;

  // 1 when both differences, formed in 32 bits, are within the tolerance.
  int32_t IsNear(const SHORTPOINT& p, int16_t tolerance) const;
  // (round(x * factor), round(y * factor)).
  SHORTPOINT Scaled(double factor) const;
  double Length() const;
  // The difference wrapped to 16 bits, then dx * dx + dy * dy as a 32-bit
  // value: points further apart than the 16-bit range give wrapped results.
  int32_t DistanceSquared(const SHORTPOINT& p) const;
  double Distance(const SHORTPOINT& p) const;
  // The unit direction; (0.0, 0.0) for the zero vector.
  __POINT<double, double> UnitVector() const;
  // 1 when the two directions are nearly parallel:
  // 2 * abs(cross) < abs(x) + abs(y) + abs(p.x) + abs(p.y), cross in 32 bits.
  int32_t IsCollinearWith(const SHORTPOINT& p) const;
  // In place, as the __POINT<int32_t,int32_t> operations, stored in 16 bits.
  void ScaleAround(const __POINT<double, double>& scale, const __POINT<double, double>& centre);
  void SlantAround(const __POINT<double, double>& factors, const __POINT<double, double>& centre);
  void RotateAround(const __POINT<double, double>& sc, const __POINT<double, double>& centre);
};

// One point of a freehand sketch, in sketch units. A glyph stores x, y and
// flags; the other fields belong to the sketch code that fills them.
struct SKETCHPOINT {
  int32_t x = 0;
  int32_t y = 0;
  uint16_t flags = 0;
  double chordLength = 0.0;
  __POINT<double, double> chordDirection;
  __POINT<double, double> tangent;
  __POINT<double, double> incomingTangent;
  double solverCoefficient = 0.0;
  int32_t selected = 0;
  int32_t predecessor = 0;
  int32_t successor = 0;

  constexpr SKETCHPOINT() = default;
  constexpr explicit SKETCHPOINT(const __POINT<int32_t, int32_t>& p) : x(p.x), y(p.y) {}
  constexpr SKETCHPOINT(int32_t x, int32_t y) : x(x), y(y) {}
};

class GLYPH;

// What a painter is handed to draw one glyph. The caller sets the glyph and,
// from it, the master count (1 when there is no glyph); the painters give the
// last four values their meaning.
struct GLYPH_PAINT_ITEM {
  GLYPH* glyph = nullptr;
  int32_t masterCount = 1;
  uint16_t flags = 0;
  int32_t value1 = -1;
  int32_t value2 = -1;
  int32_t value3 = -1;
  int32_t value4 = 0;
};
