// CDragStrip: the base of the metrics dialogs' preview strips, a row of
// glyphs the user drags sideways with the mouse. It keeps the scroll offset
// within the content's reach and scrolls the painted pixels with it; the
// strips paint themselves.
#pragma once

#include <cstdint>

#include "platform/host/wnd.h"

// The strip's new scroll offset after a drag by dx: never right of its
// start (0), never so far left that the end leaves the window's right
// edge (-range); right to left the same, mirrored (0 to range). A range of
// 0 or less does not scroll.
int32_t DragStripOffset(int32_t offset, int32_t dx, int32_t range, bool rightToLeft = false);

class CDragStrip : public CWnd {
 public:
  static constexpr int32_t kId = 2003;

  int32_t scroll = 0;   // 0 when the first glyph is at the start
  int32_t extent = 0;   // how far the content reaches beyond the visible width; set at each paint
  bool rightToLeft = false;
  bool dragging = false;
  int32_t lastX = 0;

  // The drag steps, as the mouse gives them.
  void BeginDrag(int32_t x);
  void DragTo(int32_t x);
  void EndDrag();

 protected:
  void OnLButtonDown(UINT keys, POINT point);
  void OnMouseMove(UINT keys, POINT point);
  void OnLButtonUp(UINT keys, POINT point);
  DECLARE_MESSAGE_MAP()
};
