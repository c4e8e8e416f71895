#include "app/glyph_window_hooks.h"

#include "dialogs/change_weight_dlg.h"
#include "dialogs/find_outline_dlg.h"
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

void RunFindOutline(CWnd* parent, FONT* font) {
  CFindDialog dialog(parent);
  dialog.SetFont(font);
  dialog.DoModal();
}

}  // namespace

void InstallGlyphWindowHooks() {
  SetChangeWeightPrompt(AskChangeWeight);
  SetFindOutlinePrompt(RunFindOutline);
}
