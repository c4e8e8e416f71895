// CMarksWnd: the glyph window's three status icons of the shown glyph:
// "T" TrueType data or visual hinting commands, "H" hint replacement,
// "M" mask. The frame places it at the right end of the horizontal ruler
// and invalidates it whenever the glyph changes.
#pragma once

#include <cstdint>

#include "platform/host/wnd.h"

class GLYPH;

inline constexpr UINT kMarksBitmap = 341;

// The icon row (0, 11 or 22 in the bitmap) of each of the three marks for
// the glyph; every row is 0 without a glyph.
void StatusMarkRows(const GLYPH* glyph, int32_t rows[3]);

class CMarksWnd : public CWnd {
 public:
  CMarksWnd();
  ~CMarksWnd() override;

  // What the marks show: the glyph, whether the frame shows its rulers and
  // the canvas's top edge in the frame's client coordinates. The frame
  // installs these; without them the window shows no glyph on light grey.
  struct SOURCE {
    virtual ~SOURCE() = default;
    virtual const GLYPH* GetMarksGlyph() const = 0;
    virtual bool RulersShown() const = 0;
    virtual int32_t CanvasTop() const = 0;
  };
  void SetSource(const SOURCE* source) { source_ = source; }

  BOOL Create(CWnd* parent, const RECT& rect, UINT id);
  // Paints into a device context over the client rectangle.
  void Paint(HDC dc, const RECT& client);

  HBITMAP m_bitmap = nullptr;

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  const SOURCE* source_ = nullptr;
};
