// What a font needs beyond its outlines to become a TrueType or OpenType
// font: standard stems and alignment zones of the visual TrueType hinting,
// the name table, the cmap subtables to generate, the font programs, the
// 'maxp' hinting limits, the 'head', 'hhea' and 'OS/2' values and the
// 'gasp', 'hdmx' and 'VDMX' data.
#pragma once
#include <cstdint>

#include "model/containers/array.h"
#include "model/containers/exarray.h"
#include "model/containers/owned_ptr_array.h"
#include "model/font/name_record.h"
#include "model/font/tt_stem.h"
#include "model/font/tt_subrecords.h"

struct FONT_INFO;
struct PS_HINTING;

// The groups of TT_INFO::Assign.
enum : int32_t {
  TTINFO_HINTING = 0x1,   // stems, zones, zone deltas and the hinting sizes
  TTINFO_PROGRAMS = 0x2,  // prep, fpgm, cvt and the 'maxp' values
  TTINFO_NAMES = 0x4,
  TTINFO_CMAPS = 0x8,
  TTINFO_HDMX = 0x10,
  TTINFO_VDMX = 0x20,
  TTINFO_GASP = 0x40,
  TTINFO_METRICS = 0x80,  // 'hhea' and 'OS/2' metrics
  TTINFO_HEAD = 0x100,    // 'head' values, classes, PANOSE and ranges
  TTINFO_ALL = 0xFFFF,
};

class TT_INFO {
public:
  EXARRAY<TT_STEM> hstem_data;  // measured along y
  EXARRAY<TT_STEM> vstem_data;  // measured along x
  EXARRAY<TT_ZONE> top_zones;
  EXARRAY<TT_ZONE> bottom_zones;
  OWNED_PTR_ARRAY<NAME_RECORD> fontnames;
  OWNED_PTR_ARRAY<CMAP_RECORD> cmaptables;
  EXARRAY<ZONE_DELTA> zone_deltas;
  // Owned byte blocks with their lengths; none with length 0.
  uint8_t* prep = nullptr;
  uint8_t* fpgm = nullptr;
  uint8_t* cvt = nullptr;
  int32_t prep_length = 0;
  int32_t fpgm_length = 0;
  int32_t cvt_length = 0;
  int32_t max_zones = 0;
  int32_t max_twilight_points = 0;
  int32_t max_storage = 0;
  int32_t max_function_defs = 0;
  int32_t max_instruction_defs = 0;
  int32_t max_stack_elements = 0;
  // 'head' flags in the low 16 bits; above them switches of the generator
  // (0x40000: add the standard characters).
  uint32_t head_flags = 0;
  uint16_t head_units_per_em = 0;
  uint16_t head_mac_style = 0;
  uint16_t stem_snap_precision = 0;  // shown divided by 4
  uint16_t zoneppm = 0;              // zones aligned up to this size
  uint16_t codeppm = 0;              // instructions not executed above this size
  uint16_t dropoutppm = 0;           // size limit of dropout control
  int16_t hhea_line_gap = 0;
  int16_t hhea_ascender = 0;
  int16_t hhea_descender = 0;
  int32_t head_lowest_rec_ppem = 0;
  int32_t head_font_direction_hint = 0;
  int32_t head_creation[2] = {0, 0};  // Mac date, low word first
  uint16_t os2_us_weight_class = 0;
  uint16_t os2_us_width_class = 0;
  int32_t os2_fs_type = 0;
  int32_t os2_y_subscript_x_size = 0;
  int32_t os2_y_subscript_y_size = 0;
  int32_t os2_y_subscript_x_offset = 0;
  int32_t os2_y_subscript_y_offset = 0;
  int32_t os2_y_superscript_x_size = 0;
  int32_t os2_y_superscript_y_size = 0;
  int32_t os2_y_superscript_x_offset = 0;
  int32_t os2_y_superscript_y_offset = 0;
  int32_t os2_y_strikeout_size = 0;
  int32_t os2_y_strikeout_position = 0;
  int32_t os2_s_family_class = 0;
  uint32_t os2_ul_code_page_range1 = 0;
  uint32_t os2_ul_code_page_range2 = 0;
  uint32_t os2_ul_unicode_range[4] = {0, 0, 0, 0};
  uint8_t os2_panose[10] = {};
  int32_t os2_s_typo_ascender = 0;
  int32_t os2_s_typo_descender = 0;
  int32_t os2_s_typo_line_gap = 0;
  int32_t os2_x_avg_width = 0;
  uint16_t os2_fs_selection = 0;
  uint16_t os2_us_win_ascent = 0;
  uint16_t os2_us_win_descent = 0;
  TT_GASP* gasp = nullptr;
  int32_t gasp_count = 0;
  uint8_t hdmx_count = 0;
  uint8_t* hdmx = nullptr;  // sizes of the 'hdmx' table
  uint8_t hdmx_fallback_count = 0;
  uint8_t* hdmx_fallback = nullptr;  // the sizes used when hdmx is empty
  int32_t vdmx_count = 0;
  TT_VDMX* vdmx = nullptr;

  // Empty arrays and the defaults for 2048 units per em.
  TT_INFO();
  ~TT_INFO();
  TT_INFO(const TT_INFO&) = delete;
  TT_INFO& operator=(const TT_INFO&) = delete;

  // Deletes the name and cmap records and frees every block.
  void FreeData();
  // The defaults for u units per em; the name and cmap tables are kept.
  void SetDefaults(int32_t u);
  // Rescales the OS/2 metrics to n units per em and drops the programs and
  // 'VDMX' data. n outside 1 to 65535 changes nothing; from an old value of
  // 0 nothing is rescaled.
  void SetUnitsPerEm(int32_t n);
  // Drops the programs and 'maxp' values and rescales the metrics to n
  // units per em.
  void ClearHinting(int32_t n);
  int32_t HasHintingData() const;
  int32_t Equals(const TT_INFO& other) const;
  // Copies the groups (TTINFO_*) of other.
  void Assign(const TT_INFO& other, int32_t groups);
  // The zones from the blue values of a master: the first pair is the
  // bottom zone "b: 0", the others top zones "t: n", the other blues bottom
  // zones "b: n". What FONT::MakeTrueTypeZones does with the font's first
  // master and information record.
  void MakeZones(const PS_HINTING& master, const FONT_INFO& info);

  // Brings the 2- to 5-pixel sizes of stems of similar size together, each
  // size on its own, over both stem lists (font_stems.cpp).
  void UnifyStemPpms();
  // The first stem of that width, or -1.
  int32_t FindHorizontalStem(int32_t width) const;
  int32_t FindVerticalStem(int32_t width) const;

  // Zone deltas: at most one per (zone, ppm), none with delta 0.
  int32_t FindZoneDelta(int32_t zone, int32_t ppm) const;
  void SetZoneDelta(int32_t zone, int32_t ppm, int32_t delta);

  // Names: the first record matching (negative: any pid, eid, lid), or -1.
  int32_t FindName(int32_t pid, int32_t eid, int32_t lid, int32_t nid) const;
  // Stores the text (escapes decoded) under the IDs, replacing a record of
  // the same IDs. Answers the record's index; for a text that decodes to
  // nothing, stores nothing and answers the count - 1.
  int32_t SetName(int32_t pid, int32_t eid, int32_t lid, int32_t nid, const char* text);
};
