// The note window.
#include "ui/note_dlg.h"

#include <algorithm>

#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/system_metrics.h"

POINT PlaceNoteWindow(POINT at, const RECT& screen) {
  // Example: at (1800, 950) on a 1920 by 1080 screen, x becomes 1720 and y 880. The left and top
  // clamps come last, so on a screen narrower than 200 the window is pinned to the left edge.
  POINT p = at;
  if (p.x + kNoteWindowSize > screen.right) p.x = screen.right - kNoteWindowSize;
  if (p.y + kNoteWindowSize > screen.bottom) p.y = screen.bottom - kNoteWindowSize;
  p.x = std::max(p.x, screen.left);
  p.y = std::max(p.y, screen.top);
  return p;
}

CNoteDlg::CNoteDlg(CWnd* parent) : CDialog(kNoteDialogTemplate, parent) { UseControl(ID_NOTE_EDIT, edit_); }

BOOL CNoteDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (popup) SetWindowText("Note");
  if (viewer) ::EnableWindow(GetSafeHwnd(), false);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const POINT p = PlaceNoteWindow(position, screen);
  SetWindowPos(GetSafeHwnd(), nullptr, p.x, p.y, kNoteWindowSize, kNoteWindowSize, SWP_NOZORDER | SWP_NOACTIVATE);
  edit_.SetWindowText(text.c_str());
  edit_.SetFocus();
  edit_.SetSel(int32_t(text.size()), int32_t(text.size()));
  // Returns 0 because focus was put in the edit by hand; the caret sits at the end of the text.
  return 0;
}

void CNoteDlg::OnOK() {
  text = edit_.GetWindowText();
  if (!popup) {
    // Inside the note frame: the main frame takes the text to the glyph.
    ::SendMessage(GetMainWindow(), QVPLACEEDIT_DONE, 1, 0);
    return;
  }
  CDialog::OnOK();
}

void CNoteDlg::OnCancel() {
  // Escape keeps what was typed, as OK does.
  if (viewer) {
    // A viewer has nothing to keep, so Escape only closes it.
    CDialog::OnCancel();
    return;
  }
  OnOK();
}
