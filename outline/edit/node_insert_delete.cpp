// Inserting a node on a segment without changing the shape, deleting one
// while keeping the shape as far as one segment allows, and straightening a
// curve. Every node reference of the glyph follows (GLYPH::OnNodesInserted
// and OnNodesDeleted run before the outline changes, so that a link turned
// into a hint is measured on the old outline).
#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/geometry/spline.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

constexpr uint16_t kConnection = 0x7000;
constexpr uint32_t kRepaintNeighbours = 0x20;

LongPoint Long(const SHORTPOINT& p) { return {p.x, p.y}; }
SHORTPOINT Short(const LongPoint& p) { return SHORTPOINT(p.x, p.y); }

// from + (to - from) x t, the difference rounded per coordinate.
SHORTPOINT Between(const SHORTPOINT& from, const SHORTPOINT& to, double t) {
  const int32_t dx = RoundToInt((int32_t(to.x) - from.x) * t);
  const int32_t dy = RoundToInt((int32_t(to.y) - from.y) * t);
  return SHORTPOINT(from.x + dx, from.y + dy);
}

uint16_t TypeOf(const NODE* node) { return node == nullptr ? 0 : uint16_t(node->Type()); }

class Editor {
 public:
  Editor(GLYPH& glyph, VIEWPORT* view) : g_(glyph), view_(view), m_(glyph.masterCount) {}

  NODE* At(int32_t i) { return g_.GetNode(i); }
  bool Exists(int32_t i) const { return i >= 0 && i < g_.nodeCount; }
  SHORTPOINT& P(int32_t i, int32_t j, int32_t k) { return At(i)->Point(m_, j, k); }

  void Repaint(int32_t i) {
    if (view_ != nullptr && Exists(i)) view_->ExtendBoundsByNode(At(i), m_, 0.0);
  }

  // A raw record of one point per master from fill(k), inserted at i.
  template <typename Fill>
  void InsertOnePoint(int32_t i, uint16_t header, Fill fill) {
    NODE_BUFFER b;
    b->Set(m_, header, nullptr);
    for (int32_t k = 0; k < m_; k++) b->Point(m_, 0, k) = fill(k);
    g_.CONTOUR::InsertNode(b.Node(), i);
  }

  // Node i replaced by a one-point record of the header at its point 0.
  void ReplaceByOnePoint(int32_t i, uint16_t header) {
    NODE_BUFFER b;
    b->Set(m_, header, nullptr);
    for (int32_t k = 0; k < m_; k++) b->Point(m_, 0, k) = P(i, 0, k);
    g_.CONTOUR::DeleteNode(i);
    g_.CONTOUR::InsertNode(b.Node(), i);
  }

  void SetPoint0(int32_t to, int32_t from) {
    for (int32_t k = 0; k < m_; k++) P(to, 0, k) = P(from, 0, k);
  }

  // The cubic ending at curve node i in master k, from start's point 0.
  CURVE CurveOf(int32_t start, int32_t i, int32_t k) {
    return CURVE(Long(P(start, 0, k)), Long(P(i, 1, k)), Long(P(i, 2, k)), Long(P(i, 0, k)));
  }

  // Node target takes the join of the curves ending at a and b (a's segment
  // from first's point 0) in every master.
  void JoinInto(int32_t target, int32_t first, int32_t a, int32_t b, bool onlyWhenDifferent) {
    const bool keepStart = (At(first)->header & nSMOOTH) != 0;
    const bool keepEnd = (At(b)->header & nSMOOTH) != 0;
    for (int32_t k = 0; k < m_; k++) {
      CURVE c1 = CurveOf(first, a, k);
      const CURVE c2 = CurveOf(a, b, k);
      if (onlyWhenDifferent && c1 == c2) continue;
      // One cubic close to both, else the closest the plain fit gives.
      CURVE joined;
      if (CURVE::Join(c1, c2, joined, keepStart, keepEnd))
        c1 = joined;
      else
        c1.Join(c2, keepStart, keepEnd);
      P(target, 1, k) = Short(c1.p1);
      P(target, 2, k) = Short(c1.p2);
      P(target, 0, k) = Short(c1.p3);
    }
  }

  GLYPH& g_;
  VIEWPORT* view_;
  int32_t m_;
};

}  // namespace

int32_t GLYPH::InsertNode(VIEWPORT* view, int32_t i, double t, int32_t mode) {
  if (i < 0 || i >= nodeCount) return -1;
  if (hints != nullptr) hints->ClearReplaceTable();
  FreeHintedCache();
  if (!indexValid) BuildIndex();
  Editor e(*this, view);
  const int32_t m = masterCount;
  const uint16_t selected = GetNode(i)->header & nSELECTED;
  const uint16_t type = TypeOf(GetNode(i));

  if (mode == 3) {
    for (int32_t n : {i + 1, i + 2, i - 1, i - 2}) e.Repaint(n);
    // The leg runs from node from to node to (indexes before the insertion).
    int32_t at, from, to;
    if (type == nMOVE) {
      const int32_t last = GetContourEnd(i);
      at = last + 1;
      from = last;
      to = i;
    } else {
      if (i == 0) return i;
      at = i;
      from = i - 1;
      to = i;
    }
    OnNodesInserted(view, at, 1);
    e.InsertOnePoint(at, nOFF | selected,
                     [&](int32_t k) { return Between(e.P(from, 0, k), e.P(to, 0, k), t); });
    e.Repaint(from);
    e.Repaint(to < at ? to : to + 1);
    return at;
  }

  int32_t result = i;
  switch (type) {
    case nLINE: {
      if (i == 0) return i;
      OnNodesInserted(view, i, 1);
      e.InsertOnePoint(i, nLINE | selected,
                       [&](int32_t k) { return Between(e.P(i - 1, 0, k), e.P(i, 0, k), t); });
      break;
    }
    case nMOVE: {
      if (i == nodeCount - 1) return -1;
      const int32_t last = GetContourEnd(i);
      if (t > 0.5) {
        if (view != nullptr && (view->layers & kRepaintNeighbours) && i > 0) e.Repaint(i - 1);
        OnNodesInserted(view, i, 1);
        e.InsertOnePoint(i, nMOVE | selected, [&](int32_t k) {
          return Between(e.P(last, 0, k), e.P(i, 0, k), t);
        });
        GetNode(i + 1)->header = nLINE;
      } else {
        OnNodesInserted(view, last + 1, 1);
        e.InsertOnePoint(last + 1, nLINE | selected, [&](int32_t k) {
          return Between(e.P(last, 0, k), e.P(i, 0, k), t);
        });
        result = last + 1;
      }
      break;
    }
    case nCURVE: {
      if (i == 0) return i;
      OnNodesInserted(view, i, 1);
      NODE_BUFFER b;
      b->Set(m, uint16_t(nCURVE | nSMOOTH | selected), nullptr);
      for (int32_t k = 0; k < m; k++) {
        const CURVE c = e.CurveOf(i - 1, i, k);
        const CURVE left = c.SplitLeft(t);
        const CURVE right = c.SplitRight(t);
        b->Point(m, 1, k) = Short(left.p1);
        b->Point(m, 2, k) = Short(left.p2);
        b->Point(m, 0, k) = Short(left.p3);
        e.P(i, 1, k) = Short(right.p1);
        e.P(i, 2, k) = Short(right.p2);
      }
      CONTOUR::InsertNode(b.Node(), i);
      break;
    }
    case nOFF: {
      SHORTSPLINE q[16];
      // A run whose quadratic cannot be formed in some master gets no node
      // rather than one at the origin.
      for (int32_t k = 0; k < m; k++)
        if (!GetSplineSegment(q[k], i, k)) return i;
      const bool last = i == nodeCount - 1;
      if (1 - t < 0.05) {
        if (last || TypeOf(GetNode(i + 1)) != nOFF) return i;
        OnNodesInserted(view, i + 1, 1);
        e.Repaint(i + 3);
        e.InsertOnePoint(i + 1, nLINE | selected, [&](int32_t k) { return Short(q[k].p2); });
        result = i + 1;
      } else if (t < 0.05) {
        if (i == 0 || TypeOf(GetNode(i - 1)) != nOFF) return i;
        OnNodesInserted(view, i, 1);
        if (i > 2) e.Repaint(i - 2);
        e.InsertOnePoint(i, nLINE | selected, [&](int32_t k) { return Short(q[k].p0); });
        result = i;
      } else {
        OnNodesInserted(view, i, 2);
        e.InsertOnePoint(i, nLINE | selected,
                         [&](int32_t k) { return Short(q[k].SplitFirst(t).p2); });
        e.InsertOnePoint(i, nOFF | selected,
                         [&](int32_t k) { return Short(q[k].SplitFirst(t).p1); });
        for (int32_t k = 0; k < m; k++) e.P(i + 2, 0, k) = Short(q[k].SplitSecond(t).p1);
        result = i + 1;
      }
      break;
    }
    default:
      return i;
  }
  for (int32_t n = result - 1; n <= result + 1; n++) e.Repaint(n);
  UpdateHintStatus();
  return result;
}

void GLYPH::DeleteNode(VIEWPORT* view, int32_t i, int32_t part) {
  if (i < 0 || i >= nodeCount) return;
  if (hints != nullptr) hints->ClearReplaceTable();
  FreeHintedCache();
  if (!indexValid) BuildIndex();
  Editor e(*this, view);
  const int32_t m = masterCount;
  const bool isLast = i == nodeCount - 1;
  const uint16_t type = TypeOf(GetNode(i));
  // After the outline's last node comes, in effect, a move node.
  const uint16_t nextType = isLast ? nMOVE : TypeOf(GetNode(i + 1));
  const int32_t next = i + 1;
  e.Repaint(i);
  if (i > 0) e.Repaint(i - 1);
  if (!isLast) e.Repaint(next);
  if (type != nMOVE && nextType == nMOVE) e.Repaint(GetContourStart(i));

  switch (type) {
    case nLINE:
      if (i > 0 && TypeOf(GetNode(i - 1)) == nOFF && nextType == nCURVE) break;
      OnNodesDeleted(view, i, 1);
      CONTOUR::DeleteNode(i);
      break;
    case nMOVE: {
      if (isLast) {
        // A contour of one node; its references go with it.
        OnNodesDeleted(view, i, 1);
        CONTOUR::DeleteNode(i);
        handleNode = -1;
        break;
      }
      const int32_t last = GetContourEnd(i);
      e.Repaint(next);
      e.Repaint(last);
      const uint16_t header = GetNode(i)->header;
      if (nextType == nLINE || nextType == nOFF) {
        OnNodesDeleted(view, i, 1);
        CONTOUR::DeleteNode(i);
        GetNode(i)->header = header;
      } else if (nextType == nMOVE) {
        OnNodesDeleted(view, i, 1);
        CONTOUR::DeleteNode(i);
      } else if (nextType == nCURVE) {
        const bool open = (header & nOPEN) != 0;
        const bool onStart = GetNode(last)->SamePosition(m, GetNode(i)) != 0;
        if (next == last || TypeOf(GetNode(last)) != nCURVE || open || !onStart) {
          if (open || onStart) {
            e.SetPoint0(i, next);
            GetNode(i)->header &= uint16_t(~(kConnection | nSELECTED));
            OnNodesDeleted(view, next, 1);
            CONTOUR::DeleteNode(next);
          } else {
            e.SetPoint0(i, last);
          }
        } else {
          OnNodesDeleted(view, next, 1);
          // The node before the closing curve opens the joined segment.
          e.JoinInto(last, last - 1, last, next, false);
          e.SetPoint0(i, next);
          CONTOUR::DeleteNode(next);
        }
      }
      break;
    }
    case nCURVE: {
      if (part == 1 || part == 2) {
        int32_t index = i;
        CurveToLine(view, index);
        return;
      }
      if (part != 0 || i == 0) break;
      if (nextType == nLINE) {
        e.SetPoint0(i, next);
        GetNode(i)->header &= uint16_t(~kConnection);
        OnNodesDeleted(view, next, 1);
        CONTOUR::DeleteNode(next);
      } else if (nextType == nMOVE) {
        const int32_t start = GetContourStart(i);
        const bool open = (GetNode(start)->header & nOPEN) != 0;
        if (open || GetNode(i)->SamePosition(m, GetNode(start))) {
          OnNodesDeleted(view, i, 1);
          CONTOUR::DeleteNode(i);
          GetNode(i - 1)->header &= uint16_t(~kConnection);
        } else {
          e.SetPoint0(i, start);
          e.Repaint(start);
        }
      } else if (nextType == nCURVE) {
        OnNodesDeleted(view, i, 1);
        e.JoinInto(next, i - 1, i, next, true);
        CONTOUR::DeleteNode(i);
      }
      break;
    }
    case nOFF:
      for (int32_t n : {next, next + 1, i - 1, i - 2}) e.Repaint(n);
      OnNodesDeleted(view, i, 1);
      CONTOUR::DeleteNode(i);
      break;
    default:
      break;
  }
  UpdateHintStatus();
}

int32_t GLYPH::CurveToLine(VIEWPORT* view, int32_t& i) {
  if (i <= 0 || i >= nodeCount || GetNode(i)->IsType(nMOVE)) return 0;
  FreeCaches();
  if (!indexValid) BuildIndex();
  Editor e(*this, view);
  const int32_t m = masterCount;
  GetNode(i - 1)->header &= uint16_t(~kConnection);
  e.Repaint(i - 1);
  e.Repaint(i);
  const uint16_t selected = GetNode(i)->header & nSELECTED;
  const int32_t start = GetContourStart(i);
  const int32_t last = GetContourEnd(i);
  const bool closed = !(GetNode(start)->header & nOPEN);
  if (i == start + 1 && closed && GetNode(last)->IsType(nCURVE) &&
      GetNode(last)->SamePosition(m, GetNode(start))) {
    // The first segment of a contour that closes with a curve: its end
    // becomes the start point.
    OnNodesDeleted(view, start, 1);
    CONTOUR::DeleteNode(start);
    i--;
    e.ReplaceByOnePoint(i, nMOVE | selected);
    return 1;
  }
  if ((i == nodeCount - 1 || GetNode(i + 1)->IsType(nMOVE)) && closed &&
      GetNode(i)->SamePosition(m, GetNode(start))) {
    // The closing curve: the implied closing line takes its place.
    OnNodesDeleted(view, i, 1);
    CONTOUR::DeleteNode(i);
    return 1;
  }
  e.ReplaceByOnePoint(i, nLINE | selected);
  return 1;
}
