#include "app/glyph_window_hooks.h"

#include "dialogs/change_weight_dlg.h"
#include "views/font/glyph_batch.h"
#include "views/glyph/edit_commands.h"

namespace {

bool AskChangeWeight(CWnd* parent, FONT* font, int32_t glyphIndex, CHANGE_WEIGHT_SETTINGS& settings) {
  CChangeWeightDlg dialog(parent);
  dialog.SetFont(font);
  dialog.SetGlyph(glyphIndex);
  if (dialog.DoModal() != IDOK) return false;
  settings = CChangeWeightDlg::settings;
  return true;
}

bool AskCleanUp(CWnd* parent, FONT* font, int32_t glyphIndex, CLEAN_UP_SETTINGS& settings) {
  CCleanUpDlg dialog(parent);
  dialog.SetFont(font);
  dialog.SetGlyph(glyphIndex);
  if (dialog.DoModal() != IDOK) return false;
  settings = CCleanUpDlg::settings;
  return true;
}

}  // namespace

void InstallGlyphWindowHooks() {
  SetChangeWeightPrompt(AskChangeWeight);
  SetCleanUpPrompt(AskCleanUp);
}
