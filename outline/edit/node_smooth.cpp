// Smoothing a node: its two handles, or its handle and its straight
// segment, are brought into one line through the node; and the toggle of a
// node's smooth connection.
#include <cmath>
#include <cstdint>

#include "model/geometry/rounding.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

namespace {

using DPoint = __POINT<double, double>;

// Handles of this length or shorter are never moved.
constexpr double kShortHandle = 3.0;

// The unit direction from a to b, zero when they coincide.
DPoint Unit(const SHORTPOINT& from, const SHORTPOINT& to) {
  return DPoint(double(to.x) - from.x, double(to.y) - from.y).UnitVectorD();
}

double Length(const SHORTPOINT& a, const SHORTPOINT& b) {
  return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// p + round(u x length).
SHORTPOINT Along(const SHORTPOINT& p, const DPoint& u, double length) {
  // Only the offset is rounded, so p keeps its exact coordinates.
  return SHORTPOINT(p.x + RoundToInt(u.x * length), p.y + RoundToInt(u.y * length));
}

// p - round(u x length).
SHORTPOINT Back(const SHORTPOINT& p, const DPoint& u, double length) {
  return SHORTPOINT(p.x - RoundToInt(u.x * length), p.y - RoundToInt(u.y * length));
}

// Exactly one coordinate of the two ends is equal.
bool AxisAligned(const SHORTPOINT& a, const SHORTPOINT& b) { return (a.x == b.x) != (a.y == b.y); }

// The segment from q to p may give the direction: axis-aligned or longer
// than a short handle.
bool Usable(const SHORTPOINT& q, const SHORTPOINT& p) {
  // Coincident points are neither axis-aligned nor longer than a short handle, so a usable segment
  // always gives a non-zero direction.
  return AxisAligned(q, p) || Length(q, p) > kShortHandle;
}

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Turns both handles at p into one line. Answers 1 when the node is to be
// marked fixed (axis mode).
int32_t PairRule(const SHORTPOINT& p, SHORTPOINT& hin, SHORTPOINT& hout, int32_t axisMode) {
  // uIn points from the incoming handle to the node and uOut from the node to the outgoing handle,
  // so a smooth pair has them equal.
  const double lenIn = Length(p, hin);
  const double lenOut = Length(p, hout);
  const DPoint uIn = Unit(hin, p);
  const DPoint uOut = Unit(p, hout);
  if (axisMode == 0) {
    // A handle exactly on an axis keeps its direction and the other is brought into line when it
    // leans toward that axis: hin=(−10,0), p=(0,0), hout=(10,3) give uIn=(1,0), uOut about
    // (0.96,0.29), so hout becomes (10,0).
    if ((uIn.x == 0 && std::fabs(uOut.x) < 0.7) || (uIn.y == 0 && std::fabs(uOut.y) < 0.7)) {
      hout = Along(p, uIn, lenOut);
    } else if ((uOut.x == 0 && std::fabs(uIn.x) < 0.7) || (uOut.y == 0 && std::fabs(uIn.y) < 0.7)) {
      hin = Back(p, uOut, lenIn);
    } else {
      // Otherwise both turn to the bisector of the two directions, each keeping its length.
      const DPoint v = DPoint(uIn.x + uOut.x, uIn.y + uOut.y).UnitVectorD();
      hout = Along(p, v, lenOut);
      hin = Back(p, v, lenIn);
    }
    return 0;
  }
  // Axis mode puts both handles on the vertical through p when the directions together lean more
  // vertical, else on the horizontal; the sign comes from the handle lying more along that axis,
  // and lengths are truncated rather than rounded.
  if (std::fabs(uOut.x) + std::fabs(uIn.x) <= std::fabs(uOut.y) + std::fabs(uIn.y)) {
    const double s = Sign(std::fabs(uOut.y) <= std::fabs(uIn.y) ? uIn.y : uOut.y);
    hout = SHORTPOINT(p.x, TruncateToInt(p.y + s * lenOut));
    hin = SHORTPOINT(p.x, TruncateToInt(p.y - s * lenIn));
  } else {
    const double s = Sign(std::fabs(uOut.x) <= std::fabs(uIn.x) ? uIn.x : uOut.x);
    hout = SHORTPOINT(TruncateToInt(p.x + s * lenOut), p.y);
    hin = SHORTPOINT(TruncateToInt(p.x - s * lenIn), p.y);
  }
  return 1;
}

class Smoother {
 public:
  Smoother(CONTOUR& c, VIEWPORT* view, int32_t m) : c_(c), view_(view), mc_(c.masterCount), m_(m) {}

  // Pt answers a reference into master m_, so assigning to it changes the node.
  NODE* At(int32_t i) { return c_.GetNode(i); }
  SHORTPOINT& Pt(int32_t i, int32_t j) { return At(i)->Point(mc_, j, m_); }
  void Repaint(int32_t i) {
    // Out-of-range indices are skipped, so callers may repaint i−1 and i+1 freely.
    if (view_ != nullptr && i >= 0 && i < c_.nodeCount) view_->ExtendBoundsByNode(At(i), mc_, 0.0);
  }
  void Pair(int32_t node, SHORTPOINT& hin, SHORTPOINT& hout, int32_t axisMode) {
    // PairRule answering 1 sets header bit 0x2000 on the node.
    if (PairRule(Pt(node, 0), hin, hout, axisMode)) At(node)->header |= 0x2000;
  }

  void Smooth(int32_t i, int32_t axisMode) {
    NODE* n = At(i);
    const bool smooth = (n->header & nSMOOTH) != 0;
    // A next node exists and is not a move, which would start the next contour.
    const bool followed = i + 1 < c_.nodeCount && !At(i + 1)->IsType(nMOVE);
    const int32_t f = i + 1;
    const SHORTPOINT p = Pt(i, 0);
    if (n->IsType(nLINE)) {
      // Only the following curve's point 1 changes, laid along the direction from q to p at its
      // own length; i==0 is skipped since there is no node i−1.
      if (!followed || !At(f)->IsType(nCURVE) || !smooth || i == 0) return;
      const SHORTPOINT q = Pt(i - 1, 0);
      const double lenOut = Length(p, Pt(f, 1));
      if (lenOut > kShortHandle && Usable(q, p)) Pt(f, 1) = Along(p, Unit(q, p), lenOut);
      return;
    }
    if (n->IsType(nCURVE)) {
      const double lenIn = Length(p, Pt(i, 2));
      // Before a line, point 2 is laid on the line's extension beyond p, away from b.
      if (followed && At(f)->IsType(nLINE)) {
        const SHORTPOINT b = Pt(f, 0);
        if (smooth && Usable(b, p) && lenIn > kShortHandle) Pt(i, 2) = Along(p, Unit(b, p), lenIn);
        return;
      }
      if (!followed) {
        const int32_t start = c_.GetContourStart(i);
        const int32_t m1 = start + 1;
        const bool closed = (At(start)->header & nOPEN) == 0;
        const SHORTPOINT s = Pt(start, 0);
        // Unless the last point lies on the start and the second node is a curve, point 2 of a
        // closed contour's last curve is aligned with the closing line from the start.
        if (!(p == s) || m1 >= c_.nodeCount || !At(m1)->IsType(nCURVE)) {
          if (smooth && closed && Usable(s, p) && lenIn > kShortHandle)
            Pt(i, 2) = Along(p, Unit(s, p), lenIn);
          return;
        }
        // The last point lies on the start: both share one connection.
        At(start)->header = uint16_t((At(start)->header & ~nALIGNMENT) | (n->header & nALIGNMENT));
        if (smooth && Length(p, Pt(m1, 1)) > kShortHandle && lenIn > kShortHandle) {
          Pair(i, Pt(i, 2), Pt(m1, 1), axisMode);
          Repaint(m1);
        }
        Repaint(start);
        return;
      }
      // Two curves meeting: both handles are paired when each is longer than a short handle.
      if (At(f)->IsType(nCURVE) && smooth && Length(p, Pt(f, 1)) > kShortHandle &&
          lenIn > kShortHandle)
        Pair(i, Pt(i, 2), Pt(f, 1), axisMode);
      return;
    }
    if (n->IsType(nMOVE) && followed && At(f)->IsType(nCURVE)) {
      const int32_t last = c_.GetContourEnd(i);
      // The last curve ends on the start point, so its point 2 is the handle arriving at this
      // node.
      const bool coinciding = At(last)->IsType(nCURVE) && Pt(last, 0) == p;
      if (coinciding) {
        At(last)->header = uint16_t((At(last)->header & ~nALIGNMENT) | (n->header & nALIGNMENT));
        if (smooth && Length(p, Pt(f, 1)) > kShortHandle && Length(p, Pt(last, 2)) > kShortHandle)
          Pair(i, Pt(last, 2), Pt(f, 1), axisMode);
      }
      if (smooth && (n->header & nOPEN) == 0) {
        // The outgoing handle is aligned against point 2 of that last curve when it ends on the
        // start, else against the last point, across the closing line.
        const SHORTPOINT r = coinciding ? Pt(last, 2) : Pt(last, 0);
        const double lenOut = Length(p, Pt(f, 1));
        if (lenOut > kShortHandle && Usable(r, p)) Pt(f, 1) = Along(p, Unit(r, p), lenOut);
      }
      Repaint(last);
    }
  }

 private:
  CONTOUR& c_;
  VIEWPORT* view_;
  int32_t mc_;
  int32_t m_;
};

}  // namespace

void CONTOUR::SmoothNode(VIEWPORT* view, int32_t i, int32_t axisMode) {
  // A null view edits master 0.
  const int32_t m = view == nullptr ? 0 : view->masterIndex;
  // A view of a blend has no master to change.
  if (i < 0 || i >= nodeCount || m < 0 || m >= masterCount) return;
  if (!indexValid) BuildIndex();
  Smoother s(*this, view, m);
  // Nodes i−1..i+1 are added to the bounds before and after the change so old and new shapes are
  // both covered.
  for (int32_t k = i - 1; k <= i + 1; k++) s.Repaint(k);
  s.Smooth(i, axisMode);
  for (int32_t k = i - 1; k <= i + 1; k++) s.Repaint(k);
}

void CONTOUR::SmoothNodeAllMasters(VIEWPORT* view, int32_t i, int32_t axisMode) {
  if (view == nullptr) {
    // A local view carries each master index, since SmoothNode uses master 0 for a null view.
    VIEWPORT own(0, nullptr, 0, nullptr, 0, 0);
    for (int32_t m = 0; m < masterCount; m++) {
      own.masterIndex = m;
      SmoothNode(&own, i, axisMode);
    }
    return;
  }
  // The caller's master index is restored after the loop.
  const int32_t saved = view->masterIndex;
  for (int32_t m = 0; m < masterCount; m++) {
    view->masterIndex = m;
    SmoothNode(view, i, axisMode);
  }
  view->masterIndex = saved;
}

int32_t CONTOUR::ToggleConnection(VIEWPORT* view, int32_t i) {
  if (i < 0 || i >= nodeCount) return 0;
  if (!indexValid) BuildIndex();
  NODE* n = GetNode(i);
  if (view != nullptr) {
    view->ResetBounds();
    view->ExtendBoundsByNode(n, masterCount, 0.0);
  }
  // The last node of a contour compares only itself for a curve.
  const bool lastOfContour = i + 1 >= nodeCount || GetNode(i + 1)->IsType(nMOVE);
  const NODE* next = lastOfContour ? n : GetNode(i + 1);
  // A curve on either side toggles the connection.
  if (n->IsType(nCURVE) || next->IsType(nCURVE)) {
    n->header ^= nSMOOTH;
    return 1;
  }
  // before wraps to the contour's end for node 0 or a move node; after is the next index, wrapping
  // to 0 after the last node.
  const int32_t before = (i == 0 || n->IsType(nMOVE)) ? GetContourEnd(i) : i - 1;
  const int32_t after = i + 1 < nodeCount ? i + 1 : 0;
  const bool prevSpline = GetNode(before)->IsType(nOFF);
  const bool nextSpline = GetNode(after)->IsType(nOFF);
  // Between lines the toggle applies only beside nOFF points; 1 is answered either way.
  if ((n->IsType(nLINE) && prevSpline) || ((n->IsType(nLINE) || n->IsType(nMOVE)) && nextSpline))
    n->header ^= nSMOOTH;
  return 1;
}
