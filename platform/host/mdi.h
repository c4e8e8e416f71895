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
class CMenu;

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
  // A close box on the active tab: a click on it closes that child as its
  // own close button does (WM_SYSCOMMAND SC_CLOSE, which it may refuse).
  void EnableTabCloseButton(bool on);
  bool HasTabCloseButton() const { return tabClose_; }
  // The close box of the tab, in the strip's client coordinates; empty
  // unless the tab is the active child's and the box is enabled.
  RECT GetTabCloseRect(int32_t index) const;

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
  bool tabClose_ = false;
};

// A child frame draws its own non-client parts, since the desktop frames
// no window inside another: a resize border (not while maximised or
// minimised), and a caption strip with the minimise, maximise (restore)
// and close buttons. WM_NCHITTEST answers which part lies under a screen
// point; the left button there drags the border or the caption, presses a
// button (WM_SYSCOMMAND on release over it), or, double-clicked on the
// caption, maximises or restores. A minimised child shrinks to its caption
// at the bottom of the MDI client.
// The keyboard reaches the same through the system menu (Alt+Minus, or
// ShowSystemMenu): Restore, Move, Size, Minimize, Maximize, Close as
// WM_SYSCOMMAND. Move and Size run from the keyboard: each arrow moves the
// child, or the chosen edge, by kKeyStep pixels (the first arrow of Size
// chooses the edge; an arrow across it adds the other edge of a corner);
// Enter keeps the place, Escape puts the child back where it was, and
// losing the focus keeps the place.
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

  // The hit-test code of a screen point (HTNOWHERE outside the child).
  UINT HitTest(POINT screen) const;
  // A caption button's rectangle (HTMINBUTTON, HTMAXBUTTON, HTCLOSE) in the
  // child's client coordinates; empty for other codes.
  RECT GetCaptionButtonRect(UINT hit) const;
  // The caption strip's rectangle in the child's client coordinates.
  RECT GetCaptionRect() const;
  int32_t GetBorderWidth() const override;
  // The system menu as this child's state allows it (greyed items), and
  // showing it below the caption's left end; a choice is sent as
  // WM_SYSCOMMAND.
  static constexpr int32_t kKeyStep = 8;
  void GetSystemMenu(CMenu* menu) const;
  void ShowSystemMenu();
  // Whether a Move or Size from the keyboard is running.
  bool IsKeyboardTracking() const { return keyTrack_.hit != HTNOWHERE; }

 protected:
  void OnDestroy();
  void OnSize(UINT type, int32_t cx, int32_t cy);
  void OnPaint();
  LRESULT OnNcHitTest(WPARAM wparam, LPARAM lparam);
  LRESULT OnNcLButtonDown(WPARAM wparam, LPARAM lparam);
  LRESULT OnNcLButtonDblClk(WPARAM wparam, LPARAM lparam);
  LRESULT OnSysCommand(WPARAM wparam, LPARAM lparam);
  LRESULT OnSetCursorMessage(WPARAM wparam, LPARAM lparam);
  // A new text is drawn at once in the caption strip and the frame's tab.
  LRESULT OnSetTextMessage(WPARAM wparam, LPARAM lparam);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnCaptureChanged(CWnd* window);
  void OnKillFocus(CWnd* window);
  DECLARE_MESSAGE_MAP()

 private:
  // What a press on a non-client part is doing until the button goes up.
  struct Tracking {
    UINT hit = HTNOWHERE;  // HTNOWHERE: nothing
    POINT start{0, 0};     // screen point of the press
    RECT rect{0, 0, 0, 0}; // the child's place then, in the MDI client
  };
  void Track(POINT screen);
  // The place `hit` makes of `rect` dragged by (dx, dy): moved for the
  // caption, sized down to the least size for a border.
  RECT Dragged(const RECT& rect, UINT hit, int32_t dx, int32_t dy) const;
  // Starts a Move (HTCAPTION) or Size (HTNOWHERE until an arrow) from the
  // keyboard; a key of it, true when used.
  void StartKeyboardTracking(bool size);
  bool KeyboardTrack(UINT vk);
  void EndKeyboardTracking(bool keep);
  // A Move or Size from the keyboard: the edges chosen (-1, 0, 1 across and
  // down; both 0 for a Size without an edge yet) and the distance so far.
  struct KeyTracking {
    UINT hit = HTNOWHERE;  // HTNOWHERE: none; HTCAPTION: moving; else sizing
    bool sizing = false;
    int32_t sideX = 0, sideY = 0;
    int32_t dx = 0, dy = 0;
    RECT rect{0, 0, 0, 0};  // the place when it began, in the MDI client
  };
  KeyTracking keyTrack_;
  void PlaceMinimized();
  CMDIFrameWnd* frame_ = nullptr;
  std::unique_ptr<CControlBar> caption_;
  Tracking tracking_;
  // The place a minimised child goes back to.
  bool iconPlaced_ = false;
  RECT beforeIcon_{0, 0, 0, 0};
  bool placing_ = false;
};
