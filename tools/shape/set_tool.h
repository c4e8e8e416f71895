// SETTOOL, the Move Node tool: the first click sets a base point, every
// further click on a node opens the Set Node dialog, whose OK moves that
// node in the tool's master. All its moves share one undo point.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "views/glyph/tool.h"

class SETTOOL : public TOOL {
 public:
  int32_t base_set = 0;
  int32_t node_picked = 0;
  SHORTPOINT base_point;
  SHORTPOINT node_point;
  int32_t master = 0;
  uint32_t saved_view_flags = 0;
  uint32_t tool_view_flags = 0;

  SETTOOL(CEditWnd* view, TOOL* previous);
  ~SETTOOL() override;

  void LoadToolCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnGlyphChanged() override;
  void Draw(CANVAS& canvas) override;
  void Finish() override;
  void Accept() override;
  void Cancel() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  int32_t GetPromptId() override;

 private:
  // The 11 x 11 mark (kind 1 base, 2 node) of view bitmap 6, inverting.
  void DrawMark(CANVAS& canvas, SHORTPOINT at, int32_t kind);
  void DrawMarkNow(SHORTPOINT at, int32_t kind);
};
