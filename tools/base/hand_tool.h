// HANDTOOL: pans the view while the left button is held. The canvas stacks
// it for Space and a left press; it finishes at the release.
#pragma once

#include <cstdint>

#include "views/glyph/tool.h"

class HANDTOOL : public TOOL {
 public:
  // Canvas client pixels: the cursor at construction, then the last point
  // the view was panned to.
  POINT last_point{0, 0};

  // With `active` the tool takes the mouse at once.
  HANDTOOL(CEditWnd* view, TOOL* previous, int32_t active);

  void LoadToolCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  BOOL HasOwnPaint() override;
  BOOL GetPaintBounds(LONGRECT* bounds) override;
  int32_t GetPromptId() override;

 private:
  // The tool whose edge strips are repainted: the one below, else this.
  TOOL* StripOwner() { return previous != nullptr ? previous : this; }
};
