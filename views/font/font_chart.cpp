/*
 * Paints the font window's cell chart and answers its window messages. ApplyChartStyle and
 * SetSampleSize read the options into the flags and sample size, and SetupFonts turns these into
 * the caption and template fonts and the cell size. Each paint gets a CPaintData from
 * BeginCellPaint, which EndCellPaint deletes, and DrawCell uses it for every cell. DrawThumbnail
 * renders a glyph into its own cellBitmap and reports it to the thumbnail cache; the callback
 * given to the cache frees a glyph's bitmap by index. Typed text and drag messages either go to
 * the main window, which picks the glyph, or to the frame's drop_handler.
 */
#include "views/font/font_chart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/geometry/weights.h"
#include "model/options/options.h"
#include "platform/core/text.h"
#include "platform/host/resources.h"
#include "render/glyph_rasterizer.h"
#include "render/hls_color.h"
#include "render/mark_layers.h"

namespace {

constexpr COLORREF kFrame = RGB(80, 80, 80);
// Caps the length of a glyph name taken from the font in CaptionText, so a name with no terminator
// within 255 bytes is cut there.
constexpr int32_t kMaxCaption = 255;

// Index by state: 0 plain, 1 current, 2 selected, 3 selected and current.
int32_t State(bool current, bool selected) { return (selected ? 2 : 0) | (current ? 1 : 0); }

// The mark picks the hue, kept at most 1.0: mark 127 gives (127 + 0.5) / 255 = 0.5.
COLORREF MarkColour(uint16_t mark, double lightness, double saturation) {
  return HlsToRgb(std::min((mark + 0.5) / 255.0, 1.0), lightness, saturation);
}

// Rounds to the nearest pixel: 90 tenths gives (8640 + 360) / 720 = 12 by integer division, so
// lfHeight is -12. A negative height asks for a character height, not a cell height.
void PointFont(LOGFONT& out, const char* name, int32_t tenths, uint8_t charset) {
  out = LOGFONT{};
  // Tenths of a point at the screen's 96 pixels per inch.
  out.lfHeight = -int32_t((int64_t{tenths} * 96 + 360) / 720);
  out.lfCharSet = charset;
  size_t i = 0;
  for (; name && name[i] && i + 1 < std::size(out.lfFaceName); ++i)
    out.lfFaceName[i] = Cp1252ToUnicode(uint8_t(name[i]));
  out.lfFaceName[i] = 0;
}

// LineTo leaves out the end pixel, so each call draws from the start point up to, but not
// including, (x1, y1).
void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Empty or inverted rectangles are skipped. An opaque ExtTextOut with no text fills the rectangle
// in the background colour without needing a brush.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  COLORREF old = SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
  SetBkColor(dc, old);
}

// The cells the font's cell map lays out (its encoding slots, Unicode range
// or code page; every glyph in glyph index order); cells after them show
// glyphs the map has no place for.
int32_t CellMapSize(const FONT* font) { return font->mode == 4 ? font->GlyphCount() : font->fixed_cells; }

// Output longer than 31 characters is cut off. Every caller passes a long long conversion (%lld,
// %llX, %llo, %.4llX) to match the cast.
std::string Format(const char* format, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(value));
  return buffer;
}

}  // namespace

// Index 3 gives 48 pixels. The chart's initial sample_size of -1 gives 32.
int32_t SampleSizePixels(int32_t index) {
  static constexpr int32_t kSizes[7] = {16, 24, 32, 48, 64, 96, 128};
  return index >= 0 && index < 7 ? kSizes[index] : 32;
}

// The callback does nothing while no font is attached.
CFontChart::CFontChart()
    : thumbnails([this](int32_t g) {
        if (GLYPH* glyph = font ? font->GetGlyph(g) : nullptr) glyph->FreeCellBitmap();
      }) {
  copy_cursor = LoadCursor(IDC_DRAG_COPY);
  // Drag selection follows the ChartDragDrop option as it stands when the chart is built.
  cell_flags = kMultiSelection | (GlobalOptions().ChartDragDrop ? kDragSelection : 0);
}

// Style bit 0x001 turns on captions, 0x002 the characters of empty cells and 0x800 smoothing.
// SetupFonts sets the cell size before RecalcLayout runs.
void CFontChart::ApplyChartStyle() {
  const OPTIONS& o = GlobalOptions();
  sample_size = o.ChartSampleSize;
  show_captions = (o.ChartStyle & 0x001) != 0;
  show_expected = (o.ChartStyle & 0x002) != 0;
  smooth = (o.ChartStyle & 0x800) != 0;
  SetupFonts();
  RecalcLayout();
}

// Thumbnails are dropped because each glyph's cellBitmap was rendered at the old size.
void CFontChart::SetSampleSize(int32_t index) {
  if (index == sample_size) return;
  sample_size = index;
  DropThumbnails();
  SetupFonts();
  RecalcLayout();
}

// A cell is the sample plus 5 pixels each way, plus the caption font's height when captions show.
// Index 2 with a 15-pixel caption font gives 32 + 5 = 37 wide and 37 + 15 = 52 high.
void CFontChart::SetupFonts() {
  const OPTIONS& o = GlobalOptions();
  // No keyboard layout is selected: the character sets come from the options.
  PointFont(caption_logfont, o.ChartCaptionFontName, o.ChartCaptionFontSize, o.ChartCaptionFontCharSet);
  PointFont(template_logfont, o.ChartTemplateFontName, o.ChartTemplateFontSize, o.ChartTemplateFontCharSet);
  sample_width = sample_height = SampleSizePixels(sample_size);
  int32_t width = sample_width + 5;
  int32_t height = sample_height + 5;
  // Stays -1 without captions; DrawCell draws a caption band only while this is above 0.
  caption_height = -1;
  if (show_captions) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT captionFont = CreateFontIndirect(&caption_logfont);
    HGDIOBJ old = SelectObject(dc, captionFont);
    TEXTMETRIC metrics{};
    GetTextMetricsW(dc, &metrics);
    caption_height = metrics.tmHeight;
    SelectObject(dc, old);
    DeleteObject(captionFont);
    DeleteDC(dc);
    height += caption_height;
  }
  SetCellSize(width, height);
}

GLYPH* CFontChart::CellGlyph(int32_t cell) const {
  if (!font) return nullptr;
  return font->GetGlyph(font->CellToGlyph(cell));
}

// Frees the bitmap of every glyph in the font, not only of those the cache holds, then empties the
// cache.
void CFontChart::DropThumbnails() {
  if (font)
    for (int32_t g = 0; g < font->GlyphCount(); ++g)
      if (GLYPH* glyph = font->GetGlyph(g)) glyph->FreeCellBitmap();
  thumbnails.Clear();
}

// A glyph with no nodes of its own counts as drawable when its direct components' glyphs have
// nodes together. Components that are missing from the font add nothing.
bool CFontChart::HasOutline(const GLYPH* glyph, const FONT* font) {
  if (!glyph) return false;
  if (glyph->nodeCount > 0) return true;
  if (!glyph->components || !font) return false;
  int32_t total = 0;
  for (int32_t i = 0; i < glyph->components->count; ++i) {
    int32_t g = glyph->components->At(i)->glyphIndex;
    if (const GLYPH* part = font->GetGlyph(g)) total += part->nodeCount;
  }
  return total > 0;
}

// The text starts as "---" and stays so when the chosen mode finds nothing. CAPTION_DECIMAL and
// the initial mode -1 fall to the default case, which prints the cell number.
std::string CFontChart::CaptionText(int32_t cell) const {
  std::string text = "---";
  if (!font) return text;
  GLYPH* glyph = CellGlyph(cell);
  const bool inMap = cell < CellMapSize(font);
  switch (caption_mode) {
    case CAPTION_NAME: {
      const char* name = font->GetCellName(cell);
      if (name) text.assign(name, strnlen(name, kMaxCaption));
      break;
    }
    case CAPTION_UNICODE: {
      int64_t value = -1;
      if (font->IsUnicodeMode()) {
        if (!glyph && inMap) {
          // An empty cell of the cell map shows the code its slot stands for.
          value = font->CellToCode(cell);
        } else if (glyph && glyph->GetUnicode(0) != 0xFFFF) {
          // The value the cell map holds: also a code point past the fixed cells.
          const EXARRAY<int32_t>* map = font->cells;
          // The raw map entry is read as unsigned, so a large stored value is not read as
          // negative.
          value = map != nullptr && cell >= 0 && cell < map->count ? int64_t(uint32_t(map->data[cell]))
                                                                   : int64_t(font->CellToCode(cell));
        }
      } else if (glyph) {
        value = glyph->GetUnicode(0);
      }
      // Values from 0xFFFF0000 up show "-", while 0xFFFF and -1 keep "---". Code 0x41 gives "0041"
      // and 0x1F600 gives "1F600".
      if (value >= 0xFFFF0000LL)
        text = "-";
      else if (value >= 0 && value != 0xFFFF)
        text = Format("%.4llX", value);
      break;
    }
    case CAPTION_INDEX: text = Format("%lld", font->CellToGlyph(cell)); break;
    // An empty caption makes DrawCell fill the band without text.
    case CAPTION_KEY: text.clear(); break;  // no keyboard layout is selected
    case CAPTION_WIDTH:
      if (glyph && glyph->advance) {
        int32_t width = glyph->advance[0].x;
        if (glyph->masterCount > 1)
          width = font->saved_weight_vector.BlendX(&glyph->advance[0].x, int32_t(sizeof(SHORTPOINT)));
        text = Format("%lld", width);
      }
      break;
    case CAPTION_LEFT_SB:
    case CAPTION_RIGHT_SB:
      if (glyph) {
        SHORTRECT box;
        box.SetEmpty();
        glyph->GetBoundingBox(0, box, font->glyphs, 0.0, 0);
        // A box that stays inverted after SetEmpty means there is nothing to measure, so "---"
        // stays. With an advance of 600 and a box right edge of 550, the right side bearing is
        // "50".
        if (box.right >= box.left) {
          int32_t advance = glyph->advance ? glyph->advance[0].x : 0;
          text = Format("%lld", caption_mode == CAPTION_LEFT_SB ? box.left : advance - box.right);
        }
      }
      break;
    case CAPTION_HEX: text = Format("%llX", cell); break;
    case CAPTION_OCTAL: text = Format("%llo", cell); break;
    // DrawCell does not paint this text in ANSI mode; it only checks whether the text is empty.
    case CAPTION_ANSI: text = cell < 256 ? std::string(1, char(cell)) : std::string(); break;
    case CAPTION_MACRO: text = Format("%lld", font->CellToGlyph(cell)); break;  // no scripting runtime
    default: text = Format("%lld", cell); break;
  }
  return text;
}

// Typed text ---------------------------------------------------------------------------

void CFontChart::OnTypedText(const char* text) {
  // A null or empty text is ignored. A single character goes straight to GoToCharacter.
  if (!font || !text || !text[0]) return;
  size_t length = std::strlen(text);
  if (length == 1) {
    GoToCharacter(uint8_t(text[0]));
    return;
  }
  // Looks for the shortest glyph name that starts with the typed text; the earliest glyph wins
  // among names of equal length. bestLength starts at 256, so names of 256 bytes or more are never
  // chosen.
  int32_t best = -1;
  size_t bestLength = 256;
  for (int32_t g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->name) continue;
    size_t nameLength = strnlen(glyph->name, 256);
    if (nameLength >= 256 || nameLength >= bestLength || std::strncmp(glyph->name, text, length) != 0) continue;
    best = g;
    bestLength = nameLength;
    // No shorter name can start with the text, so an exact match ends the search.
    if (nameLength == length) break;  // an exact match
  }
  if (best >= 0) {
    ::SendMessage(GetMainWindow(), QVWINDOW_SETGLYPH, WPARAM(best), 0);
    return;
  }
  // Go on from the last character alone.
  char last = text[length - 1];
  // When no name matches, only the last character is kept in typed_text, and the search goes by
  // that character.
  typed_text[0] = last;
  typed_text[1] = 0;
  GoToCharacter(uint8_t(last));
}

// Codes 32 and below are ignored. With the UnicodeKeyboard option no glyph is looked up, so a code
// below 256 selects the cell with that number. For example, 65 selects cell 65.
void CFontChart::GoToCharacter(int32_t code) {
  if (!font || code <= 32) return;
  int32_t glyph = GlobalOptions().UnicodeKeyboard ? -1 : font->GlyphForCode(code);
  if (glyph >= 0)
    ::SendMessage(GetMainWindow(), QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
  else if (code < 256)
    SelectOnly(code);
}

// Drag source -------------------------------------------------------------------------------

int32_t CFontChart::GetDragKind(POINT) { return DRAGKIND_CELLS; }

// DragSourceState::Move then sets the cursor on every move, so SetDragCursor can show a change of
// drop_from_other_font while acceptance stays the same.
bool CFontChart::AlwaysUpdateCursor() { return true; }

// A refusing target gets the refuse cursor. An accepting one gets copy_cursor while
// drop_from_other_font is nonzero, and the accept cursor otherwise.
void CFontChart::SetDragCursor(bool accepted) {
  // A copy shows its own cursor; the window that drops decides which it is.
  SetCursor(!accepted ? drag.cursor_refuse : drop_from_other_font ? copy_cursor : drag.cursor_accept);
}

LRESULT CFontChart::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The coordinates are read as signed 16-bit values, so points left of or above the window stay
  // negative.
  const POINT point{int16_t(LOWORD(lparam)), int16_t(HIWORD(lparam))};
  switch (message) {
    case QVWINDOW_GETKIND: return QVKIND_FONTCHART;
    case QVDRAG_END:
      // The source is kept only while DragSourceWindow finds it to be a live window of this
      // program; otherwise it is cleared.
      drag_source = DragSourceWindow(lparam) ? reinterpret_cast<HWND>(lparam) : nullptr;
      return 0;
    case QVWINDOW_GETFONT: {
      CWnd* parent = GetParent();
      return parent != nullptr ? ::SendMessage(parent->GetSafeHwnd(), message, wparam, lparam) : 0;
    }
    // Only question 1002 gets an answer; every other question gets 0.
    case QVFRAME_QUERY: return wparam == 1002 ? drop_from_other_font : 0;
    case QVDRAG_QUERY:
    // Without a handler, QUERY answers 0, so no drag is taken.
    case QVDRAG_DROP: return drop_handler ? drop_handler(message, wparam, lparam) : 0;
    case WM_DROPFILES:
      // Without a handler, dropped files go to the base chart.
      if (drop_handler) return drop_handler(message, wparam, lparam);
      return CCellChart::WindowProc(message, wparam, lparam);
    case WM_MOUSEMOVE:
      ::SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, 61326, 0);
      return CCellChart::WindowProc(message, wparam, lparam);
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wparam), point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wparam), point); return 0;
    case WM_CONTEXTMENU:
      // From the keyboard: only while nothing holds the mouse and a cell is selected.
      if (GetCapture() == nullptr && HasSelection()) ShowFontContextMenu(this, GetCursorPosition());
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The base chart handles the key first. During a drag the cursor is then set again from the
      // current acceptance.
      const LRESULT result = CCellChart::WindowProc(message, wparam, lparam);
      if (IsDragging()) SetDragCursor(TargetAccepts());
      return result;
    }
    case QVOPTIONS_CHANGED: OnOptionsChanged(); return 0;
    default: return CCellChart::WindowProc(message, wparam, lparam);
  }
}

// Painting ------------------------------------------------------------------------------------

void* CFontChart::BeginCellPaint(CANVAS&) { return new CPaintData(&LoadBitmap); }

// Frees the CPaintData that BeginCellPaint allocated for this paint.
void CFontChart::EndCellPaint(CANVAS&, void* context) { delete static_cast<CPaintData*>(context); }

void CFontChart::DrawThumbnail(HDC dc, int32_t glyphIndex, GLYPH* glyph, const RECT& inner, COLORREF ink,
                               COLORREF back, CPaintData* data) {
  const int32_t w = sample_width, h = sample_height;
  // The glyph is rendered again only when it has no bitmap or one of another size.
  if (!glyph->cellBitmap || glyph->cellBitmapRect.right != w || glyph->cellBitmapRect.bottom != h) {
    GLYPH_RASTERIZER ref(glyph);
    const WEIGHTVECTOR* weights = font->design_space->master_count >= 2 ? &font->saved_weight_vector : nullptr;
    RenderGlyphCell(ref, SHORTPOINT{int16_t(w), int16_t(h)}, font->glyphs, font->info.upm, weights);
    glyph->UpdateMaskStatus();
  }
  // Shown may evict records, including this glyph's own, so the bitmap is checked again
  // afterwards.
  if (!glyph->cellBitmap) return;
  thumbnails.Shown(glyphIndex, glyph->cellBitmapSize);
  if (!glyph->cellBitmap) return;  // dropped at once: larger than the whole record
  // Only the part of the sample that fits inside the inner rectangle is drawn.
  const int32_t cw = std::min(w, int32_t(inner.right - inner.left));
  const int32_t ch = std::min(h, int32_t(inner.bottom - inner.top));
  if (cw <= 0 || ch <= 0) return;
  // A bitmap of exactly h rows of three times CellRowBytes(w) bytes is treated as grey levels; any
  // other size is treated as a one-bit mask.
  const bool gray = int64_t{glyph->cellBitmapSize} == int64_t{h} * CellRowBytes(w) * 3;
  if (gray) {
    // Four bytes per pixel, for the 32-bit top-down DIB from TopDownDib32.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    RenderGrayBitmap(glyph->cellBitmap.get(), w, h, pixels.data(), ink, back);  // level 0 is full ink
    BITMAPINFO info = TopDownDib32(w, h);
    SetDIBitsToDevice(dc, inner.left, inner.top, DWORD(cw), DWORD(ch), 0, 0, 0, UINT(h), pixels.data(), &info,
                      DIB_RGB_COLORS);
    return;
  }
  HBITMAP mono = CreateBitmap(w, h, 1, 1, glyph->cellBitmap.get());
  HDC memory = data->GetDC();
  // If either the bitmap or the shared memory DC is missing, nothing is drawn and the bitmap is
  // freed.
  if (!mono || !memory) {
    if (mono) DeleteObject(mono);
    return;
  }
  HGDIOBJ old = SelectObject(memory, mono);
  // Ink is a clear bit: it takes the text colour.
  COLORREF oldText = SetTextColor(dc, ink);
  COLORREF oldBk = SetBkColor(dc, back);
  BitBlt(dc, inner.left, inner.top, cw, ch, memory, 0, 0, SRCCOPY);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  SelectObject(memory, old);
  DeleteObject(mono);
}

// Every mark is a sprite of one marks sheet, taken at an x offset on row 0 and copied from the
// memory DC of the paint data.
void CFontChart::DrawMarks(HDC dc, GLYPH* glyph, const RECT& I, CPaintData* data) {
  const OPTIONS& o = GlobalOptions();
  HBITMAP sheet = data->GetMarksBitmap();
  HDC memory = data->GetDC();
  if (!sheet || !memory) return;
  HGDIOBJ old = SelectObject(memory, sheet);
  auto copy = [&](int32_t x, int32_t y, int32_t w, int32_t h, int32_t sprite, DWORD rop) {
    BitBlt(dc, x, y, w, h, memory, sprite, 0, rop);
  };
  // show_marks of 0 or 1 overrides the ChartPreviewMarks option.
  const bool marks = show_marks >= 0 ? show_marks != 0 : o.ChartPreviewMarks != 0;
  const int32_t style = o.ChartStyle;
  if (marks && (style & 0x10) && glyph->ttProgramLength > 0) {
    // The sprite at row 5 is ANDed as a mask, then the sprite at row 0 is ORed over it, so the
    // mark keeps the background around it.
    BitBlt(dc, I.right - 4, I.bottom - 4, 5, 5, memory, 0, 5, SRCAND);
    BitBlt(dc, I.right - 4, I.bottom - 4, 5, 5, memory, 0, 0, SRCPAINT);
  }
  if (marks && (style & 0x10) && glyph->hints && (glyph->status & 0x30000000u))
    copy(I.left, I.bottom - 4, 5, 5, (glyph->status & 0x10000000u) ? 15 : 20, SRCCOPY);
  // With a Unicode list, the unicode field is read as the count of values; otherwise a nonzero
  // value counts as one. The mark for two or more values is drawn even when marks are off.
  const int32_t values = glyph->unicodeList ? glyph->unicode : glyph->unicode != 0 ? 1 : 0;
  if (font->IsUnicodeMode() && values >= 2) copy(I.left - 1, I.top - 1, 5, 4, 10, SRCCOPY);
  if (marks && (style & 0x40) && glyph->mask && (glyph->status & (1u << 27)))
    copy(I.right - 2, glyph->modified ? I.top + 2 : I.top - 1, 3, 3, (glyph->status & (1u << 26)) ? 32 : 27,
         SRCCOPY);
  if (marks && (style & 0x80) && glyph->classes.count > 0)
    copy(I.left + (I.right - I.left) / 2 - 2, I.bottom - 3, 5, 3, 45, SRCCOPY);
  // The default character's mark is ANDed onto the cell whether or not marks are on.
  if (font->default_character && glyph->name && std::strcmp(font->default_character, glyph->name) == 0)
    copy(I.left - 1, I.bottom - 5, 9, 4, 35, SRCAND);
  SelectObject(memory, old);
}

void CFontChart::DrawCell(CANVAS& canvas, const RECT& rect, int32_t cell, bool current, bool selected,
                          void* context) {
  auto* data = static_cast<CPaintData*>(context);
  // Without a paint context or a font, nothing is drawn.
  if (!data || !font) return;
  HDC dc = canvas.dc;
  const OPTIONS& o = GlobalOptions();
  const int32_t g = font->CellToGlyph(cell);
  GLYPH* glyph = font->GetGlyph(g);
  const bool inMap = cell < CellMapSize(font);
  const bool highlighted = current || selected;
  const int32_t state = State(current, selected);
  int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;

  // 2. The frame.
  HGDIOBJ oldPen = SelectObject(dc, data->GetFramePen(false));
  // Draws the top, right and bottom lines. The content then shrinks by one pixel at the top and
  // the right.
  Line(dc, L, T, R, T);
  Line(dc, R - 1, T, R - 1, B);
  Line(dc, R - 1, B, L - 1, B);
  T += 1;
  R -= 1;

  // 3. The caption.
  if (show_captions && caption_height > 0) {
    RECT band{L, T, R, T + caption_height};
    SelectObject(dc, data->GetFramePen(highlighted));
    Line(dc, L, T + caption_height, R, T + caption_height);
    T += caption_height + 1;
    // Cells outside the cell map use system button colours, and cells in the map use fixed
    // yellows. A glyph's mark colour overrides both.
    COLORREF background = !inMap     ? GetSysColor(highlighted ? COLOR_BTNSHADOW : COLOR_BTNFACE)
                          : highlighted ? RGB(128, 128, 0)
                                        : RGB(255, 255, 180);
    if (glyph && glyph->mark) background = MarkColour(glyph->mark, 0.7, 0.7);
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // Inverts the colour: black 0x000000 becomes white 0xFFFFFF.
    if (highlighted) ink = ~ink & 0xFFFFFF;
    // With style bit 0x100, a named glyph whose code is inconsistent gets yellow text on red.
    if (glyph && (o.ChartStyle & 0x100) && glyph->name && glyph->GetUnicode(0) != 0xFFFF &&
        !glyph->unicodeConsistent) {
      background = RGB(192, 0, 0);
      ink = RGB(255, 255, 0);
    }
    std::string text = CaptionText(cell);
    if (text.empty()) {
      Fill(dc, band, background);
    } else {
      HGDIOBJ oldFont = SelectObject(dc, data->GetCaptionFont(caption_logfont));
      COLORREF oldBk = SetBkColor(dc, background);
      COLORREF oldText = SetTextColor(dc, ink);
      std::u16string wide;
      // ANSI draws the code as one UTF-16 unit: the cell's code in Unicode mode, and the cell
      // number otherwise.
      if (caption_mode == CAPTION_ANSI) {
        int32_t code = font->IsUnicodeMode() ? int32_t(font->CellToCode(cell)) : cell;
        wide.push_back(char16_t(code));
      } else {
        for (char c : text) wide.push_back(Cp1252ToUnicode(uint8_t(c)));
      }
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, wide.data(), int32_t(wide.size()), &size);
      // Text that fits is centred: text 20 pixels wide in a 37-pixel band starts 8 pixels in.
      // Wider text starts at the left and is clipped.
      int32_t x = size.cx <= band.right - band.left ? band.left + (band.right - band.left - size.cx) / 2 : band.left;
      int32_t y = band.top + (band.bottom - band.top - size.cy) / 2;
      ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &band, wide.data(), UINT(wide.size()), nullptr);
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBk);
      SelectObject(dc, oldFont);
    }
  }

  // 5. The thumbnail area and its inner rectangle.
  const RECT area{L, T, R, B};
  // The thumbnail sits 2 pixels inside the area, and the ring around it takes the state colour.
  const RECT I{L + 2, T + 2, R - 2, B - 2};
  // Indexed by State(). Empty cells differ from glyph cells only in the plain state, with a grey
  // background.
  static constexpr COLORREF kBack[4] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 128, 128), RGB(0, 0, 128)};
  static constexpr COLORREF kEmpty[4] = {RGB(215, 215, 220), RGB(0, 0, 0), RGB(0, 128, 128), RGB(0, 0, 128)};
  if (glyph) {
    COLORREF back = kBack[state];
    // A mark tints only the inner rectangle, and only in the plain state.
    if (state == 0 && glyph->mark) back = MarkColour(glyph->mark, 0.85, 1.0);
    Fill(dc, RECT{area.left, area.top, area.right, I.top}, kBack[state]);
    Fill(dc, RECT{area.left, I.bottom, area.right, area.bottom}, kBack[state]);
    Fill(dc, RECT{area.left, I.top, I.left, I.bottom}, kBack[state]);
    Fill(dc, RECT{I.right, I.top, area.right, I.bottom}, kBack[state]);
    Fill(dc, I, back);
    COLORREF ink = !HasOutline(glyph, font) ? RGB(192, 192, 192) : highlighted ? RGB(255, 255, 255) : RGB(0, 0, 0);
    DrawThumbnail(dc, g, glyph, I, ink, back, data);
    // A modified glyph gets a bar 2 pixels high at the top, or 3 without captions.
    if (glyph->modified)
      Fill(dc, RECT{L, T, R, T + 2 + (show_captions ? 0 : 1)}, highlighted ? RGB(192, 192, 192) : RGB(0, 0, 0));
    // Marks are drawn only from sample index 1 on, which is 24 pixels.
    if (sample_size >= 1) DrawMarks(dc, glyph, I, data);
    if (o.ChartShowNotes && glyph->note != nullptr && glyph->note[0] != 0)
      PaintCellNoteMark(canvas, glyph, &rect, LPOINT(I.right - 8, I.top - 2));
  } else if (show_expected && inMap) {
    // The character the empty cell stands for (no template font pictures here).
    int32_t value = font->IsUnicodeMode() ? int32_t(font->CellToCode(cell)) : -1;
    // In non-Unicode mode, a code is shown only when the font has an encoding; otherwise the value
    // stays -1 and nothing is drawn.
    if (!font->IsUnicodeMode() && font->encoding) value = int32_t(font->CellToCode(cell));
    Fill(dc, area, kEmpty[state]);
    // Only codes from 33 to 0xFFFE are drawn, each as a single UTF-16 unit.
    if (value > 32 && value < 0xFFFF) {
      char16_t ch = char16_t(value);
      HGDIOBJ oldFont = SelectObject(dc, data->GetFont(template_logfont));
      COLORREF oldBk = SetBkColor(dc, kEmpty[state]);
      COLORREF oldText = SetTextColor(dc, state == 0 ? RGB(96, 96, 96) : RGB(192, 192, 192));
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, &ch, 1, &size);
      ExtTextOutW(dc, area.left + (area.right - area.left - size.cx) / 2,
                  area.top + (area.bottom - area.top - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &area, &ch, 1,
                  nullptr);
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBk);
      SelectObject(dc, oldFont);
    }
  } else {
    Fill(dc, area, kEmpty[state]);
  }

  // 9. Without captions, cells of the cell map get an outline.
  if (!show_captions && inMap) {
    // NULL_BRUSH keeps the fills already drawn; only the outline is drawn.
    SelectObject(dc, data->GetGridPen(highlighted));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
    SelectObject(dc, oldBrush);
  }
  // Puts back the pen the DC had before the frame was drawn. The pens of the paint data are not
  // deleted here.
  SelectObject(dc, oldPen);
}
