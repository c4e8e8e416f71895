// The Drawing, add-point, Knife and Erase branches of the edit tool's mouse
// handling. Drawing is a pen that places on-curve points and pulls their
// handles in one gesture; the add modes insert a point on a segment or
// extend an open contour; Knife breaks, opens or starts contours; Erase
// deletes what the pointer passes over.
#include <algorithm>
#include <cstdlib>

#include "model/font/font.h"
#include "model/geometry/curve.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "outline/edit/pointer_snapping.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tools/edit/edit_modes_handles.h"
#include "tools/edit/edit_stacking.h"
#include "tools/edit/edit_tool.h"
#include "tools/edit/metric_common.h"

using edit_subtools::ClientOf;
using edit_subtools::Main;

namespace {

// Same value as edit_tool::kLockOutline.
constexpr uint32_t kLockOutline = 0x10;
// Returned by AddPointInSpace as the press flags when a curve point was added.
constexpr uint16_t kAddedCurvePoint = 0x1000;
// Passed to PressOutline when a press closes the contour being drawn.
constexpr uint16_t kClosedContour = 0x2000;

using LPOINT32 = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;


// A reference into node storage, so writes through it change the glyph.
SHORTPOINT& Pt(GLYPH* g, int32_t node, int32_t j, int32_t m) { return g->GetNode(node)->Point(g->masterCount, j, m); }

int32_t TypeOf(GLYPH* g, int32_t node) { return g->GetNode(node)->Type(); }

// Nodes only, every node testable whatever the view shows.
int32_t HitEveryNode(GLYPH* g, VIEWPORT& view, int32_t tolerance, SHORTPOINT p, int32_t flags, int32_t* kind,
                     double* t, int32_t exclude) {
  const uint32_t saved = view.layers;
  view.layers |= 0x1;
  // Bit 0x1 of layers is set only for this hit test and is then restored, so the view's layers are
  // unchanged afterwards.
  const int32_t n = g->HitContour(&view, int16_t(tolerance), p, flags, kind, t, exclude);
  view.layers = saved;
  return n;
}

bool IsFirstOrLast(GLYPH* g, int32_t n) { return n == g->GetContourStart(n) || n == g->GetContourEnd(n); }

bool ContourOpen(GLYPH* g, int32_t n) { return (g->GetNode(g->GetContourStart(n))->header & nOPEN) != 0; }

void SetSmoothness(GLYPH* g, int32_t n, uint16_t bits) {
  NODE* node = g->GetNode(n);
  // Only the nALIGNMENT bits are replaced, and the node's other flags stay as they were.
  node->header = uint16_t((node->header & ~nALIGNMENT) | bits);
}

SHORTPOINT Sub(SHORTPOINT a, SHORTPOINT b) { return SHORTPOINT(int16_t(a.x - b.x), int16_t(a.y - b.y)); }
SHORTPOINT Add(SHORTPOINT a, SHORTPOINT b) { return SHORTPOINT(int16_t(a.x + b.x), int16_t(a.y + b.y)); }


}  // namespace

// ---- Drawing ----

void EDITTOOL::DrawingPress(UINT flags, int32_t x, int32_t y, bool ctrl, bool, bool alt) {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  VIEWPORT& v = view->m_view;
  edit_tool::NotifyLayer(0);
  const SHORTPOINT p{int16_t(x), int16_t(y)};
  // c is the current node, or -1 when there is none or its index is out of range. onCurve needs
  // the node's point 0 to be current.
  int32_t c = g->HasCurrentNode() && g->currentIndex < g->nodeCount ? g->currentIndex : -1;
  bool onCurve = c >= 0 && g->currentPoint == 0;
  int32_t kind = -1;
  double t = 1.0;
  // A fresh press passes flags 2|1 and a replayed one passes 2. Kind 0 with t 1.0 means a node
  // itself was hit, and t below 1.0 means a spot on a segment.
  int32_t N = HitEveryNode(g, v, HitDistance(), p, 2 | (replayed_press ? 0 : 1), &kind, &t, -1);
  bool nodeHit = N >= 0 && kind == 0 && t == 1.0;
  // m and l are the first nodes of c's and N's contours, so m == l means the same contour.
  int32_t m = c >= 0 ? g->GetContourStart(c) : 0;
  const int32_t l = N >= 0 ? g->GetContourStart(N) : 0;

  // A press on a segment inserts a point there.
  if (!alt && !ctrl && onCurve && N >= 0 && t != 1.0) {
    Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    const bool last = c == g->GetContourEnd(c);
    const bool closingNear = N == m && t < 0.5;
    g->InsertNode(&v, N, t, 0);
    // c is bumped when the new node lands at or before it, except for a hit near the start of the
    // segment into the contour's first node.
    if (c >= N && !closingNear) c++;
    // If c was its contour's last node, the contour's new last node becomes current.
    const int32_t current = last ? g->GetContourEnd(c) : c;
    g->audit.reset();
    view->SetCurrentElement(17, current, 0, 0);
    view->Invalidate(1);
    edit_tool::GlyphChanged(view);
    return;
  }
  // Picking up an end of a contour to go on drawing from it.
  if (!alt && !ctrl && nodeHit && !onCurve && IsFirstOrLast(g, N)) {
    view->SetCurrentElement(17, N, 0, 0);
    c = N;
    onCurve = true;
    m = l;
  }
  // A press on another node of the contour being drawn deletes it.
  if (!alt && !ctrl && onCurve && nodeHit && m == l && N != l && N != c) {
    Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    g->DeselectAll();
    g->DeleteNode(&v, N, 0);
    // After the delete, the contour's last node becomes current.
    view->SetCurrentElement(17, g->GetContourEnd(m), 0, 0);
    g->audit.reset();
    view->Invalidate(1);
    edit_tool::GlyphChanged(view);
    return;
  }

  const SHORTPOINT q = view->ScaleMap().ToDesignShort(p);
  // All three points start at the press point in font units.
  current_point = start_point = last_point = q;
  int32_t insertAt = g->nodeCount;
  bool curve = false;
  // Only an end of an open contour is extended. Otherwise the new node starts a contour at
  // nodeCount as nMOVE | nOPEN.
  if (c >= 0 && ContourOpen(g, c) && IsFirstOrLast(g, c)) {
    const int32_t first = g->GetContourStart(c);
    const int32_t end = g->GetContourEnd(c);
    // If c is the first node of a contour with more than one node, the contour is reversed so that
    // c becomes its last node.
    if (c == first && end > first) {
      // Drawing goes on from the contour's last node: turn it round.
      if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
      undo_saved = 1;
      const int32_t change = g->ReverseContour(c);
      c = g->GetContourEnd(first);
      view->SetCurrentElement(17, c, 0, 0);
      // After the reversal, a node beyond the contour shifts by change, and a node inside the
      // contour is hit again at its new index.
      if (N > end) {
        N += change;
      } else if (N >= first) {
        N = HitEveryNode(g, v, HitDistance(), p, 1, &kind, &t, -1);
        nodeHit = N >= 0 && kind == 0 && t == 1.0;
      }
    }
    insertAt = c + 1;
    curve = true;
  }
  // A press on the end node pulls its handle; nothing is added.
  if (c >= 0 && nodeHit && N == insertAt - 1) {
    const int32_t master = edit_tool::Master(view);
    start_point = last_point = Pt(g, N, 0, master);
    current_point = q;
    SnapToMetrics(current_point, POINT{x, y});
    FONT* font = view->m_font;
    g->SnapPoint(&v, HitDistance(), int32_t(v.layers2), current_point, font != nullptr ? font->guides : nullptr,
                 font != nullptr ? font->global_mask : nullptr, nullptr);
    // draw_point holds the handle vector from the end node to the snapped pointer.
    draw_point = Sub(current_point, start_point);
    draw_node = N;
    view->Invalidate(1);
    // Capture keeps drag and release messages coming to the canvas.
    active = 1;
    view->SetCapture();
    return;
  }

  if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  undo_saved = 1;
  const int32_t masters = g->masterCount;
  NODE_BUFFER node;
  node.node.Set(masters, curve ? nCURVE : uint16_t(nMOVE | nOPEN), nullptr);
  node.node.SetPointAllMasters(masters, q, 0);
  if (curve) {
    // Point 2 also starts at q, on the new node.
    node.node.SetPointAllMasters(masters, q, 2);
    const int32_t P = insertAt - 1;
    const int32_t type = TypeOf(g, P);
    for (int32_t k = 0; k < masters; k++) {
      // Point 1 is P's point plus a vector: the pulled draw_point, or, with no pull and P a curve,
      // P's point 0 minus its point 2. For example, P at (100,0) with point 2 at (60,0) gives
      // point 1 at (140,0). With P off-curve, the vector is the direction from node P-1.
      SHORTPOINT vector = draw_point;
      if (type == nCURVE && draw_point == SHORTPOINT(0, 0)) {
        // Each master continues its own incoming handle.
        vector = Sub(Pt(g, P, 0, k), Pt(g, P, 2, k));
      } else if (type == nOFF && P > 0) {
        vector = Sub(Pt(g, P, 0, k), Pt(g, P - 1, 0, k));
      }
      node.node.Point(masters, 1, k) = Add(Pt(g, P, 0, k), vector);
    }
    // P becomes smooth when its incoming handle and the pulled vector are collinear, else sharp.
    if (type == nCURVE) {
      const int32_t master = edit_tool::Master(view);
      const SHORTPOINT incoming = Sub(Pt(g, P, 0, master), Pt(g, P, 2, master));
      const SHORTPOINT pulled = draw_point == SHORTPOINT(0, 0) ? incoming : draw_point;
      SetSmoothness(g, P, incoming.IsCollinearWith(pulled) ? nSMOOTH : nSHARP);
    }
  }
  // The next press starts with no pulled handle.
  draw_point = SHORTPOINT(0, 0);

  // Closing: the press on the first node of the contour being drawn.
  int32_t S = -1;
  int32_t U = -1;
  // A press on the first node of the contour being extended closes it, unless Alt is held.
  if (!alt && nodeHit && curve && N == g->GetContourStart(insertAt - 1)) {
    S = N;
    // U is the node after S, when the contour has one.
    if (S + 1 < insertAt) U = S + 1;
    const int32_t typeU = U >= 0 ? TypeOf(g, U) : 0;
    // With U a line and no Ctrl, the contour is only closed, and PressOutline (with Shift and Ctrl
    // cleared) drags the first node.
    if (typeU == nLINE && !ctrl) {
      // The implicit closing line closes it; the press drags the first node.
      g->GetNode(S)->header &= uint16_t(~nOPEN);
      view->Invalidate(1);
      hit_node = S;
      hit_sub = 0;
      hit_t = 1.0;
      PressOutline(flags & ~UINT(MK_SHIFT | MK_CONTROL), x, y, false, false, false, 0);
      return;
    }
    // The new node sits on S in every master, with points 0 and 2 both on it.
    for (int32_t k = 0; k < masters; k++) {
      node.node.Point(masters, 0, k) = Pt(g, S, 0, k);
      node.node.Point(masters, 2, k) = Pt(g, S, 0, k);
    }
    // A curve U gets its point 1 moved onto S's point 0.
    if (typeU == nCURVE)
      for (int32_t k = 0; k < masters; k++) Pt(g, U, 1, k) = Pt(g, S, 0, k);
    SetSmoothness(g, S, nSMOOTH);
    node.node.header = uint16_t((node.node.header & ~nALIGNMENT) | nSMOOTH);
    g->GetNode(S)->header &= uint16_t(~nOPEN);
    current_point = start_point = last_point = Pt(g, S, 0, edit_tool::Master(view));
  }

  g->DeselectAll();
  // The glyph is told of the insertion at insertAt before the node is actually inserted.
  g->OnNodesInserted(&v, insertAt, 1);
  g->CONTOUR::InsertNode(node.Node(), insertAt);
  view->SetCurrentElement(17, insertAt, 0, 0);
  view->Invalidate(1);

  const int32_t typeU = U >= 0 ? TypeOf(g, U) : 0;
  // Not closing, or closing with U neither a line nor a curve: the drag pulls the new node's
  // handle in DrawingDrag.
  if (S < 0 || U < 0 || (typeU != nLINE && typeU != nCURVE)) {
    draw_node = insertAt;
    active = 1;
    view->SetCapture();
    return;
  }
  // Ctrl turns a line U into a curve. LineToCurve may change the index, so it is read back.
  if (ctrl && typeU == nLINE) {
    int32_t u = U;
    g->LineToCurve(&v, u, 1);
    U = u;
  }
  if (TypeOf(g, U) == nCURVE) {
    SetSmoothness(g, S, nSMOOTH);
    g->GetNode(S)->header &= uint16_t(~nOPEN);
  }
  view->Invalidate(1);
  // The drag that follows pulls the handle out of the closing point.
  hit_node = U;
  hit_sub = 1;
  hit_t = 0.0;
  // Cursor 15 is used only if the cursor list has it.
  if (cursors.count > 15) SetCursor(cursors.data[15]);
  PressOutline(flags & ~UINT(MK_SHIFT | MK_CONTROL), x, y, false, false, false, kClosedContour);
}

void EDITTOOL::DrawingDrag(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  // Nothing happens unless a drawing drag is active and draw_node is still a node.
  if (!active || g == nullptr || draw_node < 0 || draw_node >= g->nodeCount) return;
  if (cursors.count > 15) SetCursor(cursors.data[15]);
  VIEWPORT& v = view->m_view;
  const bool ctrl = (flags & MK_CONTROL) != 0 && !ctrl_switched;
  const bool shift = (flags & MK_SHIFT) != 0;
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  POINT screen{x, y};
  ClampToWorkArea(screen);
  SHORTPOINT q = view->ScaleMap().ToDesignShort(SHORTPOINT(int16_t(screen.x), int16_t(screen.y)));
  const int32_t master = edit_tool::Master(view);
  const bool isMove = g->GetNode(draw_node)->IsType(nMOVE);
  // P is the previous node, or -1 when the drawn node starts a contour.
  const int32_t P = isMove ? -1 : draw_node - 1;
  if (shift) {
    // Shift snaps the direction to quarter-pi steps from last_point, or from P's point 0 with
    // Ctrl.
    const SHORTPOINT origin = ctrl && P >= 0 ? Pt(g, P, 0, master) : last_point;
    POINT r = ConstrainAngle(nullptr, POINT{origin.x, origin.y}, POINT{q.x, q.y}, tool_snap::kShortQuarterPi);
    q = SHORTPOINT(int16_t(r.x), int16_t(r.y));
  }
  // An unchanged point needs no work or repaint.
  if (q == current_point) return;
  current_point = q;
  const int32_t masters = g->masterCount;
  if (ctrl) {
    // Ctrl moves the placed point instead of its handle.
    if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    undo_saved = 1;
    NODE* node = g->GetNode(draw_node);
    node->SetPointAllMasters(masters, q, 0);
    // A curve node's point 2 follows its point 0.
    if (node->IsType(nCURVE)) node->SetPointAllMasters(masters, q, 2);
    draw_point = SHORTPOINT(0, 0);
    last_point = start_point = q;
  } else {
    // Alt clears the smooth bit and leaves point 2 unmirrored.
    if (alt) {
      g->GetNode(draw_node)->header &= uint16_t(~nSMOOTH);
    } else {
      // On the first pull, a line node becomes a curve, provided there is a current node.
      if (g->GetNode(draw_node)->IsType(nLINE) && g->HasCurrentNode()) {
        if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
        undo_saved = 1;
        g->LineToCurve(&v, draw_node, 0);
      }
      if (g->GetNode(draw_node)->IsType(nCURVE)) {
        if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
        undo_saved = 1;
        // Point 2 is the pointer reflected through start_point. For example, start (100,100) and
        // pointer (130,90) give (70,110).
        const SHORTPOINT mirror(int16_t(2 * start_point.x - q.x), int16_t(2 * start_point.y - q.y));
        NODE* node = g->GetNode(draw_node);
        node->SetPointAllMasters(masters, mirror, 2);
        node->header = uint16_t((node->header & ~nALIGNMENT) | nSMOOTH);
      }
    }
    // draw_point keeps the pulled vector, which the next press uses for the following node's point
    // 1.
    draw_point = Sub(q, start_point);
  }
  view->Invalidate(1);
  // The canvas scrolls when the pointer nears its edge.
  AutoScroll(x, y, 0, 1);
}

void EDITTOOL::DrawingRelease(UINT, int32_t, int32_t) {
  GLYPH* g = Glyph();
  if (!active) return;
  if (g != nullptr && draw_node >= 0 && draw_node < g->nodeCount && g->GetNode(draw_node)->IsType(nCURVE)) {
    NODE* node = g->GetNode(draw_node);
    // Release clears the drawn node's smooth bit.
    node->header &= uint16_t(~nSMOOTH);
    const int32_t P = draw_node - 1;
    if (P >= 0) {
      const int32_t masters = g->masterCount;
      bool straight = true;
      bool firstOnP = true;
      bool secondOnNode = true;
      // The loop stops at the first master whose segment is not straight.
      for (int32_t k = 0; k < masters && straight; k++) {
        const SHORTPOINT a = Pt(g, P, 0, k), b = Pt(g, draw_node, 1, k), c = Pt(g, draw_node, 2, k),
                         d = Pt(g, draw_node, 0, k);
        const CURVE segment(LPOINT32(a.x, a.y), LPOINT32(b.x, b.y), LPOINT32(c.x, c.y), LPOINT32(d.x, d.y));
        straight = segment.IsStraight() != 0;
        firstOnP = firstOnP && b == a;
        secondOnNode = secondOnNode && c == d;
      }
      // A segment straight in every checked master becomes a line. Otherwise an end whose handle
      // lies on its node in those masters is made sharp.
      if (straight) {
        int32_t n = draw_node;
        g->CurveToLine(&view->m_view, n);
        draw_node = n;
        draw_point = SHORTPOINT(0, 0);
      } else {
        if (firstOnP) SetSmoothness(g, P, nSHARP);
        if (secondOnNode) SetSmoothness(g, draw_node, nSHARP);
      }
      view->Invalidate(1);
    }
  }
  ReleaseCapture();
  active = 0;
  // The current element is set again at its current point.
  if (g != nullptr && g->HasCurrentNode()) view->SetCurrentElement(17, g->currentIndex, g->currentPoint, 0);
  edit_tool::GlyphChanged(view);
  // draw_node -1 marks that no node is being drawn.
  draw_node = -1;
}

// ---- Add Corner, Add Curve, Add Tangent ----

void EDITTOOL::AddPointOnSegment(int32_t, int32_t) {
  GLYPH* g = Glyph();
  // A segment hit from the press must have been stored in hit_node.
  if (g == nullptr || hit_node < 0) return;
  VIEWPORT& v = view->m_view;
  edit_tool::NotifyLayer(0);
  Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  draw_point = SHORTPOINT(0, 0);
  int32_t c = g->HasCurrentNode() && g->currentIndex < g->nodeCount ? g->currentIndex : -1;
  const int32_t N = hit_node;
  const bool last = c >= 0 && c == g->GetContourEnd(c);
  // As in DrawingPress, these decide how c's index moves after the insertion.
  const bool closingNear = c >= 0 && N == g->GetContourStart(c) && hit_t < 0.5;
  int32_t added = g->InsertNode(&v, N, hit_t, 0);
  // Corner mode makes the new point straight and sharp, Tangent makes it sharp only, and other
  // modes keep the inserted point as it is.
  if (edit_mode == EDITMODE_CORNER) {
    g->CurveToLine(&v, added);
    SetSmoothness(g, added, nSHARP);
  } else if (edit_mode == EDITMODE_TANGENT) {
    SetSmoothness(g, added, nSHARP);
  }
  g->audit.reset();
  int32_t current = added;
  if (c >= 0) {
    if (c >= N && !closingNear) c++;
    current = last ? g->GetContourEnd(c) : c;
  }
  view->SetCurrentElement(17, current, 0, 0);
  view->Invalidate(1);
  // Every other window that shows the glyph hears of the new point.
  edit_tool::GlyphChanged(view);
}

// Returns the flags for the following PressOutline: kAddedCurvePoint for a curve point, 0
// otherwise, and -1 without a glyph.
int32_t EDITTOOL::AddPointInSpace(int32_t x, int32_t y, bool alt) {
  GLYPH* g = Glyph();
  if (g == nullptr) return -1;
  VIEWPORT& v = view->m_view;
  const SHORTPOINT q = view->ScaleMap().ToDesignShort(SHORTPOINT(int16_t(x), int16_t(y)));
  int32_t c = g->HasCurrentNode() && g->currentIndex < g->nodeCount ? g->currentIndex : -1;
  const int32_t master = edit_tool::Master(view);
  int32_t insertAt = g->nodeCount;
  uint16_t type = uint16_t(nMOVE | nOPEN);
  last_point = q;
  // Only an end of an open contour is extended. Otherwise a move node starts a new contour.
  if (c >= 0 && ContourOpen(g, c) && IsFirstOrLast(g, c)) {
    const int32_t first = g->GetContourStart(c);
    if (c == first && g->GetContourEnd(c) > first) {
      if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
      undo_saved = 1;
      g->ReverseContour(c);
      c = g->GetContourEnd(first);
      view->SetCurrentElement(17, c, 0, 0);
    }
    insertAt = c + 1;
    last_point = Pt(g, c, 0, master);
    const bool curveMode = edit_mode == EDITMODE_CURVE;
    // Alt flips the type: Curve mode adds a curve and Alt makes it a line, while in other modes
    // Alt makes it a curve.
    type = (curveMode != alt) ? nCURVE : nLINE;
  }
  if (!undo_saved) Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  undo_saved = 1;
  g->DeselectAll();
  g->OnNodesInserted(&v, insertAt, 1);
  const int32_t masters = g->masterCount;
  NODE_BUFFER node;
  node.node.Set(masters, type, nullptr);
  node.node.SetPointAllMasters(masters, q, 0);
  int32_t pressFlags = 0;
  const int32_t P = insertAt - 1;
  if (type == nLINE) {
    // In Tangent mode, the new line node and a curve before it become smooth. In Corner mode, the
    // previous node becomes sharp.
    if (edit_mode == EDITMODE_TANGENT) {
      if (TypeOf(g, P) == nCURVE) SetSmoothness(g, P, nSMOOTH);
      node.node.header = uint16_t(node.node.header | nSMOOTH);
    } else if (edit_mode == EDITMODE_CORNER) {
      SetSmoothness(g, P, nSHARP);
    }
  } else if (type == nCURVE) {
    pressFlags |= kAddedCurvePoint;
    const int32_t typeP = TypeOf(g, P);
    if (typeP == nCURVE) SetSmoothness(g, P, nSMOOTH);
    for (int32_t k = 0; k < masters; k++) {
      const SHORTPOINT at = Pt(g, P, 0, k);
      DPOINT w;
      if (typeP == nCURVE) {
        const SHORTPOINT h = Pt(g, P, 2, k);
        // w is the handle direction: P's point 2 to its point 0 for a curve P, P toward q after a
        // move node or node 0, and otherwise from node P-1 to P.
        w = DPOINT(double(at.x) - h.x, double(at.y) - h.y).UnitVectorD();
      } else if (typeP == nMOVE || P == 0) {
        w = DPOINT(double(q.x) - at.x, double(q.y) - at.y).UnitVectorD();
      } else {
        const SHORTPOINT before = Pt(g, P - 1, 0, k);
        w = DPOINT(double(at.x) - before.x, double(at.y) - before.y).UnitVectorD();
      }
      SHORTPOINT c1, c2;
      // Both handles come from w, P's point and q, in each master.
      edit_modes::AddCurveHandles(w, at, q, &c1, &c2);
      node.node.Point(masters, 1, k) = c1;
      node.node.Point(masters, 2, k) = c2;
    }
  }
  g->CONTOUR::InsertNode(node.Node(), insertAt);
  // The following drag moves the new node's point 0.
  hit_node = insertAt;
  hit_sub = 0;
  hit_t = 1.0;
  return pressFlags;
}

// ---- Knife ----

void EDITTOOL::KnifePress(UINT, int32_t x, int32_t y, bool ctrl, bool alt) {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  edit_tool::NotifyLayer(0);
  if (edit_tool::Locked(view, kLockOutline)) return;
  draw_point = SHORTPOINT(0, 0);
  VIEWPORT& v = view->m_view;
  const LPARAM canvas = reinterpret_cast<LPARAM>(view);
  // On a segment, Alt deletes the segment and opens the contour. Otherwise a point is inserted,
  // and with Ctrl the contour breaks there and the selection and edit state are cleared. Without
  // Ctrl, the new point becomes current.
  if (hit_node >= 0 && hit_t != 1.0) {
    Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    if (alt) {
      Main(QVPROPERTIES_SHOW, 0, canvas);
      g->DeselectAll();
      g->DeleteSegmentAndOpen(&v, hit_node);
    } else {
      int32_t added = g->InsertNode(&v, hit_node, hit_t, 0);
      g->audit.reset();
      if (ctrl) {
        if (g->BreakAtNode(&v, added, 0)) {
          g->DeselectAll();
          g->ResetEditState();
        }
      } else {
        view->SetCurrentElement(17, added, 0, 0);
      }
    }
    view->Invalidate(1);
    Main(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), canvas);
    return;
  }
  // On a node, Alt makes it its contour's start and otherwise the contour breaks there. A result
  // of 0 leaves without repaint.
  if (hit_node >= 0) {
    Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
    int32_t n = hit_node;
    const int32_t done = alt ? g->SetStartNode(n, nullptr) : g->BreakAtNode(&v, n, 0);
    if (!done) return;
    g->DeselectAll();
    g->audit.reset();
    view->Invalidate(1);
    Main(QVPROPERTIES_SHOW, 22, canvas);
    Main(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), canvas);
    return;
  }
  const SHORTPOINT start = view->ScaleMap().ToDesignShort(SHORTPOINT(int16_t(x), int16_t(y)));
  // In empty space, the knife-line tool is stacked from the press point, with cursor 7 if the list
  // has it.
  StackKnifeLineTool(this, cursors.count > 7 ? cursors.data[7] : nullptr, start);
}

// ---- Erase ----

void EDITTOOL::EraseMove(UINT, int32_t x, int32_t y) {
  if (!active || Glyph() == nullptr || edit_tool::Locked(view, kLockOutline)) return;
  POINT p{x, y};
  // The point is clamped to the work area before erasing.
  ClampToWorkArea(p);
  EraseAt(p.x, p.y);
  AutoScroll(x, y, 0, 1);
}

void EDITTOOL::EraseRelease(UINT, int32_t, int32_t) {
  if (!active) return;
  ReleaseCapture();
  active = 0;
  GLYPH* g = Glyph();
  // The reference copy is freed at release and the canvas repainted.
  if (g != nullptr && g->referenceCopy != nullptr) {
    g->FreeReferenceCopy();
    view->Invalidate(1);
  }
  edit_tool::GlyphChanged(view);
}
