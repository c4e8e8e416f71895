/*
 * Builds glyph items and the lists made of them. OT_GLYPH ties one glyph's name, name-table index,
 * font index and layout class together. OT_COVERAGE is an ordered list of these items, and
 * OT_CLASSDEFINITION pairs each item with a class value. OT_VALUE holds a positioning record. The
 * Read methods take big-endian coverage, class-definition and value records through an OT_BUFFER,
 * pass each stored id through the buffer's glyph map, and turn it into an item with SetFromFont.
 * That call can give names to the font's nameless glyphs. The remaining methods compare, search,
 * and write these lists as feature-file text.
 */
#include "model/layout/ot_glyphs.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_buffer.h"
#include "model/layout/ot_data.h"
#include "model/text/nametable.h"

namespace {

// Copies at most 63 characters plus the terminator, so the target must hold 64 bytes.
void CopyName(char* target, const char* source) {
  size_t n = std::strlen(source);
  if (n > 63) n = 63;
  std::memcpy(target, source, n);
  target[n] = 0;
}

void AppendNumber(std::string& out, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// "_n", the name of an item for a glyph id the font has no name for.
void FallbackName(char* target, int32_t n) {
  // For example, id 12 gives "_12" and id -1 gives "_-1". Digits are written no further than
  // target + 24.
  target[0] = '_';
  const auto result = std::to_chars(target + 1, target + 24, n);
  *result.ptr = 0;
}

}  // namespace

void OT_GLYPH::Clear() {
  name_index = -1;
  glyph_index = -1;
  name[0] = 0;
  glyph_class = 0;
}

// A null text leaves the item as it is. The index comes from the current name table, and is -1
// when there is no table or the name is not in it.
void OT_GLYPH::SetName(const char* text) {
  if (text == nullptr) return;
  CopyName(name, text);
  const NAMETABLE* table = CurrentNameTable();
  const int32_t found = table != nullptr ? table->FindName(name) : -1;
  name_index = found >= 0 ? found : -1;
}

// A null font leaves the item untouched, not even cleared. A glyph the font does not give keeps
// the fallback name "_n".
void OT_GLYPH::SetFromFont(FONT* font, int32_t n) {
  if (font == nullptr) return;
  Clear();
  glyph_index = n >= 0 ? n : -1;
  GLYPH* glyph = font->GetGlyph(n);
  char fallback[32];
  FallbackName(fallback, n);
  if (glyph == nullptr) {
    CopyName(name, fallback);
    return;
  }
  if (glyph->anchors != nullptr) glyph_class = uint16_t(glyph->anchors->glyphClass);
  // Only a glyph without a name is named: reading the same tables twice
  // then changes the font once.
  if (glyph->name == nullptr || glyph->name[0] == 0) {
    char made[64];
    CopyName(made, fallback);
    const NAMETABLE* table = CurrentNameTable();
    // Tries the glyph's Unicode values in order (at most 64, stopping at the first one that is not
    // positive). It takes the first name the name table gives that no glyph of the font already
    // has. Without one, the glyph gets "_n".
    for (int32_t u = 0; u < 64 && table != nullptr; u++) {
      const int32_t code = glyph->GetUnicode(u);
      if (code <= 0) break;
      char candidate[64];
      int32_t taken = -1;
      if (table->UnicodeToName(candidate, int32_t(sizeof candidate), code) == 1 &&
          !font->FindGlyph(candidate, &taken, 0)) {
        CopyName(made, candidate);
        break;
      }
    }
    glyph->SetName(made, 0);
    // The font's name index no longer matches once a glyph is renamed.
    font->InvalidateNameIndex();
  }
  SetName(glyph->name);
}

// Name-table indexes decide when both are known; otherwise the names are compared as text.
bool OT_GLYPH::Equals(const OT_GLYPH& other) const {
  if (name_index >= 0 && other.name_index >= 0) return name_index == other.name_index;
  return std::strcmp(name, other.name) == 0;
}

// Words are split at blank, comma, line feed and tab. For example, "a, b\tc" gives three items. A
// null or empty text gives an empty list.
OT_COVERAGE::OT_COVERAGE(const char* text) {
  if (text == nullptr) return;
  std::string word;
  for (const char* p = text;; p++) {
    const char c = *p;
    if (c == 0 || c == ' ' || c == ',' || c == '\n' || c == '\t') {
      if (!word.empty()) {
        OT_GLYPH item;
        item.Clear();
        item.SetName(word.c_str());
        Add(item);
        word.clear();
      }
      if (c == 0) break;
    } else {
      word += c;
    }
  }
}

void OT_COVERAGE::AddGlyph(FONT* font, int32_t n) {
  OT_GLYPH item;
  item.Clear();
  if (font != nullptr) {
    item.SetFromFont(font, n);
  } else {
    item.glyph_index = n >= 0 ? n : -1;
    FallbackName(item.name, n);
  }
  Add(item);
}

void OT_COVERAGE::AppendRange(const OT_COVERAGE& from, int32_t start, int32_t count) {
  for (int32_t i = start; i < start + count && i < from.Count(); i++) Add(from.At(i));
}

// Each stored id goes through RemapGlyph, which may rewrite its bytes in the block. Format 1 is an
// array of ids and format 2 is ranges of ids; any other format throws.
void OT_COVERAGE::Read(OT_BUFFER& reader, uint32_t offset, FONT* font) {
  const uint16_t format = reader.ReadUShort(offset);
  if (format == 1) {
    const uint16_t count = reader.ReadUShort();
    // The count was checked against the bytes left, so the reservation is bounded by the table's
    // size.
    reader.CheckCount(count, 2);
    items.ReserveExact(items.count + count);
    for (uint32_t i = 0; i < count; i++) AddGlyph(font, reader.RemapGlyph(reader.ReadUShort()));
  } else if (format == 2) {
    const uint16_t count = reader.ReadUShort();
    reader.CheckCount(count, 6);
    // A range never runs past the font's last glyph: a hostile range of
    // 65,536 glyphs per record must not make millions of items.
    const int32_t last = font != nullptr ? font->GlyphCount() - 1 : 0xFFFF;
    // Room for every glyph of the ranges at once (a first pass over the
    // records, ids as stored: mapping them is the second pass's).
    const uint32_t records = reader.position;
    // First pass: counts the glyphs the ranges hold after clamping to the last glyph, so one
    // reservation covers them all.
    int64_t total = 0;
    for (uint32_t i = 0; i < count; i++) {
      const int32_t start = reader.ReadUShort();
      const int32_t end = std::min<int32_t>(reader.ReadUShort(), last);
      reader.ReadUShort();
      if (end >= start) total += end - start + 1;
    }
    // The reservation grows the list by at most 65,536 items, whatever the records claim.
    items.ReserveExact(int32_t(std::min<int64_t>(items.count + total, int64_t(items.count) + 0x10000)));
    reader.Seek(records);
    for (uint32_t i = 0; i < count; i++) {
      if (!reader.glyph_map.empty()) {
        // Each stored id of the range on its own: the map may reorder.
        const int32_t start = reader.ReadUShort();
        const int32_t end = std::min<int32_t>(reader.ReadUShort(), last);
        reader.ReadUShort();  // start coverage index
        for (int32_t g = start; g <= end; g++) AddGlyph(font, reader.MapGlyph(uint16_t(g)));
        continue;
      }
      // Without a map, RemapGlyph gives each id back unchanged, so the range runs over stored ids
      // up to the clamped end. A range whose end comes before its start adds nothing.
      const int32_t start = reader.RemapGlyph(reader.ReadUShort());
      int32_t end = reader.RemapGlyph(reader.ReadUShort());
      reader.ReadUShort();  // start coverage index
      if (end > last) end = last;
      for (int32_t g = start; g <= end; g++) AddGlyph(font, g);
    }
  } else {
    reader.Fail(kOtErrFormat, kReasonOtListFormat);
  }
}

// The class and context-group numbers are copied along with the items.
void OT_COVERAGE::CopyFrom(const OT_COVERAGE& other) {
  items.RemoveAll();
  items.Append(other.items.data, other.items.count);
  class_index = other.class_index;
  context_group = other.context_group;
}

bool OT_COVERAGE::Equals(const OT_COVERAGE& other) const {
  if (Count() != other.Count()) return false;
  for (int32_t i = 0; i < Count(); i++)
    if (!At(i).Equals(other.At(i))) return false;
  return true;
}

// Compares the first count items of this list with sequence from start. False when this list is
// shorter than count, start is negative, or the sequence runs out. A count of 0 with start >= 0 is
// true.
bool OT_COVERAGE::MatchesAt(const OT_COVERAGE& sequence, int32_t start, int32_t count) const {
  if (Count() < count || start < 0) return false;
  for (int32_t i = 0; i < count; i++) {
    if (start + i >= sequence.Count()) return false;
    if (!At(i).Equals(sequence.At(start + i))) return false;
  }
  return true;
}

int32_t OT_COVERAGE::IndexOf(const OT_GLYPH& item) const {
  for (int32_t i = 0; i < Count(); i++)
    if (At(i).Equals(item)) return i;
  return -1;
}

int32_t OT_COVERAGE::FindGlyphIndex(int32_t glyphIndex) const {
  for (int32_t i = 0; i < Count(); i++)
    if (At(i).glyph_index == glyphIndex) return i;
  return -1;
}

int32_t OT_COVERAGE::BindToFont(FONT* font) {
  for (int32_t i = 0; i < Count(); i++) items.data[i].SetFromFont(font, items.data[i].glyph_index);
  return Count();
}

// Returns 0 for an out-of-range position or a separator, 8 for an isolated glyph, 4 for a medial
// one, 1 for an initial one and 2 for a final one. For example, a word of three base glyphs gives
// 1, 4, 2.
int32_t OT_COVERAGE::PositionClass(int32_t i, int32_t separator) const {
  if (i < 0 || i >= Count() || At(i).glyph_index == separator) return 0;
  if (Count() == 1) return 8;
  // A neighbour is a base or unclassed glyph; ligatures and marks are
  // stepped over, a separator ends the word.
  const auto neighbour = [&](int32_t from, int32_t step) {
    for (int32_t k = from; k >= 0 && k < Count(); k += step) {
      const OT_GLYPH& g = At(k);
      if (g.glyph_index == separator) return false;
      if (g.glyph_class == 0 || g.glyph_class == 1) return true;
    }
    return false;
  };
  const bool left = neighbour(i - 1, -1);
  const bool right = neighbour(i + 1, 1);
  if (left && right) return 4;
  if (right) return 1;
  if (left) return 2;
  return 8;
}

// A list that is a class writes "@name", and only when asked from position 0. Mode 0 writes bare
// names separated by blanks, mode 1 adds brackets unless there is a single glyph, and mode 2
// always adds brackets. For example, three glyphs in mode 1 give "[a b c]".
void OT_COVERAGE::WriteText(std::string& out, const OT_DATA* data, int32_t from, int32_t count,
                            int32_t mode) const {
  if (class_index >= 0) {
    if (from == 0 && data != nullptr && class_index < data->classes.count) {
      out += '@';
      out += data->classes.data[class_index].name;
    }
    return;
  }
  int32_t end = Count();
  if (count >= 0 && int64_t(from) + count < end) end = from + count;
  // A negative count means to the end, but only when starting at 0. An empty or inverted span
  // writes nothing.
  if ((count < 0 && from > 0) || from >= end || from < 0) return;
  if (end - from == 1 && mode != 2) {
    At(from).WriteName(out);
    return;
  }
  if (mode != 0) out += '[';
  for (int32_t i = from; i < end; i++) {
    if (i > from) out += ' ';
    At(i).WriteName(out);
  }
  if (mode != 0) out += ']';
}

// Each item is appended to items and its class value to classes at the same position, so the two
// arrays stay parallel. Unknown formats throw.
void OT_CLASSDEFINITION::Read(OT_BUFFER& reader, uint32_t offset, FONT* font) {
  const auto add = [&](int32_t glyph, uint16_t value) {
    OT_GLYPH item;
    item.Clear();
    if (font != nullptr) {
      item.SetFromFont(font, glyph);
    } else {
      item.glyph_index = glyph;
      FallbackName(item.name, glyph);
    }
    AppendGrowing(items, item);
    AppendGrowing(classes, value);
  };
  const uint16_t format = reader.ReadUShort(offset);
  const bool mapped = !reader.glyph_map.empty();
  if (format == 1 && mapped) {
    // Each stored id of the array on its own: the map may reorder.
    const int32_t start = reader.ReadUShort();
    const uint16_t count = reader.ReadUShort();
    reader.CheckCount(count, 2);
    // Each id is start + i as stored, mapped on its own, and the walk stops at 0xFFFF.
    for (int32_t i = 0; i < count && start + i <= 0xFFFF; i++)
      add(reader.MapGlyph(uint16_t(start + i)), reader.ReadUShort());
  } else if (format == 1) {
    // Without a map, only the start is remapped; the ids then run on consecutively from it.
    const int32_t start = reader.RemapGlyph(reader.ReadUShort());
    const uint16_t count = reader.ReadUShort();
    reader.CheckCount(count, 2);
    for (int32_t i = 0; i < count; i++) add(start + i, reader.ReadUShort());
  } else if (format == 2 && mapped) {
    const uint16_t count = reader.ReadUShort();
    reader.CheckCount(count, 6);
    const int32_t last = font != nullptr ? font->GlyphCount() - 1 : 0xFFFF;
    for (uint32_t i = 0; i < count; i++) {
      const int32_t start = reader.ReadUShort();
      const int32_t end = std::min<int32_t>(reader.ReadUShort(), last);
      const uint16_t value = reader.ReadUShort();
      for (int32_t g = start; g <= end; g++) add(reader.MapGlyph(uint16_t(g)), value);
    }
  } else if (format == 2) {
    const uint16_t count = reader.ReadUShort();
    reader.CheckCount(count, 6);
    const int32_t last = font != nullptr ? font->GlyphCount() - 1 : 0xFFFF;
    for (uint32_t i = 0; i < count; i++) {
      const int32_t start = reader.RemapGlyph(reader.ReadUShort());
      int32_t end = reader.RemapGlyph(reader.ReadUShort());
      const uint16_t value = reader.ReadUShort();
      if (end > last) end = last;
      for (int32_t g = start; g <= end; g++) add(g, value);
    }
  } else {
    reader.Fail(kOtErrFormat, kReasonOtListFormat);
  }
}

// Appends every item whose class equals value to list, and answers how many it appended.
int32_t OT_CLASSDEFINITION::GlyphsOfClass(OT_COVERAGE& list, uint16_t value) const {
  int32_t n = 0;
  for (int32_t i = 0; i < items.count && i < classes.count; i++) {
    if (classes.data[i] != value) continue;
    list.Add(items.data[i]);
    n++;
  }
  return n;
}

// Counts distinct class values by marking each value in seen, so a repeated value counts once.
int32_t OT_CLASSDEFINITION::CountClasses() const {
  EXARRAY<uint8_t> seen;
  int32_t n = 0;
  for (int32_t i = 0; i < classes.count; i++) {
    uint8_t* mark = seen.At(classes.data[i]);
    if (*mark == 0) n++;
    *mark = 1;
  }
  return n;
}

uint16_t OT_CLASSDEFINITION::MaxClass() const {
  uint16_t most = 0;
  for (int32_t i = 0; i < classes.count; i++)
    if (classes.data[i] > most) most = classes.data[i];
  return most;
}

// Copies the tag and all twelve values.
OT_VALUE& OT_VALUE::operator=(const OT_VALUE& other) {
  if (this == &other) return *this;
  std::memcpy(tag, other.tag, 4);
  x_placement = other.x_placement;
  y_placement = other.y_placement;
  x_advance = other.x_advance;
  y_advance = other.y_advance;
  x_placement_device = other.x_placement_device;
  y_placement_device = other.y_placement_device;
  x_advance_device = other.x_advance_device;
  y_advance_device = other.y_advance_device;
  for (int i = 0; i < 4; i++) further[i] = other.further[i];
  return *this;
}

// The tag is left as it is.
void OT_VALUE::Clear() {
  x_placement = y_placement = x_advance = y_advance = 0;
  x_placement_device = y_placement_device = x_advance_device = y_advance_device = 0;
  for (int i = 0; i < 4; i++) further[i] = 0;
}

// Format bits 0 to 11 each select one 16-bit field, in the order of fields; bits above 11 are
// ignored. For example, format 0x0005 reads x_placement, then x_advance.
void OT_VALUE::Read(OT_BUFFER& reader, uint32_t position, uint16_t format) {
  Clear();
  reader.Seek(position);
  int16_t* fields[12] = {&x_placement,        &y_placement,        &x_advance,
                         &y_advance,          &x_placement_device, &y_placement_device,
                         &x_advance_device,   &y_advance_device,   &further[0],
                         &further[1],         &further[2],         &further[3]};
  for (int bit = 0; bit < 12; bit++)
    if (format & (1u << bit)) *fields[bit] = int16_t(reader.ReadUShort());
}

// Only the four metrics count; device and further values are ignored.
bool OT_VALUE::IsEmpty() const {
  return x_placement == 0 && y_placement == 0 && x_advance == 0 && y_advance == 0;
}

void OT_VALUE::WriteFull(std::string& out) const {
  out += '<';
  AppendNumber(out, x_placement);
  out += ' ';
  AppendNumber(out, y_placement);
  out += ' ';
  AppendNumber(out, x_advance);
  out += ' ';
  AppendNumber(out, y_advance);
  out += '>';
}

void OT_VALUE::WriteAdvance(std::string& out) const { AppendNumber(out, x_advance); }

// A record with only an x advance writes the bare number, for example "-50". Anything else writes
// all four metrics, for example "<10 0 0 0>".
void OT_VALUE::WriteCompact(std::string& out) const {
  if (x_placement == 0 && y_placement == 0 && y_advance == 0)
    WriteAdvance(out);
  else
    WriteFull(out);
}
