// The program's buttons: the push button that highlights under the pointer
// without holding the mouse, the menu button and the colour button with
// tooltips from the string table, and the owner-drawn check button that
// shows one bitmap on a push-button face.
#pragma once
#include <cstdint>

#include "platform/host/image_buttons.h"
#include "platform/host/image_list.h"

// The hover test's timer: how often a highlighted button looks whether the
// pointer is still over it.
constexpr UINT_PTR kButtonHoverTimer = 7001;
constexpr UINT kButtonHoverDelay = 250;

class CQVButton : public CMFCButton {
 public:
  // The string's text as the tooltip (empty when there is none).
  void SetTooltipId(UINT stringId);
  UINT GetHoverTimer() const { return hoverTimer_; }

 protected:
  void OnMouseMove(UINT flags, POINT point);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void Redraw();
  UINT hoverTimer_ = 0;  // 0: no timer runs
};

class CQVMenuButton : public CMFCMenuButton {
 public:
  void SetTooltipId(UINT stringId);
};

class CQVColorButton : public CMFCColorButton {};

// A button that shows one bitmap on a push-button face and stays pushed
// while checked. Made over a CHECK item it is an automatic check box (a
// click toggles it); over a PUSH item it reports clicks and changes only
// when told (BM_SETCHECK).
class CCheckButton : public CButton {
 public:
  // Shows the bitmap resource, light grey (192, 192, 192) transparent; a
  // second call replaces the image.
  BOOL SetBitmap(UINT bitmapId);
  int32_t GetChecked() const { return checked_; }
  bool IsTracking() const { return tracking_ != 0; }
  bool IsInside() const { return inside_ != 0; }
  bool IsAutomatic() const { return automatic_ != 0; }
  const CImageList& GetImages() const { return images_; }

  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Press();
  void Paint();
  int32_t tracking_ = 0;
  int32_t inside_ = 0;
  int32_t checked_ = 0;
  CImageList images_;
  int32_t automatic_ = 0;
};
