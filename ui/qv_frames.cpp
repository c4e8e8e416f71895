/*
 * Shrinks an MDI child's client rectangle by the rows of its docked toolbars, and takes panes out
 * of such a frame. GetFreeClientRect adjusts the caller's rectangle in place. RemovePane detaches
 * the pane from the dock manager, from its owner frame and from the frame's bar list, in that
 * order, before it destroys the window.
 */
#include "ui/qv_frames.h"

#include <algorithm>
#include <vector>

#include "platform/host/toolbar.h"

void CQVMDIChildWnd::GetFreeClientRect(RECT* rect) const {
  if (!rect) return;
  GetClientRect(rect);
  std::vector<HWND> rows;
  for (CControlBar* bar : GetControlBars()) {
    auto* toolbar = dynamic_cast<CToolBar*>(bar);
    // Floating, hidden and non-toolbar bars take no room.
    if (!toolbar || !toolbar->IsDocked() || !(toolbar->GetStyle() & WS_VISIBLE)) continue;
    RECT row;
    HWND leader = GetDockRow(toolbar, &row);
    // Each row counts once however many toolbars it holds.
    if (!leader || std::find(rows.begin(), rows.end(), leader) != rows.end()) continue;
    rows.push_back(leader);
    int32_t width = row.right - row.left, height = row.bottom - row.top;
    // A row's width comes off the left or right side and its height off the top or bottom; a row
    // on any other side leaves the rectangle unchanged.
    switch (toolbar->GetDockSide()) {
      case CBRS_ALIGN_LEFT: rect->left += width; break;
      case CBRS_ALIGN_TOP: rect->top += height; break;
      case CBRS_ALIGN_RIGHT: rect->right -= width; break;
      case CBRS_ALIGN_BOTTOM: rect->bottom -= height; break;
      default: break;
    }
  }
}

void RemovePane(CQVMDIChildWnd* frame, CControlBar* pane) {
  if (!frame || !pane) return;
  if (auto* dockable = dynamic_cast<CDockablePane*>(pane)) frame->RemovePaneFromDockManager(dockable);
  pane->SetOwnerFrame(nullptr);
  frame->ForgetBar(pane);
  // Destroyed last, after the frame no longer refers to it.
  pane->DestroyWindow();
}
