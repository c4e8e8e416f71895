/*
 * Builds, tears down, compares and copies the font-wide information record by walking the kTexts
 * member-pointer table, so one loop nulls, frees, compares or duplicates every owned string
 * instead of naming each one. The constructor sets the defaults, and Equals and Assign cover the
 * same fields. SetUnitsPerEm and UpdateStyle derive the underline and style numbers from other
 * fields. A fixed table of 20 Windows character sets is answered by row.
 */
#include "model/font/font_info.h"

#include <cstring>

#include "model/options/options.h"
#include "model/geometry/rounding.h"
#include "model/base/strings.h"

// The table includes width and pcl_chars_set, which the constructor fills with StrDup defaults, so
// the destructor frees them along with the other texts.
char* FONT_INFO::* const FONT_INFO::kTexts[25] = {
    &FONT_INFO::version,          &FONT_INFO::notice,          &FONT_INFO::font_name,
    &FONT_INFO::full_name,        &FONT_INFO::menu_name,       &FONT_INFO::apple_name,
    &FONT_INFO::family_name,      &FONT_INFO::style_name,      &FONT_INFO::weight,
    &FONT_INFO::width,            &FONT_INFO::copyright,       &FONT_INFO::source,
    &FONT_INFO::pref_family_name, &FONT_INFO::pref_style_name, &FONT_INFO::mac_compatible,
    &FONT_INFO::sample_text,      &FONT_INFO::license,         &FONT_INFO::license_url,
    &FONT_INFO::trademark,        &FONT_INFO::designer,        &FONT_INFO::designer_url,
    &FONT_INFO::vendor_url,       &FONT_INFO::tt_version,      &FONT_INFO::tt_u_id,
    &FONT_INFO::pcl_chars_set,
};

FONT_INFO::FONT_INFO() {
  // Every text is nulled first so that StrFree, StrEqual and StrAssign only ever see owned strings
  // or null; two of them then get defaults.
  for (char* FONT_INFO::*text : kTexts) this->*text = nullptr;
  upm = 1000;
  unique_id = -1;
  std::memset(xuid, 0, sizeof xuid);
  xuid_num = 0;
  version_major = 1;
  version_minor = 0;
  width = StrDup("Normal");
  std::memset(vendor, 0, sizeof vendor);
  const char* code = GlobalOptions().VendorCode;
  // Copies at most four bytes and no terminator; a shorter code keeps the zero bytes left by the
  // memset, so "AB" becomes 'A','B',0,0.
  std::memcpy(vendor, code, strnlen(code, sizeof vendor));
  font_style = 64;
  year = 0;
  weight_code = -1;
  is_fixed_pitch = 0;
  italic_angle = 0;
  slant_angle = 0;
  // These underline values suit 1000 units per em; SetUnitsPerEm recomputes both for another size.
  underline_position = -100;
  underline_thickness = 50;
  auto_flex = 0;
  fond_id = 128;
  blue_values_num = 0;
  other_blues_num = 0;
  family_blues_num = 0;
  family_other_blues_num = 0;
  stem_snap_h_num = 0;
  stem_snap_v_num = 0;
  ms_charset = 0;
  pcl_id = -1;
  vp_id = -1;
  ms_id = 0;
  pcl_chars_set = StrDup(" 9U");
  std::memset(panose, 0, sizeof panose);
}

FONT_INFO::~FONT_INFO() {
  for (char* FONT_INFO::*text : kTexts) StrFree(&(this->*text));
}

int32_t FONT_INFO::Equals(const FONT_INFO& o) const {
  if (!weight_vector.Equals(o.weight_vector)) return 0;
  if (unique_id != o.unique_id || font_style != o.font_style) return 0;
  for (char* FONT_INFO::*text : kTexts)
    if (!StrEqual(this->*text, o.*text)) return 0;
  if (upm != o.upm || year != o.year || version_major != o.version_major ||
      version_minor != o.version_minor || xuid_num != o.xuid_num)
    return 0;
  // xuid_num may exceed the array in a damaged record: compare what exists.
  int32_t n = xuid_num < 20 ? xuid_num : 20;
  // Only the used xuid entries are compared, while Assign copies all 20.
  if (std::memcmp(xuid, o.xuid, size_t(n) * sizeof xuid[0]) != 0) return 0;
  if (std::memcmp(vendor, o.vendor, sizeof vendor) != 0) return 0;
  if (weight_code != o.weight_code || is_fixed_pitch != o.is_fixed_pitch || fond_id != o.fond_id ||
      italic_angle != o.italic_angle || auto_flex != o.auto_flex || slant_angle != o.slant_angle ||
      underline_position != o.underline_position || underline_thickness != o.underline_thickness)
    return 0;
  if (blue_values_num != o.blue_values_num || other_blues_num != o.other_blues_num ||
      family_blues_num != o.family_blues_num || family_other_blues_num != o.family_other_blues_num ||
      stem_snap_h_num != o.stem_snap_h_num || stem_snap_v_num != o.stem_snap_v_num ||
      ms_charset != o.ms_charset || pcl_id != o.pcl_id || vp_id != o.vp_id || ms_id != o.ms_id)
    return 0;
  return std::memcmp(panose, o.panose, sizeof panose) == 0 ? 1 : 0;
}

void FONT_INFO::Assign(const FONT_INFO& o) {
  if (&o == this) return;
  weight_vector.Copy(&o.weight_vector);
  for (char* FONT_INFO::*text : kTexts) StrAssign(&(this->*text), o.*text);
  upm = o.upm;
  unique_id = o.unique_id;
  std::memcpy(xuid, o.xuid, sizeof xuid);
  xuid_num = o.xuid_num;
  version_major = o.version_major;
  version_minor = o.version_minor;
  std::memcpy(vendor, o.vendor, sizeof vendor);
  font_style = o.font_style;
  year = o.year;
  weight_code = o.weight_code;
  is_fixed_pitch = o.is_fixed_pitch;
  italic_angle = o.italic_angle;
  slant_angle = o.slant_angle;
  underline_position = o.underline_position;
  underline_thickness = o.underline_thickness;
  auto_flex = o.auto_flex;
  fond_id = o.fond_id;
  blue_values_num = o.blue_values_num;
  other_blues_num = o.other_blues_num;
  family_blues_num = o.family_blues_num;
  family_other_blues_num = o.family_other_blues_num;
  stem_snap_h_num = o.stem_snap_h_num;
  stem_snap_v_num = o.stem_snap_v_num;
  ms_charset = o.ms_charset;
  pcl_id = o.pcl_id;
  vp_id = o.vp_id;
  ms_id = o.ms_id;
  std::memcpy(panose, o.panose, sizeof panose);
}

void FONT_INFO::SetUnitsPerEm(int32_t n) {
  // upm keeps only 16 bits of n. The underline is recomputed from the 1000-unit defaults,
  // discarding any earlier values: n = 2048 gives -204.8 and 102.4 before RoundToInt.
  upm = uint16_t(n);
  double s = n / 1000.0;
  underline_position = int16_t(RoundToInt(-100 * s));
  underline_thickness = int16_t(RoundToInt(50 * s));
}

void FONT_INFO::UpdateStyle() {
  // A weight_code up to 500, including the unset -1, counts as regular (64), and anything above as
  // bold (32). A nonzero italic angle then clears 64 and sets 1, so weight 700 italic gives 33 and
  // weight 400 italic gives 1.
  font_style = weight_code <= 500 ? 64 : 32;
  if (italic_angle != 0) font_style = uint16_t((font_style & ~64) | 1);
}

namespace {

struct Charset {
  uint16_t value;
  const char* name;
};

// Rows ascend by value, and CharsetCount and both lookups hard-code the same 20 rows.
const Charset kCharsets[20] = {
    {0, "Western (Latin 1) CP1252 / ANSI"},
    {1, "Unknown"},
    {2, "Symbol"},
    {77, "Macintosh MacRoman"},
    {128, "Japanese ShiftJIS"},
    {129, "Korean EUC-KR or Unified Hangul Code *"},
    {130, "Korean Hangeul (Johab) *"},
    {134, "Simplified Chinese GB2312 (EUC-CN / GBK) *"},
    {136, "Chinese BIG5 *"},
    {161, "Greek CP1253"},
    {162, "Turkish (Latin 5) CP1254"},
    {163, "Vietnamese CP1258 *"},
    {177, "Hebrew CP1255"},
    {178, "Arabic CP1256"},
    {186, "Baltic CP1257"},
    {200, "Bitstream font set"},
    {204, "Cyrillic CP1251"},
    {222, "Thai"},
    {238, "Central (Eastern) European, (Latin 2) CP1250"},
    {255, "OEM/DOS"},
};

}  // namespace

int32_t CharsetCount() { return 20; }

// An index outside 0 to 19 answers 0, which is also the value of row 0.
uint16_t CharsetValue(int32_t i) { return i >= 0 && i < 20 ? kCharsets[i].value : 0; }

// An out-of-range index gives an empty name, never null.
const char* CharsetName(int32_t i) { return i >= 0 && i < 20 ? kCharsets[i].name : ""; }
