/*
 * Shows long operations in one program-wide status window with a percent bar and a Cancel button.
 * ProgressCreate makes or reuses the window object and hands model code its services.
 * ProgressBegin and ProgressEnd then nest by a depth count, and only the outermost pair opens the
 * window and locks the interface, then closes it and restores focus. Every setter and service acts
 * only while a span is open, and ProgressPump, called around updates, lets the program's and the
 * desktop's messages through so that the window repaints and Cancel can be pressed.
 */
#include "ui/progress.h"

#include <chrono>

#include "model/base/progress.h"
#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/host/ddx.h"
#include "platform/host/host_app.h"
#include "render/canvas.h"
#include "ui/res_string.h"

// The bar -----------------------------------------------------------------------------------

void PaintPercentBar(HDC dc, const RECT& rect, int32_t percent) {
  {
    // The canvas lives only in this block, so it is gone before the bar is filled with plain GDI
    // calls on the same dc.
    CANVAS_PAINT paint;
    paint.hdc = dc;
    paint.rcPaint = rect;
    CANVAS canvas(paint);
    canvas.Frame3DDown(rect);
  }
  RECT inner{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  int64_t width = int64_t{inner.right} - inner.left;
  // The product is taken in 64 bits so it cannot overflow; an inner width of 200 at 37% puts the
  // split 74 pixels from the left.
  auto split = static_cast<int32_t>(inner.left + width * percent / 100);
  HBRUSH blue = CreateSolidBrush(0xFF0000);
  HBRUSH grey = CreateSolidBrush(0x808080);
  RECT done{inner.left, inner.top, split, inner.bottom};
  RECT rest{split, inner.top, inner.right, inner.bottom};
  // At 0% or 100% one part is empty and is not filled.
  if (done.right > done.left) FillRect(dc, &done, blue);
  if (rest.right > rest.left) FillRect(dc, &rest, grey);
  DeleteObject(blue);
  DeleteObject(grey);
}

void CPercent::DrawItem(DRAWITEMSTRUCT* item) { PaintPercentBar(item->hDC, item->rcItem, percent); }

// The window ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStatusDlg, CDialog)
  ON_BN_CLICKED(IDC_PROGRESS_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CStatusDlg::CStatusDlg(CWnd* parent) : CDialog(IDD_PROGRESS, parent) { UseControl(IDC_PROGRESS_BAR, m_bar); }

void CStatusDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROGRESS_MESSAGE, m_message);
  DDX_Text(dx, IDC_PROGRESS_PERCENT, m_percentText);
}

BOOL CStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  *m_cancelFlag = 0;
  return 1;
}

void CStatusDlg::OnCancelButton() { *m_cancelFlag = 1; }

void CStatusDlg::SetTitle(const std::string& title) { SetWindowText(title.c_str()); }

void CStatusDlg::SetMessage(const std::string& message) {
  m_message = message;
  if (IsCreated()) UpdateData(FALSE);
}

void CStatusDlg::SetRange(int32_t lo, int32_t hi) {
  m_rangeLo = lo;
  m_rangeHi = hi;
  // A new range restarts at its low end, 0%.
  SetPos(lo);
}

void CStatusDlg::SetPos(int32_t pos) {
  int64_t span = int64_t{m_rangeHi} - m_rangeLo;
  // Range 0..200 at position 50 gives 25%; an empty range gives 0%, and positions outside the
  // range are held to 0..100.
  int64_t percent = span == 0 ? 0 : (int64_t{pos} - m_rangeLo) * 100 / span;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  SetPercent(static_cast<int32_t>(percent));
}

void CStatusDlg::SetPercent(int32_t percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // An unchanged percentage costs nothing, which keeps frequent calls cheap.
  if (percent == m_bar.percent) return;
  m_percentText = std::to_string(percent) + "%";
  m_bar.percent = percent;
  if (m_bar.IsCreated()) m_bar.Invalidate(TRUE);
  if (IsCreated()) UpdateData(FALSE);
}

// The shared window ---------------------------------------------------------------------------

namespace {

constexpr std::chrono::milliseconds kHostPumpInterval{10};

struct SharedProgress {
  std::unique_ptr<CStatusDlg> window;
  int32_t depth = 0;
  std::chrono::steady_clock::time_point lastHostPump;
};

SharedProgress& Shared() {
  static SharedProgress shared;
  return shared;
}

CStatusDlg* Active() {
  SharedProgress& s = Shared();
  // A window object alone is not enough: between spans Active is null and every setter and service
  // does nothing.
  return s.window && s.depth > 0 ? s.window.get() : nullptr;
}

int32_t CancelState() {
  CStatusDlg* w = Active();
  return w ? *w->m_cancelFlag : 0;
}

// The services model code reaches through model/base/progress.h.
int32_t ServiceCallback(int32_t kind, int32_t value) {
  ProgressPump();
  if (!Active()) return 0;
  // Kind 0 only asks about Cancel and kind 1 also sets the position; both, like any other kind,
  // answer whether Cancel was pressed.
  if (kind == 0) return CancelState();
  if (kind == 1) ProgressSetPos(value);
  ProgressPump();
  return CancelState();
}

int32_t ServiceIsCancelled() { return CancelState(); }

void ServiceSetPercent(int32_t percent) {
  if (!Active()) return;
  ProgressPump();
  if (CStatusDlg* w = Active()) w->SetPercent(percent);
  ProgressPump();
}

const PROGRESS_SERVICES kServices = {&ServiceCallback, &ServiceIsCancelled, &ServiceSetPercent};

// The window is made anew for each outermost span (a window lives once);
// what the object holds between spans (message, percentage, range, owner)
// carries over to the new object.
void RenewWindow() {
  SharedProgress& s = Shared();
  std::unique_ptr<CStatusDlg> fresh = std::make_unique<CStatusDlg>(s.window->m_createParent);
  fresh->m_createParent = s.window->m_createParent;
  fresh->m_message = s.window->m_message;
  fresh->m_percentText = s.window->m_percentText;
  fresh->m_bar.percent = s.window->m_bar.percent;
  fresh->m_rangeLo = s.window->m_rangeLo;
  fresh->m_rangeHi = s.window->m_rangeHi;
  s.window = std::move(fresh);
}

}  // namespace

CStatusDlg* ProgressCreate(CWnd* parent) {
  SharedProgress& s = Shared();
  // An existing object is kept and only gets the new parent; the depth starts again at 0.
  if (!s.window) s.window = std::make_unique<CStatusDlg>(parent);
  s.window->m_createParent = parent;
  s.depth = 0;
  SetProgressServices(&kServices);
  return s.window.get();
}

void ProgressDestroy() {
  SharedProgress& s = Shared();
  // The interface is unlocked only when a span had locked it.
  if (s.window && s.depth > 0) LockInterface(false);
  if (s.window && s.window->IsCreated()) s.window->DestroyWindow();
  s.window.reset();
  s.depth = 0;
  SetProgressServices(nullptr);
}

CStatusDlg* ProgressWindow() { return Shared().window.get(); }

int32_t ProgressDepth() { return Shared().depth; }

LRESULT ProgressBegin() {
  SharedProgress& s = Shared();
  if (!s.window) return 0;
  if (s.depth > 0) {
    // An inner operation: a fresh bar, but the outer one's lock, focus and
    // Cancel stay.
    ++s.depth;
    s.window->SetPercent(0);
    s.window->SetRange(0, 100);
    return 0;
  }
  if (!s.window->IsCreated()) {
    // A window handle lives once: an object whose window was closed makes
    // way for a new one.
    if (!IsWindow(s.window->GetHandle())) RenewWindow();
    s.window->Create(IDD_PROGRESS, s.window->m_createParent);
  }
  CStatusDlg& w = *s.window;
  ++s.depth;
  // Focus and its top-level window are saved for ProgressEnd to give back.
  w.m_prevFocus = GetFocus();
  *w.m_cancelFlag = 0;
  w.m_prevActive = w.m_prevFocus ? GetAncestor(w.m_prevFocus, GA_ROOT) : nullptr;
  if (w.IsCreated()) {
    w.ShowWindow(SW_SHOWNORMAL);
    BringToTop(w.GetSafeHwnd());
  }
  w.SetPercent(0);
  w.SetRange(0, 100);
  LockInterface(true, w.GetSafeHwnd());
  // The zero time lets the first pump reach the desktop's events at once.
  s.lastHostPump = {};
  // The main window's answer to the lock message becomes Begin's result.
  return ::SendMessage(GetMainWindow(), QVFRAME_LOCKUI, 1, reinterpret_cast<LPARAM>(w.GetSafeHwnd()));
}

LRESULT ProgressEnd() {
  SharedProgress& s = Shared();
  // An End without a matching Begin does nothing.
  if (!s.window || s.depth == 0) return 0;
  if (s.depth > 1) {
    --s.depth;
    return 0;
  }
  CStatusDlg& w = *s.window;
  // The saved windows may have closed during the operation, so each is checked before use; without
  // an active one the main window comes to the top.
  if (IsWindow(w.m_prevFocus)) SetFocus(w.m_prevFocus);
  if (w.IsCreated()) w.DestroyWindow();
  s.depth = 0;
  LockInterface(false);
  HWND top = IsWindow(w.m_prevActive) ? w.m_prevActive : GetMainWindow();
  if (top) BringToTop(top);
  return ::SendMessage(GetMainWindow(), QVFRAME_LOCKUI, 0, 0);
}

void ProgressSetTitle(const std::string& title) {
  if (CStatusDlg* w = Active()) w->SetTitle(title);
}

void ProgressSetText(const std::string& text) {
  if (CStatusDlg* w = Active()) w->SetMessage(text);
}

void ProgressSetTitleId(uint32_t id) { ProgressSetTitle(GetResString(id)); }

void ProgressSetTextId(uint32_t id) { ProgressSetText(GetResString(id)); }

void ProgressSetRange(int32_t lo, int32_t hi) {
  if (CStatusDlg* w = Active()) w->SetRange(lo, hi);
}

void ProgressSetPos(int32_t pos) {
  if (CStatusDlg* w = Active()) w->SetPos(pos);
}

void ProgressComplete() {
  if (!Active()) return;
  ProgressPump();
  // The pumps around the update let the window repaint with the full bar.
  if (CStatusDlg* w = Active()) w->SetPercent(100);
  ProgressPump();
}

void ProgressPump() {
  if (!Active()) return;
  // The program's own queue every time; the desktop's events (repaints,
  // the Cancel button, the pointer) at most every few milliseconds, so that
  // a loop that pumps for each of its items does not spend its time there.
  while (PumpOneMessage() && Active()) {
  }
  auto now = std::chrono::steady_clock::now();
  if (now - Shared().lastHostPump < kHostPumpInterval) return;
  Shared().lastHostPump = now;
  PumpWaitingMessages();
}
