// The audit problem prompt (see audit_prompt_dlg.h).
#include "dialogs/audit_prompt_dlg.h"

#include <algorithm>

#include "model/glyph/fa_list.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/system_metrics.h"

namespace {

// Added to both coordinates, moving the prompt right of and below the mark.
constexpr int32_t kAnchorOffset = 12;

// The window's client point on the screen, 12 px right and down.
POINT AnchorOf(CWnd* window, POINT point) {
  // A window with no handle leaves the point unconverted.
  if (window != nullptr && window->GetSafeHwnd() != nullptr) window->ClientToScreen(&point);
  return POINT{point.x + kAnchorOffset, point.y + kAnchorOffset};
}

// A negative id gives an empty string, so a problem without a title or text shows a blank field.
std::string StringText(int32_t id) { return id >= 0 ? std::string(GetStringText(uint32_t(id))) : std::string(); }

}  // namespace

BEGIN_MESSAGE_MAP(CVudoVudezDlg, CDialog)
  ON_BN_CLICKED(CVudoVudezDlg::kFixAll, CVudoVudezDlg::OnFixAll)
  ON_BN_CLICKED(CVudoVudezDlg::kNote, CVudoVudezDlg::OnNote)
END_MESSAGE_MAP()

CVudoVudezDlg::CVudoVudezDlg(CWnd* window, FA_BASE* problem, GLYPH* glyph, const VIEWPORT* view)
    : CDialog(kTemplate, window), problem_(problem), glyph_(glyph) {
  UseControl(kNote, note_);
  POINT at{0, 0};
  // With a null problem, the anchor is the window's client origin plus the offset, and the title
  // and text stay empty.
  if (problem != nullptr) {
    // The mark is recomputed for this view and glyph before it is read, then converted to screen
    // pixels by the view.
    if (glyph != nullptr) problem->UpdatePoint(view, glyph);
    __POINT<int32_t, int32_t> mark;
    problem->GetPoint(mark);
    if (view != nullptr) mark = view->ToScreenLong(mark);
    at = POINT{mark.x, mark.y};
    title = StringText(problem->title);
    text = StringText(problem->text);
  }
  anchor = AnchorOf(window, at);
}

CVudoVudezDlg::CVudoVudezDlg(UINT templateId, CWnd* window, POINT windowPoint, UINT messageId)
    : CDialog(templateId, window), full_(false) {
  anchor = AnchorOf(window, windowPoint);
  text = std::string(GetStringText(messageId));
}

POINT CVudoVudezDlg::Place(POINT anchor, SIZE dialog, SIZE screen) {
  int64_t left = anchor.x, top = anchor.y;
  // Sums are taken in 64 bits and clamped back. Example: anchor (1800, 900), dialog 300×200,
  // screen 1920×1080: 2100 > 1920 gives left 1800−324 = 1476, and 1100 > 1080 gives top 1080−200−1
  // = 879.
  if (left + dialog.cx > screen.cx) left -= int64_t(dialog.cx) + 24;
  if (top + dialog.cy > screen.cy) top = int64_t(screen.cy) - dialog.cy - 1;
  return POINT{int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)),
               int32_t(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX))};
}

BOOL CVudoVudezDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (full_) note_.SetImage(kNoteBitmap);
  if (CWnd* w = GetDlgItem(kTitle)) w->SetWindowText(title.c_str());
  if (CWnd* w = GetDlgItem(kText)) w->SetWindowText(text.c_str());
  if (full_) {
    if (CWnd* fix = GetDlgItem(kFix))
      ::EnableWindow(fix->GetSafeHwnd(), problem_ != nullptr && problem_->CanBeFixed() != 0);
  }
  // The size is measured after initialization so placement uses the dialog's actual window size.
  RECT r;
  GetWindowRect(&r);
  const SIZE size{r.right - r.left, r.bottom - r.top};
  const POINT at = Place(anchor, size, SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  MoveWindow(at.x, at.y, size.cx, size.cy);
  return TRUE;
}
