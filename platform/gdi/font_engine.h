#pragma once
// The font engine under the device context's text calls: fonts found from a
// logical font (LOGFONTW) through fontconfig and opened with FreeType; their
// metrics, advances and text extents; text rasterised into coverage masks;
// and the native glyph outline of a character.
//
// The engine knows nothing of device contexts, colours or clipping: the
// drawing library places, clips and composites what it gets here.
// Everything runs on the user-interface thread (FreeType objects are not
// shared between threads).
//
// Coordinates are device pixels with y down, except the native outline
// (font_outline.h), which has y up as on the platform.
//
// Sizes. The em size in whole pixels (ppem) is -lfHeight for a negative
// height, lfHeight * unitsPerEm / (usWinAscent + usWinDescent) rounded for a
// positive one (the cell height; hhea ascender - descender when the font has
// no OS/2 table), 16 for 0; it is kept within 1 to 4096. A non-zero lfWidth
// gives the horizontal em size |lfWidth| * unitsPerEm / xAvgCharWidth
// (rounded, same limits), so that the average character width becomes
// |lfWidth|; otherwise it equals the vertical one.
//
// Metrics (GetMetrics), from the font's tables scaled to the size, rounded
// half away from zero except the ascent and descent, which round up (the cell
// holds the whole font, as FreeType's size metrics do):
//   tmAscent = usWinAscent, tmDescent = usWinDescent (hhea values without
//   OS/2), tmHeight = tmAscent + tmDescent (exactly lfHeight for a positive
//   lfHeight: tmDescent takes the remainder), tmInternalLeading = tmHeight -
//   ppem (at least 0), tmExternalLeading = max(0, hhea lineGap - ((winAscent
//   + winDescent) - (hhea ascender - hhea descender))), tmAveCharWidth =
//   xAvgCharWidth (at the horizontal size), tmMaxCharWidth = hhea
//   advanceWidthMax (plus the simulated-bold widening),
//   tmWeight = the font's usWeightClass (the requested weight when bold is
//   simulated), tmItalic/tmUnderlined/tmStruckOut as requested,
//   tmFirstChar/tmLastChar/tmDefaultChar/tmBreakChar from OS/2 (0x20 to
//   0xFFFF, 0 and 0x20 without), tmDigitizedAspectX/Y = 96, tmOverhang = 0,
//   tmPitchAndFamily = TMPF_VECTOR, plus TMPF_TRUETYPE for sfnt files,
//   TMPF_FIXED_PITCH for proportional fonts, and FF_MODERN for fixed-pitch
//   ones (else the requested family), tmCharSet = SYMBOL_CHARSET for a font
//   with only a symbol character map, else the requested set
//   (DEFAULT_CHARSET reads ANSI_CHARSET).
//
// Advances are whole pixels: the glyph's advance after hinting at the size
// (FreeType's full bytecode hinting, FT_LOAD_TARGET_MONO, as the platform's
// widths are hinted ones), the same for antialiased and monochrome fonts,
// plus the simulated-bold widening. A character the font lacks takes the
// font's missing glyph (glyph 0). UTF-16 surrogate pairs are one character.
//
// Simulation. A font asked for with lfWeight >= 600 whose matched file is
// lighter than 600 is widened by max(1, round(ppem / 24)) pixels (the
// advance grows by as much); one asked for italic whose file is
// upright is slanted by 0.2126 (x += 0.2126 y). Both also apply to the
// native outline.

#include "platform/gdi/font_logfont.h"
#include "platform/gdi/font_outline.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FontEngineLibrary;  // the FreeType library and the face cache (private)
struct FontFaceData;       // a face's FreeType objects and caches (private)

// Width and height of a text (GetTextExtentPoint32 semantics).
struct TextExtent {
  int32_t cx = 0;
  int32_t cy = 0;
};

// One glyph's coverage: `width` x `height` bytes, rows top-down, row-major
// without padding; 0 is no ink, 255 full ink. Monochrome fonts give only 0
// and 255. (left, top) is the device position of the first byte.
struct GlyphMask {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;
};

// A solid rectangle of full coverage (underline and strike-out), device
// pixels, right and bottom exclusive.
struct MaskRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A rasterised text: its glyph masks in text order (empty glyphs such as the
// space give no mask) and its underline and strike-out bars.
struct TextRaster {
  std::vector<GlyphMask> glyphs;
  std::vector<MaskRect> lines;
};

// A realised font: a font file at a size with the logical font's
// simulations, escapement and quality. Immutable to its users; shared
// between all holders of the same logical font.
class FontFace {
 public:
  explicit FontFace(std::unique_ptr<FontFaceData> data);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The logical font this face was realised for (as asked, not as found).
  const LOGFONTW& LogFont() const;
  // The matched file (file system bytes) and its face index within the file.
  const std::string& FilePath() const;
  int32_t FaceIndex() const;
  // The family name of the matched file, UTF-8.
  const std::string& FamilyName() const;
  // Whether masks are 0/255 (NONANTIALIASED_QUALITY and DRAFT_QUALITY) or
  // 8-bit coverage (every other quality).
  bool Antialiased() const;
  // The escapement actually drawn: 0, 900, 1800 or 2700.
  int32_t Escapement() const;
  // The em size in whole pixels: vertical, and horizontal after lfWidth.
  int32_t PpemY() const;
  int32_t PpemX() const;

  TEXTMETRICW GetMetrics() const;

  // The advance of one character (a Unicode code point) in whole pixels.
  int32_t Advance(char32_t ch) const;
  // The advances of a UTF-16 text, one per code unit: a surrogate pair gets
  // its advance on its first unit and 0 on the second.
  std::vector<int32_t> Advances(std::u16string_view text) const;
  // cx = the sum of the advances, cy = tmHeight (whatever the escapement).
  TextExtent Extent(std::u16string_view text) const;

  // Rasterises `text` with its reference point (the pen position on the
  // baseline) at device (originX, originY). The pen moves along the
  // escapement: right for 0, up for 900 (glyphs turned a quarter turn
  // counter-clockwise), left for 1800, down for 2700 (a quarter turn
  // clockwise). When `dx` is not empty it gives the pen step after each code
  // unit instead of the advances (ExtTextOut's spacing array; missing entries
  // count 0; a surrogate pair steps by the sum of its two entries).
  // Underline and strike-out bars span the text's advance from the
  // reference point, at post.underlinePosition/underlineThickness and
  // OS/2 yStrikeoutPosition/yStrikeoutSize (at least one pixel thick).
  TextRaster Render(std::u16string_view text, int32_t originX, int32_t originY,
                    std::span<const int32_t> dx = {}) const;

  // GetGlyphOutline for one character (a Unicode code point; for a font with
  // only a symbol character map, 0x20-0xFF are looked up at 0xF020-0xF0FF).
  // format: GGO_METRICS, GGO_BITMAP or GGO_NATIVE, optionally with
  // GGO_UNHINTED (other formats answer GDI_ERROR).
  // GGO_NATIVE: the font's unhinted design outline scaled to the em size (the
  // shapes a designer takes over): each coordinate is design units x ppem x
  // 65536 / unitsPerEm rounded half away from zero, then taken through
  // `matrix` (null is the identity), in the layout of font_outline.h.
  // GGO_BITMAP: the hinted monochrome glyph (through `matrix`), rows top-down,
  // each padded to a multiple of 4 bytes, bit 0x80 leftmost, 1 = ink.
  // Answers: with buffer == nullptr or bufferSize == 0, the bytes needed (0
  // for an empty glyph such as the space); with a buffer of at least that
  // size, the bytes written; with a smaller buffer, GDI_ERROR and nothing
  // written. For GGO_METRICS, 1.
  // `metrics` (may be null) receives the black box (of the outline for
  // GGO_NATIVE and GGO_METRICS, of the bitmap for GGO_BITMAP) and the cell
  // advance (gmCellIncX = Advance(ch), gmCellIncY = 0).
  //
  // Fonts with cubic outlines (CFF, Type 1): each cubic Bezier becomes one
  // quadratic-spline record ending on the cubic's end point: the cubic is
  // cut into n equal parameter pieces, each piece's control point is
  // (3 (c1 + c2) - (p0 + p3)) / 4 of that piece, and the on-curve points
  // between pieces are implied midpoints of neighbouring controls; n is the
  // smallest count from 1 to 16 whose spline stays within 1/16 pixel of the
  // cubic (16 otherwise).
  //
  // Contours keep TrueType's orientation (outer contours clockwise, y up):
  // cubic fonts, drawn the other way, have every contour reversed. A contour
  // starts at its first on-curve point (the midpoint of its first and last
  // points when it has none); contours of a single point are left out.
  uint32_t GetGlyphOutline(char32_t ch, uint32_t format, GLYPHMETRICS* metrics, uint32_t bufferSize,
                           uint8_t* buffer, const MAT2* matrix = nullptr) const;

 private:
  uint32_t GlyphBitmap(char32_t ch, GLYPHMETRICS* metrics, uint32_t bufferSize, uint8_t* buffer,
                       const MAT2* matrix) const;

  std::unique_ptr<FontFaceData> data_;
};

// Finds and realises fonts. Faces are cached by logical font (while anyone
// holds them) so that creating the same font again is cheap.
class FontEngine {
 public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // The engine of the process (made on first use).
  static FontEngine& Shared();

  // The best installed font for `font` through fontconfig: the face name
  // (the pitch and family's generic family when empty: FF_ROMAN serif,
  // FF_MODERN or FIXED_PITCH monospace, otherwise sans-serif), weight,
  // italic and character set (its language). fontconfig's substitutions
  // apply, so an unknown name gives a similar font. Bitmap-only fonts are
  // passed over. nullptr only when no scalable font can be opened at all.
  std::shared_ptr<FontFace> MatchFont(const LOGFONTW& font);

  // A face for a font file given by path and index, realised for `font`
  // (its face name is ignored): for tests and for fonts not installed.
  // nullptr when FreeType cannot open it or it is not scalable.
  std::shared_ptr<FontFace> OpenFontFile(const std::string& path, int32_t index, const LOGFONTW& font);

  // Forgets every choice fontconfig made, after the fonts it knows changed
  // (app_fonts.h): the next MatchFont of each logical font asks again.
  // Faces still held elsewhere stay valid.
  void ForgetMatches();

 private:
  std::shared_ptr<FontEngineLibrary> library_;
  // The most recently matched faces, held so that fonts made and deleted on
  // every paint are not realised again each time. (Held here, not in the
  // library, which the faces themselves hold.)
  std::deque<std::shared_ptr<FontFace>> recent_;
};
