/*
 * Draws the frame's status bar and keeps its panes. `panes_` holds each pane's id, width, text and
 * enabled flag. `GetItemRect` works out every pane's place from the current client width on each
 * call, and painting and text invalidation both rely on it. On idle, `OnIdleUpdate` runs each
 * indicator's update handler through `CStatusCmdUI`, which writes enable state and text back into
 * `panes_`.
 */
#include "platform/host/status_bar.h"

#include <algorithm>

namespace {
constexpr COLORREF kFace = RGB(236, 233, 226);
}  // namespace

// CCmdUI for one indicator pane.
class CStatusCmdUI : public CCmdUI {
 public:
  explicit CStatusCmdUI(CStatusBar* bar) : bar_(bar) {}
  // Only records the flag for `OnPaint`, which draws a disabled pane's text grey.
  void Enable(BOOL on = 1) override {
    CCmdUI::Enable(on);
    bar_->panes_[m_nIndex].enabled = on != 0;
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    // Goes through `SetPaneText`, so an update handler that repeats the same text every idle pass
    // causes no repaint.
    bar_->SetPaneText(int32_t(m_nIndex), text);
  }

 private:
  CStatusBar* bar_;
};

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() {
  side_ = CBRS_ALIGN_BOTTOM;
  thickness_ = 20;
}

// Registering with the frame both as its status bar and as a control bar lets the frame's layout
// place it along the side set in the constructor.
BOOL CStatusBar::Create(CFrameWnd* frame) {
  owner_ = frame;
  SetBackgroundColor(kFace);
  if (!CWnd::Create(nullptr, "Status bar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, thickness_}, frame, 0xE801))
    return 0;
  frame->SetStatusBar(this);
  frame->AddControlBar(this);
  return 1;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int32_t count) {
  // A negative count, or a non-zero count with null ids, is refused and the panes are left as they
  // were; a count of 0 clears every pane.
  if (count < 0 || (count && !ids)) return 0;
  panes_.clear();
  // Indicators start 80 pixels wide; the message pane (id 0) gets width 0 because `GetItemRect`
  // computes its width from what is left.
  for (int32_t k = 0; k < count; ++k) panes_.push_back(Pane{ids[k], ids[k] ? 80 : 0, std::string(), true});
  Invalidate();
  return 1;
}

int32_t CStatusBar::CommandToIndex(UINT id) const {
  for (size_t k = 0; k < panes_.size(); ++k)
    if (panes_[k].id == id) return int32_t(k);
  return -1;
}

UINT CStatusBar::GetItemID(int32_t index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].id : 0;
}

BOOL CStatusBar::SetPaneText(int32_t index, const char* text) {
  if (index < 0 || index >= GetCount()) return 0;
  std::string next = text ? text : "";
  // Only a changed text invalidates, and only that pane's rectangle.
  if (panes_[size_t(index)].text != next) {
    panes_[size_t(index)].text = std::move(next);
    RECT r = GetItemRect(index);
    InvalidateRect(&r);
  }
  return 1;
}

std::string CStatusBar::GetPaneText(int32_t index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].text : std::string();
}

void CStatusBar::SetPaneWidth(int32_t index, int32_t width) {
  if (index < 0 || index >= GetCount()) return;
  panes_[size_t(index)].width = std::max(0, width);
  Invalidate();
}

// Every pane, indicators included, takes 2 pixels of gap before it. For example, with a client
// width of 400 and ids {0, A, B}, fixed is (80+2)*2 = 164. Pane 0 is then 400-164-0-2 = 234 wide
// at {2..236}, A is at {238..318} and B is at {320..400}.
RECT CStatusBar::GetItemRect(int32_t index) const {
  if (index < 0 || index >= GetCount() || !IsCreated()) return RECT{0, 0, 0, 0};
  RECT all;
  GetClientRect(&all);
  // Indicators from the right; the message pane takes what is left.
  int32_t fixed = 0;
  for (const Pane& p : panes_)
    if (p.id) fixed += p.width + 2;
  int32_t x = 0;
  for (int32_t k = 0; k < GetCount(); ++k) {
    const Pane& p = panes_[size_t(k)];
    // The message pane's width is clamped at 0 when the indicators alone fill the bar.
    int32_t width = p.id ? p.width : std::max(0, all.right - fixed - x - 2);
    RECT r{x + 2, 2, x + 2 + width, all.bottom - 1};
    if (k == index) return r;
    x += width + 2;
  }
  return RECT{0, 0, 0, 0};
}

void CStatusBar::UpdateIndicators(CCmdTarget* target) {
  if (!target) return;
  for (int32_t k = 0; k < GetCount(); ++k) {
    if (!panes_[size_t(k)].id) continue;
    CStatusCmdUI ui(this);
    ui.m_nID = panes_[size_t(k)].id;
    ui.m_nIndex = UINT(k);
    ui.m_nIndexMax = UINT(GetCount());
    // Passes 0 as the disable-if-no-handler flag, and the message pane is skipped above.
    ui.DoUpdate(target, 0);
  }
}

LRESULT CStatusBar::OnIdleUpdate(WPARAM, LPARAM) {
  if (CFrameWnd* frame = GetOwnerFrame()) UpdateIndicators(frame);
  return 0;
}

void CStatusBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT all;
  GetClientRect(&all);
  HBRUSH face = CreateSolidBrush(kFace);
  FillRect(dc, &all, face);
  DeleteObject(face);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  HPEN shadow = CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  for (int32_t k = 0; k < GetCount(); ++k) {
    RECT r = GetItemRect(k);
    // Only indicator panes get the grey shadow line down their left edge and across their top.
    if (panes_[size_t(k)].id) {
      MoveToEx(dc, r.left, r.bottom - 1, nullptr);
      LineTo(dc, r.left, r.top);
      LineTo(dc, r.right, r.top);
    }
    RECT text = r;
    text.left += 3;
    SetTextColor(dc, panes_[size_t(k)].enabled ? RGB(0, 0, 0) : RGB(150, 150, 150));
    const std::string& t = panes_[size_t(k)].text;
    DrawText(dc, t.c_str(), int32_t(t.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
  EndPaint(GetSafeHwnd(), &ps);
}
