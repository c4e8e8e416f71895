// LINETOOL: a straight line dragged in XOR from a start point; the release
// hands code 201 with both points (design units) to the tool below.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "views/glyph/tool.h"

// The data of result 201: start x, start y, end x, end y in design units.
struct LINE_RESULT {
  int32_t start_x;
  int32_t start_y;
  int32_t end_x;
  int32_t end_y;
};

class LINETOOL : public TOOL {
 public:
  SHORTPOINT start;
  SHORTPOINT end;

  // A given start point (design units) is snapped and kept; with `active`
  // the tool takes the mouse and starts auto-scrolling.
  LINETOOL(CEditWnd* view, TOOL* previous, HCURSOR cursor, const SHORTPOINT* startPoint, int32_t active);

  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  // A glyph change mid-drag ends the drag without a result; the tool
  // finishes once the change is through.
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;

  // The line in XOR; without a canvas it draws on the view's window.
  virtual void DrawFeedback(CANVAS* canvas);
  // Code 201 to the tool below; its answer (1 without one).
  virtual int32_t HandOver();

 protected:
  // The pointer in design units, snapped to metrics and the glyph's targets.
  SHORTPOINT SnappedPoint(int32_t x, int32_t y);

 private:
  bool abandoned_ = false;  // the drag ended by a glyph change
  void EndUncommitted();
};
