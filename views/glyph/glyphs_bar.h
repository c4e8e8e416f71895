// The glyph strip of a glyph window, as far as the window needs it before
// the strip itself exists: a child window that stays closed (no height,
// never shown) and keeps the font and the current cell, which the previous
// and next glyph commands start from.
#pragma once
#include <cstdint>

#include "platform/host/wnd.h"

class FONT;
class CEditFrame;

class CGlyphsBar : public CWnd {
 public:
  // The font whose cells the strip shows; the count is the font's last
  // cell + 1 (0 without a font).
  void SetFont(FONT* font);
  FONT* GetFont() const { return m_font; }
  int32_t GetCount() const { return m_count; }
  // The current cell (-1: the shown glyph has no cell).
  void SetCurrent(int32_t cell) { m_current = cell; }
  int32_t GetCurrent() const { return m_current; }
  // The strip's height in the window's layout: 0 while it is closed.
  int32_t GetHeight() const { return 0; }
  // Re-reads the chart options; the closed strip has none to read.
  void ApplyChartOptions() {}
  // A glyph changed: its cells would be drawn again.
  void RefreshGlyph(int32_t glyph) { (void)glyph; }
  void EnsureVisible(int32_t cell) { (void)cell; }

  CEditFrame* m_owner = nullptr;

 private:
  FONT* m_font = nullptr;
  int32_t m_count = 0;
  int32_t m_current = -1;
};
