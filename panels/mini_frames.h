// The floating frames of the small panels: CMiniFrameBase snaps to the
// main window's edges and stacks under the other floating panels while the
// user drags it; CTTFrame hosts exactly one modeless dialog (made from its
// template, sized around it, told of activation, locking and closing, and
// owned by the frame).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/host/dialog.h"
#include "platform/host/docking.h"

// QVFRAME_QUERY sub-codes through which a frame finds the other floating
// panel frames: their count, and the frame at an index (null when gone).
constexpr WPARAM kQueryFloatingFrameCount = 1008;
constexpr WPARAM kQueryFloatingFrame = 1009;
// Edges closer than this many pixels snap.
constexpr int32_t kSnapDistance = 4;

class CMiniFrameBase : public CMiniFrameWnd {
 public:
  // The snapping of a proposed place (screen coordinates), in place. The
  // right, top and bottom edges snap to the main window's free client
  // area and then to its whole client area; the top to the bottom of a
  // visible floating panel whose span holds the frame's middle, with the
  // left and right edges aligned to it. The left edge never snaps to the
  // main window.
  void SnapRect(RECT* proposed) const;

 protected:
  LRESULT OnMoving(WPARAM, LPARAM lparam);
  DECLARE_MESSAGE_MAP()
};

class CTTFrame : public CMiniFrameBase {
 public:
  CTTFrame();
  ~CTTFrame() override;

  // Set between construction and Create.
  int32_t hosted_template = 0;
  int32_t close_state_code = 0;  // QVFRAME_SETSTATE sub-code sent on close (0: none)
  int32_t close_message = 0;     // message sent to the hosted dialog on close (0: none)
  int32_t fit_hosted = 0;        // the hosted dialog follows the frame's size
  int32_t fixed_height = 1;      // with fit_hosted: the height stays frame_height
  int32_t fixed_width = 0;       // with fit_hosted: the width stays frame_width
  int32_t explicit_height = 0;   // outer sizes instead of the dialog's (0: computed)
  int32_t explicit_width = 0;
  int32_t frame_height = 0;      // the outer size chosen at creation
  int32_t frame_width = 0;
  std::unique_ptr<CDialog> hosted;

  // Makes the frame around a new window of the hosted dialog; fails (and
  // lets the dialog go) when there is none or its window cannot be made.
  // Only the rectangle's top-left counts: the size is the dialog's.
  BOOL Create(const char* title, uint32_t style, const RECT& rect, CWnd* owner);
  // Flag set: no close box; 0: a close box.
  void SetSysMenu(int32_t flag);

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnClose();
  void OnSize(UINT type, int32_t cx, int32_t cy);
  LRESULT OnActivate(WPARAM wparam, LPARAM lparam);
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lparam);
  LRESULT OnLockUi(WPARAM wparam, LPARAM);
  DECLARE_MESSAGE_MAP()
};
