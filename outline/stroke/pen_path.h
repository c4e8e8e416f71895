// Brush stroke outlines: the outline a calligraphic pen leaves when swept
// along a path. PEN_SHAPE is the pen, an ellipse of 19 vertices of given
// half-width, roundness and angle; PEN_PATH the path with a width factor per
// point, its envelope (the pen points along both sides, with caps and
// joins) and the outline fitted through the envelope.
//
// Coordinates are fixed point: font units times the scale s (16, or 2 for
// the round brush sub-tool); the outline is written times the output scale.
#pragma once

#include <cstdint>
#include <vector>

#include "model/outline/contour.h"

class PEN_SHAPE {
 public:
  using IPOINT = __POINT<int32_t, int32_t>;
  using DPOINT = __POINT<double, double>;
  static constexpr int32_t kVertices = 19;

  std::vector<IPOINT> vertices;  // counter-clockwise before the turn
  int32_t scale = 16;

  PEN_SHAPE() = default;
  PEN_SHAPE(double halfWidth, double roundness, double angleDegrees) {
    Build(halfWidth, roundness, angleDegrees);
  }
  void Build(double halfWidth, double roundness, double angleDegrees);

  int32_t Prev(int32_t i) const { return i == 0 ? kVertices - 1 : i - 1; }
  int32_t Next(int32_t i) const { return i == kVertices - 1 ? 0 : i + 1; }
  DPOINT ScaledVertex(double k, int32_t i) const {
    return DPOINT(k * vertices[size_t(i)].x, k * vertices[size_t(i)].y);
  }
  // How far vertex i, scaled by k, lies to the right of the direction u.
  double Reach(double k, const DPOINT& u, int32_t i) const {
    return k * (vertices[size_t(i)].x * u.y - vertices[size_t(i)].y * u.x);
  }
  // The vertex of greatest reach for the direction, searched from `start`
  // round the pen; its reach in *reach when asked.
  int32_t SupportVertex(double k, const DPOINT& u, int32_t start, double* reach = nullptr) const;
};

struct PEN_POINT {
  int32_t x;
  int32_t y;
  uint16_t value;  // a path: width factor x 1024; an envelope: 0 smooth, 1 corner, 2 break
};

// Flags of the envelope and the outline.
inline constexpr int32_t PEN_FLAT_START = 1;
inline constexpr int32_t PEN_FLAT_END = 2;
inline constexpr int32_t PEN_FIT_CURVES = 4;
inline constexpr int32_t PEN_CUT_JOINS = 8;
inline constexpr int32_t PEN_CLOSED = 0x10;

class PEN_PATH {
 public:
  using IPOINT = __POINT<int32_t, int32_t>;

  std::vector<PEN_POINT> points;
  double fitTolerance = 16.0;
  double smoothingTolerance = 24.0;
  double inwardCorner = 0.3;
  double outwardCorner = 0.7;
  int32_t scale = 16;
  double outputScale = 0.0625;

  PEN_PATH() = default;
  // The outline's first master, flattened, every point times the scale.
  explicit PEN_PATH(const CONTOUR* outline);

  void LoadPoints(const IPOINT* pts, int32_t count);
  // Smooths the path: long legs divided into parts of at most about 300,
  // curves fitted within the smoothing tolerance and flattened again,
  // points closer than about 5 to the last kept one dropped (the last
  // point always kept); every width factor becomes 1.
  void Smooth();
  double Length() const;
  // Width factors along the path from a table of n entries spread evenly
  // over its length.
  void SetWidths(const double* table, int32_t n);
  void Envelope(const PEN_SHAPE& pen, PEN_PATH& envelope, int32_t flags) const;
  // Cuts the small loops (spanning at most seven points) of the given
  // orientation out of envelope points first..last; answers the new last.
  static int32_t RemoveLoops(std::vector<PEN_POINT>& e, int32_t first, int32_t last, int32_t orientation);
  // The envelope fitted by cubics between its marked points, appended to
  // the target.
  void BuildOutline(CONTOUR* target, const PEN_SHAPE& pen, int32_t flags) const;
};

// The width factors of stroke body `row` (0-6; another row gives row 0),
// five from the start of a stroke to its end.
const double* StrokeBody(int32_t row);

// The paint-brush settings an Expand Stroke with the pen uses.
struct PAINT_BRUSH_SETTINGS {
  int32_t body = 0;        // row of the width profiles, 0-6
  int32_t cap = 3;         // bit 0 round start, bit 1 round end
  int32_t join = 1;        // 1 round
  int32_t width = 40;      // font units
  int32_t roundness = 1000;  // per thousand of the width
  double nibX = 0;
  double nibY = 1;
};

// The whole outline of one master with the chosen contours (flags bit 0
// all; otherwise those with a selected node, or all when none is) replaced
// by the pen's strokes; the settings from the options when none are given.
// A body outside 0-6 counts as 0.
std::unique_ptr<CONTOUR> ExpandStrokePen(const CONTOUR& outline, int32_t master,
                                         const PAINT_BRUSH_SETTINGS* settings, int32_t flags);
