// METERTOOL: measures distances and angles on the canvas. A drag draws an
// arrow with end ticks and the distance, and sends the measurement to the
// frame's meter read-outs; a right-button measurement opens menu 322, whose
// commands turn it into guidelines, a slanted guideline, a sidebearing or
// an anchor, each one undo step. As the frame's Meter Mode it is the only
// tool and stays; started with a start point (Ctrl+Shift+Alt and a left
// press) it measures once and finishes at the release.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/glyph/meter_info.h"
#include "views/glyph/tool.h"

class METERTOOL : public TOOL {
 public:
  int32_t along_tangent = 0;      // the start lies on a segment: Shift keeps the end on its tangent
  double tangent[2] = {0, 0};     // unit tangent of the outline at the start
  SHORTPOINT start;               // design units
  SHORTPOINT end;
  METER_INFO info;                // the record last sent
  int32_t right_button = 0;
  int32_t one_shot = 0;
  int32_t drawn = 0;              // the figure is on the screen
  double hit_param = -1.0;        // the outline's parameter under the pointer, -1 off it

  // start: the press in canvas pixels, or null for the frame's Meter Mode.
  METERTOOL(CEditWnd* view, TOOL* previous, const POINT* startPoint);

  BOOL CanSwitchToEditTool() override { return 1; }
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonUp(UINT flags, int32_t x, int32_t y) override;
  BOOL WantsRButton(UINT flags, int32_t x, int32_t y) override;
  BOOL HasOwnPaint() override;
  BOOL GetPaintBounds(LONGRECT* bounds) override;
  void Draw(CANVAS& canvas) override;
  void DoCommand(UINT id, int32_t code) override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnExitMenuLoop() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

  // The guide a slanted guideline at `angle` degrees through `through`
  // takes: direction 1 horizontal or 2 vertical, position and slant.
  static void SlantedGuide(double angle, SHORTPOINT through, int32_t* direction, int32_t* position, int32_t* slant);

 private:
  SHORTPOINT PointAt(int32_t x, int32_t y, double* t, int32_t* node);
  void DrawFigure(CANVAS* given);
  void SendInfo();
};
