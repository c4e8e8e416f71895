/*
 * Shows an open or save file dialog, starting in the folder remembered under folderKey.
 */
#include "views/metrics/class_file_prompt.h"

#include "platform/host/common_dialogs.h"
#include "ui/last_folders.h"
#include "ui/res_string.h"

std::string AskClassFilePath(CWnd* owner, bool open, const char* extension, UINT filterText, const char* folderKey) {
  const std::string filter = GetResString(filterText);
  const uint32_t flags = (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT) | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  CFileDialog dialog(open ? TRUE : FALSE, extension, nullptr, flags, filter.c_str(), owner);
  const std::string folder = GetLastFolder(folderKey);
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return {};
  // The folder is remembered only after OK; Cancel returns an empty string and leaves it
  // unchanged.
  SetLastFolder(dialog.GetPathName(), folderKey);
  return dialog.GetPathName();
}
