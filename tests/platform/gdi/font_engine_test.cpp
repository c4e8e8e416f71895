/*
 * Tests of the font engine. Each test builds its own FontEngine and turns a LOGFONTW description
 * into a face through MatchFont, or opens a file by path through OpenFontFile. The face's metrics,
 * advances, extents, rendered masks and GetGlyphOutline buffers are then checked against
 * FreeType's reading of the same file at the same pixel size, or against numbers derived from the
 * font's units. The helpers above the tests reduce engine output to comparable values: coverage
 * bytes, signed contour areas, flattened splines and point-to-polyline distances. Two tests hand
 * temporary files made with mkstemp to Python scripts through std::system and remove the files
 * afterwards.
 */
#include "platform/gdi/font_engine.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Fixed system path. It is also the path MatchFont is expected to return for "DejaVu Sans" at any
// size.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A CFF-flavoured OpenType file with cubic outlines. Tests open it by path, never by name.
const char* const kNimbusOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Sets only height, weight, italic and the face name. Tests change further fields such as
// lfQuality, lfWidth or lfEscapement on the returned copy. The name is cut to LF_FACESIZE - 1 code
// units.
LOGFONTW MakeFont(const std::u16string& face, int32_t height, int32_t weight = FW_NORMAL, uint8_t italic = 0) {
  LOGFONTW f;
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfItalic = italic;
  std::copy(face.begin(), face.begin() + std::min<size_t>(face.size(), LF_FACESIZE - 1), f.lfFaceName);
  return f;
}

// FreeType's own view of a font file at a pixel size, for comparison.
class FreeTypeFace {
 public:
  // A width of 0 in FT_Set_Pixel_Sizes means the same as the height, so the em is ppem pixels both
  // ways. This matches the engine's handling of a negative lfHeight.
  FreeTypeFace(const char* path, int32_t ppem) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, path, 0, &face_);
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem));
  }
  ~FreeTypeFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face face() const { return face_; }
  // Rounds the 26.6 advance to the nearest pixel by adding 32 before the shift. For example, 650
  // (10.16 px) gives 682 >> 6 = 10, and 672 (10.5 px) gives 704 >> 6 = 11.
  int32_t Advance(char32_t ch) const {
    FT_Load_Char(face_, ch, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
    return static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6);
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Every byte of every mask, for checks over all coverage.
std::vector<uint8_t> AllCoverage(const TextRaster& raster) {
  // Masks are appended in glyph order. Underline and strike-out bars in raster.lines are not
  // included.
  std::vector<uint8_t> all;
  for (const GlyphMask& g : raster.glyphs) all.insert(all.end(), g.coverage.begin(), g.coverage.end());
  return all;
}

// Signed area (shoelace over all points, y up) of a native contour.
double SignedArea(const NativeOutlineContour& c) {
  // Doubles keep the cross products of 16.16 coordinates from overflowing. Only the sign is used
  // by the tests. The square (0,0),(1,0),(1,1),(0,1) sums to 2 and gives +1, so counter-clockwise
  // with y up is positive.
  double area = 0;
  for (size_t i = 0; i < c.points.size(); ++i) {
    const auto& a = c.points[i];
    const auto& b = c.points[(i + 1) % c.points.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  return area / 2;
}

// Makes the size query with a null buffer, then fills a buffer of exactly that size. A glyph with
// no outline, such as a space, yields an empty vector without the second call. EXPECT rather than
// ASSERT lets the caller go on with whatever came back.
std::vector<uint8_t> NativeOutline(const FontFace& face, char32_t ch, GLYPHMETRICS* gm = nullptr) {
  uint32_t size = face.GetGlyphOutline(ch, GGO_NATIVE, gm, 0, nullptr);
  EXPECT_NE(size, GDI_ERROR);
  std::vector<uint8_t> buffer(size);
  if (size > 0) {
    EXPECT_EQ(face.GetGlyphOutline(ch, GGO_NATIVE, nullptr, size, buffer.data()), size);
  }
  return buffer;
}

// FW_DONTCARE falls to the regular file. Bold, italic and both together each pick a separate file
// of the same family.
TEST(FontEngine, MatchesFacesByNameWeightAndItalic) {
  struct Case {
    std::u16string face;
    int32_t weight;
    uint8_t italic;
    const char* file;
  } cases[] = {
      {u"DejaVu Sans", FW_NORMAL, 0, "DejaVuSans.ttf"},
      {u"DejaVu Sans", FW_DONTCARE, 0, "DejaVuSans.ttf"},
      {u"DejaVu Sans", FW_BOLD, 0, "DejaVuSans-Bold.ttf"},
      {u"DejaVu Sans", FW_NORMAL, 1, "DejaVuSans-Oblique.ttf"},
      {u"DejaVu Sans", FW_BOLD, 1, "DejaVuSans-BoldOblique.ttf"},
      {u"DejaVu Sans Mono", FW_NORMAL, 0, "DejaVuSansMono.ttf"},
      {u"DejaVu Serif", FW_NORMAL, 0, "DejaVuSerif.ttf"},
  };
  FontEngine engine;
  for (const Case& c : cases) {
    // A negative height asks for the em height in pixels, here 16.
    auto face = engine.MatchFont(MakeFont(c.face, -16, c.weight, c.italic));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->FilePath(), std::string("/usr/share/fonts/truetype/dejavu/") + c.file)
        << std::string(c.face.begin(), c.face.end()) << " " << c.weight << " " << int(c.italic);
  }
}

// The second MatchFont with an identical description must hand back the very same face object. One
// pixel of height difference must give a different one.
TEST(FontEngine, UnknownNameStillGivesAScalableFontAndSameLogFontIsShared) {
  FontEngine engine;
  auto a = engine.MatchFont(MakeFont(u"No Such Face Anywhere", -12));
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->FilePath().empty());
  EXPECT_EQ(engine.MatchFont(MakeFont(u"No Such Face Anywhere", -12)), a);
  EXPECT_NE(engine.MatchFont(MakeFont(u"No Such Face Anywhere", -13)), a);
  // An 8-bit description reaches the same face.
  LOGFONTA narrow;
  narrow.lfHeight = -12;
  std::string name = "DejaVu Sans";
  std::copy(name.begin(), name.end(), narrow.lfFaceName);
  // The 8-bit description is converted to wide first, then matched like any other.
  auto b = engine.MatchFont(LogFontAToW(narrow));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->FilePath(), kDejaVu);
}

TEST(FontEngine, LogFontAConvertsWindows1252AndPointSizes) {
  LOGFONTA a;
  a.lfWeight = FW_BOLD;
  a.lfEscapement = 900;
  // 0xE9 keeps its Latin-1 value, but 0x80 and 0x99 map to U+20AC and U+2122. The check therefore
  // tells a real Windows-1252 table apart from plain byte widening. sizeof(name) includes the NUL,
  // so the terminator is copied too.
  const char name[] = "Caf\xE9 \x80\x99";
  std::copy(name, name + sizeof(name), a.lfFaceName);
  LOGFONTW w = LogFontAToW(a);
  EXPECT_EQ(std::u16string(w.lfFaceName), u"Caf\u00E9 \u20AC\u2122");
  EXPECT_EQ(w.lfWeight, FW_BOLD);
  EXPECT_EQ(w.lfEscapement, 900);
  // A name that fills the field without a NUL is cut to leave one.
  std::fill(a.lfFaceName, a.lfFaceName + LF_FACESIZE, 'x');
  EXPECT_EQ(std::u16string(LogFontAToW(a).lfFaceName).size(), size_t(LF_FACESIZE - 1));

  // Tenth points go to negative pixel heights at 96 dpi, rounded to nearest: 120 * 96 / 720 = 16,
  // 100 gives 13.33 and so 13, 75 gives exactly 10. Zero stays 0, the default size.
  EXPECT_EQ(FontHeightFromTenthPoints(120), -16);  // 12 pt
  EXPECT_EQ(FontHeightFromTenthPoints(100), -13);  // 13.33 px
  EXPECT_EQ(FontHeightFromTenthPoints(75), -10);   // exactly 10
  EXPECT_EQ(FontHeightFromTenthPoints(90), -12);
  EXPECT_EQ(FontHeightFromTenthPoints(0), 0);
}

TEST(FontEngine, MetricsAndExtentsAgreeWithFreeTypeForDejaVuSans) {
  FontEngine engine;
  const std::u16string text = u"Hello, World! \u00C4\u00D6\u00DC fig 0123456789 @&%";
  for (int32_t height : {-8, -11, -12, -16, -23, -37, -64, -100}) {
    SCOPED_TRACE(height);
    auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", height));
    ASSERT_TRUE(face);
    ASSERT_EQ(face->FilePath(), kDejaVu);
    // A negative lfHeight is the em itself, so FreeType is set to the same ppem for comparison.
    const int32_t ppem = -height;
    EXPECT_EQ(face->PpemY(), ppem);
    FreeTypeFace ft(kDejaVu, ppem);
    const FT_Size_Metrics& sm = ft.face()->size->metrics;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.face(), FT_SFNT_OS2));
    TEXTMETRICW tm = face->GetMetrics();
    EXPECT_EQ(tm.tmAscent, sm.ascender / 64);
    EXPECT_EQ(tm.tmDescent, -sm.descender / 64);
    EXPECT_EQ(tm.tmHeight, (sm.ascender - sm.descender) / 64);
    // Internal leading is whatever part of the cell lies outside the em.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - ppem);
    // FreeType's line spacing beyond the cell (DejaVu Sans has no line gap).
    EXPECT_EQ(tm.tmExternalLeading, std::max<FT_Pos>(0, (sm.height - (sm.ascender - sm.descender)) / 64));
    EXPECT_EQ(tm.tmMaxCharWidth, sm.max_advance / 64);
    // xAvgCharWidth is in font units. FT_MulFix applies the 16.16 x_scale to give 26.6, and +32
    // then /64 rounds to whole pixels.
    EXPECT_EQ(tm.tmAveCharWidth, (FT_MulFix(os2->xAvgCharWidth, sm.x_scale) + 32) / 64);
    EXPECT_EQ(tm.tmWeight, 400);
    EXPECT_EQ(tm.tmItalic, 0);
    EXPECT_EQ(tm.tmDigitizedAspectY, 96);
    // In GDI's convention TMPF_FIXED_PITCH is set for variable-pitch fonts, so a proportional font
    // must have it set.
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE),
              TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE);

    // The extent is the plain sum of per-character advances, each rounded on its own, with no
    // kerning.
    int32_t expected_width = 0;
    for (char16_t c : text) {
      EXPECT_EQ(face->Advance(c), ft.Advance(c)) << char(c);
      expected_width += ft.Advance(c);
    }
    TextExtent extent = face->Extent(text);
    EXPECT_EQ(extent.cx, expected_width);
    EXPECT_EQ(extent.cy, tm.tmHeight);
    EXPECT_EQ(face->Extent(u"").cx, 0);
    // The extent's height is always the cell height, even for an empty string.
    EXPECT_EQ(face->Extent(u"").cy, tm.tmHeight);
  }
}

// A positive height is the whole cell. The ppem is the height times 2048 / 2384, rounded to
// nearest: for 20, (81920 + 2384) / 4768 = 17, and for 100, 411984 / 4768 = 86.
TEST(FontEngine, PositiveHeightIsTheCellHeight) {
  FontEngine engine;
  // DejaVu Sans: 2048 units per em, usWinAscent 1901 + usWinDescent 483 = 2384.
  for (int32_t height : {10, 13, 20, 33, 100}) {
    SCOPED_TRACE(height);
    auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", height));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->PpemY(), (height * 2048 * 2 + 2384) / (2 * 2384));
    TEXTMETRICW tm = face->GetMetrics();
    // The cell must come out exactly as asked, so ascent and descent have to sum to the requested
    // height rather than to FreeType's rounded values.
    EXPECT_EQ(tm.tmHeight, height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
    EXPECT_EQ(face->Extent(u"x").cy, height);
  }
  // Height 0 is the default size.
  auto def = engine.MatchFont(MakeFont(u"DejaVu Sans", 0));
  ASSERT_TRUE(def);
  EXPECT_EQ(def->PpemY(), 16);
}

TEST(FontEngine, WidthStretchesAdvancesOnly) {
  FontEngine engine;
  LOGFONTW normal = MakeFont(u"DejaVu Sans", -20);
  LOGFONTW wide = normal;
  // Only the horizontal scale changes: the average width follows lfWidth while the cell height
  // stays.
  wide.lfWidth = 20;  // twice the natural average width of about 10
  auto a = engine.MatchFont(normal);
  auto b = engine.MatchFont(wide);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->GetMetrics().tmAveCharWidth, 20);
  EXPECT_EQ(b->GetMetrics().tmHeight, a->GetMetrics().tmHeight);
  EXPECT_GT(b->Extent(u"mmmm").cx, a->Extent(u"mmmm").cx * 3 / 2);
}

TEST(FontEngine, SurrogatePairsAreOneCharacter) {
  FontEngine engine;
  auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", -16));
  ASSERT_TRUE(face);
  std::u16string pair = u"a\U0001D400b";  // a, MATHEMATICAL BOLD CAPITAL A, b
  // Advances returns one entry per UTF-16 unit. A pair's first unit carries the whole advance and
  // its second unit 0, so the entries still sum to the extent.
  std::vector<int32_t> advances = face->Advances(pair);
  ASSERT_EQ(advances.size(), 4u);
  EXPECT_EQ(advances[2], 0);
  EXPECT_EQ(advances[1], face->Advance(U'\U0001D400'));
  EXPECT_EQ(face->Extent(pair).cx, advances[0] + advances[1] + advances[3]);
  // A lone surrogate is a character of its own (the missing glyph).
  EXPECT_EQ(face->Advances(std::u16string(1, char16_t(0xD800))).size(), 1u);
  EXPECT_GE(face->Extent(std::u16string(1, char16_t(0xDC00))).cx, 0);
}

// The mono face must give only 0 and 255, with more than 100 full pixels so an empty render can't
// pass. The antialiased face must give at least one partial value.
TEST(FontEngine, MonochromeMasksAreBinaryAndAntialiasedOnesAreNot) {
  FontEngine engine;
  LOGFONTW mono = MakeFont(u"DejaVu Sans", -17);
  mono.lfQuality = NONANTIALIASED_QUALITY;
  LOGFONTW grey = mono;
  grey.lfQuality = ANTIALIASED_QUALITY;
  auto m = engine.MatchFont(mono);
  auto g = engine.MatchFont(grey);
  ASSERT_TRUE(m && g);
  EXPECT_FALSE(m->Antialiased());
  EXPECT_TRUE(g->Antialiased());
  const std::u16string text = u"Sample @ glyphs: ovals & slopes";
  std::vector<uint8_t> bits = AllCoverage(m->Render(text, 0, 0));
  ASSERT_FALSE(bits.empty());
  EXPECT_TRUE(std::all_of(bits.begin(), bits.end(), [](uint8_t v) { return v == 0 || v == 255; }));
  EXPECT_TRUE(std::count(bits.begin(), bits.end(), 255) > 100);
  std::vector<uint8_t> grey_bits = AllCoverage(g->Render(text, 0, 0));
  EXPECT_TRUE(std::any_of(grey_bits.begin(), grey_bits.end(), [](uint8_t v) { return v > 0 && v < 255; }));
  // Default quality is antialiased.
  EXPECT_TRUE(engine.MatchFont(MakeFont(u"DejaVu Sans", -17))->Antialiased());
}

TEST(FontEngine, GlyphsSitOnTheBaselineAndFollowThePen) {
  FontEngine engine;
  LOGFONTW f = MakeFont(u"DejaVu Sans", -40);
  f.lfQuality = NONANTIALIASED_QUALITY;
  auto face = engine.MatchFont(f);
  ASSERT_TRUE(face);
  // The y argument is the baseline and the x argument the pen's start, both in device pixels.
  TextRaster r = face->Render(u"H H", 100, 200);
  ASSERT_EQ(r.glyphs.size(), 2u);  // the space has no mask
  const GlyphMask& h = r.glyphs[0];
  EXPECT_EQ(h.top + h.height, 200);  // H stands on the baseline
  EXPECT_NEAR(h.height, 29, 1);      // cap height 1493 / 2048 x 40
  EXPECT_GE(h.left, 100);
  EXPECT_LT(h.left, 100 + 8);
  // Both H's start at whole-pixel pens and so have identical masks, one H advance plus one space
  // advance apart.
  EXPECT_EQ(r.glyphs[1].left - h.left, face->Advance(u'H') + face->Advance(u' '));
  EXPECT_EQ(r.glyphs[1].coverage, h.coverage);
  // An explicit spacing array replaces the advances.
  const int32_t dx[] = {50, 7, 0};
  TextRaster spaced = face->Render(u"H H", 100, 200, dx);
  ASSERT_EQ(spaced.glyphs.size(), 2u);
  EXPECT_EQ(spaced.glyphs[1].left - spaced.glyphs[0].left, 57);
  EXPECT_TRUE(r.lines.empty());
}

TEST(FontEngine, RotatedTextTurnsMasksAndRunsUpOrDown) {
  FontEngine engine;
  LOGFONTW f = MakeFont(u"DejaVu Sans", -30);
  f.lfQuality = ANTIALIASED_QUALITY;
  auto upright = engine.MatchFont(f);
  ASSERT_TRUE(upright);
  const int32_t ox = 300, oy = 400;
  TextRaster base = upright->Render(u"Lj", ox, oy);
  ASSERT_EQ(base.glyphs.size(), 2u);

  // Escapements are in tenths of a degree. lfOrientation is set equal so glyphs turn with the
  // baseline.
  for (int32_t escapement : {900, 2700, 1800}) {
    SCOPED_TRACE(escapement);
    LOGFONTW rf = f;
    rf.lfEscapement = escapement;
    rf.lfOrientation = escapement;
    auto rotated = engine.MatchFont(rf);
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->Escapement(), escapement);
    // Extents are measured along the baseline and so do not change with rotation.
    EXPECT_EQ(rotated->Extent(u"Lj").cx, upright->Extent(u"Lj").cx);
    TextRaster r = rotated->Render(u"Lj", ox, oy);
    ASSERT_EQ(r.glyphs.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      const GlyphMask& u = base.glyphs[k];
      const GlyphMask& m = r.glyphs[k];
      // Every upright pixel (column i, row j, relative to the reference point
      // as (a, b)) lands where the turn takes it.
      if (escapement == 1800) {
        ASSERT_EQ(m.width, u.width);
        ASSERT_EQ(m.height, u.height);
      } else {
        ASSERT_EQ(m.width, u.height);
        ASSERT_EQ(m.height, u.width);
      }
      for (int32_t j = 0; j < u.height; ++j) {
        for (int32_t i = 0; i < u.width; ++i) {
          int32_t a = u.left + i - ox, b = u.top + j - oy;  // pen frame: a along, b down
          int32_t x, y;
          // Pixel a covers [a, a+1), so turning by a quarter puts it in row [-a-1, -a), hence the
          // -1. For instance a = 0, b = -5 lands at x = ox - 5, y = oy - 1 at 900.
          if (escapement == 900) {
            x = ox + b;
            y = oy - a - 1;
          } else if (escapement == 2700) {
            x = ox - b - 1;
            y = oy + a;
          } else {
            x = ox - a - 1;
            y = oy - b - 1;
          }
          // Indexes the rotated mask by the turned position relative to its own top-left corner.
          ASSERT_EQ(m.coverage[size_t(y - m.top) * m.width + (x - m.left)], u.coverage[size_t(j) * u.width + i])
              << "glyph " << k << " at " << i << "," << j;
        }
      }
    }
    // The second glyph follows along the direction of the text.
    if (escapement == 900) {
      EXPECT_LT(r.glyphs[1].top, r.glyphs[0].top);  // up the screen
      EXPECT_LE(r.glyphs[0].left + r.glyphs[0].width, ox + 1);  // L's ascent lies to the left
    } else if (escapement == 2700) {
      EXPECT_GT(r.glyphs[1].top, r.glyphs[0].top);  // down the screen
      EXPECT_GE(r.glyphs[0].left, ox - 1);  // ascent to the right
    } else {
      EXPECT_LT(r.glyphs[1].left, r.glyphs[0].left);
    }
  }
}

TEST(FontEngine, UnderlineAndStrikeOutBarsSpanTheTextInEveryDirection) {
  FontEngine engine;
  LOGFONTW f = MakeFont(u"DejaVu Sans", -32);
  f.lfUnderline = 1;
  f.lfStrikeOut = 1;
  auto face = engine.MatchFont(f);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetMetrics().tmUnderlined, 1);
  EXPECT_EQ(face->GetMetrics().tmStruckOut, 1);
  const int32_t w = face->Extent(u"Bar").cx;
  // DejaVu Sans: underline top -40, 90 thick; strike-out top 530, 102 thick (of 2048).
  struct Case {
    int32_t escapement;
    MaskRect underline;
    MaskRect strike;
  } cases[] = {
      {0, {10, 21, 10 + w, 22}, {10, 12, 10 + w, 14}},
      {900, {11, 20 - w, 12, 20}, {2, 20 - w, 4, 20}},
      {2700, {8, 20, 9, 20 + w}, {16, 20, 18, 20 + w}},
      {1800, {10 - w, 18, 10, 19}, {10 - w, 26, 10, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapement);
    LOGFONTW rf = f;
    rf.lfEscapement = c.escapement;
    auto rotated = engine.MatchFont(rf);
    ASSERT_TRUE(rotated);
    TextRaster r = rotated->Render(u"Bar", 10, 20);
    // The underline is the first entry and the strike-out the second.
    ASSERT_EQ(r.lines.size(), 2u);
    const MaskRect& u = r.lines[0];
    const MaskRect& s = r.lines[1];
    EXPECT_EQ(std::vector<int32_t>({u.left, u.top, u.right, u.bottom}),
              std::vector<int32_t>({c.underline.left, c.underline.top, c.underline.right, c.underline.bottom}));
    EXPECT_EQ(std::vector<int32_t>({s.left, s.top, s.right, s.bottom}),
              std::vector<int32_t>({c.strike.left, c.strike.top, c.strike.right, c.strike.bottom}));
  }
}

TEST(FontEngine, SimulatesBoldAndItalicForAFileWithoutThem) {
  FontEngine engine;
  // DejaVu Sans Mono has bold and oblique files; DejaVu Math TeX Gyre has neither.
  auto regular = engine.MatchFont(MakeFont(u"DejaVu Math TeX Gyre", -24));
  auto bold = engine.MatchFont(MakeFont(u"DejaVu Math TeX Gyre", -24, FW_BOLD));
  auto italic = engine.MatchFont(MakeFont(u"DejaVu Math TeX Gyre", -24, FW_NORMAL, 1));
  ASSERT_TRUE(regular && bold && italic);
  // Sharing the regular file shows that bold and italic here are simulations, not other files.
  ASSERT_EQ(bold->FilePath(), regular->FilePath());
  ASSERT_EQ(italic->FilePath(), regular->FilePath());
  // Simulated bold widens each advance by exactly one pixel, and the ink sum must grow by more
  // than a quarter.
  EXPECT_EQ(bold->Advance(u'l'), regular->Advance(u'l') + 1);
  EXPECT_EQ(bold->GetMetrics().tmWeight, FW_BOLD);
  EXPECT_EQ(italic->GetMetrics().tmItalic, 1);
  auto ink = [](const FontFace& f) {
    std::vector<uint8_t> all = AllCoverage(f.Render(u"l", 0, 0));
    int64_t sum = 0;
    for (uint8_t v : all) sum += v;
    return sum;
  };
  EXPECT_GT(ink(*bold), ink(*regular) * 5 / 4);
  // The slanted l leans right: its top row's ink lies right of its bottom row's.
  GlyphMask l = italic->Render(u"l", 0, 0).glyphs.at(0);
  // The coverage-weighted mean column of one row, or 0 for a row with no ink.
  auto centre = [&l](int32_t row) {
    int64_t weight = 0, sum = 0;
    for (int32_t i = 0; i < l.width; ++i) {
      weight += l.coverage[size_t(row) * l.width + i];
      sum += int64_t(i) * l.coverage[size_t(row) * l.width + i];
    }
    return weight ? double(sum) / weight : 0.0;
  };
  EXPECT_GT(centre(0), centre(l.height - 1) + 2);
}

TEST(FontEngine, NativeOutlineSizeQueryAndBuffers) {
  FontEngine engine;
  auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", -100));
  ASSERT_TRUE(face);
  GLYPHMETRICS gm;
  uint32_t needed = face->GetGlyphOutline(U'o', GGO_NATIVE, &gm, 0, nullptr);
  ASSERT_NE(needed, GDI_ERROR);
  // Two contours need at least two polygon headers, so the buffer must be larger than that.
  ASSERT_GT(needed, 2 * kPolygonHeaderBytes);
  EXPECT_EQ(gm.gmCellIncX, face->Advance(U'o'));
  EXPECT_EQ(gm.gmCellIncY, 0);
  // 'o' of DejaVu Sans: x 113..1141, y -29..1147 in 2048 units at 100 px.
  EXPECT_EQ(gm.gmptGlyphOrigin.x, 5);
  EXPECT_EQ(gm.gmptGlyphOrigin.y, 57);
  EXPECT_EQ(gm.gmBlackBoxX, 51u);
  EXPECT_EQ(gm.gmBlackBoxY, 59u);

  // One byte short must fail without writing anything. A larger buffer gets exactly `needed` bytes
  // and its sentinel byte past them stays.
  std::vector<uint8_t> small(needed - 1, 0xAB);
  EXPECT_EQ(face->GetGlyphOutline(U'o', GGO_NATIVE, nullptr, needed - 1, small.data()), GDI_ERROR);
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t v) { return v == 0xAB; }));
  std::vector<uint8_t> big(needed + 16, 0xAB);
  EXPECT_EQ(face->GetGlyphOutline(U'o', GGO_NATIVE, nullptr, needed + 16, big.data()), needed);
  EXPECT_EQ(big[needed], 0xAB);

  std::vector<NativeOutlineContour> contours;
  ASSERT_TRUE(ReadNativeOutline(big.data(), needed, contours));
  ASSERT_EQ(contours.size(), 2u);  // outer and inner ring
  // TrueType orientation: outer clockwise (negative area with y up), inner the other way.
  EXPECT_LT(SignedArea(contours[0]) * SignedArea(contours[1]), 0);
  // Layout, little-endian: first header's size, type 24, then a record type.
  uint32_t cb = uint32_t(big[0]) | uint32_t(big[1]) << 8 | uint32_t(big[2]) << 16 | uint32_t(big[3]) << 24;
  // The first header's cb covers only its own contour, so it must be less than the whole buffer.
  // The header is 16 bytes (cb, type, start point), and the first record's type follows it at byte
  // 16.
  EXPECT_LT(cb, needed);
  EXPECT_EQ(big[4], 24);
  EXPECT_EQ(big[5] | big[6] | big[7], 0);
  EXPECT_TRUE(big[16] == TT_PRIM_LINE || big[16] == TT_PRIM_QSPLINE);

  // The space: no outline, an advance.
  EXPECT_EQ(face->GetGlyphOutline(U' ', GGO_NATIVE, &gm, 0, nullptr), 0u);
  EXPECT_GT(gm.gmCellIncX, 0);
  EXPECT_EQ(gm.gmBlackBoxX, 1u);
  // GGO_METRICS only fills gm and answers 1. The Bézier format is refused with GDI_ERROR.
  EXPECT_EQ(face->GetGlyphOutline(U'o', GGO_METRICS, &gm, 0, nullptr), 1u);
  EXPECT_EQ(face->GetGlyphOutline(U'o', 3 /* GGO_BEZIER */, &gm, 0, nullptr), GDI_ERROR);
}

TEST(FontEngine, GlyphBitmapIsTheMonochromeGlyphInPaddedRows) {
  FontEngine engine;
  LOGFONTW f = MakeFont(u"DejaVu Sans", -45);
  f.lfQuality = NONANTIALIASED_QUALITY;
  auto face = engine.MatchFont(f);
  ASSERT_TRUE(face);
  for (char32_t ch : {U'W', U'i', U'@'}) {
    SCOPED_TRACE(static_cast<char>(ch));
    GLYPHMETRICS gm;
    uint32_t size = face->GetGlyphOutline(ch, GGO_BITMAP, &gm, 0, nullptr);
    // Rows are padded to 32 bits: a 33-pixel-wide glyph takes (64 / 32) * 4 = 8 bytes a row.
    const uint32_t pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
    ASSERT_EQ(size, pitch * gm.gmBlackBoxY);
    std::vector<uint8_t> bits(size + 4, 0xEE);
    ASSERT_EQ(face->GetGlyphOutline(ch, GGO_BITMAP, nullptr, size, bits.data()), size);
    EXPECT_EQ(bits[size], 0xEE);
    EXPECT_EQ(face->GetGlyphOutline(ch, GGO_BITMAP, nullptr, size - 1, bits.data()), GDI_ERROR);
    // The same pixels as the monochrome text mask at the origin.
    TextRaster r = face->Render(std::u16string(1, char16_t(ch)), 0, 0);
    ASSERT_EQ(r.glyphs.size(), 1u);
    const GlyphMask& m = r.glyphs[0];
    ASSERT_EQ(uint32_t(m.width), gm.gmBlackBoxX);
    ASSERT_EQ(uint32_t(m.height), gm.gmBlackBoxY);
    EXPECT_EQ(m.left, gm.gmptGlyphOrigin.x);
    // Mask rows grow downward from a baseline at 0, while gmptGlyphOrigin.y counts upward, hence
    // the negation.
    EXPECT_EQ(m.top, -gm.gmptGlyphOrigin.y);
    for (int32_t y = 0; y < m.height; ++y) {
      for (uint32_t x = 0; x < pitch * 8; ++x) {
        // The leftmost pixel is bit 0x80 of each byte. The padding bits past the mask's width must
        // be clear.
        bool bit = (bits[y * pitch + x / 8] & (0x80 >> (x % 8))) != 0;
        bool ink = x < uint32_t(m.width) && m.coverage[size_t(y) * m.width + x] == 255;
        ASSERT_EQ(bit, ink) << x << "," << y;
      }
    }
  }
  GLYPHMETRICS gm;
  EXPECT_EQ(face->GetGlyphOutline(U' ', GGO_BITMAP, &gm, 0, nullptr), 0u);
  EXPECT_EQ(gm.gmCellIncX, face->Advance(U' '));

  // Metrics and bits in one call on a fresh face (nothing measured before)
  // give the same bits as two calls.
  LOGFONTW other = f;
  // A height not asked for before, so the one-call request with both gm and a buffer is the face's
  // first measurement. OpenFontFile on the same file gives the two-call reference.
  other.lfHeight = -46;
  auto fresh = engine.MatchFont(other);
  auto again = engine.OpenFontFile(kDejaVu, 0, other);
  ASSERT_TRUE(fresh && again);
  uint32_t size = again->GetGlyphOutline(U'W', GGO_BITMAP, nullptr, 0, nullptr);
  std::vector<uint8_t> expected(size), got(size);
  ASSERT_EQ(again->GetGlyphOutline(U'W', GGO_BITMAP, nullptr, size, expected.data()), size);
  ASSERT_EQ(fresh->GetGlyphOutline(U'W', GGO_BITMAP, &gm, size, got.data()), size);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(gm.gmCellIncX, again->Advance(U'W'));
}

TEST(FontEngine, EscapementsAndExtremeSizesAreKeptInRange) {
  FontEngine engine;
  struct {
    int32_t asked;
    int32_t drawn;
  } escapements[] = {{0, 0}, {449, 0}, {450, 900}, {900, 900}, {1800, 1800}, {2700, 2700},
                     {3150, 0}, {3600, 0}, {-900, 2700}, {INT32_MIN, 2700}, {INT32_MAX, 900}};
  for (const auto& e : escapements) {
    LOGFONTW f = MakeFont(u"DejaVu Sans", -10);
    f.lfEscapement = e.asked;
    auto face = engine.MatchFont(f);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Escapement(), e.drawn) << e.asked;
  }
  // Heights and widths at the integer limits must still give a ppem between 1 and 4096 and a
  // positive cell.
  for (int32_t height : {INT32_MIN, -5000, -1, 1, INT32_MAX}) {
    SCOPED_TRACE(height);
    LOGFONTW f = MakeFont(u"DejaVu Sans", height);
    f.lfWidth = height;
    auto face = engine.MatchFont(f);
    ASSERT_TRUE(face);
    EXPECT_GE(face->PpemY(), 1);
    EXPECT_LE(face->PpemY(), 4096);
    EXPECT_GE(face->PpemX(), 1);
    EXPECT_LE(face->PpemX(), 4096);
    EXPECT_GT(face->GetMetrics().tmHeight, 0);
    EXPECT_GE(face->Extent(u"i").cx, 0);
  }
  // Spacing that throws the pen past the coordinate range drops the glyphs
  // out there instead of wrapping.
  auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", -12));
  // The pen starts 10 below INT32_MAX and the first step adds INT32_MAX, so at most the first
  // glyph may be placed.
  const int32_t dx[] = {INT32_MAX, INT32_MAX, INT32_MIN};
  TextRaster r = face->Render(u"iii", INT32_MAX - 10, 0, dx);
  EXPECT_LE(r.glyphs.size(), 1u);
}

TEST(FontEngine, NativeOutlineFollowsTheMatrix) {
  FontEngine engine;
  auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", -50));
  ASSERT_TRUE(face);
  std::vector<NativeOutlineContour> plain, turned;
  std::vector<uint8_t> a = NativeOutline(*face, U'L');
  ASSERT_TRUE(ReadNativeOutline(a.data(), a.size(), plain));
  MAT2 quarter{Int32ToFixed(0), Int32ToFixed(65536), Int32ToFixed(-65536), Int32ToFixed(0)};  // (x, y) -> (-y, x)
  // The matrix is an extra trailing argument. The size query and the fill must both pass it to
  // agree on the size.
  uint32_t size = face->GetGlyphOutline(U'L', GGO_NATIVE, nullptr, 0, nullptr, &quarter);
  std::vector<uint8_t> b(size);
  ASSERT_EQ(face->GetGlyphOutline(U'L', GGO_NATIVE, nullptr, size, b.data(), &quarter), size);
  ASSERT_TRUE(ReadNativeOutline(b.data(), b.size(), turned));
  ASSERT_EQ(plain.size(), turned.size());
  for (size_t c = 0; c < plain.size(); ++c) {
    ASSERT_EQ(plain[c].points.size(), turned[c].points.size());
    for (size_t k = 0; k < plain[c].points.size(); ++k) {
      // Points stay in the same order and count; only their coordinates turn.
      EXPECT_EQ(turned[c].points[k].x, -plain[c].points[k].y);
      EXPECT_EQ(turned[c].points[k].y, plain[c].points[k].x);
    }
  }
}

TEST(FontEngine, CubicOutlinesBecomeQuadraticSplinesInTrueTypeOrientation) {
  FontEngine engine;
  auto ttf = engine.MatchFont(MakeFont(u"DejaVu Sans", -200));
  auto otf = engine.OpenFontFile(kNimbusOtf, 0, MakeFont(u"", -200));
  ASSERT_TRUE(ttf && otf);
  for (char32_t ch : {U'O', U'S', U'e', U'8'}) {
    SCOPED_TRACE(static_cast<char>(ch));
    std::vector<NativeOutlineContour> t, c;
    std::vector<uint8_t> tb = NativeOutline(*ttf, ch);
    std::vector<uint8_t> cb = NativeOutline(*otf, ch);
    ASSERT_TRUE(ReadNativeOutline(tb.data(), tb.size(), t));
    ASSERT_TRUE(ReadNativeOutline(cb.data(), cb.size(), c));
    ASSERT_FALSE(c.empty());
    // Conversion to quadratic splines must keep the contour count of the TrueType file for each
    // character.
    ASSERT_EQ(c.size(), t.size());
    // Outer contours (the largest) turn the same way in both fonts.
    auto largest = [](const std::vector<NativeOutlineContour>& v) {
      double best = 0;
      // Keeps the signed area of the contour with the largest absolute area, taking that contour
      // as the outer one.
      for (const auto& k : v) best = std::abs(SignedArea(k)) > std::abs(best) ? SignedArea(k) : best;
      return best;
    };
    EXPECT_LT(largest(t), 0);
    EXPECT_LT(largest(c), 0);
    // Every CFF contour must be split into more than four points, since its cubic curves become
    // several quadratic pieces.
    for (const auto& contour : c) EXPECT_GT(contour.points.size(), 4u);
  }
  // The spline of a cubic keeps close to it: the outline's black box agrees
  // with FreeType's control box within a pixel.
  GLYPHMETRICS gm;
  ASSERT_NE(otf->GetGlyphOutline(U'O', GGO_NATIVE, &gm, 0, nullptr), GDI_ERROR);
  FreeTypeFace ft(kNimbusOtf, 200);
  // Unhinted, so the control box is the plain scaled outline in 26.6 units.
  FT_Load_Char(ft.face(), U'O', FT_LOAD_NO_HINTING);
  FT_BBox box;
  FT_Outline_Get_CBox(&ft.face()->glyph->outline, &box);
  EXPECT_NEAR(gm.gmptGlyphOrigin.x, box.xMin / 64.0, 1.0);
  EXPECT_NEAR(gm.gmptGlyphOrigin.y, box.yMax / 64.0, 1.0);
  EXPECT_NEAR(gm.gmBlackBoxX, (box.xMax - box.xMin) / 64.0, 2.0);
}

struct PointF {
  double x;
  double y;
};

// Each segment's nearest point comes from projecting p with t clamped to [0, 1]; a zero-length
// segment uses its start. From (12, 3) to the segment (0,0)-(10,0), t = 1.2 clamps to 1 and the
// distance is hypot(2, 3) = 3.61.
double DistanceToPolyline(PointF p, const std::vector<PointF>& line) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    PointF a = line[i], b = line[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

// The native contour flattened (pixels): implied midpoints between controls,
// each quadratic piece sampled, closed back to the start.
std::vector<PointF> FlattenNative(const NativeOutlineContour& c) {
  std::vector<PointF> out;
  // Appending the first point closes the contour. An off-curve point always reads the entry after
  // it, so the walk relies on the contour's first point being on-curve.
  std::vector<NativeOutlinePoint> pts = c.points;
  pts.push_back(c.points[0]);
  // Native points are 16.16 fixed, so dividing by 65536 gives pixels.
  PointF current{pts[0].x / 65536.0, pts[0].y / 65536.0};
  out.push_back(current);
  for (size_t i = 1; i < pts.size(); ++i) {
    PointF p{pts[i].x / 65536.0, pts[i].y / 65536.0};
    if (pts[i].on_curve) {
      out.push_back(p);
      current = p;
      continue;
    }
    const NativeOutlinePoint& next = pts[i + 1];
    // Between two off-curve controls lies an implied on-curve midpoint: controls (0,0) and (4,2)
    // meet at (2,1).
    PointF end = next.on_curve ? PointF{next.x / 65536.0, next.y / 65536.0}
                               : PointF{(p.x + next.x / 65536.0) / 2, (p.y + next.y / 65536.0) / 2};
    // Samples the quadratic Bézier from the current point through control p to end at 16 even
    // steps of t.
    for (int k = 1; k <= 16; ++k) {
      double t = k / 16.0, u = 1 - t;
      out.push_back({u * u * current.x + 2 * u * t * p.x + t * t * end.x,
                     u * u * current.y + 2 * u * t * p.y + t * t * end.y});
    }
    current = end;
    // An on-curve end point has been used as this piece's end, so it is skipped.
    if (next.on_curve) ++i;
  }
  return out;
}

TEST(FontEngine, QuadraticSplinesStayWithinASixteenthPixelOfTheCubics) {
  FontEngine engine;
  const int32_t ppem = 200;
  auto otf = engine.OpenFontFile(kNimbusOtf, 0, MakeFont(u"", -ppem));
  ASSERT_TRUE(otf);
  FreeTypeFace ft(kNimbusOtf, ppem);
  // FT_LOAD_NO_SCALE gives font units, and this factor turns them into the pixels the native
  // outline uses.
  const double scale = double(ppem) / ft.face()->units_per_EM;
  for (char32_t ch : {U'S', U'g', U'@', U'3'}) {
    SCOPED_TRACE(static_cast<char>(ch));
    // The cubic outline, densely sampled, one polyline per contour.
    ASSERT_EQ(FT_Load_Char(ft.face(), ch, FT_LOAD_NO_SCALE), 0);
    struct Sink {
      std::vector<std::vector<PointF>> contours;
      double scale;
      PointF at;
    } sink{{}, scale, {0, 0}};
    FT_Outline_Funcs funcs{};
    // Each move_to starts a new polyline, so contours come out in the file's order.
    funcs.move_to = [](const FT_Vector* to, void* user) {
      auto* s = static_cast<Sink*>(user);
      s->at = {to->x * s->scale, to->y * s->scale};
      s->contours.push_back({s->at});
      return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
      auto* s = static_cast<Sink*>(user);
      s->at = {to->x * s->scale, to->y * s->scale};
      s->contours.back().push_back(s->at);
      return 0;
    };
    // A nonzero return stops FT_Outline_Decompose with an error, which fails the assertion below.
    funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void*) { return 1; };  // none in CFF
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
      auto* s = static_cast<Sink*>(user);
      PointF p0 = s->at, p1{c1->x * s->scale, c1->y * s->scale}, p2{c2->x * s->scale, c2->y * s->scale},
             p3{to->x * s->scale, to->y * s->scale};
      // The cubic is sampled at 256 steps, dense enough for its polyline to stand for the curve.
      for (int k = 1; k <= 256; ++k) {
        double t = k / 256.0, u = 1 - t;
        s->contours.back().push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                      u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
      }
      s->at = p3;
      return 0;
    };
    ASSERT_EQ(FT_Outline_Decompose(&ft.face()->glyph->outline, &funcs, &sink), 0);
    // Closing each polyline back to its start matches FlattenNative, which closes the spline too.
    for (auto& c : sink.contours) c.push_back(c.front());

    std::vector<NativeOutlineContour> native;
    std::vector<uint8_t> buffer = NativeOutline(*otf, ch);
    ASSERT_TRUE(ReadNativeOutline(buffer.data(), buffer.size(), native));
    ASSERT_EQ(native.size(), sink.contours.size());
    for (size_t c = 0; c < native.size(); ++c) {
      // Contours come in the same order, each run the other way.
      std::vector<PointF> spline = FlattenNative(native[c]);
      double worst = 0;
      // Measuring both ways catches a spline that strays from the cubic and a cubic part the
      // spline leaves out.
      for (PointF p : spline) worst = std::max(worst, DistanceToPolyline(p, sink.contours[c]));
      for (PointF p : sink.contours[c]) worst = std::max(worst, DistanceToPolyline(p, spline));
      EXPECT_LT(worst, 1.0 / 16 + 1.0 / 64) << "contour " << c;
    }
  }
}

TEST(FontEngine, ReadNativeOutlineRejectsDamagedBuffers) {
  FontEngine engine;
  auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", -30));
  ASSERT_TRUE(face);
  std::vector<uint8_t> good = NativeOutline(*face, U'B');
  std::vector<NativeOutlineContour> out;
  ASSERT_TRUE(ReadNativeOutline(good.data(), good.size(), out));
  // The glyph's outer ring and two counters.
  ASSERT_EQ(out.size(), 3u);
  struct Damage {
    const char* what;
    size_t offset;
    uint8_t value;
    size_t length;
  } damages[] = {
      {"header size too large", 1, 0xFF, good.size()},
      {"header size too small", 0, 4, good.size()},
      {"wrong polygon type", 4, 23, good.size()},
      {"wrong record type", 16, 3, good.size()},
      {"record count past the contour", 18, 0xFF, good.size()},
      {"buffer cut short", 0, good[0], good.size() - 3},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + std::ptrdiff_t(d.length));
    bad[d.offset] = d.value;
    // Starting with one entry shows that a refused buffer also clears the output.
    out.assign(1, NativeOutlineContour{});
    EXPECT_FALSE(ReadNativeOutline(bad.data(), bad.size(), out)) << d.what;
    EXPECT_TRUE(out.empty()) << d.what;
  }
  // No buffer at all is a valid outline with no contours.
  EXPECT_TRUE(ReadNativeOutline(nullptr, 0, out));
  EXPECT_TRUE(out.empty());
}

TEST(FontEngine, SymbolFontsMapTheLowRangeIntoTheirPrivateArea) {
  char path[] = "/tmp/quorvin_symbol_font_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string script = std::string(QUORVIN_SOURCE_DIR) + "/tests/platform/gdi/data/make_symbol_font.py";
  // Each part is wrapped in single quotes so the shell passes paths with spaces unchanged.
  std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + script + "' '" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  FontEngine engine;
  auto face = engine.OpenFontFile(path, 0, MakeFont(u"", -100));
  // The temporary file is removed straight after opening, and the later checks run without it on
  // disk.
  std::remove(path);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetMetrics().tmCharSet, SYMBOL_CHARSET);
  EXPECT_EQ(face->Advance(U'A'), 60);        // the box, through U+F041
  EXPECT_EQ(face->Advance(U'\uF041'), 60);   // the same glyph by its own code
  EXPECT_EQ(face->Advance(U'B'), 30);        // not in the font: .notdef
  GLYPHMETRICS gm;
  // One contour of 16 header bytes, with its start point in the header, plus a line record of 4
  // bytes and three 8-byte points for the other corners.
  EXPECT_EQ(face->GetGlyphOutline(U'A', GGO_NATIVE, &gm, 0, nullptr), 16u + 4u + 3u * 8u);
  EXPECT_EQ(gm.gmBlackBoxX, 50u);
  EXPECT_EQ(gm.gmBlackBoxY, 70u);
}

// The outlines agree with fontTools' reading of the same file: the test writes
// the native buffers of a set of characters at several sizes, and a Python
// script checks them against the glyf table point by point.
TEST(FontEngine, NativeOutlinesAgreeWithFontTools) {
  FontEngine engine;
  char dump_name[] = "/tmp/quorvin_native_outline_XXXXXX";
  int fd = mkstemp(dump_name);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    // The inner block closes the stream, so the file is complete before the script reads it.
    std::ofstream dump(dump_name);
    const std::u32string chars = U"AOBgs&@%8Qe\u00E9\u0152\u03A9\u0416";
    // The positive 27 covers the cell-height path, and -1000 a large size.
    for (int32_t height : {-12, -37, -100, -1000, 27}) {
      auto face = engine.MatchFont(MakeFont(u"DejaVu Sans", height));
      ASSERT_TRUE(face);
      ASSERT_EQ(face->FilePath(), kDejaVu);
      for (char32_t ch : chars) {
        GLYPHMETRICS gm;
        uint32_t size = face->GetGlyphOutline(ch, GGO_NATIVE, &gm, 0, nullptr);
        ASSERT_NE(size, GDI_ERROR);
        std::vector<uint8_t> buffer(size);
        if (size) {
          ASSERT_EQ(face->GetGlyphOutline(ch, GGO_NATIVE, nullptr, size, buffer.data()), size);
        }
        // One line per glyph: code, ppem x and y, then the buffer in hex, or "-" when the glyph
        // has no outline.
        dump << uint32_t(ch) << ' ' << face->PpemX() << ' ' << face->PpemY() << ' ';
        char hex[3];
        for (uint8_t b : buffer) {
          std::snprintf(hex, sizeof hex, "%02x", b);
          dump << hex;
        }
        if (buffer.empty()) dump << '-';
        dump << '\n';
      }
    }
  }
  std::string script = std::string(QUORVIN_SOURCE_DIR) + "/tests/platform/gdi/data/native_outline_check.py";
  std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + script + "' '" + kDejaVu + "' '" + dump_name + "'";
  // A zero exit status from the script means every glyph matched. The dump is removed before the
  // result is checked.
  int status = std::system(command.c_str());
  std::remove(dump_name);
  EXPECT_EQ(status, 0) << command;
}

}  // namespace
