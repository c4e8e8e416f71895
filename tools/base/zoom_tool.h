// ZOOMTOOL: a click zooms in one step, a marquee zooms to the rectangle
// (code 100 to the tool below), Alt and a click zooms out. Started with
// Space and Ctrl held it stays (quick mode) until either is released.
#pragma once

#include <cstdint>

#include "views/glyph/tool.h"
#include "tools/base/box_tool.h"

// The zoom tool's own timer of the canvas.
constexpr UINT_PTR kTimerZoomQuick = 15;

class ZOOMTOOL : public BOXTOOL {
 public:
  int32_t quick = 0;          // started with Space and Ctrl held
  int32_t ctrl_held = 0;      // Ctrl was held at construction
  HCURSOR zoom_out_cursor = nullptr;
  int32_t zoom_out = 0;       // Alt is held
  SHORTPOINT click_point;     // screen pixels of the press; (-100, -100) once moved

  ZOOMTOOL(CEditWnd* view, TOOL* previous);
  ~ZOOMTOOL() override;

  void LoadToolCursor() override;
  void ApplyCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  BOOL OnTimer(UINT_PTR id) override;
  void OnKeyUp(UINT key, UINT repeat, UINT keyFlags) override;
  int32_t GetPromptId() override;
  int32_t HandOver() override;

 private:
  // The click tolerance: EditHitDistance, at least 5 pixels.
  int32_t Tolerance() const;
};
