// The edit tool's marker tools: each moves one marker of the edited glyph
// for one drag and then finishes. NOTETOOL moves a note (a plain click opens
// its text; a right press deletes it), ANCHORTOOL an anchor (a right press
// deletes it), ZEROTOOL the glyph's reference point (a right press puts it
// back). Like the metric line tools they capture the mouse at once and draw
// the marker in XOR while the painters leave it out.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "views/glyph/tool.h"

class NOTETOOL : public TOOL {
 public:
  int32_t master;
  SHORTPOINT position;
  SHORTPOINT start_position;
  int32_t note;
  int32_t moved;  // the note has really moved

  NOTETOOL(CEditWnd* view, TOOL* previous, int32_t note);

  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

 private:
  void DrawMark(CANVAS* canvas);
  void InvalidateSquare();
};

class ANCHORTOOL : public TOOL {
 public:
  int32_t master;
  SHORTPOINT position;
  SHORTPOINT start_position;
  int32_t anchor;

  // The caller records the undo point before it makes the tool.
  ANCHORTOOL(CEditWnd* view, TOOL* previous, int32_t anchor);

  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

 private:
  void DrawFeedback(CANVAS* canvas);
  RECT LabelArea();
};

class ZEROTOOL : public TOOL {
 public:
  SHORTPOINT start_point;

  ZEROTOOL(CEditWnd* view, TOOL* previous);

  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  // A double click during the drag does nothing.
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;
  // The marker while active, and the crosshair with the option
  // EditShowCross; null draws on the canvas window.
  virtual void DrawMarker(CANVAS* canvas);
};

namespace edit_subtools {

// The pointer as the marker tools place it: in font units, onto metrics,
// then onto what the view snaps to (EditHitDistance pixels); with
// constrainFrom, turned onto the horizontal or vertical through that point.
SHORTPOINT SnapMarkerPoint(TOOL& tool, CEditWnd* canvas, int32_t x, int32_t y, const SHORTPOINT* constrainFrom);

}  // namespace edit_subtools
