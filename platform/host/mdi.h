// The multiple-document frame: the main frame's client area is the MDI
// client, which holds one child frame per open document window (fonts,
// glyphs, metrics). The frame keeps the children's activation order (most
// recent first); the active child is first in the command route, before
// the main frame and the application.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host/frame.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  CWnd* GetMDIClient() { return client_.get(); }
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  // Activates the child: raises it, moves it first in the order, sends
  // WM_MDIACTIVATE (wparam the child losing activation, lparam the one
  // gaining it) to both, and routes commands to it.
  void MDIActivate(CMDIChildWnd* child);
  // The next child in activation order (previous: the last one).
  void MDINext(bool previous = false);
  // Children front to back (activation order).
  const std::vector<CMDIChildWnd*>& GetChildren() const { return order_; }
  // The window list: each child's caption in activation order.
  std::vector<std::string> GetWindowList() const;
  // Tiles or cascades the children that are not minimised.
  void MDICascade();
  void MDITile();

  CFrameWnd* GetActiveFrame() override;

  // MDI tabs: a strip above the MDI client with one tab per child in the
  // order they were opened; a click on a tab activates its child.
  void EnableMDITabs(bool on);
  bool AreMDITabsEnabled() const { return tabs_ != nullptr; }
  int32_t GetTabCount() const { return int32_t(opened_.size()); }
  CMDIChildWnd* GetTabChild(int32_t index) const;
  // The tab's rectangle in the strip's client coordinates (empty outside).
  RECT GetTabRect(int32_t index) const;
  CControlBar* GetTabBar() const { return tabs_.get(); }

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CMDIChildWnd;
  void ChildCreated(CMDIChildWnd* child);
  void ChildDestroyed(CMDIChildWnd* child);
  std::unique_ptr<CWnd> client_;
  std::vector<CMDIChildWnd*> order_;
  std::vector<CMDIChildWnd*> opened_;  // the tabs' order
  std::unique_ptr<CControlBar> tabs_;
};

class CMDIChildWnd : public CFrameWnd {
 public:
  // Creates the child in the frame's MDI client with its caption and
  // accelerator table (null: none), maximised when the active child is,
  // and activates it.
  BOOL Create(const char* caption, CMDIFrameWnd* frame, HACCEL accelerators = nullptr,
              const RECT* rect = nullptr);
  CMDIFrameWnd* GetMDIFrame() const { return frame_; }
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  BOOL PreTranslateMessage(MSG* message) override;
  // Closing a child sends it WM_CLOSE: a child may refuse by not calling
  // the base handler.

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CMDIFrameWnd* frame_ = nullptr;
  std::unique_ptr<CControlBar> caption_;
};
