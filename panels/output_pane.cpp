#include "panels/output_pane.h"

#include <algorithm>

void COutputEdit::AppendText(const std::string& line) {
  std::string text = GetWindowText();
  if (!text.empty()) text += "\r\n";
  text += line;
  // A read-only edit takes no typed replacement: the text is set whole,
  // with the caret at the end so that the last line shows.
  SetWindowText(text.c_str());
  SetSel(int32_t(text.size()), int32_t(text.size()));
}

void COutputEdit::Clear() { SetWindowText(""); }

BEGIN_MESSAGE_MAP(CMacroOutputBar, CDockablePane)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

int32_t CMacroOutputBar::OnCreate(CREATESTRUCT*) {
  if (!edit_.CreateControl(DIK_EDIT, 1, "", DIF_MULTILINE | DIF_READONLY, this)) return -1;
  edit_.SetReadOnly(1);
  return 0;
}

void CMacroOutputBar::OnSize(UINT, int32_t cx, int32_t cy) {
  if (edit_.IsCreated()) edit_.MoveWindow(1, kPaneCaption, std::max(0, cx - 2), std::max(0, cy - kPaneCaption - 1));
}
