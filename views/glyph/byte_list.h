// CByteList: a one-row strip of equal cells, of which the window's width
// shows a run from the first visible cell; one cell is current. It scrolls
// by keys, the wheel, dragging the selection against its edges and panning
// with Space held, and a press on the current cell can start a drag of it
// to another window (kind DRAGKIND_CELLS). What a cell shows, what opening
// one does and what typed text finds belong to the derived strip.
#pragma once
#include <cstdint>

#include "render/canvas.h"
#include "views/font/cell_chart.h"
#include "views/font/drag_wnd.h"

// The commands the strip posts its parent for Tab and Shift+Tab (the glyph
// window opens or closes the strip, or moves the focus).
constexpr UINT ID_STRIP_TOGGLE = 33526;
constexpr UINT ID_STRIP_FOCUS = 33527;
// The wparam of QVGLYPHS_SELCHANGED the strip sends after a click.
constexpr WPARAM kStripSelectionSource = 11;
// The strip's tracking timer and its interval.
constexpr UINT_PTR kStripTrackTimer = 1;
constexpr UINT kStripTrackInterval = 100;

class CByteList : public CDragWnd {
 public:
  CByteList();

  virtual void EndPaintCells(CANVAS& canvas, void* context);
  virtual void* BeginPaintCells(CANVAS& canvas);
  virtual void PaintCell(CANVAS& canvas, const RECT& rect, int32_t index, bool isCurrent, void* context);
  virtual void GetCellRect(int32_t index, RECT* rect) const;
  virtual void GetCellSpan(int32_t index, int32_t* left, int32_t* right) const;
  virtual void OnCornerButton();
  virtual void InvalidateCell(int32_t index);
  virtual int32_t SetCount(int32_t n);
  virtual int32_t CellFromX(int32_t x) const;
  virtual void UpdateScrollBars();
  virtual void SelectByChar(int32_t code);
  virtual void FindByText(const char* text);
  virtual BOOL Create(const char* title, const RECT& rect, CWnd* parent, uint32_t style, UINT id);

  void ScrollTo(int32_t first);
  void EnsureVisible(int32_t index);
  void SetCurrent(int32_t index);

  void ShowDragFeedback(POINT point) override;
  void HideDragFeedback(POINT point) override;
  int32_t GetDragKind(POINT point) override;
  int32_t GetDropParam() override;

  // The clock of typed text (milliseconds); tests give their own.
  using CLOCK = DWORD (*)();
  void SetClock(CLOCK clock) { clock_ = clock; }

  int32_t m_count = 0;
  int32_t m_visible = 0;
  int32_t m_first = 0;
  int32_t m_cellWidth = 20;
  int32_t m_cellHeight = 20;
  int32_t m_current = 0;
  LPARAM m_notifyParam = 0;
  POINT m_pressPoint{0, 0};
  int32_t m_pendingDrag = 0;
  int32_t m_pendingIndex = -1;
  int32_t m_tracking = 0;
  int32_t m_spaceDown = 0;
  int32_t m_panning = 0;
  DWORD m_lastKeyTick = 0;
  char m_typed[kTypedTextMax + 1] = {};
  int32_t m_cornerButton = 0;
  RECT m_cornerRect{0, 0, 0, 0};
  POINT m_panAnchor{0, 0};
  HCURSOR m_handCursor = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL PreTranslateMessage(MSG* message) override;

  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseWheel(WPARAM wparam);
  void OnKeyDown(UINT key);
  void OnChar(UINT code);
  void OnKeyUp(UINT key);
  // Asks the derived strip to open the current cell (a posted double click).
  void PostOpenCurrent(WPARAM keys);
  void DrawDropFrame();

 private:
  // Moves the pixels of the whole cells by the change of the first cell.
  void ScrollPixels(int32_t first);
  CLOCK clock_;
};
