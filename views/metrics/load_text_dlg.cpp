/*
 * Backs the "Load Text" dialog: DDX moves the sample list and the second preview string between
 * the edit fields and the two string members. The open button is caught in OnCommand and runs a
 * file dialog, then LoadTextFile. LoadTextFile does the file work through the capped reader and
 * the line splitter, and returns any problem as text. The caller shows that text afterwards.
 */
#include "views/metrics/load_text_dlg.h"

#include <cstdio>
#include <vector>

#include "files/capped_file.h"
#include "files/metrics_data.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"

#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/ddx.h"
#include "platform/host/message_box.h"
#include "ui/last_folders.h"
#include "views/metrics/metrics_bar_text.h"

namespace {

constexpr size_t kLineLimit = 1023;
constexpr size_t kMostReads = 10000;
constexpr uint32_t kTextNotOpened = 65243;  // "%s could not be read: the list was kept."
constexpr uint32_t kReasonLineTooLong = 65244;  // "the line is longer than 1,023 characters"

constexpr uint32_t kTipOpen = 65245;        // "Open text file"
constexpr uint32_t kTextFilter = 65246;     // "Sample Text Files (*.txt)|*.txt||"
const char* const kFolderKey = "PreviewText";

}  // namespace

CPreviewOptions::CPreviewOptions(CWnd* parent) : CDialog(IDD_LOAD_TEXT, parent) {}

BOOL CPreviewOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* open = Control<CHostControl>(IDC_LOAD_TEXT_OPEN))
    open->SetTooltip(std::string(GetStringText(kTipOpen)).c_str());
  return 1;
}

void CPreviewOptions::DoDataExchange(CDataExchange* exchange) {
  DDX_Text(exchange, IDC_LOAD_TEXT_CONTENTS, contents);
  DDX_Text(exchange, IDC_LOAD_TEXT_SECOND, second_line);
}

// Only a click on the open button is handled here. Every other command goes on to the base dialog.
BOOL CPreviewOptions::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == IDC_LOAD_TEXT_OPEN && HIWORD(wparam) == BN_CLICKED) {
    OnOpenTextFile();
    return 1;
  }
  return CDialog::OnCommand(wparam, lparam);
}

bool CPreviewOptions::LoadTextFile(const std::string& path, std::string* message) {
  // The message is cleared first, so an empty message after the call means nothing went wrong.
  message->clear();
  std::string bytes;
  READ_ERROR error;
  std::vector<std::string> lines;
  // A read that fails returns before contents is touched, so the old list stays. A file that
  // cannot be opened gets the short screen text with the path. Any other read error gets the full
  // error text.
  if (ReadCappedFile(path.c_str(), bytes, kTextFileMostBytes, kReasonTextFileTooLarge, &error) != 0) {
    if (error.code == kReadErrorCannotOpen) {
      char text[2048];
      std::snprintf(text, sizeof text, std::string(GetStringText(kTextNotOpened)).c_str(),
                    PathToScreenText(path).c_str());
      *message = text;
    } else {
      *message = ReadErrorText(path.c_str(), error);
    }
    return false;
  }
  // A line error here does not stop the load. The lines already read still replace the list, the
  // call returns true, and the message says where the line was.
  ReadTextLines(bytes, kLineLimit, kMostReads, kReasonLineTooLong, &lines, &error);
  // A line cut at the limit is kept; the user is told where.
  if (error.IsSet()) *message = ReadErrorText(path.c_str(), error);
  contents.clear();
  // Each line gets CR LF, so three lines give "a\r\nb\r\nc\r\n", which is what the multi-line edit
  // field shows.
  for (const std::string& line : lines) contents += line + "\r\n";
  return true;
}

void CPreviewOptions::OnOpenTextFile() {
  const std::string filter(GetStringText(kTextFilter));
  CFileDialog dialog(1, "txt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter.c_str(), this);
  dialog.m_ofn.lpstrInitialDir = GetLastFolder(kFolderKey);
  if (dialog.DoModal() != IDOK) return;
  SetLastFolder(dialog.GetPathName(), kFolderKey);
  // This reads the fields before the load so that a second string typed in the dialog survives the
  // UpdateData(FALSE) below.
  UpdateData(TRUE);
  std::string message;
  LoadTextFile(dialog.GetPathName(), &message);
  UpdateData(FALSE);
  if (!message.empty()) AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
}
