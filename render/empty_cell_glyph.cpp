// Making the glyph of an empty cell.
#include "render/empty_cell_glyph.h"

#include <cmath>
#include <vector>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace {

// The cell's code: its Unicode value in the Unicode modes, -1 without one.
int32_t CellCode(const FONT* font, int32_t cell) {
  if (!font->IsUnicodeMode()) return -1;
  const uint32_t value = font->CellToCode(cell);
  return value == 0xFFFF || value >= 0xFFFF0000u ? -1 : int32_t(value);
}

// Draws the character at 100 pixels from the installed font into the
// glyph's background image, twice as wide as its advance.
void DrawCharacterImage(GLYPH* glyph, const FONT* font, int32_t code, const LOGFONT& logfont) {
  if (code < 0 || code > 0xFFFF) return;
  LOGFONT big = logfont;
  big.lfHeight = 100;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT face = CreateFontIndirect(&big);
  HGDIOBJ oldFont = SelectObject(dc, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const char16_t ch = char16_t(code);
  SIZE extent{0, 0};
  GetTextExtentPoint32W(dc, &ch, 1, &extent);
  const int32_t w = extent.cx, H = metrics.tmHeight;
  if (w > 0 && H > 0) {
    HBITMAP bitmap = CreateBitmap(2 * w, H, 1, 1, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    const RECT box{0, 0, 400, 200};
    ExtTextOutW(dc, w / 2, 0, ETO_OPAQUE, &box, &ch, 1, nullptr);
    SelectObject(dc, oldBitmap);
    glyph->image.Create(2 * w, H);
    GetBitmapBits(bitmap, glyph->image.size, glyph->image.data);
    DeleteObject(bitmap);
    const double u = double(font->info.upm) / double(H);
    const int32_t left = -int32_t(std::trunc(w * u / 2));
    glyph->imageRect.left = int16_t(left);
    glyph->imageRect.right = int16_t(left + int32_t(std::trunc(2 * w * u)));
    // The rectangle's top is its lowest y (y up), as everywhere in the model.
    glyph->imageRect.top = int16_t(-int32_t(std::trunc(metrics.tmDescent * u)));
    glyph->imageRect.bottom = int16_t(std::trunc(metrics.tmAscent * u));
    if (glyph->nodeCount == 0 && !glyph->components)
      for (int32_t m = 0; m < glyph->masterCount; ++m)
        if (glyph->advance[m].x == 0) glyph->advance[m].x = int16_t(std::ceil(w * u - 0.5));
  }
  SelectObject(dc, oldFont);
  DeleteObject(face);
  DeleteDC(dc);
}

}  // namespace

int32_t CreateGlyphFromSystemFont(FONT* font, int32_t cell, int32_t flags, const LOGFONT& logfont) {
  if (font == nullptr) return -1;
  const OPTIONS& o = GlobalOptions();
  // No glyph builder exists: a glyph is never built from components, and
  // the name or code a build would need is only checked.
  if ((flags & kEmptyCellNeedsCode) != 0) {
    if (font->mode == 1 && font->GetCellName(cell) == nullptr) return -1;
    if (font->IsUnicodeMode() && cell < 256 && CellCode(font, cell) < 0) return -1;
  }
  const int32_t masters = font->design_space != nullptr ? font->design_space->master_count : 1;
  auto* glyph = new GLYPH(masters);
  for (int32_t m = 0; m < masters; ++m) glyph->advance[m] = SHORTPOINT(int16_t(font->info.upm / 2), 0);
  if ((o.ChartStyle & 2) != 0 && o.ChartApplyTemplate) {
    const int32_t code = font->IsUnicodeMode() ? CellCode(font, cell) : cell;
    // The template bitmap font does not exist yet: with ChartUseTemplate
    // no code has a template picture.
    if (!o.ChartUseTemplate) DrawCharacterImage(glyph, font, code, logfont);
  }
  font->SetModified(1);
  PLACE_REQUEST request{cell, glyph, uint16_t((flags & kEmptyCellInsertFlag) != 0 ? 8 : 0), -1};
  const int32_t index = font->PlaceGlyph(&request);
  ::SendMessage(GetMainWindow(), QVGLYPH_UPDATE, WPARAM(index), reinterpret_cast<LPARAM>(font));
  return index;
}
