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

void CFontFileDialog::OnFileNameChange() { ShowFontName(*this, current_); }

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
