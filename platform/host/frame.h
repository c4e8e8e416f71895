// Frame windows and their control bars. A frame is a top-level window (or,
// for an MDI child, a window inside the MDI client) that holds a menu bar,
// toolbars, docking panes and a status bar around its client window, lays
// them out whenever its size or a bar changes (RecalcLayout), routes
// commands from its bars to the active view, itself and the application,
// and runs the idle update of its menus and bars.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/menu.h"
#include "platform/host/wnd.h"

class CFrameWnd;
class CDockablePane;
class CMiniFrameWnd;
class Profile;

// Sides a bar docks to (and the styles that name them).
constexpr uint32_t CBRS_ALIGN_LEFT = 0x1000;
constexpr uint32_t CBRS_ALIGN_TOP = 0x2000;
constexpr uint32_t CBRS_ALIGN_RIGHT = 0x4000;
constexpr uint32_t CBRS_ALIGN_BOTTOM = 0x8000;
constexpr uint32_t CBRS_ALIGN_ANY = 0xF000;

// The frame's status texts.
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// Whether the point lies in the rectangle (right and bottom excluded).
inline bool PointInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A bar docked along a side of a frame: the menu bar, a toolbar, the status
// bar or a docking pane. Bars are children of the frame they dock in.
class CControlBar : public CWnd {
 public:
  // A bar leaves its frame's layout when it goes.
  ~CControlBar() override;
  // The side (CBRS_ALIGN_TOP...) and the thickness across it the layout gives.
  uint32_t GetDockSide() const { return side_; }
  void SetDockSide(uint32_t side) { side_ = side; }
  virtual int32_t GetThickness() const { return thickness_; }
  void SetThickness(int32_t thickness) { thickness_ = thickness; }
  // The bar's natural length along its side (0: the whole side).
  virtual int32_t GetLength() const { return 0; }
  // Docks the bar in the same row as `leader` (a bar of the same frame and
  // side placed before it), after the bars already there; null: a row of
  // its own. The row is as thick as its leader, and each bar in it takes
  // its natural length.
  void DockInRowOf(CControlBar* leader) { rowLeader_ = leader ? leader->GetSafeHwnd() : nullptr; }
  HWND GetRowLeader() const { return rowLeader_; }
  // Whether the bar takes part in the layout (shown and not floating).
  virtual bool IsDocked() const;
  // Whether the bar sits against the client window, inside the docking
  // panes (the MDI tabs).
  virtual bool HugsClient() const { return false; }

  // A bar floating in a mini frame: the height of the caption strip the
  // mini frame draws above it (0: none), and what the mini frame's close
  // box, a press on its caption and a double click on it do.
  virtual int32_t GetFloatingCaptionHeight() const { return 0; }
  virtual void OnFloatingClose() {}
  virtual void OnFloatingCaptionPress(POINT inBar) { (void)inBar; }
  virtual void OnFloatingCaptionDoubleClick() {}

  // The frame that owns the bar's commands (its top-level or MDI frame).
  CFrameWnd* GetOwnerFrame() const;
  void SetOwnerFrame(CFrameWnd* frame) { owner_ = frame; }

 protected:
  uint32_t side_ = CBRS_ALIGN_TOP;
  int32_t thickness_ = 24;
  CFrameWnd* owner_ = nullptr;
  HWND rowLeader_ = nullptr;  // handles are never reused: a dead leader is simply not found
};

// The menu bar: the frame's menu drawn as a row of titles; a click on a
// title shows its pop-up below it for the frame.
class CMenuBar : public CControlBar {
 public:
  CMenuBar();
  BOOL Create(CFrameWnd* frame, CMenu* menu);
  void SetMenu(CMenu* menu);
  CMenu* GetMenu() const { return menu_; }
  // The title's rectangle in the bar's client coordinates; empty outside.
  RECT GetItemRect(int32_t position) const;
  // Shows the pop-up of a title (as a click does).
  void OpenPopup(int32_t position);

 protected:
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);
  DECLARE_MESSAGE_MAP()

 private:
  CMenu* menu_ = nullptr;
};

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // A top-level frame with the menu resource (0: none) and the accelerator
  // table of the same id (when there is one) and the title.
  BOOL LoadFrame(UINT resourceId, uint32_t style, CWnd* parent, const char* title, const RECT& rect);

  CMenu* GetMenu() { return menu_.get(); }
  CMenuBar* GetMenuBar() { return menuBar_.get(); }
  // The menu resource the frame was loaded with (0: none), and its menu put
  // back as the resource holds it (the items changed at run time go); the
  // frame then hears OnMenuReset, to add its run-time items again.
  UINT GetMenuResource() const { return menuResource_; }
  BOOL ResetMenu();
  virtual void OnMenuReset() {}

  // Bars: added in order; each side is filled from the outside in. A bar's
  // lifetime is its owner's (the program's frame class).
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);
  // A bar going away (its destructor).
  void ForgetBar(CControlBar* bar);
  // Bars the frame owns (the toolbars a person makes): kept until the frame
  // goes or DestroyAdoptedBar.
  void AdoptControlBar(std::unique_ptr<CControlBar> bar);
  bool DestroyAdoptedBar(CControlBar* bar);
  bool IsAdoptedBar(const CControlBar* bar) const;
  const std::vector<CControlBar*>& GetControlBars() const { return bars_; }
  // The window filling what the bars leave (a view, or the MDI client).
  void SetClientWindow(CWnd* client);
  CWnd* GetClientWindow() const { return client_; }
  // Places the bars and the client window; answers the client rectangle.
  virtual RECT RecalcLayout();
  // The row (the dock bar) a docked bar lies in, as the last layout made
  // it: its leader's handle (the row's identity) and its rectangle in the
  // frame's client coordinates; null when the bar is not docked.
  HWND GetDockRow(const CControlBar* bar, RECT* rect) const;
  // The width of the resize border the frame draws itself around its bars
  // and client window (an MDI child's; 0 for a frame the desktop frames).
  virtual int32_t GetBorderWidth() const { return 0; }

  // The smallest size a person can give the frame.
  void SetMinimumSize(int32_t cx, int32_t cy);
  SIZE GetMinimumSize() const { return minimum_; }

  // The status bar's message pane: its idle text, or the prompt of a
  // command's string (the part before '\n').
  void SetStatusBar(class CStatusBar* bar) { statusBar_ = bar; }
  class CStatusBar* GetStatusBar() const { return statusBar_; }
  void SetMessageText(const char* text);
  void SetMessageText(UINT stringId);

  // The frame that routes this window's commands: itself.
  virtual CFrameWnd* GetActiveFrame() { return this; }

  // Docking panes (docking.cpp).
  void EnableDocking(uint32_t sides) { dockSides_ = sides; }
  uint32_t GetDockingSides() const { return dockSides_; }
  void AddPane(CDockablePane* pane);
  void RemovePaneFromDockManager(CDockablePane* pane);
  CDockablePane* GetPane(UINT id) const;
  const std::vector<CDockablePane*>& GetPaneList() const { return panes_; }
  // The docking state of every pane into `section` of the profile, and back.
  // Restoring treats the profile as outside data: a value of the wrong
  // length or with values out of range leaves its pane as it is.
  void SaveDockingState(Profile& profile, const char* section = "Settings") const;
  void LoadDockingState(const Profile& profile, const char* section = "Settings");
  // Deletes the values LoadDockingState reads: the next start lays the
  // panes and bars out as made.
  void ForgetDockingState(Profile& profile, const char* section = "Settings") const;

  // Window placement: the normal rectangle and show state, saved and
  // restored through the profile.
  void SaveWindowPlacement(Profile& profile, const char* section, const char* name) const;
  bool RestoreWindowPlacement(const Profile& profile, const char* section, const char* name);

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnSize(UINT type, int32_t cx, int32_t cy);
  // Destroys the frame unless a print job prints it or a window inside it.
  // A frame class of the program that handles WM_CLOSE ends by calling this.
  void OnClose();
  virtual void OnIdleUpdateCmdUI();
  LRESULT OnIdleUpdateMessage(WPARAM wparam, LPARAM lparam);
  LRESULT OnSetMessageString(WPARAM wparam, LPARAM lparam);
  // Activation gives the focus back to the active view.
  LRESULT OnActivate(WPARAM wparam, LPARAM lparam);
  LRESULT OnMenuSelect(WPARAM wparam, LPARAM lparam);
  LRESULT OnExitMenuLoop(WPARAM wparam, LPARAM lparam);
  DECLARE_MESSAGE_MAP()

  std::unique_ptr<CMenu> menu_;
  std::unique_ptr<CMenuBar> menuBar_;

 private:
  UINT menuResource_ = 0;
  friend class CDockablePane;
  std::vector<CControlBar*> bars_;
  std::vector<std::unique_ptr<CControlBar>> adopted_;
  std::vector<CDockablePane*> panes_;
  CWnd* client_ = nullptr;
  class CStatusBar* statusBar_ = nullptr;
  uint32_t dockSides_ = 0;
  SIZE minimum_{0, 0};
  bool inLayout_ = false;
  struct DockRow {
    HWND bar;     // a bar in the row
    HWND leader;  // the bar that opened the row
    RECT rect;
  };
  std::vector<DockRow> rows_;
};

// A window's placement as kept in the profile: version 1, show command,
// and the normal rectangle's left, top, width and height, each a 32-bit
// little-endian field.
struct WINDOW_PLACEMENT_STATE {
  int32_t show = SW_SHOWNORMAL;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
};
std::string FormatWindowPlacement(const WINDOW_PLACEMENT_STATE& state);
// Reads the profile's bytes as outside data: false (and `out` untouched)
// unless every field is in range.
bool ParseWindowPlacement(const std::string& bytes, WINDOW_PLACEMENT_STATE& out);

// Makes `owner` (its top-level window) the owner of the top-level
// `window`: the owned window stays above its owner on the desktop and is
// destroyed with it. Null removes the owner.
BOOL SetOwnerWindow(CWnd* window, CWnd* owner);

// The work area of the monitor that holds the point (screen coordinates):
// the screen less the desktop's panels.
RECT GetMonitorWorkArea(POINT point);
// Every monitor's work area.
std::vector<RECT> GetMonitorWorkAreas();
