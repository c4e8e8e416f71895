// BRUSH_STROKE: the offset of an outline by a pen of a horizontal and a
// vertical size, to the right of each contour's direction of travel (y up),
// the offset segments joined again at every corner (1 round, 2 square by
// extension, 3 miter or square). One build gives one side; Expand Stroke
// and Parallel Path (expand_stroke.h) combine builds.
//
// The source is one master of the given outline with quadratic runs raised
// to cubics and curves split at inflections and extremes; the result
// carries the given outline's master count with the stroked master's
// points in every master (callers keep one master of it, or build each
// master on its own).
#pragma once

#include <cstdint>
#include <memory>

#include "model/geometry/curve.h"
#include "model/iterators/simple_iterator.h"
#include "model/outline/contour.h"

// The first crossing of the two curves' flattenings (at most `steps` chords
// each): the crossing rounded and each curve's parameter there, refined by
// halving. False when no chords cross.
bool IntersectCurves(const CURVE& a, const CURVE& b, int32_t steps, __POINT<int32_t, int32_t>& at,
                     double& ta, double& tb);

// The crossing of the lines through p1 along d1 and p2 along d2, rounded:
// false when they are nearly parallel (|d1 x d2| < 0.08).
bool IntersectOffsetLines(const __POINT<double, double>& d1, const __POINT<double, double>& d2,
                          const __POINT<int32_t, int32_t>& p1, const __POINT<int32_t, int32_t>& p2,
                          __POINT<int32_t, int32_t>& out);

class BRUSH_STROKE {
 public:
  using IPOINT = __POINT<int32_t, int32_t>;
  using DPOINT = __POINT<double, double>;

  int32_t masterCount = 0;
  int32_t masterIndex = 0;
  std::unique_ptr<SIMPLE_ITERATOR> writer;
  std::unique_ptr<CONTOUR> result;
  std::unique_ptr<CONTOUR> source;
  double width = 20.0;
  double height = 20.0;
  int32_t style = 1;
  int32_t closeContours = 0;
  int32_t closeCurrent = 0;
  uint16_t mode = 0;  // bit 0: skip open contours while EditNotFillOpen is on

  BRUSH_STROKE() = default;
  BRUSH_STROKE(const CONTOUR* outline, int32_t master) { SetContour(outline, master); }

  // A new source from the outline's master, an empty result; contours
  // closed.
  void SetContour(const CONTOUR* outline, int32_t master);
  // Strokes the source into the result, once per SetContour. Negative
  // sizes put the offset on the other side (both negative) or mirror it in
  // one axis, with style 3.
  void Build(uint16_t buildMode);

 private:
  int32_t movePending = 0;
  int32_t contourActive = 0;
  IPOINT prevStart, curStart, curEnd;
  IPOINT prevC1, prevC2, curC1, curC2;
  IPOINT prevOffStart, prevOffEnd, curOffStart, curOffEnd;
  DPOINT prevStartDir, prevEndDir, curStartDir, curEndDir;
  double prevStartRatio = 0, prevEndRatio = 0, curStartRatio = 0, curEndRatio = 0;
  double turnCross = 0, turnDot = 0;
  int32_t prevIsCurve = 0, curIsCurve = 0;
  int32_t prevC1AtNode = 0, prevC2AtNode = 0, curC1AtNode = 0, curC2AtNode = 0;
  int32_t moveNode = -1;
  // A closed contour whose last node lies on its start: that node, whose
  // segment is joined at both ends, else -1.
  int32_t closingNode = -1;
  IPOINT startPoint;  // the contour's move-to point as written

  bool SkipsOpen() const;
  IPOINT NodePoint(int32_t i, int32_t j) const;
  int32_t StrokeNode(int32_t i, bool continuing);
  int32_t StartContour(int32_t i);
  void FinishContour();
  void Join();
  void Shift();
  // The control points of the segment start..end from node i (line or
  // curve), with the fall-backs for a control on its own end.
  void Controls(int32_t i, bool isCurve, const IPOINT& start, const IPOINT& end, IPOINT& c1,
                IPOINT& c2, int32_t& c1AtNode, int32_t& c2AtNode) const;
  DPOINT OffsetPoint(const IPOINT& p0, const IPOINT& p1, const IPOINT& base, IPOINT& out) const;
  static void Ratios(const IPOINT& s, const IPOINT& c1, const IPOINT& c2, const IPOINT& e,
                     const DPOINT& sd, const DPOINT& ed, double& rs, double& re);
  CURVE OffsetCurve(const IPOINT& a, const IPOINT& b, const DPOINT& sd, const DPOINT& ed, double rs,
                    double re, const IPOINT& start, const IPOINT& c1, const IPOINT& c2,
                    const IPOINT& end, int32_t c1AtNode, int32_t c2AtNode) const;
  CURVE PreviousCurve() const;
  CURVE CurrentCurve() const;
  void EmitPrevious();
  void EmitTrimmed(const CURVE& c);
  void WriteMove(const IPOINT& p, uint16_t mark);
  void WriteLine(const IPOINT& p);
  void WriteCurve(const CURVE& c);
};
