// The font-wide values of a generated font: 'post', 'head', 'OS/2' and
// 'hhea' from the font's naming and metric fields and its TrueType
// information, 'gasp', 'PCLT', the vertical tables and embedded bitmaps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/truetype/tt_bitmaps.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/tt_post.h"
#include "formats/truetype/ttf.h"
#include "model/data/codepage.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "model/glyph/glyph.h"
#include "model/image/image.h"
#include "model/options/options.h"

namespace {

// Fills the font-wide header tables of the output font from the model: FillHeaderValues writes
// 'post', 'head', 'OS/2', 'hhea', 'gasp' and 'PCLT', FinishOS2 later completes OS/2 and the hhea
// caret, BuildVerticalMetrics adds 'vhea'/'vmtx', and AddExportBitmaps adds one glyph's strikes to
// EBDT. FinishOS2 depends on FillHeaderValues having run first, since it reads the OS/2 version
// and code-page ranges set there. FinishOS2 resets usMaxContext to 0, so it has to run before the
// layout step that stores the compiler's maxContext, or that value is lost. Metrics from the
// font's TrueType information are scaled by TrueTypeScale, while glyph-space values such as
// underline and x-height use state.scale.
constexpr double kPi = 3.14159265358979323846;

template <typename T>
T* Ensure(TTF& ttf, int32_t kind) {
  return EnsureExportTable<T>(ttf, kind);
}

// Saturates instead of wrapping: 40000 becomes 32767, -40000 becomes -32768.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }
uint16_t ClampU16(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, 65535)); }

// Falls back to 1000 when there is no head table yet or its unitsPerEm is 0.
uint16_t UnitsPerEm(const TTF& ttf) {
  const auto* head = dynamic_cast<const headTABLE*>(ttf.GetTable(TT_KIND_head));
  return head && head->unitsPerEm ? head->unitsPerEm : 1000;
}

// head unitsPerEm over the font's TrueType units per em.
double TrueTypeScale(const TTF& ttf, const FONT& font) {
  const uint16_t own = font.ttinfo.head_units_per_em;
  // A stored value of 0 means no rescaling; for example, a head of 1000 over a stored 2048 gives
  // about 0.488.
  return own ? static_cast<double>(UnitsPerEm(ttf)) / own : 1.0;
}

// Every Unicode value of the font's glyphs, one entry per value.
std::vector<int32_t> FontUnicodes(const FONT& font) {
  std::vector<int32_t> values;
  for (int32_t g = 0; g < font.GlyphCount(); ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (!glyph) continue;
    // With unicodeList set, the unicode field is read as the number of values, limited to 0..64;
    // otherwise one value is taken when it is non-zero.
    const int32_t n = glyph->unicodeList ? std::clamp<int32_t>(glyph->unicode, 0, 64) : (glyph->unicode ? 1 : 0);
    for (int32_t k = 0; k < n; ++k) values.push_back(glyph->GetUnicode(k));
  }
  return values;
}

void SetCodePageRanges(OS2TABLE& os2, const TT_EXPORT_STATE& state) {
  const FONT& font = *state.font;
  const TT_INFO& tt = font.ttinfo;
  os2.ulCodePageRange[0] = os2.ulCodePageRange[1] = 0;
  // Preview and code-page fonts get only bit 0 and symbol fonts only bit 31; other fonts use their
  // stored ranges, and only when both stored words are 0 are the ranges derived from coverage.
  if (state.Preview() || (state.flags & kTtStepCodePageFont)) {
    os2.ulCodePageRange[0] = 1;
  } else if (state.Symbol()) {
    os2.ulCodePageRange[0] = 0x80000000u;
  } else {
    os2.ulCodePageRange[0] = tt.os2_ul_code_page_range1;
    os2.ulCodePageRange[1] = tt.os2_ul_code_page_range2;
    if (os2.ulCodePageRange[0] == 0 && os2.ulCodePageRange[1] == 0) {
      const std::vector<int32_t> values = FontUnicodes(font);
      for (int32_t b = 0; b < RANGE_BIT_TABLES; ++b) {
        const int32_t* table = RangeBitCodePage(b);
        // The table's first entry is the bit number; entries marked 0xFFFF or outside 0..63 cannot
        // name a bit of the two 32-bit words and are skipped.
        if (!table || table[0] == 0xFFFF || table[0] < 0 || table[0] > 63) continue;
        if (CoversRangeTable(table, values, 85.0)) os2.SetCodePageBit(table[0], true);
      }
    }
  }
}

}  // namespace

// Builds a 16.16 revision; minor is taken as thousandths, so 1.500 gives 0x0001 << 16 plus 500 ×
// 65.535 rounded (32768). The largest minor, 999, gives about 65469, which never carries into the
// major half.
uint32_t ExportFontRevision(int32_t major, int32_t minor) {
  const int32_t m = std::clamp(minor, 0, 999);
  return (static_cast<uint32_t>(major & 0xFFFF) << 16) + static_cast<uint32_t>(ScaleHalfUp(m, 65.535));
}

int32_t ExportItalicAngle(double degrees) {
  // Clamping to ±32767 degrees keeps the 16.16 product inside int32; -12.5 degrees gives -819200.
  const double fixed = std::round(std::clamp(degrees, -32767.0, 32767.0) * 65536.0);
  return static_cast<int32_t>(fixed);
}

// The run is -rise × tan(degrees); for rise 1000 and an angle of -12 it is about 213. Near ±90
// degrees the cosine vanishes and 0 is returned instead of dividing.
int32_t ExportCaretSlopeRun(int32_t rise, double degrees) {
  const double a = -degrees * kPi / 180.0;
  const double c = std::cos(a);
  if (std::fabs(c) < 1e-9) return 0;
  return std::clamp(ScaleHalfUp(rise * std::sin(a), 1.0 / c), -32768, 32767);
}

void SetVendorId(TTF& ttf, const FONT_INFO& info) {
  auto* os2 = dynamic_cast<OS2TABLE*>(ttf.GetTable(TT_KIND_OS2));
  if (!os2) return;
  // NUL bytes of the vendor become spaces, so a two-letter vendor is padded with two blanks.
  for (int32_t i = 0; i < 4; ++i) os2->achVendID[i] = info.vendor[i] ? info.vendor[i] : ' ';
  os2->state = TT_STATE_CHANGED;
}

void FillHeaderValues(TTF& ttf, const TT_EXPORT_STATE& state) {
  if (!state.font) return;
  const FONT& font = *state.font;
  const FONT_INFO& info = font.info;
  const TT_INFO& tt = font.ttinfo;
  const OPTIONS& options = state.Options();
  const double scale = state.scale;
  // ttScale serves the values kept in TrueType units, while scale serves glyph-space values such
  // as the underline.
  const double ttScale = TrueTypeScale(ttf, font);

  if (auto* post = Ensure<postTABLE>(ttf, TT_KIND_post)) {
    post->italicAngle = ExportItalicAngle(info.italic_angle);
    // The post position is the middle of the underline stroke: position -100 with thickness 50
    // gives -75 before scaling, with integer halving of the thickness.
    post->underlinePosition =
        Clamp16(ScaleHalfUp(info.underline_position + info.underline_thickness / 2, scale));
    post->underlineThickness = Clamp16(ScaleHalfUp(info.underline_thickness, scale));
    post->isFixedPitch = static_cast<uint32_t>(info.is_fixed_pitch);
    post->state = TT_STATE_CHANGED;
  }

  auto* head = Ensure<headTABLE>(ttf, TT_KIND_head);
  auto* os2 = Ensure<OS2TABLE>(ttf, TT_KIND_OS2);
  auto* hhea = Ensure<hheaTABLE>(ttf, TT_KIND_hhea);
  // If any of the three tables cannot be made, nothing more is written, although post may already
  // be filled.
  if (!head || !os2 || !hhea) return;
  head->state = os2->state = hhea->state = TT_STATE_CHANGED;

  head->fontRevision = ExportFontRevision(info.version_major, info.version_minor);
  head->flags = static_cast<uint16_t>(tt.head_flags & 0xFFFF);
  head->macStyle = tt.head_mac_style;
  head->lowestRecPPEM = ClampU16(tt.head_lowest_rec_ppem);
  head->fontDirectionHint = Clamp16(tt.head_font_direction_hint);
  // The creation time is stored as two 32-bit halves, with index 1 being the high word.
  head->created = (static_cast<uint64_t>(static_cast<uint32_t>(tt.head_creation[1])) << 32) |
                  static_cast<uint32_t>(tt.head_creation[0]);

  // Weight, width, fsSelection and macStyle set from TrueType info here are overwritten further
  // down from the naming fields.
  os2->usWeightClass = tt.os2_us_weight_class;
  os2->usWidthClass = tt.os2_us_width_class;
  // Preview output never carries embedding restrictions.
  os2->fsType = state.Preview() ? 0 : ClampU16(tt.os2_fs_type);
  os2->ySubscriptXSize = Clamp16(ScaleHalfUp(tt.os2_y_subscript_x_size, ttScale));
  os2->ySubscriptYSize = Clamp16(ScaleHalfUp(tt.os2_y_subscript_y_size, ttScale));
  os2->ySubscriptXOffset = Clamp16(ScaleHalfUp(tt.os2_y_subscript_x_offset, ttScale));
  os2->ySubscriptYOffset = Clamp16(ScaleHalfUp(tt.os2_y_subscript_y_offset, ttScale));
  os2->ySuperscriptXSize = Clamp16(ScaleHalfUp(tt.os2_y_superscript_x_size, ttScale));
  os2->ySuperscriptYSize = Clamp16(ScaleHalfUp(tt.os2_y_superscript_y_size, ttScale));
  os2->ySuperscriptXOffset = Clamp16(ScaleHalfUp(tt.os2_y_superscript_x_offset, ttScale));
  os2->ySuperscriptYOffset = Clamp16(ScaleHalfUp(tt.os2_y_superscript_y_offset, ttScale));
  os2->yStrikeoutSize = Clamp16(ScaleHalfUp(tt.os2_y_strikeout_size, ttScale));
  os2->yStrikeoutPosition = Clamp16(ScaleHalfUp(tt.os2_y_strikeout_position, ttScale));
  os2->sFamilyClass = Clamp16(tt.os2_s_family_class);
  os2->sTypoAscender = Clamp16(ScaleHalfUp(tt.os2_s_typo_ascender, ttScale));
  os2->sTypoDescender = Clamp16(ScaleHalfUp(tt.os2_s_typo_descender, ttScale));
  os2->sTypoLineGap = Clamp16(ScaleHalfUp(tt.os2_s_typo_line_gap, ttScale));
  os2->fsSelection = tt.os2_fs_selection;
  // Bit 16 lies above the 16 bits copied into head flags; it switches on the stored Windows ascent
  // and descent, and otherwise both are written as 0.
  if (tt.head_flags & 0x10000) {
    os2->usWinAscent = ClampU16(ScaleHalfUp(tt.os2_us_win_ascent, ttScale));
    os2->usWinDescent = ClampU16(ScaleHalfUp(tt.os2_us_win_descent, ttScale));
  } else {
    os2->usWinAscent = os2->usWinDescent = 0;
  }
  SetVendorId(ttf, info);

  // The font's own hhea values only while it keeps custom vertical metrics
  // (head_flags bit 16), as the Windows pair above; else the typographic ones.
  const bool customVertical = (tt.head_flags & 0x10000) != 0;
  // The typographic pair also stands in when the stored hhea ascender and descender are both 0;
  // the line gap on the next line is not covered by that fallback.
  if (!customVertical || (tt.hhea_ascender == 0 && tt.hhea_descender == 0)) {
    hhea->ascender = os2->sTypoAscender;
    hhea->descender = os2->sTypoDescender;
  } else {
    hhea->ascender = Clamp16(ScaleHalfUp(tt.hhea_ascender, ttScale));
    hhea->descender = Clamp16(ScaleHalfUp(tt.hhea_descender, ttScale));
  }
  hhea->lineGap = customVertical ? Clamp16(ScaleHalfUp(tt.hhea_line_gap, ttScale)) : os2->sTypoLineGap;

  std::memcpy(os2->panose, info.panose, sizeof(os2->panose));
  SetCodePageRanges(*os2, state);
  // The version must be set before the charset test below, and FinishOS2 also reads it.
  os2->version = ClampU16(options.TTEVersionOS2);

  if (info.weight_code >= 1) {
    os2->usWeightClass = ClampU16(info.weight_code);
  } else {
    const int32_t code = WeightNameToCode(info.weight);
    // An explicit weight code wins; an unknown weight name gives 400.
    os2->usWeightClass = code < 1 ? 400 : ClampU16(code);
  }
  {
    // At most 2,047 characters of the width or style text are looked at.
    std::string text = info.width && *info.width ? info.width : ExportStyleName(info);
    // The width name is preferred and the style name is the fallback; any code outside 1..9 maps
    // to 5.
    if (text.size() > 2047) text.resize(2047);
    const int32_t width = WidthNameToCode(text.c_str());
    // "All" widths name no class a font can carry: the normal one.
    os2->usWidthClass = static_cast<uint16_t>(width >= 1 && width <= 9 ? width : 5);
  }
  os2->fsSelection = info.font_style;
  // macStyle bit 0 comes from fsSelection bold (0x20) and bit 1 from italic (0x1).
  head->macStyle = static_cast<uint16_t>(((info.font_style & 0x20) ? 1 : 0) | ((info.font_style & 0x1) ? 2 : 0));
  // The character-set byte sits in bits the later OS/2 versions define.
  if ((options.TTEExportUnicode & 0x4000) && info.ms_charset >= 3 && info.ms_charset != 200 && os2->version < 4)
    os2->fsSelection = static_cast<uint16_t>(os2->fsSelection | ((info.ms_charset & 0xFF) << 8));

  if (tt.gasp_count >= 1 && tt.gasp) {
    if (auto* gasp = Ensure<gaspTABLE>(ttf, TT_KIND_gasp)) {
      // Clearing first keeps a repeated call from appending the ranges twice.
      gasp->ranges.clear();
      bool newBits = false;
      for (int32_t i = 0; i < tt.gasp_count; ++i) {
        gasp->ranges.push_back({tt.gasp[i].ppm, tt.gasp[i].behavior});
        newBits = newBits || (tt.gasp[i].behavior & ~3u) != 0;
      }
      // Version 0 defines only the two low behaviour bits.
      gasp->version = newBits ? 1 : 0;
      gasp->rangeCount = static_cast<uint16_t>(gasp->ranges.size());
      gasp->state = TT_STATE_CHANGED;
    }
  }
  // Fixed-size PCLT strings are copied at the destination's size, with no terminator handling.
  if (font.pclt.present) {
    if (auto* pclt = Ensure<pcltTABLE>(ttf, TT_KIND_PCLT)) {
      const PCLT_INFO& p = font.pclt;
      pclt->fontNumber = p.font_number;
      pclt->pitch = p.pitch;
      pclt->xHeight = p.x_height;
      pclt->style = p.style;
      pclt->typeFamily = p.type_family;
      pclt->capHeight = p.cap_height;
      pclt->symbolSet = p.symbol_set;
      std::memcpy(pclt->typeface, p.typeface, sizeof(pclt->typeface));
      std::memcpy(pclt->characterComplement, p.character_complement, sizeof(pclt->characterComplement));
      std::memcpy(pclt->fileName, p.file_name, sizeof(pclt->fileName));
      pclt->strokeWeight = p.stroke_weight;
      pclt->widthType = p.width_type;
      pclt->serifStyle = p.serif_style;
      pclt->state = TT_STATE_CHANGED;
    }
  }
}

void FinishOS2(TTF& ttf, const TT_EXPORT_STATE& state) {
  if (!state.font) return;
  const FONT& font = *state.font;
  const FONT_INFO& info = font.info;
  const TT_INFO& tt = font.ttinfo;
  auto* os2 = dynamic_cast<OS2TABLE*>(ttf.GetTable(TT_KIND_OS2));
  auto* hhea = dynamic_cast<hheaTABLE*>(ttf.GetTable(TT_KIND_hhea));
  if (!os2) return;
  os2->state = TT_STATE_CHANGED;
  const bool codePageFont = (state.flags & kTtStepCodePageFont) != 0;

  // The symbol branch leaves every range bit at 0.
  std::memset(os2->ulUnicodeRange, 0, sizeof(os2->ulUnicodeRange));
  if (state.Preview()) {
    os2->ulUnicodeRange[0] = 1;
  } else if (state.Symbol()) {
  } else if (codePageFont) {
    os2->SetUnicodeRanges(0);
  } else if (tt.os2_ul_unicode_range[0] || tt.os2_ul_unicode_range[1] || tt.os2_ul_unicode_range[2] ||
             tt.os2_ul_unicode_range[3]) {
    std::memcpy(os2->ulUnicodeRange, tt.os2_ul_unicode_range, sizeof(os2->ulUnicodeRange));
  } else {
    os2->SetUnicodeRanges(state.Options().UnicodeRangePercent);
  }

  // The fallback applies when no code-page bit was set by this point and the charset is below 3 or
  // equals 200: bit 31 is used for symbol fonts and bit 0 otherwise.
  if (!codePageFont && os2->ulCodePageRange[0] == 0 && os2->ulCodePageRange[1] == 0 &&
      (info.ms_charset < 3 || info.ms_charset == 200))
    os2->SetCodePageBit(state.Symbol() ? 31 : 0, true);

  os2->UpdateFromCmap();
  // A stored average width of 1 or more replaces the one just computed from the cmap.
  if (tt.os2_x_avg_width >= 1) os2->xAvgCharWidth = Clamp16(tt.os2_x_avg_width);

  // These fields are written for every OS/2 version other than 0; x-height and cap height come
  // from the first hinting master.
  if (os2->version != 0) {
    const PS_HINTING& master = font.hinting_sets.masters[0];
    os2->sxHeight = Clamp16(ScaleHalfUp(master.x_height, state.scale));
    os2->sCapHeight = Clamp16(ScaleHalfUp(master.cap_height, state.scale));
    os2->usDefaultChar = 0;
    if (font.default_character && *font.default_character) {
      const GLYPH* glyph = font.GetGlyphByName(font.default_character);
      // A missing glyph yields 0xFFFF, so only values 1..0xFFFE are kept and anything else leaves
      // 0.
      const int32_t value = glyph ? glyph->GetUnicode(0) : 0xFFFF;
      if (value > 0 && value < 0xFFFF) os2->usDefaultChar = static_cast<uint16_t>(value);
    }
    os2->usBreakChar = 32;
    os2->usMaxContext = 0;
  }

  // Upright fonts keep whatever caret values hhea already holds.
  if (hhea && info.italic_angle != 0) {
    const int32_t rise = UnitsPerEm(ttf);
    hhea->caretSlopeRise = Clamp16(rise);
    hhea->caretSlopeRun = Clamp16(ExportCaretSlopeRun(rise, info.italic_angle));
    hhea->state = TT_STATE_CHANGED;
  }
}

void BuildVerticalMetrics(TTF& ttf, const TT_EXPORT_STATE& state) {
  // Vertical tables are made only when head_flags bit 0x100000 is set.
  if (!state.font || !(state.font->ttinfo.head_flags & 0x100000)) return;
  auto* vhea = Ensure<vheaTABLE>(ttf, TT_KIND_vhea);
  auto* vmtx = Ensure<vmtxTABLE>(ttf, TT_KIND_vmtx);
  if (!vhea || !vmtx) return;
  vhea->UpdateFromGlyphs();
  // The ascender and descender are both half the em as positive values, so 1000 units gives 500
  // and 500; the caret is horizontal (rise 0, run 1).
  const int32_t half = UnitsPerEm(ttf) / 2;
  vhea->vertTypoAscender = Clamp16(half);
  vhea->vertTypoDescender = Clamp16(half);
  vhea->vertTypoLineGap = 0;
  vhea->caretSlopeRise = 0;
  vhea->caretSlopeRun = 1;
  vhea->caretOffset = 0;
  vhea->state = vmtx->state = TT_STATE_CHANGED;
}

void AddExportBitmaps(TTF& ttf, const GLYPH& source, int32_t exportIndex) {
  // Glyphs without bitmaps, or whose export id does not fit 16 bits, add nothing, and the
  // EBDT/EBLC tables are not created for them.
  if (source.bitmaps.count <= 0 || exportIndex < 0 || exportIndex > 0xFFFF) return;
  auto* ebdt = Ensure<ebdtTABLE>(ttf, TT_KIND_EBDT);
  if (!ebdt || !Ensure<eblcTABLE>(ttf, TT_KIND_EBLC)) return;
  for (int32_t k = 0; k < source.bitmaps.count; ++k) {
    const GLYPH_BITMAP& bitmap = source.bitmaps.data[k];
    const IMAGE* image = bitmap.image;
    // Strikes without image data or with a ppem outside 1..255 are skipped, because the ppem is
    // later passed as one byte.
    if (!image || !image->data || bitmap.ppem < 1 || bitmap.ppem > 255) continue;
    auto record = std::make_unique<TTBitglyphTable>(0);
    record->glyphIndex = static_cast<uint16_t>(exportIndex);
    record->bytesPerRow = static_cast<uint16_t>(image->rowBytes);
    record->height = static_cast<uint16_t>(image->height);
    record->width = static_cast<uint16_t>(image->width);
    // Negative advances become 0.
    record->advance = static_cast<uint16_t>(std::max<int16_t>(0, bitmap.advance));
    record->horiBearing = bitmap.left;
    record->vertOffset = bitmap.top;
    // The model keeps the bottom row first; the table the top row.
    record->bitmap.resize(static_cast<size_t>(image->rowBytes) * static_cast<size_t>(image->height));
    // For a height of 3, output row 0 is taken from source row 2 and output row 2 from source row
    // 0.
    for (int32_t row = 0; row < image->height; ++row)
      std::memcpy(record->bitmap.data() + static_cast<size_t>(row) * image->rowBytes,
                  image->data + static_cast<size_t>(image->height - 1 - row) * image->rowBytes,
                  static_cast<size_t>(image->rowBytes));
    ebdt->AddGlyph(std::move(record), static_cast<uint8_t>(bitmap.ppem), 1);
  }
}
