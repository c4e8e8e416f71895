// The font-wide PostScript and naming information of a font (and of every
// metrics record): the current weight vector, units per em, identifiers,
// name strings, style numbers, italic and underline values, the counts of
// the per-master hinting arrays, the Windows and PCL identifiers and the
// PANOSE bytes.
#pragma once
#include <cstdint>

#include "model/geometry/weights.h"

struct FONT_INFO {
  WEIGHTVECTOR weight_vector;
  uint16_t upm;
  int32_t unique_id;  // -1: none
  int32_t xuid[20];
  uint16_t xuid_num;  // xuid values in use, 0 to 20
  uint16_t version_major;
  uint16_t version_minor;
  // Owned texts (StrDup): none, or at least one character.
  char* version;
  char* notice;
  char* font_name;
  char* full_name;
  char* menu_name;
  char* apple_name;
  char* family_name;
  char* style_name;
  char* weight;
  char* width;
  char* copyright;
  char* source;
  char* pref_family_name;  // name ID 16
  char* pref_style_name;   // name ID 17
  char* mac_compatible;    // name ID 18
  char* sample_text;       // name ID 19
  char* license;           // name ID 13
  char* license_url;       // name ID 14
  char* trademark;         // name ID 7
  char* designer;          // name ID 9
  char* designer_url;      // name ID 12
  char* vendor_url;        // name ID 11
  char* tt_version;        // name ID 5
  char* tt_u_id;           // name ID 3
  char vendor[4];          // OS/2 vendor identifier, not terminated
  uint16_t font_style;     // 1 italic, 32 bold, 64 regular
  uint16_t year;
  int32_t weight_code;  // -1: not set
  int32_t is_fixed_pitch;
  double italic_angle;
  double slant_angle;
  int16_t underline_position;
  int16_t underline_thickness;
  int32_t auto_flex;  // Flex hints generated in Type 1 and OpenType PS fonts
  uint16_t fond_id;
  // Entries in use of each array of every PS_HINTING.
  int32_t blue_values_num;         // even, at most 14
  int32_t other_blues_num;         // at most 10
  int32_t family_blues_num;        // at most 14
  int32_t family_other_blues_num;  // at most 10
  int32_t stem_snap_h_num;         // 0 to 12
  int32_t stem_snap_v_num;         // 0 to 12
  uint16_t ms_charset;             // Windows character set; 2 marks a symbol font
  int32_t pcl_id;
  int32_t vp_id;
  int32_t ms_id;
  char* pcl_chars_set;
  uint8_t panose[10];

  // The defaults; vendor takes up to four characters of the option
  // VendorCode.
  FONT_INFO();
  ~FONT_INFO();
  FONT_INFO(const FONT_INFO&) = delete;
  FONT_INFO& operator=(const FONT_INFO&) = delete;

  // 1 when every field compared is equal (xuid only up to xuid_num; reals
  // exactly), else 0.
  int32_t Equals(const FONT_INFO& other) const;
  // Becomes a copy of other, texts duplicated.
  void Assign(const FONT_INFO& other);
  // upm = n, and the underline scaled from its defaults to n units per em.
  void SetUnitsPerEm(int32_t n);
  // font_style from weight_code and italic_angle.
  void UpdateStyle();
  // year and source from the copyright text (font_panose.cpp); nothing
  // without one.
  void ParseCopyright();

  // The 25 owned texts, in the order the record compares them.
  static char* FONT_INFO::* const kTexts[25];
};

// The table of Windows character sets shown by the Font Info dialog and
// generation: 20 rows of a number and a display name.
int32_t CharsetCount();
// Row i, 0 to 19; another index answers 0 and an empty name.
uint16_t CharsetValue(int32_t i);
const char* CharsetName(int32_t i);
