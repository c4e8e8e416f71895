/*
 * Rounding and fixed-point arithmetic on 26.6 coordinates (64 units a pixel) and 16.16 factors, in
 * the manner of a TrueType rasteriser, together with pixel distances between points and stem
 * fitting through TTH_RING. The grid roundings work on a value's magnitude and then restore its
 * sign, and results are clamped to 32 bits.
 */
#include "model/hinting/tth_point.h"

#include <cmath>
#include <cstdlib>

namespace {

// Applies a rounding of non-negative values symmetrically; computed in 64
// bits so that values near the 32-bit limits do not overflow.
template <typename F>
int32_t Symmetric(int32_t v, F round) {
  // Example: RoundToGrid(-96) rounds 96 up to 128 and returns -128, so halves go away from zero on
  // both sides.
  const int64_t a = v < 0 ? -int64_t(v) : int64_t(v);
  int64_t r = round(a);
  if (v < 0) r = -r;
  if (r > INT32_MAX) r = INT32_MAX;
  if (r < INT32_MIN) r = INT32_MIN;
  return int32_t(r);
}

}  // namespace

int32_t RoundDownToGrid(int32_t v) {
  return Symmetric(v, [](int64_t a) { return (a / 64) * 64; });
}
int32_t RoundUpToGrid(int32_t v) {
  return Symmetric(v, [](int64_t a) { return ((a + 63) / 64) * 64; });
}
int32_t RoundToHalfGrid(int32_t v) {
  // Gives the centre of the pixel below the magnitude: 100 gives 96, -100 gives -96.
  return Symmetric(v, [](int64_t a) { return (a / 64) * 64 + 32; });
}
int32_t RoundToDoubleGrid(int32_t v) {
  // Rounds to the nearest half pixel: 100 gives 96.
  return Symmetric(v, [](int64_t a) { return ((a + 16) / 32) * 32; });
}
int32_t RoundToGrid(int32_t v) {
  return Symmetric(v, [](int64_t a) { return ((a + 32) / 64) * 64; });
}

int32_t RoundByCode(int32_t v, int32_t code) {
  // A negative code leaves v unrounded; code 0 and codes above 4 round to the nearest pixel.
  if (code < 0) return v;
  switch (code) {
    case 1: return RoundDownToGrid(v);
    case 2: return RoundUpToGrid(v);
    case 3: return RoundToHalfGrid(v);
    case 4: return RoundToDoubleGrid(v);
    default: return RoundToGrid(v);
  }
}

int32_t RoundHalfUp(double v) {
  // Exact halves go down: 2.5 gives 2, -2.5 gives -3.
  const double r = std::ceil(v - 0.5);
  if (!(r > double(INT32_MIN))) return INT32_MIN;  // NaN too
  if (r > double(INT32_MAX)) return INT32_MAX;
  return int32_t(r);
}

namespace {

int32_t Clamp(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// |a| x |b| / |c| rounded half up, with the sign of a x b / c; c > 0.
int64_t MulDivMagnitude(int64_t a, int64_t b, int64_t c) {
  const bool negative = (a < 0) != (b < 0);
  const uint64_t ua = uint64_t(a < 0 ? -a : a), ub = uint64_t(b < 0 ? -b : b), uc = uint64_t(c);
  // The product is taken in 128 bits, so 64-bit a and b cannot overflow it; rounding the magnitude
  // makes -3 x 1 / 2 give -2.
  const unsigned __int128 q = ((unsigned __int128)ua * ub + uc / 2) / uc;
  const int64_t m = q > (unsigned __int128)INT64_MAX ? INT64_MAX : int64_t(q);
  return negative ? -m : m;
}

}  // namespace

// Example: 12 ppem at 1000 units per em is 768 / 1000 in 16.16, which is 50332.
int64_t TTScaleFactor(int32_t ppem, int32_t upm) { return TTDivFix(int64_t(ppem) * 64, upm); }

int32_t TTMulFix(int64_t a, int64_t b) {
  // Both are 32-bit values in the rasteriser; the product fits 64 bits.
  const int64_t ab = int64_t(Clamp(a)) * int64_t(Clamp(b));
  // Halves round away from zero. Example: 100 units times 50332 gives 77, about 1.2 pixels in
  // 26.6.
  return Clamp((ab + 0x8000 - (ab < 0 ? 1 : 0)) >> 16);
}

int64_t TTDivFix(int64_t a, int64_t b) {
  // A zero divisor saturates with a's sign.
  if (b == 0) return a < 0 ? -0x7FFFFFFF : 0x7FFFFFFF;
  if (b < 0) a = -a, b = -b;
  return MulDivMagnitude(a, 65536, b);
}

int32_t TTMulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return (a < 0) != (b < 0) ? -0x7FFFFFFF : 0x7FFFFFFF;
  if (c < 0) a = -a, c = -c;
  return Clamp(MulDivMagnitude(a, b, c));
}

namespace {

// Returns the pixel count from a to b, negative when b is lower. Kind 0 rounds the lower
// coordinate toward zero and the higher away from zero, kind 1 does the reverse, and any other
// kind rounds both to the nearest pixel. Example: a 70 and b 200 give 3, 1 and 2 pixels.
int32_t PixelDistance(int32_t a, int32_t b, int32_t kind) {
  int32_t ra = a, rb = b;
  const bool aLow = a <= b;
  if (kind == 0) {  // outward
    ra = aLow ? RoundDownToGrid(a) : RoundUpToGrid(a);
    rb = aLow ? RoundUpToGrid(b) : RoundDownToGrid(b);
  } else if (kind == 1) {  // inward
    ra = aLow ? RoundUpToGrid(a) : RoundDownToGrid(a);
    rb = aLow ? RoundDownToGrid(b) : RoundUpToGrid(b);
  } else {
    ra = RoundToGrid(a);
    rb = RoundToGrid(b);
  }
  return RoundHalfUp((double(rb) - double(ra)) / 64.0);
}

// Places the two coordinates a and b as the edges of a grid-fitted band.
void FitStem(int32_t& a, int32_t& b, int32_t width, bool isX) {
  const double mid = (double(a) + double(b)) / 2;
  __POINT<int32_t, int32_t> centre(RoundHalfUp(mid), RoundHalfUp(mid));
  TTH_RING ring(centre, std::abs(width), -1);
  ring.RoundWidth();
  if (isX) ring.CenterX(); else ring.CenterY();
  const int32_t c = isX ? ring.x : ring.y;
  // Each coordinate takes the edge on its side of the midpoint. Example: 100 and 260 with width
  // 150 keep two pixels around centre 192, giving edges 128 and 256.
  a = a < mid ? c - ring.width / 2 : c + ring.width / 2;
  b = b < mid ? c - ring.width / 2 : c + ring.width / 2;
}

}  // namespace

int32_t TTH_POINT::PixelDistanceOutX(const TTH_POINT& o) const { return PixelDistance(x, o.x, 0); }
int32_t TTH_POINT::PixelDistanceOutY(const TTH_POINT& o) const { return PixelDistance(y, o.y, 0); }
int32_t TTH_POINT::PixelDistanceInX(const TTH_POINT& o) const { return PixelDistance(x, o.x, 1); }
int32_t TTH_POINT::PixelDistanceInY(const TTH_POINT& o) const { return PixelDistance(y, o.y, 1); }
int32_t TTH_POINT::PixelDistanceX(const TTH_POINT& o) const { return PixelDistance(x, o.x, 2); }
int32_t TTH_POINT::PixelDistanceY(const TTH_POINT& o) const { return PixelDistance(y, o.y, 2); }

void TTH_POINT::FitStemX(TTH_POINT& other, int32_t width) { FitStem(x, other.x, width, true); }
void TTH_POINT::FitStemY(TTH_POINT& other, int32_t width) { FitStem(y, other.y, width, false); }

void TTH_RING::RoundWidth() {
  const int32_t pixels = width / 64;
  // Truncates to whole pixels, with at least one: 150 gives 128, 40 gives 64.
  width = (pixels > 1 ? pixels : 1) * 64;
}

namespace {
int32_t CentreOf(int32_t v, int32_t width) {
  // An odd whole number of pixels puts the centre on a pixel centre.
  if (width % 64 == 0 && (width / 64) % 2 != 0) return (v / 64) * 64 + 32;
  return ((v + 32) / 64) * 64;
}
}  // namespace

void TTH_RING::CenterX() { x = CentreOf(x, width); }
void TTH_RING::CenterY() { y = CentreOf(y, width); }

void TTH_RING::ScaleWidth(int32_t from, int32_t to) {
  if (from != 0) width = RoundHalfUp(double(width) * to / from);
}

void TTH_RING::ScaleCenter(int32_t from, int32_t to) {
  if (from == 0) return;
  x = RoundHalfUp(double(x) * to / from);
  y = RoundHalfUp(double(y) * to / from);
}
