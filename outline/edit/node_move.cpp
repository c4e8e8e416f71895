// Starting a drag of one point of a glyph's outline: the rule is chosen
// from the dragged node, its neighbours, their connections, the modifier
// flags and two options, and everything the rule needs per pointer move is
// computed once into the glyph's NODE_MOVE_STATE.
#include <cmath>
#include <cstdint>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "model/outline/contour.h"

namespace {

using DPoint = __POINT<double, double>;

// A drag of a curve within this share of its length from an end moves the
// end node instead.
constexpr double kEndGrab = 0.07;

// Converts to double before subtracting, so the difference of two SHORTPOINT coordinates cannot
// wrap, and returns the straight distance between the two points.
double Length(const SHORTPOINT& a, const SHORTPOINT& b) {
  return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// The set-up's direction from a to b.
DPoint Dir(const SHORTPOINT& from, const SHORTPOINT& to) {
  return UnitVectorIfLong(double(to.x) - from.x, double(to.y) - from.y);
}

// Writes a direction into a two-element array such as dirA or dirB, x first and then y. OnLine
// reads it back in the same order as u[0], u[1].
void Store(double* out, const DPoint& d) {
  out[0] = d.x;
  out[1] = d.y;
}

// p + round(u x ((q - p) . u)): q put on the line through p along u.
SHORTPOINT OnLine(const SHORTPOINT& p, const double* u, const SHORTPOINT& q) {
  // along is the length of q's projection onto u. For example, p=(0,0), u=(1,0) and q=(5,7) give
  // along=5, so the result is (5,0). The offset is rounded per coordinate, as in Between.
  const double along = (double(q.x) - p.x) * u[0] + (double(q.y) - p.y) * u[1];
  return SHORTPOINT(p.x + RoundToInt(u[0] * along), p.y + RoundToInt(u[1] * along));
}

// Exactly one coordinate of the two points is equal.
bool AxisAligned(const SHORTPOINT& a, const SHORTPOINT& b) { return (a.x == b.x) != (a.y == b.y); }

bool Within3(const SHORTPOINT& a, const SHORTPOINT& b) { return a.IsNear(b, 3) != 0; }

// The nodes a rule reads or writes, as bits of
// NODE_MOVE_STATE::WatchedIndex: the dragged node and its two neighbours
// always (their points are the rule's anchors), and per rule the node after
// it, the two before it or the one after the next.
uint32_t RuleUses(int32_t rule) {
  // The bits above the three anchor bits (0x7) name the extra nodes a rule needs. Rule 34 gives
  // 0x7|0x10|0x20 = 0x37; rule 1 and every unlisted rule give 0x7.
  constexpr uint32_t kAfter = 1u << 3, kBefore = 1u << 4, kBefore2 = 1u << 5,
                     kAfterNext = 1u << 6;
  uint32_t uses = 0x7;
  switch (rule) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 25:
      uses |= kBefore;  // the curve's start
      break;
    case 10: case 12: case 14: case 15: case 16: case 30: case 36: uses |= kAfter; break;
    case 33: uses |= kAfterNext; break;
    case 34: uses |= kBefore | kBefore2; break;
    default: break;
  }
  return uses;
}

// The set-up of one drag, over the outline and the master it edits.
class DragSetup {
 public:
  DragSetup(GLYPH& g, NODE_MOVE_STATE& s, int32_t master)
      : g_(g), s_(s), mc_(g.masterCount), m_(master) {}

  const NODE* At(int32_t i) const { return g_.GetNode(i); }
  // Point j of node i; (0, 0) for a node or point that does not exist.
  SHORTPOINT Pt(int32_t i, int32_t j) const {
    // Out-of-range indexes yield (0, 0) instead of failing. This lets callers pass i-2, prev-1 or
    // E without checking near the ends of the outline.
    if (i < 0 || i >= g_.nodeCount) return SHORTPOINT();
    const NODE* n = At(i);
    return j < n->PointCount() ? n->Point(mc_, j, m_) : SHORTPOINT();
  }
  bool Is(int32_t i, uint16_t type) const { return i >= 0 && i < g_.nodeCount && At(i)->IsType(type); }
  bool Smooth(int32_t i) const { return i >= 0 && i < g_.nodeCount && (At(i)->header & nSMOOTH); }
  // Tests header bit 0x2000. InnerCurve uses it to stop a smooth neighbour's opposite handle from
  // being made to follow.
  bool Fixed(int32_t i) const { return i >= 0 && i < g_.nodeCount && (At(i)->header & 0x2000); }
  bool OpenMove(int32_t i) const { return Is(i, nMOVE) && (At(i)->header & nOPEN); }

  void LineNode(int32_t i, int32_t S, int32_t E, int32_t prev, int32_t next, int32_t next2,
                uint16_t flags, bool layer20);
  void CurveNode(int32_t i, int32_t S, int32_t E, int32_t prev, int32_t next, int32_t next2,
                 uint16_t flags);
  void InnerCurve(int32_t i, int32_t S, int32_t E, double t, uint16_t flags);

 private:
  GLYPH& g_;
  NODE_MOVE_STATE& s_;
  int32_t mc_;
  int32_t m_;
};

// Sets up a drag of point 0 of a move or line node. The repaint range starts at the two
// neighbours. Only rule 35 stores the modifier flags; every other path keeps them cleared.
void DragSetup::LineNode(int32_t i, int32_t S, int32_t E, int32_t prev, int32_t next,
                         int32_t next2, uint16_t flags, bool layer20) {
  const bool alt = flags & MOVE_ALT, shift = flags & MOVE_SHIFT, ctrl = flags & MOVE_CTRL;
  const SHORTPOINT n0 = Pt(i, 0);
  s_.repaintFirst = prev;
  s_.repaintLast = next;
  s_.flags = 0;
  // An off-curve neighbour pulls one more node into the repaint range. After next, that is the
  // node following it, wrapping to S when next is E.
  if (Is(next, nOFF)) s_.repaintLast = next == E ? S : next + 1;
  if (Is(prev, nOFF)) s_.repaintFirst--;
  const bool smooth = Smooth(i);
  const bool openMove = OpenMove(i);

  // The start point of a closed contour whose last node ends on it.
  if (Is(i, nMOVE) && !openMove && Is(next, nCURVE) && Is(prev, nCURVE) && Pt(prev, 0) == n0 &&
      !(alt && ctrl)) {
    s_.repaintExtra1 = prev - 1;
    if (smooth && shift) {
      s_.anchorA = Pt(prev, 2);
      Store(s_.dirA, Dir(s_.anchorA, n0));
      s_.lenA = Length(s_.anchorA, n0);
      s_.anchorB = Pt(next, 1);
      s_.lenB = Length(s_.anchorA, s_.anchorB);
      s_.flags = flags;
      s_.rule = 35;
    } else if (smooth && alt) {
      s_.anchorA = Pt(prev - 1, 0);
      s_.anchorB = Pt(next, 0);
      Store(s_.dirA, Dir(s_.anchorA, Pt(prev, 1)));
      Store(s_.dirB, Dir(s_.anchorB, Pt(next, 2)));
      s_.rule = 36;
    } else {
      s_.rule = 32;
    }
    return;
  }

  // w records the combination found so far. 1 means a smooth node whose leaving handle follows
  // (rule 15). 4 means a corner whose leaving curve is handled by rule 12. 0x10 is added when a
  // smooth curve arrives at i.
  int32_t w = 0;
  if (Is(next, nCURVE)) {
    const SHORTPOINT h = Pt(next, 1);
    if (!smooth || openMove) {
      // Rule 12 is chosen unless alt is held while the node does not sit on its previous node's
      // point.
      if (!(alt && !(n0 == Pt(prev, 0)))) {
        s_.flags &= ~MOVE_SHIFT;
        s_.rule = 12;
        w = 4;
      }
    } else if (shift) {
      s_.anchorB = h;
      Store(s_.dirA, Dir(s_.anchorA, h));
      s_.rule = 22;
      return;
    } else {
      s_.rule = 15;
      s_.lenA = Length(n0, h);
      w = 1;
    }
  }
  // When a smooth curve arrives at i, lenB is the length of its arriving handle (prev's point to
  // prev's point 2). w then chooses rule 13, 16 or 14 from 0, 1 or 4.
  if (Is(prev, nCURVE) && Smooth(prev) && !openMove) {
    s_.repaintFirst--;
    s_.lenB = Length(Pt(prev, 0), Pt(prev, 2));
    if (w == 0) {
      s_.rule = 13;
      w = 0x10;
    } else if (w == 1) {
      s_.rule = 16;
      w = 0x11;
    } else if (w == 4) {
      s_.rule = 14;
      w = 0x14;
    }
  }
  // When next is a smooth non-curve node followed by a curve, nextIndex moves to that curve, whose
  // first handle leaves next. The rule only changes for w of 0 (rule 18) or 0x10 (rule 20). The
  // anchor and length are overwritten whichever w holds.
  if (Smooth(next) && !Is(next, nCURVE) && Is(next2, nCURVE)) {
    s_.anchorB = Pt(next, 0);
    s_.lenA = Length(Pt(next, 0), Pt(next2, 1));
    s_.nextIndex = next + 1;
    if (s_.repaintLast == next) s_.repaintLast++;
    if (w == 0) s_.rule = 18;
    else if (w == 0x10) s_.rule = 20;
  }
  if (Is(i, nMOVE) && i > 0 && layer20) s_.repaintExtra1 = i - 1;
  // The range collapses to one node when prev and next coincide, as in a contour of two nodes. In
  // that case the whole contour is repainted.
  if (s_.repaintFirst == s_.repaintLast && E > S) {
    s_.repaintFirst = S;
    s_.repaintLast = E;
  }
}

// Sets up a drag of a curve node, choosing the rule by which of its three points is dragged: point
// 0, point 1 (the handle leaving prev) or point 2 (the handle arriving at i).
void DragSetup::CurveNode(int32_t i, int32_t S, int32_t E, int32_t prev, int32_t next,
                          int32_t next2, uint16_t flags) {
  const bool alt = flags & MOVE_ALT, shift = flags & MOVE_SHIFT;
  const bool smooth = Smooth(i);
  const SHORTPOINT n0 = Pt(i, 0);
  s_.repaintFirst = i - 1;
  s_.repaintLast = i;

  if (s_.pointIndex == 0) {
    if (prev != next) s_.repaintLast = next;
    if (Is(next, nCURVE)) {
      if (smooth && shift) {
        s_.anchorA = Pt(i, 2);
        Store(s_.dirA, Dir(Pt(i, 2), n0));
        s_.lenA = Length(Pt(i, 2), n0);
        s_.anchorB = Pt(next, 1);
        s_.lenB = Length(Pt(i, 2), Pt(next, 1));
        s_.rule = 26;
        return;
      }
      if (!smooth) s_.flags &= ~MOVE_SHIFT;
      if (smooth && alt) {
        s_.anchorB = Pt(next, 0);
        Store(s_.dirA, Dir(Pt(prev, 0), Pt(i, 1)));
        Store(s_.dirB, Dir(Pt(next, 0), Pt(next, 2)));
        s_.rule = 30;
      } else {
        s_.anchorA = n0;
        s_.rule = 10;
      }
      return;
    }
    // The closing node of a closed contour, on its start point.
    if (Is(next, nMOVE) && !OpenMove(next) && next + 1 != i && Is(next + 1, nCURVE) &&
        Pt(next, 0) == n0 && !alt) {
      s_.nextIndex = next;
      s_.repaintExtra1 = next;
      s_.repaintExtra2 = next + 1;
      s_.rule = 33;
      return;
    }
    int32_t w = 0;
    if (smooth && !OpenMove(next)) {
      if (shift) {
        s_.anchorA = Pt(i, 2);
        s_.anchorB = Pt(next, 0);
        Store(s_.dirA, Dir(Pt(i, 2), Pt(next, 0)));
        s_.rule = 22;
        return;
      }
      s_.lenB = Length(n0, Pt(i, 2));
      s_.rule = 17;
      w = 0x10;
    }
    s_.anchorB = Pt(next, 0);
    // A smooth next node followed by a curve brings that curve's first handle in. This gives rule
    // 19, or 21 when the dragged node is itself smooth.
    if (Smooth(next) && Is(next2, nCURVE) && !OpenMove(next)) {
      s_.lenA = Length(Pt(next, 0), Pt(next2, 1));
      s_.nextIndex = next + 1;
      s_.repaintLast++;
      s_.rule = w == 0 ? 19 : 21;
    } else if (w == 0) {
      // With MOVE_NEW_CURVE, rule 34 records the direction from node i-2 to the first handle of
      // node i-1, or to its point when i-1 is not a curve. Before index 2 that direction is the
      // zero vector.
      if (!(flags & MOVE_NEW_CURVE)) {
        if (!smooth) s_.flags &= ~MOVE_SHIFT;
        s_.rule = 11;
      } else {
        if (i >= 2) {
          const int32_t q = i - 1;
          const SHORTPOINT from = Pt(i - 2, 0);
          Store(s_.dirA, Dir(from, Is(q, nCURVE) ? Pt(q, 1) : Pt(q, 0)));
        } else {
          Store(s_.dirA, DPoint());
        }
        s_.rule = 34;
      }
    }
    return;
  }

  if (s_.pointIndex == 1) {
    // The out-handle of the previous on-curve point.
    if (Is(prev, nCURVE)) {
      s_.lenA = Length(Pt(prev, 0), Pt(prev, 2));
      s_.prevIndex = i - 1;
      s_.repaintFirst--;
    }
    int32_t c = 0;
    // The handle leaves a contour start that a closing curve E returns to. The opposite handle is
    // then E's point 2, and c is set when either end is smooth. Without shift, the rule is 27 with
    // alt or 24 when c is set, and otherwise 1.
    if (prev == S && Is(E, nCURVE) && E != S && Pt(E, 0) == Pt(prev, 0)) {
      s_.lenA = Length(Pt(prev, 0), Pt(E, 2));
      s_.prevIndex = E;
      s_.repaintExtra1 = E;
      s_.repaintExtra2 = E - 1;
      c = Smooth(E) || Smooth(S);
      if (!shift) {
        s_.rule = c ? (alt ? 27 : 24) : 1;
        return;
      }
    }
    if (!shift) {
      if (Is(prev, nCURVE) && Smooth(prev)) {
        s_.rule = alt ? 27 : 24;
      } else if (Smooth(prev) && !Is(prev, nCURVE) && !OpenMove(prev)) {
        // q is the on-curve point before prev, which is E when prev is the move node. The
        // direction from q to prev's point is used. When the two lie within 3 units and are not
        // exactly horizontal or vertical to each other, the dragged handle's own direction is used
        // instead.
        const int32_t q = Is(prev, nMOVE) ? E : prev - 1;
        const SHORTPOINT p0 = Pt(prev, 0), q0 = Pt(q, 0);
        s_.anchorB = q0;
        if (!AxisAligned(q0, p0) && Within3(q0, p0)) {
          s_.anchorB = Pt(i, 1);
          Store(s_.dirA, Dir(p0, Pt(i, 1)));
        } else {
          Store(s_.dirA, Dir(q0, p0));
        }
        s_.rule = 22;
      }
      return;
    }
    // With shift, the direction from prev's point to the handle is recorded. The rule is 37 when a
    // smooth curve or closing curve lies on the other side (c), and otherwise 22.
    s_.anchorB = Pt(i, 1);
    Store(s_.dirA, Dir(Pt(prev, 0), Pt(i, 1)));
    if (Is(prev, nCURVE) && Smooth(prev)) c = 1;
    s_.rule = c ? 37 : 22;
    return;
  }

  // Point 2: the in-handle of this node.
  int32_t c = 0;
  SHORTPOINT h;
  if (Is(next, nCURVE)) {
    c = smooth;
    h = Pt(next, 1);
    s_.lenB = Length(n0, h);
    s_.nextIndex = i + 1;
    s_.repaintLast++;
  } else {
    h = Pt(next, 0);
  }
  // i is the closing curve ending on the start S, so the opposite handle is the first handle of
  // S+1, and c is set when either end is smooth. Without shift, the rule is 28 with alt or 23 when
  // c is set, and otherwise 1.
  if (next == S && i == E && Is(S + 1, nCURVE) && S + 1 != i && n0 == Pt(S, 0)) {
    h = Pt(S + 1, 1);
    s_.lenB = Length(n0, h);
    s_.nextIndex = S + 1;
    s_.repaintExtra1 = S;
    s_.repaintExtra2 = S + 1;
    c = smooth || Smooth(S);
    if (!shift) {
      s_.rule = c ? (alt ? 28 : 23) : 1;
      return;
    }
  }
  if (!shift) {
    if (Is(next, nCURVE) && smooth) {
      s_.rule = alt ? 28 : 23;
    } else if (!Is(next, nCURVE) && smooth && !OpenMove(next)) {
      // Uses the same fallback as for point 1. When the next point is within 3 units and not
      // axis-aligned, the handle's own direction replaces the one towards h.
      if (!AxisAligned(n0, Pt(next, 0)) && Within3(h, n0))
        Store(s_.dirA, Dir(n0, Pt(i, 2)));
      else
        Store(s_.dirA, Dir(n0, h));
      s_.rule = 22;
      s_.anchorA = n0;
    }
    return;
  }
  Store(s_.dirA, Dir(n0, Pt(i, 2)));
  s_.anchorA = n0;
  s_.rule = c ? 38 : 22;
}

// Sets up a grab inside a curve at parameter t. MoveNode only comes here for t strictly between
// kEndGrab and 1-kEndGrab, so neither t nor 1-t is zero.
void DragSetup::InnerCurve(int32_t i, int32_t S, int32_t E, double t, uint16_t flags) {
  const double s = 1.0 - t;
  // These are the inverses of the Bernstein weights 3t²s and 3ts² of the two handles. At t=0.5
  // both weights are 0.375, giving inverses of about 2.667, and both comp ratios are 1.
  s_.invWeightSecond = 1.0 / (3 * t * s * t);
  s_.invWeightFirst = 1.0 / (3 * t * s * s);
  s_.compSecond = s / t;
  s_.compFirst = t / s;
  // 1-2ts equals t²+s². At t=0.5 each share is 0.5/(0.5·0.375), about 2.667.
  s_.shareFirst = s / ((1 - 2 * t * s) * 3 * t * s);
  s_.shareSecond = t / ((1 - 2 * t * s) * 3 * t * s);
  s_.base1 = Pt(i, 1);
  s_.base2 = Pt(i, 2);
  s_.repaintFirst = i - 1;
  const int32_t prev = i - 1;
  const int32_t next = i == E ? S : i + 1;
  const SHORTPOINT p0 = Pt(prev, 0), p3 = Pt(i, 0);
  // When prev is the move node, the curve on the far side of the start is the closing curve E.
  // When i is E, the next curve is S+1, past the move node.
  s_.prevIndex = Is(prev, nMOVE) ? E : prev;
  s_.nextIndex = i == E ? S + 1 : i + 1;
  // b0 and b3 are the points across each end from the dragged curve. Each is the neighbour curve's
  // handle when there is one, and otherwise the neighbouring on-curve point. E stands in for prev
  // when prev is the move node.
  const SHORTPOINT b0 = Is(prev, nCURVE) ? Pt(prev, 2) : Pt(Is(prev, nMOVE) ? E : i - 2, 0);
  const SHORTPOINT b3 = Is(next, nCURVE) ? Pt(next, 1) : Pt(next, 0);
  const bool shift = flags & MOVE_SHIFT;

  if (!shift) {
    // Without shift, each handle direction comes through a smooth end from the point opposite it.
    // When that point coincides with the end, or the end is not smooth, the handle's own direction
    // is used.
    Store(s_.dirA, !(b0 == p0) && Smooth(prev) ? Dir(b0, p0) : Dir(p0, Pt(i, 1)));
    Store(s_.dirB, !(b3 == p3) && Smooth(i) ? Dir(b3, p3) : Dir(p3, Pt(i, 2)));
  } else {
    Store(s_.dirA, Dir(p0, Pt(i, 1)));
    Store(s_.dirB, Dir(p3, Pt(i, 2)));
  }
  const bool bcpsFixed = GlobalOptions().EditBCPsFixed != 0;
  int32_t w = 0;
  // Neighbour constraints apply when the EditBCPsFixed option and shift agree: both off or both
  // on. For the end node, bit 1 means the next curve's handle follows and bit 2 means the end is
  // smooth but that handle cannot follow. Bits 0x10 and 0x20 do the same for the start.
  if (bcpsFixed == shift) {
    if (Smooth(i)) {
      if (Is(next, nCURVE) && !Fixed(i)) {
        w |= 1;
        s_.repaintLast = i + 1;
      } else {
        w |= 2;
      }
    }
    if (Smooth(prev)) {
      if (Is(prev, nCURVE) && !Fixed(prev)) {
        w |= 0x10;
        s_.repaintFirst = i - 2;
      } else {
        w |= 0x20;
      }
    }
  } else {
    Store(s_.dirA, Dir(p0, Pt(i, 1)));
    Store(s_.dirB, Dir(p3, Pt(i, 2)));
    w = 0x22;
  }
  // The nine combinations of bits 0, 1 or 2 with 0, 0x10 or 0x20 are all listed except 0x22, the
  // only value that reaches rule 7.
  switch (w) {
    case 0x00: s_.rule = 2; break;
    case 0x01: s_.rule = 25; break;
    case 0x02: s_.rule = 3; break;
    case 0x10: s_.rule = 5; break;
    case 0x11: s_.rule = 9; break;
    case 0x12: s_.rule = 6; break;
    case 0x20: s_.rule = 4; break;
    case 0x21: s_.rule = 8; break;
    default: s_.rule = 7; break;
  }
  if (w == 0x22) {
    // For rule 7, the base handles are projected onto their direction lines, and cross holds the
    // cross product of the two directions.
    s_.base1 = OnLine(p0, s_.dirA, s_.base1);
    s_.base2 = OnLine(p3, s_.dirB, s_.base2);
    s_.cross = s_.dirA[0] * s_.dirB[1] - s_.dirA[1] * s_.dirB[0];
  }
  s_.lenA = Length(b0, p0);
  s_.lenB = Length(b3, p3);
  s_.anchorA = p0;
  s_.anchorB = p3;
  // Point 1 is recorded whichever part was grabbed.
  s_.pointIndex = 1;
}

}  // namespace

void CONTOUR::MoveNode(VIEWPORT* view, int32_t i, int32_t part, double t, uint16_t flags) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(this);
  if (glyph == nullptr) return;
  // Refused drags: a blend view, a node or point that does not exist, t
  // outside 0..1, a chord grabbed at its end or on a curve. An earlier drag
  // ends so that no rule stays active.
  const int32_t m = view != nullptr ? view->masterIndex : 0;
  const NODE* grabbed = i >= 0 && i < nodeCount ? GetNode(i) : nullptr;
  // The form !(t >= 0.0 && t <= 1.0) also refuses a NaN t. Part 3 is a chord grab and is refused
  // at t of 1 or on a curve. Other parts must exist in the node.
  bool refused = grabbed == nullptr || m < 0 || m >= masterCount || !(t >= 0.0 && t <= 1.0) ||
                 part < 0 || part > 3;
  if (!refused && part == 3) refused = t == 1.0 || grabbed->IsType(nCURVE);
  else if (!refused) refused = part >= grabbed->PointCount();
  // A segment drag needs a segment: a node that starts a contour without
  // being a move node has none.
  if (!refused && part != 1 && part != 2 && t != 1.0 && !grabbed->IsType(nMOVE) &&
      i == GetContourStart(i))
    refused = true;
  if (refused) {
    // A refusal marks any earlier drag state stale rather than deleting it.
    if (glyph->constraints != nullptr) glyph->constraints->stale = 1;
    return;
  }
  if (!indexValid) BuildIndex();
  const int32_t S = GetContourStart(i);
  const int32_t E = GetContourEnd(i);
  SHORTPOINT grab;
  GetSegmentPoint(grab, view, i, part, t, nullptr);

  if (glyph->constraints == nullptr) glyph->constraints = std::make_unique<NODE_MOVE_STATE>();
  NODE_MOVE_STATE& s = *glyph->constraints;
  const OPTIONS& options = GlobalOptions();
  // Tolerance is 0 when EditSmoothIsSmooth is on, and otherwise 2 for interactive drags and 1 for
  // others.
  s.tolerance = options.EditSmoothIsSmooth ? 0 : ((flags & MOVE_INTERACTIVE) ? 2 : 1);
  s.flags = flags;
  s.grabPoint = grab;
  s.grabKind = -1;
  s.rule = 1;
  s.glyph = glyph;
  s.masterCount = masterCount;
  s.master = m;
  // Every index and grab flag is reset so that no value from an earlier drag survives into this
  // rule.
  s.repaintFirst = s.repaintLast = s.repaintExtra1 = s.repaintExtra2 = -1;
  s.segmentGrab = s.endGrab = s.curveGrab = 0;
  s.stale = 0;
  s.prevIndex = s.nextIndex = -1;
  s.afterIndex = s.beforeIndex = s.before2Index = s.afterNextIndex = -1;

  DragSetup setup(*glyph, s, m);
  const bool layer20 = view != nullptr && (view->layers & 0x20) != 0;
  if ((part == 0 || part == 3) && t != 1.0) {
    // Ctrl on a segment drag takes rule 29 and returns before any neighbour analysis.
    if (flags & MOVE_CTRL) {
      s.nodeIndex = i;
      s.pointIndex = part;
      s.rule = 29;
      s.segmentGrab = 1;
      s.prevIndex = i == S ? E : i - 1;
      s.grabKind = grabbed->IsType(nCURVE) ? 2 : 0;
      s.watchMask = RuleUses(29);
      s.Watch();
      return;
    }
    if (!grabbed->IsType(nCURVE)) {
      // A straight segment grab drags whichever end lies nearer. At t=0.8 the end node stays and
      // the factor is 1.25. At t=0.25 the start node is chosen (E for a move node, whose segment
      // is the closing one) and the factor is 1/0.75, about 1.333.
      if (t >= 0.5) {
        s.segmentFactor = 1.0 / t;
      } else {
        s.segmentFactor = 1.0 / (1.0 - t);
        i = grabbed->IsType(nMOVE) ? E : i - 1;
      }
      s.segmentGrab = 1;
      s.grabKind = 0;
      part = 0;
      s.flags &= ~MOVE_SHIFT;
    } else if (t <= kEndGrab || t >= 1.0 - kEndGrab) {
      s.grabKind = 2;
      s.endGrab = 1;
      if (t <= kEndGrab) i = i - 1;
      s.base2 = setup.Pt(i, 0) - grab;
      s.flags &= ~MOVE_SHIFT;
    } else {
      s.curveGrab = 1;
      s.grabKind = 1;
    }
  }
  // i may already have been changed above to the node that actually moves.
  s.repaintFirst = s.repaintLast = i;
  s.nodeIndex = i;
  s.pointIndex = part;
  // Watched neighbours beyond either end of the outline become -1.
  s.afterIndex = i + 1 < nodeCount ? i + 1 : -1;
  s.beforeIndex = i - 1;
  s.before2Index = i - 2 >= 0 ? i - 2 : -1;

  if (s.curveGrab) {
    setup.InnerCurve(i, S, E, t, flags);
  } else {
    if (s.segmentGrab) s.base1 = setup.Pt(i, 0);
    if (i == E && i < nodeCount && layer20) s.repaintExtra1 = i + 1;
    // prev, next and next2 wrap around within the contour from S to E.
    const int32_t prev = i == S ? E : i - 1;
    const int32_t next = i == E ? S : i + 1;
    const int32_t next2 = next == E ? S : next + 1;
    s.anchorA = setup.Pt(prev, 0);
    s.anchorB = setup.Pt(i, 0);
    s.prevIndex = prev;
    s.nextIndex = next;
    if (setup.Is(i, nCURVE))
      setup.CurveNode(i, S, E, prev, next, next2, flags);
    else
      setup.LineNode(i, S, E, prev, next, next2, flags, layer20);
  }
  // This is derived last, because the rule set-ups can move nextIndex.
  s.afterNextIndex = s.nextIndex >= 0 && s.nextIndex + 1 < nodeCount ? s.nextIndex + 1 : -1;
  s.watchMask = RuleUses(s.rule);
  s.Watch();
}

SHORTPOINT& CONTOUR::ConstrainPoint(SHORTPOINT& out, VIEWPORT* view, SHORTPOINT to) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(this);
  // Without a drag state that belongs to this glyph, the requested point is returned unchanged.
  if (glyph == nullptr || glyph->constraints == nullptr || glyph->constraints->glyph != glyph) {
    out = to;
    return out;
  }
  glyph->FreeHintedCache();
  return glyph->constraints->Apply(out, view, to);
}
