// POLYGONSUBTOOL: a contour drawn node by node. A left click adds a line or
// curve node, a press and drag places the node or pulls out its handles,
// keys switch the next segment between line and curve, sample it freehand
// or smooth a range into one curve, Backspace takes the newest node back,
// and a right click finishes. The finished path, closed, is merged into the
// glyph by the paint colour (appended open in the empty colour); started on
// a segment of the glyph it replaces the piece of that contour between its
// two ends; in brush-trace mode it is stroked with the brush width.
#pragma once

#include <memory>

#include "model/outline/contour.h"
#include "tools/shape/paint_tool.h"

class POLYGONSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  SHORTPOINT pointer;             // the last pointer position, font units
  NODE_BUFFER pending;            // the next segment, one master
  std::unique_ptr<CONTOUR> path;  // one master: the nodes placed so far
  int32_t pressed = 0;            // the left button holds the newest node
  int32_t dragged = 0;
  int32_t sampling = 0;           // the pending curve follows sampled positions
  int32_t start_segment = -1, end_segment = -1;
  double start_t = 1.0, end_t = 1.0;
  HCURSOR contour_cursor = nullptr;
  int32_t range_start = -1;       // where a smoothing range starts

  explicit POLYGONSUBTOOL(CEditWnd* view);
  BOOL CanSwitchToEditTool() override { return 0; }
  BOOL OnTabKey() override;
  void LoadCursor() override;
  void ApplyCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void Draw(CANVAS& canvas) override;
  void EndGesture() override;
  void Build(UINT flags) override;

  void UpdatePending(SHORTPOINT p);
  // mode 1 continues the direction of the path's last segment or handle.
  void MakePendingCurve(int32_t mode);
  void MakePendingLine();
  // One cubic through the sampled positions, leaving the last node in its
  // incoming direction.
  void FitSampledCurve();

 private:
  bool PendingIsMove() const { return pending->header == (nMOVE | nOPEN); }
  const NODE* LastNode() const { return path->nodeCount > 0 ? path->GetNode(path->nodeCount - 1) : nullptr; }
  SHORTPOINT LastPoint() const;
  // The handles of a pending curve from the last node to p (Alt: both).
  void ShapeHandles(SHORTPOINT p, bool alt);
  void StartPath();
  void Redraw();
  void Finish(UINT flags);
};
