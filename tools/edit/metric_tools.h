// The edit tool's metric line tools: each moves one metric line of the
// edited glyph for one drag and then finishes. The edit tool stacks one over
// itself when the left button goes down on the line; the tool captures the
// mouse at once, draws the line in XOR while the canvas painters leave it
// out (the canvas's dragged-metric indicator or dragged caret), writes the
// result on release, and a right press aborts it.
//
// BASELINETOOL: the baseline, the advance-height line or the bottom-
// sidebearing line of the current master. MARGINTOOL: the left or the right
// sidebearing line. CARETTOOL: one ligature caret.
#pragma once

#include <cstdint>

#include "views/glyph/tool.h"

class BASELINETOOL : public TOOL {
 public:
  int32_t master;
  int32_t value;        // the line's y, font units
  int32_t start_value;
  int32_t kind;         // 4 baseline, 8 advance-height line, 0x10 bottom-sidebearing line

  // kind: the metrics hit bits (4, 8, 0x10); of several, 8 wins, then 0x10.
  BASELINETOOL(CEditWnd* view, TOOL* previous, int32_t kind);

  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

 private:
  void DrawLine(CANVAS* canvas);
  // The band 4 pixels above and below font y.
  void InvalidateBand(int32_t y);
};

class MARGINTOOL : public TOOL {
 public:
  int32_t master;
  int32_t value;        // the line's x, font units
  int32_t start_value;
  int32_t left_extreme;   // 1000000 when the outline misses the measurement line
  int32_t right_extreme;  // -1000000 likewise
  int32_t kind;           // 1 left sidebearing, 2 right sidebearing

  MARGINTOOL(CEditWnd* view, TOOL* previous, int32_t kind);

  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

 private:
  void DrawLine(CANVAS* canvas);
  void InvalidateColumn();
};

class CARETTOOL : public TOOL {
 public:
  int32_t master;
  int32_t value;        // the caret's x, font units
  int32_t start_value;
  int32_t caret;

  CARETTOOL(CEditWnd* view, TOOL* previous, int32_t caret);

  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

 private:
  void DrawLine(CANVAS* canvas);
  // The line's column and the label box at the top.
  void InvalidateAreas();
};
