// POLYGONSUBTOOL: a contour drawn node by node. Each left click adds a line
// node (Tab switches the next segment between line and curve), Backspace
// takes the newest node back, a right click finishes: the path, closed, is
// merged into the glyph by the paint colour (appended open in the empty
// colour), or in brush-trace mode stroked with the brush width.
#pragma once

#include <memory>

#include "model/outline/contour.h"
#include "tools/shape/paint_tool.h"

class POLYGONSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  std::unique_ptr<CONTOUR> path;  // one master: the nodes placed so far
  NODE_BUFFER pending;            // the next segment, up to the pointer
  SHORTPOINT pointer;

  explicit POLYGONSUBTOOL(CEditWnd* view);
  BOOL CanSwitchToEditTool() override { return 0; }
  BOOL OnTabKey() override;
  void LoadCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT, int32_t, int32_t) override {}
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void Draw(CANVAS& canvas) override;
  void EndGesture() override;
  void Build(UINT flags) override;

 private:
  // The pending segment ends at p; a curve's handles at a third of the way
  // from each end.
  void UpdatePending(SHORTPOINT p);
  void Redraw();
  SHORTPOINT LastPoint() const;
};
