/*
 * Lists the names of glyphs that class texts refer to but the font lacks, and turns the user's
 * choice into the readers' codes. ConfirmMissingClassGlyphs builds the dialog, runs it modally,
 * and records a "Create" answer in a file-level flag that callers read through
 * GetClassGlyphsCreated. The Remove button ends the dialog with the Remove code itself.
 */
#include "ui/class_glyphs_dlg.h"

#include <utility>

#include "platform/host/controls.h"

namespace {

bool g_glyphsCreated = false;

}  // namespace

BEGIN_MESSAGE_MAP(CMissingClassGlyphsDlg, CDialog)
  ON_BN_CLICKED(CMissingClassGlyphsDlg::kRemove, CMissingClassGlyphsDlg::OnRemove)
END_MESSAGE_MAP()

CMissingClassGlyphsDlg::CMissingClassGlyphsDlg(std::vector<std::string> names, CWnd* parent)
    : CDialog(kTemplate, parent), names_(std::move(names)) {}

BOOL CMissingClassGlyphsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* list = Control<CListBox>(kNames))
    for (const std::string& name : names_) list->AddString(name.c_str());
  return TRUE;
}

void CMissingClassGlyphsDlg::OnRemove() { EndDialog(kMissingGlyphsRemove); }

bool GetClassGlyphsCreated() { return g_glyphsCreated; }
void SetClassGlyphsCreated(bool created) { g_glyphsCreated = created; }

int32_t ConfirmMissingClassGlyphs(const std::vector<std::string>& names, CWnd* parent) {
  if (names.empty()) return kMissingGlyphsNothing;
  CMissingClassGlyphsDlg dialog(names, parent);
  const intptr_t answer = dialog.DoModal();
  // The flag is only raised here, never lowered, so it stays set until a caller resets it with
  // SetClassGlyphsCreated(false).
  if (answer == kMissingGlyphsCreate) {
    SetClassGlyphsCreated(true);
    return kMissingGlyphsCreate;
  }
  if (answer == kMissingGlyphsRemove) return kMissingGlyphsRemove;
  return kMissingGlyphsNothing;
}
