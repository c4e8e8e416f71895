// The main frame's numbered recent-file items in the File menu.
#include <unistd.h>

#include <climits>
#include <string>

#include "app/main_frame.h"
#include "app/recent_file_list.h"

namespace {

std::string CurrentFolder() {
  char folder[PATH_MAX];
  return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string();
}

}  // namespace

void FMAIN::UpdateRecentFileMenu() {
  CMenu* bar = GetMenu();
  CMenu* file = bar != nullptr ? bar->GetSubMenu(0) : nullptr;
  if (file != nullptr) recent_->UpdateMenu(*file, CurrentFolder());
}

void FMAIN::OnOpenRecentFile(UINT id) {
  const int32_t index = int32_t(id - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= recent_->GetSize()) return;
  // A copy: opening moves the entry to the front.
  const std::string path = recent_->GetPath(index);
  if (OpenFontFile(path.c_str(), kOpenRemember | kOpenRunMacro) == 0) {
    // The reason was shown; the entry that no longer opens goes.
    if (index < recent_->GetSize() && recent_->GetPath(index) == path) recent_->Remove(index);
    UpdateRecentFileMenu();
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnUpdateRecentFile(CCmdUI* ui) {
  ui->Enable(int32_t(ui->m_nID - ID_FILE_MRU_FILE1) < recent_->GetSize());
}
