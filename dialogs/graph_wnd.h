// CGraphWnd: a child window that shows piecewise-linear curves of integer
// points over a grid and lets the user edit them with the mouse and the
// arrow keys. The axis map dialog and the X/Y interpolation dialog embed
// it; the window edits its curves in place and tells its parent through
// QVFRAME_NOTIFY (1001 point moved, 1002 point removed, 1003 selection,
// 2029 an edit ended). It never writes to a font.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/geometry/weights.h"
#include "platform/host/wnd.h"

using GRAPH_POINT = __POINT<int32_t, int32_t>;

// One curve: points in graph units with strictly increasing x.
struct GRAPH_CURVE {
  // Movement rules of a moved point.
  enum : int32_t {
    kMinX = 0x0001,        // x raised to at least xMin
    kMinY = 0x0002,        // y raised to at least yMin
    kMaxX = 0x0004,        // x lowered to at most xMax
    kMaxY = 0x0008,        // y lowered to at most yMax
    kEndsSlideX = 0x1000,  // first and last point move only along x
    kEndsSlideY = 0x2000,  // first and last point move only along y (without kEndsSlideX)
  };

  std::vector<GRAPH_POINT> points;
  LONGRECT touched;  // pixels the last edit changed
  int32_t flags = 0;
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  // The point (t = 0) or segment (i - 1, i) at the pixel position within
  // 3 px: answers i and the projection's parameter t along the segment,
  // or -1.
  int32_t HitTest(const SCALEMAP& map, POINT mouse, double* t) const;
  // A new point at t along segment (i - 1, i), inserted before i.
  void InsertPoint(int32_t i, double t);
  // Moves point i to (x, y) under the movement rules and sets the touched
  // area (map: graph units to pixels).
  void MovePoint(int32_t i, int32_t x, int32_t y, const SCALEMAP& map);
  // A drag step: the pointer at (x, y) in graph units. A drag that took a
  // segment (i - 1, i) at t, 0.01 < t < 0.99, moves the nearer end so that
  // the grabbed spot stays under the pointer; otherwise point `dragged`
  // follows the pointer. Answers the moved index.
  int32_t DragTo(int32_t segment, double t, int32_t dragged, int32_t x, int32_t y, const SCALEMAP& map);
};

class CGraphWnd : public CWnd {
 public:
  enum : WPARAM { kPointMoved = 1001, kPointRemoved = 1002, kSelectionChanged = 1003, kEditEnded = 2029 };
  enum : uint16_t { kShowGrid = 0x2, kShowLabels = 0x4, kShowPoints = 0x8, kShowEndValues = 0x10 };
  static constexpr UINT kControlId = 111;

  CGraphWnd();
  ~CGraphWnd() override;

  // Creates the window as a visible child over rect of the parent.
  BOOL CreateOver(CWnd* parent, const RECT& rect);

  // Takes ownership; repaints.
  void AddCurve(std::unique_ptr<GRAPH_CURVE> curve);
  // Frees every curve and clears the selection (without telling the
  // parent: the indexes would name nothing).
  void RemoveAllCurves();
  // The mapping and the ticks from the client size, range and steps.
  void Layout();
  void SelectPoint(int32_t point, int32_t curve, int32_t repaint);
  void ClearSelection(int32_t repaint);
  // An arrow key on the selected point: 1 unit, 10 with Shift, 100 with
  // Ctrl. Answers whether the key was an arrow.
  bool NudgeSelected(UINT key, bool shift, bool ctrl);
  // Repaints the curve's touched area widened by the given pixels.
  void RepaintTouched(const GRAPH_CURVE& curve, int32_t left, int32_t top, int32_t right, int32_t bottom);

  int32_t CurveCount() const { return int32_t(curves_.size()); }
  GRAPH_CURVE* Curve(int32_t i) { return i >= 0 && i < CurveCount() ? curves_[size_t(i)].get() : nullptr; }
  int32_t SelectedCurve() const { return selCurve_; }
  int32_t SelectedPoint() const { return selPoint_; }
  bool Dragging() const { return drag_; }
  int32_t LeftMargin() const { return (displayFlags & kShowLabels) ? 22 : 18; }
  int32_t BottomMargin() const { return LeftMargin(); }

  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  uint16_t displayFlags = 0;
  int16_t xLabelDivisor = 1, yLabelDivisor = 1;
  int32_t baseXStep = 0, baseYStep = 0;
  int32_t tickXStep = 10, tickYStep = 10;
  int32_t firstXTick = 0, lastXTick = 0, firstYTick = 0, lastYTick = 0;
  SCALEMAP map;
  int32_t maxPoints = -1;  // -1: no limit

 protected:
  BOOL PreTranslateMessage(MSG* message) override;
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT keys, POINT point);
  void OnMouseMove(UINT keys, POINT point);
  void OnLButtonUp(UINT keys, POINT point);
  void OnRButtonDown(UINT keys, POINT point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Notify(WPARAM code, LPARAM value);
  void Paint(class CANVAS& canvas, const RECT& client);
  std::vector<std::unique_ptr<GRAPH_CURVE>> curves_;
  int32_t selCurve_ = -1, selPoint_ = -1;
  bool drag_ = false;
  int32_t dragCurve_ = -1, dragSegment_ = -1, dragPoint_ = -1;
  double dragT_ = 0;
  HPEN grayPen_ = nullptr;
};
