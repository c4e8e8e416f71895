// The program's own bases of its frames, panes and menus: every window of a
// kind derives from one of these, never from the host's class directly.
// Most add nothing; the MDI child base helps the glyph, font and metrics
// windows with the toolbars docked inside them, the pane base sets its
// borders.
#pragma once
#include "platform/host/docking.h"
#include "platform/host/mdi.h"
#include "platform/host/menu.h"

class CQVMDIChildWnd : public CMDIChildWnd {
 public:
  // The client rectangle less the rows (dock bars) that hold the frame's
  // docked, visible toolbars, each row counted once, taken off the side
  // its toolbars stand on.
  void GetFreeClientRect(RECT* rect) const;
};

// Takes a pane or toolbar out of its frame: out of the frame's layout
// without a re-layout, then its window is destroyed (the object stays the
// caller's). Null does nothing.
void RemovePane(CQVMDIChildWnd* frame, CControlBar* pane);

class CQVMDIFrameWnd : public CMDIFrameWnd {};

class CQVSizingControlBar : public CDockablePane {
 public:
  // The pane's four borders (the room around its content).
  void SetUniformBorders(int32_t n) { borders_ = RECT{n, n, n, n}; }
  RECT GetBorders() const { return borders_; }

 private:
  RECT borders_{0, 0, 0, 0};
};

class CQVMenuBar : public CMenuBar {};
class CQVPopupMenu : public CMenu {};
