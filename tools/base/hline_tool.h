// HLINETOOL: a horizontal line (a metrics line, a zone edge) dragged in
// XOR with its value; the release hands code 203 with the line's index and
// its final y to the tool below.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "views/glyph/tool.h"

// The data of result 203.
struct HLINE_RESULT {
  int32_t index;
  int32_t value;
};

class HLINETOOL : public TOOL {
 public:
  int32_t value;        // design y of the line
  HPEN pen;             // given by the creator
  int32_t index;        // what the line is; handed back unchanged
  int32_t line_flags;   // bit 1: the meter shows the distance to other_value
  int32_t other_value;  // design y of the zone's other edge

  // Draws the line, takes the mouse and starts auto-scrolling.
  HLINETOOL(CEditWnd* view, TOOL* previous, int32_t value, HPEN pen, int32_t index, int32_t lineFlags,
            int32_t otherValue);

  void LoadToolCursor() override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  // A glyph change mid-drag ends the drag without a result; the tool
  // finishes once the change is through.
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;

  virtual void DrawFeedback(CANVAS* canvas);
  virtual int32_t HandOver();
  // TOOL::SnapY, not exact only, at the pointer.
  virtual BOOL SnapValue(int32_t& y, POINT screen);

 private:
  bool abandoned_ = false;
};
