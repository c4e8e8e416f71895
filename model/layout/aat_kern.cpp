// Reading the 'kern' table and turning its class subtables into class
// pair lookups of the layout data.
#include "model/layout/aat_kern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"

namespace {

// The two bytes are read most significant first and returned as signed; callers that need an
// unsigned value cast the result back.
int16_t BigEndian16(const uint8_t* p) { return int16_t(uint16_t((p[0] << 8) | p[1])); }

// Values of the table scaled to the font: ceil(v * s - 0.5).
double KernTableScale(const FONT* font) {
  // A missing font or a zero in either units-per-em value leaves values unscaled. Otherwise the
  // scale is the ratio of the two: an upm of 1000 against a table unit of 2048 gives 0.48828125.
  if (font == nullptr || font->ttinfo.head_units_per_em == 0 || font->info.upm == 0) return 1.0;
  return double(font->info.upm) / double(font->ttinfo.head_units_per_em);
}

int16_t Scaled(int32_t v, double s) {
  // ceil(x - 0.5) rounds exact halves downward: 2.5 becomes 2 and -2.5 becomes -3. For example,
  // -100 × 0.48828125 = -48.83, which becomes -49. The result is clamped into the int16 range.
  return int16_t(std::clamp(std::ceil(double(v) * s - 0.5), -32768.0, 32767.0));
}

// The first "kern" feature, made with the script and its default language
// system when the layout has none.
OT_FEATURE* KernFeature(OT_DATA& layout, const AAT_KERN_SCRIPT& where) {
  // An existing "kern" feature is reused whatever script it belongs to, and no language links are
  // added to it.
  for (int32_t i = 0; i < layout.features.count; i++)
    if (layout.features.data[i] != nullptr && MatchTag(layout.features.data[i]->tag, "kern"))
      return layout.features.data[i];
  OT_SCRIPT* script = nullptr;
  int32_t scriptPosition = -1;
  for (int32_t i = 0; i < layout.scripts.count && script == nullptr; i++)
    if (layout.scripts.data[i] != nullptr && MatchTag(layout.scripts.data[i]->tag, where.script)) {
      script = layout.scripts.data[i];
      scriptPosition = i;
    }
  // A script that is missing is appended, and its index is the count before the append.
  if (script == nullptr) {
    script = new OT_SCRIPT;
    MakeTag(script->tag, where.script);
    scriptPosition = layout.scripts.count;
    layout.scripts.Append(&script, 1);
  }
  // A default language is created only when the script has none; its required_feature of -1 marks
  // the absence of a required feature.
  if (script->default_language == nullptr) {
    script->default_language = new OT_LANGUAGE;
    MakeTag(script->default_language->tag, where.language);
    script->default_language->required_feature = -1;
    script->default_language->script_index = scriptPosition;
  }
  auto* feature = new OT_FEATURE;
  MakeTag(feature->tag, "kern");
  // The new feature's index is taken before it is appended, so the language refers to the slot it
  // is about to occupy.
  const int32_t position = layout.features.count;
  OT_LANGUAGE* language = script->default_language;
  language->features.Append(&position, 1);
  feature->languages.Append(&language, 1);
  layout.features.Append(&feature, 1);
  return feature;
}

// A new pair lookup of x advances under the "kern" feature; its subtable.
OT_LSP_PAIR* AddKernLookup(OT_DATA& layout, const char* note, const AAT_KERN_SCRIPT& where) {
  OT_FEATURE* feature = KernFeature(layout, where);
  auto* lookup = new OT_LOOKUP;
  lookup->kind = 1;
  lookup->type = 2;
  lookup->flags = 0;
  lookup->used = 1;
  // Named like the lookups read from GPOS, so names stay unique; the tag
  // shows "kern".
  char name[16];
  // With 12 lookups already present, the name is "p013". Larger counts add digits, and the 16-byte
  // buffer holds any int.
  std::snprintf(name, sizeof name, "p%03d", int(layout.lookups.count + 1));
  StrAssign(&lookup->text, name);
  MakeTag(lookup->tag, "kern");
  auto* pairs = new OT_LSP_PAIR;
  // Value format 4 on the first glyph matches the x_advance that AddRule sets; the second glyph
  // carries no value.
  pairs->value_format1 = 4;
  pairs->value_format2 = 0;
  OT_LOOKUP_SUBTABLE* subtable = pairs;
  lookup->subtables.Append(&subtable, 1);
  // As in KernFeature, the index is captured before the append so that the feature points at the
  // new lookup.
  const int32_t position = layout.lookups.count;
  feature->lookups.Append(&position, 1);
  feature->SetText(note);
  layout.lookups.Append(&lookup, 1);
  return pairs;
}

void AddRule(OT_LSP_PAIR& pairs, const OT_COVERAGE& left, const OT_COVERAGE& right, int16_t advance) {
  // A class without a glyph of the font makes no rule.
  if (left.Count() == 0 || right.Count() == 0) return;
  auto* rule = new OT_PAIR;
  // Each rule holds its own copies of the two classes; only the first glyph's x advance is set.
  rule->first.CopyFrom(left);
  rule->second.CopyFrom(right);
  rule->value1.x_advance = advance;
  pairs.pairs.Append(&rule, 1);
}

// Glyph g's item goes to the list, when the font has the glyph.
void AddMember(OT_COVERAGE& list, FONT* font, int32_t g) {
  // Glyphs are range-checked only when there is a font; with a null font, every glyph is passed to
  // AddGlyph.
  if (font != nullptr && (g < 0 || g >= font->GlyphCount())) return;
  list.AddGlyph(font, g);
}

}  // namespace

// ---- Kept subtables ----

int16_t CAATKerningTableFmt0::GetKerning(int32_t left, int32_t right) const {
  // The binary search assumes the pairs are sorted by left·65536 + right; left 3 and right 7
  // search for 0x00030007. Glyphs outside 0..65535 answer 0.
  const uint32_t key = (uint32_t(uint16_t(left)) << 16) | uint16_t(right);
  if (left < 0 || left > 0xFFFF || right < 0 || right > 0xFFFF) return 0;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PAIR& p, uint32_t k) {
    return ((uint32_t(p.left) << 16) | p.right) < k;
  });
  if (it == pairs.end() || it->left != left || it->right != right) return 0;
  return it->value;
}

bool CAATKerningTableFmt2::At(uint64_t position, uint16_t& value) const {
  // The offset is widened to 64 bits, so position + 2 cannot wrap before the check.
  if (position + 2 > copy.size()) return false;
  value = uint16_t(BigEndian16(copy.data() + position));
  return true;
}

bool CAATKerningTableFmt2::LeftClass(int32_t glyph, uint16_t& value) const {
  // The class array covers the glyphs from left_first up to, but not including, left_first +
  // left_count; any other glyph has no class.
  if (glyph < left_first || glyph >= int32_t(left_first) + left_count) return false;
  return At(uint64_t(left_values) + 2 * uint64_t(glyph - left_first), value);
}

bool CAATKerningTableFmt2::RightClass(int32_t glyph, uint16_t& value) const {
  if (glyph < right_first || glyph >= int32_t(right_first) + right_count) return false;
  return At(uint64_t(right_values) + 2 * uint64_t(glyph - right_first), value);
}

int16_t CAATKerningTableFmt2::GetKerning(int32_t left, int32_t right) const {
  uint16_t l = 0;
  uint16_t r = 0;
  uint16_t v = 0;
  if (!LeftClass(left, l) || !RightClass(right, r)) return 0;
  // Left values hold the array offset and the row, right values twice the
  // column; their sum must stay within the kerning array of the copy.
  if (l < array_offset || !At(uint64_t(l) + r, v)) return 0;
  return int16_t(v);
}

int16_t CAATKerningTableFmt3::ClassValue(int32_t leftClass, int32_t rightClass) const {
  // Entries of kern_index are row-major, with right_class_count entries per row; any index outside
  // the class counts, the index block or the value block answers 0.
  if (leftClass < 0 || leftClass >= left_class_count || rightClass < 0 || rightClass >= right_class_count) return 0;
  const size_t at = size_t(leftClass) * right_class_count + size_t(rightClass);
  if (at >= kern_index.size()) return 0;
  const size_t index = kern_index[at];
  if (index >= kern_value_count || 2 * index + 2 > kern_values.size()) return 0;
  return BigEndian16(kern_values.data() + 2 * index);
}

int16_t CAATKerningTableFmt3::GetKerning(int32_t left, int32_t right) const {
  // Glyphs beyond glyph_count, or beyond either class array, have no kerning.
  if (left < 0 || right < 0 || left >= glyph_count || right >= glyph_count || size_t(left) >= left_classes.size() ||
      size_t(right) >= right_classes.size())
    return 0;
  return ClassValue(left_classes[size_t(left)], right_classes[size_t(right)]);
}

// ---- Reading ----

int32_t AATKerningReader::Read(FONT* font, OT_DATA* layout, int32_t variationKey, int32_t* made) {
  if (made != nullptr) *made = 0;
  // Both layouts begin with a zero 16-bit word. A non-zero second word is the older 16-bit
  // subtable count with 6-byte headers; a zero second word means the count follows as 32 bits and
  // headers take 8 bytes.
  Seek(0);
  ReadUShort();
  const uint16_t n = ReadUShort();
  const bool older = n != 0;
  const uint32_t count = older ? n : ReadULong();
  const uint32_t headerSize = older ? 6 : 8;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t start = position;
    uint32_t length = 0;
    uint16_t coverage = 0;
    int32_t tuple = 0;
    int32_t format = 0;
    bool horizontal = false;
    int32_t variation = 0;
    if (older) {
      ReadUShort();  // version
      length = ReadUShort();
      coverage = ReadUShort();
      // The older coverage word puts the format in its high byte and marks horizontal kerning with
      // bit 0. The newer one puts the format in its low byte, marks vertical kerning with bit 15
      // and a variation subtable with bit 13.
      format = coverage >> 8;
      horizontal = (coverage & 0x0001) != 0;
    } else {
      length = ReadULong();
      coverage = ReadUShort();
      tuple = ReadUShort();
      format = coverage & 0xFF;
      horizontal = (coverage & 0x8000) == 0;
      variation = (coverage & 0x2000) != 0 ? 1 : 0;
    }
    // A subtable shorter than its header cannot lead to the next one.
    if (length < headerSize) Fail(kOtErrPastEnd, kReasonOtPastEnd);
    // A negative variationKey takes every horizontal subtable; otherwise only subtables whose
    // variation bit equals the key are taken.
    const bool taken = horizontal && (variationKey < 0 || variation == variationKey);
    if (taken && format == 0) {
      auto table = std::make_unique<CAATKerningTableFmt0>();
      const uint16_t pairCount = ReadUShort();
      table->search_range = ReadUShort();
      table->entry_selector = ReadUShort();
      table->range_shift = ReadUShort();
      // The pairs the subtable's length holds; a length too short for the
      // pair header holds none.
      const uint32_t room = length >= headerSize + 8 ? (length - headerSize - 8) / 6 : 0;
      table->pair_count = uint16_t(std::min<uint32_t>(pairCount, room));
      CheckCount(table->pair_count, 6);
      table->pairs.resize(table->pair_count);
      for (auto& pair : table->pairs) {
        pair.left = ReadUShort();
        pair.right = ReadUShort();
        pair.value = int16_t(ReadUShort());
      }
      table->tuple_index = tuple;
      // Format 0 subtables are kept for lookup but never converted, and they do not set made.
      if (keep) subtables.push_back(std::move(table));
    } else if (taken && format == 2) {
      auto table = std::make_unique<CAATKerningTableFmt2>();
      // Format 2 offsets count from the subtable's start, so the whole subtable is copied from
      // there, header included. A field outside the copy reads as 0.
      Seek(start);
      CheckCount(length, 1);
      table->copy.resize(length);
      OT_BUFFER::Read(table->copy.data(), length);
      uint16_t word = 0;
      auto field = [&](uint64_t at) { return table->At(at, word) ? word : uint16_t(0); };
      table->row_width = field(headerSize);
      table->left_offset = field(headerSize + 2);
      table->right_offset = field(headerSize + 4);
      table->array_offset = field(headerSize + 6);
      table->left_first = field(table->left_offset);
      table->left_count = field(uint64_t(table->left_offset) + 2);
      // Each class table starts with its first glyph and glyph count, so its class values begin 4
      // bytes in.
      table->left_values = uint32_t(table->left_offset) + 4;
      table->right_first = field(table->right_offset);
      table->right_count = field(uint64_t(table->right_offset) + 2);
      table->right_values = uint32_t(table->right_offset) + 4;
      table->array_position = table->array_offset;
      table->tuple_index = tuple;
      if (layout != nullptr) {
        ConvertAATKernFormat2(*table, font, layout, kern_script);
        if (made != nullptr) *made = 1;
      }
      if (keep) subtables.push_back(std::move(table));
    } else if (taken && format == 3) {
      auto table = std::make_unique<CAATKerningTableFmt3>();
      table->glyph_count = ReadUShort();
      table->kern_value_count = ReadByte();
      table->left_class_count = ReadByte();
      table->right_class_count = ReadByte();
      ReadByte();  // flags
      // A zero-byte block is sized to empty and nothing is read for it.
      auto take = [&](std::vector<uint8_t>& block, uint32_t bytes) {
        CheckCount(bytes, 1);
        block.resize(bytes);
        if (bytes > 0) OT_BUFFER::Read(block.data(), bytes);
      };
      take(table->kern_values, 2u * table->kern_value_count);
      take(table->left_classes, table->glyph_count);
      take(table->right_classes, table->glyph_count);
      // The kerning index is one byte per left and right class pair.
      take(table->kern_index, uint32_t(table->left_class_count) * table->right_class_count);
      table->tuple_index = tuple;
      if (layout != nullptr) {
        ConvertAATKernFormat3(*table, font, layout, kern_script);
        if (made != nullptr) *made = 1;
      }
      if (keep) subtables.push_back(std::move(table));
    }
    // The next subtable is located from this one's start and length, not from how far reading got,
    // so unread or skipped subtables are stepped over.
    const uint64_t next = uint64_t(start) + length;
    if (next > size) Fail(kOtErrPastEnd, kReasonOtPastEnd);
    Seek(uint32_t(next));
  }
  // A 32-bit count above INT32_MAX is clamped so that it fits the return type.
  return int32_t(std::min<uint32_t>(count, INT32_MAX));
}

int32_t AATKerningReader::GetKerning(int32_t left, int32_t right, int32_t tuple) const {
  // Only the first kept subtable with that tuple is asked, even if it answers 0.
  for (const auto& table : subtables)
    if (table->tuple_index == tuple) return table->GetKerning(left, right);
  return 0;
}

// ---- Conversion to class pair lookups ----

void ConvertAATKernFormat2(const CAATKerningTableFmt2& table, FONT* font, OT_DATA* layout,
                           const AAT_KERN_SCRIPT& where) {
  if (layout == nullptr) return;
  const double s = KernTableScale(font);
  const uint32_t w = table.row_width;
  const uint32_t a = table.array_offset;
  // Classes: left rows whose start lies inside the copy, right columns of
  // one row; a row width of 0 has none.
  int32_t leftClasses = 0;
  // Right values are byte offsets of 2-byte entries, so a row of w bytes holds w / 2 columns.
  const int32_t rightClasses = int32_t(w / 2);
  if (w > 0) {
    uint16_t largest = 0;
    bool anyLeft = false;
    for (int32_t g = table.left_first; g < int32_t(table.left_first) + table.left_count; g++) {
      uint16_t value = 0;
      if (table.LeftClass(g, value) && value >= a && value < table.copy.size()) {
        largest = std::max(largest, value);
        anyLeft = true;
      }
    }
    // Left classes run from the array offset to the largest valid row: with a = 100, w = 8 and a
    // largest value of 124, there are (24 / 8) + 1 = 4 classes.
    if (anyLeft) leftClasses = int32_t((largest - a) / w) + 1;
  }
  std::vector<OT_COVERAGE> left(static_cast<size_t>(leftClasses));
  std::vector<OT_COVERAGE> right(static_cast<size_t>(rightClasses));
  // The w > 0 test guards the division below; with a zero width no glyph gets a left class.
  for (int32_t g = table.left_first; w > 0 && g < int32_t(table.left_first) + table.left_count; g++) {
    uint16_t value = 0;
    if (!table.LeftClass(g, value) || value < a) continue;
    const uint32_t c = (value - a) / w;
    if (c < left.size()) AddMember(left[c], font, g);
  }
  for (int32_t g = table.right_first; g < int32_t(table.right_first) + table.right_count; g++) {
    uint16_t value = 0;
    if (!table.RightClass(g, value)) continue;
    // A right value of 2c places the glyph in column c; odd values fall into the column below.
    const uint32_t c = value / 2u;
    if (c < right.size()) AddMember(right[c], font, g);
  }
  // The lookup is added even when no rule follows, for example when the width is 0.
  OT_LSP_PAIR* pairs = AddKernLookup(*layout, "from AAT 'kern' format 2", where);
  for (int32_t l = 0; l < leftClasses; l++) {
    for (int32_t r = 0; r < rightClasses; r++) {
      uint16_t v = 0;
      // Zero entries and entries outside the copy make no rule. The stored word is read as signed
      // before scaling.
      if (!table.At(uint64_t(a) + uint64_t(l) * w + 2 * uint64_t(r), v) || v == 0) continue;
      AddRule(*pairs, left[size_t(l)], right[size_t(r)], Scaled(int16_t(v), s));
    }
  }
  pairs->RegisterClasses(layout);
}

void ConvertAATKernFormat3(const CAATKerningTableFmt3& table, FONT* font, OT_DATA* layout,
                           const AAT_KERN_SCRIPT& where) {
  if (layout == nullptr) return;
  const double s = KernTableScale(font);
  // There is one class per declared class number; glyphs whose class number falls outside these
  // are left out.
  std::vector<OT_COVERAGE> left(table.left_class_count);
  std::vector<OT_COVERAGE> right(table.right_class_count);
  for (int32_t g = 0; g < table.glyph_count; g++) {
    if (size_t(g) < table.left_classes.size() && table.left_classes[size_t(g)] < left.size())
      AddMember(left[table.left_classes[size_t(g)]], font, g);
    if (size_t(g) < table.right_classes.size() && table.right_classes[size_t(g)] < right.size())
      AddMember(right[table.right_classes[size_t(g)]], font, g);
  }
  OT_LSP_PAIR* pairs = AddKernLookup(*layout, "from AAT 'kern' format 3", where);
  for (int32_t l = 0; l < table.left_class_count; l++)
    for (int32_t r = 0; r < table.right_class_count; r++) {
      const int16_t v = table.ClassValue(l, r);
      // ClassValue does its own bounds checks, so every class pair is asked and only non-zero
      // values become rules.
      if (v != 0) AddRule(*pairs, left[size_t(l)], right[size_t(r)], Scaled(v, s));
    }
  pairs->RegisterClasses(layout);
}

// ---- The layout data's own 'kern' table ----

int32_t OT_DATA::ConvertAATKern(FONT* font, int32_t* made) {
  if (made != nullptr) *made = 0;
  AATKerningReader reader;
  reader.SetData(data, size, 0x6B65726Eu);  // 'kern'
  reader.flags = flags;
  // The subtables are converted into this layout data but not kept. variationKey -1 takes every
  // horizontal subtable, and a new "kern" feature goes under DFLT/dflt when none exists.
  reader.keep = false;
  reader.kern_script = AAT_KERN_SCRIPT{"DFLT", "dflt"};
  try {
    return reader.Read(font, this, -1, made);
  } catch (const OT_EXCEPTION& e) {
    // The lookups converted before the fault stay.
    read_fault = reader.Fault();
    return e.code;
  }
}
