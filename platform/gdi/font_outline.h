#pragma once
// The platform's native glyph outline (GetGlyphOutline with GGO_NATIVE): the
// records, their byte layout and a bounded reader for it.
//
// Byte layout of the buffer, little-endian, field by field, no padding:
//   per contour a polygon header (TTPOLYGONHEADER, 16 bytes):
//     uint32 cb        bytes of this header plus all its curve records
//     uint32 dwType    TT_POLYGON_TYPE (24)
//     FIXED  x, y      the start point (on the curve)
//   followed by curve records (TTPOLYCURVE, 4 + 8 * cpfx bytes):
//     uint16 wType     TT_PRIM_LINE (1) or TT_PRIM_QSPLINE (2)
//     uint16 cpfx      number of points
//     FIXED  x, y      cpfx times
//   FIXED is 16.16 fixed point stored as its int32 value (fraction in the low
//   16 bits, signed integer part in the high 16): 12.75 is 0x000CC000.
// Coordinates are pixels with y up from the character origin on the
// baseline. A line record draws straight lines from the current point through
// each of its points. A quadratic-spline record holds control points, all
// off the curve except the last; between two consecutive control points lies
// an implied on-curve point at their midpoint (the TrueType rule). A contour
// is closed: when its last point is not the start point, a straight closing
// line back to the start is implied. (A contour whose last outline points
// are off the curve ends with a spline record whose last point is the start
// point.)

#include <cstddef>
#include <cstdint>
#include <vector>

// GetGlyphOutline formats
constexpr uint32_t GGO_METRICS = 0;
constexpr uint32_t GGO_BITMAP = 1;
constexpr uint32_t GGO_NATIVE = 2;
constexpr uint32_t GGO_UNHINTED = 0x0100;
constexpr uint32_t GDI_ERROR = 0xFFFFFFFFu;

constexpr uint32_t TT_POLYGON_TYPE = 24;
constexpr uint16_t TT_PRIM_LINE = 1;
constexpr uint16_t TT_PRIM_QSPLINE = 2;

constexpr uint32_t kPolygonHeaderBytes = 16;
constexpr uint32_t kPolyCurveHeaderBytes = 4;
constexpr uint32_t kPointFxBytes = 8;

struct FIXED {
  uint16_t fract = 0;
  int16_t value = 0;
};

struct POINTFX {
  FIXED x;
  FIXED y;
};

// The transformation of GetGlyphOutline; the identity is {1,0},{0,0},{0,0},{1,0}.
struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};

struct POINT32 {
  int32_t x = 0;
  int32_t y = 0;
};

// The glyph's black box (whole pixels around the outline, at least 1 x 1;
// gmptGlyphOrigin is its upper-left corner, y up from the baseline) and its
// cell advance in whole pixels.
struct GLYPHMETRICS {
  uint32_t gmBlackBoxX = 0;
  uint32_t gmBlackBoxY = 0;
  POINT32 gmptGlyphOrigin;
  int16_t gmCellIncX = 0;
  int16_t gmCellIncY = 0;
};

// 16.16 helpers: a FIXED as its signed 32-bit value and back.
constexpr int32_t FixedToInt32(FIXED f) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(f.value)) << 16) | f.fract);
}
constexpr FIXED Int32ToFixed(int32_t v) {
  return FIXED{static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu),
               static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16))};
}
constexpr MAT2 IdentityMat2() {
  return MAT2{FIXED{0, 1}, FIXED{0, 0}, FIXED{0, 0}, FIXED{0, 1}};
}

// One contour of a native outline in memory: its points in order, each with
// its 16.16 coordinates and whether it lies on the curve, as the records give
// them (the start point first; neither implied midpoints nor the implied
// closing line are added, and a last point equal to the start is kept).
struct NativeOutlinePoint {
  int32_t x = 0;  // 16.16
  int32_t y = 0;  // 16.16
  bool on_curve = true;
};
struct NativeOutlineContour {
  std::vector<NativeOutlinePoint> points;
};

// Reads a native outline buffer (the layout above). Every header's size,
// type, record type and point count is checked against the buffer; any
// fault answers false and leaves `out` empty.
bool ReadNativeOutline(const uint8_t* data, size_t size, std::vector<NativeOutlineContour>& out);
