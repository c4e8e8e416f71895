#include "app/glyph_window_hooks.h"

#include "dialogs/change_weight_dlg.h"
#include "dialogs/find_outline_dlg.h"
#include "views/font/glyph_batch.h"
#include "views/glyph/edit_commands.h"

namespace {

// Runs the preview dialog over the font's glyph; on OK its run-wide
// settings are the answer.
template <class DIALOG, class SETTINGS>
bool Ask(CWnd* parent, FONT* font, int32_t glyphIndex, SETTINGS& settings) {
  DIALOG dialog(parent);
  dialog.SetFont(font);
  dialog.SetGlyph(glyphIndex);
  if (dialog.DoModal() != IDOK) return false;
  settings = DIALOG::settings;
  return true;
}

void RunFindOutline(CWnd* parent, FONT* font) {
  CFindDialog dialog(parent);
  dialog.SetFont(font);
  dialog.DoModal();
}

}  // namespace

void InstallGlyphWindowHooks() {
  SetChangeWeightPrompt(Ask<CChangeWeightDlg, CHANGE_WEIGHT_SETTINGS>);
  SetCleanUpPrompt(Ask<CCleanUpDlg, CLEAN_UP_SETTINGS>);
  SetFindOutlinePrompt(RunFindOutline);
}
