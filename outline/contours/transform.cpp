// Node transformations: point functions applied to the nodes of one master
// in a view or of a whole glyph with its attached parts, the drag of the
// selection, and the interpolation of unmoved nodes.
#include "outline/contours/transform.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {

// A computed coordinate kept inside 16 bits.
int16_t Clamp(double v) {
  // Also catches NaN, since a NaN fails the first comparison; NaN gives 0, and anything below the
  // range gives -32768.
  if (!(v >= -32768.0)) return v != v ? 0 : -32768;
  if (v > 32767.0) return 32767;
  return int16_t(v);
}
// Rounds to nearest with halves going down: 2.5 gives ceil(2.0) = 2, -2.5 gives -3, and 2.6 gives
// 3.
int16_t Rounded(double v) { return Clamp(std::ceil(v - 0.5)); }
// Drops the fraction toward zero, so -1.7 gives -1 and 1.7 gives 1.
int16_t Truncated(double v) { return Clamp(std::trunc(v)); }

// The reference point r carries the centre doubled, so an odd value puts the centre on a half
// unit: r.x = 101 gives 50.5.
double Half(int16_t v) { return v / 2.0; }

}  // namespace

// Scales by k[0] along x and k[1] along y about the halved centre. With p.x = 60, r.x = 100 and
// k[0] = 2, the result is 50 + 10 * 2 = 70.
SHORTPOINT ScalePoint(SHORTPOINT p, const double* k, SHORTPOINT r) {
  const double cx = Half(r.x), cy = Half(r.y);
  SHORTPOINT out;
  out.x = Rounded(cx + (p.x - cx) * k[0]);
  out.y = Rounded(cy + (p.y - cy) * k[1]);
  return out;
}

// Here r is the offset itself and is not halved, and k is unused. The sum is taken in double, so
// 32000 + 1000 clamps to 32767 instead of wrapping.
SHORTPOINT MovePoint(SHORTPOINT p, const double*, SHORTPOINT r) {
  SHORTPOINT out;
  out.x = Clamp(double(p.x) + r.x);
  out.y = Clamp(double(p.y) + r.y);
  return out;
}

SHORTPOINT MirrorPoint(SHORTPOINT p, const double* k, SHORTPOINT r) {
  const double cx = Half(r.x), cy = Half(r.y);
  const double nx = k[1], ny = -k[0];
  const double d = 2 * ((p.x - cx) * nx + (p.y - cy) * ny);
  SHORTPOINT out;
  out.x = Clamp(double(p.x) - std::ceil(nx * d - 0.5));
  out.y = Clamp(double(p.y) - std::ceil(ny * d - 0.5));
  return out;
}

// Both shears are computed from the original point, and the results are truncated. With k[0] =
// 0.5, p = (10, 30) and cy = 10, x becomes 10 + 10 = 20.
SHORTPOINT SlantPoint(SHORTPOINT p, const double* k, SHORTPOINT r) {
  const double cx = Half(r.x), cy = Half(r.y);
  SHORTPOINT out;
  out.x = Truncated(p.x + (p.y - cy) * k[0]);
  out.y = Truncated(p.y + (p.x - cx) * k[1]);
  return out;
}

// k is (sine, cosine). With k = (1, 0), an offset of (10, 0) from the centre turns to (0, 10).
SHORTPOINT RotatePoint(SHORTPOINT p, const double* k, SHORTPOINT r) {
  const double cx = Half(r.x), cy = Half(r.y);
  const double dx = p.x - cx, dy = p.y - cy;
  SHORTPOINT out;
  out.x = Rounded(cx + dx * k[1] - dy * k[0]);
  out.y = Rounded(cy + dx * k[0] + dy * k[1]);
  return out;
}

// Views

void CONTOUR::TransformInView(VIEWPORT* view, POINT_FUNCTION function, const double* params,
                              SHORTPOINT r, int32_t all) {
  // Only the master shown in the view is changed; without a view, master 0 is.
  const int32_t m = view != nullptr ? view->masterIndex : 0;
  if (m < 0 || m >= masterCount) return;
  // Each changed node extends the bounds both before and after its points move, so the area covers
  // both the old and the new position.
  if (view != nullptr) view->ResetBounds();
  auto repaint = [&](const NODE* node) {
    if (view != nullptr) view->ExtendBoundsByNode(node, masterCount, 0.0);
  };
  auto apply = [&](NODE* node, int32_t j) {
    SHORTPOINT& p = node->Point(masterCount, j, m);
    p = function(p, params, r);
  };
  NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount; i++) {
    // A chosen node moves its own point and, on a curve, control 2, the handle arriving at it.
    // Control 1 of the next curve, the handle leaving it, moves too. Every point is reached from
    // one node only, so none moves twice.
    NODE* next = i + 1 < nodeCount ? node->Next(masterCount) : nullptr;
    if (all || (node->header & nSELECTED)) {
      repaint(node);
      apply(node, 0);
      if (node->IsType(nCURVE)) apply(node, 2);
      repaint(node);
      if (next != nullptr && next->IsType(nCURVE)) {
        repaint(next);
        apply(next, 1);
        repaint(next);
      }
    }
    node = next;
  }
}

void CONTOUR::ScaleInView(VIEWPORT* view, double sx, double sy, SHORTPOINT r, int32_t all) {
  const double k[2] = {sx, sy};
  TransformInView(view, ScalePoint, k, r, all);
}

void CONTOUR::RotateInView(VIEWPORT* view, double sine, double cosine, SHORTPOINT r, int32_t all) {
  // Passed as (sine, cosine), the order RotatePoint reads.
  const double k[2] = {sine, cosine};
  TransformInView(view, RotatePoint, k, r, all);
}

void CONTOUR::SlantInView(VIEWPORT* view, double kx, double ky, SHORTPOINT r, int32_t all) {
  const double k[2] = {kx, ky};
  TransformInView(view, SlantPoint, k, r, all);
}

void CONTOUR::MirrorInView(VIEWPORT* view, double dx, double dy, SHORTPOINT r, int32_t all) {
  const double k[2] = {dx, dy};
  TransformInView(view, MirrorPoint, k, r, all);
}

void CONTOUR::MoveInView(VIEWPORT* view, SHORTPOINT offset, int32_t all) {
  const double k[2] = {0, 0};
  // The offset travels as the reference point; MovePoint ignores the zero factors.
  TransformInView(view, MovePoint, k, offset, all);
}

// Flag 0x01 keeps the handles of unselected curves in place unless their node is smooth.
void CONTOUR::MoveSelectionInView(VIEWPORT* view, SHORTPOINT d, int32_t flags) {
  const int32_t m = view != nullptr ? view->masterIndex : 0;
  if (m < 0 || m >= masterCount || nodeCount == 0) return;
  if (!indexValid) BuildIndex();
  if (view != nullptr) view->ResetBounds();
  const double offset[2] = {0, 0};
  auto move = [&](int32_t i, int32_t j) {
    SHORTPOINT& p = GetNode(i)->Point(masterCount, j, m);
    p = MovePoint(p, offset, d);
  };
  auto repaint = [&](int32_t i) {
    if (view != nullptr && i >= 0 && i < nodeCount)
      view->ExtendBoundsByNode(GetNode(i), masterCount, 0.0);
  };
  auto selected = [&](int32_t i) { return (GetNode(i)->header & nSELECTED) != 0; };
  const bool keepHandles = (flags & 0x01) != 0;
  for (int32_t p = 0; p < nodeCount; p++) {
    if (!selected(p)) continue;
    NODE* node = GetNode(p);
    const int32_t start = GetContourStart(p);
    const int32_t last = GetContourEnd(p);
    // q is the node before p in its contour; for a move node it is the contour's last node, whose
    // closing segment ends on it. s is the node after p, wrapping to the contour's start.
    const int32_t q = node->IsType(nMOVE) ? last : p - 1;
    const int32_t s = p == last ? start : p + 1;
    repaint(p);
    switch (node->Type()) {
      case nLINE:
      case nOFF:
        for (int32_t j = 0; j < node->PointCount(); j++) move(p, j);
        if (q >= 0 && !selected(q)) {
          repaint(q);
          // A segment ending in an off-curve node also changes the segment before it, so the node
          // before that is repainted too.
          if (GetNode(q)->IsType(nOFF)) repaint(q == start ? last : q - 1);
        }
        break;
      case nMOVE:
        for (int32_t j = 0; j < node->PointCount(); j++) move(p, j);
        // Only drawn when the view's layer bit 0x20 is set: the previous contour's last node is
        // repainted.
        if (view != nullptr && (view->layers & 0x20) && p > 0 && !selected(p - 1)) repaint(p - 1);
        if (!selected(last)) repaint(last);
        break;
      case nCURVE:
        // With the previous node also selected, the whole curve moves, control 1 included.
        // Otherwise only its end moves, plus control 2 unless handles are kept on a non-smooth
        // node.
        if (q >= 0 && selected(q)) {
          move(p, 0);
          move(p, 1);
          move(p, 2);
        } else {
          move(p, 0);
          if (!keepHandles || (node->header & nSMOOTH)) move(p, 2);
        }
        repaint(q);
        break;
      default:
        break;
    }
    // The handle leaving this node belongs to the next curve.
    if (p + 1 < nodeCount) {
      NODE* next = GetNode(p + 1);
      // A selected next curve moves its own control 1 through the branch above, so it is skipped
      // here.
      if (next->IsType(nCURVE) && !selected(p + 1) &&
          (!keepHandles || (next->header & nSMOOTH)))
        move(p + 1, 1);
    }
    if (p == last && !selected(start)) repaint(start);
    // Between two off-curve nodes the implied midpoint moves as well, so the node beyond them is
    // repainted.
    if (s != p && node->IsType(nOFF) && GetNode(s)->IsType(nOFF) && !selected(s))
      repaint(s == nodeCount - 1 ? GetContourStart(s) : s + 1);
    if (p < nodeCount - 1 && !selected(p + 1)) repaint(p + 1);
    repaint(p);
  }
}

// Interpolation of unmoved nodes

namespace {

// A reference pairs a node's unmoved point with the position it is moved to.
struct Reference {
  SHORTPOINT from;  // source point 0
  SHORTPOINT to;    // destination
};

// One coordinate between the references a and b (their source values a0,
// b0 and destinations a1, b1); t for a point inside, else the displacement
// of the nearer reference. other is the ratio along the other axis, used
// when the references share this coordinate.
double Between(double v, double a0, double b0, double a1, double b1, double other, bool* inside,
               double* ratio) {
  // For example, a0 = 0, b0 = 100, a1 = 10 and b1 = 210: v = 50 gives t = 0.5 and 110. v = 150
  // lies beyond b, so it takes b's shift of 110 and becomes 260.
  const double lo = std::min(a0, b0), hi = std::max(a0, b0);
  if (v >= lo && v <= hi) {
    const double t = a0 == b0 ? std::clamp(other, 0.0, 1.0) : (v - a0) / (b0 - a0);
    *inside = true;
    *ratio = t;
    return a1 + (b1 - a1) * t;
  }
  *inside = false;
  // When both references share the coordinate, a point above them takes a's shift, and any other
  // point takes b's.
  if (a0 == b0) return v > a0 ? v + (a1 - a0) : v + (b1 - b0);
  const bool nearB = (b0 > a0) == (v > b0);
  return nearB ? v + (b1 - b0) : v + (a1 - a0);
}

SHORTPOINT InterpolatePoint(SHORTPOINT p, const Reference& a, const Reference& b) {
  // x first; with a.x = b.x the ratio along y (clamped) takes its place.
  double yRatio = a.from.y == b.from.y ? 0.0 : double(p.y - a.from.y) / (b.from.y - a.from.y);
  double xRatio = a.from.x == b.from.x ? 0.0 : double(p.x - a.from.x) / (b.from.x - a.from.x);
  bool inside = false;
  double t = 0;
  const double x = Between(p.x, a.from.x, b.from.x, a.to.x, b.to.x, yRatio, &inside, &t);
  const double y = Between(p.y, a.from.y, b.from.y, a.to.y, b.to.y, xRatio, &inside, &t);
  SHORTPOINT out;
  out.x = Rounded(x);
  out.y = Rounded(y);
  return out;
}

}  // namespace

// Point 0 of each listed node is moved to its target in master m, and the other points follow by
// interpolation from the unmoved copy source. The caller's array is compacted and sorted in place.
void CONTOUR::Interpolate(NODE_MOVE* moves, int32_t count, int32_t m, const CONTOUR* source) {
  if (moves == nullptr || count <= 0 || source == nullptr) return;
  if (source->nodeCount != nodeCount || source->masterCount != masterCount) return;
  if (m < 0 || m >= masterCount) return;
  // Moves naming no node are dropped.
  int32_t kept = 0;
  for (int32_t i = 0; i < count; i++)
    if (moves[i].node >= 0 && moves[i].node < nodeCount) moves[kept++] = moves[i];
  if (kept == 0) return;
  // A stable sort keeps moves of the same node in the order they were given.
  std::stable_sort(moves, moves + kept,
                   [](const NODE_MOVE& a, const NODE_MOVE& b) { return a.node < b.node; });
  auto sourcePoint = [&](int32_t i, int32_t j) {
    return source->GetNode(i)->Point(masterCount, j, m);
  };
  auto delta = [&](const NODE_MOVE& move) {
    const SHORTPOINT from = sourcePoint(move.node, 0);
    return SHORTPOINT(int32_t(move.to.x) - from.x, int32_t(move.to.y) - from.y);
  };
  auto offsetRange = [&](int32_t first, int32_t last, SHORTPOINT d) {
    const double none[2] = {0, 0};
    for (int32_t i = first; i <= last; i++) {
      NODE* node = GetNode(i);
      for (int32_t j = 0; j < node->PointCount(); j++)
        node->Point(masterCount, j, m) = MovePoint(sourcePoint(i, j), none, d);
    }
  };
  // A single move shifts every contour. With two or more, contours that hold no move keep the
  // points they have now.
  if (kept == 1) {
    offsetRange(0, nodeCount - 1, delta(moves[0]));
    return;
  }
  auto fill = [&](int32_t first, int32_t last, const NODE_MOVE& a, const NODE_MOVE& b) {
    const Reference ra{sourcePoint(a.node, 0), a.to};
    const Reference rb{sourcePoint(b.node, 0), b.to};
    for (int32_t i = first; i <= last; i++) {
      NODE* node = GetNode(i);
      for (int32_t j = 0; j < node->PointCount(); j++)
        node->Point(masterCount, j, m) = InterpolatePoint(sourcePoint(i, j), ra, rb);
    }
  };
  for (int32_t g = 0; g < kept;) {
    const int32_t start = GetContourStart(moves[g].node);
    const int32_t last = GetContourEnd(moves[g].node);
    int32_t h = g;
    while (h < kept && moves[h].node <= last) h++;
    if (h - g == 1) {
      offsetRange(start, last, delta(moves[g]));
    } else {
      const NODE_MOVE& first = moves[g];
      const NODE_MOVE& final = moves[h - 1];
      // The wrap-around stretch, up to the first moved node, lies between the last and first
      // references. The moved nodes are filled as a reference's end, so v equals b0 and point 0
      // lands on its target.
      fill(start, first.node, final, first);
      fill(final.node + 1, last, final, first);
      for (int32_t k = g; k + 1 < h; k++) fill(moves[k].node + 1, moves[k + 1].node, moves[k], moves[k + 1]);
    }
    g = h;
  }
}

// Glyphs

void GLYPH::TransformMaster(int32_t m, POINT_FUNCTION f, const double* params, SHORTPOINT r,
                            int32_t flags) {
  if (m < 0 || m >= masterCount) return;
  auto transformOutline = [&](CONTOUR& outline) {
    NODE* node = outline.GetNode(0);
    for (int32_t i = 0; i < outline.nodeCount; i++, node = node->Next(outline.masterCount))
      for (int32_t j = 0; j < node->PointCount(); j++) {
        SHORTPOINT& p = node->Point(outline.masterCount, j, m);
        p = f(p, params, r);
      }
  };
  transformOutline(*this);
  // Component shifts move only when flag 0x0020 is present and the master has a shift slot.
  if (Present(0x0020) && m < SEACDATA::kMasters)
    for (int32_t c = 0; c < components->count; c++) {
      SHORTPOINT& shift = components->data[c].shift[m];
      shift = f(shift, params, r);
    }
  if ((flags & 0x10) && image.IsPresent()) {
    const SHORTPOINT a = f(SHORTPOINT(imageRect.left, imageRect.top), params, r);
    const SHORTPOINT b = f(SHORTPOINT(imageRect.right, imageRect.bottom), params, r);
    imageRect = SHORTRECT(a, b);
  }
  if ((flags & 0x40) && mask != nullptr && mask->masterCount > m) transformOutline(*mask);
  if ((flags & 0x01) && hints != nullptr) {
    for (int32_t direction : {1, 2}) {
      EXARRAY<SHINT>* array = hints->Hints(direction);
      if (array == nullptr || m >= array->multiplicity) continue;
      for (int32_t i = 0; i < array->count; i++) {
        SHINT* perMaster = array->At(i);
        // A hint whose width is -20 or -21 in every master keeps its width; only its position is
        // mapped.
        bool ghost = true;
        for (int32_t k = 0; k < array->multiplicity; k++)
          if (perMaster[k].width != -20 && perMaster[k].width != -21) ghost = false;
        SHINT& hint = perMaster[m];
        const int32_t position = hint.position, width = hint.width;
        if (direction == 1) {
          // A hint edge is mapped as a point at x = r.x for direction 1 and at y = r.y for
          // direction 2, and its width is the distance between the mapped edges.
          const SHORTPOINT q = f(SHORTPOINT(r.x, position), params, r);
          const SHORTPOINT e = f(SHORTPOINT(r.x, position + width), params, r);
          hint.position = q.y;
          if (!ghost) hint.width = int32_t(e.y) - q.y;
        } else {
          const SHORTPOINT q = f(SHORTPOINT(position, r.y), params, r);
          const SHORTPOINT e = f(SHORTPOINT(position + width, r.y), params, r);
          hint.position = q.x;
          if (!ghost) hint.width = int32_t(e.x) - q.x;
        }
      }
    }
  }
  if ((flags & 0x04) && guides != nullptr) {
    for (int32_t direction : {1, 2}) {
      EXARRAY<SHINT>* array = guides->Guides(direction);
      if (array == nullptr || m >= array->multiplicity) continue;
      for (int32_t i = 0; i < array->count; i++) {
        SHINT& guide = array->At(i)[m];
        guide.position = direction == 1 ? f(SHORTPOINT(r.x, guide.position), params, r).y
                                        : f(SHORTPOINT(guide.position, r.y), params, r).x;
      }
    }
  }
  if (flags & 0x02) {
    // The ratio is the x scale read from where 0 and 1000 go. Scaling by 1.2 about 0 gives a ratio
    // of 1.2, so a kern of -50 becomes -60.
    const SHORTPOINT o = f(SHORTPOINT(0, 0), params, r);
    const SHORTPOINT u = f(SHORTPOINT(1000, 1000), params, r);
    const double ratio = (double(u.x) - o.x) / 1000.0;
    const SHORTPOINT a = f(advance[m], params, r);
    rpoint = f(rpoint, params, r);
    if (anchors != nullptr) {
      for (int32_t i = 0; i < anchors->anchors.count; i++) {
        OTANCHOR& anchor = anchors->anchors.data[i];
        if (m < OTANCHOR::kMasters) {
          __POINT<int32_t, int32_t>& p = anchor.positions[m];
          const SHORTPOINT q = f(SHORTPOINT(p.x, p.y), params, r);
          p = {q.x, q.y};
        }
        // The single x and y values are refreshed from master 0 after each anchor, whichever
        // master was transformed.
        anchor.x.value = int16_t(anchor.positions[0].x);
        anchor.y.value = int16_t(anchor.positions[0].y);
      }
      for (int32_t i = 0; i < anchors->carets.count; i++)
        anchors->carets.data[i].value = f(SHORTPOINT(anchors->carets.data[i].value, 0), params, r).x;
    }
    // ShiftAll is called with the image of the origin negated, and the advance is taken relative
    // to that image.
    ShiftAll(m, SHORTPOINT(-int32_t(o.x), -int32_t(o.y)), 0, nullptr, nullptr);
    advance[m] = SHORTPOINT(int32_t(a.x) - o.x, int32_t(a.y) - o.y);
    if (kernValues != nullptr && m < kernValues->multiplicity)
      for (int32_t i = 0; i < kernValues->count; i++) {
        int16_t& value = kernValues->At(i)[m];
        value = Rounded(value * ratio);
      }
  }
}

void GLYPH::Scale(int32_t m, const double* params, SHORTPOINT r, int32_t flags) {
  // Flag 0x20 leaves the caches in place.
  if (!(flags & 0x20)) FreeCaches();
  TransformMaster(m, ScalePoint, params, r, flags);
}

void GLYPH::Rotate(int32_t m, const double* params, SHORTPOINT r, int32_t flags) {
  if (!(flags & 0x20)) FreeCaches();
  TransformMaster(m, RotatePoint, params, r, flags);
}

void GLYPH::Slant(int32_t m, const double* params, SHORTPOINT r, int32_t flags) {
  if (!(flags & 0x20)) FreeCaches();
  TransformMaster(m, SlantPoint, params, r, flags);
}

void GLYPH::Move(int32_t m, const double* params, SHORTPOINT offset, int32_t flags) {
  if (!(flags & 0x20)) FreeCaches();
  TransformMaster(m, MovePoint, params, offset, flags);
}
