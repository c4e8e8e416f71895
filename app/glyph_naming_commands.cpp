// The Glyph menu's commands that make and name glyphs of the current font:
// Generate Glyphs and Rename Glyph.
#include <string>
#include <vector>

#include "app/frame_messages.h"
#include "app/main_frame.h"
#include "dialogs/add_glyph_dlg.h"
#include "dialogs/rename_glyph_dlg.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "platform/core/messages.h"

namespace {

constexpr LPARAM kChangedGlyphs = 2;

}  // namespace

void FMAIN::OnUpdateCurrentFontCommand(CCmdUI* ui) {
  ui->Enable(fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr);
  ui->SetCheck(0);
}

void FMAIN::OnSymbolGenerateGlyphs() {
  GenerateGlyphs(std::string());
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::GenerateGlyphs(const std::string& text) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return;
  CAddGlyph dialog(this);
  dialog.source = font;
  dialog.m_text = text;
  if (dialog.DoModal() != IDOK || dialog.m_text.empty()) {
    SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
    return;
  }
  std::vector<std::string> problems;
  AddGeneratedGlyphs(font, dialog.m_text, AddGlyphSettings(), &problems);
  SendMessage(QVFONT_CHANGED, WPARAM(fonts_.current), kChangedGlyphs);
  UpdateCaption();
  // Each entry whose numbers were cut is named once.
  std::string report;
  for (const std::string& p : problems) report += (report.empty() ? "" : "\n") + p;
  if (!report.empty()) ShowFrameMessage(report, std::string(), this);
}

void FMAIN::OnUpdateRenameGlyph(CCmdUI* ui) {
  ui->Enable(fonts_.Count() > 0 && SendMessage(QVGLYPH_GETCURRENT, 0, 0) >= 0);
  ui->SetCheck(0);
}

void FMAIN::RenameGlyph() {
  const int32_t index = fonts_.current;
  const int32_t glyph = int32_t(SendMessage(QVGLYPH_GETCURRENT, 0, 0));
  FONT* font = index >= 0 ? fonts_.GetFont(index) : nullptr;
  if (font == nullptr || glyph < 0) return;
  CRenameGlyph dialog(this);
  dialog.font = font;
  dialog.font_index = index;
  dialog.glyph_index = glyph;
  dialog.DoModal();
  UpdateCaption();
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}
