// The 'kern' table of TrueType and AAT fonts: both table headers, the
// horizontal subtables of formats 0 (pair list), 2 (class table) and 3
// (compact class table) kept to answer the kerning of a glyph pair per
// tuple index, and each class subtable turned at once into a class pair
// lookup of the "kern" feature of the layout data.
//
// The table comes from a font file: every count, offset, class value and
// index is checked against the subtable; a value that points outside it
// answers 0 and makes no rule.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/containers/exarray.h"
#include "model/layout/ot_buffer.h"

class FONT;
class OT_DATA;

class CAATKerningTable {
 public:
  int32_t tuple_index = 0;  // 0 for the older table header

  virtual ~CAATKerningTable() = default;
  // The kerning of the pair in the table's units, 0 when none.
  virtual int16_t GetKerning(int32_t left, int32_t right) const = 0;
};

class CAATKerningTableFmt0 : public CAATKerningTable {
 public:
  struct PAIR {
    uint16_t left;
    uint16_t right;
    int16_t value;
  };
  uint16_t pair_count = 0;  // as kept: at most what the subtable's length holds
  uint16_t search_range = 0;
  uint16_t entry_selector = 0;
  uint16_t range_shift = 0;
  std::vector<PAIR> pairs;  // ordered by left, then right glyph

  int16_t GetKerning(int32_t left, int32_t right) const override;
};

class CAATKerningTableFmt2 : public CAATKerningTable {
 public:
  uint16_t row_width = 0;
  uint16_t left_offset = 0;
  uint16_t right_offset = 0;
  uint16_t array_offset = 0;
  uint16_t left_first = 0;
  uint16_t left_count = 0;
  uint32_t left_values = 0;   // position of the left class values in the copy
  uint16_t right_first = 0;
  uint16_t right_count = 0;
  uint32_t right_values = 0;
  uint32_t array_position = 0;
  std::vector<uint8_t> copy;  // the whole subtable, header included; big-endian

  // Big-endian 16-bit value at a position of the copy; false outside it.
  bool At(uint64_t position, uint16_t& value) const;
  // The class value of a glyph in the left (or right) class table; false
  // for a glyph outside the table or a value outside the copy.
  bool LeftClass(int32_t glyph, uint16_t& value) const;
  bool RightClass(int32_t glyph, uint16_t& value) const;
  int16_t GetKerning(int32_t left, int32_t right) const override;
};

class CAATKerningTableFmt3 : public CAATKerningTable {
 public:
  uint16_t glyph_count = 0;
  uint8_t kern_value_count = 0;
  uint8_t left_class_count = 0;
  uint8_t right_class_count = 0;
  std::vector<uint8_t> kern_values;   // big-endian signed 16-bit values
  std::vector<uint8_t> left_classes;  // one per glyph
  std::vector<uint8_t> right_classes;
  std::vector<uint8_t> kern_index;    // left class major

  // The value of a left class and right class pair; 0 for an index outside
  // the arrays.
  int16_t ClassValue(int32_t leftClass, int32_t rightClass) const;
  int16_t GetKerning(int32_t left, int32_t right) const override;
};

// Where a "kern" feature made for converted subtables goes: its script and
// that script's default language system.
struct AAT_KERN_SCRIPT {
  const char* script = "latn";
  const char* language = "DFLT";
};

// Reads a whole 'kern' table. The caller points the buffer at the table's
// bytes (SetData), which must outlive the reader.
class AATKerningReader : public OT_BUFFER {
 public:
  std::vector<std::unique_ptr<CAATKerningTable>> subtables;  // kept, in table order
  bool keep = true;                // false: subtables are converted, not kept
  AAT_KERN_SCRIPT kern_script;     // of a "kern" feature the conversion makes

  // Keeps the horizontal subtables of formats 0, 2 and 3 whose variation
  // bit equals variationKey (1 when the font has 'fvar'; -1 any), and turns each
  // class subtable into a class pair lookup of layout's "kern" feature
  // (made set to 1 then). Answers the table's subtable count. A read past
  // the table's end throws OT_EXCEPTION -100; what was kept and added to the
  // layout before stays.
  int32_t Read(FONT* font, OT_DATA* layout, int32_t variationKey, int32_t* made);
  // The kerning of the pair in the first kept subtable of that tuple index,
  // 0 when none has it.
  int32_t GetKerning(int32_t left, int32_t right, int32_t tuple) const;
};

// The class pair lookup of a class subtable under layout's "kern" feature
// (made when absent, in the script given). Values are scaled from the
// table's units per em to the font's.
void ConvertAATKernFormat2(const CAATKerningTableFmt2& table, FONT* font, OT_DATA* layout,
                           const AAT_KERN_SCRIPT& where = AAT_KERN_SCRIPT());
void ConvertAATKernFormat3(const CAATKerningTableFmt3& table, FONT* font, OT_DATA* layout,
                           const AAT_KERN_SCRIPT& where = AAT_KERN_SCRIPT());
