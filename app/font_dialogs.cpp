#include "app/font_dialogs.h"

#include "files/font_list.h"
#include "platform/host/controls.h"

namespace {

constexpr int32_t kFontNameLine = 1153;
constexpr int32_t kFontCloseName = 1481;
constexpr int32_t kRecoverText = 1000;

// The font-name line for a newly selected path (the same path is not read
// twice; case matters, as it does for the file system).
void ShowFontName(CFileDialog& dialog, std::string& current) {
  const std::string path = dialog.GetPathName();
  if (path == current) return;
  current = path;
  char name[512] = {};
  ReadFontFileInfo(path.c_str(), name, int32_t(sizeof name));
  if (CWnd* line = dialog.GetDlgItem(kFontNameLine)) line->SetWindowText(name);
}

}  // namespace

int32_t CFontFileDialog::previewEnabled = 1;

BEGIN_MESSAGE_MAP(CFontFileDialog, CFileDialog)
  ON_BN_CLICKED(CFontFileDialog::kPreviewBox, OnPreviewClicked)
END_MESSAGE_MAP()

BOOL CFontFileDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // Save As's area has no sample; a kept area keeps its pane.
  if (GetDlgItem(kPreviewPlace) != nullptr && !preview_.IsCreated()) {
    RECT none{0, 0, 0, 0};
    if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId))
      PlaceWindowOver(kPreviewPlace, preview_, 160, 40);
  }
  if (auto* box = Control<CButton>(kPreviewBox)) box->SetCheck(previewEnabled ? BST_CHECKED : BST_UNCHECKED);
  preview_.filePath.clear();
  ShowPreview();
  return TRUE;
}

void CFontFileDialog::OnFileNameChange() {
  const std::string before = current_;
  ShowFontName(*this, current_);
  if (current_ == before) return;
  // A path without an extension (a folder, a name being typed) shows nothing.
  const size_t slash = current_.rfind('/');
  const size_t dot = current_.rfind('.');
  previewPath_ = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? current_ : std::string();
  ShowPreview();
}

void CFontFileDialog::OnPreviewClicked() {
  if (auto* box = Control<CButton>(kPreviewBox)) previewEnabled = box->GetCheck() == BST_CHECKED ? 1 : 0;
  ShowPreview();
}

void CFontFileDialog::ShowPreview() {
  if (!preview_.GetSafeHwnd()) return;
  preview_.fontModel = nullptr;
  preview_.filePath = previewEnabled ? previewPath_ : std::string();
  ::EnableWindow(preview_.GetSafeHwnd(), previewEnabled != 0);
  preview_.Update();
  preview_.Invalidate();
}

BEGIN_MESSAGE_MAP(CGenerateFileDialog, CFontFileDialog)
  ON_BN_CLICKED(CGenerateFileDialog::kInstallBox, OnInstallClicked)
END_MESSAGE_MAP()

void CGenerateFileDialog::OnInstallClicked() {
  if (auto* box = Control<CButton>(kInstallBox)) installFlag = box->GetCheck() == BST_CHECKED ? 1 : 0;
}

BEGIN_MESSAGE_MAP(CFontClose, CDialog)
  ON_BN_CLICKED(CFontClose::kSaveButton, OnSave)
END_MESSAGE_MAP()

BOOL CFontClose::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* name = GetDlgItem(kFontCloseName)) name->SetWindowText(fontName.c_str());
  return TRUE;
}

void CFontClose::OnSave() { EndDialog(6); }

BOOL CRecoverFontDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* line = GetDlgItem(kRecoverText)) line->SetWindowText(text.c_str());
  return TRUE;
}
