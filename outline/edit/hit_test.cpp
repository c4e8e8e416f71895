// What lies under the pointer in a glyph window: nodes, control points and
// segments of the outline, and the metric lines.
//
// The outline is mapped to the screen once per call into 32-bit points, so
// that no coordinate wraps at high zoom; point tests are squares, segment
// tests reject a curve by its control box grown by the tolerance before
// cutting it into at most 40 steps.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

// Layer bits of the view that the tests below read.
constexpr uint32_t kShowNodes = 0x1;
constexpr uint32_t kShowControls = 0x2;
constexpr uint32_t kShowMetrics = 0x800;
constexpr uint32_t kShowNotes = 0x40000;
constexpr uint32_t kShowAnchors = 0x800000;
constexpr int32_t kHitSteps = 40;

// Square test: with tolerance 3, a point 3 right and 2 down is near, but 4 right is not. The
// difference is taken in 64 bits, as a 32-bit screen point may lie far from the 16-bit pointer.
bool Near(const LongPoint& p, SHORTPOINT pointer, int32_t tolerance) {
  const int64_t dx = int64_t(p.x) - pointer.x;
  const int64_t dy = int64_t(p.y) - pointer.y;
  return dx >= -tolerance && dx <= tolerance && dy >= -tolerance && dy <= tolerance;
}

// One node of the screen copy.
struct ScreenNode {
  // Copy of the node header, so type and selection are read without the node.
  uint16_t header;
  // The on-curve point first, then a curve's two controls.
  LongPoint p[3];
};

bool Selected(uint16_t header) { return (header & nSELECTED) != 0; }
uint16_t TypeOf(uint16_t header) { return header & 0xFF; }

// The screen copy of the outline in the view's master or blend.
void MapToScreen(const CONTOUR& outline, const VIEWPORT& view, std::vector<ScreenNode>& out) {
  // Same indexing as the outline, so results are node indices.
  out.resize(size_t(outline.nodeCount));
  const NODE* node = outline.GetNode(0);
  for (int32_t i = 0; i < outline.nodeCount; i++, node = node->Next(outline.masterCount)) {
    ScreenNode& s = out[size_t(i)];
    s.header = node->header;
    // Controls are cleared so that a node supplying none keeps no values left in a reused vector.
    s.p[1] = s.p[2] = LongPoint();
    view.GetNodePointsLong(node, s.p, outline.masterCount, 0.0);
  }
}

// The segment walk of the hit test: the last eligible hit in node order.
class SegmentWalk {
 public:
  // The probe carries the pointer and tolerance, and after a hit the t that Try records.
  // selectedOnly keeps only segments whose two end nodes are selected; legs also tests the legs of
  // quadratic runs, as kind 3.
  SegmentWalk(const std::vector<ScreenNode>& nodes, SHORTPOINT pointer, int32_t tolerance,
              bool selectedOnly, bool legs)
      : nodes_(nodes), probe_(pointer.x, pointer.y, tolerance), selectedOnly_(selectedOnly),
        legs_(legs) {}

  // Each hit overwrites the one before, so the last hit in node order wins. A move node closes the
  // previous contour, and the final contour is closed after the loop. kind and t are written only
  // on a hit.
  int32_t Run(int32_t* kind, double* t) {
    const int32_t count = int32_t(nodes_.size());
    for (int32_t i = 0; i < count; i++) {
      const ScreenNode& n = nodes_[size_t(i)];
      switch (TypeOf(n.header)) {
        // A line after off-curve points ends the pending quadratic run at this node; otherwise it
        // is a straight segment.
        case nLINE & 0xFF:
          if (pending_) {
            EndRun(i, n.p[0], i, Eligible(i - 1, i));
          } else if (Eligible(i - 1, i)) {
            Try(VECTOR(prev_, n.p[0]), i, 0);
          }
          break;
        case nMOVE & 0xFF:
          // Closed before start_ and prev_ move on, while prev_ is still that contour's last
          // point.
          if (i > 0) CloseContour(i);
          start_ = n.p[0];
          moveIndex_ = i;
          moveHeader_ = n.header;
          pending_ = false;
          break;
        case nCURVE & 0xFF:
          // Argument order: start, controls p[1] and p[2], end p[0].
          if (Eligible(i - 1, i)) Try(CURVE(prev_, n.p[1], n.p[2], n.p[0]), i, 0);
          pending_ = false;
          break;
        case nOFF & 0xFF:
          Spline(i, n.p[0]);
          break;
        default:
          break;
      }
      // Set after the switch, so every case sees the point before this node.
      prev_ = n.p[0];
    }
    if (count > 0) CloseContour(count);
    if (result_ >= 0) {
      *kind = kind_;
      *t = t_;
    }
    return result_;
  }

 private:
  // The first node (a of -1) has no segment before it.
  bool Eligible(int32_t a, int32_t b) const {
    if (!selectedOnly_) return true;
    return a >= 0 && Selected(nodes_[size_t(a)].header) && Selected(nodes_[size_t(b)].header);
  }

  // The probe's t belongs to the segment just tested.
  template <typename Segment>
  void Try(const Segment& segment, int32_t node, int32_t kind) {
    if (!HitOf(segment)) return;
    result_ = node;
    kind_ = kind;
    t_ = probe_.t;
  }
  bool HitOf(const VECTOR& v) { return v.HitTest(probe_) != 0; }
  bool HitOf(const CURVE& c) { return c.HitTest(probe_, kHitSteps) != 0; }
  bool HitOf(const SHORTSPLINE& s) { return s.HitTest(probe_, kHitSteps) != 0; }

  // A pending quadratic run ends at the on-curve point end: the legs and
  // the last piece, owned by node - 1 (the piece and leg A) and endOwner.
  void EndRun(int32_t node, const LongPoint& end, int32_t endOwner, bool eligible) {
    const VECTOR b(p1_, end);
    if (eligible) {
      if (legs_) {
        Try(legA_, node - 1, 3);
        Try(b, endOwner, 3);
      }
      // The last piece runs from the previous midpoint through the final control to the on-curve
      // end.
      Try(SHORTSPLINE(p0_, p1_, end), node - 1, 0);
    }
    pending_ = false;
  }

  // The first off-curve point opens a run from the previous point. Each later one closes a piece
  // at the midpoint of two controls: controls (0,0) and (10,4) end a piece at (5,2), which then
  // starts the next piece.
  void Spline(int32_t i, const LongPoint& q) {
    if (!pending_) {
      p0_ = prev_;
      p1_ = q;
      legA_ = VECTOR(prev_, q);
      pending_ = true;
      return;
    }
    // Summed in 64 bits so large coordinates cannot overflow; the division truncates toward zero.
    const LongPoint m(int32_t((int64_t(p1_.x) + q.x) / 2), int32_t((int64_t(p1_.y) + q.y) / 2));
    const VECTOR b(p1_, q);
    if (Eligible(i - 1, i)) {
      if (legs_) {
        Try(legA_, i - 1, 3);
        Try(b, i, 3);
      }
      Try(SHORTSPLINE(p0_, p1_, m), i - 1, 0);
    }
    p0_ = m;
    p1_ = q;
    // The shared leg becomes leg A of the next piece.
    legA_ = b;
  }

  // The closing segment of the contour that ends before node next.
  void CloseContour(int32_t next) {
    // There is nothing to close before the first move node.
    if (moveIndex_ < 0) return;
    const int32_t last = next - 1;
    const bool eligible = Eligible(last, moveIndex_);
    if (pending_) {
      // A run still pending closes onto the start point, and its last leg is owned by the move
      // node.
      EndRun(next, start_, moveIndex_, eligible);
    } else if (eligible && !(moveHeader_ & nOPEN)) {
      Try(VECTOR(prev_, start_), moveIndex_, 0);
    }
    pending_ = false;
  }

  const std::vector<ScreenNode>& nodes_;
  HIT_RECORD probe_;
  bool selectedOnly_;
  bool legs_;
  LongPoint prev_;
  LongPoint start_;
  int32_t moveIndex_ = -1;
  uint16_t moveHeader_ = 0;
  bool pending_ = false;
  LongPoint p0_;
  LongPoint p1_;
  VECTOR legA_;
  int32_t result_ = -1;
  int32_t kind_ = 0;
  double t_ = 1.0;
};

}  // namespace

// Tests, in order: the last node's second control by the start, the first control after the start,
// the handle node itself, then its neighbour or controls according to handlePart. It returns the
// node with kind 0 for the point or 1 and 2 for a control. With nodes and controls both shown it
// returns -1, leaving them to HitContour's own loop.
int32_t GLYPH::HitHandleNode(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                             int32_t* kind) const {
  if (view == nullptr || handleNode < 0) return -1;
  if ((view->layers & kShowNodes) && (view->layers & kShowControls)) return -1;
  *kind = 0;
  const int32_t n = handleNode;
  if (n >= nodeCount) return -1;
  // A blend view asks master 0 whether the contour closes on its start.
  const int32_t m = view->masterIndex < 0 ? 0 : view->masterIndex;
  const int32_t closing = ClosingNodeOnStart(m, n, nullptr);
  const NODE* node = GetNode(n);
  const int32_t start = GetContourStart(n);
  const int32_t last = GetContourEnd(n);
  LongPoint p[NODE_MAX_POINTS];
  auto points = [&](int32_t i) {
    view->GetNodePointsLong(GetNode(i), p, masterCount, 0.0);
    return GetNode(i);
  };
  if (node->IsType(nMOVE) && (closing & 0xFF) == (nCURVE & 0xFF)) {
    points(last);
    if (Near(p[2], point, tolerance)) {
      *kind = 2;
      return last;
    }
  }
  // Only on the last node of a closing contour, for part 0 or 2.
  if (closing != 0 && node->IsType(nCURVE) && (handlePart == 0 || handlePart == 2) && n == last &&
      start + 1 < nodeCount && GetNode(start + 1)->IsType(nCURVE)) {
    points(start + 1);
    if (Near(p[1], point, tolerance)) {
      *kind = 1;
      return start + 1;
    }
  }
  points(n);
  if (Near(p[0], point, tolerance)) return n;
  // Part 3 offers the node before and this curve's two controls, but not the next node.
  if (handlePart == 3) {
    const int32_t before = node->IsType(nMOVE) ? last : n - 1;
    if (before >= 0) {
      LongPoint b[NODE_MAX_POINTS];
      view->GetNodePointsLong(GetNode(before), b, masterCount, 0.0);
      if (Near(b[0], point, tolerance)) return before;
    }
    if (!node->IsType(nCURVE)) return -1;
    if (Near(p[1], point, tolerance)) {
      *kind = 1;
      return n;
    }
    if (Near(p[2], point, tolerance)) {
      *kind = 2;
      return n;
    }
    return -1;
  }
  if (node->IsType(nCURVE) && Near(p[2], point, tolerance)) {
    *kind = 2;
    return n;
  }
  // Otherwise the handles beside the point: this curve's second control and the next curve's
  // first.
  if (n + 1 < nodeCount && GetNode(n + 1)->IsType(nCURVE)) {
    points(n + 1);
    if (Near(p[1], point, tolerance)) {
      *kind = 1;
      return n + 1;
    }
  }
  return -1;
}

// The handle node wins unless it is exclude. With 0x1, on-curve hits replace one another so the
// last wins. A control counts only while no on-curve hit has yet set kind, so any earlier point
// hit hides later controls. 0x2 adds the segment walk; 0x4 keeps only selected nodes.
int32_t GLYPH::HitContour(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point, int32_t flags,
                          int32_t* kind, double* t, int32_t exclude) const {
  *kind = -1;
  *t = 1.0;
  if (view == nullptr) return -1;
  const int32_t handle = HitHandleNode(view, tolerance, point, kind);
  if (handle >= 0 && handle != exclude) return handle;
  *kind = -1;
  std::vector<ScreenNode> screen;
  MapToScreen(*this, *view, screen);
  const bool showNodes = (view->layers & kShowNodes) != 0;
  const bool showControls = (view->layers & kShowControls) != 0;
  const bool showSelection = GlobalOptions().EditShowSelection != 0;
  int32_t result = -1;
  if (flags & 0x1) {
    for (int32_t i = 0; i < nodeCount; i++) {
      const ScreenNode& n = screen[size_t(i)];
      if (i == exclude) continue;
      // With nodes hidden, only selected nodes are hit as points.
      if (!showNodes && !Selected(n.header)) continue;
      if ((flags & 0x4) && !Selected(n.header)) continue;
      if (Near(n.p[0], point, tolerance)) {
        *kind = 0;
        result = i;
      }
      if (TypeOf(n.header) != (nCURVE & 0xFF)) continue;
      // Controls count when shown, or, with the show-selection option, when this curve and its
      // previous node are both selected.
      const bool handles = showControls || (showSelection && Selected(n.header) && i > 0 &&
                                            Selected(screen[size_t(i - 1)].header));
      if (!handles) continue;
      if (*kind == -1 && Near(n.p[1], point, tolerance)) {
        *kind = 1;
        result = i;
      }
      if (*kind == -1 && Near(n.p[2], point, tolerance)) {
        *kind = 2;
        result = i;
      }
    }
  }
  if (result >= 0) return result;
  if (!(flags & 0x2)) return -1;
  *kind = 0;
  SegmentWalk walk(screen, point, tolerance, (flags & 0x4) != 0, showControls);
  result = walk.Run(kind, t);
  if (result < 0) *kind = -1;
  return result;
}

// Bits: 0x1 x of 0, 0x2 width, 0x4 y of 0, 0x8 height, 0x10 vsb. With zeroLines nonzero, a zero
// height or vsb turns the base-line hit into its own bit. Height 0, vsb 500 and zeroLines 1 give
// 0x8 | 0x4 for a pointer on y 0.
int32_t GLYPH::HitMetrics(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                          int32_t zeroLines) const {
  if (view == nullptr || !(view->layers & kShowMetrics)) return 0;
  // A view of the blend has no one master whose metrics it shows.
  const int32_t m = view->masterIndex;
  if (m < 0 || m >= masterCount) return 0;
  const int32_t width = advance[m].x;
  const int32_t height = advance[m].y;
  const int32_t vertical = vsb[m];
  auto vertical_line = [&](int32_t x) {
    // Widened to 64 bits before comparing with the 16-bit pointer.
    const int64_t d = int64_t(view->ToScreenX(x)) - point.x;
    return d >= -tolerance && d <= tolerance;
  };
  auto horizontal_line = [&](int32_t y) {
    const int64_t d = int64_t(view->ToScreenY(y)) - point.y;
    return d >= -tolerance && d <= tolerance;
  };
  int32_t bits = 0;
  if (vertical_line(width)) bits |= 0x2;
  if (vertical_line(0)) bits |= 0x1;
  if (height != 0 && horizontal_line(height)) bits |= 0x8;
  if (vertical != 0 && horizontal_line(vertical)) bits |= 0x10;
  if (horizontal_line(0)) {
    bits |= height != 0 || zeroLines == 0 ? 0x4 : 0x8;
    bits |= vertical != 0 || zeroLines == 0 ? 0x4 : 0x10;
  }
  return bits;
}

// The first component in list order whose outline is hit by a point, control or segment; each
// built glyph is freed after its test.
int32_t GLYPH::HitComponent(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                            const GLYPH_LIST* glyphs) const {
  if (view == nullptr || components == nullptr) return -1;
  for (int32_t c = 0; c < components->count; c++) {
    std::unique_ptr<GLYPH> outline(components->data[c].MakeGlyph(glyphs));
    if (outline == nullptr) continue;
    int32_t kind = 0;
    double t = 0;
    if (outline->HitContour(view, tolerance, point, 0x3, &kind, &t, -1) >= 0) return c;
  }
  return -1;
}

int32_t GLYPH::HitOtherMaster(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                              const GLYPH_LIST* glyphs) const {
  if (view == nullptr || masterCount <= 1) return -1;
  // With no layers shown, only selected nodes count as nodes; every segment
  // counts.
  VIEWPORT other(0, nullptr, 0, view->scaleMap, 0, 0);
  // Only the first 16 masters can be tested, as that many bits of shownMasters are read; the first
  // hit returns its master.
  for (int32_t k = 0; k < masterCount && k < 16; k++) {
    if (k == view->masterIndex || !(view->shownMasters & (1u << k))) continue;
    other.masterIndex = k;
    int32_t kind = 0;
    double t = 0;
    if (HitContour(&other, tolerance, point, 0x3, &kind, &t, -1) >= 0) return k;
    // Components are tried only with a glyph list and when Present(0x0020) holds.
    if (glyphs != nullptr && Present(0x0020) && HitComponent(&other, tolerance, point, glyphs) >= 0)
      return k;
  }
  return -1;
}

// A fixed 4-pixel square, with no tolerance argument; the first note in list order wins.
int32_t GLYPH::HitNote(const VIEWPORT* view, SHORTPOINT point) const {
  if (view == nullptr || !(view->layers & kShowNotes)) return -1;
  if (view->masterIndex >= NOTE::kMasters) return -1;
  const EXARRAY<NOTE>& list = notes.Get();
  for (int32_t i = 0; i < list.count; i++) {
    if (Near(view->ToScreenLong(view->GetPoint(list.data[i].positions)), point, 4)) return i;
  }
  return -1;
}

int32_t GLYPH::HitOTAnchor(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point) const {
  if (view == nullptr || !(view->layers & kShowAnchors) || anchors == nullptr) return -1;
  if (view->masterIndex >= OTANCHOR::kMasters) return -1;
  // Integer reach: tolerance 5 gives 7.
  const int32_t reach = tolerance * 3 / 2;
  for (int32_t i = 0; i < anchors->anchors.count; i++) {
    const LongPoint p = view->ToScreenLong(view->GetPoint(anchors->anchors.data[i].positions));
    if (Near(p, point, reach)) return i;
  }
  return -1;
}

// The first caret, in list order, whose line HintLineHit finds within tolerance.
int32_t GLYPH::HitCaret(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point) const {
  if (view == nullptr || !(view->layers & kShowAnchors) || anchors == nullptr) return -1;
  for (int32_t i = 0; i < anchors->carets.count; i++)
    if (view->HintLineHit(anchors->carets.data[i].value, point, 2, tolerance)) return i;
  return -1;
}
