// What the edit tool's mode branches and its short-lived line and marker
// tools share beyond the edit tool's own helpers (edit_internal.h) and the
// framework's (tools/base/tool_support.h): the notification codes, the
// prompts, the start of a drag and the client rectangle.
#pragma once

#include <cstdint>

#include "platform/host/cursors.h"
#include "tools/edit/edit_internal.h"
#include "views/glyph/edit_wnd.h"

namespace edit_subtools {

// QVFRAME_NOTIFY codes these tools send.
inline constexpr WPARAM kNotifyAnchorsChanged = 2015;  // anchors added or deleted

// Prompts of the sub-tools.
inline constexpr int32_t kPromptBaseline = 22012;
inline constexpr int32_t kPromptLeftMargin = 22013;
inline constexpr int32_t kPromptRightMargin = 22014;
inline constexpr int32_t kPromptCaret = 22032;
inline constexpr int32_t kPromptMarker = 22034;
inline constexpr int32_t kPromptZero = 22037;

// Messages to the main window.
using edit_tool::Main;

// The start every line and marker tool makes in its constructor: its
// cursor, the drag active with the mouse captured, the area the painters
// now leave the dragged object out of repainted at once, then the XOR
// feedback drawn over it.
template <class INVALIDATE, class DRAW>
void StartDrag(TOOL& tool, uint32_t cursorId, INVALIDATE invalidate, DRAW draw) {
  tool.cursor = LoadCursor(cursorId);
  tool.RefreshCursor();
  tool.active = 1;
  tool.view->SetCapture();
  invalidate();
  tool.view->UpdateWindow();
  draw();
}

inline RECT ClientOf(const CEditWnd* canvas) {
  RECT r{0, 0, 0, 0};
  canvas->GetClientRect(&r);
  return r;
}

}  // namespace edit_subtools
