// The glyph lists, class definitions and value records that layout rules
// are made of: an item naming one glyph of the font (OT_GLYPH), an ordered
// glyph list (OT_COVERAGE, read from a Coverage table and also used as the
// glyph sequence lookups are applied to), glyphs with class values
// (OT_CLASSDEFINITION, from a ClassDef table) and a positioning value
// record (OT_VALUE).
//
// Readers take glyph ids through OT_BUFFER::RemapGlyph and throw
// OT_EXCEPTION (-101 an unsupported format, -100 past the end); counts go
// through the buffer's bounded-count check.
#pragma once

#include <cstdint>
#include <string>

#include "model/containers/exarray.h"
#include "model/layout/ot_object.h"

class FONT;
class OT_BUFFER;
class OT_DATA;

constexpr int32_t kOtErrFormat = -101;  // an unsupported Coverage, ClassDef or subtable format
constexpr uint32_t kReasonOtListFormat = 64400;
constexpr uint32_t kReasonOtSubtableFormat = 64401;
constexpr uint32_t kReasonOtSequences = 64402;
constexpr uint32_t kReasonOtFeatureIndex = 64403;

// Appends one item, doubling the storage when it is full: lists grow one
// item at a time to many thousands while ranges are read.
template <class T>
void AppendGrowing(EXARRAY<T>& list, const T& item) {
  if (list.count == list.capacity) list.Reserve(list.capacity < 8 ? 8 : list.capacity * 2);
  list.Append(&item, 1);
}

// One item of a glyph list. A plain record.
struct OT_GLYPH {
  // 32-bit, so that fonts of more than 32,767 glyphs keep their ids.
  int32_t name_index;   // position in the glyph-name table, -1 none
  int32_t glyph_index;  // font glyph index, -1 none
  char name[64];
  uint16_t glyph_class;  // 0 none, 1 base, 2 ligature, 3 mark

  void Clear();
  // Keeps the first 63 characters and looks up the name index; a null name
  // changes nothing. The font glyph index stays.
  void SetName(const char* text);
  // Binds the item to font glyph n: its name (an unnamed glyph of the font
  // is named first), class and index; ids past the font take "_n".
  void SetFromFont(FONT* font, int32_t n);
  bool Equals(const OT_GLYPH& other) const;
  void WriteName(std::string& out) const { out += name; }
};

// A glyph list; also the glyph sequence of Apply.
class OT_COVERAGE : public OT_OBJECT {
 public:
  EXARRAY<OT_GLYPH> items;
  int32_t class_index = -1;    // class record that stands for the list, -1 inline
  int32_t context_group = -1;  // numbering of the VOLT writer

  OT_COVERAGE() = default;
  // Glyph names separated by space, comma, newline or tab.
  explicit OT_COVERAGE(const char* text);

  // Reads a Coverage table at offset and appends its glyphs. Format 2
  // ranges go up to the font's last glyph (65535 without a font); a range
  // ending below its start adds nothing.
  void Read(OT_BUFFER& reader, uint32_t offset, FONT* font);
  void CopyFrom(const OT_COVERAGE& other);
  bool Equals(const OT_COVERAGE& other) const;
  // True when this list has at least count items and its first count equal
  // the sequence's items from start on; false when the sequence ends first.
  bool MatchesAt(const OT_COVERAGE& sequence, int32_t start, int32_t count) const;
  int32_t IndexOf(const OT_GLYPH& item) const;
  int32_t FindGlyphIndex(int32_t glyphIndex) const;
  int32_t BindToFont(FONT* font);
  // Joining position of item i: 1 initial, 2 final, 4 medial, 8 isolated,
  // 0 for none; glyph s ends a word.
  int32_t PositionClass(int32_t i, int32_t separator) const;
  // Feature-file glyph text; mode 0 no brackets, 1 brackets unless one
  // glyph, 2 brackets always. A class writes "@name" only from item 0.
  void WriteText(std::string& out, const OT_DATA* data, int32_t from, int32_t count, int32_t mode) const;

  int32_t Count() const { return items.count; }
  const OT_GLYPH& At(int32_t i) const { return items.data[i]; }
  void Add(const OT_GLYPH& item) { AppendGrowing(items, item); }
  // Appends the item for font glyph n.
  void AddGlyph(FONT* font, int32_t n);
  void AppendRange(const OT_COVERAGE& from, int32_t start, int32_t count);
};

class OT_CLASSDEFINITION : public OT_OBJECT {
 public:
  EXARRAY<OT_GLYPH> items;
  EXARRAY<uint16_t> classes;  // class value of item i

  void Read(OT_BUFFER& reader, uint32_t offset, FONT* font);
  // Appends the items of that class in item order; the number appended.
  int32_t GlyphsOfClass(OT_COVERAGE& list, uint16_t value) const;
  int32_t CountClasses() const;
  uint16_t MaxClass() const;
};

class OT_VALUE : public OT_TAGOBJECT {
 public:
  int16_t x_placement = 0;
  int16_t y_placement = 0;
  int16_t x_advance = 0;
  int16_t y_advance = 0;
  int16_t x_placement_device = 0;
  int16_t y_placement_device = 0;
  int16_t x_advance_device = 0;
  int16_t y_advance_device = 0;
  int16_t further[4] = {0, 0, 0, 0};

  OT_VALUE() = default;
  OT_VALUE(const OT_VALUE& other) : OT_TAGOBJECT() { *this = other; }
  OT_VALUE& operator=(const OT_VALUE& other);

  void Clear();
  // One field per set bit 0x0001 to 0x0800 in bit order, from position;
  // the reader is left after the record.
  void Read(OT_BUFFER& reader, uint32_t position, uint16_t format);
  bool IsEmpty() const;
  void WriteFull(std::string& out) const;
  void WriteAdvance(std::string& out) const;
  void WriteCompact(std::string& out) const;
};
