// The component tool: selection, boxes and handles, drags, keys and overlay.
#include "tools/shape/component_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/geometry/rounding.h"
#include "model/glyph/attachments.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cursors.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/base/box_tool.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kComponentCursorId = 220;
constexpr int32_t kPromptComponents = 22009;
constexpr int32_t kElementComponent = 10;
constexpr WPARAM kNotifyEditedLayer = 2038;
constexpr WPARAM kStateComponentIndicator = 102;
constexpr WPARAM kQueryPropertiesVisible = 1011;
constexpr uint32_t kLockComponents = 0x80;
constexpr int32_t kMenuComponents = 271;
// Pixels the pointer may move away from the press before the press counts as a drag rather than a
// click.
constexpr int32_t kClickSlop = 3;

// Narrows each coordinate to int16_t without any range check.
SHORTPOINT Short(int32_t x, int32_t y) { return SHORTPOINT(int16_t(x), int16_t(y)); }
}  // namespace

// Empty rects are skipped; the first nonempty one sets the box and clears `empty`, and later ones
// widen it by min and max.
void SEACTOOL::BOX::Grow(const SHORTRECT& r) {
  if (r.IsEmpty()) return;
  if (empty) {
    x0 = r.left, y0 = r.top, x1 = r.right, y1 = r.bottom;
    empty = false;
    return;
  }
  x0 = std::min<int32_t>(x0, r.left);
  y0 = std::min<int32_t>(y0, r.top);
  x1 = std::max<int32_t>(x1, r.right);
  y1 = std::max<int32_t>(y1, r.bottom);
}

// ---- Life ----

SEACTOOL::SEACTOOL(CEditWnd* view, TOOL* previous, int32_t component, const POINT* pressed)
    : TOOL(view, previous) {
  selection = {component};
  current = component;
  Init();
  // When a press point is given, the tool begins in a move drag with capture held, so the
  // following mouse moves carry the component at once. The grab offset keeps the pressed point's
  // distance from the box centre.
  if (pressed != nullptr) {
    drag_mode = kMove;
    press_point = *pressed;
    anchor = ToDesign(view, pressed->x, pressed->y);
    grab_offset = Short(anchor.x - (placed_union.x0 + placed_union.x1) / 2,
                        anchor.y - (placed_union.y0 + placed_union.y1) / 2);
    view->SetCapture();
  }
}

SEACTOOL::SEACTOOL(CEditWnd* view, TOOL* previous, const std::vector<int32_t>& components)
    : TOOL(view, previous) {
  selection = components;
  // The list is taken as given; an empty list leaves current at 0.
  current = components.empty() ? 0 : components.front();
  Init();
}

// The order matters: boxes are computed before the overlay is drawn, because DrawOverlay does
// nothing while the placed union is empty. The panel receives -1 when several components are
// selected.
void SEACTOOL::Init() {
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, kNotifyEditedLayer, 0);
  active = 1;
  LoadToolCursor();
  RefreshCursor();
  SendMessage(GetMainWindow(), QVFRAME_SETSTATE, kStateComponentIndicator, 1);
  diagonal = 0;
  master = view != nullptr ? view->m_view.masterIndex : 0;
  drag_mode = kNoDrag;
  // undo_run 0 means the next change records a fresh undo point.
  undo_run = 0;
  RecalcBoxes();
  DrawOverlay(nullptr, true);
  undo_kind = kUndoKind;
  tool_id = kToolId;
  NotifyPanel(selection.size() > 1 ? -1 : current, false);
}

SEACTOOL::~SEACTOOL() {
  // While the tool is still active, the overlay is drawn once more so that its inverting parts
  // leave the screen.
  if (active) DrawOverlay(nullptr, true);
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  SendMessage(GetMainWindow(), QVFRAME_SETSTATE, kStateComponentIndicator, 0);
  SendMessage(FrameOf(view), QVPROPERTIES_SHOW, 0, LPARAM(view));
}

void SEACTOOL::Finish() {
  SendMessage(FrameOf(view), QVTOOLDLG_HIDE, 0, 0);
  TOOL::Finish();
}

void SEACTOOL::Accept() {
  // Guarded so that Accept runs only once. It releases the glyph's audit data, repaints and
  // finishes, which also hides the tool dialog.
  if (finished) return;
  finished = 1;
  active = 0;
  if (view != nullptr && view->m_glyph != nullptr && view->m_glyph->audit != nullptr) view->m_glyph->audit->Free();
  if (view != nullptr) view->Invalidate(1);
  Finish();
}

void SEACTOOL::Cancel() {
  // The undo restores the glyph as it was before the run; its change then
  // reaches the tool, which accepts.
  if (undo_run) {
    // The drag ends first: the frame does not undo under a held capture.
    drag_mode = kNoDrag;
    ReleaseCapture();
    SendMessage(GetMainWindow(), QVGLYPH_UNDO, 0, 0);
    return;
  }
  // Nothing changed in this run, so the tool simply ends.
  Accept();
}

void SEACTOOL::OnGlyphChanging(int32_t) {}
// Any change to the glyph from outside ends the tool, including the undo that Cancel sends.
void SEACTOOL::OnGlyphChanged() { Accept(); }

void SEACTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  // The selection stays; only the boxes are rebuilt for the new master.
  master = view->m_view.masterIndex;
  RecalcBoxes();
  view->Invalidate(1);
}

void SEACTOOL::Refresh() {
  // While current is still a valid index, indexes beyond the glyph's components leave the
  // selection, and current alone is used if none remain.
  if (current >= 0 && current < ComponentCount()) {
    // Indexes the glyph no longer has leave the selection.
    std::erase_if(selection, [&](int32_t c) { return c < 0 || c >= ComponentCount(); });
    if (selection.empty()) selection = {current};
    RecalcBoxes();
    view->Invalidate(1);
    NotifyPanel(selection.size() > 1 ? -1 : current, true);
    return;
  }
  // When current is gone, the tool ends through Finish without Accept's release of the audit data.
  active = 0;
  if (view != nullptr) view->Invalidate(1);
  Finish();
}

void SEACTOOL::LoadToolCursor() { cursor = LoadCursor(kComponentCursorId); }
int32_t SEACTOOL::GetPromptId() { return kPromptComponents; }
// Claims right-button presses so that the context menu belongs to this tool.
BOOL SEACTOOL::WantsRButton(UINT, int32_t, int32_t) { return 1; }
void SEACTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { NotifySelection(); }
void SEACTOOL::OnRButtonDown(UINT, int32_t x, int32_t y) {
  // No menu is shown during a drag.
  if (drag_mode == kNoDrag) ShowContextMenu(x, y);
}
// Every key command stays enabled while this tool is current.
void SEACTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}

void SEACTOOL::ShowContextMenu(int32_t x, int32_t y) {
  // element_index and context_kind tell the frame which element the menu applies to.
  element_index = current;
  context_kind = kElementComponent;
  CONTEXT_MENU_REQUEST r{x, y, 0, kMenuComponents, nullptr};
  SendMessage(FrameOf(view), QVFRAME_REQUEST, WPARAM(kFrameRequestContextMenu), LPARAM(&r));
}

void SEACTOOL::Draw(CANVAS& canvas) {
  if (active) DrawOverlay(&canvas, true);
}

// ---- The model ----

int32_t SEACTOOL::ComponentCount() const {
  // Reports 0 when there is no view, no glyph or no component array; every index check in the tool
  // goes through this.
  if (view == nullptr || !view->HasGlyph() || view->m_glyph->components == nullptr) return 0;
  return view->m_glyph->components->count;
}

SEACDATA* SEACTOOL::Record(int32_t index) const {
  // Null for any index outside 0..ComponentCount()-1.
  if (index < 0 || index >= ComponentCount()) return nullptr;
  return &view->m_glyph->components->data[index];
}

GLYPH* SEACTOOL::ReferencedGlyph(int32_t index) const {
  const SEACDATA* r = Record(index);
  if (r == nullptr) return nullptr;
  return view->m_font->GetGlyph(r->glyphIndex);
}

int32_t SEACTOOL::ComponentFromPoint(POINT point) {
  if (ComponentCount() == 0) return -1;
  // The hit distance is twice the option value, and the client point is narrowed to int16_t.
  return view->m_glyph->HitComponent(&view->m_view, int16_t(2 * GlobalOptions().EditHitDistance),
                                     SHORTPOINT(int16_t(point.x), int16_t(point.y)), view->m_font->glyphs);
}

// Natural boxes are the referenced glyph's bounds at the view's master, or at master 0 if that
// glyph has fewer masters. The mask's bounds are used instead when that glyph is in mask editing.
// They stay parallel to the selection by index.
void SEACTOOL::RecalcBoxes() {
  natural_union = BOX();
  natural_boxes.assign(selection.size(), SHORTRECT());
  placed_boxes.assign(selection.size(), SHORTRECT());
  for (size_t i = 0; i < selection.size(); i++) {
    SHORTRECT& box = natural_boxes[i];
    box.SetEmpty();
    const GLYPH* g = ReferencedGlyph(selection[i]);
    if (g == nullptr) continue;
    const int32_t m = master >= 0 && master < g->masterCount ? master : 0;
    if (g->maskEditing && g->mask != nullptr) {
      const int32_t mm = m < g->mask->masterCount ? m : 0;
      g->mask->GetBounds(&box, mm);
    } else {
      g->CONTOUR::GetBounds(&box, m);
    }
    natural_union.Grow(box);
  }
  RecalcPlacedBoxes();
}

// Placed edge = shift + round(natural edge × scale). Example: natural left 100, scale 0.5, shift
// 20 gives 70. Only the shift and scale are read again here; natural boxes come from RecalcBoxes.
void SEACTOOL::RecalcPlacedBoxes() {
  placed_union = BOX();
  placed_boxes.resize(selection.size());
  shifts.assign(selection.size(), SHORTPOINT(0, 0));
  const int32_t m = master >= 0 && master < SEACDATA::kMasters ? master : 0;
  for (size_t i = 0; i < selection.size(); i++) {
    placed_boxes[i].SetEmpty();
    const SEACDATA* r = Record(selection[i]);
    if (r == nullptr) continue;
    shifts[i] = r->shift[m];
    const SHORTRECT& n = natural_boxes[i];
    if (n.IsEmpty()) continue;
    const double sx = r->scale[m].x, sy = r->scale[m].y;
    placed_boxes[i].Set(r->shift[m].x + RoundToInt(n.left * sx), r->shift[m].y + RoundToInt(n.top * sy),
                        r->shift[m].x + RoundToInt(n.right * sx), r->shift[m].y + RoundToInt(n.bottom * sy));
    placed_union.Grow(placed_boxes[i]);
  }
  if (selection.size() == 1) {
    // One component: its edges as it places the natural box's edges, so a
    // mirrored component keeps its swapped edges and mirroring it again
    // gives back the scale and shift it had.
    origin = shifts[0];
    const SEACDATA* r = Record(selection[0]);
    const SHORTRECT& n = natural_boxes[0];
    if (r != nullptr && !n.IsEmpty()) {
      const double sx = r->scale[m].x, sy = r->scale[m].y;
      placed_union.x0 = r->shift[m].x + RoundToInt(n.left * sx);
      placed_union.y0 = r->shift[m].y + RoundToInt(n.top * sy);
      placed_union.x1 = r->shift[m].x + RoundToInt(n.right * sx);
      placed_union.y1 = r->shift[m].y + RoundToInt(n.bottom * sy);
    }
  } else {
    // With several components origin holds one drag step's move; OnMouseMove adds it to every
    // shift, and this reset sets it back to zero.
    origin = SHORTPOINT(0, 0);
  }
}

// Scale is recomputed from the box ratio only when forced or during a corner drag (modes 0 to 3);
// otherwise the current scale is kept and only the shift follows the box. Example: natural x
// 100..300 placed at 150..550 gives scale 2 and shift 150 - 200 = -50. A zero natural span gives
// scale 1.
void SEACTOOL::ApplyBox(SEACDATA& record, bool force) {
  const int32_t m = master >= 0 && master < SEACDATA::kMasters ? master : 0;
  const BOX& n = natural_union;
  const BOX& p = placed_union;
  if (force || (drag_mode >= 0 && drag_mode <= 3)) {
    record.scale[m].x = n.x1 != n.x0 ? double(p.x1 - p.x0) / (n.x1 - n.x0) : 1.0;
    record.scale[m].y = n.y1 != n.y0 ? double(p.y1 - p.y0) / (n.y1 - n.y0) : 1.0;
  }
  record.shift[m] = Short(p.x0 - RoundToInt(n.x0 * record.scale[m].x), p.y0 - RoundToInt(n.y0 * record.scale[m].y));
}

void SEACTOOL::SaveUndoOnce() {
  // At most one undo record per run: drags and nudges set undo_run after the first change and
  // clear it when the gesture ends. Commands, which never set it, record one each. The hinted
  // cache is dropped once the record is saved.
  if (undo_run || view == nullptr || !view->HasGlyph()) return;
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), LPARAM(undo_kind));
  view->m_glyph->FreeHintedCache();
}

void SEACTOOL::RepaintNow() {
  // Paints at once rather than waiting for the message queue.
  view->Invalidate(1);
  view->UpdateWindow();
}

void SEACTOOL::NotifyChanged() {
  if (view == nullptr) return;
  RepaintNow();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void SEACTOOL::NotifyPanel(int32_t value, bool checkElement) {
  // Skipped when checkElement is set and the glyph's current element is not a component, or when
  // the properties panel is hidden; focus goes back to the view afterwards.
  if (view == nullptr || !view->HasGlyph()) return;
  if (checkElement && view->m_glyph->currentKind != kElementComponent) return;
  if (SendMessage(GetMainWindow(), QVFRAME_QUERY, kQueryPropertiesVisible, 0) == 0) return;
  SendMessage(FrameOf(view), QVPROPERTIES_SHOW, kElementComponent, LPARAM(value));
  view->SetFocus();
}

void SEACTOOL::NotifySelection() {
  // Not during a drag.
  if (drag_mode != kNoDrag || view == nullptr) return;
  SendMessage(FrameOf(view), QVPROPERTIES_SHOW, kElementComponent, LPARAM(current));
}

int32_t SEACTOOL::SelectComponent(int32_t index) {
  // An invalid index changes nothing and returns 0.
  if (index < 0 || index >= ComponentCount()) return 0;
  current = index;
  selection = {index};
  RecalcBoxes();
  NotifyPanel(current, true);
  RepaintNow();
  return 1;
}

int32_t SEACTOOL::SelectComponents(const std::vector<int32_t>& list) {
  if (ComponentCount() == 0 || list.empty()) return 0;
  // All or nothing: a single out-of-range index rejects the whole list.
  for (int32_t c : list)
    if (c < 0 || c >= ComponentCount()) return 0;
  selection = list;
  current = list.front();
  RecalcBoxes();
  NotifyPanel(current, true);
  RepaintNow();
  return 1;
}

// ---- Screen ----

POINT SEACTOOL::Screen(SHORTPOINT p) const {
  return POINT{view->ScaleMap().ToScreenX(p.x), view->ScaleMap().ToScreenY(p.y)};
}

RECT SEACTOOL::ScreenRect(const SHORTRECT& r) const {
  const int32_t a = view->ScaleMap().ToScreenX(r.left), b = view->ScaleMap().ToScreenX(r.right);
  const int32_t c = view->ScaleMap().ToScreenY(r.top), d = view->ScaleMap().ToScreenY(r.bottom);
  // Screen edges are sorted, so a box with swapped edges still gives a proper RECT.
  return RECT{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
}

// Returns a corner 0 to 3, kOrigin, kMove, kOtherComponent or kNoDrag. The tolerance is SM_CXFRAME
// pixels. Corners: 0 is (x0, y0), 1 is (x0, y1), 2 is (x1, y0), 3 is (x1, y1), matching DragStep's
// left and bottom tests. For a move it also sets anchor and grab_offset.
int32_t SEACTOOL::HitTest(int32_t x, int32_t y) {
  const int32_t d = GetSystemMetrics(SM_CXFRAME);
  auto near = [&](SHORTPOINT p) {
    const POINT s = Screen(p);
    return std::abs(s.x - x) <= d && std::abs(s.y - y) <= d;
  };
  const BOX& u = placed_union;
  const SHORTPOINT centre = Short((u.x0 + u.x1) / 2, (u.y0 + u.y1) / 2);
  const RECT r = ScreenRect(SHORTRECT(u.x0, u.y0, u.x1, u.y1));
  const bool inside = !u.empty && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  auto grabInside = [&] {
    anchor = ToDesign(view, x, y);
    grab_offset = Short(anchor.x - centre.x, anchor.y - centre.y);
    return kMove;
  };
  // The origin mark takes priority over the box handles, and it exists only for a single
  // component.
  if (selection.size() == 1 && near(origin)) {
    anchor = origin;
    return kOrigin;
  }
  // With several components only a press inside the union box moves them; there are no handles.
  if (selection.size() > 1) return inside ? grabInside() : kNoDrag;
  if (!u.empty) {
    if (near(Short(u.x0, u.y0))) return 0;
    if (near(Short(u.x1, u.y1))) return 3;
    if (near(Short(u.x0, u.y1))) return 1;
    if (near(Short(u.x1, u.y0))) return 2;
    // A press at the centre mark moves with zero offset, so the box centre follows the pointer
    // exactly.
    if (near(centre)) {
      anchor = centre;
      grab_offset = SHORTPOINT(0, 0);
      return kMove;
    }
  }
  // Outside the box, a press on another component picks it unless Shift is held; the Shift state
  // is stored for the click handling.
  if (!inside) {
    hit_component = ComponentFromPoint(POINT{x, y});
    hit_shift = KeyHeld(VK_SHIFT) ? 1 : 0;
    return hit_component >= 0 && !hit_shift ? kOtherComponent : kNoDrag;
  }
  return grabInside();
}

// ---- Mouse ----

void SEACTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  press_point = POINT{x, y};
  drag_mode = HitTest(x, y);
  undo_run = 0;
  // A negative hit result becomes kEmptySpace, which OnMouseMove and OnLButtonUp treat as a press
  // in empty space.
  if (drag_mode < 0) drag_mode = kEmptySpace;
  // A press on another component selects it alone and starts moving it at once, keeping the
  // pointer's offset from its box centre.
  if (drag_mode == kOtherComponent) {
    current = hit_component;
    selection = {hit_component};
    RecalcBoxes();
    NotifyPanel(current, true);
    RepaintNow();
    drag_mode = kMove;
    anchor = ToDesign(view, x, y);
    grab_offset = Short(anchor.x - (placed_union.x0 + placed_union.x1) / 2,
                        anchor.y - (placed_union.y0 + placed_union.y1) / 2);
  }
  view->SetCapture();
}

void SEACTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (drag_mode < 0 || view == nullptr || !view->HasGlyph()) return;
  // Nothing moves until the pointer leaves the kClickSlop square around the press.
  if (std::abs(x - press_point.x) > kClickSlop || std::abs(y - press_point.y) > kClickSlop) {
    if (drag_mode == kEmptySpace) {
      // A marquee over this tool; its rectangle comes back as result 1.
      drag_mode = kNoDrag;
      ReleaseCapture();
      const RECT box{press_point.x, press_point.y, x, y};
      // The marquee tool returns its rectangle to OnToolResult with code 1.
      view->m_tool = new SELECTTOOL(view, this, &box, 1);
      return;
    }
    // This sentinel marks that a drag has begun; OnLButtonUp reads it to tell a drag from a click.
    press_point = POINT{-10000, -10000};
  }
  if (drag_mode == kOtherComponent || drag_mode == kEmptySpace || press_point.x != -10000) return;
  const RECT before = ScreenRect(SHORTRECT(placed_union.x0, placed_union.y0, placed_union.x1, placed_union.y1));
  DragStep(drag_mode, flags, x, y);
  RECT area = ScreenRect(SHORTRECT(placed_union.x0, placed_union.y0, placed_union.x1, placed_union.y1));
  // The repaint area is the box before and after the step, widened by 10 pixels for the handles.
  area = RECT{std::min(area.left, before.left) - 10, std::min(area.top, before.top) - 10,
              std::max(area.right, before.right) + 10, std::max(area.bottom, before.bottom) + 10};
  SaveUndoOnce();
  // Later steps of the same drag share the undo record saved on the first step.
  undo_run = 1;
  // A single component's shift and scale are derived from its box; several components get the
  // step's offset from origin added to each shift.
  if (selection.size() == 1) {
    if (SEACDATA* r = Record(selection[0])) ApplyBox(*r, false);
  } else {
    const int32_t m = master >= 0 && master < SEACDATA::kMasters ? master : 0;
    for (int32_t c : selection)
      if (SEACDATA* r = Record(c)) r->shift[m] = Short(r->shift[m].x + origin.x, r->shift[m].y + origin.y);
  }
  RecalcPlacedBoxes();
  view->InvalidateRect(&area, 1);
  view->UpdateWindow();
}

void SEACTOOL::DragStep(int32_t mode, UINT flags, int32_t x, int32_t y) {
  SHORTPOINT p = ToDesign(view, x, y);
  SnapDesignPoint(*this, p, POINT{x, y});
  BOX& u = placed_union;
  const int32_t cx = (u.x0 + u.x1) / 2, cy = (u.y0 + u.y1) / 2;
  const bool prop = (flags & MK_SHIFT) != 0, sym = (flags & MK_CONTROL) != 0, alt = KeyHeld(VK_MENU);
  // Corner modes: dx and dy are the dragged edges, and fx and fy are the opposite edges, which
  // stay fixed.
  if (mode >= 0 && mode <= 3) {
    DrawOverlay(nullptr, false);
    const bool left = mode <= 1, bottom = mode == 0 || mode == 2;
    int32_t& dx = left ? u.x0 : u.x1;
    int32_t& dy = bottom ? u.y0 : u.y1;
    int32_t& fx = left ? u.x1 : u.x0;
    int32_t& fy = bottom ? u.y1 : u.y0;
    // Shift keeps proportions. Of the two scales from the fixed corner to the pointer, the larger
    // signed value gives the magnitude for both, and each keeps its own sign. Example: natural 100
    // × 200, fixed corner (0, 0), pointer (150, 100): sx 1.5, sy 0.5 becomes 1.5, and the corner
    // moves to (150, 300).
    if (prop) {
      const BOX& n = natural_union;
      const int32_t w = n.x1 - n.x0, h = n.y1 - n.y0;
      double sx = w != 0 ? (left ? double(fx - p.x) : double(p.x - fx)) / w : 1.0;
      double sy = h != 0 ? (bottom ? double(fy - p.y) : double(p.y - fy)) / h : 1.0;
      if (sy < sx) sy = std::copysign(std::fabs(sx), sy);
      else sx = std::copysign(std::fabs(sy), sx);
      const int32_t ndx = left ? n.x0 : n.x1, nfx = left ? n.x1 : n.x0;
      const int32_t ndy = bottom ? n.y0 : n.y1, nfy = bottom ? n.y1 : n.y0;
      p = Short(fx + RoundToInt(ndx * sx) - RoundToInt(nfx * sx), fy + RoundToInt(ndy * sy) - RoundToInt(nfy * sy));
    }
    dx = p.x;
    dy = p.y;
    // Ctrl mirrors the fixed corner about the old centre, so the box grows or shrinks
    // symmetrically.
    if (sym) {
      fx = 2 * cx - p.x;
      fy = 2 * cy - p.y;
    }
    // A scratch record gives the shift the new box would produce, so the origin mark shows it
    // during the drag without any change to the glyph.
    SEACDATA scratch;
    ApplyBox(scratch, false);
    const int32_t m = master >= 0 && master < SEACDATA::kMasters ? master : 0;
    origin = scratch.shift[m];
    // Drawn before and after the change because the handles invert: the first drawing removes them
    // at the old place, the second draws them at the new one.
    DrawOverlay(nullptr, false);
    return;
  }
  // Shift with Ctrl keeps the pointer's y at the anchor; Shift alone constrains the direction from
  // the anchor with ConstrainAngle at a right-angle step.
  if (prop) {
    if (sym) {
      p.y = anchor.y;
    } else {
      POINT r{};
      ConstrainAngle(&r, POINT{anchor.x, anchor.y}, POINT{p.x, p.y}, 1.5707963267946);
      p = Short(r.x, r.y);
    }
  }
  // Unless Alt is held, a pointer within EditHitDistance pixels of the anchor snaps back onto it.
  if (!alt) {
    const POINT a = Screen(anchor), s = Screen(p);
    const int32_t reach = GlobalOptions().EditHitDistance;
    if (std::abs(a.x - s.x) <= reach && std::abs(a.y - s.y) <= reach) p = anchor;
  }
  SHORTPOINT d;
  // A move keeps the grab offset from the box centre; an origin drag puts the origin itself under
  // the pointer, and the box moves by the same amount.
  if (mode == kMove) d = Short(p.x - cx - grab_offset.x, p.y - cy - grab_offset.y);
  else d = Short(p.x - origin.x, p.y - origin.y);
  DrawOverlay(nullptr, false);
  u.x0 += d.x, u.x1 += d.x, u.y0 += d.y, u.y1 += d.y;
  origin = Short(origin.x + d.x, origin.y + d.y);
  DrawOverlay(nullptr, false);
}

void SEACTOOL::OnLButtonUp(UINT, int32_t x, int32_t y) {
  if (view == nullptr) return;
  ReleaseCapture();
  // The next gesture records a fresh undo point.
  undo_run = 0;
  if (!view->HasGlyph()) return;
  if (press_point.x != -10000 && drag_mode >= 0) {
    // A click: the selection changes, the components do not.
    const int32_t c = ComponentFromPoint(POINT{x, y});
    const bool shift = KeyHeld(VK_SHIFT);
    // A click in empty space ends the tool unless Shift is held, in which case nothing happens.
    if (c < 0) {
      if (!shift) {
        Accept();
        return;
      }
      drag_mode = kNoDrag;
      return;
    }
    current = c;
    const auto at = std::find(selection.begin(), selection.end(), c);
    // A Shift-click on the only selected component ends the tool. Otherwise the clicked component
    // is added, and one already selected moves to the end of the list.
    if (shift) {
      if (at != selection.end() && selection.size() == 1) {
        Accept();
        return;
      }
      if (at != selection.end()) selection.erase(at);
      selection.push_back(c);
    } else {
      // A plain click on the only selected component changes nothing.
      if (selection.size() == 1 && selection[0] == c) {
        drag_mode = kNoDrag;
        return;
      }
      selection = {c};
    }
    RecalcBoxes();
    NotifyPanel(selection.size() > 1 ? -1 : current, true);
    RepaintNow();
    drag_mode = kNoDrag;
    return;
  }
  if (drag_mode < 0 || drag_mode == kOtherComponent) return;
  drag_mode = kNoDrag;
  // A drag is announced once at release, not on each move.
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

int32_t SEACTOOL::OnToolResult(int32_t code, void* data) {
  if (code != 1) return TOOL::OnToolResult(code, data);
  if (data == nullptr || view == nullptr || !view->HasGlyph()) return 1;
  const SHORTRECT& r = *static_cast<const SHORTRECT*>(data);
  const int64_t w = r.right - r.left, h = r.bottom - r.top;
  // A rectangle whose squared diagonal is at most 16 (4 units) is ignored, as it is when there are
  // no components or the components layer is locked.
  if (w * w + h * h <= 16 || ComponentCount() == 0 || (view->m_view.layers3 & kLockComponents) != 0) return 1;
  EXARRAY<int32_t> found;
  const SHORTRECT rect(r.left, r.top, r.right, r.bottom);
  view->m_glyph->ComponentsInRect(&view->m_view, rect, found, view->m_font->glyphs);
  if (found.count > 0) {
    // The components found replace the selection; an empty result leaves the selection as it was.
    selection.assign(found.data, found.data + found.count);
    current = selection.front();
    RecalcBoxes();
    NotifyPanel(selection.size() > 1 ? -1 : current, true);
    RepaintNow();
  }
  return 1;
}

// ---- Keys ----

void SEACTOOL::OnKeyDown(UINT key, UINT repeat, UINT) {
  // Keys are ignored during a drag.
  if (drag_mode != kNoDrag || view == nullptr || !view->HasGlyph()) return;
  // Tab and Page Down go to the next component, wrapping to the first.
  if (key == VK_TAB || key == VK_NEXT) {
    OnTabKey();
    return;
  }
  if (key == VK_PRIOR) {
    const int32_t count = ComponentCount();
    if (count == 0) return;
    // Goes back one, wrapping from 0, or from any index past the end, to the last component.
    current = current > 0 && current <= count ? current - 1 : count - 1;
    selection = {current};
    RecalcBoxes();
    RepaintNow();
    NotifyPanel(current, true);
    return;
  }
  // Ctrl moves 100 units, Shift the Shift10 option, otherwise 1.
  const int32_t step = KeyHeld(VK_CONTROL) ? 100 : KeyHeld(VK_SHIFT) ? GlobalOptions().Shift10 : 1;
  // A repeat count of 0 counts as 1, and counts above 1000 are capped.
  const int32_t n = repeat == 0 ? 1 : int32_t(std::min<UINT>(repeat, 1000));
  const int32_t h = KeyHeld(VK_LEFT) ? -step : KeyHeld(VK_RIGHT) ? step : 0;
  const int32_t v = KeyHeld(VK_DOWN) ? -step : KeyHeld(VK_UP) ? step : 0;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      // Once a second arrow is held, diagonal stays on, so later repeats also move along the other
      // axis by one step that is not multiplied by the repeat count.
      Nudge((key == VK_LEFT ? -step : step) * n, diagonal ? v : 0, 0);
      if (v != 0) diagonal = 1;
      break;
    case VK_UP:
    case VK_DOWN:
      Nudge(diagonal ? h : 0, (key == VK_DOWN ? -step : step) * n, 0);
      if (h != 0) diagonal = 1;
      break;
    default: break;
  }
}

void SEACTOOL::OnKeyUp(UINT, UINT, UINT) {
  // Diagonal movement ends when no arrow is held, and the next key burst records a new undo point.
  if (!KeyHeld(VK_LEFT) && !KeyHeld(VK_RIGHT) && !KeyHeld(VK_UP) && !KeyHeld(VK_DOWN)) diagonal = 0;
  undo_run = 0;
}

void SEACTOOL::Nudge(int32_t dx, int32_t dy, int32_t) {
  if (ComponentCount() == 0) return;
  SaveUndoOnce();
  // Repeats of a held key share one undo record.
  undo_run = 1;
  const int32_t m = master >= 0 && master < SEACDATA::kMasters ? master : 0;
  for (int32_t c : selection)
    if (SEACDATA* r = Record(c)) r->shift[m] = Short(r->shift[m].x + dx, r->shift[m].y + dy);
  RecalcPlacedBoxes();
  drag_mode = kNoDrag;
  NotifyChanged();
}

BOOL SEACTOOL::OnTabKey() {
  const int32_t count = ComponentCount();
  if (count == 0) return 1;
  // Wraps from the last component back to 0.
  SelectComponent(current + 1 < count ? current + 1 : 0);
  return 1;
}

// ---- Read-outs ----

void SEACTOOL::GetStatusText(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  // One component shows its referenced glyph's name, or nothing if it has none; several show their
  // count.
  if (selection.size() == 1) {
    const GLYPH* g = ReferencedGlyph(selection[0]);
    if (g != nullptr && g->name != nullptr) std::snprintf(buffer, size_t(size), "%s", g->name);
    return;
  }
  std::snprintf(buffer, size_t(size), "Selected: %d", int(selection.size()));
}

uint32_t SEACTOOL::UpdateMeterInfo(int32_t*, int32_t*, char* textX, char* textY) {
  // Meters are filled only for a single component.
  if (selection.size() != 1) return 0;
  const SEACDATA* r = Record(current);
  if (r == nullptr) return 0;
  const int32_t m = master >= 0 && master < SEACDATA::kMasters ? master : 0;
  if (textX != nullptr) std::snprintf(textX, 128, "DX: %i", int(r->shift[m].x));
  if (textY != nullptr) std::snprintf(textY, 128, "DY: %i", int(r->shift[m].y));
  METER_INFO info(view->m_glyph);
  info.x = r->shift[m].x;
  info.y = r->shift[m].y;
  // Scales are shown as percentages: 0.5 becomes 50.
  info.dx = RoundToInt(r->scale[m].x * 100);
  info.dy = RoundToInt(r->scale[m].y * 100);
  info.mask = 15;
  SendMeter(view, info);
  return 12;
}

// ---- Overlay ----

// The handles and marks invert (drawing them twice removes them); the
// frames and the component number are drawn only with the full overlay.
void SEACTOOL::DrawOverlay(CANVAS* given, bool full) {
  // Nothing is drawn while the placed union is empty; the canvas is the given one, or otherwise
  // the view's feedback canvas.
  if (view == nullptr || view->m_font == nullptr || placed_union.empty) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  VIEW_RESOURCES* res = ViewResources();
  if (canvas == nullptr) return;
  canvas->SaveDC();
  canvas->SetROP2(R2_COPYPEN);
  const BOX& u = placed_union;
  const RECT r = ScreenRect(SHORTRECT(u.x0, u.y0, u.x1, u.y1));
  if (full && selection.size() > 1) {
    canvas->SetTextColor(RGB(60, 60, 60));
    canvas->SetBkColor(0);
    for (const SHORTRECT& b : placed_boxes)
      if (!b.IsEmpty()) canvas->FocusRect(ScreenRect(b));
  }
  canvas->SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  if (res != nullptr) canvas->SelectPen(res->Pen(1));
  // The right and bottom edges are widened by 1 so that the frame includes them.
  if (full) canvas->Rectangle(RECT{r.left, r.top, r.right + 1, r.bottom + 1});
  if (selection.size() == 1) {
    if (full) {
      if (res != nullptr) canvas->SelectPen(res->Pen(8));
      canvas->DrawCornerMarks(r);
    }
    // The centre and origin marks are drawn in both modes, so each call also removes them again.
    canvas->DrawRectCenterMark(r);
    const POINT o = Screen(origin);
    canvas->DrawMark(o.x, o.y, 5);
    if (res != nullptr) canvas->SelectPen(res->Pen(1));
    canvas->SetROP2(R2_NOTXORPEN);
    RECT client;
    view->GetClientRect(&client);
    // The axis line runs through the box centre across the client height, leaning by the font's
    // italic angle; at angle 0 it is vertical.
    const double a = -view->m_font->info.italic_angle * M_PI / 180;
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    canvas->MoveTo(cx + RoundToInt(std::sin(a) * (cy - client.top)), client.top);
    canvas->LineTo(cx + RoundToInt(std::sin(a) * (cy - client.bottom)), client.bottom);
    // The component number is shown counting from 1.
    if (full) canvas->DrawNumber(r.left + 4, r.top + 4, current + 1);
  }
  canvas->RestoreDC();
}
