// The pencil sub-tool of the paint tool.
#include "tools/shape/paint_pencil.h"

#include <algorithm>

#include "model/containers/exarray.h"
#include "model/glyph/glyph.h"
#include "model/iterators/flatten_iterators.h"
#include "outline/fitting/approximation.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/layer_common.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kPencilCursorId = 170;
constexpr uint32_t kContourCursorId = 20003;
// Squared deviations in font units: the stroke's first fit, the refit of
// the new nodes, and a refit into one curve (Shift).
constexpr double kStrokeError = 30;
constexpr double kNodeError = 40;
constexpr double kOneCurve = 1e18;
}  // namespace

void PENSUBTOOL::LoadCursor() {
  cursor = ::LoadCursor(kPencilCursorId);
  contour_cursor = ::LoadCursor(kContourCursorId);
}

void PENSUBTOOL::ApplyCursor() {
  POINT p{0, 0};
  GetCursorPos(&p);
  if (view != nullptr) view->ScreenToClient(&p);
  double t = 1.0;
  SetCursor(view != nullptr && view->HasGlyph() && HitSegment(p.x, p.y, &t) >= 0 ? contour_cursor : cursor);
}

uint32_t PENSUBTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char*, char*) {
  if (!active) return 0;
  return SendPointMeter(view, view->m_glyph, last_point, x, y);
}

// Ignored while a stroke is in progress or when no glyph is being edited. SaveUndo runs before
// anything changes the glyph. Holding Ctrl skips the hit test, so start_segment stays -1 and the
// stroke makes a new contour even when it starts over a segment.
void PENSUBTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  if (active || view == nullptr || !view->HasGlyph() || view->m_glyphIndex < 0) return;
  active = 1;
  view->SetCapture();
  SaveUndo();
  start_segment = end_segment = -1;
  start_t = end_t = 1.0;
  if ((flags & MK_CONTROL) == 0) start_segment = HitSegment(x, y, &start_t);
  const SHORTPOINT p = ToDesign(view, x, y);
  StartStroke(p);
  last_point = p;
}

// The cursor is refreshed on every move, before the base sub-tool handles the move.
void PENSUBTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  ApplyCursor();
  CONTOURCORESUBTOOL::OnMouseMove(flags, x, y);
}

// The end of the stroke is only hit-tested when the stroke began on a segment. SplitEnds then runs
// for both ends before Build splices between them.
void PENSUBTOOL::OnLButtonUp(UINT flags, int32_t x, int32_t y) {
  if (!active) return;
  ReleaseCapture();
  active = 0;
  if (start_segment >= 0) {
    end_segment = HitSegment(x, y, &end_t);
    SplitEnds(start_segment, start_t, end_segment, end_t);
  }
  release_flags = flags;
  Build(flags);
  SendChanged();
}

// The newest-sample index is unused; the line joins samples from and to in screen coordinates.
void PENSUBTOOL::DrawSegment(int32_t, int32_t from, int32_t to, CANVAS& canvas) {
  const SCALEMAP& map = view->ScaleMap();
  canvas.SelectPen(layers::Pen(7));
  const SHORTPOINT a = samples[size_t(from)], b = samples[size_t(to)];
  canvas.MoveToPoint(map.ToScreen(a.x, a.y));
  canvas.LineToPoint(map.ToScreen(b.x, b.y));
}

// With fewer than two samples there is no line to draw. SaveDC and RestoreDC keep the pen change
// out of later drawing.
void PENSUBTOOL::Draw(CANVAS& canvas) {
  if (!active || samples.size() < 2) return;
  canvas.SaveDC();
  for (int32_t i = 1; i < int32_t(samples.size()); i++) DrawSegment(i, i - 1, i, canvas);
  canvas.RestoreDC();
}

void PENSUBTOOL::Build(UINT flags) {
  if (samples.size() < 2 || view == nullptr || view->m_glyph == nullptr) return;
  GLYPH* g = view->m_glyph;
  const int32_t mc = g->masterCount;
  // When both ends lie on segments, the stroke is turned so that it runs from the lower segment
  // index to the higher. For example, start 7 and end 3 become start 3 and end 7, with the samples
  // reversed to match.
  if (start_segment >= 0 && end_segment >= 0 && end_segment < start_segment) {
    std::swap(start_segment, end_segment);
    std::reverse(samples.begin(), samples.end());
  }
  // One offset per master, indexed by m below, is added to every point, so each master receives
  // the stroke at its own displacement.
  const std::vector<SHORTPOINT> offsets = MasterOffsets(start_segment);

  // The stroke fitted, then flattened again: fewer, smoother points.
  std::vector<FIT_DPOINT> fit;
  fit.reserve(samples.size());
  for (const SHORTPOINT& s : samples) fit.emplace_back(s.x, s.y);
  EXARRAY<__POINT<int32_t, int32_t>> flat;
  RENDER_ITERATOR render(&flat);
  render.steps = 10;
  const __POINT<int32_t, int32_t> first(samples[0].x, samples[0].y);
  render.MoveTo(&first, 0);
  // The samples are fitted with the kStrokeError tolerance, and the fitted path is reported to
  // render, which fills flat.
  FitPointRun(fit.data(), int32_t(fit.size()), kStrokeError, &render);
  std::vector<SHORTPOINT> points;
  for (int32_t i = 0; i < flat.count; i++) {
    // Points are narrowed to int16_t, and consecutive duplicates are dropped so that two flattened
    // points landing on the same unit give one node.
    const SHORTPOINT p(int16_t(flat.data[i].x), int16_t(flat.data[i].y));
    if (points.empty() || points.back() != p) points.push_back(p);
  }

  CONTOUR added(mc);
  // append builds one node whose point is p shifted by each master's offset, then adds it to
  // added.
  auto append = [&](uint16_t header, SHORTPOINT p) {
    NODE_BUFFER n;
    n->header = header;
    for (int32_t m = 0; m < mc; m++)
      n.points[m] = SHORTPOINT(int16_t(p.x + offsets[size_t(m)].x), int16_t(p.y + offsets[size_t(m)].y));
    added.AddNode(n.Node());
  };
  // A new contour begins with an open move node. A stroke spliced into an existing contour has no
  // move node, because it attaches to the nodes already there.
  const bool fresh = start_segment < 0;
  size_t from = 0;
  if (fresh) {
    append(nMOVE | nOPEN, points[0]);
    from = 1;
  }
  for (size_t i = from; i < points.size(); i++) append(nLINE, points[i]);
  if (added.nodeCount == 0) return;
  // With Shift held, kOneCurve is so large that any fit is accepted, so the run becomes a single
  // curve.
  const double error = (flags & MK_SHIFT) != 0 ? kOneCurve : kNodeError;
  const int32_t master = ViewMaster();
  g->DeselectAll();
  if (fresh) {
    // The fit runs inside added before the contour is appended. Selecting added makes the new
    // contour the glyph's whole selection, because DeselectAll ran just before.
    ApproximateNodes(&added, master, offsets.data(), 0, added.nodeCount - 1, nullptr, nullptr, error);
    added.SelectAll();
    g->AppendNodes(&added, 0, added.nodeCount);
  } else {
    // Splice puts added in place of the piece between the two segments, and the fit then works on
    // the glyph from start_segment onward.
    Splice(added, start_segment, end_segment);
    const int32_t before = g->nodeCount;
    ApproximateNodes(g, master, offsets.data(), start_segment, start_segment + added.nodeCount, nullptr, nullptr,
                     error);
    // The fitted run, from the start node to the last new node, selected.
    const int32_t last = start_segment + added.nodeCount + g->nodeCount - before;
    // ApproximateNodes can change the glyph's node count, and last corrects for that. For example,
    // start 5 with 12 added nodes and a fit that removes 8 gives last = 5 + 12 - 8 = 9, so nodes 5
    // to 9 are selected. The nodeCount bound keeps i in range.
    for (int32_t i = start_segment; i <= last && i < g->nodeCount; i++) g->GetNode(i)->header |= nSELECTED;
    g->CheckConnection(&view->m_view);
  }
  // Invalidate is only called on a window that has been created.
  if (view->IsCreated()) view->Invalidate(1);
}
