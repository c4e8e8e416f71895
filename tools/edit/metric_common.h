// What the edit tool's mode branches and its short-lived line and marker
// tools share beyond the edit tool's own helpers (edit_internal.h) and the
// framework's (tools/base/tool_support.h): the notification codes, the
// prompts and the client rectangle.
#pragma once

#include <cstdint>

#include "tools/edit/edit_internal.h"
#include "views/glyph/edit_wnd.h"

namespace edit_subtools {

// QVFRAME_NOTIFY codes these tools send.
inline constexpr WPARAM kNotifyLayer = 2038;          // the layer worked on (0 outline, 1 metrics)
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

inline RECT ClientOf(const CEditWnd* canvas) {
  RECT r{0, 0, 0, 0};
  canvas->GetClientRect(&r);
  return r;
}

}  // namespace edit_subtools
