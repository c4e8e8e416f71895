// PENSUBTOOL, the pencil: a freehand drag becomes a new open contour of
// fitted curves, or, started on a segment of the glyph, replaces the piece
// of that contour between the drag's two ends. It ignores the paint colour.
#pragma once

#include "tools/shape/paint_tool.h"

class PENSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  int32_t start_segment = -1, end_segment = -1;
  double start_t = 1.0, end_t = 1.0;
  HCURSOR contour_cursor = nullptr;
  UINT release_flags = 0;

  using CONTOURCORESUBTOOL::CONTOURCORESUBTOOL;
  void LoadCursor() override;
  void ApplyCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  void DrawSegment(int32_t newest, int32_t from, int32_t to, CANVAS& canvas) override;
  void Build(UINT flags) override;
};
