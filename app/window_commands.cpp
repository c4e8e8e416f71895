// The Window menu's own command: New Metrics Window.
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/cmd_ui.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/metrics/metrics_frame.h"

namespace {
constexpr uint32_t kStringPreviewMetrics = 59288;
}  // namespace

// The command is enabled only while at least one font is open; the handler checks the count again
// before doing anything.
void FMAIN::OnUpdateWindowNewMetrics(CCmdUI* ui) { ui->Enable(fonts_.Count() > 0); }

void FMAIN::OnWindowNewMetrics() {
  if (fonts_.Count() <= 0) return;
  CMDIChildWnd* active = MDIGetActive();
  const HWND activeWindow = active != nullptr ? active->GetSafeHwnd() : nullptr;
  // The active child reports its kind by message. With no active child the kind is 0, so a new
  // window for an existing font gets text made from an empty glyph list.
  const LRESULT kind = activeWindow != nullptr ? ::SendMessage(activeWindow, QVWINDOW_GETKIND, 0, 0) : 0;
  const int32_t index = fonts_.current;
  FONT* font = fonts_.GetFont(index);

  auto* frame = new FPREVIEW;
  const std::string caption(GetStringText(kStringPreviewMetrics));
  if (!frame->Create(caption.c_str(), this)) {
    // A window that was never made is the caller's to free.
    if (frame->GetSafeHwnd() == nullptr) delete frame;
    return;
  }
  const HWND h = frame->GetSafeHwnd();
  ::SendMessage(h, QVWINDOW_SETFONT, WPARAM(index), 0);

  if (font != nullptr && kind == QVKIND_METRICSWINDOW) {
    // A metrics window's text is copied as it is.
    const FPREVIEW* other = static_cast<FPREVIEW*>(active);
    if (other->view != nullptr) frame->SetTextW(other->view->mainText, 0);
  } else if (font != nullptr) {
    std::vector<int32_t> glyphs;
    if (kind == kKindGlyphWindow) {
      // A glyph window's current glyph is used only when it lies within the font's glyph count.
      const int32_t glyph = int32_t(::SendMessage(activeWindow, QVWINDOW_GETGLYPH, 0, 0));
      if (glyph >= 0 && glyph < font->GlyphCount()) glyphs.push_back(glyph);
    } else if (kind == QVKIND_FONTWINDOW) {
      CFontChart* chart = static_cast<FCHART*>(active)->GetChart();
      if (chart != nullptr && chart->HasSelection()) {
        const int32_t first = chart->GetFirstSelected(), last = chart->GetLastSelected();
        // Selected cells between the first and last selected cell are taken in order, stopping
        // once kMaxGlyphs glyphs are collected; cells whose glyph falls outside the font are
        // skipped.
        for (int32_t cell = first; cell >= 0 && cell <= last && glyphs.size() < size_t(WPREVIEW::kMaxGlyphs); cell++) {
          if (!chart->IsSelected(cell)) continue;
          const int32_t glyph = font->CellToGlyph(cell);
          if (glyph >= 0 && glyph < font->GlyphCount()) glyphs.push_back(glyph);
        }
      }
    }
    const std::string text = NewMetricsWindowText(*font, glyphs.data(), int32_t(glyphs.size()));
    frame->SetText(text.c_str(), 0);
  }
  // The frame is registered with the font's index before the focus notice is posted, so the view
  // gets focus only after this handler returns.
  AddWindowToPanels(frame, index);
  ::PostMessage(h, QVFRAME_NOTIFY, kNotifyFocusView, 0);
}
