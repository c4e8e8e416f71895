// Docking panes: bars with an id that dock to a side of their frame, float
// in a mini frame of their own at a point, hide and show (at once or on the
// next idle pass), and remember where they were through the profile.
#pragma once
#include <memory>

#include "platform/host/frame.h"

class CMiniFrameWnd;

// A pane's state as kept in the profile: version 1, side, floating,
// visible, thickness and the floating rectangle, each a 32-bit
// little-endian field.
struct PANE_STATE {
  uint32_t side = CBRS_ALIGN_LEFT;
  bool floating = false;
  bool visible = true;
  int32_t thickness = 150;
  RECT floatRect{0, 0, 200, 300};
};
std::string FormatPaneState(const PANE_STATE& state);
// Reads the profile's bytes as outside data: false (and `out` untouched)
// unless the length, version, side, flags and sizes are all right.
bool ParsePaneState(const std::string& bytes, PANE_STATE& out);

class CDockablePane : public CControlBar {
 public:
  CDockablePane();
  ~CDockablePane() override;

  // Creates the pane docked on `side` of the frame with the given id and
  // thickness (its width on the left or right, height on the top or bottom).
  BOOL Create(const char* title, CFrameWnd* frame, UINT id, uint32_t side, int32_t thickness);

  UINT GetPaneId() const { return id_; }
  bool IsDocked() const override;
  bool IsFloating() const { return floating_ != nullptr; }
  bool IsPaneVisible() const { return visible_; }
  // Docks on a side the frame allows (false otherwise).
  BOOL DockToFrame(uint32_t side);
  // Floats in a mini frame whose top-left lies at the screen point.
  BOOL FloatPane(POINT screen);
  // The floating rectangle (screen), kept while docked for the next float.
  RECT GetFloatingRect() const { return floatRect_; }
  // Shows or hides; with delay, the change waits for the next idle pass.
  void ShowPane(bool show, bool delay, bool activate);
  // Whether a change asked with delay waits.
  bool HasPendingShow() const { return pendingShow_ != 0; }
  CMiniFrameWnd* GetMiniFrame() const { return floating_.get(); }

  // The pane's state in the profile's byte form (PANE_STATE).
  std::string SaveState() const;
  bool LoadState(const std::string& bytes);
  // Closing the mini frame hides the pane; it comes back where it was.
  void OnFloatingClose() override { ShowPane(false, false, false); }

 protected:
  void OnPaint();
  LRESULT OnIdleUpdate(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Apply(const PANE_STATE& state);
  UINT id_ = 0;
  std::unique_ptr<CMiniFrameWnd> floating_;
  RECT floatRect_{0, 0, 200, 300};
  bool visible_ = true;
  int32_t pendingShow_ = 0;  // 1 show, -1 hide, 0 none
};

// The tracking sizes a window asks for (WM_GETMINMAXINFO, lparam a
// MINMAXINFO the handler changes in place).
struct MINMAXINFO {
  POINT ptReserved{0, 0};
  POINT ptMaxSize{0, 0};
  POINT ptMaxPosition{0, 0};
  POINT ptMinTrackSize{0, 0};
  POINT ptMaxTrackSize{0, 0};
};

// The small top-level window that carries a floating bar (a pane or a
// toolbar): the bar fills it below the caption strip the bar asks for.
// Made without a bar it is a panel's frame of its own: a caption strip
// with the title and, with WS_SYSMENU, a close box; with WS_THICKFRAME a
// border to size it by. It moves and sizes itself (the pointer captured)
// rather than through the desktop, so every proposed place passes through
// WM_MOVING (a handler may change the RECT, screen coordinates) and every
// size through WM_GETMINMAXINFO, on any desktop.
class CMiniFrameWnd : public CWnd {
 public:
  CMiniFrameWnd() = default;
  explicit CMiniFrameWnd(CControlBar* bar) : bar_(bar) {}
  CControlBar* GetBar() const { return bar_; }
  CDockablePane* GetPane() const;

  // A frame without a bar: a tool window of `owner` (null: none) that the
  // desktop does not frame. WS_VISIBLE shows it without activating it.
  BOOL CreateMiniFrame(const char* title, uint32_t style, const RECT& rect, CWnd* owner);
  // The caption strip's height, and the border's width (WS_THICKFRAME).
  int32_t GetCaptionHeight() const;
  int32_t GetBorderWidth() const;
  // The part of the client area below the caption and inside the border.
  RECT GetContentRect() const;
  // The outer size of a frame of that style whose content is that size.
  static SIZE FrameSizeFor(uint32_t style, SIZE content);
  // What lies under a client point: HTCAPTION, HTCLOSE, a border code or HTCLIENT.
  UINT HitTest(POINT client) const;
  // Whether the frame is being moved or sized by the pointer.
  bool IsTracking() const { return track_ != Track::None; }

  static constexpr int32_t kCaption = 17;
  static constexpr int32_t kBorder = 3;

 protected:
  void OnSize(UINT type, int32_t cx, int32_t cy);
  void OnClose();
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnCaptureChanged(CWnd* gaining);
  DECLARE_MESSAGE_MAP()

 private:
  enum class Track { None, Move, Size, Close };
  RECT CloseBoxRect() const;
  CControlBar* bar_ = nullptr;
  Track track_ = Track::None;
  UINT sizeEdge_ = 0;     // the border code being dragged
  POINT grab_{0, 0};      // the press, screen coordinates
  RECT startRect_{};      // the window rectangle at the press
  bool closeInside_ = false;
};

// Moves a created window under another parent (null: a top-level window),
// keeping its size; its place is then in the new parent's coordinates.
BOOL ReparentWindow(CWnd* window, CWnd* parent, POINT place);
