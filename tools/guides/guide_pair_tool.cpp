// A horizontal and a vertical glyph guide placed together by dragging their
// crossing from the rulers' corner box.
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "tools/guides/guide_common.h"
#include "tools/guides/guide_tool.h"
#include "views/glyph/edit_wnd.h"

namespace {

// Fills one slot per master, for at most 16 masters, with the position and width 0. It then
// appends that one element to the direction's array (1 horizontal, 2 vertical) and a null extra,
// so the extras array keeps one entry per guide. When the holder has no array for the direction,
// nothing is appended.
void AppendGuide(GLYPH_GUIDES& guides, int32_t direction, int32_t position) {
  SHINT values[16];
  for (int32_t m = 0; m < guides.masters && m < 16; m++) values[m] = SHINT(position, 0);
  if (guides.Guides(direction) == nullptr) return;
  guides.Guides(direction)->Append(values, 1);
  GUIDE_EXTRA* none = nullptr;
  guides.Extras(direction).Append(&none, 1);
}

}  // namespace

TWOGUIDETOOL::TWOGUIDETOOL(CEditWnd* view, TOOL* previous, GLYPH_GUIDES* holder)
    : TOOL(view, previous), master(view->m_view.masterIndex), guides(holder) {
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2038, 2);
  SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 0, reinterpret_cast<LPARAM>(view));
  GLYPH* glyph = view->m_glyph;
  // The glyph's own holder replaces the holder passed in whenever there is a glyph. It is created
  // with the glyph's master count if missing, so the new guides are always glyph guides.
  if (glyph != nullptr && glyph->guides == nullptr) glyph->guides = std::make_unique<GLYPH_GUIDES>(glyph->masterCount);
  if (glyph != nullptr) guides = glyph->guides.get();
  RECT c{0, 0, 0, 0};
  if (view->GetSafeHwnd() != nullptr) view->GetClientRect(&c);
  const SCALEMAP& map = view->ScaleMap();
  if (guides != nullptr) {
    // Each index is read as the array's count before the append, so it names the element about to
    // be added: with 3 horizontal guides, h_index becomes 3.
    h_index = guides->Guides(1) != nullptr ? guides->Guides(1)->count : 0;
    AppendGuide(*guides, 1, map.ToDesignY(c.top));
    v_index = guides->Guides(2) != nullptr ? guides->Guides(2)->count : 0;
    AppendGuide(*guides, 2, map.ToDesignX(c.left));
  }
  // The tool must be active before BeginDrag. BeginDrag marks both new guides as edited, reads the
  // corner back from them and draws the first feedback at the top-left crossing.
  active = 1;
  LoadToolCursor();
  RefreshCursor();
  if (view->GetSafeHwnd() != nullptr) view->SetCapture();
  BeginDrag();
}

TWOGUIDETOOL::~TWOGUIDETOOL() = default;

void TWOGUIDETOOL::LoadToolCursor() { cursor = LoadCursor(kGuidePairCursor); }
int32_t TWOGUIDETOOL::GetPromptId() { return kPromptGuidePair; }

void TWOGUIDETOOL::EndTool() {
  // Capture is released only when this view still holds it. Finish comes last, because nothing may
  // touch the tool after it.
  if (view != nullptr && GetCapture() == view->GetSafeHwnd()) ReleaseCapture();
  StopAutoScroll();
  Finish();
}

// The glyph is being replaced, so the edit markers are cleared and the tool below is told the pair
// ended. The two appended guides are left in the holder, neither committed nor removed.
void TWOGUIDETOOL::OnGlyphChanging(int32_t) {
  active = 0;
  if (guides != nullptr) {
    guides->editedHorizontalGuide = -1;
    guides->editedVerticalGuide = -1;
  }
  if (previous != nullptr) previous->OnToolResult(kResultPair, nullptr);
  EndTool();
}

void TWOGUIDETOOL::BeginDrag() {
  if (guides == nullptr) return;
  guides->editedVerticalGuide = v_index;
  guides->editedHorizontalGuide = h_index;
  LoadValue();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::LoadValue() {
  if (guides == nullptr) return;
  // Both arrays and both indices must be valid here. The corner is read in the holder's master
  // that HolderMaster picks for the tool's master.
  const int32_t m = guide_tools::HolderMaster(master, guides->masters);
  const SHINT* v = guides->Guides(2)->At(v_index);
  const SHINT* h = guides->Guides(1)->At(h_index);
  corner = SHORTPOINT(v[m].position, h[m].position);
}

void TWOGUIDETOOL::ApplyValue() {
  if (guides == nullptr) return;
  SHINT* v = guides->Guides(2)->At(v_index);
  SHINT* h = guides->Guides(1)->At(h_index);
  // Every master gets the same position, so the pair stays at one place across all masters.
  for (int32_t m = 0; m < guides->masters; m++) {
    v[m].position = corner.x;
    h[m].position = corner.y;
  }
}

void TWOGUIDETOOL::SnapPoint(SHORTPOINT& point) {
  const GLYPH* glyph = view->m_glyph;
  if (glyph == nullptr) return;
  const VIEWPORT& v = view->m_view;
  const int32_t sx = v.ToScreenX(point.x);
  const int32_t sy = v.ToScreenY(point.y);
  // Node points are read in the glyph's master for the tool's master.
  const int32_t m = guide_tools::HolderMaster(master, glyph->masterCount);
  bool foundX = false, foundY = false;
  SHORTPOINT out = point;
  // For each axis, the first node point, in node order, whose screen coordinate equals the
  // pointer's takes over the design coordinate. The search stops once both axes are matched. For
  // example, if ToScreenX maps both 100 and 101 to pixel 50 and a node lies at x 100, a pointer at
  // 101 snaps to 100.
  for (int32_t i = 0; i < glyph->nodeCount && !(foundX && foundY); i++) {
    const NODE* node = glyph->GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); j++) {
      const SHORTPOINT p = node->Point(glyph->masterCount, j, m);
      if (!foundX && v.ToScreenX(p.x) == sx) {
        out.x = p.x;
        foundX = true;
      }
      if (!foundY && v.ToScreenY(p.y) == sy) {
        out.y = p.y;
        foundY = true;
      }
    }
  }
  point = out;
}

void TWOGUIDETOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active) return;
  SHORTPOINT p = view->ScaleMap().ToDesignShort(SHORTPOINT(x, y));
  SnapPoint(p);
  // An unchanged corner skips the redraw. Drawing the XOR lines again without a move would erase
  // them.
  if (p == corner) return;
  // The feedback is drawn at the old corner to erase it, the guides are moved, and then it is
  // drawn at the new corner.
  DrawFeedback(nullptr);
  corner = p;
  ApplyValue();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  RECT c{0, 0, 0, 0};
  view->GetClientRect(&c);
  const int32_t sx = view->m_view.ToScreenX(corner.x);
  const int32_t sy = view->m_view.ToScreenY(corner.y);
  const bool outsideX = sx < c.left || sx > c.right;
  const bool outsideY = sy < c.top || sy > c.bottom;
  // The pair is removed only when the crossing is outside the client area on both axes. With a
  // client area of 0..800 by 0..600, a corner at screen (-5, 300) is outside in x only, so it is
  // kept.
  if (GlobalOptions().AutoRemoveHints && outsideX && outsideY) {
    active = 0;
    // The feedback is erased before the guides are deleted, while the corner still locates it.
    DrawFeedback(nullptr);
    RemoveElement();
    EndTool();
    return;
  }
  active = 0;
  // The edit markers are cleared and the glyph-changed message is sent before the bands around the
  // new lines are repainted.
  CommitDrag();
  InvalidateElement();
  EndTool();
}

// A right press cancels the drag by deleting both guides appended in the constructor.
void TWOGUIDETOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  DrawFeedback(nullptr);
  RemoveElement();
  EndTool();
}

void TWOGUIDETOOL::RemoveElement() {
  if (guides != nullptr) {
    // Horizontal and vertical guides live in separate arrays, so deleting one does not shift the
    // other's index.
    guides->DeleteHorizontal(h_index);
    guides->DeleteVertical(v_index);
    guides->editedHorizontalGuide = -1;
    guides->editedVerticalGuide = -1;
  }
  if (previous != nullptr) previous->OnToolResult(kResultPair, nullptr);
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), reinterpret_cast<LPARAM>(view));
}

void TWOGUIDETOOL::CommitDrag() {
  if (guides != nullptr) {
    guides->editedHorizontalGuide = -1;
    guides->editedVerticalGuide = -1;
  }
  if (previous != nullptr) previous->OnToolResult(kResultPair, nullptr);
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), reinterpret_cast<LPARAM>(view));
}

// The lines are drawn with a NOTXOR pen, so drawing the same lines twice restores the pixels. They
// reach one pixel past each client edge.
void TWOGUIDETOOL::DrawFeedback(CANVAS* given) {
  if (guides == nullptr) return;
  tool_support::FEEDBACK_CANVAS fc(given, view);
  CANVAS* canvas = fc.get();
  const VIEW_RESOURCES* res = ViewResources();
  if (canvas == nullptr || res == nullptr) return;
  RECT c;
  view->GetClientRect(&c);
  const int32_t x = view->m_view.ToScreenX(corner.x);
  const int32_t y = view->m_view.ToScreenY(corner.y);
  canvas->SaveDC();
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(res->Pen(global_pen ? 11 : 9));
  canvas->MoveTo(x, c.top - 1);
  canvas->LineTo(x, c.bottom + 1);
  canvas->MoveTo(c.left - 1, y);
  canvas->LineTo(c.right + 1, y);
  canvas->RestoreDC();
}

void TWOGUIDETOOL::InvalidateElement() {
  const int32_t x = view->m_view.ToScreenX(corner.x);
  const int32_t y = view->m_view.ToScreenY(corner.y);
  // The band around the vertical line, from x-30 to x+1, is repainted at once. The band around the
  // horizontal line, from y-7 to y+1, is repainted next.
  guide_tools::InvalidateBand(view, 2, x - 30, x + 1);
  guide_tools::RepaintNow(view);
  guide_tools::InvalidateBand(view, 1, y - 7, y + 1);
  guide_tools::RepaintNow(view);
}

uint32_t TWOGUIDETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  // Outside a drag the base tool reports. During a drag both meter coordinates show the corner.
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (x != nullptr) *x = corner.x;
  if (y != nullptr) *y = corner.y;
  METER_INFO info(view->m_glyph);
  info.x = corner.x;
  info.y = corner.y;
  info.mask = METER_X | METER_Y;
  tool_support::SendMeter(view, info);
  return 3;
}
