// The paint tool, the sub-tools' shared operations and the two brushes.
#include "tools/shape/paint_tool.h"

#include <algorithm>
#include <cmath>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/iterators/simple_iterator.h"
#include "model/options/options.h"
#include "outline/contours/outline_union.h"
#include "outline/contours/point_in_glyph.h"
#include "outline/overlap/overlap.h"
#include "outline/stroke/brushes.h"
#include "outline/stroke/pen_path.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/layer_common.h"
#include "tools/base/tool_support.h"
#include "tools/shape/paint_pencil.h"
#include "tools/shape/paint_polygon.h"
#include "ui/paint_options_dlg.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {

// The cursor resource that both brush sub-tools load in their LoadCursor.
constexpr uint32_t kBrushCursorId = 171;
constexpr double kStep15 = 0.2617993877991;

// Sends synchronously, so the main window has handled the message before this returns. Without a
// main window nothing is sent and the answer is 0.
LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main != nullptr ? SendMessage(main, message, wparam, lparam) : 0;
}

// Rounds to the nearest integer with halves going down: Round(2.5) = ceil(2.0) = 2, Round(2.51) =
// 3, Round(-2.5) = ceil(-3.0) = -3.
int32_t Round(double v) { return int32_t(std::ceil(v - 0.5)); }

// Prompt string by sub-tool kind (0 and unknown kinds: the pencil's).
int32_t PromptOf(int32_t kind) {
  // Indexed by kind. Slot 0 is never read, because the range check sends kind 0 and anything
  // outside 1..10 to the fallback.
  static constexpr int32_t kPrompts[11] = {4001, 4004, 4004, 4001, 4003, 4003, 4007, 4006, 4002, 4008, 4005};
  return kind >= 1 && kind <= 10 ? kPrompts[kind] : 4001;
}

}  // namespace

// A function-local static, built on first use and shared by every PAINTTOOL, which is how the
// flags outlive one paint session and reach the next.
PAINT_VIEW_FLAGS& PaintViewFlags() {
  static PAINT_VIEW_FLAGS remembered;
  return remembered;
}

// ---- SUBTOOL ----

SUBTOOL::~SUBTOOL() = default;

// Sets whatever LoadCursor left in `cursor`; with none loaded, that is a null cursor.
void SUBTOOL::ApplyCursor() { SetCursor(cursor); }

// Guarded by active, so a second call, or a call with no gesture, does nothing; capture is
// released only for a gesture that took it.
void SUBTOOL::EndGesture() {
  if (!active) return;
  active = 0;
  if (view != nullptr) ReleaseCapture();
}

// Converts to font units first. The snap then gets both the design point to adjust and the
// original canvas point, and it is skipped when the view has no tool.
SHORTPOINT SUBTOOL::SnapPoint(UINT flags, int32_t x, int32_t y) {
  SHORTPOINT p = ToDesign(view, x, y);
  if ((flags & MK_CONTROL) == 0 && view != nullptr && view->m_tool != nullptr)
    SnapDesignPoint(*view->m_tool, p, POINT{x, y});
  return p;
}

// atan2(dx, dy) takes x first, so it measures from +y; k rounds the angle to the nearest whole
// step and the length d is reapplied. Example with step pi/4, from (0,0) to (10,1): the angle is
// 1.471, over the step 1.873, so k = 2 and the result is (Round(10.05), Round(~0)) = (10, 0).
POINT SUBTOOL::ConstrainAngle(POINT from, POINT to, double step) {
  // A zero-length drag has no direction, so it comes back unchanged.
  if (to.x == from.x && to.y == from.y) return to;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double k = std::ceil(std::atan2(dx, dy) / step - 0.5);
  const double d = std::sqrt(dx * dx + dy * dy);
  return POINT{from.x + Round(d * std::sin(k * step)), from.y + Round(d * std::cos(k * step))};
}

// One master without a glyph, so shapes built from this still have a master to write.
int32_t SUBTOOL::MasterCount() const {
  return view != nullptr && view->m_glyph != nullptr ? view->m_glyph->masterCount : 1;
}

// Both fields are cleared first, so a save that did not happen or added no record leaves DropUndo
// nothing to take back.
void SUBTOOL::SaveUndo() {
  undo_record_ = -1;
  undo_snapshot_ = nullptr;
  if (view == nullptr || view->m_glyphIndex < 0) return;
  UNDO_BUFFER* undo = view->m_font != nullptr ? view->m_font->undo : nullptr;
  // The record index and its snapshot are read before the save; a new record is recognised by
  // either of them changing.
  const int32_t before = undo != nullptr ? undo->FindLast(view->m_glyphIndex) : -1;
  const void* beforeSnapshot = before >= 0 ? undo->records[before].snapshot : nullptr;
  // The message is synchronous, so the main window's save has finished and the buffer can be
  // examined when this returns.
  ToMain(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  if (undo == nullptr) return;
  const int32_t after = undo->FindLast(view->m_glyphIndex);
  // A record is new when the glyph's newest one is another than before.
  if (after >= 0 && (after != before || undo->records[after].snapshot != beforeSnapshot)) {
    undo_record_ = after;
    undo_snapshot_ = undo->records[after].snapshot;
  }
}

// Forgets the record only while it is still at the stored index, holds the same snapshot and
// belongs to this glyph, so a record that moved or was replaced since is left alone. The fields
// are cleared either way, which makes a second call do nothing.
void SUBTOOL::DropUndo() {
  if (view == nullptr || view->m_font == nullptr || undo_record_ < 0) return;
  UNDO_BUFFER* undo = view->m_font->undo;
  if (undo != nullptr && undo_record_ < undo->count && undo->records[undo_record_].snapshot == undo_snapshot_ &&
      undo->records[undo_record_].glyph == view->m_glyphIndex)
    undo->Forget(view->m_glyphIndex, undo_record_);
  undo_record_ = -1;
  undo_snapshot_ = nullptr;
}

void SUBTOOL::SendChanged() {
  if (view == nullptr) return;
  ToMain(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
  // The transform request goes to the view's frame, not to the main window.
  if (GlobalOptions().PaintAutoTransform) SendMessage(FrameOf(view), QVTOOL_TRANSFORM, 0, 0);
}

// Three outcomes: an empty shape changes nothing, the empty colour appends the shape, and any
// other colour merges it.
int32_t SUBTOOL::MergeContour(CONTOUR& shape) {
  if (view == nullptr || view->m_glyph == nullptr) return 0;
  GLYPH* glyph = view->m_glyph;
  int32_t code = 0;
  if (shape.nodeCount == 0) {
    // Nothing painted: the outline stays as it is.
  } else if (colour == kPaintEmpty) {
    // Built with the glyph's master count from the shape's master 0. Selecting it, after
    // deselecting the glyph, leaves the new nodes as the only selection.
    CONTOUR added(glyph->masterCount);
    added.CopyFromMaster(&shape, 0);
    added.SelectAll();
    glyph->DeselectAll();
    glyph->AppendNodes(&added, 0, added.nodeCount);
  } else {
    // The same view master serves the direction test and the merge.
    const int32_t master = ViewMaster();
    // The shape takes the direction of the glyph's outer contours, so that
    // the two add up rather than cancel.
    if (glyph->nodeCount > 0 && glyph->IsTopmostContourClockwise(master) != shape.IsTopmostContourClockwise(0))
      shape.ReverseAll();
    // White subtracts the shape from the glyph. Black and every other value unite with it, so an
    // unresolved auto colour also unites.
    code = colour == kPaintWhite ? glyph->SubtractOutline(&shape, master) : UniteOutline(*glyph, &shape, master);
    if (code != 0) {
      DropUndo();
      // OVERLAP_CANNOT_FIT gets its own message; every other nonzero code shows the general
      // failure text.
      ToMain(QVSTATUS_SETTEXT, WPARAM(code == OVERLAP_CANNOT_FIT ? kPaintNotFittedText : kPaintMergeFailedText), 0);
    }
  }
  // Repaints in every case, including an empty shape and a refused merge.
  if (view->IsCreated()) view->Invalidate(1);
  return code;
}

int32_t SUBTOOL::ViewMaster() const {
  const GLYPH* g = view != nullptr ? view->m_glyph : nullptr;
  // Clamps the view's index into 0..masterCount-1: view master 3 on a two-master glyph gives 1,
  // and a negative index gives 0.
  return g != nullptr ? std::clamp(view->m_view.masterIndex, 0, g->masterCount - 1) : 0;
}

// Relies on `t` pointing at storage, which HitContour fills; the answer is -1 without a glyph.
int32_t SUBTOOL::HitSegment(int32_t x, int32_t y, double* t) const {
  const GLYPH* g = view != nullptr ? view->m_glyph : nullptr;
  if (g == nullptr) return -1;
  int32_t kind = -1;
  const int16_t tolerance = int16_t(GlobalOptions().EditHitDistance);
  // The canvas coordinates are narrowed to 16 bits, and the hit distance from the options is the
  // tolerance.
  const int32_t hit = g->HitContour(&view->m_view, tolerance, SHORTPOINT(int16_t(x), int16_t(y)), 3, &kind, t, -1);
  // A node or control point answers t = 1: only a segment's inside counts.
  return hit >= 0 && kind == 0 && *t < 1.0 ? hit : -1;
}

// Requires a glyph and a valid start segment. When an insertion fails, the matching index is left
// as it was.
void SUBTOOL::SplitEnds(int32_t& start, double startT, int32_t& end, double endT) {
  GLYPH* g = view->m_glyph;
  // An end on another contour cannot close this piece, so it is dropped and only the start is
  // split.
  if (end >= 0 && g->InDifferentContours(start, end)) end = -1;
  // t = 1 already sits on the segment's end node, so no node is inserted.
  if (startT != 1.0) {
    const bool same = end == start;
    const int32_t node = g->InsertNode(&view->m_view, start, startT, 0);
    if (node >= 0) {
      // Example on one segment with startT 0.25 and endT 0.75: the second half now ends one index
      // further, and 0.75 maps to (0.75 - 0.25) / 0.75 = 0.667 on it. With startT 0.8 and endT
      // 0.4, the end stays on the first half at 0.4 / 0.8 = 0.5.
      if (same) {
        // The end keeps its place relative to the split.
        if (startT <= endT) {
          end++;
          if (endT != 1.0) endT = (endT - startT) / (1 - startT);
        } else {
          endT = endT / startT;
        }
      } else if (end >= 0 && node <= end) {
        end++;
      }
      start = node;
    }
  }
  // The end is split second, so its insertion can shift the start, while the start's insertion was
  // already accounted for above.
  if (end >= 0 && endT != 1.0) {
    const int32_t node = g->InsertNode(&view->m_view, end, endT, 0);
    if (node >= 0) {
      if (node <= start) start++;
      end = node;
    }
  }
}

std::vector<SHORTPOINT> SUBTOOL::MasterOffsets(int32_t start) const {
  const GLYPH* g = view->m_glyph;
  std::vector<SHORTPOINT> offsets(size_t(g->masterCount), SHORTPOINT(0, 0));
  // An out-of-range start answers the all-zero vector, sized by the master count.
  if (start < 0 || start >= g->nodeCount) return offsets;
  const NODE* n = g->GetNode(start);
  const SHORTPOINT base = n->Point(g->masterCount, 0, ViewMaster());
  for (int32_t m = 0; m < g->masterCount; m++) {
    const SHORTPOINT p = n->Point(g->masterCount, 0, m);
    // Example: a start node at (100, 50) in the view's master and (120, 40) in master 1 gives
    // master 1 the offset (20, -10). The view's own master always gets (0, 0).
    offsets[size_t(m)] = SHORTPOINT(int16_t(p.x - base.x), int16_t(p.y - base.y));
  }
  return offsets;
}

void SUBTOOL::Splice(CONTOUR& added, int32_t start, int32_t end) {
  GLYPH* g = view->m_glyph;
  const int32_t mc = g->masterCount;
  // An empty addition leaves the glyph untouched, even when an end is given.
  if (added.nodeCount == 0) return;
  if (end >= 0) {
    const NODE* endNode = g->GetNode(end);
    NODE* last = added.GetNode(added.nodeCount - 1);
    // Pins the last new node to the end node's position in each master, so the spliced piece meets
    // the kept outline exactly.
    for (int32_t m = 0; m < mc; m++) last->Point(mc, 0, m) = endNode->Point(mc, 0, m);
  }
  // Removes nodes start+1 through end, the end node included, since the pinned last node takes its
  // place: start 4 and end 7 remove nodes 5, 6 and 7. With no end, or an end not after start,
  // nothing is removed and the nodes are only inserted.
  if (end > start) {
    // The view is told of each change before the glyph makes it.
    g->OnNodesDeleted(&view->m_view, start + 1, end - start);
    g->DeleteNodes(start + 1, end - start);
  }
  g->OnNodesInserted(&view->m_view, start + 1, added.nodeCount);
  g->InsertNodes(&added, start + 1, 0, added.nodeCount);
}

// The brush writes its outline through an iterator into a contour with the glyph's master count;
// Begin and End bracket the writing.
int32_t SUBTOOL::MergeShape(BASE_BRUSH& brush) {
  CONTOUR shape(MasterCount());
  SIMPLE_ITERATOR writer(&shape);
  writer.Begin();
  brush.Outline(&writer);
  writer.End();
  return MergeContour(shape);
}

// ---- CONTOURCORESUBTOOL ----

CONTOURCORESUBTOOL::CONTOURCORESUBTOOL(CEditWnd* view) : SUBTOOL(view) {
  // Leaves room for a long drag without reallocating on every mouse move; longer drags still grow.
  samples.reserve(1000);
  widths.reserve(1000);
}

void CONTOURCORESUBTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  // Ignores a press while a gesture runs, or when there is no glyph to paint on.
  if (active || view == nullptr || !view->HasGlyph() || view->m_glyphIndex < 0) return;
  active = 1;
  view->SetCapture();
  // Capture comes first, then the undo point, which has to exist before any change the stroke
  // makes.
  SaveUndo();
  // The point is not snapped, so freehand samples follow the pointer exactly.
  const SHORTPOINT p = ToDesign(view, x, y);
  StartStroke(p);
  last_point = p;
}

void CONTOURCORESUBTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active) return;
  const SHORTPOINT p = ToDesign(view, x, y);
  // A move that lands on the same font unit is dropped, so neighbouring samples always differ.
  if (p == last_point) return;
  AddSample(p);
  last_point = p;
}

void CONTOURCORESUBTOOL::OnLButtonUp(UINT flags, int32_t, int32_t) {
  if (!active) return;
  // The gesture ends before Build runs, and SendChanged follows even when the merge was refused.
  // The samples stay until the next press or EndGesture.
  ReleaseCapture();
  active = 0;
  Build(flags);
  SendChanged();
}

void CONTOURCORESUBTOOL::EndGesture() {
  SUBTOOL::EndGesture();
  // Cancelling discards the samples without building, so the glyph is untouched.
  samples.clear();
  widths.clear();
}

void CONTOURCORESUBTOOL::Draw(CANVAS& canvas) {
  // A repaint redraws every segment of the running stroke; a single sample has no segment yet.
  if (!active || samples.size() < 2) return;
  for (int32_t i = 1; i < int32_t(samples.size()); i++) DrawSegment(i, i - 1, i, canvas);
}

void CONTOURCORESUBTOOL::StartStroke(SHORTPOINT p) {
  samples.clear();
  widths.clear();
  samples.push_back(p);
  widths.push_back(GetWidth());
}

// Needs an earlier sample, which StartStroke always provides, since the newest segment runs from n
// - 2 to n - 1.
void CONTOURCORESUBTOOL::AddSample(SHORTPOINT p) {
  samples.push_back(p);
  widths.push_back(GetWidth());
  // Only the newest segment is drawn at once. Without a feedback canvas it is skipped, and Draw
  // shows it on the next repaint.
  FEEDBACK_CANVAS feedback(nullptr, view);
  if (CANVAS* canvas = feedback.get()) {
    const int32_t n = int32_t(samples.size());
    // SaveDC and RestoreDC keep the pen and brush selected for the segment from staying in the
    // device context.
    canvas->SaveDC();
    DrawSegment(n - 1, n - 2, n - 1, *canvas);
    canvas->RestoreDC();
  }
}

void CONTOURCORESUBTOOL::SelectFeedback(CANVAS& canvas) const {
  // White strokes show lighter feedback; every other colour shows darker feedback.
  canvas.SelectPen(layers::Pen(colour == kPaintWhite ? 1 : 7));
  canvas.SelectBrush(HBRUSH(GetStockObject(colour == kPaintWhite ? LTGRAY_BRUSH : GRAY_BRUSH)));
}

// Subclasses call this first and then draw with the selected pen and brush.
void CONTOURCORESUBTOOL::DrawSegment(int32_t, int32_t, int32_t, CANVAS& canvas) { SelectFeedback(canvas); }

void CONTOURCORESUBTOOL::StrokeWithBrush(BASE_BRUSH& brush) {
  if (samples.empty()) return;
  using IPOINT = BASE_BRUSH::IPOINT;
  // Thinning works in screen pixels so that it follows the zoom, while the brush receives font
  // units.
  const SCALEMAP& map = view->ScaleMap();
  brush.Begin(IPOINT(samples[0].x, samples[0].y), widths[0] / 2);
  SHORTPOINT kept = map.ToScreenShort(samples[0]);
  const int32_t n = int32_t(samples.size());
  for (int32_t i = 1; i < n; i++) {
    const SHORTPOINT s = map.ToScreenShort(samples[size_t(i)]);
    const int32_t dx = s.x - kept.x, dy = s.y - kept.y;
    // Compares with the last kept sample, not the previous one. With kept (10,10), a sample at
    // (12,12) gives 4 + 4 = 8 and is skipped, while (12,13) gives 13 and is kept.
    if (i != n - 1 && dx * dx + dy * dy <= 8) continue;
    // The width is halved to a radius: 40 becomes 20.
    brush.Add(IPOINT(samples[size_t(i)].x, samples[size_t(i)].y), widths[size_t(i)] / 2);
    kept = s;
  }
  // The brush's outline merges by the colour, like any other shape.
  MergeShape(brush);
}

// ---- The brushes ----

namespace {

// Canvas points of the quadrilateral b + o, b - o, c - o, c + o.
void DrawSwept(CANVAS& canvas, const SCALEMAP& map, SHORTPOINT b, SHORTPOINT c, int32_t ox, int32_t oy) {
  const LPOINT pb = map.ToScreen(b.x, b.y), pc = map.ToScreen(c.x, c.y);
  // Each axis scales separately, so an axis with a negative scale flips the offset with it.
  const int32_t sx = Round(ox * map.scaleX), sy = Round(oy * map.scaleY);
  const POINT quad[4] = {{pb.x + sx, pb.y + sy}, {pb.x - sx, pb.y - sy}, {pc.x - sx, pc.y - sy}, {pc.x + sx, pc.y + sy}};
  Polygon(canvas.dc, quad, 4);
}

void DrawDisc(CANVAS& canvas, const SCALEMAP& map, SHORTPOINT c, int32_t h) {
  const LPOINT p = map.ToScreen(c.x, c.y);
  // Never smaller than 1 pixel: half-width 20 at scale 0.02 gives Round(0.4) = 0, which is raised
  // to 1.
  const int32_t r = std::max(1, Round(h * std::fabs(map.scaleX)));
  Ellipse(canvas.dc, p.x - r, p.y - r, p.x + r, p.y + r);
}

}  // namespace

void ROUNDBRUSHSUBTOOL::LoadCursor() { cursor = ::LoadCursor(kBrushCursorId); }
void FLATBRUSHSUBTOOL::LoadCursor() { cursor = ::LoadCursor(kBrushCursorId); }

void FLATBRUSHSUBTOOL::DrawSegment(int32_t newest, int32_t from, int32_t to, CANVAS& canvas) {
  CONTOURCORESUBTOOL::DrawSegment(newest, from, to, canvas);
  // The nib keeps one direction whatever the motion: width 40 and pen (0.7071, 0.7071) offset both
  // ends by (14, 14).
  const int32_t h = settings.brush_width / 2;
  DrawSwept(canvas, view->ScaleMap(), samples[size_t(from)], samples[size_t(to)], Round(h * settings.pen_x),
            Round(h * settings.pen_y));
}

void ROUNDBRUSHSUBTOOL::DrawSegment(int32_t newest, int32_t from, int32_t to, CANVAS& canvas) {
  CONTOURCORESUBTOOL::DrawSegment(newest, from, to, canvas);
  const int32_t h = settings.brush_width / 2;
  const SCALEMAP& map = view->ScaleMap();
  const SHORTPOINT b = samples[size_t(from)], c = samples[size_t(to)];
  // The start disc is drawn once, with the first segment; each later segment adds only its end
  // disc.
  if (from == 0) DrawDisc(canvas, map, b, h);
  DrawDisc(canvas, map, c, h);
  const double dx = c.x - b.x, dy = c.y - b.y, d = std::sqrt(dx * dx + dy * dy);
  // The offset is perpendicular to the motion: from (0,0) to (30,40), d = 50 and h = 20 give (16,
  // -12). Coincident samples skip the band.
  if (d > 0) DrawSwept(canvas, map, b, c, Round(h * dy / d), -Round(h * dx / d));
}

void FLATBRUSHSUBTOOL::Build(UINT) {
  FLAT_BRUSH brush;
  brush.nibX = settings.pen_x;
  brush.nibY = settings.pen_y;
  StrokeWithBrush(brush);
}

void ROUNDBRUSHSUBTOOL::Build(UINT) {
  // Without samples there is nothing to stroke, and the glyph stays as it is.
  if (samples.empty()) return;
  // The pen vector as an angle in degrees: (0.7071, 0.7071) gives 45.
  const double angle = std::atan2(settings.pen_y, settings.pen_x) * 180 / M_PI;
  PEN_SHAPE pen;
  pen.scale = 2;
  pen.Build(settings.brush_width * 0.5, settings.roundness, angle);
  // Fixed point at twice the font units: the outline is fitted within 2
  // units, the stroke smoothed within 4 pixels (at most 60 units).
  PEN_PATH path;
  path.scale = 2;
  path.outputScale = 0.5;
  const double scale = std::fabs(view->ScaleMap().scaleX);
  // Four pixels in font units, at most 60: scale 0.1 gives 40, while scale 0.05 and a zero scale
  // both give 60.
  const double pixels = std::min(scale > 0 ? 4 / scale : 60.0, 60.0);
  path.fitTolerance = 16;
  // Squared in fixed point: 40 units become (2 × 40)² = 6400.
  path.smoothingTolerance = (2 * pixels) * (2 * pixels);
  path.inwardCorner = 0.7;
  path.outwardCorner = 0.85;
  std::vector<PEN_SHAPE::IPOINT> points;
  points.reserve(samples.size());
  for (const SHORTPOINT& s : samples) points.emplace_back(s.x, s.y);
  path.LoadPoints(points.data(), int32_t(points.size()));
  path.Smooth();
  // The widths come from the body profile: five values once ApplySettings has set it, otherwise
  // the two defaults.
  path.SetWidths(settings.body_profile.data(), int32_t(settings.body_profile.size()));
  // Cap bit 1 rounds the start and bit 2 the end, so cap 3 rounds both and 0 leaves both flat. Any
  // join other than 1 is cut.
  int32_t flags = PEN_FIT_CURVES;
  if (!(settings.cap & 1)) flags |= PEN_FLAT_START;
  if (!(settings.cap & 2)) flags |= PEN_FLAT_END;
  if (settings.join != 1) flags |= PEN_CUT_JOINS;
  CONTOUR shape(MasterCount());
  path.BuildOutline(&shape, pen, flags);
  // An empty outline leaves the glyph as it is.
  MergeContour(shape);
}

// ---- PAINTTOOL ----

PAINTTOOL::PAINTTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  ToMain(QVFRAME_NOTIFY, 2038, 0);
  if (view != nullptr) SendMessage(FrameOf(view), QVPROPERTIES_SHOW, 0, LPARAM(view));
  const OPTIONS& o = GlobalOptions();
  colour = o.PaintColor;
  brush_mode = o.PaintMode;
  brush_width = o.PaintBrushWidth;
  pen_x = o.PaintBrushVectorX;
  pen_y = o.PaintBrushVectorY;
  cap = o.PaintBrushCap;
  join = o.PaintBrushJoin;
  trace_polygon = o.PaintTracePolygon;
  // Stored in thousandths: 300 becomes 0.3.
  roundness = o.PaintBrushRoundness / 1000.0;
  body = o.PaintBrushBody;
  if (view != nullptr) {
    PAINT_VIEW_FLAGS& paintFlags = PaintViewFlags();
    // The flags from before paint mode, which the destructor puts back if they are still the ones
    // paint mode set.
    saved_view_flags = view->m_view.layers;
    // Remembered flags are applied only with PaintAutoView and after an earlier session stored
    // some.
    if (o.PaintAutoView && paintFlags.known) {
      view->m_view.layers = paintFlags.flags;
      if (view->IsCreated()) view->Invalidate(1);
      ToMain(QVFRAME_NOTIFY, 2013, 0);
    }
    // Whatever is shown now becomes the remembered set, so the first session records the user's
    // current flags.
    paintFlags.flags = view->m_view.layers;
    paintFlags.known = true;
  }
  // kind starts at 0, so a stored tool of 0 creates nothing, and then no settings or cursor are
  // applied here.
  CreateSubTool(o.PaintTool);
  if (view != nullptr && view->m_glyph != nullptr) {
    view->m_view.ResetBounds();
    GLYPH* g = view->m_glyph;
    // A current node is cleared so that its marker does not stay on the painted glyph.
    if (g->HasCurrentNode()) {
      g->currentIndex = -1;
      g->currentKind = 0;
      view->InvalidateMarkedArea();
    }
  }
}

PAINTTOOL::~PAINTTOOL() {
  // The settings are saved and the gesture is ended before the sub-tool is destroyed.
  StoreSettings();
  if (subtool != nullptr) subtool->EndGesture();
  subtool.reset();
  if (view != nullptr && GlobalOptions().PaintAutoView) {
    PAINT_VIEW_FLAGS& paintFlags = PaintViewFlags();
    // Flags unchanged since entry are restored to those from before paint mode.
    if (view->m_view.layers == paintFlags.flags) {
      view->m_view.layers = saved_view_flags;
      if (view->IsCreated()) view->Invalidate(1);
      ToMain(QVFRAME_NOTIFY, 2013, 0);
    } else {
      // Changed in paint mode: kept, and remembered for the next time.
      paintFlags.flags = view->m_view.layers;
    }
  }
}

void PAINTTOOL::StoreSettings() const {
  OPTIONS& o = GlobalOptions();
  o.PaintBrushWidth = brush_width;
  o.PaintColor = colour;
  o.PaintBrushVectorX = pen_x;
  o.PaintBrushVectorY = pen_y;
  o.PaintTool = kind;
  o.PaintMode = brush_mode;
  o.PaintBrushCap = cap;
  o.PaintBrushJoin = join;
  o.PaintTracePolygon = trace_polygon;
  // Converted back to thousandths with a truncating conversion.
  o.PaintBrushRoundness = int32_t(roundness * 1000);
  o.PaintBrushBody = body;
}

void PAINTTOOL::CreateSubTool(int32_t newKind) {
  // For the same kind, the running sub-tool and its gesture are kept.
  if (newKind == kind) return;
  if (subtool != nullptr) subtool->EndGesture();
  subtool.reset();
  kind = newKind;
  // Only kinds 1, 2, 3 and 8 build a sub-tool. Any other kind is still recorded but leaves none,
  // so the tool falls back to its own cursor and forwards input nowhere.
  switch (kind) {
    case 1: subtool = std::make_unique<ROUNDBRUSHSUBTOOL>(view); break;
    case 2: subtool = std::make_unique<FLATBRUSHSUBTOOL>(view); break;
    case 3: subtool = std::make_unique<PENSUBTOOL>(view); break;
    case 8: subtool = std::make_unique<POLYGONSUBTOOL>(view); break;
    default: break;
  }
  // A new sub-tool starts with default settings, so they are handed over before its cursor is
  // loaded.
  ApplySettings();
  LoadToolCursor();
  RefreshCursor();
}

void PAINTTOOL::ApplySettings() {
  if (subtool == nullptr) return;
  subtool->colour = colour;
  PAINT_SETTINGS& s = subtool->settings;
  // The colour always goes across. Pen, width and cap go to kinds 1, 2, 4, 5 and 8, trace mode
  // only to 8, and roundness, join and body only to 1, 2 and 8.
  if (kind == 4 || kind == 5 || kind == 1 || kind == 2 || kind == 8) {
    s.pen_x = pen_x;
    s.pen_y = pen_y;
    s.brush_width = brush_width;
    s.cap = cap;
  }
  if (kind == 8) s.trace_polygon = trace_polygon;
  if (kind == 1 || kind == 2 || kind == 8) {
    s.roundness = roundness;
    s.join = join;
    const double* row = StrokeBody(body);
    // Copies five values of the chosen body row.
    s.body_profile.assign(row, row + 5);
  }
}

void PAINTTOOL::LoadToolCursor() {
  if (subtool == nullptr) {
    TOOL::LoadToolCursor();
    return;
  }
  subtool->LoadCursor();
  cursor = subtool->cursor;
}

void PAINTTOOL::ApplyCursor() {
  if (subtool != nullptr) subtool->ApplyCursor();
  else TOOL::ApplyCursor();
}

// A point inside the ink paints black and one outside paints white; an empty glyph gives black.
// PaintReverseBrushAutoColor swaps the answer.
int32_t PAINTTOOL::ResolveColour(int32_t x, int32_t y) const {
  int32_t resolved = kPaintBlack;
  GLYPH* glyph = view != nullptr ? view->m_glyph : nullptr;
  if (glyph != nullptr && glyph->nodeCount > 0)
    resolved = PointInGlyph(&view->m_view, glyph, SHORTPOINT(int16_t(x), int16_t(y)), nullptr, true) ? kPaintBlack
                                                                                                  : kPaintWhite;
  if (GlobalOptions().PaintReverseBrushAutoColor) resolved = resolved == kPaintBlack ? kPaintWhite : kPaintBlack;
  return resolved;
}

// Calls the chosen virtual member through the pointer, so each button handler shares this
// bookkeeping.
void PAINTTOOL::Forward(void (SUBTOOL::*operation)(UINT, int32_t, int32_t), UINT flags, int32_t x, int32_t y) {
  if (subtool == nullptr) return;
  ((*subtool).*operation)(flags, x, y);
  active = subtool != nullptr ? subtool->active : 0;
  // Auto-scroll runs only while a gesture is active.
  if (active) StartAutoScroll();
  else StopAutoScroll();
}

void PAINTTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  // Resolved only when no gesture runs, so later clicks of the same gesture keep its colour.
  if (subtool != nullptr && !subtool->active && colour == kPaintAuto) subtool->colour = ResolveColour(x, y);
  Forward(&SUBTOOL::OnLButtonDown, flags, x, y);
}

void PAINTTOOL::OnLButtonUp(UINT flags, int32_t x, int32_t y) { Forward(&SUBTOOL::OnLButtonUp, flags, x, y); }
void PAINTTOOL::OnLButtonDblClk(UINT flags, int32_t x, int32_t y) { Forward(&SUBTOOL::OnLButtonDblClk, flags, x, y); }
void PAINTTOOL::OnRButtonDown(UINT flags, int32_t x, int32_t y) { Forward(&SUBTOOL::OnRButtonDown, flags, x, y); }
void PAINTTOOL::OnRButtonUp(UINT flags, int32_t x, int32_t y) { Forward(&SUBTOOL::OnRButtonUp, flags, x, y); }
void PAINTTOOL::OnRButtonDblClk(UINT flags, int32_t x, int32_t y) { Forward(&SUBTOOL::OnRButtonDblClk, flags, x, y); }

void PAINTTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (subtool == nullptr) return;
  POINT p{x, y};
  // The sub-tool sees the point clamped to the work area. Auto-scroll below uses the raw position,
  // so it can tell that the pointer went past the edge.
  ClampToWorkArea(p);
  subtool->OnMouseMove(flags, p.x, p.y);
  active = subtool->active;
  if (subtool->active && autoscroll) AutoScroll(x, y, 0, 1);
}

void PAINTTOOL::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  if (subtool != nullptr) subtool->OnKeyDown(key, repeat, keyFlags);
}

void PAINTTOOL::OnGlyphChanging(int32_t) {
  if (subtool == nullptr) return;
  // Ends the gesture without building, so neither glyph is changed.
  subtool->EndGesture();
  active = 0;
  StopAutoScroll();
}

void PAINTTOOL::Draw(CANVAS& canvas) {
  if (subtool != nullptr) subtool->Draw(canvas);
}

BOOL PAINTTOOL::CanSwitchToEditTool() { return subtool != nullptr ? subtool->CanSwitchToEditTool() : 1; }

void PAINTTOOL::OnSuspend() {
  if (subtool != nullptr) subtool->OnSuspend();
}

BOOL PAINTTOOL::OnTabKey() { return subtool != nullptr ? subtool->OnTabKey() : 0; }

uint32_t PAINTTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  const uint32_t got = subtool != nullptr ? subtool->UpdateMeterInfo(x, y, textX, textY) : 0;
  // The sub-tool's meter text wins when it answers nonzero; otherwise the tool's own is used.
  return got != 0 ? got : TOOL::UpdateMeterInfo(x, y, textX, textY);
}

int32_t PAINTTOOL::GetPromptId() { return PromptOf(kind); }

void PAINTTOOL::OnActivateView(int32_t state) {
  // Activation is passed to the tool that paint mode was entered from.
  if (previous != nullptr) previous->OnActivateView(state);
}

void PAINTTOOL::DoCommand(UINT id, int32_t) {
  // Each setter hands the new value to the current sub-tool at once.
  auto setColour = [&](int32_t c) {
    colour = c;
    ApplySettings();
  };
  auto setWidth = [&](int32_t w) {
    brush_width = w;
    ApplySettings();
  };
  auto setStroke = [&](int32_t b, int32_t c) {
    body = b;
    cap = c;
    // Any other sub-tool is replaced by kind 1, whose creation applies the settings itself.
    if (kind == 1) ApplySettings();
    else CreateSubTool(1);
  };
  switch (id) {
    case 40037: if (subtool != nullptr) subtool->OnKeyDown(54, 1, 0); break;
    case 40048: if (subtool != nullptr) subtool->OnKeyDown(55, 1, 0); break;
    case 40080: setColour(kPaintAuto); break;
    case 40083: setColour(kPaintEmpty); break;
    case 40096: setColour(kPaintWhite); break;
    case 40097: setColour(kPaintBlack); break;
    case 40081: CreateSubTool(10); break;
    case 40082: CreateSubTool(9); break;
    // Chosen by brush mode: mode 2 selects kind 1, and any other mode selects kind 2.
    case 40084: CreateSubTool(brush_mode == 2 ? 1 : 2); break;
    case 40085: CreateSubTool(brush_mode == 2 ? 5 : 4); break;
    case 40086: CreateSubTool(8); break;
    case 40087: CreateSubTool(7); break;
    case 40088: CreateSubTool(6); break;
    case 40089: CreateSubTool(3); break;
    case 40091: setWidth(120); break;
    case 40093: setWidth(80); break;
    case 40094: setWidth(40); break;
    case 40095: setWidth(20); break;
    case 40092: {
      // Stored first so that the dialog opens on the current values.
      StoreSettings();
      CWnd* parent = view != nullptr ? CWnd::FromHandle(view->GetSafeHwnd()) : nullptr;
      if (RunPaintOptions(parent, GlobalOptions()) == IDOK) {
        const OPTIONS& o = GlobalOptions();
        // The dialog's values come back clamped, the width to 1..1000 and the roundness to at
        // least 0, and are stored again with the clamps applied.
        brush_width = std::clamp<int32_t>(o.PaintBrushWidth, 1, 1000);
        roundness = std::max(o.PaintBrushRoundness, 0) / 1000.0;
        pen_x = o.PaintBrushVectorX;
        pen_y = o.PaintBrushVectorY;
        cap = o.PaintBrushCap;
        join = o.PaintBrushJoin;
        trace_polygon = o.PaintTracePolygon;
        body = o.PaintBrushBody;
        StoreSettings();
      }
      if (view != nullptr) view->SetFocus();
      // Runs after a cancel too, with the settings unchanged.
      ApplySettings();
      break;
    }
    case 40098:
    case 40099: {
      const int32_t mode = id == 40098 ? 1 : 2;
      if (brush_mode == mode) break;
      brush_mode = mode;
      // Swaps the running brush kind for its counterpart in the other mode: switching to mode 1
      // turns kind 1 into 2 and kind 5 into 4. The polygon only receives the settings again.
      const int32_t from[2] = {mode == 1 ? 1 : 2, mode == 1 ? 5 : 4};
      const int32_t to[2] = {mode == 1 ? 2 : 1, mode == 1 ? 4 : 5};
      if (kind == from[0]) CreateSubTool(to[0]);
      else if (kind == from[1]) CreateSubTool(to[1]);
      else if (kind == 8) ApplySettings();
      break;
    }
    case 40131: setStroke(4, 2); break;
    case 40132: setStroke(0, 3); break;
    case 40133: setStroke(0, 0); break;
    case 40134: setStroke(1, 3); break;
    case 40135: setStroke(5, 2); break;
    case 40136: setStroke(2, 1); break;
    case 40137: setStroke(3, 1); break;
    case 40138: setStroke(6, 3); break;
    default: break;
  }
}

// Only the stroke presets 40131 to 40138 are enabled, and none is ever checked.
void PAINTTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  *enable = id >= 40131 && id <= 40138 ? 1 : 0;
  *check = 0;
}

// Enables 4090, 4091, and 40080 through 40099 except 40090. The checks mirror the current colour,
// kind, width and brush mode.
void PAINTTOOL::OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) {
  *check = 0;
  *enable = (id == 4090 || id == 4091 || (id >= 40080 && id <= 40099 && id != 40090)) ? 1 : 0;
  switch (id) {
    case 40080: *check = colour == kPaintAuto; break;
    case 40083: *check = colour == kPaintEmpty; break;
    case 40096: *check = colour == kPaintWhite; break;
    case 40097: *check = colour == kPaintBlack; break;
    case 40081: *check = kind == 10; break;
    case 40082: *check = kind == 9; break;
    case 40084: *check = kind == 1 || kind == 2; break;
    case 40085: *check = kind == 4 || kind == 5; break;
    case 40086: *check = kind == 8; break;
    case 40087: *check = kind == 7; break;
    case 40088: *check = kind == 6; break;
    case 40089: *check = kind == 3; break;
    case 40091: *check = brush_width == 120; break;
    case 40093: *check = brush_width == 80; break;
    case 40094: *check = brush_width == 40; break;
    case 40095: *check = brush_width == 20; break;
    case 40098: *check = brush_mode == 1; break;
    case 40099: *check = brush_mode == 2; break;
    default: break;
  }
}
