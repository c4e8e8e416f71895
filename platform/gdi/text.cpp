// Text drawing, extents and metrics through device contexts.
#include "platform/core/text.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font.h"

#include <string>
#include <vector>

namespace gdi {
namespace {

// The face of the selected font, or null when nothing is selected or the object is not a font;
// every caller then fails.
std::shared_ptr<FontFace> SelectedFace(Dc& dc) {
  Object* o = dc.s.font.get();
  if (!o || o->kind != Kind::Font) return nullptr;
  return static_cast<Font*>(o)->Face();
}

// A negative count means the text runs to its terminating zero; a null pointer gives an empty
// view.
std::u16string_view View(const char16_t* text, int64_t count) {
  if (!text) return {};
  if (count < 0) {
    size_t n = 0;
    while (text[n]) ++n;
    return std::u16string_view(text, n);
  }
  return std::u16string_view(text, static_cast<size_t>(count));
}

// Counts like View, then turns each Windows-1252 byte into one UTF-16 unit.
std::u16string Widen(const char* text, int64_t count) {
  if (!text) return {};
  size_t n = 0;
  if (count < 0) {
    while (text[n]) ++n;
  } else {
    n = static_cast<size_t>(count);
  }
  return Cp1252ToUtf16(std::string_view(text, n));
}

// The unit vectors of an escapement in device space (y down): the pen's
// advance and the glyphs' up.
struct Direction {
  int32_t ax, ay, ux, uy;
};
// Escapement is in tenths of a degree; only the four right angles are recognised, and any other
// value draws left to right. Example: 900 advances up the screen, (0, -1), with the glyph tops
// pointing left, (-1, 0).
Direction DirectionOf(int32_t escapement) {
  switch (escapement) {
    case 900: return {0, -1, -1, 0};
    case 1800: return {-1, 0, 0, 1};
    case 2700: return {0, 1, 1, 0};
    default: return {1, 0, 0, -1};
  }
}

// The clip of a call narrowed to a device rectangle.
Clip Narrowed(const Clip& c, const RECT& r) {
  Clip out;
  // A rectangle-only clip is first turned into a region so that both cases combine the same way.
  // The result is rectangle-only unless the intersection is complex.
  RegionData base = c.rectOnly ? RegionData::FromRect(c.box) : c.region;
  RegionData n = RegionData::Combine(base, RegionData::FromRect(r), RGN_AND);
  out.box = n.Bounds();
  out.rectOnly = n.Type() != COMPLEXREGION;
  if (!out.rectOnly) out.region = std::move(n);
  return out;
}

void FillDeviceRect(const Target& t, const RECT& r, uint32_t pixel) {
  // Rows are limited to the clip box here, and FillSpanSolid clips each span.
  int32_t y0 = std::max(r.top, t.clip->box.top), y1 = std::min(r.bottom, t.clip->box.bottom);
  for (int32_t y = y0; y < y1; ++y) FillSpanSolid(t, y, r.left, r.right, pixel, R2_COPYPEN);
}

void Composite(const Target& t, const TextRaster& raster, COLORREF color) {
  const Surface& s = t.surface;
  // tr, tg and tb are the ink's channels, used for blending on 32-bit rows.
  uint32_t ink = ColorToPixel(s.bpp, color);
  uint32_t tr = (ink >> 16) & 0xFF, tg = (ink >> 8) & 0xFF, tb = ink & 0xFF;
  for (const GlyphMask& g : raster.glyphs) {
    // Rows are computed in 64 bits so that top + height cannot overflow. Only rows inside the clip
    // box are visited, and cov points at the glyph's coverage row for y.
    int64_t y0 = std::max<int64_t>(g.top, t.clip->box.top);
    int64_t y1 = std::min<int64_t>(int64_t{g.top} + g.height, t.clip->box.bottom);
    for (int64_t y = y0; y < y1; ++y) {
      const uint8_t* cov = g.coverage.data() + (y - g.top) * g.width;
      int32_t row = static_cast<int32_t>(y);
      t.clip->ForSpan(row, g.left, static_cast<int32_t>(std::min<int64_t>(int64_t{g.left} + g.width, INT32_MAX)),
                      [&](int32_t a, int32_t b) {
                        for (int32_t x = a; x < b; ++x) {
                          uint32_t c = cov[x - g.left];
                          // Coverage 0 leaves the pixel alone; a 1-bit surface takes the ink from
                          // coverage 128 up.
                          if (c == 0) continue;
                          if (s.bpp != 32) {
                            if (c >= 128) s.Set(x, row, ink);
                            continue;
                          }
                          uint32_t* p = s.Row32(row) + x;
                          // Full coverage writes the ink and keeps the fourth byte.
                          if (c == 255) {
                            *p = (*p & 0xFF000000u) | ink;
                            continue;
                          }
                          uint32_t d = *p, k = 255 - c;
                          // The blend is rounded: (ink * c + dest * (255 - c) + 127) / 255. Red
                          // ink 255 at c = 128 over black gives (32640 + 127) / 255 = 128.
                          uint32_t r = (tr * c + ((d >> 16) & 0xFF) * k + 127) / 255;
                          uint32_t gg = (tg * c + ((d >> 8) & 0xFF) * k + 127) / 255;
                          uint32_t bb = (tb * c + (d & 0xFF) * k + 127) / 255;
                          *p = (d & 0xFF000000u) | (r << 16) | (gg << 8) | bb;
                        }
                      });
    }
  }
  // The raster's line rectangles are painted solid in the ink, after the glyphs.
  for (const MaskRect& m : raster.lines) {
    int32_t y0 = std::max(m.top, t.clip->box.top), y1 = std::min(m.bottom, t.clip->box.bottom);
    for (int32_t y = y0; y < y1; ++y) FillSpanSolid(t, y, m.left, m.right, ink, R2_COPYPEN);
  }
}

// Draws text with its reference point at logical (x, y) after the DC's
// alignment (`align`), optionally clipped to a device rectangle. Answers
// false without a font.
bool DrawLine(Dc& dc, int32_t x, int32_t y, UINT align, std::u16string_view text, const int32_t* dx,
              const RECT* clipRect, bool opaque) {
  std::shared_ptr<FontFace> face = SelectedFace(dc);
  if (!face) return false;
  TEXTMETRICW tm = face->GetMetrics();
  std::vector<int32_t> steps;
  int64_t width = 0;
  // With dx, the caller gives one advance per UTF-16 unit and the width is their sum; otherwise
  // the face measures the text.
  if (dx) {
    steps.assign(dx, dx + text.size());
    for (int32_t v : steps) width += v;
  } else {
    width = face->Extent(text).cx;
  }
  Direction d = DirectionOf(face->Escapement());
  bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP, the DC's current position replaces (x, y) as the reference point.
  POINT ref = updateCp ? dc.s.position : POINT{x, y};
  POINT p = dc.ToDevice(ref);
  int64_t ox = p.x, oy = p.y;
  // TA_BASELINE shares a bit with TA_BOTTOM, so it is tested first with all its bits. The
  // reference then moves onto the baseline: up by the descent from the bottom, or down by the
  // ascent from the top. Example: horizontal text with TA_TOP at device (10, 20) and ascent 12
  // gives origin (10, 32).
  if ((align & TA_BASELINE) == TA_BASELINE) {
  } else if (align & TA_BOTTOM) {
    ox += int64_t{d.ux} * tm.tmDescent;
    oy += int64_t{d.uy} * tm.tmDescent;
  } else {
    ox -= int64_t{d.ux} * tm.tmAscent;
    oy -= int64_t{d.uy} * tm.tmAscent;
  }
  int64_t shift = 0;
  // TA_CENTER includes TA_RIGHT's bit, so it is tested first with all its bits. The origin then
  // moves back along the advance by half or all of the width.
  if ((align & TA_CENTER) == TA_CENTER) {
    shift = width / 2;
  } else if (align & TA_RIGHT) {
    shift = width;
  }
  ox -= d.ax * shift;
  oy -= d.ay * shift;
  if (updateCp) {
    // The current position moves past the text for left alignment, moves back by the width for
    // right alignment, and stays put for centred text.
    int64_t move = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;
    dc.s.position.x = ClampDevice(dc.s.position.x + d.ax * move);
    dc.s.position.y = ClampDevice(dc.s.position.y + d.ay * move);
  }
  // The origin is clamped to the device range only after all offsets, which are summed in 64 bits.
  int32_t ix = ClampDevice(ox), iy = ClampDevice(oy);
  Target t = dc.GetTarget();
  Clip narrowed;
  if (clipRect) {
    narrowed = Narrowed(*t.clip, *clipRect);
    t.clip = &narrowed;
  }
  // An empty clip counts as success, and the current position has already moved.
  if (t.clip->Empty()) return true;
  if (opaque) {
    // The cell: along the advance 0..width, across from the descent to the ascent.
    int64_t ex = ix + d.ax * width, ey = iy + d.ay * width;
    int64_t tx = ix + int64_t{d.ux} * tm.tmAscent, ty = iy + int64_t{d.uy} * tm.tmAscent;
    int64_t bx = ix - int64_t{d.ux} * tm.tmDescent, by = iy - int64_t{d.uy} * tm.tmDescent;
    int64_t xs[] = {ix, ex, tx, bx, tx + (ex - ix), bx + (ex - ix)};
    int64_t ys[] = {iy, ey, ty, by, ty + (ey - iy), by + (ey - iy)};
    RECT cell{ClampDevice(*std::min_element(xs, xs + 6)), ClampDevice(*std::min_element(ys, ys + 6)),
              ClampDevice(*std::max_element(xs, xs + 6)), ClampDevice(*std::max_element(ys, ys + 6))};
    FillDeviceRect(t, cell, dc.Pixel(dc.s.bkColor));
  }
  // steps is empty without dx, which leaves the spacing to the face.
  TextRaster raster = face->Render(text, ix, iy, steps);
  Composite(t, raster, dc.s.textColor);
  return true;
}

// DrawText's prefix rule: '&' is dropped and "&&" gives one '&'.
std::u16string StripPrefixes(std::u16string_view s) {
  // A lone '&' at the end is dropped as well.
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') {
      if (i + 1 < s.size() && s[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// CR, LF and CR LF each end a line, so "a\r\nb" gives two lines, and a trailing break gives an
// empty last line. Single-line text keeps its breaks as characters.
std::vector<std::u16string> SplitLines(std::u16string_view s, bool single) {
  std::vector<std::u16string> lines;
  if (single) {
    lines.emplace_back(s);
    return lines;
  }
  std::u16string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' || s[i] == u'\n') {
      lines.push_back(cur);
      cur.clear();
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      continue;
    }
    cur += s[i];
  }
  lines.push_back(cur);
  return lines;
}

// Cuts a line so that it and "..." fit into `room` pixels.
std::u16string WithEllipsis(const FontFace& face, const std::u16string& line, int64_t room) {
  if (face.Extent(line).cx <= room) return line;
  std::u16string dots = u"...";
  int64_t dotsWidth = face.Extent(dots).cx;
  std::vector<int32_t> adv = face.Advances(line);
  int64_t used = 0;
  size_t keep = 0;
  // Keeps leading units while their advances plus the dots still fit. Example: with room 50, dots
  // 9 wide and advances of 10, four units fit (40 + 9 = 49), while a fifth would need 59.
  while (keep < adv.size() && used + adv[keep] + dotsWidth <= room) {
    used += adv[keep];
    ++keep;
  }
  // Never split a surrogate pair.
  if (keep > 0 && keep < line.size() && line[keep] >= 0xDC00 && line[keep] <= 0xDFFF) --keep;
  return line.substr(0, keep) + dots;
}

// Returns the height of the text in logical units, or 0 when there is no DC, no rectangle or no
// font.
int32_t DoDrawText(HDC hdc, std::u16string_view text, RECT* rect, UINT format) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return 0;
  std::shared_ptr<FontFace> face = SelectedFace(*dc);
  if (!face) return 0;
  TEXTMETRICW tm = face->GetMetrics();
  bool single = (format & DT_SINGLELINE) != 0;
  std::u16string body = (format & DT_NOPREFIX) ? std::u16string(text) : StripPrefixes(text);
  std::vector<std::u16string> lines = SplitLines(body, single);
  // room is the rectangle's logical width, used both for the ellipsis and for centring.
  int64_t room = int64_t{rect->right} - rect->left;
  int64_t maxWidth = 0;
  std::vector<int64_t> widths;
  for (std::u16string& line : lines) {
    if (format & DT_END_ELLIPSIS) line = WithEllipsis(*face, line, room);
    int64_t w = face->Extent(line).cx;
    widths.push_back(w);
    maxWidth = std::max(maxWidth, w);
  }
  int64_t lineHeight = tm.tmHeight;
  int64_t total = lineHeight * static_cast<int64_t>(lines.size());
  // DT_CALCRECT only measures: right and bottom are set to fit the widest line and all the lines,
  // and nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = ClampDevice(rect->left + maxWidth);
    rect->bottom = ClampDevice(rect->top + total);
    return static_cast<int32_t>(total);
  }
  int64_t top = rect->top;
  // Vertical placement applies only to single lines. For example, rect top 0, bottom 40 and line
  // height 16 centre the line at top 12.
  if (single && (format & DT_VCENTER)) {
    top = rect->top + (int64_t{rect->bottom} - rect->top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->bottom - lineHeight;
  }
  // Each line is clipped to the rectangle in device units unless DT_NOCLIP is set. Lines keep
  // logical positions, which DrawLine converts.
  RECT clipDevice = dc->ToDevice(*rect);
  bool opaque = dc->s.bkMode == OPAQUE;
  for (size_t i = 0; i < lines.size(); ++i) {
    int64_t x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (room - widths[i]) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - widths[i];
    }
    int64_t y = top + lineHeight * static_cast<int64_t>(i);
    DrawLine(*dc, ClampDevice(x), ClampDevice(y), TA_LEFT | TA_TOP, lines[i], nullptr,
             (format & DT_NOCLIP) ? nullptr : &clipDevice, opaque);
  }
  // With vertical placement, the result is the bottom of the text relative to the rect top: 12 +
  // 16 = 28 in the example above.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return static_cast<int32_t>(top + lineHeight - rect->top);
  return static_cast<int32_t>(total);
}

BOOL DoExtTextOut(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, std::u16string_view text,
                  const int32_t* dx) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  RECT device{};
  // The opaque fill covers the whole rectangle before any text is drawn, and it happens even when
  // there is no text.
  if (rect) {
    device = dc->ToDevice(*rect);
    if (options & ETO_OPAQUE) {
      Target t = dc->GetTarget();
      FillDeviceRect(t, device, dc->Pixel(dc->s.bkColor));
    }
  }
  if (text.empty()) return TRUE;
  // Text is clipped to the rectangle only with ETO_CLIPPED, and its alignment comes from the DC.
  bool clipped = rect && (options & ETO_CLIPPED);
  return DrawLine(*dc, x, y, dc->s.textAlign, text, dx, clipped ? &device : nullptr, dc->s.bkMode == OPAQUE)
             ? TRUE
             : FALSE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL TextOutW(HDC hdc, int32_t x, int32_t y, const char16_t* text, int32_t count) {
  // A null pointer is accepted only with count 0. That gives empty text, which succeeds once the
  // DC is found.
  if (!text && count != 0) return FALSE;
  return DoExtTextOut(hdc, x, y, 0, nullptr, View(text, count), nullptr);
}

BOOL TextOutA(HDC hdc, int32_t x, int32_t y, const char* text, int32_t count) {
  if (!text && count != 0) return FALSE;
  return DoExtTextOut(hdc, x, y, 0, nullptr, Widen(text, count), nullptr);
}

BOOL ExtTextOutW(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text, UINT count,
                 const int32_t* dx) {
  // count is unsigned here, so View never measures to a terminator.
  if (!text && count != 0) return FALSE;
  return DoExtTextOut(hdc, x, y, options, rect, View(text, count), dx);
}

BOOL ExtTextOutA(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int32_t* dx) {
  if (!text && count != 0) return FALSE;
  // Windows-1252 maps each byte to one UTF-16 unit, so dx lines up.
  return DoExtTextOut(hdc, x, y, options, rect, Widen(text, count), dx);
}

int32_t DrawTextW(HDC hdc, const char16_t* text, int32_t count, RECT* rect, UINT format) {
  // A count of -1 measures the text up to its terminating zero.
  if (!text) return 0;
  return DoDrawText(hdc, View(text, count), rect, format);
}

int32_t DrawTextA(HDC hdc, const char* text, int32_t count, RECT* rect, UINT format) {
  if (!text) return 0;
  return DoDrawText(hdc, Widen(text, count), rect, format);
}

BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int32_t count, SIZE* size) {
  auto dc = FindDc(hdc);
  // Unlike the drawing calls, this refuses a negative count instead of measuring to a terminator.
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  std::shared_ptr<FontFace> face = SelectedFace(*dc);
  if (!face) return FALSE;
  TextExtent e = face->Extent(View(text, count));
  size->cx = e.cx;
  size->cy = e.cy;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int32_t count, SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  std::u16string w = Widen(text, count);
  // Measures the widened text at its own length, which equals count because each byte becomes one
  // unit.
  return GetTextExtentPoint32W(hdc, w.data(), static_cast<int32_t>(w.size()), size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  auto dc = FindDc(hdc);
  if (!dc || !metrics) return FALSE;
  std::shared_ptr<FontFace> face = SelectedFace(*dc);
  if (!face) return FALSE;
  *metrics = face->GetMetrics();
  return TRUE;
}

DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* matrix) {
  auto dc = FindDc(hdc);
  if (!dc) return GDI_ERROR;
  std::shared_ptr<FontFace> face = SelectedFace(*dc);
  if (!face) return GDI_ERROR;
  // Passes the request straight to the face; the result is GDI_ERROR without a DC or a font.
  return face->GetGlyphOutline(static_cast<char32_t>(ch), format, metrics, bufferSize,
                               static_cast<uint8_t*>(buffer), matrix);
}
