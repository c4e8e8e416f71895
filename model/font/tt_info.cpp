/*
 * Holds the TrueType data of a font: name records and cmap tables in arrays, the instruction and
 * device blocks as owned pointers with their counts, the hinting arrays, and scalar head, hhea and
 * OS/2 values. SetDefaults fills the scalars and default hdmx sizes from a units-per-em size and
 * the global options. SetUnitsPerEm and ClearHinting rescale the OS/2 values to new units and drop
 * the instruction blocks. Assign copies the groups chosen by TTINFO_ bit flags, and Equals
 * compares every part. The methods here keep each null block paired with count 0.
 */
#include "model/font/tt_info.h"

#include <cstring>
#include <new>

#include "model/font/mac_date.h"
#include "model/options/options.h"
#include "model/geometry/rounding.h"
#include "model/base/strings.h"

namespace {

// SetDefaults copies these 23 values into both hdmx and hdmx_fallback.
const uint8_t kHdmxSizes[23] = {9,  10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                                29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};

// A copy of n items, none for n <= 0 or no items. Throws std::bad_alloc.
template <class T>
T* CopyBlock(const T* items, int32_t n) {
  // The copy is made with memcpy, so T must be trivially copyable.
  if (items == nullptr || n <= 0) return nullptr;
  T* copy = new T[size_t(n)];
  std::memcpy(copy, items, size_t(n) * sizeof(T));
  return copy;
}

// The pointer is nulled after release, so a later free or equality test sees no block.
template <class T>
void FreeBlock(T*& block) {
  delete[] block;
  block = nullptr;
}

// Two blocks of n and m items: same length, and both none or equal bytes.
template <class T>
bool BlockEqual(const T* a, const T* b, int64_t n, int64_t m) {
  // Counts are compared first. A null block never equals a present one, even when both counts are
  // 0. Two present blocks with counts of 0 or less are equal.
  if (n != m) return false;
  if (!a || !b) return !a && !b;
  return n <= 0 || std::memcmp(a, b, size_t(n) * sizeof(T)) == 0;
}

// Truncated toward zero, as the defaults are.
int32_t Trunc(double v) { return TruncateToInt(v); }

// Elements are compared in order, so the same items in a different order are unequal.
template <class T>
bool ArrayEqual(const EXARRAY<T>& a, const EXARRAY<T>& b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; ++i)
    if (!a.data[i].Equals(b.data[i])) return false;
  return true;
}

}  // namespace

// Starts from the defaults for 2048 units per em.
TT_INFO::TT_INFO() : fontnames(0, 8), cmaptables(0, 4) { SetDefaults(2048); }

// FreeData leaves the hinting arrays alone, so they are emptied here separately.
TT_INFO::~TT_INFO() {
  FreeData();
  hstem_data.RemoveAll();
  vstem_data.RemoveAll();
  top_zones.RemoveAll();
  bottom_zones.RemoveAll();
  zone_deltas.RemoveAll();
}

// Counts are zeroed together with the pointers to keep each null block at count 0.
void TT_INFO::FreeData() {
  fontnames.FreeData();
  cmaptables.FreeData();
  FreeBlock(prep);
  FreeBlock(fpgm);
  FreeBlock(cvt);
  FreeBlock(hdmx);
  FreeBlock(hdmx_fallback);
  FreeBlock(gasp);
  FreeBlock(vdmx);
  prep_length = fpgm_length = cvt_length = 0;
  hdmx_count = hdmx_fallback_count = 0;
  gasp_count = vdmx_count = 0;
}

// Names and cmap tables are not touched. Only the hinting state, scalars and device blocks are
// reset.
void TT_INFO::SetDefaults(int32_t u) {
  hstem_data.RemoveAll();
  vstem_data.RemoveAll();
  top_zones.RemoveAll();
  bottom_zones.RemoveAll();
  zone_deltas.RemoveAll();
  // Blocks still held are released rather than lost.
  FreeBlock(prep);
  FreeBlock(fpgm);
  FreeBlock(cvt);
  prep_length = fpgm_length = cvt_length = 0;
  max_zones = max_twilight_points = max_storage = 0;
  max_function_defs = max_instruction_defs = max_stack_elements = 0;

  // The TTEAddCharacters option adds one more flag bit on top of the base value.
  head_flags = 0x20000;
  if (GlobalOptions().TTEAddCharacters) head_flags += 0x40000;

  stem_snap_precision = 68;
  zoneppm = 48;
  codeppm = 0;
  dropoutppm = 255;
  head_units_per_em = uint16_t(u);
  head_mac_style = 0;
  head_lowest_rec_ppem = 9;
  head_font_direction_hint = 2;

  head_creation[0] = head_creation[1] = 0;
  MacDateNow(head_creation);

  hhea_line_gap = int16_t(Trunc(u * 0.009));
  os2_us_weight_class = 400;
  os2_us_width_class = 5;
  os2_fs_type = GlobalOptions().EmbeddingType;

  os2_y_subscript_x_size = Trunc(u * 0.7);
  os2_y_subscript_y_size = Trunc(u * 0.65);
  os2_y_subscript_x_offset = 0;
  os2_y_subscript_y_offset = Trunc(u * 0.14);
  os2_y_superscript_x_size = Trunc(u * 0.7);
  os2_y_superscript_y_size = Trunc(u * 0.65);
  os2_y_superscript_x_offset = 0;
  os2_y_superscript_y_offset = Trunc(u * 0.477);
  os2_y_strikeout_size = Trunc(u * 0.05);
  os2_y_strikeout_position = Trunc(u * 0.25);
  os2_s_family_class = 0;
  std::memset(os2_panose, 0, sizeof os2_panose);
  os2_s_typo_ascender = Trunc(u * 0.75);
  os2_s_typo_descender = Trunc(u * -0.25);
  os2_s_typo_line_gap = 0;

  // The hhea ascender and descender start equal to the typo values: 1536 and -512 at u = 2048.
  hhea_ascender = int16_t(os2_s_typo_ascender);
  hhea_descender = int16_t(os2_s_typo_descender);

  os2_us_win_descent = 0;
  os2_fs_selection = 0;
  os2_x_avg_width = 0;
  os2_us_win_ascent = 0;
  os2_ul_code_page_range1 = os2_ul_code_page_range2 = 0;
  std::memset(os2_ul_unicode_range, 0, sizeof os2_ul_unicode_range);

  // Both copies are made before the old blocks are released, so hdmx and hdmx_fallback change only
  // once both copies exist.
  uint8_t* sizes = CopyBlock(kHdmxSizes, 23);
  uint8_t* fallback = CopyBlock(kHdmxSizes, 23);
  FreeBlock(hdmx);
  FreeBlock(hdmx_fallback);
  hdmx = sizes;
  hdmx_count = 23;
  hdmx_fallback = fallback;
  hdmx_fallback_count = 23;
  FreeBlock(gasp);
  gasp_count = 0;
  FreeBlock(vdmx);
  vdmx_count = 0;
}

namespace {

// The OS/2 values that follow the units per em.
template <class F>
void ForEachScaledOs2(TT_INFO& t, F&& scale) {
  // The fourteen signed OS/2 values are scaled in place. The two win values are uint16_t, so they
  // pass through int32_t and are narrowed back. hhea values are not part of this set.
  int32_t* values[] = {
      &t.os2_y_subscript_x_size,   &t.os2_y_subscript_y_size,   &t.os2_y_subscript_x_offset,
      &t.os2_y_subscript_y_offset, &t.os2_y_superscript_x_size, &t.os2_y_superscript_y_size,
      &t.os2_y_superscript_x_offset, &t.os2_y_superscript_y_offset, &t.os2_y_strikeout_size,
      &t.os2_y_strikeout_position, &t.os2_s_typo_ascender,      &t.os2_s_typo_descender,
      &t.os2_s_typo_line_gap,      &t.os2_x_avg_width,
  };
  for (int32_t* v : values) *v = scale(*v);
  t.os2_us_win_ascent = uint16_t(scale(t.os2_us_win_ascent));
  t.os2_us_win_descent = uint16_t(scale(t.os2_us_win_descent));
}

}  // namespace

void TT_INFO::SetUnitsPerEm(int32_t n) {
  // A request equal to the current units per em changes nothing, and in particular keeps the
  // instruction blocks.
  if (n < 1 || n > 65535) return;  // no font has 0 or more than 65535 units
  if (n == head_units_per_em) return;
  // The guard avoids dividing by zero: with no units recorded, the values are kept as they are.
  // Example, from 2048 to 1000: s = 0.48828125, so a typo ascender of 1536 becomes 750, -512
  // becomes -250, and 1433 rounds from 699.7 to 700.
  if (head_units_per_em != 0) {
    double s = double(n) / head_units_per_em;
    ForEachScaledOs2(*this, [s](int32_t v) { return RoundToInt(v * s); });
  }
  head_units_per_em = uint16_t(n);
  // After a successful change the instructions, cvt and vdmx are dropped, while hdmx and gasp are
  // kept.
  FreeBlock(prep);
  FreeBlock(fpgm);
  FreeBlock(cvt);
  FreeBlock(vdmx);
  prep_length = fpgm_length = cvt_length = 0;
  vdmx_count = 0;
}

// The instruction blocks and maxp values are always cleared, and the head style fields always
// reset. vdmx is kept here, unlike in SetUnitsPerEm.
void TT_INFO::ClearHinting(int32_t n) {
  FreeBlock(prep);
  FreeBlock(fpgm);
  FreeBlock(cvt);
  prep_length = fpgm_length = cvt_length = 0;
  max_zones = max_twilight_points = max_storage = 0;
  max_function_defs = max_instruction_defs = max_stack_elements = 0;
  if (n >= 1 && n <= 65535) {
    // n equal to the current units gives s = 1, leaving values unchanged. With no units recorded,
    // s is also 1 and only head_units_per_em is set. Unlike SetUnitsPerEm, this also scales
    // hhea_ascender and hhea_descender: 1536 at 2048 becomes 750 at 1000.
    double s = head_units_per_em != 0 ? double(n) / head_units_per_em : 1.0;
    auto scale = [s](int32_t v) { return RoundToInt(v * s); };
    ForEachScaledOs2(*this, scale);
    hhea_ascender = int16_t(scale(hhea_ascender));
    hhea_descender = int16_t(scale(hhea_descender));
    head_units_per_em = uint16_t(n);
  }
  head_mac_style = 0;
  head_lowest_rec_ppem = 9;
  head_font_direction_hint = 2;
}

int32_t TT_INFO::HasHintingData() const {
  // A block counts only when it is present and its length is positive.
  if ((prep && prep_length > 0) || (fpgm && fpgm_length > 0) || (cvt && cvt_length > 0)) return 1;
  if (max_zones > 0 || max_twilight_points != 0 || max_function_defs != 0 ||
      max_instruction_defs != 0 || max_stack_elements != 0)
    return 1;
  return vdmx && vdmx_count > 0 ? 1 : 0;
}

int32_t TT_INFO::Equals(const TT_INFO& o) const {
  // Both arrays hold pointers and are compared position by position through each element's Equals,
  // returning at the first difference.
  if (fontnames.count != o.fontnames.count) return 0;
  for (int32_t i = 0; i < fontnames.count; ++i)
    if (!fontnames.data[i]->Equals(*o.fontnames.data[i])) return 0;
  if (cmaptables.count != o.cmaptables.count) return 0;
  for (int32_t i = 0; i < cmaptables.count; ++i)
    if (!cmaptables.data[i]->Equals(*o.cmaptables.data[i])) return 0;

  if (!BlockEqual(prep, o.prep, prep_length, o.prep_length) ||
      !BlockEqual(fpgm, o.fpgm, fpgm_length, o.fpgm_length) ||
      !BlockEqual(cvt, o.cvt, cvt_length, o.cvt_length) ||
      !BlockEqual(hdmx, o.hdmx, hdmx_count, o.hdmx_count) ||
      !BlockEqual(hdmx_fallback, o.hdmx_fallback, hdmx_fallback_count, o.hdmx_fallback_count) ||
      !BlockEqual(gasp, o.gasp, gasp_count, o.gasp_count) ||
      !BlockEqual(vdmx, o.vdmx, vdmx_count, o.vdmx_count))
    return 0;

  if (!ArrayEqual(hstem_data, o.hstem_data) || !ArrayEqual(vstem_data, o.vstem_data) ||
      !ArrayEqual(top_zones, o.top_zones) || !ArrayEqual(bottom_zones, o.bottom_zones) ||
      !ArrayEqual(zone_deltas, o.zone_deltas))
    return 0;

  // The creation date is part of the comparison, so otherwise equal data made at different times
  // compares unequal.
  bool same =
      max_zones == o.max_zones && max_twilight_points == o.max_twilight_points &&
      max_storage == o.max_storage && max_function_defs == o.max_function_defs &&
      max_instruction_defs == o.max_instruction_defs && max_stack_elements == o.max_stack_elements &&
      head_flags == o.head_flags && stem_snap_precision == o.stem_snap_precision &&
      zoneppm == o.zoneppm && codeppm == o.codeppm && dropoutppm == o.dropoutppm &&
      hhea_line_gap == o.hhea_line_gap && hhea_ascender == o.hhea_ascender &&
      hhea_descender == o.hhea_descender && os2_us_weight_class == o.os2_us_weight_class &&
      os2_us_width_class == o.os2_us_width_class && os2_fs_type == o.os2_fs_type &&
      os2_y_subscript_x_size == o.os2_y_subscript_x_size &&
      os2_y_subscript_y_size == o.os2_y_subscript_y_size &&
      os2_y_subscript_x_offset == o.os2_y_subscript_x_offset &&
      os2_y_subscript_y_offset == o.os2_y_subscript_y_offset &&
      os2_y_superscript_x_size == o.os2_y_superscript_x_size &&
      os2_y_superscript_y_size == o.os2_y_superscript_y_size &&
      os2_y_superscript_x_offset == o.os2_y_superscript_x_offset &&
      os2_y_superscript_y_offset == o.os2_y_superscript_y_offset &&
      os2_y_strikeout_size == o.os2_y_strikeout_size &&
      os2_y_strikeout_position == o.os2_y_strikeout_position &&
      os2_s_family_class == o.os2_s_family_class && os2_s_typo_ascender == o.os2_s_typo_ascender &&
      os2_s_typo_descender == o.os2_s_typo_descender &&
      os2_s_typo_line_gap == o.os2_s_typo_line_gap && os2_fs_selection == o.os2_fs_selection &&
      os2_x_avg_width == o.os2_x_avg_width && os2_us_win_ascent == o.os2_us_win_ascent &&
      os2_us_win_descent == o.os2_us_win_descent &&
      os2_ul_code_page_range1 == o.os2_ul_code_page_range1 &&
      os2_ul_code_page_range2 == o.os2_ul_code_page_range2 &&
      head_units_per_em == o.head_units_per_em && head_mac_style == o.head_mac_style &&
      head_lowest_rec_ppem == o.head_lowest_rec_ppem &&
      head_font_direction_hint == o.head_font_direction_hint &&
      std::memcmp(os2_ul_unicode_range, o.os2_ul_unicode_range, sizeof os2_ul_unicode_range) == 0 &&
      std::memcmp(os2_panose, o.os2_panose, sizeof os2_panose) == 0 &&
      head_creation[0] == o.head_creation[0] && head_creation[1] == o.head_creation[1];
  return same ? 1 : 0;
}

void TT_INFO::Assign(const TT_INFO& o, int32_t groups) {
  // Each bit set in groups copies one group; groups whose bits are clear keep their current
  // values.
  if (&o == this) return;
  if (groups & TTINFO_NAMES) {
    fontnames.AssignCopies(o.fontnames);
  }
  if (groups & TTINFO_CMAPS) {
    cmaptables.AssignCopies(o.cmaptables);
  }
  if (groups & TTINFO_PROGRAMS) {
    // Old blocks are freed and their lengths zeroed before copying, so a throwing copy leaves no
    // block with a stale length.
    FreeBlock(prep);
    FreeBlock(fpgm);
    FreeBlock(cvt);
    prep_length = fpgm_length = cvt_length = 0;
    prep = CopyBlock(o.prep, o.prep_length);
    // The length follows the copy: a source with a null block but a non-zero length yields 0.
    prep_length = prep ? o.prep_length : 0;
    fpgm = CopyBlock(o.fpgm, o.fpgm_length);
    fpgm_length = fpgm ? o.fpgm_length : 0;
    cvt = CopyBlock(o.cvt, o.cvt_length);
    cvt_length = cvt ? o.cvt_length : 0;
    max_zones = o.max_zones;
    max_twilight_points = o.max_twilight_points;
    max_storage = o.max_storage;
    max_function_defs = o.max_function_defs;
    max_instruction_defs = o.max_instruction_defs;
    max_stack_elements = o.max_stack_elements;
  }
  if (groups & TTINFO_HDMX) {
    FreeBlock(hdmx);
    FreeBlock(hdmx_fallback);
    hdmx_count = hdmx_fallback_count = 0;
    hdmx = CopyBlock(o.hdmx, o.hdmx_count);
    hdmx_count = hdmx ? o.hdmx_count : 0;
    hdmx_fallback = CopyBlock(o.hdmx_fallback, o.hdmx_fallback_count);
    hdmx_fallback_count = hdmx_fallback ? o.hdmx_fallback_count : 0;
  }
  if (groups & TTINFO_GASP) {
    FreeBlock(gasp);
    gasp_count = 0;
    gasp = CopyBlock(o.gasp, o.gasp_count);
    gasp_count = gasp ? o.gasp_count : 0;
  }
  if (groups & TTINFO_VDMX) {
    FreeBlock(vdmx);
    vdmx_count = 0;
    vdmx = CopyBlock(o.vdmx, o.vdmx_count);
    vdmx_count = vdmx ? o.vdmx_count : 0;
  }
  if (groups & TTINFO_HINTING) {
    hstem_data.Assign(&o.hstem_data);
    vstem_data.Assign(&o.vstem_data);
    top_zones.Assign(&o.top_zones);
    bottom_zones.Assign(&o.bottom_zones);
    zone_deltas.Assign(&o.zone_deltas);
    stem_snap_precision = o.stem_snap_precision;
    zoneppm = o.zoneppm;
    codeppm = o.codeppm;
    dropoutppm = o.dropoutppm;
  }
  if (groups & TTINFO_METRICS) {
    hhea_line_gap = o.hhea_line_gap;
    hhea_ascender = o.hhea_ascender;
    hhea_descender = o.hhea_descender;
    os2_us_weight_class = o.os2_us_weight_class;
    os2_us_width_class = o.os2_us_width_class;
    os2_fs_type = o.os2_fs_type;
    os2_y_subscript_x_size = o.os2_y_subscript_x_size;
    os2_y_subscript_y_size = o.os2_y_subscript_y_size;
    os2_y_subscript_x_offset = o.os2_y_subscript_x_offset;
    os2_y_subscript_y_offset = o.os2_y_subscript_y_offset;
    os2_y_superscript_x_size = o.os2_y_superscript_x_size;
    os2_y_superscript_y_size = o.os2_y_superscript_y_size;
    os2_y_superscript_x_offset = o.os2_y_superscript_x_offset;
    os2_y_superscript_y_offset = o.os2_y_superscript_y_offset;
    os2_y_strikeout_size = o.os2_y_strikeout_size;
    os2_y_strikeout_position = o.os2_y_strikeout_position;
    os2_s_typo_ascender = o.os2_s_typo_ascender;
    os2_s_typo_descender = o.os2_s_typo_descender;
    os2_s_typo_line_gap = o.os2_s_typo_line_gap;
    os2_fs_selection = o.os2_fs_selection;
    os2_x_avg_width = o.os2_x_avg_width;
    os2_us_win_ascent = o.os2_us_win_ascent;
    os2_us_win_descent = o.os2_us_win_descent;
  }
  // Besides head fields, this group carries the OS/2 family class, panose and range bits.
  // head_units_per_em is copied as is, with no value rescaled.
  if (groups & TTINFO_HEAD) {
    head_creation[0] = o.head_creation[0];
    head_creation[1] = o.head_creation[1];
    os2_s_family_class = o.os2_s_family_class;
    std::memcpy(os2_panose, o.os2_panose, sizeof os2_panose);
    os2_ul_code_page_range1 = o.os2_ul_code_page_range1;
    os2_ul_code_page_range2 = o.os2_ul_code_page_range2;
    std::memcpy(os2_ul_unicode_range, o.os2_ul_unicode_range, sizeof os2_ul_unicode_range);
    head_flags = o.head_flags;
    head_units_per_em = o.head_units_per_em;
    head_mac_style = o.head_mac_style;
    head_lowest_rec_ppem = o.head_lowest_rec_ppem;
    head_font_direction_hint = o.head_font_direction_hint;
  }
}

int32_t TT_INFO::FindZoneDelta(int32_t zone, int32_t ppm) const {
  // Returns the first matching entry.
  for (int32_t i = 0; i < zone_deltas.count; ++i)
    if (zone_deltas.data[i].Is(zone, ppm)) return i;
  return -1;
}

void TT_INFO::SetZoneDelta(int32_t zone, int32_t ppm, int32_t delta) {
  int32_t i = FindZoneDelta(zone, ppm);
  if (i < 0) {
    // Only the low 16 bits of delta count: 65536 narrows to 0 and, like 0, adds nothing or removes
    // the entry.
    if (int16_t(delta) == 0) return;
    ZONE_DELTA d;
    d.Set(zone, ppm, delta);
    zone_deltas.Append(&d, 1);
  } else if (int16_t(delta) == 0) {
    zone_deltas.Delete(i, 1, true);
  } else {
    zone_deltas.data[i].delta = int16_t(delta);
  }
}

// Negative pid, eid or lid act as wildcards through Matches; the first match wins.
int32_t TT_INFO::FindName(int32_t pid, int32_t eid, int32_t lid, int32_t nid) const {
  for (int32_t i = 0; i < fontnames.count; ++i)
    if (fontnames.data[i]->Matches(pid, eid, lid, nid)) return i;
  return -1;
}

int32_t TT_INFO::SetName(int32_t pid, int32_t eid, int32_t lid, int32_t nid, const char* text) {
  auto record = std::make_unique<NAME_RECORD>();
  // pid is assigned before SetString because it selects two- or four-digit escape decoding.
  record->pid = uint16_t(pid);
  record->eid = uint16_t(eid);
  record->lid = uint16_t(lid);
  record->nid = uint16_t(nid);
  record->SetString(text);
  // A null text or one that decodes to nothing adds no record and leaves any existing record with
  // these IDs in place.
  if (record->name == nullptr) return fontnames.count - 1;
  // The lookup uses the narrowed unsigned IDs, so every ID must match exactly: a pid of -1 is
  // stored and searched as 65535.
  int32_t i = FindName(record->pid, record->eid, record->lid, record->nid);
  if (i >= 0) {
    // An existing record with the same IDs is replaced at its index.
    fontnames.Replace(i, std::move(record));
    return i;
  }
  return fontnames.Adopt(std::move(record));
}
