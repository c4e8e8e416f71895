// CSampleWnd: a small child window that draws one glyph fitted to its client
// area, blended for a design vector, with its hints and links. Dragging a
// rectangle zooms into it; the right button fits the whole glyph again.
// Dialogs embed it to show the glyph they act on; subclasses draw their own
// marks over it with DrawOverlay. Glyph and font are borrowed: the owner
// clears them (or destroys the window) before they go away.
#pragma once

#include <cstdint>

#include "model/geometry/rect.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "platform/host/wnd.h"

class CANVAS;
class FONT;
class GLYPH;

// The view flags of the sample: no numbers or marks, hints and links,
// filled, with the outline over the filled glyph.
inline constexpr uint32_t kSampleViewFlags = 0x40010101;

class CSampleWnd : public CWnd {
 public:
  CSampleWnd();
  ~CSampleWnd() override;

  // Stores the font and clears the glyph; a master count other than the
  // vector's resets the design vector to the first master.
  void SetFont(FONT* newFont);
  void SetGlyph(GLYPH* newGlyph) { glyph = newGlyph; }
  void SetDesignVector(const WEIGHTVECTOR* vector);
  // Fits the whole glyph to the client area and repaints (nothing without a
  // glyph).
  void Paint();
  // Repaints with the same fit.
  void Redraw();
  // Drawn after the glyph and before the frame.
  virtual void DrawOverlay(CANVAS& canvas, const LONGRECT& client);

  GLYPH* glyph = nullptr;
  FONT* font = nullptr;
  int32_t filled = 1;
  int32_t flatFrame = 0;
  int32_t slantWithItalicAngle = 1;
  // Copied into the rasterizer's last option word (1 when not 0): the
  // filled glyph one-bit instead of in grey levels.
  int32_t rasterOption = 0;
  HPEN hintPen = nullptr;
  WEIGHTVECTOR designVector;
  SCALEMAP scaleMap;
  VIEWPORT viewport;
  int32_t zoomDragging = 0;
  LONGRECT zoomRect;
  POINT zoomStart{0, 0};
  POINT zoomCurrent{0, 0};

 protected:
  void OnPaint();
  void OnLButtonDown(UINT keys, POINT point);
  void OnMouseMove(UINT keys, POINT point);
  void OnLButtonUp(UINT keys, POINT point);
  void OnRButtonDown(UINT keys, POINT point);
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The rubber band, drawn and erased alike (XOR).
  void XorBand();
  void ZoomToBand();
};
