// "Load Text": the metrics window's list of sample texts (one a line) and
// its second sample string, with a button that fills the list from a text
// file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"

enum : int32_t {
  IDD_LOAD_TEXT = 402,
  IDC_LOAD_TEXT_CONTENTS = 1806,
  IDC_LOAD_TEXT_OPEN = 1232,
  IDC_LOAD_TEXT_SECOND = 1857,
};

class CPreviewOptions : public CDialog {
 public:
  explicit CPreviewOptions(CWnd* parent = nullptr);

  std::string contents;     // the list, lines ended by CR LF
  std::string second_line;  // the second preview string

  // The list from a text file: at most 10,000 lines, empty ones skipped,
  // each at most 1,023 characters. A file that cannot be read or holds a
  // longer line keeps the list as it was, and *message says why and where;
  // false then (the message is empty on success).
  bool LoadTextFile(const std::string& path, std::string* message);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  void OnOpenTextFile();
};
