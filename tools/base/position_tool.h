// POSITIONTOOL: while the right button is held over the edit tool, hides
// the cursor and shows an XOR marker with the snapped design coordinates;
// the release (or a left press, which then reaches the tool below) ends it.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "views/glyph/tool.h"

class POSITIONTOOL : public TOOL {
 public:
  SHORTPOINT position;  // design units

  POSITIONTOOL(CEditWnd* view, TOOL* previous, UINT keyFlags, int32_t x, int32_t y);
  ~POSITIONTOOL() override;

  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  void Draw(CANVAS& canvas) override;

  // The snapped design point of (x, y); with eraseOld the old marker is
  // drawn once more first (XOR) unless the point is unchanged.
  void SetPosition(int32_t x, int32_t y, BOOL eraseOld);
  void DrawMarker(CANVAS& canvas);

 private:
  bool cursorHidden_ = false;
  // Ends the tool: capture, marker, cursor, Finish.
  void End();
};
