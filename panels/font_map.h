// The Font Map: one Unicode plane as a square of 256 by 256 cells (row the
// high byte, column the low byte of the code within the plane), a cell
// coloured where the current font has a glyph for it. A click makes the
// cell's glyph current in the active window; the zoomed view shows 32 by
// 32 cells with their codes. CMapDlg holds the map, its status line, the
// plane field and the panel's commands; the main frame floats it in a
// CTTFrame.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/controls.h"
#include "platform/host/wnd.h"
#include "ui/panel_dialog.h"

class FONT;

// What the map shows of a font in one plane. Bit of row r, column c: bit
// (7 - c mod 8) of byte r * 32 + c / 8.
struct FONT_MAP_BITS {
  FONT_MAP_BITS();
  // The glyph table (the glyph of each code of the plane, 0xFFFF none; a
  // later glyph overrides an earlier one) and the map; empty without a font.
  void Build(const FONT* font, int32_t plane);
  bool Covered(int32_t row, int32_t column) const;
  int32_t CoveredCount() const;

  std::vector<uint16_t> glyphs;
  std::array<uint8_t, 8192> fontMap{};
};

// The Font Map panel's commands and controls.
constexpr UINT ID_MAP_ZOOM = 32851;
constexpr UINT ID_MAP_CODEPAGE = 33385;
constexpr UINT ID_MAP_UPDATE = 33382;
constexpr UINT kMapPanelTemplate = 27315;
constexpr int32_t kMapPlaceholder = 1918;
constexpr int32_t kMapStatus = 601;
constexpr int32_t kMapPlaneField = 2222;
constexpr int32_t kMapPlaneSpin = 2223;

class CMapMapWnd : public CWnd {
 public:
  CMapMapWnd();
  ~CMapMapWnd() override;

  // Binds the font (null: none), rebuilds and repaints.
  void SetFont(FONT* font);
  FONT* GetFont() const { return font_; }
  void SetPlane(int32_t plane);
  int32_t GetPlane() const { return plane_; }
  void Rebuild();
  // Enters the zoomed view around the current cell (origin: the cell less
  // 16 in each direction, within 0 to 224) or leaves it.
  void ToggleZoom();
  bool IsZoomed() const { return zoomed_; }
  POINT GetZoomOrigin() const { return zoomOrigin_; }
  POINT GetCurrentCell() const { return cell_; }
  // "Uni: %.4X" of the current cell, the plane in the upper 16 bits.
  std::string StatusText() const;
  const FONT_MAP_BITS& Bits() const { return bits_; }
  // The map's rectangle in the window.
  static constexpr RECT kMap{16, 16, 272, 272};
  static constexpr int32_t kWidth = 280;
  static constexpr int32_t kHeight = 284;

 protected:
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  // The cell under a window point (not clamped), and scrolling of the
  // zoomed view toward a point outside it; true when the origin moved.
  POINT CellAt(POINT p) const;
  bool ScrollToward(POINT p);
  void SelectCurrentCell();
  FONT* font_ = nullptr;
  int32_t plane_ = 0;
  FONT_MAP_BITS bits_;
  bool tracking_ = false;
  bool zoomed_ = false;
  POINT zoomOrigin_{0, 0};
  POINT cell_{0, 0};
  bool marker_ = true;
};

class CMapDlg : public CPanelDlg {
 public:
  explicit CMapDlg(CWnd* parent = nullptr);
  ~CMapDlg() override;
  CMapMapWnd& Map() { return *map_; }
  // The commands' states and the status line, brought up to date.
  void UpdateControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CMapMapWnd> map_;
  std::string shownStatus_;
};
