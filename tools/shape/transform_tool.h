// TRANSFORMTOOL, Free Transform: seven handles on a frame round the
// selected nodes (or the whole outline when none is selected) scale, slant,
// rotate and move them in the view's master. Every step of a drag rebuilds
// the outline from the copy taken at the press, so a drag adds no rounding;
// one undo point covers all the tool does to one glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "views/glyph/tool.h"

class CONTOUR;
class GLYPH;

class TRANSFORMTOOL : public TOOL {
 public:
  using IPOINT = __POINT<int32_t, int32_t>;
  using DPOINT = __POINT<double, double>;

  // 0-3 corners (upper left, upper right, lower right, lower left), 4 top
  // middle, 5 right middle, 6 the centre.
  IPOINT handles[7]{};
  IPOINT screen_handles[7]{};
  IPOINT start_handles[7]{};
  DPOINT start_direction{0, 0};
  DPOINT scale{1, 1};
  DPOINT factors{0, 1};
  IPOINT reference{0, 0};
  IPOINT grab_offset{0, 0};
  IPOINT fixed_point{0, 0};
  GLYPH* glyph = nullptr;
  int32_t diagonal = 0;
  EXARRAY<SHORTPOINT> start_points;
  int32_t glyph_index = -1;
  int32_t whole_glyph = 0;
  std::unique_ptr<CONTOUR> start_state;
  int32_t drag_kind = -1;  // -1 none; 0-3 scale, 4 slant, 5 rotate, 6 centre, 7 move, 8 vertical slant
  int32_t master = 0;
  int32_t rotation_handle = 5;

  TRANSFORMTOOL(CEditWnd* view, TOOL* previous);
  ~TRANSFORMTOOL() override;

  void LoadToolCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT keyFlags) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;
  void OnMasterChanged() override;
  void Refresh() override;
  void Draw(CANVAS& canvas) override;
  void Accept() override;
  void Cancel() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  int32_t GetPromptId() override;

  virtual void HideHandles();

  // The drag kind of a screen point, or -1 (Ctrl as at the press).
  int32_t HitTest(int32_t x, int32_t y, bool ctrl);
  void Rebuild();
  void BuildHandles(bool resetCentre);

 private:
  void HandlesToScreen();
  void DrawHandles(CANVAS* given);
  void Apply(IPOINT r);
  void SaveUndoOnce();
};
