// The Glyph menu's commands that make and name glyphs of the current font:
// Generate Glyphs, Rename Glyph, Generate Names, Generate Unicode and
// Clear Unicode.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_messages.h"
#include "app/main_frame.h"
#include "dialogs/add_glyph_dlg.h"
#include "dialogs/find_glyph_dlg.h"
#include "dialogs/generate_names_dlg.h"
#include "dialogs/rename_glyph_dlg.h"
#include "files/name_table_file.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "views/font/font_frame.h"

namespace {

// The LPARAM of QVFONT_CHANGED after glyphs were added; the other commands here send 0.
constexpr LPARAM kChangedGlyphs = 2;
constexpr UINT kStringClearText = 59525;
constexpr UINT kStringClearQuestion = 59526;
constexpr UINT kStringUnicodeText = 59527;
constexpr UINT kStringNamesText = 59544;
constexpr UINT kStringNamesCaption = 59545;
constexpr UINT kStringUnicodeCaption = 59546;
constexpr UINT kStringKeepUnicode = 56563;
constexpr UINT kStringCannotCreate = 61386;

}  // namespace

// The update handler for commands that need a current font; never checked.
void FMAIN::OnUpdateCurrentFontCommand(CCmdUI* ui) {
  ui->Enable(fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr);
  ui->SetCheck(0);
}

void FMAIN::OnSymbolGenerateGlyphs() {
  GenerateGlyphs(std::string());
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

// text preloads the dialog; cancelling or leaving it empty adds nothing and only returns focus to
// the view.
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
  // Announced before the report, so the views already show the new glyphs when the message
  // appears.
  SendMessage(QVFONT_CHANGED, WPARAM(fonts_.current), kChangedGlyphs);
  UpdateCaption();
  // Each entry whose numbers were cut is named once.
  std::string report;
  for (const std::string& p : problems) report += (report.empty() ? "" : "\n") + p;
  if (!report.empty()) ShowFrameMessage(report, std::string(), this);
}

void FMAIN::OnUpdateRenameGlyph(CCmdUI* ui) {
  // A negative answer from QVGLYPH_GETCURRENT means no current glyph, as RenameGlyph also assumes.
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

// ---- Glyph names and Unicode values ----

std::vector<uint32_t> FMAIN::FontWindowSelection(int32_t index) {
  // Returns the selection of the first window showing font index as one bit per glyph, or an empty
  // vector when there is none. Example: 40 glyphs give (40+31)/32+1 = 3 words, and glyph 35 sets
  // bit 3 of word 1.
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return {};
  for (CMDIChildWnd* child : GetChildren()) {
    const HWND h = child != nullptr ? child->GetSafeHwnd() : nullptr;
    if (h == nullptr || ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) != QVKIND_FONTWINDOW ||
        ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) != index)
      continue;
    auto* window = dynamic_cast<FCHART*>(child);
    if (window == nullptr) continue;
    std::vector<uint32_t> bits((size_t(font->GlyphCount()) + 31) / 32 + 1, 0u);
    for (int32_t g : window->SelectedGlyphIndexes())
      if (g >= 0 && g < font->GlyphCount()) bits[size_t(g) / 32] |= 1u << (g % 32);
    return bits;
  }
  return {};
}

// names picks Generate Names, false Generate Unicode; one dialog serves both.
void FMAIN::GenerateNamesOrUnicode(bool names) {
  const int32_t index = fonts_.current;
  FONT* font = fonts_.Count() > 0 ? fonts_.GetFont(index) : nullptr;
  if (font == nullptr) return;
  const std::string defaultName = GlobalOptions().NamesFileName;
  CGenerateDlg dialog(this, names ? IDD_GENERATE_NAMES : IDD_GENERATE_UNICODE);
  dialog.m_text = std::string(GetStringText(names ? kStringNamesText : kStringUnicodeText));
  dialog.m_caption = std::string(GetStringText(names ? kStringNamesCaption : kStringUnicodeCaption));
  if (!names) dialog.m_keepLabel = std::string(GetStringText(kStringKeepUnicode));
  const std::vector<uint32_t> selection = FontWindowSelection(index);
  dialog.m_selectionAvailable = !selection.empty();
  const bool ok = dialog.DoModal() == IDOK;
  const std::string chosen = dialog.ChosenFile();
  // Choosing the default file loads nothing: the current table is used as it is.
  const bool other = chosen != defaultName;
  // The chosen table, loaded before the program's own is let go.
  std::unique_ptr<NAMETABLE> table;
  if (other && (ok || dialog.m_useAsDefault)) {
    table = std::make_unique<NAMETABLE>();
    // A load result other than 1 drops the table, so the current one stays in use.
    if (LoadNameTable(*table, chosen.c_str()) != 1) table.reset();
  }
  // Kept so that a table used for this run alone can be swapped out again.
  NAMETABLE* before = CurrentNameTable();
  // Moves the loaded table into chosenNames_, which then owns it, and saves its file name to the
  // options as the default; does nothing when no table was loaded.
  auto makeDefault = [&]() {
    if (table == nullptr) return;
    chosenNames_ = std::move(table);
    SetCurrentNameTable(chosenNames_.get());
    std::snprintf(GlobalOptions().NamesFileName, sizeof GlobalOptions().NamesFileName, "%s", chosen.c_str());
    GlobalOptions().Save();
    SendMessage(QVOPTIONS_CHANGED, 0, 0);
  };
  // Cancelling can still make the chosen file the default, without generating.
  if (!ok) {
    if (dialog.m_useAsDefault) makeDefault();
    SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
    return;
  }
  if (table != nullptr) SetCurrentNameTable(table.get());
  const GENERATE_NAMES_SETTINGS& s = GenerateNamesSettings();
  // The selection is used only when a font window had one and the settings ask for it; otherwise
  // null is passed.
  const uint32_t* bits = s.onlySelected && !selection.empty() ? selection.data() : nullptr;
  if (names) font->GenerateNames(s.keepExisting ? 4 : 0, bits);
  else font->GenerateUnicode(8 | (s.keepExisting ? 1 : 0) | (s.privateUse ? 2 : 0), bits);
  // Unless it becomes the default, the table was current for this run only: the previous one is
  // put back and the local pointer frees the loaded table on return.
  if (table != nullptr) {
    if (dialog.m_useAsDefault) makeDefault();
    else SetCurrentNameTable(before);
  }
  font->SetModified(1);
  // In Unicode mode the cells are rebuilt; otherwise only new names remap the encoding.
  if (font->IsUnicodeMode()) font->UpdateCells();
  else if (names) font->MapEncoding();
  SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  UpdateCaption();
  if (!names) SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnClearUnicode() {
  const int32_t index = fonts_.current;
  FONT* font = fonts_.Count() > 0 ? fonts_.GetFont(index) : nullptr;
  if (font == nullptr) return;
  if (!AskFrameQuestion(std::string(GetStringText(kStringClearText)), std::string(GetStringText(kStringClearQuestion)),
                        this))
    return;
  font->ClearAllUnicodes();
  font->SetModified(1);
  if (font->IsUnicodeMode()) font->UpdateCells();
  SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  UpdateCaption();
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

// ---- Find ----

void FMAIN::OnUpdateEditFind(CCmdUI* ui) {
  ui->Enable(MDIGetActive() != nullptr && fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr);
  ui->SetCheck(0);
}

void FMAIN::OnEditFind() {
  const int32_t index = fonts_.current;
  FONT* font = fonts_.Count() > 0 ? fonts_.GetFont(index) : nullptr;
  CMDIChildWnd* child = MDIGetActive();
  if (font == nullptr || child == nullptr) return;
  CGetGlyphDlg dialog(this);
  dialog.font = font;
  dialog.font_index = index;
  dialog.actions = true;
  if (dialog.DoModal() != IDOK) return;
  // A found glyph is shown in the active window; otherwise a glyph is made from the searched text,
  // but only when the user asked to create it and the criterion lies from FIND_NAME through
  // FIND_UNICODE.
  if (dialog.result >= 0) {
    child->SendMessage(QVWINDOW_SETGLYPH, WPARAM(dialog.result), 0);
    return;
  }
  const int32_t criterion = FindGlyphSettings().criterion;
  if (!dialog.m_create || criterion < FIND_NAME || criterion > FIND_UNICODE) return;
  GLYPH* glyph = MakeSoughtGlyph(font, criterion, dialog.m_text);
  if (glyph == nullptr) {
    ShowFrameMessage(std::string(GetStringText(kStringCannotCreate)), std::string(), this);
    return;
  }
  // A negative index means the font did not take the glyph; nothing is announced then.
  const int32_t added = font->AddGlyph(glyph, 0);
  if (added < 0) return;
  // Only a glyph that was added marks the font modified.
  font->SetModified(1);
  SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  UpdateCaption();
  child->SendMessage(QVWINDOW_SETGLYPH, WPARAM(added), 0);
  child->SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}
