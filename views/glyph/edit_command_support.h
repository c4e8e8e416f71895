// What the glyph window's editing commands share: the shown glyph and its
// canvas, the edit protocol's messages and the state the enable rules read.
#pragma once

#include <cstdint>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_complete.h"

namespace edit_commands {

inline constexpr uint32_t kLockOutline = 0x10;
inline constexpr uint32_t kLockMetrics = 0x20;
inline constexpr uint32_t kLockComponents = 0x80;
// The undo kind of selection-only changes: the glyph is not marked modified.
inline constexpr int32_t kUndoSelection = 10003;

inline LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main ? SendMessage(main, message, wparam, lparam) : 0;
}

// The shown glyph of a frame, or none.
// The Background layer's bit of the layer word: the background image.
constexpr uint32_t kLayerBackgroundImage = 0x80;

struct SHOWN {
  CCompleteEditFrame& frame;
  CEditWnd* canvas = nullptr;
  GLYPH* glyph = nullptr;
  FONT* font = nullptr;
  int32_t index = -1;

  explicit SHOWN(CCompleteEditFrame& f) : frame(f) {
    canvas = f.GetCanvas();
    if (canvas != nullptr && f.HasGlyph()) {
      glyph = canvas->m_glyph;
      font = canvas->m_font;
      index = canvas->m_glyphIndex;
    }
  }
  bool Ok() const { return glyph != nullptr; }
  bool Locked(uint32_t bits) const { return frame.TestLockFlag(bits); }
  int32_t ToolKind() const { return canvas != nullptr ? canvas->GetToolKind() : 0; }
  // The view's master, -1 while a blend is shown.
  int32_t Master() const { return canvas != nullptr ? canvas->m_view.masterIndex : 0; }
  int32_t MasterOrZero() const { return Master() >= 0 ? Master() : 0; }
  void SaveUndo(int32_t kind = 0) const { ToMain(QVGLYPH_SAVEUNDO, WPARAM(index), kind); }
  void Changed() const {
    canvas->Invalidate(1);
    ToMain(QVGLYPH_CHANGED, WPARAM(index), reinterpret_cast<LPARAM>(canvas));
  }
  void ShowProperties() const { ToMain(QVPROPERTIES_SHOW, 0, reinterpret_cast<LPARAM>(canvas)); }
};

// Whether some window holds the mouse capture: editing commands wait.
inline bool Captured() { return GetCapture() != nullptr; }

}  // namespace edit_commands
