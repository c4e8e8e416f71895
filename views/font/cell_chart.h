// CCellChart: the grid of equal cells behind the font window. It lays cells
// out in rows, scrolls them by whole rows, keeps a current cell and a set of
// selected cells, and takes mouse, keyboard and wheel input; as a drag
// source it outlines the dragged selection, as a drop target it shows where
// a dragged block would land. What a cell shows is its subclass's
// (DrawCell); what a cell number means is the font window's.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/controls.h"
#include "render/canvas.h"
#include "views/font/drag_wnd.h"

// The timer of a mouse selection (auto-scroll while the button is held).
constexpr UINT_PTR kChartTrackTimer = 1;
constexpr UINT kChartTrackInterval = 150;
// Characters typed within this many milliseconds of each other form one text.
constexpr uint32_t kTypedTextPause = 1000;
// The longest typed text kept; further characters within the pause are dropped.
constexpr int32_t kTypedTextMax = 63;

// Adds a typed character to a type-ahead text: after the pause the text
// starts anew with it; a full text keeps its characters until the pause.
void AppendTypedChar(char* text, DWORD* last, DWORD now, char code);

class CCellChart : public CDragWnd {
 public:
  CCellChart();
  ~CCellChart() override;

  // cell_flags bits.
  static constexpr int32_t kDragSelection = 1;   // a press on a selected cell may drag it
  static constexpr int32_t kMultiSelection = 2;  // Shift and Ctrl extend the selection

  // Selection.
  int32_t IsSelected(int32_t i) const;
  void SetSelected(int32_t i, bool on);
  int32_t GetFirstSelected();
  int32_t GetLastSelected();
  int32_t GetSelectedCount() const;
  bool HasSelection() const;
  // The selection's bit set (bit i: cell i).
  const std::vector<uint32_t>& SelectionBits() const { return selection; }
  void ResetSelection();
  void ClearSelection();
  void SelectRange(int32_t a, int32_t b);
  void DeselectRange(int32_t a, int32_t b);
  virtual void SetSelectionRange(int32_t a, int32_t b);
  void SelectOnly(int32_t i);

  // Geometry.
  int32_t CellFromPoint(int32_t x, int32_t y) const;
  virtual int32_t CellFromPointClamped(int32_t x, int32_t y) const;
  virtual void GetCellRect(int32_t i, RECT* rect) const;
  virtual void InvalidateCell(int32_t i);
  virtual void InvalidateCellRange(int32_t a, int32_t b);
  void InvalidateSelectedVisible();

  // Layout and scrolling.
  virtual BOOL Create(const char* name, uint32_t style, const RECT& rect, CWnd* parent, UINT id = 0);
  void RecalcLayout();
  virtual void UpdateScrollBar();
  virtual int32_t SetCellCount(int32_t n, bool reset, bool redraw);
  void ScrollToRow(int32_t row);
  void EnsureVisible(int32_t a, int32_t b);
  void SetScrollBar(CScrollBar* bar) { scroll_bar = bar; }
  void SetCellSize(int32_t width, int32_t height);

  // What the subclass paints and answers.
  virtual void OnTypedText(const char* text);
  virtual void ShowContextMenu();
  virtual void DrawCell(CANVAS& canvas, const RECT& rect, int32_t cell, bool current, bool selected, void* context);
  virtual void* BeginCellPaint(CANVAS& canvas);
  virtual void EndCellPaint(CANVAS& canvas, void* context);

  // Drag feedback and the drop marker.
  void OutlineSelection();
  virtual void OutlineRun(int32_t a, int32_t b);
  virtual void UpdateDropMarker(int32_t a, int32_t b, int32_t c, int32_t d);
  virtual void ToggleDropMarker(int32_t a, int32_t b, HDC device = nullptr);
  void MoveDropMarker(int32_t p);
  void AutoScrollDrop(int32_t p);

  void ShowDragFeedback(POINT point) override;
  void HideDragFeedback(POINT point) override;
  int32_t GetDragKind(POINT point) override;
  int32_t GetDropParam() override;

  // The clock of typed text (milliseconds); tests give their own.
  using CLOCK = DWORD (*)();
  void SetClock(CLOCK clock) { clock_ = clock; }

  int32_t cell_flags = kDragSelection | kMultiSelection;
  DWORD last_key_time = 0;
  char typed_text[kTypedTextMax + 1] = {};
  int32_t first_selected = -1;
  int32_t last_selected = -1;
  HCURSOR hand_cursor = nullptr;
  int32_t toggle_from = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t visible_rows = 0;
  int32_t top_row = 0;
  int32_t cell_count = 0;
  int32_t current_cell = 0;
  int32_t anchor_cell = 0;
  int32_t tracking = 0;
  LPARAM notify_param = 0;
  int32_t route_typed_keys = 1;
  int32_t first_visible_cell = 0;
  int32_t last_visible_cell = -1;
  int32_t press_pending = 0;
  POINT press_point{0, 0};
  int32_t pressed_cell = -1;
  int32_t drop_first = 0;
  int32_t drop_last = 0;
  int32_t drop_grab_offset = 0;
  int32_t drop_span = -1;
  int32_t hand_armed = 0;
  int32_t hand_scrolling = 0;
  int32_t hand_used = 0;
  POINT hand_origin{0, 0};
  int32_t cell_width = 20;
  int32_t cell_height = 20;
  CScrollBar* scroll_bar = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL PreTranslateMessage(MSG* message) override;

  void OnPaint();
  void OnSize(UINT type);
  void OnVScroll(UINT code, int32_t pos);
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnChartTimer(UINT_PTR id);
  void OnKeyDown(UINT key);
  void OnKeyUp(UINT key);
  void OnChar(UINT code);
  BOOL OnMouseWheel(UINT flags, int16_t delta);
  BOOL OnSetCursor(UINT hitTest);
  void OnDragEnter(LPARAM source);
  void OnDragLeave();
  void OnDragOver(const POINT* point);
  void OnDragTick();
  LRESULT OnDragInfo(WPARAM question, LPARAM argument);
  void PostMouseAtCurrent(UINT message);
  void NotifySelection(LPARAM param);
  int32_t ScrollLimit() const;

 private:
  void InvertCells(HDC dc, int32_t a, int32_t b);
  std::vector<uint32_t> selection;  // bit i of the set: cell i (one bit per cell)
  CLOCK clock_;
};
