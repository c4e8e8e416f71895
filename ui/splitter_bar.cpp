/*
 * Lets the user drag a bar between two sibling panes of one parent. Create picks the sizing
 * cursor, OnCreate records the bar's screen rectangle and first limits, and Attach snaps the bar
 * to the first pane, lays the panes out and recomputes the limits from them. A drag goes through
 * OnLButtonDown, OnMouseMove and OnLButtonUp, which call DrawTracker with mode 0, 2 and 1 to
 * create, move and destroy a grey TrackerWindow child of the parent; m_startRect, the mouse
 * capture and m_dragging carry the state between them. At release the bar is clamped, moved, the
 * panes follow and the parent is told.
 */
#include "ui/splitter_bar.h"

#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"

namespace {

constexpr int32_t kThickness = 3;

// The tracker: a grey child of the parent above its siblings.
class TrackerWindow : public CWnd {
 protected:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT r;
    GetClientRect(&r);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &r, grey);
    DeleteObject(grey);
    EndPaint(GetSafeHwnd(), &ps);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TrackerWindow, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void ToParent(HWND parent, RECT& r) {
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, parent, corners, 2);
  r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSplitterBar, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterBar::CSplitterBar() = default;
CSplitterBar::~CSplitterBar() = default;

BOOL CSplitterBar::Create(uint32_t style, const RECT& rect, CWnd* parent, UINT id) {
  // The cursor goes on the window class before the window exists, so m_horizontal must already be
  // set when Create is called.
  SetClassCursor(LoadStandardCursor(m_horizontal ? IDC_SIZENS : IDC_SIZEWE));
  return CWnd::Create(nullptr, "", style | WS_CHILD, rect, parent, id);
}

int32_t CSplitterBar::OnCreate(CREATESTRUCT*) {
  GetWindowRect(&m_startRect);
  SetWindowPos(GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RECT client{};
  ::GetClientRect(::GetParent(GetSafeHwnd()), &client);
  // The first limits come from the parent's whole client area: a client from 0 to 400 with margins
  // 20 and 30 lets a horizontal bar's top lie from 20 to 370. Attach narrows them to the panes.
  m_minPos = (m_horizontal ? client.top : client.left) + m_minMargin;
  m_maxPos = (m_horizontal ? client.bottom : client.right) - m_maxMargin;
  return 0;
}

RECT CSplitterBar::ChildRect(CWnd* window) const {
  RECT r{};
  window->GetWindowRect(&r);
  ToParent(::GetParent(GetSafeHwnd()), r);
  return r;
}

void CSplitterBar::Attach(CWnd* firstPane, CWnd* secondPane) {
  m_firstPane = firstPane;
  m_secondPane = secondPane;
  if (!firstPane || !secondPane || !IsCreated()) return;
  const RECT first = ChildRect(firstPane);
  if (m_horizontal) {
    MoveWindow(first.left, first.bottom, first.right - first.left, kThickness, 1);
    LayoutPanes();
    // The limits are read after the layout so they follow the panes' new edges: a first pane
    // starting at 0, a second ending at 400 and margins of 20 give 20 to 380.
    m_minPos = ChildRect(firstPane).top + m_minMargin;
    m_maxPos = ChildRect(secondPane).bottom - m_maxMargin;
  } else {
    MoveWindow(first.right, first.top, kThickness, first.bottom - first.top, 1);
    LayoutPanes();
    m_minPos = ChildRect(firstPane).left + m_minMargin;
    m_maxPos = ChildRect(secondPane).right - m_maxMargin;
  }
  Invalidate();
}

void CSplitterBar::LayoutPanes() {
  if (!m_firstPane || !m_secondPane || !IsCreated()) return;
  const RECT bar = ChildRect(this);
  RECT first = ChildRect(m_firstPane), second = ChildRect(m_secondPane);
  if (m_horizontal) {
    first.bottom = bar.top;
    second.top = bar.bottom;
    m_firstPane->MoveWindow(first.left, first.top, first.right - first.left, first.bottom - first.top, 1);
    m_secondPane->MoveWindow(second.left, second.top, second.right - second.left, second.bottom - second.top, 1);
  } else {
    // A vertical bar moves a pane only when that pane's edge differs; the horizontal branch always
    // moves both.
    if (first.right != bar.left) {
      first.right = bar.left;
      m_firstPane->MoveWindow(first.left, first.top, first.right - first.left, first.bottom - first.top, 1);
    }
    if (second.left != bar.right) {
      second.left = bar.right;
      m_secondPane->MoveWindow(second.left, second.top, second.right - second.left, second.bottom - second.top, 1);
    }
  }
  m_firstPane->Invalidate();
  m_secondPane->Invalidate();
  OnPanesMoved();
}

void CSplitterBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT r;
  GetClientRect(&r);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  DeleteObject(face);
  EndPaint(GetSafeHwnd(), &ps);
}

void CSplitterBar::DrawTracker(int32_t x, int32_t y, int32_t mode) {
  POINT at{x, y};
  ClientToScreen(&at);
  // The tracker is m_startRect shifted so its top (or left) edge is at the pointer, keeping its
  // size. A start of top 100 and bottom 103 with the pointer at screen y 150 gives 150 to 153. No
  // limits apply while dragging.
  m_tracker = m_startRect;
  if (m_horizontal) {
    m_tracker.bottom += at.y - m_tracker.top;
    m_tracker.top = at.y;
  } else {
    m_tracker.right += at.x - m_tracker.left;
    m_tracker.left = at.x;
  }
  const HWND parent = ::GetParent(GetSafeHwnd());
  ToParent(parent, m_tracker);
  m_lastTracker = m_tracker;
  if (mode == 1) {
    // The final call takes the tracker away: the bar's move paints its place.
    if (trackerWindow_) trackerWindow_->DestroyWindow();
    trackerWindow_.reset();
    return;
  }
  const RECT& t = m_tracker;
  // If the parent has no window object or creation fails, the drag goes on without a tracker and
  // the next move tries again.
  if (!trackerWindow_) {
    CWnd* parentWindow = CWnd::FromHandle(parent);
    if (!parentWindow) return;
    auto tracker = std::make_unique<TrackerWindow>();
    if (!tracker->Create(nullptr, "", WS_CHILD | WS_VISIBLE, t, parentWindow, 0)) return;
    trackerWindow_ = std::move(tracker);
  } else {
    trackerWindow_->MoveWindow(t.left, t.top, t.right - t.left, t.bottom - t.top, 1);
  }
  SetWindowPos(trackerWindow_->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CSplitterBar::OnLButtonDown(UINT, POINT point) {
  SetCapture();
  m_dragging = 1;
  // Read again because Attach or an earlier drag may have moved the bar since OnCreate.
  GetWindowRect(&m_startRect);
  DrawTracker(point.x, point.y, 0);
}

void CSplitterBar::OnMouseMove(UINT flags, POINT point) {
  if ((flags & MK_LBUTTON) && m_dragging) DrawTracker(point.x, point.y, 2);
}

void CSplitterBar::OnLButtonUp(UINT, POINT point) {
  if (!m_dragging) return;
  DrawTracker(point.x, point.y, 1);
  const HWND parent = ::GetParent(GetSafeHwnd());
  POINT screen = point;
  ClientToScreen(&screen);
  // The limits on the screen; the maximum wins when they cross.
  POINT limits[2] = {{m_minPos, m_minPos}, {m_maxPos, m_maxPos}};
  // Each limit fills both x and y of a point, so one mapping serves either orientation: with the
  // parent's client origin at screen y 200, limits 20 and 380 become 220 and 580.
  MapWindowPoints(parent, nullptr, limits, 2);
  RECT r = m_startRect;
  if (m_horizontal) {
    // With screen limits 220 and 580, a pointer at 600 becomes 580. A start of 300 to 303 then
    // becomes 580 to 583, which ToParent maps back to a top of 380.
    const int32_t y = std::min(std::max(screen.y, limits[0].y), limits[1].y);
    r.bottom += y - r.top;
    r.top = y;
  } else {
    const int32_t x = std::min(std::max(screen.x, limits[0].x), limits[1].x);
    r.right += x - r.left;
    r.left = x;
  }
  ToParent(parent, r);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  ReleaseCapture();
  m_dragging = 0;
  LayoutPanes();
  ::SendMessage(parent, QVSPLITTER_MOVED, 0, 0);
}
