// The marquee tools: BOXTOOL drags a dotted XOR rectangle and hands it to
// the tool below (code 1); ERASERECTTOOL hands code 202 and always
// finishes; SELECTTOOL shows every node mark while it drags (option
// EditShowNodesSelection) and hands code 1.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "views/glyph/tool.h"

class BOXTOOL : public TOOL {
 public:
  SHORTPOINT anchor;        // design units: where the drag began
  SHORTPOINT corner;        // and where it is now
  SHORTRECT box;            // normalised design box; screen units after the release
  int32_t finish_on_release = 1;

  // A given screen rectangle gives the anchor (first corner) and the corner
  // (second); with `active` the box is drawn, the mouse taken and
  // auto-scrolling started.
  BOXTOOL(CEditWnd* view, TOOL* previous, const RECT* screenRect, int32_t active);

  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  // A glyph change mid-drag ends the drag without a result; the tool
  // finishes once the change is through.
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;

  // Code 1 with `box` to the tool below; its answer (1 without one).
  virtual int32_t HandOver();
  virtual void OnBoxChanged();
  // The focus rectangle in XOR; without a canvas on the view's window.
  virtual void DrawFeedback(CANVAS* canvas);

 protected:
  // The press of a marquee: anchor and corner at the point, active, capture.
  void BeginBox(int32_t x, int32_t y);
  // Ends a running drag without handing anything down.
  void StopBox();
  // The screen rectangle of `box` while dragging.
  RECT ScreenBox() const;

 private:
  bool abandoned_ = false;
};

class ERASERECTTOOL : public BOXTOOL {
 public:
  ERASERECTTOOL(CEditWnd* view, TOOL* previous, const RECT& screenRect);

  void LoadToolCursor() override;
  int32_t GetPromptId() override;
  // Code 202; answers 1 whatever the tool below answers.
  int32_t HandOver() override;
};

class SELECTTOOL : public BOXTOOL {
 public:
  uint32_t saved_view_flags = 0;

  SELECTTOOL(CEditWnd* view, TOOL* previous, const RECT* screenRect, int32_t active);
  ~SELECTTOOL() override;

  void LoadToolCursor() override;
  int32_t GetPromptId() override;
  int32_t HandOver() override;

 private:
  bool showsMarks_ = false;  // the option was on at construction
  // Writes the saved view flags back when they differ and repaints.
  void RestoreViewFlags();
};
