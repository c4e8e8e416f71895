// The metrics text view as a drop target of the program's own drags, its
// context menus and its print request.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "model/font/font.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "ui/context_menu.h"
#include "views/metrics/metrics_view.h"

namespace {

// True while the key is held, since GetKeyState sets the high bit of its result for a key that is
// down.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Packs a point as mouse messages do: x in the low 16 bits and y in the high, each cut to a signed
// 16-bit value first. For example, (-3, 10) becomes 0x000AFFFD.
LPARAM PointParam(POINT p) { return LPARAM(uint32_t(uint16_t(int16_t(p.x))) | (uint32_t(uint16_t(int16_t(p.y))) << 16)); }

}  // namespace

// Borrows text mode for one HitTest and then puts back both the mode and caretAfter, because the
// hit writes caretAfter. That keeps the view's own caret state unchanged. A hit on a handle, a
// marker, the table or nothing gives -1.
int32_t WPREVIEW::DropPositionAt(POINT point, int32_t* after) {
  const int32_t savedMode = mode, savedAfter = caretAfter;
  mode = TEXT_MODE;
  int32_t part = HIT_NOTHING;
  const int32_t index = HitTest(PointParam(point), &part, 0);
  if (after != nullptr) *after = caretAfter;
  mode = savedMode;
  caretAfter = savedAfter;
  return part == HIT_BODY ? index : -1;
}

// The bar is XOR-drawn, so a second call at the same place erases it. Callers therefore draw once
// before changing dropIndex or dropAfter and once after. Nothing is drawn while the marker is off
// or the index lies outside the layout.
void WPREVIEW::DrawDropMarker(CANVAS* canvas) {
  if (!dropMarkerOn || dropIndex < 0 || dropIndex >= layoutCount) return;
  std::unique_ptr<CANVAS> attached;
  if (canvas == nullptr) {
    if (!IsCreated()) return;
    attached = std::make_unique<CANVAS>();
    attached->Attach(GetSafeHwnd());
    canvas = attached.get();
  }
  const LAYOUT_ITEM& it = layout[dropIndex];
  // Dropping after the item puts the bar at its end, otherwise at its origin. Two adjacent
  // one-pixel lines span the item's ascender to descender.
  const int32_t x = dropAfter ? it.endX : it.originX;
  canvas->SaveDC();
  canvas->SetROP2(R2_XORPEN);
  if (VIEW_RESOURCES* res = ViewResources()) canvas->SelectPen(res->Pen(1));
  for (int32_t dx = 0; dx < 2; dx++) {
    canvas->MoveTo(x + dx, it.ascenderY);
    canvas->LineTo(x + dx, it.descenderY);
  }
  canvas->RestoreDC();
  if (attached) attached->Detach();
}

// Answers 0 when the window or its parent does not exist.
LRESULT WPREVIEW::PassToFrame(UINT message, WPARAM wparam, LPARAM lparam) {
  CWnd* frame = IsCreated() ? GetParent() : nullptr;
  return frame != nullptr ? frame->SendMessage(message, wparam, lparam) : 0;
}

LRESULT WPREVIEW::OnDragQuery(WPARAM wparam, LPARAM lparam) { return PassToFrame(QVDRAG_QUERY, wparam, lparam); }
LRESULT WPREVIEW::OnDragEnd(WPARAM wparam, LPARAM lparam) { return PassToFrame(QVDRAG_END, wparam, lparam); }
LRESULT WPREVIEW::OnDragDrop(WPARAM wparam, LPARAM lparam) { return PassToFrame(QVDRAG_DROP, wparam, lparam); }

LRESULT WPREVIEW::OnDragEnter(WPARAM wparam, LPARAM lparam) {
  const LRESULT r = PassToFrame(QVDRAG_ENTER, wparam, lparam);
  POINT p{0, 0};
  GetCursorPos(&p);
  // The enter message's lparam is not read for the point; the cursor is taken from the screen and
  // made client-relative.
  if (IsCreated()) ScreenToClient(&p);
  // The entering move is read as every later move: a plain drag inserts,
  // Shift or Ctrl replaces the text.
  dropIndex = KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL) ? -1 : DropPositionAt(p, &dropAfter);
  // Shows the marker once. Every later move erases it at the old place and draws it at the new
  // one.
  dropMarkerOn = 1;
  DrawDropMarker(nullptr);
  return r;
}

LRESULT WPREVIEW::OnDragOver(WPARAM, LPARAM lparam) {
  DrawDropMarker(nullptr);
  // Decodes the point exactly as PointParam packs it, keeping negative coordinates.
  const POINT p{int16_t(uint32_t(lparam) & 0xFFFF), int16_t((uint32_t(lparam) >> 16) & 0xFFFF)};
  dropIndex = KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL) ? -1 : DropPositionAt(p, &dropAfter);
  DrawDropMarker(nullptr);
  return 0;
}

LRESULT WPREVIEW::OnDragLeave(WPARAM wparam, LPARAM lparam) {
  // Erases the bar before turning the marker off, because DrawDropMarker draws nothing once
  // dropMarkerOn is 0.
  DrawDropMarker(nullptr);
  dropMarkerOn = 0;
  return PassToFrame(QVDRAG_LEAVE, wparam, lparam);
}

// ---- Context menus -------------------------------------------------------------------

void WPREVIEW::ContextMenuIds(int32_t forMode, UINT* menu, int32_t* macroGroup) {
  switch (forMode) {
    case PREVIEW_MODE: *menu = 270, *macroGroup = 800; break;
    case METRICS_MODE: *menu = 423, *macroGroup = 200; break;
    case KERNING_MODE: *menu = 424, *macroGroup = 700; break;
    // Text mode and any unknown mode both get this menu.
    default: *menu = 672, *macroGroup = 750; break;
  }
}

void WPREVIEW::ShowModeMenu(POINT screen) {
  UINT menu = 0;
  int32_t group = 0;
  ContextMenuIds(mode, &menu, &group);
  CWnd* owner = CWnd::FromHandle(GetMainWindow());
  // The main window owns the menu when it exists, else the view does.
  ShowContextMenu(menu, 0, screen.x, screen.y, group, owner != nullptr ? owner : this);
}

void WPREVIEW::OnContextMenu(CWnd*, POINT) {
  // From the keyboard: not while a drag holds the mouse or the button is down.
  if (::GetCapture() != nullptr || KeyDown(VK_LBUTTON)) return;
  POINT p{0, 0};
  // The point handed in is not used; the menu opens at the cursor.
  GetCursorPos(&p);
  ShowModeMenu(p);
}

// ---- Print request --------------------------------------------------------------------

const METRICS_PRINT_REQUEST& WPREVIEW::BuildPrintRequest(bool keepSizeAndFlags) {
  // Filled into the member so that text, which points into textStorage, stays valid after the
  // return until the next call.
  METRICS_PRINT_REQUEST& r = printRequest;
  r.font = font;
  r.view = view;
  r.view.masterIndex = currentMaster;
  // Metrics, kerning and text modes print the current master; preview switches to the blend below.
  r.view.weights = nullptr;
  r.view.scaleMap = scaleMap.get();
  int32_t n = 0;
  while (n < kMaxText && mainText[n] != 0) n++;
  r.textStorage = Utf16ToCp1252(std::u16string_view(mainText, size_t(n)));
  r.text = r.textStorage.c_str();
  r.values[0] = r.values[1] = 0;
  // The size in pixels of one em.
  const int32_t pixels = int32_t(UnitsPerEm() * std::abs(scaleMap->scaleY) + 0.5);
  if (keepSizeAndFlags) {
    // The previous print's size and flags (a first one: the pixel size
    // and the flags the view starts with).
    if (r.size <= 0) r.size = pixels;
  } else {
    r.size = pixels;
    switch (mode) {
      case PREVIEW_MODE:
        // With both underline and strike-through on, the flags are 1|8|0x80 = 0x89.
        r.flags = 1 | (underline ? 8 : 0) | (strikethrough ? 0x80 : 0);
        r.view.masterIndex = -1;
        r.view.weights = &designWeights;
        break;
      case METRICS_MODE: r.flags = 4; break;
      case KERNING_MODE: r.flags = 3; break;
      default: r.flags = 1; break;
    }
  }
  return r;
}
