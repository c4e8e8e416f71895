// BITMAPTOOL: places the glyph's background image. A drag on a corner
// handle scales it (Shift keeps the image's proportions, Ctrl scales about
// the old centre), a drag inside moves it, the arrow keys nudge it (Ctrl
// resizes from the far corner), and its menu fits it to the glyph or
// deletes it. Every change goes straight into the glyph's image rectangle;
// the tool's life records one undo point, before its first change, which
// Esc returns to.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "views/glyph/tool.h"

class BITMAPTOOL : public TOOL {
 public:
  SHORTRECT saved_rect;       // the glyph's rectangle as last stored
  SHORTRECT rect;             // the rectangle being edited, font units
  int32_t master = 0;
  int32_t handle = -1;        // -1 none, 0 (x0, y0), 1 (x0, y1), 2 (x1, y0), 3 (x1, y1), 4 the inside
  int32_t image_undo_saved = 0;
  int32_t image_undo_kind = 123;
  SHORTPOINT grab_offset;     // pointer minus the centre at a move's press

  BITMAPTOOL(CEditWnd* view, TOOL* previous);
  ~BITMAPTOOL() override;

  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  BOOL WantsRButton(UINT, int32_t, int32_t) override { return 1; }
  void OnMasterChanged() override;
  void Nudge(int32_t dx, int32_t dy, int32_t flags) override;
  void Draw(CANVAS& canvas) override;
  void Finish() override;
  void DoCommand(UINT id, int32_t code) override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void Accept() override;
  void Cancel() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

  // The handle under the client point (as `handle`), setting grab_offset
  // for the inside.
  int32_t HitHandle(int32_t x, int32_t y);

 private:
  void SaveUndoOnce();
  void Store();
  void DrawFrame(CANVAS* given);
  RECT ScreenRect(const SHORTRECT& r) const;
  void InvalidateBoth(const RECT& before);
  void Fit();
  void DeleteImage();
};
