// A thin bar between two sibling panes of one parent that the user drags
// to share the space between them: a horizontal bar (between a top and a
// bottom pane) moves up and down, a vertical one left and right. While it
// is dragged a grey tracker of the bar's size follows the pointer without
// limits; at the release the bar lands within its limits, the panes meet
// it and the parent hears QVSPLITTER_MOVED.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/host/wnd.h"

class CSplitterBar : public CWnd {
 public:
  CSplitterBar();
  ~CSplitterBar() override;

  // A child of the parent with no title; the cursor is the north-south
  // sizing cursor for a horizontal bar, else the west-east one.
  BOOL Create(uint32_t style, const RECT& rect, CWnd* parent, UINT id);
  // Places the bar against the first pane (below it, or at its right), 3
  // pixels thick and as long as that pane, lays the panes out and
  // computes the limits from the panes and margins.
  void Attach(CWnd* firstPane, CWnd* secondPane);
  // The first pane ends at the bar and the second starts after it; then
  // OnPanesMoved.
  void LayoutPanes();
  // The limits of the bar's top (or left) edge, in the parent's client
  // coordinates.
  int32_t GetMinPos() const { return m_minPos; }
  int32_t GetMaxPos() const { return m_maxPos; }
  bool IsDragging() const { return m_dragging != 0; }
  // The tracker window while a drag draws it (null otherwise).
  CWnd* GetTrackerWindow() const { return trackerWindow_.get(); }

  // Set by the owner before Create; the margins count from the next
  // computation of the limits (Create, Attach).
  int32_t m_horizontal = 1;
  int32_t m_minMargin = 0;
  int32_t m_maxMargin = 0;

 protected:
  // After the panes were laid out again: derived splitters place their
  // other windows here.
  virtual void OnPanesMoved() {}

  int32_t OnCreate(CREATESTRUCT* create);
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  DECLARE_MESSAGE_MAP()

  RECT m_startRect{};    // screen: the bar at creation or at the drag's start
  RECT m_lastTracker{};  // parent coordinates: the tracker drawn last
  RECT m_tracker{};      // parent coordinates: the tracker being drawn
  int32_t m_dragging = 0;
  CWnd* m_firstPane = nullptr;
  CWnd* m_secondPane = nullptr;
  int32_t m_minPos = 0;
  int32_t m_maxPos = 0;

 private:
  // mode 0 first, 1 final (the tracker goes), 2 move; the point in the
  // bar's client coordinates.
  void DrawTracker(int32_t x, int32_t y, int32_t mode);
  RECT ChildRect(CWnd* window) const;
  std::unique_ptr<CWnd> trackerWindow_;
};
