// Text through device contexts: extents and metrics as the font engine
// gives them, alignment, rotation, background modes, clipping, DrawText's
// formats and the Windows-1252 entry points.
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/gdi_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Negative heights ask for a character height and positive ones for a cell height.
// ExtentsAndMetricsAreTheFontEngines checks that a positive height comes back as tmHeight.
LOGFONTW DejaVu(int32_t height, int32_t escapement = 0, uint8_t quality = DEFAULT_QUALITY) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.lfWeight = FW_NORMAL;
  lf.lfQuality = quality;
  std::u16string name = u"DejaVu Sans";
  // The UTF-16 face name is copied one code unit at a time into lfFaceName.
  for (size_t i = 0; i < name.size(); ++i) lf.lfFaceName[i] = name[i];
  return lf;
}

// A canvas with a DejaVu Sans font selected.
struct TextCanvas : TestCanvas {
  HFONT font;
  HGDIOBJ oldFont;
  // The transparent background mode makes text change only glyph pixels, so Ink measures the
  // glyphs themselves unless a test switches to OPAQUE.
  TextCanvas(int32_t w, int32_t h, const LOGFONTW& lf, bool mono = false) : TestCanvas(w, h, kWhite, mono) {
    font = CreateFontIndirect(&lf);
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    // The old font is put back first so that the font being deleted is no longer selected into dc.
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  // The bounding box of the pixels that are not `background`.
  RECT Ink(COLORREF background = kWhite) const {
    // The rectangle starts inverted (left at width, right at 0) so that the first ink pixel
    // collapses it. If no pixel differs it stays inverted, with right 0, which
    // DrawTextFormatsMatchTextOut relies on. Right and bottom are exclusive: a single pixel at (3,
    // 4) gives {3, 4, 4, 5}.
    RECT r{width, height, 0, 0};
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (At(x, y) != background) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
};

// The heights mix character heights (negative) and cell heights (positive). The DC must report
// exactly what the matched face computes, and an extent's height must equal tmHeight.
TEST(Text, ExtentsAndMetricsAreTheFontEngines) {
  const std::u16string sample = u"Quorvin Hamburgefonts 0123";
  for (int32_t height : {-9, -12, -16, -24, 20, 33}) {
    LOGFONTW lf = DejaVu(height);
    std::shared_ptr<FontFace> face = FontEngine::Shared().MatchFont(lf);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
    TextCanvas c(4, 4, lf);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, sample.data(), static_cast<int32_t>(sample.size()), &size));
    TextExtent e = face->Extent(sample);
    EXPECT_EQ(size.cx, e.cx) << height;
    EXPECT_EQ(size.cy, e.cy) << height;
    TEXTMETRICW tm, want = face->GetMetrics();
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, want.tmHeight);
    EXPECT_EQ(tm.tmAscent, want.tmAscent);
    EXPECT_EQ(tm.tmDescent, want.tmDescent);
    EXPECT_EQ(tm.tmAveCharWidth, want.tmAveCharWidth);
    EXPECT_EQ(size.cy, tm.tmHeight);
    if (height > 0) {
      EXPECT_EQ(tm.tmHeight, height);
    }
    // The Windows-1252 entry point measures the same text.
    SIZE sizeA;
    // 26 is the byte length of the same ASCII sample, so the narrow entry point must give the same
    // width.
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "Quorvin Hamburgefonts 0123", 26, &sizeA));
    EXPECT_EQ(sizeA.cx, size.cx);
  }
}

TEST(Text, AlignmentPlacesTheCell) {
  LOGFONTW lf = DejaVu(-20);
  TextCanvas c(200, 80, lf);
  SIZE size;
  GetTextExtentPoint32W(c.dc, u"Hamburg", 7, &size);
  TEXTMETRICW tm;
  GetTextMetrics(c.dc, &tm);
  // Opaque text fills exactly its cell with the background colour.
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(0, 0, 255));
  struct Case {
    UINT align;
    int32_t left, top;  // where the cell lands for a reference point (100, 40)
  } cases[] = {
      {TA_LEFT | TA_TOP, 100, 40},
      {TA_RIGHT | TA_TOP, 100 - size.cx, 40},
      {TA_CENTER | TA_BASELINE, 100 - size.cx / 2, 40 - tm.tmAscent},
      {TA_LEFT | TA_BOTTOM, 100, 40 - tm.tmHeight},
  };
  for (const Case& k : cases) {
    // Each case clears the canvas so that Ink sees only this call's cell.
    c.Fill(kWhite);
    SetTextAlign(c.dc, k.align);
    ASSERT_TRUE(TextOutW(c.dc, 100, 40, u"Hamburg", 7));
    RECT ink = c.Ink();
    EXPECT_EQ(ink.left, k.left) << k.align;
    EXPECT_EQ(ink.top, k.top) << k.align;
    EXPECT_EQ(ink.right - ink.left, size.cx) << k.align;
    EXPECT_EQ(ink.bottom - ink.top, tm.tmHeight) << k.align;
  }
  // TA_UPDATECP draws at the current position and moves it along.
  c.Fill(kWhite);
  // With TA_UPDATECP the (0, 0) passed to TextOutW is ignored. Drawing starts at the current
  // position (10, 5), and x then advances by the string's extent while y stays.
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 10, 5, nullptr);
  TextOutW(c.dc, 0, 0, u"Hamburg", 7);
  POINT cp;
  GetCurrentPositionEx(c.dc, &cp);
  EXPECT_EQ(cp.x, 10 + size.cx);
  EXPECT_EQ(cp.y, 5);
  EXPECT_EQ(c.Ink().left, 10);
}

TEST(Text, TransparentTextLeavesTheBackground) {
  TextCanvas c(120, 40, DejaVu(-20));
  SetTextColor(c.dc, RGB(0, 0, 0));
  TextOutW(c.dc, 5, 5, u"Hi", 2);
  RECT ink = c.Ink();
  SIZE size;
  GetTextExtentPoint32W(c.dc, u"Hi", 2, &size);
  EXPECT_GT(ink.right, ink.left);
  // In transparent mode only the glyphs mark the canvas, so the ink is shorter than the cell but
  // stays within the advance.
  EXPECT_LT(ink.bottom - ink.top, size.cy);  // only the glyphs, not the cell
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 5 + size.cx);
}

TEST(Text, RotatedTextRunsUpAndDown) {
  // Escapements are in tenths of a degree, so these run the baseline straight up and straight down
  // from (40, 100).
  for (int32_t esc : {900, 2700}) {
    TextCanvas c(80, 200, DejaVu(-16, esc));
    SetTextAlign(c.dc, TA_LEFT | TA_BASELINE);
    TEXTMETRICW tm;
    GetTextMetrics(c.dc, &tm);
    SIZE size;
    GetTextExtentPoint32W(c.dc, u"Hamburgefonts", 13, &size);
    TextOutW(c.dc, 40, 100, u"Hamburgefonts", 13);
    RECT ink = c.Ink();
    // A vertical run must be far taller than wide, but no taller than the horizontal advance.
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << esc;
    EXPECT_LE(ink.bottom - ink.top, size.cx) << esc;
    if (esc == 900) {
      // Upwards from the reference point; the glyphs' tops to the left.
      EXPECT_LE(ink.bottom, 100);
      EXPECT_GE(ink.top, 100 - size.cx);
      EXPECT_GE(ink.left, 40 - tm.tmAscent);
      EXPECT_LE(ink.right, 40 + tm.tmDescent);
      // Beyond the bounds, ink reaching past half the ascent proves the glyph tops really lie to
      // the left; 164 mirrors this to the right for 2700.
      EXPECT_LT(ink.left, 40 - tm.tmAscent / 2);
    } else {
      EXPECT_GE(ink.top, 100);
      EXPECT_LE(ink.bottom, 100 + size.cx);
      EXPECT_GE(ink.left, 40 - tm.tmDescent);
      EXPECT_LE(ink.right, 40 + tm.tmAscent);
      EXPECT_GT(ink.right, 40 + tm.tmAscent / 2);
    }
  }
}

TEST(Text, ExtTextOutOpaqueAndClipped) {
  TextCanvas c(100, 40, DejaVu(-20));
  SetBkColor(c.dc, RGB(0, 255, 0));
  RECT r{10, 10, 30, 30};
  // ETO_OPAQUE fills r with the background colour, and ETO_CLIPPED cuts the glyphs drawn at (0, 0)
  // to r. The filled rectangle therefore counts as ink, and the ink box must equal r exactly.
  ASSERT_TRUE(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWWW", 6, nullptr));
  // The rectangle is filled; nothing is drawn outside it.
  EXPECT_EQ(c.At(10, 29), RGB(0, 255, 0));  // below the glyphs
  EXPECT_EQ(c.At(29, 29), RGB(0, 255, 0));
  RECT ink = c.Ink();
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.right, 30);
  EXPECT_EQ(ink.bottom, 30);
  // A spacing array replaces the advances.
  c.Fill(kWhite);
  int32_t dx[3] = {30, 30, 30};
  // Each of the three advances becomes 30 pixels, so the third glyph starts 60 pixels after the
  // first and the ink is at least that wide.
  ExtTextOutW(c.dc, 0, 0, 0, nullptr, u"iii", 3, dx);
  RECT spread = c.Ink();
  EXPECT_GE(spread.right - spread.left, 60);
}

TEST(Text, ClipRegionLimitsText) {
  TextCanvas c(100, 40, DejaVu(-20));
  // Only x below 20 stays drawable, although the six glyphs run well past it.
  IntersectClipRect(c.dc, 0, 0, 20, 40);
  TextOutW(c.dc, 2, 2, u"MMMMMM", 6);
  EXPECT_LE(c.Ink().right, 20);
}

TEST(Text, DrawTextFormatsMatchTextOut) {
  LOGFONTW lf = DejaVu(-14);
  const std::u16string s = u"Glyph";
  // Two identical canvases: a gets DrawTextW and b gets TextOutW at the expected origin, and their
  // pixels must match byte for byte.
  TextCanvas a(160, 60, lf), b(160, 60, lf);
  SIZE size;
  GetTextExtentPoint32W(a.dc, s.data(), 5, &size);
  RECT rect{10, 5, 150, 55};
  struct Case {
    UINT format;
    int32_t x, y;
  } cases[] = {
      {DT_SINGLELINE | DT_LEFT, 10, 5},
      {DT_SINGLELINE | DT_CENTER, 10 + (140 - size.cx) / 2, 5},
      {DT_SINGLELINE | DT_RIGHT, 150 - size.cx, 5},
      {DT_SINGLELINE | DT_VCENTER, 10, 5 + (50 - size.cy) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 150 - size.cx, 55 - size.cy},
  };
  for (const Case& k : cases) {
    a.Fill(kWhite);
    b.Fill(kWhite);
    RECT r = rect;
    int32_t h = DrawTextW(a.dc, s.data(), -1, &r, k.format);
    TextOutW(b.dc, k.x, k.y, s.data(), 5);
    EXPECT_TRUE(a.Bytes() == b.Bytes()) << k.format;
    // For DT_VCENTER and DT_BOTTOM the return is the text's bottom measured from the rectangle's
    // top. For the bottom case this is 55 - cy + cy - 5 = 50. Otherwise it is one line height.
    EXPECT_EQ(h, (k.format & (DT_VCENTER | DT_BOTTOM)) ? k.y + size.cy - 5 : size.cy);
  }
  // DT_CALCRECT measures without drawing.
  a.Fill(kWhite);
  // A 1×1 rectangle is grown from its left and top to the text's size. DT_CENTER does not move it,
  // and Ink's right of 0 shows that nothing was drawn.
  RECT calc{10, 5, 11, 6};
  EXPECT_EQ(DrawTextW(a.dc, s.data(), 5, &calc, DT_SINGLELINE | DT_CALCRECT | DT_CENTER), size.cy);
  EXPECT_EQ(calc.right, 10 + size.cx);
  EXPECT_EQ(calc.bottom, 5 + size.cy);
  EXPECT_EQ(a.Ink().right, 0);
  // Prefixes: "&&" is one '&', a single '&' vanishes.
  a.Fill(kWhite);
  b.Fill(kWhite);
  RECT r1 = rect;
  // "G&ly&&ph" must draw as the six characters "Gly&ph" at the rectangle's corner.
  DrawTextW(a.dc, u"G&ly&&ph", -1, &r1, DT_SINGLELINE);
  TextOutW(b.dc, 10, 5, u"Gly&ph", 6);
  EXPECT_TRUE(a.Bytes() == b.Bytes());
  // Clipped to the rectangle unless DT_NOCLIP.
  a.Fill(kWhite);
  RECT narrow{10, 5, 20, 55};
  // The rectangle is only 10 pixels wide, so without DT_NOCLIP the glyphs are cut at x = 20.
  DrawTextW(a.dc, s.data(), 5, &narrow, DT_SINGLELINE);
  EXPECT_LE(a.Ink().right, 20);
  a.Fill(kWhite);
  DrawTextW(a.dc, s.data(), 5, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(a.Ink().right, 20);
  // Two lines, one below the other.
  a.Fill(kWhite);
  RECT two = rect;
  // Without DT_SINGLELINE the CR LF breaks the line, and the return value covers two line heights.
  EXPECT_EQ(DrawTextW(a.dc, u"Gl\r\nyph", -1, &two, DT_LEFT), 2 * size.cy);
}

TEST(Text, EndEllipsisFitsTheRectangle) {
  LOGFONTW lf = DejaVu(-14);
  TextCanvas a(200, 30, lf), b(200, 30, lf);
  const std::u16string s = u"A rather long glyph name that will not fit";
  RECT r{0, 0, 90, 30};
  // DT_NOCLIP ensures the fit comes from the ellipsis shortening the text rather than from
  // clipping.
  DrawTextW(a.dc, s.data(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(a.Ink().right, 90);
  // The same as drawing the longest fitting start and "...".
  std::u16string shown;
  // Prefixes are tried from the full length downwards, so the first with "..." that measures
  // within 90 pixels is the longest one. If none fits, shown stays empty.
  for (size_t n = s.size(); n > 0; --n) {
    std::u16string t = s.substr(0, n) + u"...";
    SIZE size;
    GetTextExtentPoint32W(a.dc, t.data(), static_cast<int32_t>(t.size()), &size);
    if (size.cx <= 90) {
      shown = t;
      break;
    }
  }
  TextOutW(b.dc, 0, 0, shown.data(), static_cast<int32_t>(shown.size()));
  EXPECT_TRUE(a.Bytes() == b.Bytes());
  // Text that fits is left alone.
  a.Fill(kWhite);
  b.Fill(kWhite);
  RECT wide{0, 0, 200, 30};
  DrawTextW(a.dc, u"short", -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS);
  TextOutW(b.dc, 0, 0, u"short", 5);
  EXPECT_TRUE(a.Bytes() == b.Bytes());
}

TEST(Text, Windows1252EntryPointsConvert) {
  LOGFONTW lf = DejaVu(-16);
  TextCanvas a(120, 30, lf), b(120, 30, lf);
  // Each side has six units. The test pairs each Windows-1252 byte with the UTF-16 character it
  // expects, and the pixels must match.
  TextOutA(a.dc, 2, 2, "caf\xE9 \x80", 6);
  TextOutW(b.dc, 2, 2, u"caf\u00E9 \u20AC", 6);
  EXPECT_TRUE(a.Bytes() == b.Bytes());
  a.Fill(kWhite);
  b.Fill(kWhite);
  RECT r{0, 0, 120, 30};
  DrawTextA(a.dc, "\x93quoted\x94", -1, &r, DT_SINGLELINE);
  DrawTextW(b.dc, u"\u201Cquoted\u201D", -1, &r, DT_SINGLELINE);
  EXPECT_TRUE(a.Bytes() == b.Bytes());
}

TEST(Text, MonochromeBitmapsTakeAliasedText) {
  // The last argument makes the canvas monochrome, and the font asks for non-antialiased glyphs,
  // which must still leave ink.
  TextCanvas c(80, 30, DejaVu(-16, 0, NONANTIALIASED_QUALITY), true);
  SetTextColor(c.dc, RGB(0, 0, 0));
  TextOutW(c.dc, 2, 2, u"Ink", 3);
  RECT ink = c.Ink();
  EXPECT_GT(ink.right, ink.left);
  // Antialiased text on a colour bitmap has grey edges; the text colour is reached inside.
  TextCanvas g(80, 30, DejaVu(-24));
  TextOutW(g.dc, 2, 2, u"O", 1);
  bool grey = false, full = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      COLORREF p = g.At(x, y);
      if (p == RGB(0, 0, 0)) full = true;
      else if (p != kWhite) grey = true;
    }
  EXPECT_TRUE(grey);
  EXPECT_TRUE(full);
}

TEST(Text, FontObjects) {
  LOGFONTW lf = DejaVu(-13);
  lf.lfItalic = 1;
  HFONT f = CreateFontIndirect(&lf);
  LOGFONTW back;
  // The buffer size picks the form: a LOGFONTW-sized buffer gets the wide structure, and at 323 a
  // LOGFONTA-sized one gets the narrow face name.
  ASSERT_EQ(GetObject(f, sizeof(back), &back), static_cast<int32_t>(sizeof(LOGFONTW)));
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfItalic, 1);
  LOGFONTA a;
  ASSERT_EQ(GetObject(f, sizeof(a), &a), static_cast<int32_t>(sizeof(LOGFONTA)));
  EXPECT_EQ(std::string(a.lfFaceName), "DejaVu Sans");
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  EXPECT_TRUE(DeleteObject(f));
  // A new DC has the stock system font, which draws.
  TestCanvas c(60, 30);
  SIZE size;
  // No font was selected, so the measurement uses the DC's initial font.
  EXPECT_TRUE(GetTextExtentPoint32A(c.dc, "abc", 3, &size));
  EXPECT_GT(size.cx, 0);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
}

}  // namespace
