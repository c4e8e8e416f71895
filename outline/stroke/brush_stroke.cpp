// The brush stroke builder: one-sided offsets of contours, joined at their
// corners.

#include "outline/stroke/brush_stroke.h"

#include <cmath>

#include "model/geometry/rounding.h"
#include "model/iterators/curve_kind_iterators.h"
#include "model/iterators/split_iterators.h"
#include "model/options/options.h"
#include "model/outline/node.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;

// Offsets each contour of a source outline by the pen's width and height to the right of its
// travel, and writes the offset segments, joined at the corners, into a result contour. Build
// walks the source nodes through StrokeNode, which keeps a previous and a current segment. Each
// new segment is offset, then Join writes the previous one up to the corner, and Shift makes the
// current segment the previous one. StartContour and FinishContour handle each contour's first and
// closing segments, and the helpers here intersect offset curves and lines for inner and mitred
// corners.
int64_t DistanceSquared(const IPOINT& a, const IPOINT& b) {
  const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

DPOINT UnitFrom(const IPOINT& a, const IPOINT& b) {
  return DPOINT(double(b.x) - a.x, double(b.y) - a.y).UnitVectorD();
}

double Length(const IPOINT& a, const IPOINT& b) { return std::sqrt(double(DistanceSquared(a, b))); }

IPOINT Add(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x + b.x, a.y + b.y); }
IPOINT Sub(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x - b.x, a.y - b.y); }

// Refines the parameter of the crossing x on chord u..v of the curve.
double Refine(const CURVE& c, double u, double v, IPOINT p, IPOINT q, const IPOINT& x) {
  // Bisects the chord's parameter range, at most 16 times. The end farther from x moves to the
  // midpoint and is re-evaluated on the curve, until x is within squared distance 4 (2 units) of
  // either end. The result is the midpoint of the final range, so it need not land exactly on x.
  for (int32_t i = 0; i < 16; i++) {
    const int64_t dp = DistanceSquared(x, p), dq = DistanceSquared(x, q);
    if (std::min(dp, dq) < 4) break;
    const double mid = (u + v) / 2;
    if (dp < dq) {
      v = mid;
      q = RoundToPoint(c.PointAt(v));
    } else {
      u = mid;
      p = RoundToPoint(c.PointAt(u));
    }
  }
  return (u + v) / 2;
}

struct FLAT {
  // Slot 0 holds the curve's start with step 0 and up to 40 flattened samples follow, hence 41
  // slots. Step counts above 40 are clamped.
  FLATTEN_SAMPLE s[41];
  int32_t n = 0;
  explicit FLAT(const CURVE& c, int32_t steps) {
    s[0] = FLATTEN_SAMPLE{c.p0.x, c.p0.y, 0};
    n = 1 + c.FlattenSamples(s + 1, std::min(steps, 40));
  }
  // A sample's parameter is its step over the last sample's step, so the last sample maps to 1. A
  // zero last step maps every sample to 0.
  double T(int32_t i) const { return s[n - 1].step > 0 ? double(s[i].step) / s[n - 1].step : 0.0; }
  IPOINT P(int32_t i) const { return IPOINT(s[i].x, s[i].y); }
};

}  // namespace

bool IntersectCurves(const CURVE& a, const CURVE& b, int32_t steps, IPOINT& at, double& ta,
                     double& tb) {
  // Every chord of a is tested against every chord of b, with a's chords as the outer loop, and
  // the first crossing found is returned, not the one nearest either end. With 40 steps each that
  // is up to 1600 tests.
  const FLAT fa(a, steps), fb(b, steps);
  for (int32_t i = 1; i < fa.n; i++) {
    const VECTOR va(fa.P(i - 1), fa.P(i));
    for (int32_t j = 1; j < fb.n; j++) {
      const VECTOR vb(fb.P(j - 1), fb.P(j));
      DPOINT x;
      if (!va.Intersect(vb, x)) continue;
      at = RoundToPoint(x);
      // The crossing is rounded before refining, so both parameters are refined toward the integer
      // point that becomes the pieces' shared end.
      ta = Refine(a, fa.T(i - 1), fa.T(i), fa.P(i - 1), fa.P(i), at);
      tb = Refine(b, fb.T(j - 1), fb.T(j), fb.P(j - 1), fb.P(j), at);
      return true;
    }
  }
  return false;
}

bool IntersectOffsetLines(const DPOINT& d1, const DPOINT& d2, const IPOINT& p1, const IPOINT& p2,
                          IPOINT& out) {
  // c is d1 x d2. For unit directions its magnitude is the sine of the angle between them, so
  // lines less than about 4.6 degrees apart count as parallel.
  const double c = d1.x * d2.y - d1.y * d2.x;
  if (std::fabs(c) < 0.08) return false;
  // a solves p1 + s*d1 = p2 + a*d2, found by crossing both sides with d1. Example: d1 = (1,0), d2
  // = (0,1), p1 = (0,5), p2 = (3,0) give c = 1, a = 5 and out = (3,5).
  const double a = (d1.x * (double(p1.y) - p2.y) - d1.y * (double(p1.x) - p2.x)) / c;
  out = IPOINT(p2.x + RoundToInt(d2.x * a), p2.y + RoundToInt(d2.y * a));
  return true;
}

void BRUSH_STROKE::SetContour(const CONTOUR* outline, int32_t master) {
  // The writer holds a pointer into result, so it is dropped before result.
  writer.reset();
  result.reset();
  source.reset();
  masterCount = outline != nullptr ? outline->masterCount : 1;
  source = std::make_unique<CONTOUR>(masterCount);
  if (outline != nullptr) {
    // Iterate feeds the curves stage, which passes to inflections, then extremes, then append,
    // which writes into source.
    SIMPLE_ITERATOR append(source.get());
    MAKE_EXTREMES_ITERATOR extremes(&append);
    NO_PEREGIB_ITERATOR inflections(&extremes);
    TO_CURVES_ITERATOR curves(&inflections, nullptr);
    outline->Iterate(&curves, master, 0, 0);
  }
  masterIndex = 0;
  result = std::make_unique<CONTOUR>(masterCount);
  writer = std::make_unique<SIMPLE_ITERATOR>(result.get());
  writer->Begin();
  // Contours are closed by default. StrokeNode sets closeCurrent again for each contour from this
  // and the move's open flag.
  closeContours = 1;
  closeCurrent = 1;
  movePending = 0;
  contourActive = 0;
  closingNode = -1;
  moveNode = -1;
}

bool BRUSH_STROKE::SkipsOpen() const { return GlobalOptions().EditNotFillOpen != 0; }

BRUSH_STROKE::IPOINT BRUSH_STROKE::NodePoint(int32_t i, int32_t j) const {
  const SHORTPOINT p = source->GetNode(i)->Point(source->masterCount, j, masterIndex);
  return IPOINT(p.x, p.y);
}

void BRUSH_STROKE::Build(uint16_t buildMode) {
  if (!source || !result) return;
  mode = buildMode;
  // Any negative size forces style 3, and the style stays 3 after the build.
  if (width < 0 || height < 0) style = 3;
  const bool bothNegative = width < 0 && height < 0;
  // With both sizes negative, the side is flipped by reversing the source and stroking with
  // positive sizes. The result is then reversed back and the signs restored, while source stays
  // reversed.
  if (bothNegative) {
    source->ReverseAllContours(nullptr);
    width = -width;
    height = -height;
  }
  writer->Begin();
  int32_t i = 0;
  while (i < source->nodeCount) i = StrokeNode(i, false);
  // The last contour has no following move node to finish it, so it is finished here.
  FinishContour();
  writer->End();
  if (bothNegative) {
    result->ReverseAllContours(nullptr);
    width = -width;
    height = -height;
  }
}

void BRUSH_STROKE::Controls(int32_t i, bool isCurve, const IPOINT& start, const IPOINT& end,
                            IPOINT& c1, IPOINT& c2, int32_t& c1AtNode, int32_t& c2AtNode) const {
  // A curve's controls are node i's points 1 and 2. A control lying on its own end is replaced by
  // the other control, or by the opposite end, so that a direction can be taken from it. The
  // AtNode flags let OffsetCurve put the offset control back on its end.
  if (isCurve) {
    const IPOINT r1 = NodePoint(i, 1), r2 = NodePoint(i, 2);
    c1AtNode = r1 == start;
    c2AtNode = r2 == end;
    c1 = !(r1 == start) ? r1 : !(r2 == start) ? r2 : end;
    c2 = !(r2 == end) ? r2 : !(r1 == end) ? r1 : start;
    return;
  }
  c1AtNode = c2AtNode = 0;
  // A line gets controls at its thirds, using integer division, and a zero third falls back to the
  // far end. Example: start (0,0) and end (2,1) give third (0,0), so c1 = (2,1) and c2 = (0,0).
  const IPOINT third((end.x - start.x) / 3, (end.y - start.y) / 3);
  c1 = Add(start, third);
  c2 = Sub(end, third);
  if (c1 == start) c1 = end;
  if (c2 == end) c2 = start;
}

BRUSH_STROKE::DPOINT BRUSH_STROKE::OffsetPoint(const IPOINT& p0, const IPOINT& p1,
                                               const IPOINT& base, IPOINT& out) const {
  // The offset is the right-hand normal of p0→p1 (y up), scaled by width in x and height in y.
  // Example: v = (1,0), width 20 and height 10 give base + (0,-10). The unrounded direction is
  // returned for the joins.
  const DPOINT v = UnitFrom(p0, p1);
  out = IPOINT(base.x + RoundToInt(v.y * width), base.y - RoundToInt(v.x * height));
  return v;
}

void BRUSH_STROKE::Ratios(const IPOINT& s, const IPOINT& c1, const IPOINT& c2, const IPOINT& e,
                          const DPOINT& sd, const DPOINT& ed, double& rs, double& re) {
  IPOINT t;
  // t is where the source's start and end tangents cross. When they are nearly parallel, both
  // ratios are 1.
  if (!IntersectOffsetLines(sd, ed, s, e, t)) {
    rs = re = 1;
    return;
  }
  const double ds = Length(s, t), de = Length(e, t);
  // Each ratio is a control arm's length over the distance from its end to t, so OffsetCurve can
  // place offset controls the same fraction toward the offset tangents' crossing. Example: s =
  // (0,0), c1 = (30,0) and t = (60,0) give rs = 0.5.
  rs = ds == 0 ? 0 : Length(s, c1) / ds;
  re = de == 0 ? 0 : Length(e, c2) / de;
}

CURVE BRUSH_STROKE::OffsetCurve(const IPOINT& a, const IPOINT& b, const DPOINT& sd, const DPOINT& ed,
                                double rs, double re, const IPOINT& start, const IPOINT& c1,
                                const IPOINT& c2, const IPOINT& end, int32_t c1AtNode,
                                int32_t c2AtNode) const {
  IPOINT t, k1, k2;
  // k1 and k2 lie at the ratios along a→t and b→t. When there is no crossing, the source's control
  // arms are copied unchanged onto the offset ends.
  if (IntersectOffsetLines(sd, ed, a, b, t)) {
    k1 = IPOINT(a.x + RoundToInt((double(t.x) - a.x) * rs), a.y + RoundToInt((double(t.y) - a.y) * rs));
    k2 = IPOINT(b.x + RoundToInt((double(t.x) - b.x) * re), b.y + RoundToInt((double(t.y) - b.y) * re));
  } else {
    k1 = Add(a, Sub(c1, start));
    k2 = Add(b, Sub(c2, end));
  }
  if (c1AtNode) k1 = a;
  if (c2AtNode) k2 = b;
  return CURVE(a, k1, k2, b);
}

CURVE BRUSH_STROKE::PreviousCurve() const {
  // The previous segment ends where the current one starts, so curStart is its end.
  return OffsetCurve(prevOffStart, prevOffEnd, prevStartDir, prevEndDir, prevStartRatio, prevEndRatio,
                     prevStart, prevC1, prevC2, curStart, prevC1AtNode, prevC2AtNode);
}

CURVE BRUSH_STROKE::CurrentCurve() const {
  return OffsetCurve(curOffStart, curOffEnd, curStartDir, curEndDir, curStartRatio, curEndRatio,
                     curStart, curC1, curC2, curEnd, curC1AtNode, curC2AtNode);
}

void BRUSH_STROKE::WriteMove(const IPOINT& p, uint16_t mark) {
  // startPoint is kept so FinishContour can end a closing segment exactly on the move point.
  startPoint = p;
  writer->MoveTo(&p, mark);
}
void BRUSH_STROKE::WriteLine(const IPOINT& p) { writer->LineTo(&p); }
void BRUSH_STROKE::WriteCurve(const CURVE& c) { writer->Curve(&c); }

void BRUSH_STROKE::EmitPrevious() {
  // With a move pending, the previous segment's joined end becomes the move point and the segment
  // itself is not written. Otherwise the writer stands at the segment's start, so only its end or
  // its curve is written.
  if (movePending) {
    WriteMove(prevOffEnd, 0);
    movePending = 0;
  } else if (!prevIsCurve) {
    WriteLine(prevOffEnd);
  } else {
    WriteCurve(PreviousCurve());
  }
}

void BRUSH_STROKE::EmitTrimmed(const CURVE& c) {
  if (movePending) {
    WriteMove(prevOffEnd, 0);
    movePending = 0;
  } else {
    WriteCurve(c);
  }
}

int32_t BRUSH_STROKE::StartContour(int32_t i) {
  moveNode = i;
  const int32_t last = source->GetContourEnd(i);
  // A move node with no segment after it gives no contour.
  if (last <= i) {
    contourActive = 0;
    return i + 1;
  }
  contourActive = 1;
  movePending = 0;
  const IPOINT m = NodePoint(i, 0), l = NodePoint(last, 0);
  // In a closed contour whose last point differs from its start, the implied line from the last
  // point to the start becomes the previous segment, so the first corner is joined too. The move
  // waits until that join gives its end.
  if (closeCurrent && !(l == m)) {
    prevStart = l;
    curStart = m;
    prevIsCurve = 0;
    prevC1AtNode = prevC2AtNode = 0;
    Controls(i, false, l, m, prevC1, prevC2, prevC1AtNode, prevC2AtNode);
    prevStartDir = prevEndDir = UnitFrom(l, m);
    prevOffStart = IPOINT(l.x + RoundToInt(prevStartDir.y * width), l.y - RoundToInt(prevStartDir.x * height));
    prevOffEnd = IPOINT(m.x + RoundToInt(prevStartDir.y * width), m.y - RoundToInt(prevStartDir.x * height));
    movePending = 1;
    return i + 1;
  }
  // This branch is taken only when the last point lies on the start and there are at least two
  // segments. The last segment must also not be below the squared-10 limit that StrokeNode drops.
  if (closeCurrent && last > i + 1 && DistanceSquared(NodePoint(last - 1, 0), m) >= 10) {
    // The last segment ends on the start: it goes first as the previous
    // segment, so that the start corner is joined like every other; the
    // walk takes it up again at the end.
    closingNode = last;
    prevStart = NodePoint(last - 1, 0);
    curStart = m;
    prevIsCurve = source->GetNode(last)->IsType(nCURVE);
    Controls(last, prevIsCurve, prevStart, m, prevC1, prevC2, prevC1AtNode, prevC2AtNode);
    prevStartDir = OffsetPoint(prevStart, prevC1, prevStart, prevOffStart);
    prevEndDir = OffsetPoint(prevC2, m, m, prevOffEnd);
    if (prevIsCurve)
      Ratios(prevStart, prevC1, prevC2, m, prevStartDir, prevEndDir, prevStartRatio, prevEndRatio);
    movePending = 1;
    return i + 1;
  }
  // Otherwise (an open contour, or a closing segment too short), the first segment becomes the
  // previous one. The move is written at once at its offset start, marked with the move node's
  // open flag.
  const int32_t first = i + 1;
  const bool isCurve = source->GetNode(first)->IsType(nCURVE);
  prevStart = m;
  curStart = NodePoint(first, 0);
  prevIsCurve = isCurve;
  Controls(first, isCurve, m, curStart, prevC1, prevC2, prevC1AtNode, prevC2AtNode);
  prevStartDir = OffsetPoint(m, prevC1, m, prevOffStart);
  prevEndDir = OffsetPoint(prevC2, curStart, curStart, prevOffEnd);
  WriteMove(prevOffStart, uint16_t(source->GetNode(i)->header & nOPEN));
  if (isCurve)
    Ratios(prevStart, prevC1, prevC2, curStart, prevStartDir, prevEndDir, prevStartRatio, prevEndRatio);
  return first + 1;
}

void BRUSH_STROKE::FinishContour() {
  if (!contourActive) return;
  if (closingNode >= 0) {
    // The last segment: joined to the one before it, then written up to
    // the start corner's join, where the contour began.
    const int32_t last = closingNode;
    closingNode = -1;
    StrokeNode(last, false);
    // The end is replaced by the move point that the start corner's join produced, so the contour
    // meets itself exactly.
    prevOffEnd = startPoint;
    if (prevIsCurve) WriteCurve(PreviousCurve());
    else WriteLine(prevOffEnd);
    contourActive = 0;
    return;
  }
  // An open contour's last segment is written unjoined at its end.
  if (!closeCurrent) {
    EmitPrevious();
  } else if (DistanceSquared(curStart, NodePoint(moveNode, 0)) >= 10) {
    StrokeNode(moveNode, true);
  } else {
    EmitPrevious();
  }
  contourActive = 0;
}

int32_t BRUSH_STROKE::StrokeNode(int32_t i, bool continuing) {
  if (i == closingNode) return i + 1;  // taken up by FinishContour
  const NODE* node = source->GetNode(i);
  // With EditNotFillOpen on and mode bit 0 set, nodes are skipped up to the next move that is not
  // open. When none is left, the walk ends.
  if (!continuing && SkipsOpen() && (mode & 1) && node->IsType(nMOVE) && (node->header & nOPEN)) {
    while (i < source->nodeCount) {
      node = source->GetNode(i);
      if (node->IsType(nMOVE) && !(node->header & nOPEN)) break;
      i++;
    }
    if (i >= source->nodeCount) return i;
  }
  if (node->IsType(nMOVE) && !continuing) {
    FinishContour();
    closeCurrent = closeContours == 1 && !(SkipsOpen() && (node->header & nOPEN));
    return StartContour(i);
  }
  // Nodes that are neither lines nor curves are passed over. When continuing, node i is the move
  // node and serves as a line's end.
  if (!node->IsType(nLINE) && !node->IsType(nCURVE) && !continuing) return i + 1;
  curIsCurve = !continuing && node->IsType(nCURVE);
  curEnd = NodePoint(i, 0);
  // Segments shorter than squared distance 10 are dropped without moving curStart, so the next
  // segment starts from the same point. Example: (0,0)→(3,0) gives 9 and is dropped, while
  // (0,0)→(3,1) gives 10 and is kept.
  if (DistanceSquared(curStart, curEnd) < 10) return i + 1;
  Controls(i, curIsCurve, curStart, curEnd, curC1, curC2, curC1AtNode, curC2AtNode);
  curStartDir = OffsetPoint(curStart, curC1, curStart, curOffStart);
  curEndDir = OffsetPoint(curC2, curEnd, curEnd, curOffEnd);
  if (curIsCurve) Ratios(curStart, curC1, curC2, curEnd, curStartDir, curEndDir, curStartRatio, curEndRatio);
  // With y up, a negative cross is a right turn, where the right-side offsets overlap. A positive
  // cross is a left turn, where they open apart.
  turnCross = prevEndDir.x * curStartDir.y - prevEndDir.y * curStartDir.x;
  turnDot = prevEndDir.x * curStartDir.x + prevEndDir.y * curStartDir.y;
  Join();
  Shift();
  return i + 1;
}

void BRUSH_STROKE::Join() {
  IPOINT x;
  if (turnCross < 0) {
    const CURVE a = PreviousCurve(), b = CurrentCurve();
    double t1, t2;
    if (IntersectCurves(a, b, 40, x, t1, t2)) {
      CURVE pa = a.PartTo(t1);
      // The cut piece is moved to end exactly on the rounded crossing, with its second control
      // shifted by the same amount to keep its tangent. pb is moved likewise at its start.
      pa.p2 = Add(pa.p2, Sub(x, pa.p3));
      pa.p3 = x;
      CURVE pb = b.PartFrom(t2);
      pb.p1 = Add(pb.p1, Sub(x, pb.p0));
      pb.p0 = x;
      curOffStart = prevOffEnd = x;
      // A control left on its end by the cut takes its direction from the
      // other control, or from the other end, as the segments' own do.
      curStartDir = UnitFrom(pb.p0, !(pb.p1 == pb.p0) ? pb.p1 : !(pb.p2 == pb.p0) ? pb.p2 : pb.p3);
      curEndDir = UnitFrom(!(pb.p2 == pb.p3) ? pb.p2 : !(pb.p1 == pb.p3) ? pb.p1 : pb.p0, pb.p3);
      if (curIsCurve) {
        // The ratios are measured on the trimmed piece itself. When the tangents cross,
        // CurrentCurve then places its controls at pb's fractions.
        Ratios(pb.p0, pb.p1, pb.p2, pb.p3, curStartDir, curEndDir, curStartRatio, curEndRatio);
        curC1AtNode = pb.p1 == pb.p0;
        curC2AtNode = pb.p2 == pb.p3;
      }
      EmitTrimmed(pa);
    } else {
      // With no crossing, the previous offset is written whole and a line bridges to the current
      // offset's start.
      EmitTrimmed(a);
      WriteLine(curOffStart);
    }
    return;
  }
  // This is an outer corner turning by more than 90 degrees (negative dot) or sharply (cross over
  // 0.7), and the join follows the style.
  if (turnDot < 0 || turnCross > 0.7) {
    if (style == 1) {
      EmitPrevious();
      // The round join's arms grow with the turn. With width 20 and a right angle (dot 0) an arm
      // is about 11.04, and twice that for a full reversal.
      const double ax = 0.55197 * width * (1 - turnDot), ay = 0.55197 * height * (1 - turnDot);
      const IPOINT e = prevOffEnd, s = curOffStart;
      const CURVE arc(e, IPOINT(e.x + RoundToInt(prevEndDir.x * ax), e.y + RoundToInt(prevEndDir.y * ay)),
                      IPOINT(s.x - RoundToInt(curStartDir.x * ax), s.y - RoundToInt(curStartDir.y * ay)), s);
      WriteCurve(arc);
    } else if ((style == 3 && (turnDot > 0 || turnCross > 0.5)) || (style == 2 && turnDot > 0)) {
      if (IntersectOffsetLines(prevEndDir, curStartDir, prevOffEnd, curOffStart, x)) prevOffEnd = curOffStart = x;
      EmitPrevious();
    } else {
      // Otherwise, including any style other than 1, 2 or 3, each end is pushed along its own
      // direction by cross times the size and the gap is closed with a line. At a full reversal
      // cross is 0, so only the line remains.
      const double ax = turnCross * width, ay = turnCross * height;
      prevOffEnd = IPOINT(prevOffEnd.x + RoundToInt(prevEndDir.x * ax), prevOffEnd.y + RoundToInt(prevEndDir.y * ay));
      curOffStart = IPOINT(curOffStart.x - RoundToInt(curStartDir.x * ax), curOffStart.y - RoundToInt(curStartDir.y * ay));
      EmitPrevious();
      WriteLine(curOffStart);
    }
    return;
  }
  // On a gentle turn, both ends meet at the tangents' crossing, or at their midpoint when the
  // tangents are nearly parallel.
  if (!IntersectOffsetLines(prevEndDir, curStartDir, prevOffEnd, curOffStart, x))
    x = IPOINT(RoundToInt((double(prevOffEnd.x) + curOffStart.x) * 0.5),
               RoundToInt((double(prevOffEnd.y) + curOffStart.y) * 0.5));
  prevOffEnd = curOffStart = x;
  EmitPrevious();
}

void BRUSH_STROKE::Shift() {
  // The current segment, whose offset start Join may have moved, becomes the previous one.
  prevStart = curStart;
  curStart = curEnd;
  prevC1 = curC1;
  prevC2 = curC2;
  prevOffStart = curOffStart;
  prevOffEnd = curOffEnd;
  prevStartDir = curStartDir;
  prevEndDir = curEndDir;
  prevStartRatio = curStartRatio;
  prevEndRatio = curEndRatio;
  prevIsCurve = curIsCurve;
  prevC1AtNode = curC1AtNode;
  prevC2AtNode = curC2AtNode;
}
