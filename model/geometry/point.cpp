/*
 * Implements the arithmetic of the double, 32-bit and 16-bit point types. Integer sums,
 * differences and products are formed in 64 bits and wrapped back to 32 bits by Wrap32, while
 * 16-bit results go through the SHORTPOINT constructor, which keeps the low 16 bits. The scale,
 * slant and rotate formulas sit in local helpers that read doubles and write 32-bit integers. The
 * 32-bit point passes its own fields to them as outputs; the 16-bit point passes temporaries and
 * narrows afterwards.
 */
#include "model/geometry/point.h"

#include <cmath>
#include <cstdlib>

#include "model/geometry/rounding.h"

namespace {

using DPOINT = __POINT<double, double>;
using LPOINT = __POINT<int32_t, int32_t>;

// 32-bit wrap-around of the 32-bit machine, without signed overflow.
int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// (0, 0) when the squared length is 0, also when a tiny vector's squares
// underflow: never a division by zero.
DPOINT UnitOf(double x, double y) {
  double squared = x * x + y * y;
  if (squared == 0.0) return {};
  double len = std::sqrt(squared);
  return {x / len, y / len};
}

// The shared formulas of the scale, slant and rotate operations; the callers
// store the results into their own coordinate width.
void ScaleAroundXY(double x, double y, const DPOINT& scale, const DPOINT& centre, int32_t& ox,
                   int32_t& oy) {
  ox = RoundToInt((x - centre.x) * scale.x + centre.x);
  oy = RoundToInt((y - centre.y) * scale.y + centre.y);
}

void SlantAroundXY(double x, double y, const DPOINT& factors, const DPOINT& centre, int32_t& ox,
                   int32_t& oy) {
  // Truncation, not the rounding rule: 2.7 gives 2 and -2.7 gives -2, and TruncateToInt saturates
  // results beyond 32 bits.
  ox = TruncateToInt(std::trunc((y - centre.y) * factors.x + x));
  oy = TruncateToInt(std::trunc((x - centre.x) * factors.y + y));
}

void RotateAroundXY(double x, double y, const DPOINT& sc, const DPOINT& centre, int32_t& ox,
                    int32_t& oy) {
  double s = sc.x, c = sc.y;
  double dx = x - centre.x, dy = y - centre.y;
  // With sc = (1, 0), a quarter turn about (0, 0), the point (5, 0) has dx = 5 and dy = 0, so x' =
  // round(0 - 0) = 0 and y' = round(5 + 0) = 5.
  ox = RoundToInt((c * dx + centre.x) - s * dy);
  oy = RoundToInt(s * dx + (c * dy + centre.y));
}

}  // namespace

// __POINT<double,double>

double DPOINT::DistanceSquaredD(const DPOINT& p) const {
  double dx = x - p.x, dy = y - p.y;
  return dx * dx + dy * dy;
}

double DPOINT::DistanceD(const DPOINT& p) const { return std::sqrt(DistanceSquaredD(p)); }

DPOINT DPOINT::UnitVectorD() const { return UnitOf(x, y); }

// __POINT<int32_t,int32_t>

LPOINT LPOINT::operator+(const LPOINT& p) const {
  return {Wrap32(int64_t(x) + p.x), Wrap32(int64_t(y) + p.y)};
}

LPOINT LPOINT::operator-(const LPOINT& p) const {
  return {Wrap32(int64_t(x) - p.x), Wrap32(int64_t(y) - p.y)};
}

LPOINT operator*(int32_t k, const LPOINT& p) {
  return {Wrap32(int64_t(k) * p.x), Wrap32(int64_t(k) * p.y)};
}

LPOINT LPOINT::Scaled(double factor) const {
  // Halves round down: x = 3 with factor 0.5 gives 1, and x = -3 gives -2.
  return {RoundToInt(x * factor), RoundToInt(y * factor)};
}

double LPOINT::Distance(const LPOINT& p) const {
  // Points at INT32_MIN and INT32_MAX differ by 4294967295, which the 64-bit difference keeps
  // exactly.
  double dx = double(int64_t(x) - p.x), dy = double(int64_t(y) - p.y);
  return std::sqrt(dx * dx + dy * dy);
}

DPOINT LPOINT::UnitVector() const { return UnitOf(x, y); }

void LPOINT::ScaleAround(const DPOINT& scale, const DPOINT& centre) {
  ScaleAroundXY(x, y, scale, centre, x, y);
}

void LPOINT::SlantAround(const DPOINT& factors, const DPOINT& centre) {
  // x and y are copied into the helper's doubles before either output is written, so the new y is
  // computed from the old x, not the slanted one.
  SlantAroundXY(x, y, factors, centre, x, y);
}

void LPOINT::RotateAround(const DPOINT& sc, const DPOINT& centre) {
  RotateAroundXY(x, y, sc, centre, x, y);
}

int32_t LPOINT::IsOutOfRange() const {
  // llabs widens first, so INT32_MIN counts as out of range instead of overflowing abs.
  return std::llabs(x) > 2097151 || std::llabs(y) > 2097151;
}

// SHORTPOINT

int32_t SHORTPOINT::IsNear(const SHORTPOINT& p, int16_t tolerance) const {
  return std::abs(int32_t(x) - p.x) <= tolerance && std::abs(int32_t(y) - p.y) <= tolerance;
}

SHORTPOINT SHORTPOINT::Scaled(double factor) const {
  return {RoundToInt(x * factor), RoundToInt(y * factor)};
}

double SHORTPOINT::Length() const { return std::sqrt(double(x) * x + double(y) * y); }

int32_t SHORTPOINT::DistanceSquared(const SHORTPOINT& p) const {
  // The difference wraps at 16 bits: x = 32767 against p.x = -1 gives dx = -32768, whose square is
  // 1073741824.
  SHORTPOINT d = *this - p;
  return Wrap32(int64_t(d.x) * d.x + int64_t(d.y) * d.y);
}

double SHORTPOINT::Distance(const SHORTPOINT& p) const {
  // The one sum that leaves the signed range (both differences -32768) is
  // read unsigned rather than taking the root of a negative number.
  return std::sqrt(double(uint32_t(DistanceSquared(p))));
}

DPOINT SHORTPOINT::UnitVector() const { return UnitOf(x, y); }

int32_t SHORTPOINT::IsCollinearWith(const SHORTPOINT& p) const {
  int32_t cross = Wrap32(int64_t(x) * p.y - int64_t(y) * p.x);
  // The cross product is wrapped to 32 bits, then taken absolute and doubled in 64 bits. For (10,
  // 0) and (20, 1) the cross is 10, and 20 < 31 answers 1. For (10, 0) and (0, 10) it is 100, and
  // 200 < 20 fails.
  int64_t twice = 2 * std::llabs(int64_t(cross));
  int64_t sum = std::abs(int32_t(x)) + std::abs(int32_t(y)) + std::abs(int32_t(p.x)) +
                std::abs(int32_t(p.y));
  return twice < sum;
}

void SHORTPOINT::ScaleAround(const DPOINT& scale, const DPOINT& centre) {
  int32_t nx, ny;
  // The constructor narrows the helper's 32-bit result, so a value such as 40000 wraps to -25536
  // instead of saturating.
  ScaleAroundXY(x, y, scale, centre, nx, ny);
  *this = SHORTPOINT(nx, ny);
}

void SHORTPOINT::SlantAround(const DPOINT& factors, const DPOINT& centre) {
  int32_t nx, ny;
  SlantAroundXY(x, y, factors, centre, nx, ny);
  *this = SHORTPOINT(nx, ny);
}

void SHORTPOINT::RotateAround(const DPOINT& sc, const DPOINT& centre) {
  int32_t nx, ny;
  RotateAroundXY(x, y, sc, centre, nx, ny);
  *this = SHORTPOINT(nx, ny);
}
