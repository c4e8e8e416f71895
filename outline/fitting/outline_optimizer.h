// OUTLINE_OPTIMIZER: cleans up one master of a glyph's outline. It adds
// nodes at curve extrema, removes line nodes lying on the line between their
// neighbours, merges pairs of curves that one curve can replace, makes
// nearly horizontal and vertical lines exact (keeping hinted edges and the
// baseline in place) and refits curves so that their tangents continue the
// neighbouring segments.
//
// The work is done on a copy of the outline in 32-bit coordinates scaled by
// 4, so that fitting and rounding keep quarter-unit precision without the
// 16-bit points of the model overflowing. All masters are scaled alike, so
// that the merge tests measure every master in the same units. Only the
// nodes removed and the points changed are written back; headers, node
// references and links follow the removals.
//
// Use: make one on the stack, change `params` if needed, SetGlyph, then
// Optimize once per master.
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/segment.h"

using IPoint = __POINT<int32_t, int32_t>;

class GLYPH;

// Flags of OPTIMIZER_PARAMS::flags.
inline constexpr uint32_t OPTIMIZE_KEEP_HINT_EDGES = 0x00001;
inline constexpr uint32_t OPTIMIZE_ALIGN_TANGENTS = 0x10000;
inline constexpr uint32_t OPTIMIZE_ADD_EXTREMES = 0x20000;  // one master only
inline constexpr uint32_t OPTIMIZE_MERGE = 0x40000;
inline constexpr uint32_t OPTIMIZE_STRAIGHTEN = 0x80000;

struct OPTIMIZER_PARAMS {
  uint32_t flags = 0x000F0003;
  int32_t minLineLength = 50;       // quarter units along the main axis
  int32_t minTangentLength = 2500;  // squared quarter units
  double maxSlope = 0.2;            // deviation / run of a line that is straightened
  double refitLimit = 3.0;          // mean squared deviation of a refit, squared quarter units
  int32_t fitPasses = 20;           // fitter passes and most sample steps per curve
  double tolerance = 12.0;          // font units
  int32_t pointTolerance = 3;       // font units

  // The settings of the Optimize command and action from their reduce and
  // align levels.
  static OPTIMIZER_PARAMS FromLevels(int32_t reduce, int32_t align);
  // The fixed settings of font blending and master fitting (no straightening).
  static OPTIMIZER_PARAMS ForBlending();
};

class OUTLINE_OPTIMIZER {
 public:
  OPTIMIZER_PARAMS params;

  OUTLINE_OPTIMIZER() = default;
  OUTLINE_OPTIMIZER(const OUTLINE_OPTIMIZER&) = delete;
  OUTLINE_OPTIMIZER& operator=(const OUTLINE_OPTIMIZER&) = delete;

  // 0 for no glyph, else 1. Takes the scaled tolerances from the settings
  // as they are now.
  int32_t SetGlyph(GLYPH* glyph);
  // 1 when nodes were added at extrema, else 0. Works in place on master m
  // (the merge tests look at every master).
  int32_t Optimize(int32_t m);

  // One cubic for P0..P3 followed by P3, Q1, Q2, Q3, in scaled units: 1 and
  // the curve in out when it stays within the scaled tolerances.
  int32_t MergeCurves(const CURVE& first, const CURVE& second, CURVE& out) const;
  // t refitted with the given tangents (0, 0 leaves an end free): 1 and t
  // changed when the refit stays within the limits, else 0.
  int32_t RefitCurve(CURVE& t, IPoint startTangent, IPoint endTangent) const;

 private:
  struct WORK_NODE;
  GLYPH* glyph_ = nullptr;
  double scaledTolerance_ = 0.0;
  int32_t scaledPointTolerance_ = 0;
  // Hint edges of master m in scaled units: y values, then x values.
  std::vector<int32_t> horizontalEdges_;
  std::vector<int32_t> verticalEdges_;

  void GatherEdges(int32_t m);
  bool OnHintEdge(const std::vector<int32_t>& edges, int32_t c) const;
  int32_t AlignHorizontal(IPoint& a, IPoint& b) const;
  int32_t AlignVertical(IPoint& a, IPoint& b) const;
  void Straighten(std::vector<WORK_NODE>& nodes, int32_t ia, int32_t ib, int32_t m) const;
  void MergeWalk(std::vector<WORK_NODE>& nodes, std::vector<int32_t>& removed) const;
  void AlignPass(std::vector<WORK_NODE>& nodes, int32_t m) const;
  // Mean squared deviation of `fitted` from `original` sampled as in the
  // merge and refit: -1 when a sample strays past the point tolerance.
  double Deviation(const CURVE& fitted, const CURVE* original, int32_t count) const;
};

// The Optimize command on a glyph: the contours holding a selected node (all
// of them when none is selected) optimised in master m, or in every master
// for m < 0. The links are held as hints meanwhile. 1 when nodes were added
// at extrema.
int32_t OptimizeGlyph(GLYPH& glyph, int32_t m, const OPTIMIZER_PARAMS& params);
