// The 'kern' table reader: which subtables it keeps, the kerning it answers
// per tuple index, the class subtables it turns into "kern" lookups, and
// damaged tables that must neither crash nor write past their blocks.
#include "model/layout/aat_kern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

// Builds table bytes big-endian: each writer appends to b and returns *this so calls chain in the
// order the bytes appear, and u8 keeps only the low 8 bits of its argument.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  // The high byte goes first, so u16(0x0201) appends 0x02 then 0x01; u32 likewise writes its high
  // word first.
  Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  Bytes& add(const Bytes& other) {
    b.insert(b.end(), other.b.begin(), other.b.end());
    return *this;
  }
  uint32_t size() const { return uint32_t(b.size()); }
};

// Coverage bits of the AAT subtable header.
constexpr uint32_t kVertical = 0x8000;
// These bits are ORed with the format number, which sits in the coverage word's low byte, as in 2
// | kVariation.
constexpr uint32_t kVariation = 0x2000;

// An AAT subtable: 8-byte header, then the body.
Bytes AatSubtable(uint32_t coverage, uint32_t tuple, const Bytes& body, int32_t lengthChange = 0) {
  Bytes s;
  // The 32-bit length counts the 8 header bytes plus the body, shifted by lengthChange so a test
  // can declare a length longer or shorter than the bytes present; an empty body with -8 declares
  // length 0. Coverage and tuple index follow as 16-bit words.
  s.u32(uint32_t(int32_t(8 + body.size()) + lengthChange)).u16(coverage).u16(tuple).add(body);
  return s;
}

// An older-style subtable: 6-byte header, format in the high byte,
// horizontal bit 1.
Bytes OldSubtable(uint32_t format, const Bytes& body) {
  Bytes s;
  // Version 0, length 6 plus the body, then the coverage word; format 2 gives 0x0201.
  s.u16(0).u16(6 + body.size()).u16((format << 8) | 1).add(body);
  return s;
}

Bytes AatTable(const std::vector<Bytes>& subtables) {
  Bytes t;
  // Version words 1 and 0, then a 32-bit subtable count, so the first subtable starts at byte 8
  // and byte 7 holds the count's low byte.
  t.u16(1).u16(0).u32(uint32_t(subtables.size()));
  for (const Bytes& s : subtables) t.add(s);
  return t;
}

Bytes OldTable(const std::vector<Bytes>& subtables) {
  Bytes t;
  // Version 0 and a 16-bit count make a 4-byte header before the first subtable.
  t.u16(0).u16(uint32_t(subtables.size()));
  for (const Bytes& s : subtables) t.add(s);
  return t;
}

struct Pair {
  uint16_t left, right;
  int16_t value;
};

// A format 0 body; pairCount as written (may lie).
Bytes Format0(const std::vector<Pair>& pairs, int32_t pairCount = -1) {
  Bytes s;
  // An 8-byte header (the pair count, then three words written as 6, 0, 0) followed by 6 bytes per
  // pair; passing pairCount lets the written count disagree with the pairs that follow.
  s.u16(pairCount < 0 ? uint32_t(pairs.size()) : uint32_t(pairCount)).u16(6).u16(0).u16(0);
  // The cast keeps the two's complement bits, so -40 is written as 0xFFD8.
  for (const Pair& p : pairs) s.u16(p.left).u16(p.right).u16(uint16_t(p.value));
  return s;
}

// A format 2 body for a header of headerSize bytes: left classes (row per
// glyph from leftFirst), right classes (column per glyph from rightFirst)
// and rows x columns values.
Bytes Format2(uint32_t headerSize, uint16_t leftFirst, const std::vector<uint16_t>& leftRows, uint16_t rightFirst,
              const std::vector<uint16_t>& rightColumns, const std::vector<std::vector<int16_t>>& values) {
  const uint32_t columns = values.empty() ? 0 : uint32_t(values[0].size());
  const uint32_t rowWidth = 2 * columns;
  // Offsets count from the subtable's start, so they add the subtable header and the 8-byte format
  // 2 header. For ClassTable(8) the left table is at 16, its three glyphs put the right table at
  // 16+4+6 = 26, and three right glyphs put the array at 36.
  const uint32_t leftOffset = headerSize + 8;
  const uint32_t rightOffset = leftOffset + 4 + 2 * uint32_t(leftRows.size());
  const uint32_t arrayOffset = rightOffset + 4 + 2 * uint32_t(rightColumns.size());
  Bytes s;
  s.u16(rowWidth).u16(leftOffset).u16(rightOffset).u16(arrayOffset);
  s.u16(leftFirst).u16(uint32_t(leftRows.size()));
  // A left class value is the byte offset of its row, so with the array at 36 and rows 6 bytes
  // wide, row 1 is written as 42.
  for (uint16_t row : leftRows) s.u16(arrayOffset + row * rowWidth);
  s.u16(rightFirst).u16(uint32_t(rightColumns.size()));
  // A right class value is a byte offset within a row; adding it to the left value gives the cell,
  // e.g. g1 (42) and g5 (4) reach byte 46, which holds 50.
  for (uint16_t column : rightColumns) s.u16(2 * column);
  for (const auto& row : values)
    for (int16_t v : row) s.u16(uint16_t(v));
  return s;
}

Bytes Format3(const std::vector<int16_t>& kernValues, const std::vector<uint8_t>& leftClasses,
              const std::vector<uint8_t>& rightClasses, uint8_t leftCount, uint8_t rightCount,
              const std::vector<uint8_t>& kernIndex) {
  Bytes s;
  // A 6-byte header: the 16-bit glyph count taken from leftClasses, then one byte each for the
  // counts of kern values, left classes and right classes, and a zero flags byte.
  s.u16(uint32_t(leftClasses.size())).u8(uint32_t(kernValues.size())).u8(leftCount).u8(rightCount).u8(0);
  for (int16_t v : kernValues) s.u16(uint16_t(v));
  for (uint8_t c : leftClasses) s.u8(c);
  for (uint8_t c : rightClasses) s.u8(c);
  // The index is read row by row: a pair answers kernValues[kernIndex[leftClass * rightCount +
  // rightClass]].
  for (uint8_t k : kernIndex) s.u8(k);
  return s;
}

// A font of ten glyphs g0 .. g9 at 1000 units per em, read from a table
// of tableUnits.
struct Font {
  FONT font;
  // The names g0 to g9 are what the lookup tests compare.
  explicit Font(uint16_t tableUnits = 1000) {
    for (int i = 0; i < 10; i++) font.NewGlyph(("g" + std::to_string(i)).c_str());
    font.info.upm = 1000;
    // The font's em stays 1000 while the table claims tableUnits, so the values read are scaled by
    // 1000 / tableUnits.
    font.ttinfo.head_units_per_em = tableUnits;
  }
};

// count is what Read returns; made is what Read writes through its last argument.
struct Outcome {
  int32_t code = 0;  // 0, or the exception's code
  int32_t count = 0;
  int32_t made = 0;
};

// Points the reader at the bytes and turns an OT_EXCEPTION into its code, so a test can check both
// the code and the subtables kept before the throw.
Outcome ReadTable(AATKerningReader& reader, const Bytes& table, FONT* font, OT_DATA* layout, int32_t key) {
  Outcome o;
  reader.SetData(table.b.data(), table.size());
  try {
    o.count = reader.Read(font, layout, key, &o.made);
  } catch (const OT_EXCEPTION& e) {
    o.code = e.code;
  }
  return o;
}

// g1-g2 answers -40, the pair most cases ask for.
const std::vector<Pair> kPairs = {{1, 2, -40}, {1, 3, -30}, {4, 5, 25}};

// ---- Which subtables are kept ----

TEST(AatKern, KeptSubtables) {
  // Key 1 marks a font with variations; in these cases it keeps only subtables with the variation
  // bit, and key 0 keeps only those without it.
  struct Case {
    const char* name;
    Bytes table;
    int32_t key;
    size_t kept;
    int32_t tuple;  // asked for g1-g2
    int32_t value;
  } cases[] = {
      {"vertical passed over", AatTable({AatSubtable(kVertical, 0, Format0({{1, 2, -99}})), AatSubtable(0, 0, Format0(kPairs))}), 0, 1, 0, -40},
      {"fvar keeps only the variation bit", AatTable({AatSubtable(0, 0, Format0(kPairs))}), 1, 0, 0, 0},
      {"no fvar keeps no variation bit", AatTable({AatSubtable(kVariation, 0, Format0(kPairs))}), 0, 0, 0, 0},
      {"fvar with variation bit", AatTable({AatSubtable(kVariation, 3, Format0(kPairs))}), 1, 1, 3, -40},
      {"older header without fvar", OldTable({OldSubtable(0, Format0(kPairs))}), 0, 1, 0, -40},
      {"older header with fvar keeps nothing", OldTable({OldSubtable(0, Format0(kPairs))}), 1, 0, 0, 0},
      {"other tuple answers 0", AatTable({AatSubtable(0, 2, Format0(kPairs))}), 0, 1, 1, 0},
      {"first of one tuple asked only",
       AatTable({AatSubtable(0, 0, Format0({{7, 8, -5}})), AatSubtable(0, 0, Format0(kPairs))}), 0, 2, 0, 0},
      {"format 1 passed over", AatTable({AatSubtable(1, 0, Bytes().u16(0).u16(0)), AatSubtable(0, 0, Format0(kPairs))}), 0, 1, 0, -40},
  };
  // No font or layout is passed, so only the kept subtables and the answers of GetKerning are
  // checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AATKerningReader reader;
    const Outcome o = ReadTable(reader, c.table, nullptr, nullptr, c.key);
    EXPECT_EQ(0, o.code);
    EXPECT_EQ(c.kept, reader.subtables.size());
    // Only the first kept subtable of a tuple is asked: in "first of one tuple asked only" the
    // first one lacks g1-g2, so the answer is 0 though the second holds -40.
    EXPECT_EQ(c.value, reader.GetKerning(1, 2, c.tuple));
  }
}

TEST(AatKern, Format0Lookup) {
  AATKerningReader reader;
  ReadTable(reader, AatTable({AatSubtable(0, 0, Format0(kPairs))}), nullptr, nullptr, 0);
  struct Case {
    int left, right, value;
  } cases[] = {{1, 2, -40}, {1, 3, -30}, {4, 5, 25}, {2, 1, 0}, {4, 6, 0}, {-1, 2, 0}, {70000, 2, 0}};
  // Reversed order (2-1), a right glyph with no pair (4-6), and glyph numbers below 0 or above
  // 65535 all answer 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "-" + std::to_string(c.right));
    EXPECT_EQ(c.value, reader.GetKerning(c.left, c.right, 0));
  }
}

// A pair count beyond the subtable's length keeps what the length holds;
// a length too short for even the pair header keeps none (the count must
// not underflow into a huge number of records).
TEST(AatKern, PairCountLimitedByLength) {
  // In the first case the length 8+8+12 = 28 leaves room for (28-16)/6 = 2 pairs; in the second
  // the -14 brings the length to 14, under the 16 bytes of subtable and pair header.
  struct Case {
    const char* name;
    Bytes table;
    size_t pairs;
  } cases[] = {
      {"count 50, two pairs of room", AatTable({AatSubtable(0, 0, Format0({{1, 2, -40}, {1, 3, -30}}, 50))}), 2},
      {"length shorter than the pair header",
       AatTable({AatSubtable(0, 0, Format0({{1, 2, -40}, {1, 3, -30}}, 60000), -14)}), 0},
      {"older header, length 8", [] {
         Bytes t;
         // An older table of one subtable whose declared length 8 is under the 14 bytes of its
         // 6-byte header and pair header, while its count claims 65535.
         t.u16(0).u16(1).u16(0).u16(8).u16(0x0001).add(Format0({{1, 2, -40}}, 65535));
         return t;
       }(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AATKerningReader reader;
    const Outcome o = ReadTable(reader, c.table, nullptr, nullptr, 0);
    EXPECT_EQ(0, o.code);
    ASSERT_EQ(1u, reader.subtables.size());
    const auto* table = dynamic_cast<const CAATKerningTableFmt0*>(reader.subtables[0].get());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(c.pairs, table->pairs.size());
    // The stored pair_count is lowered to what was kept, not left at the written count.
    EXPECT_EQ(c.pairs, table->pair_count);
  }
}

TEST(AatKern, ShortTablesEndReading) {
  struct Case {
    const char* name;
    Bytes table;
    size_t kept;
  } cases[] = {
      {"count word 0 and nothing after", Bytes().u16(0).u16(0), 0},
      {"subtable beyond the end", [] {
         Bytes t = AatTable({AatSubtable(0, 0, Format0(kPairs))});
         // Dropping the last 3 bytes leaves the subtable's declared length running past the data.
         t.b.resize(t.b.size() - 3);
         return t;
       }(), 0},
      {"second subtable missing", [] {
         Bytes t = AatTable({AatSubtable(0, 0, Format0(kPairs))});
         // Byte 7 is the low byte of the subtable count, now 2 while only one subtable follows;
         // that one is kept before the error.
         t.b[7] = 2;
         return t;
       }(), 1},
      {"length shorter than the header", AatTable({AatSubtable(0, 0, Bytes(), -8)}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AATKerningReader reader;
    // Each case ends in kOtErrPastEnd; kept counts the subtables finished before it.
    EXPECT_EQ(kOtErrPastEnd, ReadTable(reader, c.table, nullptr, nullptr, 0).code);
    EXPECT_EQ(c.kept, reader.subtables.size());
  }
}

// ---- Class subtables ----

// Rows: g1 g2 -> row 1, g3 -> row 2 (row 0 is unused); columns: g4 -> 1,
// g5 g6 -> 2.
Bytes ClassTable(uint32_t headerSize) {
  // The left glyphs are g1 to g3 and the right glyphs g4 to g6; row 0 and column 0 are all zero,
  // so only cells of rows 1 and 2 can answer.
  return Format2(headerSize, 1, {1, 1, 2}, 4, {1, 2, 2}, {{0, 0, 0}, {0, -50, 50}, {0, 0, 20}});
}

TEST(AatKern, Format2Kerning) {
  AATKerningReader reader;
  // Coverage 2 puts format 2 in the low byte of the AAT coverage word.
  ReadTable(reader, AatTable({AatSubtable(2, 0, ClassTable(8))}), nullptr, nullptr, 0);
  struct Case {
    int left, right, value;
  } cases[] = {{1, 4, -50}, {2, 5, 50}, {3, 6, 20}, {3, 4, 0}, {0, 4, 0}, {4, 4, 0}, {1, 3, 0}, {1, 7, 0}};
  // Glyphs outside a class table's range (g0 and g4 as left, g3 and g7 as right) answer 0, as does
  // g3-g4, whose cell in row 2, column 1 is zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "-" + std::to_string(c.right));
    EXPECT_EQ(c.value, reader.GetKerning(c.left, c.right, 0));
  }
}

TEST(AatKern, Format3Kerning) {
  // Glyphs 0..5: left classes 0 0 1 1 2 2, right classes 0 1 1 0 2 2.
  const Bytes body = Format3({0, -30, 40}, {0, 0, 1, 1, 2, 2}, {0, 1, 1, 0, 2, 2}, 3, 3, {0, 1, 0, 0, 0, 2, 2, 0, 0});
  AATKerningReader reader;
  ReadTable(reader, AatTable({AatSubtable(3, 0, body)}), nullptr, nullptr, 0);
  struct Case {
    int left, right, value;
  } cases[] = {{0, 1, -30}, {1, 2, -30}, {2, 4, 40}, {4, 0, 40}, {4, 4, 0}, {0, 0, 0}, {6, 1, 0}, {0, 6, 0}};
  // For 2-4: left class 1 and right class 2 give index 1*3+2 = 5, kernIndex[5] = 2, value 40; 4-4
  // reaches index 8, kernIndex 0, value 0; glyph 6 is past the six classified glyphs and answers
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "-" + std::to_string(c.right));
    EXPECT_EQ(c.value, reader.GetKerning(c.left, c.right, 0));
  }
}

// Offsets, class values and indexes that point outside the subtable answer
// 0 and make no rule; a row width of 0 makes no class.
TEST(AatKern, DamagedClassSubtablesAnswerZero) {
  // Writes a big-endian word into a copy of the body; positions count from the body's start, after
  // the 8-byte subtable header. In ClassTable(8) bytes 0 to 6 hold the row width and three
  // offsets, byte 10 the left glyph count, byte 12 g1's class value and byte 26 g6's.
  auto patch = [](Bytes b, size_t at, uint16_t v) {
    b.b[at] = uint8_t(v >> 8);
    b.b[at + 1] = uint8_t(v);
    return b;
  };
  const Bytes good = ClassTable(8);
  struct Case {
    const char* name;
    Bytes body;
    uint16_t format;
  } cases[] = {
      {"row width 0", patch(good, 0, 0), 2},
      {"left table offset past the end", patch(good, 2, 0xFFF0), 2},
      {"right table offset past the end", patch(good, 4, 0xFFF0), 2},
      {"array offset past the end", patch(good, 6, 0xFFF0), 2},
      {"left glyph count past the end", patch(good, 10, 0x7FFF), 2},
      {"left class value below the array", patch(good, 12, 2), 2},
      {"left class value past the end", patch(good, 12, 0xFFFE), 2},
      {"right class value past the row", patch(good, 26, 0xFFFE), 2},
      {"format 3 classes and index out of range",
       Format3({-30}, {0, 5, 1}, {7, 0, 1}, 2, 2, {0, 9, 200, 0}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f;
    OT_DATA layout;
    AATKerningReader reader;
    // The damaged subtable still makes exactly one lookup in each case.
    const Outcome o = ReadTable(reader, AatTable({AatSubtable(c.format, 0, c.body)}), &f.font, &layout, 0);
    EXPECT_EQ(0, o.code);
    EXPECT_EQ(1, o.made);
    // Scans two glyph numbers past g9 as well; each answer must be 0 or one of the values -50, 50,
    // 20 and -30 that these bodies contain.
    for (int l = 0; l < 12; l++)
      for (int r = 0; r < 12; r++) {
        const int32_t v = reader.GetKerning(l, r, 0);
        EXPECT_TRUE(v == 0 || v == -50 || v == 50 || v == 20 || v == -30) << l << "-" << r << ": " << v;
      }
    ASSERT_EQ(1, layout.lookups.count);
  }
}

// ---- Conversion to "kern" lookups ----

const OT_LSP_PAIR& PairSubtable(const OT_DATA& layout, int32_t lookup) {
  // Takes the lookup's first subtable as a pair subtable; the callers assert the lookup count
  // first.
  return *dynamic_cast<const OT_LSP_PAIR*>(layout.lookups.data[lookup]->subtables.data[0]);
}

std::string Names(const OT_COVERAGE& list) {
  std::string s;
  // Joins glyph names with single spaces, e.g. "g1 g2".
  for (int32_t i = 0; i < list.Count(); i++) s += std::string(i ? " " : "") + list.At(i).name;
  return s;
}

struct Rule {
  std::string first, second;
  int advance;
  // Defaulted equality lets EXPECT_EQ compare whole vectors of rules.
  bool operator==(const Rule&) const = default;
};

std::vector<Rule> Rules(const OT_LSP_PAIR& pairs) {
  std::vector<Rule> rules;
  // Each rule keeps only the x advance of its first value record.
  for (int32_t i = 0; i < pairs.pairs.count; i++)
    rules.push_back({Names(pairs.pairs.data[i]->first), Names(pairs.pairs.data[i]->second), pairs.pairs.data[i]->value1.x_advance});
  return rules;
}

TEST(AatKern, ClassSubtablesBecomeKernLookups) {
  struct Case {
    const char* name;
    Bytes table;
    uint16_t tableUnits;
    std::vector<Rule> rules;  // of the last lookup
    int32_t lookups;
    // The expected comment text of the "kern" feature.
    const char* note;
  } cases[] = {
      {"format 2", AatTable({AatSubtable(2, 0, ClassTable(8))}), 1000,
       {{"g1 g2", "g4", -50}, {"g1 g2", "g5 g6", 50}, {"g3", "g5 g6", 20}}, 1, "from AAT 'kern' format 2"},
      {"format 2, older header", OldTable({OldSubtable(2, ClassTable(6))}), 1000,
       {{"g1 g2", "g4", -50}, {"g1 g2", "g5 g6", 50}, {"g3", "g5 g6", 20}}, 1, "from AAT 'kern' format 2"},
      {"scaled from 2048", AatTable({AatSubtable(2, 0, ClassTable(8))}), 2048,
       {{"g1 g2", "g4", -24}, {"g1 g2", "g5 g6", 24}, {"g3", "g5 g6", 10}}, 1, "from AAT 'kern' format 2"},
      {"all zero still makes its lookup",
       AatTable({AatSubtable(2, 0, Format2(8, 1, {0, 0}, 4, {0}, {{0}}))}), 1000, {}, 1, "from AAT 'kern' format 2"},
      {"two format 2 subtables, one feature",
       AatTable({AatSubtable(2, 0, ClassTable(8)), AatSubtable(2, 0, Format2(8, 7, {0}, 8, {0}, {{-9}}))}), 1000,
       {{"g7", "g8", -9}}, 2, "from AAT 'kern' format 2"},
      {"format 3, class 0 is a class",
       AatTable({AatSubtable(3, 0, Format3({0, -30}, {0, 1, 0}, {0, 0, 1}, 2, 2, {1, 0, 0, 1}))}), 1000,
       {{"g0 g2", "g0 g1", -30}, {"g1", "g2", -30}}, 1, "from AAT 'kern' format 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With tableUnits 2048 the values are scaled by 1000/2048 and rounded: -50 becomes -24.4,
    // giving -24, and 20 becomes 9.8, giving 10.
    Font f(c.tableUnits);
    OT_DATA layout;
    AATKerningReader reader;
    const Outcome o = ReadTable(reader, c.table, &f.font, &layout, 0);
    EXPECT_EQ(0, o.code);
    // made stays 1 with two class subtables, since both lookups go under the single feature.
    EXPECT_EQ(1, o.made);
    ASSERT_EQ(c.lookups, layout.lookups.count);
    ASSERT_EQ(1, layout.features.count);
    const OT_FEATURE* feature = layout.features.data[0];
    EXPECT_TRUE(MatchTag(feature->tag, "kern"));
    EXPECT_EQ(c.lookups, feature->lookups.count);
    EXPECT_STREQ(c.note, feature->comment);
    ASSERT_EQ(1, layout.scripts.count);
    EXPECT_TRUE(MatchTag(layout.scripts.data[0]->tag, "latn"));
    ASSERT_NE(nullptr, layout.scripts.data[0]->default_language);
    EXPECT_EQ(1, layout.scripts.data[0]->default_language->features.count);
    // Rules are checked only on the last lookup, the one from the second subtable when there are
    // two.
    const OT_LOOKUP* lookup = layout.lookups.data[c.lookups - 1];
    EXPECT_EQ(1, lookup->kind);
    EXPECT_EQ(2, lookup->type);
    EXPECT_EQ(1, lookup->used);
    EXPECT_TRUE(MatchTag(lookup->tag, "kern"));
    // Value format 4 is the OpenType x-advance bit alone, which is all Rules reads.
    EXPECT_EQ(4, PairSubtable(layout, c.lookups - 1).value_format1);
    // In format 3, class 0 makes rules too: left class 0 is {g0, g2} and right class 0 is {g0,
    // g1}, where kernIndex[0] = 1 gives -30; left class 1 {g1} and right class 1 {g2} reach
    // kernIndex[3] = 1, also -30.
    EXPECT_EQ(c.rules, Rules(PairSubtable(layout, c.lookups - 1)));
  }
}

// A layout that already has a "kern" feature (from GPOS) takes the lookup
// into it; scripts and language systems stay as they were.
TEST(AatKern, ExistingKernFeatureTakesTheLookup) {
  // The fixture compiles this feature text into GPOS bytes for the ten glyphs.
  layout_test::Fixture fixture("g0,g1,g2,g3,g4,g5,g6,g7,g8,g9",
                               "languagesystem DFLT dflt;\nfeature kern {\n  pos g1 g2 -5;\n} kern;\n");
  ASSERT_TRUE(fixture.made);
  Font f;
  OT_DATA layout;
  ASSERT_EQ(0, layout.ReadTable(1, fixture.gpos.data(), fixture.gpos.size(), &f.font));
  // Counts are taken before the conversion to show that it adds no script and no language feature.
  const int32_t scripts = layout.scripts.count;
  const int32_t languageFeatures = layout.scripts.data[0]->default_language->features.count;
  AATKerningReader reader;
  ReadTable(reader, AatTable({AatSubtable(2, 0, ClassTable(8))}), &f.font, &layout, 0);
  ASSERT_EQ(1, layout.features.count);
  // The feature now holds the GPOS lookup and the converted one.
  EXPECT_EQ(2, layout.features.data[0]->lookups.count);
  EXPECT_EQ(scripts, layout.scripts.count);
  EXPECT_EQ(languageFeatures, layout.scripts.data[0]->default_language->features.count);
}

// The kern feature import takes its values from the kept subtables, per
// master through the tuple indexes.
TEST(AatKern, KernFeatureImportTakesValuesFromTheTable) {
  // At 2048 units the pairs come out scaled as in the lookup tests: -24, 24 and 10.
  Font f(2048);
  OT_DATA layout;
  AATKerningReader reader;
  const Bytes table = AatTable({AatSubtable(2, 0, ClassTable(8))});
  ReadTable(reader, table, &f.font, &layout, 0);
  ReadKernFeature(&f.font, &layout, &reader, nullptr);
  // Class rules become the pairs of their first glyphs.
  EXPECT_EQ(-24, f.font.GetGlyph(1)->GetKerningValue(f.font.GetGlyph(1)->FindKerningPair(4), 0, nullptr));
  EXPECT_EQ(24, f.font.GetGlyph(1)->GetKerningValue(f.font.GetGlyph(1)->FindKerningPair(5), 0, nullptr));
  EXPECT_EQ(10, f.font.GetGlyph(3)->GetKerningValue(f.font.GetGlyph(3)->FindKerningPair(5), 0, nullptr));
  // g2 shares g1's class but receives no pairs of its own.
  EXPECT_EQ(0, f.font.GetGlyph(2)->kernPairs.count);
}

// The layout data's own conversion of a whole 'kern' table: every class
// subtable, whatever its variation bit, under a "kern" feature of script
// DFLT; nothing is kept, format 0 is not converted.
TEST(AatKern, LayoutDataConvertsItsOwnTable) {
  struct Case {
    const char* name;
    Bytes table;
    int32_t count;  // answered: the subtable count or the code
    int32_t made;
    int32_t lookups;
  } cases[] = {
      {"format 2 and 3, variation bit ignored",
       AatTable({AatSubtable(2 | kVariation, 0, ClassTable(8)),
                 AatSubtable(3, 0, Format3({0, -30}, {0, 1, 0}, {0, 0, 1}, 2, 2, {1, 0, 0, 1}))}),
       2, 1, 2},
      {"format 0 and vertical subtables are passed over",
       AatTable({AatSubtable(0, 0, Format0(kPairs)), AatSubtable(2 | kVertical, 0, ClassTable(8))}), 2, 0, 0},
      {"older header", OldTable({OldSubtable(2, ClassTable(6))}), 1, 1, 1},
      {"a table that ends early keeps what came before",
       AatTable({AatSubtable(2, 0, ClassTable(8)), AatSubtable(2, 0, ClassTable(8), 4000)}), kOtErrPastEnd, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f(2048);
    OT_DATA layout;
    layout.SetData(c.table.b.data(), c.table.size());
    // Starts at -1 so the test sees that the conversion writes made even when nothing is
    // converted.
    int32_t made = -1;
    // In the case that ends early, the second subtable declares 4000 bytes more than it has, so
    // the call answers kOtErrPastEnd while the first subtable's lookup stays.
    EXPECT_EQ(c.count, layout.ConvertAATKern(&f.font, &made));
    EXPECT_EQ(c.made, made);
    EXPECT_EQ(c.lookups, layout.lookups.count);
    // With no lookup made, no feature or script is checked.
    if (c.lookups == 0) continue;
    ASSERT_EQ(1, layout.features.count);
    EXPECT_EQ(c.lookups, layout.features.data[0]->lookups.count);
    ASSERT_EQ(1, layout.scripts.count);
    // This conversion files its feature under DFLT and dflt, while the reader's conversion uses
    // latn.
    EXPECT_TRUE(MatchTag(layout.scripts.data[0]->tag, "DFLT"));
    ASSERT_NE(nullptr, layout.scripts.data[0]->default_language);
    EXPECT_TRUE(MatchTag(layout.scripts.data[0]->default_language->tag, "dflt"));
    // Scaled from 2048 units per em as the reader's conversion is.
    EXPECT_EQ((std::vector<Rule>{{"g1 g2", "g4", -24}, {"g1 g2", "g5 g6", 24}, {"g3", "g5 g6", 10}}),
              Rules(PairSubtable(layout, 0)));
  }
}

}  // namespace
