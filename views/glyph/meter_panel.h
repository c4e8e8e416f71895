// CMeterPanelField: one read-out cell of the glyph window's meter bar. It
// shows a main icon and two values (upper and lower), each with a small
// icon and in dark text while valid, light grey when not. The meter bar
// owns the image list and the font and sets the members directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/image_list.h"
#include "platform/host/toolbar.h"

class CMeterPanelField : public CToolBarButtonObject {
 public:
  CMeterPanelField();

  CImageList* m_images = nullptr;  // null draws the frame only
  HFONT m_font = nullptr;
  int32_t m_textHeight = 0;
  std::string m_value1;
  std::string m_value2;
  int32_t m_icon = -1;
  int32_t m_icon1 = -1;
  int32_t m_icon2 = -1;
  int32_t m_enabled1 = 0;
  int32_t m_enabled2 = 0;
  COLORREF m_colorFrame;
  COLORREF m_colorIcon = 0xFFFFFF;
  COLORREF m_colorValues = 0xF0F5F5;
  COLORREF m_colorText = 0x282828;
  COLORREF m_colorTextOff = 0xA0A0A0;
  COLORREF m_colorSpare = 0xC8C8C8;
  COLORREF m_colorLine = 0xC0C0C0;

  // The cell's size at a screen resolution of dpi pixels per inch.
  static SIZE CalcSize(int32_t dpi);
  // A toolbar button with the command that carries a copy of the cell:
  // disabled (it takes no clicks) and as wide as CalcSize says.
  CToolBar::Button MakeButton(UINT id, int32_t dpi) const;

  // Texts, icons, flags, image list, font, text height and colours.
  void CopyFrom(const CMeterPanelField& other);

  // Draws the cell into rect through an off-screen buffer.
  void Draw(HDC dc, const RECT& rect) const;

  const char* GetClassName() const override { return "CMeterPanelField"; }
  std::unique_ptr<CToolBarButtonObject> Clone() const override;
  // Only the generic button fields are stored: the cell keeps nothing of its own.
  bool OnDraw(CToolBar& bar, HDC dc, const RECT& rect, bool vertical) override;
};

// Registers the cell's class so that stored bars make it again.
void RegisterMeterPanelField();
