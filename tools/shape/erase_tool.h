// ERASETOOL, the eraser: a small square brush wipes nodes off the edited
// glyph; Ctrl held during the wipe turns it into a rectangle whose nodes go
// when the button is released. One undo point per wipe. It is the bottom
// tool of its chain and lives until the frame chooses another tool.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "views/glyph/tool.h"

class ERASETOOL : public TOOL {
 public:
  int32_t rect_mode = 0;  // 1 while the Ctrl rectangle is shown
  LONGRECT rect;          // font units, normalised
  int32_t start_x = 0, start_y = 0;      // where the rectangle began
  int32_t current_x = 0, current_y = 0;  // its moving corner
  HCURSOR rect_cursor = nullptr;         // `cursor` holds the brush cursor

  ERASETOOL(CEditWnd* view, TOOL* previous);
  ~ERASETOOL() override;

  void LoadToolCursor() override;
  void ApplyCursor() override;
  int32_t GetPromptId() override;
  BOOL CanSwitchToEditTool() override;
  void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  // A glyph replaced mid-wipe ends the wipe: the new glyph has no undo
  // point of its own for it.
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void Draw(CANVAS& canvas) override;

  // Shows or removes the rectangle when the state changes.
  void SetRectMode(int32_t on);

 private:
  // The brush square around the screen point, then the repaint and the
  // selection notice.
  void EraseStep(int32_t x, int32_t y);
  // The rectangle as a focus rectangle (XOR: a second call removes it);
  // without a canvas on the view's window.
  void DrawRect(CANVAS* canvas);
  void SetCorners(int32_t x, int32_t y);
  // Capture and auto-scroll released, rectangle removed.
  void EndWipe();
};
