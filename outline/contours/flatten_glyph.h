// Flattening a glyph's outline, as one view shows it, into polygons of
// integer points: the form in which glyphs are filled, printed, measured
// and turned into regions.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "model/geometry/point.h"

class CANVAS;
class GLYPH;
class VIEWPORT;
struct CURVE;
struct LONGRECT;

// Frees a block of the C heap.
struct FLATTEN_FREE {
  void operator()(void* p) const { std::free(p); }
};
using FLATTEN_POINTS = std::unique_ptr<__POINT<int32_t, int32_t>[], FLATTEN_FREE>;
using FLATTEN_COUNTS = std::unique_ptr<int32_t[], FLATTEN_FREE>;

// The visibility test of a segment's box on a drawing surface; 0 hides it.
using FLATTEN_VISIBLE = int32_t (*)(const LONGRECT& box, CANVAS* canvas);

// Flags of FLATTEN_PARAMS.
inline constexpr uint16_t FLATTEN_SKIP_OPEN = 0x0001;    // with the option EditNotFillOpen
inline constexpr uint16_t FLATTEN_SKIP_CLOSED = 0x0002;  // with the option EditNotFillOpen
inline constexpr uint16_t FLATTEN_KEEP_SINGLE = 0x4000;  // keep polygons of one point
inline constexpr uint16_t FLATTEN_ADAPTIVE = 0x8000;     // subdivide cubics to 0.5 units

struct FLATTEN_PARAMS {
  GLYPH* glyph;
  VIEWPORT* view;           // master or blend and the mapping of the points
  const LONGRECT* area;     // clip area in the view's coordinates, or null
  int32_t* totalOut;        // receives the total number of points, or null
  double slant;             // x + round(slant * y)
  uint16_t flags;
  FLATTEN_VISIBLE visible;  // or null
  CANVAS* canvas;           // handed to the visibility test
  int32_t pointCount = 0;     // points written so far
  int32_t polygonPoints = 0;  // points of the polygon under construction
  FLATTEN_POINTS points;      // the point buffer
  int32_t capacity = 0;       // room of the buffer in points
  int32_t subdivisions = 0;   // splits of the current adaptive cubic (counted)
  int32_t failed = 0;         // the buffer could not grow

  FLATTEN_PARAMS(GLYPH* glyph, VIEWPORT* view, const LONGRECT* area, int32_t* totalOut,
                 double slant, uint16_t flags, FLATTEN_VISIBLE visible, CANVAS* canvas);

  void AddPoint(int32_t x, int32_t y);
  void AddPoint(const __POINT<int32_t, int32_t>& p) { AddPoint(p.x, p.y); }
  // The flattened segment without its start point.
  void AddCurve(const CURVE& curve);
  void AddSpline(const __POINT<int32_t, int32_t>& p0, const __POINT<int32_t, int32_t>& q,
                 const __POINT<int32_t, int32_t>& p2);
  // Halves the cubic until its midpoint lies within tolerance of its
  // chord's midpoint, a piece is within two units or ten halvings deep,
  // appending each piece's end.
  void FlattenCurveAdaptive(const CURVE& curve, double tolerance);

 private:
  void FlattenAdaptive(const CURVE& curve, double tolerance, int32_t depth);
};

// -1 without a glyph, a node, memory or any point; otherwise the number of
// polygons, or for a single polygon its point count with counts left empty.
// Both outputs are reset first.
int32_t FlattenGlyph(FLATTEN_PARAMS& params, FLATTEN_POINTS& points, FLATTEN_COUNTS& counts);
