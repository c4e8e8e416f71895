// A realised font: metrics, advances, extents and text rasterised into
// coverage masks.

#include "platform/gdi/font_face_data.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace {

// Beyond this many cached glyph images a face starts its cache afresh.
constexpr size_t kGlyphCacheLimit = 1024;

// One character of a UTF-16 text: its code point and how many units it took.
struct CodeUnitChar {
  char32_t ch;
  size_t units;
};

// Two units make one character only when a high surrogate (D800-DBFF) is followed by a low one
// (DC00-DFFF). Any other unit, including an unpaired surrogate, comes back as its own code point
// with units = 1. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and units = 2.
CodeUnitChar DecodeAt(std::u16string_view text, size_t i) {
  char32_t c = text[i];
  // The i + 1 < size test keeps a high surrogate at the very end of the text from reading past it;
  // such a unit then decodes alone.
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    return {0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2};
  }
  return {c, 1};
}

// A rectangle in the pen frame (u along the baseline from the reference
// point, v down from it) turned into device pixels by the escapement.
MaskRect PenRectToDevice(int64_t u0, int64_t v0, int64_t u1, int64_t v1, int32_t ox, int32_t oy,
                         int32_t escapement) {
  int64_t l, t, r, b;
  // Each case turns the pen frame by the escapement. Example for 900, origin (100, 50), u 0..10, v
  // -8..2: l = 92, r = 102, t = 40, b = 50, so the baseline direction points up on the device.
  switch (escapement) {
    case 900: l = ox + v0; r = ox + v1; t = oy - u1; b = oy - u0; break;
    case 1800: l = ox - u1; r = ox - u0; t = oy - v1; b = oy - v0; break;
    case 2700: l = ox - v1; r = ox - v0; t = oy + u0; b = oy + u1; break;
    default: l = ox + u0; r = ox + u1; t = oy + v0; b = oy + v1; break;
  }
  // Pen positions are int64 because spacing arrays can add up beyond int32. Clamping changes the
  // box's size, and PlaceGlyph uses that change to detect an off-range glyph.
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return MaskRect{clamp(l), clamp(t), clamp(r), clamp(b)};
}

// The device mask of a glyph whose pen position is `pen` along the baseline,
// turned by the escapement. False for an empty glyph or one pushed beyond the
// coordinate range (huge spacing).
bool PlaceGlyph(const FontCachedGlyph& g, int64_t pen, int32_t ox, int32_t oy, int32_t escapement, GlyphMask& mask) {
  if (g.coverage.empty()) return false;
  const int32_t w = g.width, h = g.height;
  // g.top is y down from the baseline, so it is usually negative. The box spans the upright glyph
  // in the pen frame before the escapement turns it.
  MaskRect box = PenRectToDevice(pen + g.left, g.top, pen + g.left + w, int64_t(g.top) + h, ox, oy, escapement);
  const bool turned = escapement == 900 || escapement == 2700;
  mask.left = box.left;
  mask.top = box.top;
  mask.width = turned ? h : w;
  mask.height = turned ? w : h;
  // A clamped box no longer measures w by h (or h by w when turned). The glyph is then dropped
  // rather than written with a wrong size.
  if (int64_t(box.right) - box.left != mask.width || int64_t(box.bottom) - box.top != mask.height) return false;
  mask.coverage.resize(g.coverage.size());
  const uint8_t* src = g.coverage.data();
  uint8_t* dst = mask.coverage.data();
  // src[j * w + i] is row j, column i of the upright glyph.
  switch (escapement) {
    // The rightmost source column becomes the top destination row, which is a counter-clockwise
    // quarter turn. Example: w = 3, h = 2 gives a mask 2 wide and 3 high whose row 0 is src column
    // 2.
    case 900:  // h wide, w high: dst[r][c] = src[c][w - 1 - r]
      for (int32_t r = 0; r < w; ++r)
        for (int32_t c = 0; c < h; ++c) dst[size_t(r) * h + c] = src[size_t(c) * w + (w - 1 - r)];
      break;
    // The bottom source row becomes the left destination column, which is a clockwise quarter
    // turn.
    case 2700:  // dst[r][c] = src[h - 1 - c][r]
      for (int32_t r = 0; r < w; ++r)
        for (int32_t c = 0; c < h; ++c) dst[size_t(r) * h + c] = src[size_t(h - 1 - c) * w + r];
      break;
    // A half turn reverses both rows and columns, so the mask keeps the upright width and height.
    case 1800:  // dst[r][c] = src[h - 1 - r][w - 1 - c]
      for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) dst[size_t(r) * w + c] = src[size_t(h - 1 - r) * w + (w - 1 - c)];
      break;
    default:
      std::copy(g.coverage.begin(), g.coverage.end(), dst);
      break;
  }
  return true;
}

}  // namespace

// Doubling the numerator and adding half the doubled denominator rounds to nearest, and the
// negative branch mirrors it so halves go away from zero. Example: 1638 units at ppem 16,
// unitsPerEm 2048: (52416 + 2048) / 4096 = 13, against an exact 12.8.
int32_t FontScaleRound(int64_t value, int32_t ppem, int32_t units_per_em) {
  int64_t num = 2 * value * ppem;
  int64_t den = 2 * int64_t(units_per_em);
  int64_t q = num >= 0 ? (num + units_per_em) / den : -((-num + units_per_em) / den);
  return static_cast<int32_t>(q);
}

// Positive values add unitsPerEm - 1 before dividing; negative values truncate, which is towards
// plus infinity for them. Example: 1854 at 16/2048 is 14.48, and (29664 + 2047) / 2048 = 15.
int32_t FontScaleCeil(int64_t value, int32_t ppem, int32_t units_per_em) {
  int64_t num = value * ppem;
  int64_t q = num >= 0 ? (num + units_per_em - 1) / units_per_em : -((-num) / units_per_em);
  return static_cast<int32_t>(q);
}

FontFaceData::~FontFaceData() {
  // The face is released only if one was opened, so data whose file failed to open can still be
  // destroyed.
  if (face != nullptr) FT_Done_Face(face);
}

FT_UInt FontFaceData::GlyphIndex(char32_t ch) const {
  FT_UInt index = FT_Get_Char_Index(face, ch);
  // The 0xF000 lookup runs only when the direct lookup gave glyph 0 (the missing glyph). Example:
  // 'A' (0x41) in a symbol-only font falls back to 0xF041.
  if (index == 0 && symbol_map && ch >= 0x20 && ch <= 0xFF) index = FT_Get_Char_Index(face, 0xF000 + ch);
  return index;
}

bool FontFaceData::LoadScaled(char32_t ch, bool mono) const {
  // FT_LOAD_NO_BITMAP makes FreeType load the outline even when the font has embedded bitmaps,
  // because the slant and widening below work on outlines only.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(face, GlyphIndex(ch), flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (oblique) {
    // A 16.16 matrix whose xy entry adds about 0.2126 y to x; the slant comes before the widening.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (embolden) {
    // The strength is in 26.6 units, so bold_pixels * 64 widens by whole pixels horizontally and
    // not at all vertically.
    FT_Outline_EmboldenXY(&slot->outline, bold_pixels * 64, 0);
  }
  return true;
}

void FontFaceData::ComputeMetrics() {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF; it is then treated as absent, so
  // every OS/2 fallback below applies.
  if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  int64_t hhea_ascender = hhea != nullptr ? hhea->Ascender : face->ascender;
  int64_t hhea_descender = hhea != nullptr ? hhea->Descender : face->descender;
  // Without hhea the line gap is FreeType's line height minus its ascender-to-descender span.
  int64_t line_gap = hhea != nullptr ? hhea->Line_Gap : face->height - (face->ascender - face->descender);
  int64_t win_ascent = os2 != nullptr ? os2->usWinAscent : hhea_ascender;
  // The descender is negative (y up), so it is negated to give a positive win descent.
  int64_t win_descent = os2 != nullptr ? os2->usWinDescent : -hhea_descender;

  TEXTMETRICW& m = metrics;
  // Ascent and descent round outwards, so that the cell holds the font's
  // whole vertical extent (FreeType's rounding of its size metrics).
  m.tmAscent = FontScaleCeil(win_ascent, ppem_y, units_per_em);
  // A positive lfHeight is a cell height: with ascent 16 and lfHeight 20 the descent becomes 4. If
  // the ascent alone exceeds lfHeight, the scaled descent is used instead.
  if (logfont.lfHeight > 0 && logfont.lfHeight >= m.tmAscent) {
    m.tmHeight = logfont.lfHeight;
    m.tmDescent = m.tmHeight - m.tmAscent;
  } else {
    m.tmDescent = FontScaleCeil(win_descent, ppem_y, units_per_em);
    m.tmHeight = m.tmAscent + m.tmDescent;
  }
  m.tmInternalLeading = std::max<int32_t>(0, m.tmHeight - ppem_y);
  // Example: lineGap 67, win ascent + descent 2300, hhea span 2200 gives 67 - 100 = -33, which
  // becomes 0 below.
  int64_t external = line_gap - ((win_ascent + win_descent) - (hhea_ascender - hhea_descender));
  m.tmExternalLeading = std::max<int32_t>(0, FontScaleRound(external, ppem_y, units_per_em));
  if (os2 != nullptr && os2->xAvgCharWidth > 0) {
    m.tmAveCharWidth = FontScaleRound(os2->xAvgCharWidth, ppem_x, units_per_em);
  } else {
    // Without an average width, half the rounded maximum advance stands in (integer division).
    m.tmAveCharWidth = FontScaleRound(face->max_advance_width, ppem_x, units_per_em) / 2;
  }
  int64_t max_advance = hhea != nullptr ? hhea->advance_Width_Max : face->max_advance_width;
  m.tmMaxCharWidth = FontScaleRound(max_advance, ppem_x, units_per_em) + bold_pixels;
  m.tmOverhang = 0;
  m.tmDigitizedAspectX = 96;
  m.tmDigitizedAspectY = 96;
  if (os2 != nullptr) {
    m.tmFirstChar = static_cast<char16_t>(os2->usFirstCharIndex);
    m.tmLastChar = static_cast<char16_t>(os2->usLastCharIndex);
    // usDefaultChar and usBreakChar exist only in OS/2 version 2 and later. A zero break character
    // reads as the space.
    m.tmDefaultChar = os2->version >= 2 ? static_cast<char16_t>(os2->usDefaultChar) : 0;
    m.tmBreakChar = os2->version >= 2 && os2->usBreakChar != 0 ? static_cast<char16_t>(os2->usBreakChar) : 0x20;
  } else {
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFFFF;
    m.tmDefaultChar = 0;
    m.tmBreakChar = 0x20;
  }
  m.tmItalic = logfont.lfItalic ? 1 : 0;
  m.tmUnderlined = logfont.lfUnderline ? 1 : 0;
  m.tmStruckOut = logfont.lfStrikeOut ? 1 : 0;
  bool fixed = FT_IS_FIXED_WIDTH(face) || (post != nullptr && post->isFixedPitch != 0);
  // TMPF_FIXED_PITCH is set for proportional fonts, not fixed ones. Fixed-pitch fonts report
  // FF_MODERN; otherwise the requested family (the high nibble) is kept.
  m.tmPitchAndFamily = static_cast<uint8_t>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            (FT_IS_SFNT(face) ? TMPF_TRUETYPE : 0) |
                                            (fixed ? FF_MODERN : (logfont.lfPitchAndFamily & 0xF0)));
  m.tmCharSet = symbol_map ? SYMBOL_CHARSET : (logfont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : logfont.lfCharSet);

  int64_t underline_position, underline_thickness;
  if (post != nullptr) {
    underline_position = post->underlinePosition;
    underline_thickness = post->underlineThickness;
  } else {
    underline_thickness = face->underline_thickness;
    // FreeType's own position is moved up by half the thickness (font units are y up) before it is
    // used like the post value.
    underline_position = face->underline_position + underline_thickness / 2;
  }
  // The sign flips because font units go up while the bars are measured down from the baseline.
  // Example: -150 at 16/2048 rounds to -1, so the underline starts 1 pixel below the baseline.
  underline_top = -FontScaleRound(underline_position, ppem_y, units_per_em);
  underline_size = std::max<int32_t>(1, FontScaleRound(underline_thickness, ppem_y, units_per_em));
  if (os2 != nullptr && os2->yStrikeoutSize > 0) {
    strikeout_top = -FontScaleRound(os2->yStrikeoutPosition, ppem_y, units_per_em);
    strikeout_size = std::max<int32_t>(1, FontScaleRound(os2->yStrikeoutSize, ppem_y, units_per_em));
  } else {
    strikeout_size = underline_size;
    // Fallback strike-out: its top sits a third of the ascent above the baseline, moved up by half
    // its thickness. Example: ascent 15 and size 1 give a top of -5.
    strikeout_top = -(m.tmAscent / 3) - strikeout_size / 2;
  }
}

FontFace::FontFace(std::unique_ptr<FontFaceData> data) : data_(std::move(data)) {}
FontFace::~FontFace() = default;

const LOGFONTW& FontFace::LogFont() const { return data_->logfont; }
const std::string& FontFace::FilePath() const { return data_->path; }
int32_t FontFace::FaceIndex() const { return data_->index; }
const std::string& FontFace::FamilyName() const { return data_->family; }
bool FontFace::Antialiased() const { return data_->antialiased; }
int32_t FontFace::Escapement() const { return data_->escapement; }
int32_t FontFace::PpemY() const { return data_->ppem_y; }
int32_t FontFace::PpemX() const { return data_->ppem_x; }
TEXTMETRICW FontFace::GetMetrics() const { return data_->metrics; }

// Misses are cached too, a failed load as 0, so each code point loads once. The load is always
// monochrome-hinted, whatever the face's quality.
int32_t FontFace::Advance(char32_t ch) const {
  auto found = data_->advances.find(ch);
  if (found != data_->advances.end()) return found->second;
  int32_t advance = 0;
  if (data_->LoadScaled(ch, true)) {
    // Hinted advances are whole pixels already; round in case a driver
    // leaves a fraction.
    advance = static_cast<int32_t>((data_->face->glyph->advance.x + 32) >> 6) + data_->bold_pixels;
  }
  data_->advances.emplace(ch, advance);
  return advance;
}

std::vector<int32_t> FontFace::Advances(std::u16string_view text) const {
  // The vector starts at zeros, so the second unit of a surrogate pair keeps 0.
  std::vector<int32_t> out(text.size(), 0);
  for (size_t i = 0; i < text.size();) {
    CodeUnitChar c = DecodeAt(text, i);
    out[i] = Advance(c.ch);
    i += c.units;
  }
  return out;
}

TextExtent FontFace::Extent(std::u16string_view text) const {
  int64_t width = 0;
  for (size_t i = 0; i < text.size();) {
    CodeUnitChar c = DecodeAt(text, i);
    width += Advance(c.ch);
    i += c.units;
  }
  // The width sums in 64 bits and is capped at INT32_MAX; cy is the cell height whatever the
  // escapement.
  return TextExtent{static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)), data_->metrics.tmHeight};
}

TextRaster FontFace::Render(std::u16string_view text, int32_t originX, int32_t originY,
                            std::span<const int32_t> dx) const {
  TextRaster raster;
  const int32_t escapement = data_->escapement;
  const bool mono = !data_->antialiased;
  int64_t pen = 0;  // along the baseline from the reference point
  for (size_t i = 0; i < text.size();) {
    CodeUnitChar c = DecodeAt(text, i);
    // The glyph cache is keyed by code point alone; a face has one size and one set of
    // simulations, so the image never varies.
    auto cached = data_->glyphs.find(c.ch);
    if (cached == data_->glyphs.end()) {
      FontCachedGlyph glyph;
      // An empty outline (the space) gives no mask at all.
      if (data_->LoadScaled(c.ch, mono) && data_->face->glyph->outline.n_points > 0 &&
          FT_Render_Glyph(data_->face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = data_->face->glyph->bitmap;
        glyph.left = data_->face->glyph->bitmap_left;
        // FreeType's bitmap_top counts up from the baseline to the top row; negating it gives the
        // y-down offset the cache uses.
        glyph.top = -data_->face->glyph->bitmap_top;
        glyph.width = static_cast<int32_t>(bitmap.width);
        glyph.height = static_cast<int32_t>(bitmap.rows);
        glyph.coverage.assign(size_t(glyph.width) * size_t(glyph.height), 0);
        // A negative pitch means rows are stored bottom-up, so the row index is mirrored to copy
        // them top-down.
        const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
        for (int32_t y = 0; y < glyph.height; ++y) {
          const unsigned char* row =
              bitmap.buffer + size_t(bitmap.pitch < 0 ? glyph.height - 1 - y : y) * size_t(pitch);
          uint8_t* out = glyph.coverage.data() + size_t(y) * size_t(glyph.width);
          for (int32_t x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
              // Monochrome bitmaps pack 8 pixels per byte with the leftmost pixel in bit 0x80;
              // each becomes 0 or 255.
              out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bitmap.num_grays == 256 || bitmap.num_grays == 0) {
              out[x] = row[x];
            } else {
              // Other gray depths stretch to 0-255. Example: with 4 levels, 1 becomes 85 and 3
              // becomes 255.
              out[x] = static_cast<uint8_t>(std::min<int>(255, row[x] * 255 / (bitmap.num_grays - 1)));
            }
          }
        }
        // A zero-sized bitmap keeps no coverage, so PlaceGlyph skips it like an empty outline.
        if (glyph.width == 0 || glyph.height == 0) glyph.coverage.clear();
      }
      // The cache is emptied before the insert, so the new entry survives and the iterator taken
      // from emplace is valid.
      if (data_->glyphs.size() >= kGlyphCacheLimit) data_->glyphs.clear();
      cached = data_->glyphs.emplace(c.ch, std::move(glyph)).first;
    }
    GlyphMask mask;
    // The glyph is placed at the pen before it moves, so the first glyph sits at the reference
    // point.
    if (PlaceGlyph(cached->second, pen, originX, originY, escapement, mask)) raster.glyphs.push_back(std::move(mask));
    int64_t step;
    if (dx.empty()) {
      step = Advance(c.ch);
    } else {
      // dx is indexed by code unit. Example: dx {5, 3, 4} over 'a' and a surrogate pair steps 5,
      // then 3 + 4 = 7; entries past the end count 0.
      step = (i < dx.size() ? dx[i] : 0);
      if (c.units == 2) step += (i + 1 < dx.size() ? dx[i + 1] : 0);
    }
    pen += step;
    i += c.units;
  }
  if (data_->logfont.lfUnderline) {
    // The bar runs along the baseline from the reference point to the final pen, which is the
    // text's whole advance or the sum of dx.
    raster.lines.push_back(PenRectToDevice(0, data_->underline_top, pen,
                                           int64_t(data_->underline_top) + data_->underline_size, originX, originY,
                                           escapement));
  }
  if (data_->logfont.lfStrikeOut) {
    raster.lines.push_back(PenRectToDevice(0, data_->strikeout_top, pen,
                                           int64_t(data_->strikeout_top) + data_->strikeout_size, originX, originY,
                                           escapement));
  }
  // A pen that moved backwards (negative spacing) still gives a well-formed bar.
  for (MaskRect& r : raster.lines) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
  }
  return raster;
}
