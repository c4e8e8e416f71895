// The Merge Fonts dialog (see merge_fonts_dlg.h).
#include "dialogs/merge_fonts_dlg.h"

#include <cstdio>
#include <string>

#include "ui/open_fonts.h"
#include "model/font/font.h"
#include "outline/font/merge_fonts.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/font_preview.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kStringSample = 20005;
constexpr uint32_t kStringSelectedFont = 56159;
constexpr int32_t kPreviewId = 2001;

}  // namespace

// Statics keep the clash choice and mark option between uses. Clash choice 2 selects
// mfOVERLAP_RENAME_DEST in OnOK's table.
int32_t CMergeFontsDlg::clashChoice = 2;
int32_t CMergeFontsDlg::markResult = 1;

BEGIN_MESSAGE_MAP(CMergeFontsDlg, CDialog)
  ON_LBN_SELCHANGE(CMergeFontsDlg::kFonts, CMergeFontsDlg::OnFontSelected)
  ON_LBN_DBLCLK(CMergeFontsDlg::kFonts, CMergeFontsDlg::OnOK)
END_MESSAGE_MAP()

CMergeFontsDlg::CMergeFontsDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CMergeFontsDlg::~CMergeFontsDlg() = default;

// Binds the combo's index and the checkbox to those statics.
void CMergeFontsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, kClash, clashChoice);
  DDX_Check(dx, kMark, markResult);
}

BOOL CMergeFontsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = Control<CListBox>(kFonts);
  ListOpenFonts(list, target_);
  preview_ = std::make_unique<CFontPreview>();
  RECT none{0, 0, 0, 0};
  if (preview_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId))
    PlaceWindowOver(kPreview, *preview_, 200, 60);
  preview_->SetText(GetResString(kStringSample).c_str());
  // Selects the first font before UpdateData(FALSE) fills the controls and OnFontSelected loads
  // its preview.
  if (list != nullptr && list->GetCount() > 0) list->SetCurSel(0);
  UpdateData(FALSE);
  OnFontSelected();
  return TRUE;
}

void CMergeFontsDlg::OnFontSelected() {
  // Saving the controls first keeps the closing UpdateData(FALSE) from overwriting the user's
  // clash and mark choices.
  UpdateData(TRUE);
  const auto* list = Control<CListBox>(kFonts);
  const int32_t entry = list != nullptr ? list->GetCurSel() : -1;
  // Item data holds the index that OpenFontAt takes. With no selection, the index is -1 and the
  // preview gets no font.
  sourceIndex = entry >= 0 ? int32_t(list->GetItemData(entry)) : -1;
  FONT* f = sourceIndex >= 0 ? OpenFontAt(sourceIndex) : nullptr;
  if (preview_ != nullptr) {
    preview_->Attach(f, TRUE);
    if (preview_->IsCreated()) preview_->Invalidate(TRUE);
  }
  if (entry >= 0) {
    std::string text;
    list->GetText(entry, &text);
    char line[512];
    // The resource string is a format with the font's list text in place of its argument, cut to
    // 511 characters.
    std::snprintf(line, sizeof line, GetResString(kStringSelectedFont).c_str(), text.c_str());
    if (CWnd* w = GetDlgItem(kSelected)) w->SetWindowText(line);
  }
  UpdateData(FALSE);
}

void CMergeFontsDlg::OnOK() {
  UpdateData(TRUE);
  const auto* list = Control<CListBox>(kFonts);
  const int32_t entry = list != nullptr ? list->GetCurSel() : -1;
  sourceIndex = entry >= 0 ? int32_t(list->GetItemData(entry)) : -1;
  static constexpr uint32_t kClashFlags[4] = {mfOVERLAP_REPLACE, mfOVERLAP_SKIP, mfOVERLAP_RENAME_DEST,
                                              mfOVERLAP_RENAME_SOURCE};
  // A clash choice outside 0..3 falls back to entry 2, mfOVERLAP_RENAME_DEST. Double-clicking a
  // font also ends here.
  options = (markResult ? mfMARK_RESULT : 0) | kClashFlags[clashChoice >= 0 && clashChoice < 4 ? clashChoice : 2];
  EndDialog(IDOK);
}
