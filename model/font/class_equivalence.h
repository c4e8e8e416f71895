// Kerning (.keq) and metrics (.meq) equivalence files of the other font
// editor: each data line becomes a new kerning or metrics class of the font,
// its members named by single-byte character codes. The readers append the
// classes to the font and answer what the assistance panels add as rows.
// Fields, texts and member lists are strings of any length; malformed lines
// and codes without a glyph are skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FONT;

struct KERN_EQU_CLASS {
  int32_t class_index;  // in FONT::classes
  std::string label;    // the panel row's text: "_vlmleft5, A"
  int32_t first;        // 1 for a first-side (left) class
  int32_t second;       // 1 for a second-side (right) class
  int32_t key_glyph;    // the first member's glyph; -1 when it has none
};

struct METRIC_EQU_CLASS {
  int32_t class_index;
  std::string label;  // ".vlm7, A"
  int32_t copy_lsb, copy_rsb, copy_width;
  int32_t percent;     // 1: adjustment in percent; 0: in font units
  int32_t adjustment;  // percent as read, units as read times 8, toward zero
  int32_t key_glyph;
};

// The member codes of a parenthesised list, from the character after "(" up
// to the first ")" that is not escaped: blanks and "(" skipped; a backslash
// or apostrophe takes the next character literally; "a-c" is a range (from
// the previous member, 0 at the start, plus one); a range or escape cut off
// by the end of the list adds nothing.
std::vector<uint8_t> ParseCharacterSet(std::string_view list);

// Read whole texts (the first line is a title, ignored); classes named after
// their index in the font (the next free number when that name is taken).
// The caller runs FONT::UpdateGlyphClasses and tells the windows.
std::vector<KERN_EQU_CLASS> ReadKernEquText(FONT& font, std::string_view text);
std::vector<METRIC_EQU_CLASS> ReadMetricEquText(FONT& font, std::string_view text);
