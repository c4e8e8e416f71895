// The point record of the visual hinting interpreter and the grid roundings
// it shares with the instruction compiler. Coordinates are 26.6 fixed point
// (64 units a pixel, or a font unit before scaling).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/geometry/point.h"

// The five roundings; each is symmetric about zero (a negative value is
// rounded as its magnitude and the sign put back).
int32_t RoundDownToGrid(int32_t v);
int32_t RoundUpToGrid(int32_t v);
int32_t RoundToHalfGrid(int32_t v);
int32_t RoundToDoubleGrid(int32_t v);
int32_t RoundToGrid(int32_t v);
// Rounding code of a command: negative none, 1 down, 2 up, 3 half grid,
// 4 double grid, anything else to the grid.
int32_t RoundByCode(int32_t v, int32_t code);

// ceil(v - 0.5), the rounding of scaled values.
int32_t RoundHalfUp(double v);

// The TrueType rasteriser's fixed-point arithmetic, which the preview
// repeats to land on the same 26.6 values: each rounds half away from zero.
// The 16.16 factor that scales font units to 26.6 at ppem.
int64_t TTScaleFactor(int32_t ppem, int32_t upm);
// a x b / 65536 (b a 16.16 factor).
int32_t TTMulFix(int64_t a, int64_t b);
// a x 65536 / b; the largest value for b = 0.
int64_t TTDivFix(int64_t a, int64_t b);
// a x b / c; the largest value for c = 0.
int32_t TTMulDiv(int64_t a, int64_t b, int64_t c);

// Point modes.
inline constexpr uint16_t TTH_ON_CURVE = 1;
inline constexpr uint16_t TTH_OFF_CURVE = 2;
inline constexpr uint16_t TTH_CONTOUR_START = 0x10;
// Point states: touched in x, in y.
inline constexpr uint16_t TTH_TOUCHED_X = 1;
inline constexpr uint16_t TTH_TOUCHED_Y = 2;

struct TTH_POINT {
  int32_t x = 0;
  int32_t y = 0;
  uint16_t mode = 0;
  uint16_t state = 0;

  void Set(const __POINT<int32_t, int32_t>& p, uint16_t newState) {
    x = int32_t(uint32_t(p.x) * 64u);
    y = int32_t(uint32_t(p.y) * 64u);
    state = newState;
  }
  void SetRaw(const __POINT<int32_t, int32_t>& p, uint16_t newState) {
    x = p.x;
    y = p.y;
    state = newState;
  }
  void SetFromDoubles(double px, double py, uint16_t newState) {
    x = RoundHalfUp(px * 64);
    y = RoundHalfUp(py * 64);
    state = newState;
  }
  __POINT<int32_t, int32_t> GetXY() const { return {x, y}; }
  __POINT<int32_t, int32_t> ToIntPoint() const {
    return {RoundHalfUp(x / 64.0), RoundHalfUp(y / 64.0)};
  }
  void MoveXFrom(const TTH_POINT& other, int32_t d) { x = other.x + d; }
  void MoveYFrom(const TTH_POINT& other, int32_t d) { y = other.y + d; }
  void SetXPixels(int32_t n) { x = n * 64; }
  void SetYPixels(int32_t n) { y = n * 64; }

  void RoundXDownToGrid() { x = RoundDownToGrid(x); }
  void RoundYDownToGrid() { y = RoundDownToGrid(y); }
  void RoundXUpToGrid() { x = RoundUpToGrid(x); }
  void RoundYUpToGrid() { y = RoundUpToGrid(y); }
  void RoundXToHalfGrid() { x = RoundToHalfGrid(x); }
  void RoundYToHalfGrid() { y = RoundToHalfGrid(y); }
  void RoundXToDoubleGrid() { x = RoundToDoubleGrid(x); }
  void RoundYToDoubleGrid() { y = RoundToDoubleGrid(y); }
  void RoundXToGrid() { x = RoundToGrid(x); }
  void RoundYToGrid() { y = RoundToGrid(y); }

  // Whole-pixel distances from this point to other after rounding copies:
  // outward (smaller down, larger up), inward (smaller up, larger down) or
  // both to the grid.
  int32_t PixelDistanceOutX(const TTH_POINT& other) const;
  int32_t PixelDistanceOutY(const TTH_POINT& other) const;
  int32_t PixelDistanceInX(const TTH_POINT& other) const;
  int32_t PixelDistanceInY(const TTH_POINT& other) const;
  int32_t PixelDistanceX(const TTH_POINT& other) const;
  int32_t PixelDistanceY(const TTH_POINT& other) const;

  // This point and other as the two edges of a stem |width| wide, centred
  // on their midpoint and fitted to the grid.
  void FitStemX(TTH_POINT& other, int32_t width);
  void FitStemY(TTH_POINT& other, int32_t width);
};

// A stem band: centre, width (26.6), a word and a tag.
class TTH_RING {
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  uint16_t word = 0;
  int32_t tag = -1;

  TTH_RING(const __POINT<int32_t, int32_t>& centre, int32_t w, int32_t t)
      : x(centre.x), y(centre.y), width(w), tag(t) {}
  virtual ~TTH_RING() = default;

  void RoundWidth();
  void CenterX();
  void CenterY();
  void ScaleWidth(int32_t from, int32_t to);
  void SetXFrom(const TTH_RING& other, int32_t d) { x = other.x + d; }
  void SetYFrom(const TTH_RING& other, int32_t d) { y = other.y + d; }
  void SetBottomAt(int32_t n) { y = n * 64 + width / 2; }
  void SetTopAt(int32_t n) { y = n * 64 - width / 2; }
  void ScaleCenter(int32_t from, int32_t to);
};
