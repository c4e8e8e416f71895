// What the edit tool's files share: the lock and layer bits they test, the
// modifiers of a mouse message and the small conversions between canvas
// pixels and font units.
#pragma once

#include <cstdint>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tools/edit/edit_tool.h"
#include "views/glyph/edit_wnd.h"

namespace edit_tool {

// Lock bits of the view (layers3).
inline constexpr uint32_t kLockHints = 0x1;
inline constexpr uint32_t kLockGuides = 0x2;
inline constexpr uint32_t kLockMask = 0x4;
inline constexpr uint32_t kLockOutline = 0x10;
inline constexpr uint32_t kLockMetrics = 0x20;
inline constexpr uint32_t kLockGlobal = 0x40;
inline constexpr uint32_t kLockComponents = 0x80;
inline constexpr uint32_t kLockAnchors = 0x100;
inline constexpr uint32_t kLockZones = 0x200;
inline constexpr uint32_t kLockVerticalMetrics = 0x400;

// Mouse-message flag bits.
inline constexpr UINT kMouseLeft = 0x0001;
inline constexpr UINT kMouseRight = 0x0002;
inline constexpr UINT kMouseShift = 0x0004;
inline constexpr UINT kMouseCtrl = 0x0008;

// Angle steps of the Shift constraint, as the tools pass them.
inline constexpr double kStep45 = 0.7853981633973;
inline constexpr double kStep90 = 1.5707963267946;

inline bool Locked(const CEditWnd* view, uint32_t bits) { return (view->m_view.layers3 & bits) != 0; }
inline bool Shown(const CEditWnd* view, uint32_t bits) { return (view->m_view.layers & bits) != 0; }
inline bool KeyDown(int32_t key) { return (GetKeyState(key) & 0x8000) != 0; }

// Sends to the main window.
inline LRESULT Main(UINT message, WPARAM w, LPARAM l) { return SendMessage(GetMainWindow(), message, w, l); }
// Sends to the canvas's parent frame.
LRESULT Frame(CEditWnd* view, UINT message, WPARAM w, LPARAM l);
// QVFRAME_NOTIFY 2038: the layer being worked on.
inline void NotifyLayer(int32_t layer) { Main(QVFRAME_NOTIFY, 2038, LPARAM(layer)); }
inline void SaveUndo(const CEditWnd* view, int32_t kind = 0) {
  Main(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), LPARAM(kind));
}
inline void GlyphChanged(CEditWnd* view) {
  Main(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}
inline void ShowProperties(int32_t kind, LPARAM index) { Main(QVPROPERTIES_SHOW, WPARAM(kind), index); }

// A canvas pixel in font units, limited to the work area.
SHORTPOINT ToDesign(const CEditWnd* view, int32_t x, int32_t y);
// A font-unit point on the canvas.
POINT ToCanvas(const CEditWnd* view, SHORTPOINT p);
// The view's master (0 for a blend).
inline int32_t Master(const CEditWnd* view) { return view->m_view.masterIndex < 0 ? 0 : view->m_view.masterIndex; }
// Point 0 of node i in master m.
SHORTPOINT NodePoint(const GLYPH* glyph, int32_t i, int32_t m, int32_t point = 0);
// The first and last node of node i's contour.
inline int32_t ContourFirst(const GLYPH* g, int32_t i) { return g->GetContourStart(i); }
inline int32_t ContourLast(const GLYPH* g, int32_t i) { return g->GetContourEnd(i); }
// The node before i in its contour (the contour's last for its first).
int32_t PrevInContour(const GLYPH* g, int32_t i);
// Whether the hit lies in the selection: a node itself, a control point
// (its node and the one before), a segment (both ends).
bool IsPartSelected(const GLYPH* g, int32_t node, int32_t sub, double t);
// Repaints the whole canvas.
void RepaintAll(CEditWnd* view);
// The element menus' commands on guides, hints, links, anchors, Delete and
// Properties (edit_element_items.cpp); false for other ids.
bool ElementItemCommand(EDITTOOL& tool, GLYPH* g, UINT id, int32_t n);

}  // namespace edit_tool
