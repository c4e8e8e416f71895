#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/base/bytestream.h"
#include "model/text/nametable.h"

namespace {

std::vector<int32_t> Values(const GLYPH& g) {
  std::vector<int32_t> out;
  if (g.unicodeList != nullptr) {
    for (int32_t i = 0; i < g.unicode; ++i) out.push_back(g.unicodeList[i]);
  } else if (g.unicode != 0) {
    out.push_back(g.unicode);
  }
  return out;
}

bool ListForm(const GLYPH& g) { return g.unicodeList != nullptr; }

// Installs a name table for one test and removes it afterwards.
class WithNameTable {
 public:
  explicit WithNameTable(const std::string& lines) {
    const std::string text = "%%QUORVIN NAMETABLE\n" + lines;
    EXPECT_EQ(table.ReadText(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 1);
    SetCurrentNameTable(&table);
  }
  ~WithNameTable() { SetCurrentNameTable(nullptr); }
  NAMETABLE table;
};

TEST(GlyphUnicodes, SingleAndListFormsAndTheTransitions) {
  GLYPH g(1);
  EXPECT_EQ(g.GetUnicode(0), 0xFFFF);
  EXPECT_EQ(g.AddUnicode(0x41), 1);
  EXPECT_FALSE(ListForm(g));
  EXPECT_EQ(g.unicode, 0x41);
  EXPECT_EQ(g.GetUnicode(5), 0x41);  // single form ignores the index
  EXPECT_EQ(g.AddUnicode(0x61), 1);
  EXPECT_TRUE(ListForm(g));
  EXPECT_EQ(Values(g), (std::vector<int32_t>{0x41, 0x61}));
  EXPECT_EQ(g.AddUnicode(0x41), 0);
  EXPECT_EQ(g.AddUnicode(-1), 0);
  EXPECT_EQ(g.GetUnicode(1), 0x61);
  EXPECT_EQ(g.GetUnicode(2), 0xFFFF);
  EXPECT_EQ(g.FindUnicode(0x61), 1);
  EXPECT_EQ(g.FindUnicode(0x62), -1);

  // Removing one of two values goes back to single form.
  EXPECT_EQ(g.RemoveUnicode(0), 1);
  EXPECT_FALSE(ListForm(g));
  EXPECT_EQ(g.unicode, 0x61);
  EXPECT_EQ(g.FindUnicode(0x61), 0);
  EXPECT_EQ(g.RemoveUnicode(3), 1);  // single form: whatever the index
  EXPECT_EQ(g.unicode, 0);
  EXPECT_EQ(g.RemoveUnicode(0), 0);
  EXPECT_EQ(g.FindUnicode(0), -1);
}

TEST(GlyphUnicodes, ZeroNeedsTheListForm) {
  GLYPH g(1);
  EXPECT_EQ(g.AddUnicode(0), 1);
  EXPECT_TRUE(ListForm(g));
  EXPECT_EQ(Values(g), std::vector<int32_t>{0});
  EXPECT_EQ(g.FindUnicode(0), 0);

  GLYPH h(1);
  h.AddUnicode(0x41);
  EXPECT_EQ(h.AddUnicode(0), 1);
  EXPECT_EQ(Values(h), (std::vector<int32_t>{0x41, 0}));
  // The removed value is 0: the list stays a list.
  EXPECT_EQ(h.RemoveUnicode(1), 1);
  EXPECT_TRUE(ListForm(h));
  EXPECT_EQ(Values(h), std::vector<int32_t>{0x41});
}

TEST(GlyphUnicodes, SixtyFourValuesAtMost) {
  GLYPH g(1);
  for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(g.AddUnicode(0x100 + i), 1);
  EXPECT_EQ(g.AddUnicode(0x200), 0);
  EXPECT_EQ(g.unicode, 64);
  EXPECT_EQ(g.GetUnicode(63), 0x13F);
  EXPECT_EQ(g.RemoveUnicode(10), 1);
  EXPECT_EQ(g.unicode, 63);
  EXPECT_EQ(g.GetUnicode(10), 0x10B);
}

TEST(GlyphUnicodes, SetCopyAndClear) {
  GLYPH g(1);
  EXPECT_EQ(g.SetUnicode(-1, 0), 0);
  EXPECT_EQ(g.SetUnicode(0x42, 7), 1);
  EXPECT_EQ(g.unicode, 0x42);
  g.AddUnicode(0x43);
  EXPECT_EQ(g.SetUnicode(0x44, 2), 0);
  EXPECT_EQ(g.SetUnicode(0x44, 1), 1);
  EXPECT_EQ(Values(g), (std::vector<int32_t>{0x42, 0x44}));

  GLYPH copy(1);
  copy.AddUnicode(0x50);
  copy.CopyUnicodes(&g);
  EXPECT_EQ(Values(copy), Values(g));
  GLYPH single(1);
  single.AddUnicode(0x60);
  copy.CopyUnicodes(&single);
  EXPECT_FALSE(ListForm(copy));
  EXPECT_EQ(copy.unicode, 0x60);

  g.ClearUnicodes();
  EXPECT_FALSE(ListForm(g));
  EXPECT_EQ(g.unicode, 0);
}

TEST(GlyphUnicodes, ConsistencyWithTheNameTable) {
  GLYPH g(1);
  g.SetName("A", 0);
  g.AddUnicode(0x42);
  EXPECT_EQ(g.IsUnicodeConsistent(), 1);  // no table: consistent

  WithNameTable names("0x0041 A\n0x0391 A\n0x0042 B\n");
  g.ClearUnicodes();
  EXPECT_EQ(g.IsUnicodeConsistent(), 0);  // listed, but no values
  g.AddUnicode(0xE001);
  EXPECT_EQ(g.IsUnicodeConsistent(), 1);  // private use passes
  g.AddUnicode(0x42);
  EXPECT_EQ(g.IsUnicodeConsistent(), 0);
  g.RemoveUnicode(1);
  g.AddUnicode(0x41);
  EXPECT_EQ(g.IsUnicodeConsistent(), 1);
  g.AddUnicode(0x391);
  EXPECT_EQ(g.IsUnicodeConsistent(), 1);

  g.SetName("B", 1);  // the update flag recomputes the status
  EXPECT_EQ(g.IsUnicodeConsistent(), 0);
  g.SetName("unknown", 1);  // not in the table: consistent
  EXPECT_EQ(g.IsUnicodeConsistent(), 1);

  g.SetName("A", 0);
  g.SetUnicodesFromName();
  EXPECT_EQ(Values(g), (std::vector<int32_t>{0x41, 0x391}));
  EXPECT_EQ(g.IsUnicodeConsistent(), 1);
}

TEST(GlyphNames, InlineLongAndOwnName) {
  GLYPH g(1);
  g.SetName("fifteen_chars_x", 0);  // 15 characters: inline
  EXPECT_EQ(g.name, g.nameBuffer);
  EXPECT_STREQ(g.name, "fifteen_chars_x");
  g.SetName("sixteen_chars_xx", 0);
  EXPECT_NE(g.name, g.nameBuffer);
  EXPECT_STREQ(g.name, "sixteen_chars_xx");
  // The glyph's own name as the argument (long, then inline).
  g.SetName(g.name, 0);
  EXPECT_STREQ(g.name, "sixteen_chars_xx");
  g.SetName("short", 0);
  g.SetName(g.name, 0);
  EXPECT_STREQ(g.name, "short");
  g.SetName(nullptr, 0);
  EXPECT_EQ(g.name, nullptr);

  g.SetNote("a note");
  EXPECT_STREQ(g.note, "a note");
  g.SetNote(nullptr);
  EXPECT_EQ(g.note, nullptr);
}

TEST(GlyphNames, SmallCapitals) {
  const struct {
    const char* name;
    int32_t small;
  } cases[] = {{"a.small", 1}, {"Asmall", 1}, {"a.SC", 1}, {"a.smcp", 1}, {"b.Smcp", 1},
               {"sc", 0},      {".sc", 0},    {"small", 0}, {"a.sc2", 0}, {"A", 0}};
  for (const auto& c : cases) {
    GLYPH g(1);
    g.SetName(c.name, 0);
    EXPECT_EQ(g.IsSmallCap(), c.small) << c.name;
  }
  GLYPH unnamed(1);
  EXPECT_EQ(unnamed.IsSmallCap(), 0);
}

struct ClassCase {
  const char* name;        // null: no name
  std::vector<int32_t> values;
  int32_t lower, upper, digit;
};

TEST(GlyphNames, CaseAndDigitRules) {
  WithNameTable names("0x0041 A\n0x0031 one\n0x00E9 eacute\n0x0410 afii10017\n0x01C5 Dzcaron\n");
  const ClassCase cases[] = {
      // With values: the wide tests of the values.
      {"x", {0x41}, 0, 1, 0},
      {"x", {0x61, 0x31}, 1, 0, 1},
      {"x", {0xC9}, 0, 1, 0},     // E acute: Unicode uppercase
      {"x", {0x2160}, 0, 0, 0},   // Roman numeral one: a letter number, no case
      {"x", {0x1D400}, 0, 1, 0},  // astral capital: the full value counts
      {"x", {0x10041}, 0, 0, 0},  // whose low 16 bits would read 'A'
      // Without values: the table's values of the base name.
      {"A.alt", {}, 0, 1, 0},
      {"eacute_x", {}, 1, 0, 0},
      {"one", {}, 1, 0, 1},        // a digit, not an uppercase letter: "lowercase"
      {"Dzcaron", {}, 1, 0, 0},    // titlecase: no class, not uppercase
      {"uni00C0", {}, 0, 1, 0},    // understood without an entry
      // Not in the table: the first character, ASCII only.
      {"afii10017", {}, 0, 1, 0},  // in the table here
      {"afii10018", {}, 0, 0, 0},
      {"Zeta", {}, 0, 1, 0},
      {"zeta", {}, 1, 0, 0},
      {"7seven", {}, 0, 0, 1},
      {"\xC9tude", {}, 0, 0, 0},   // Windows-1252 E acute: not ASCII
      {"_x", {}, 0, 0, 0},         // empty base name
      {nullptr, {}, 0, 0, 0},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(none)");
    GLYPH g(1);
    g.SetName(c.name, 0);
    for (int32_t v : c.values) g.AddUnicode(v);
    EXPECT_EQ(g.IsLowercase(), c.lower);
    EXPECT_EQ(g.IsUppercase(), c.upper);
    EXPECT_EQ(g.IsDigit(), c.digit);
  }
}

TEST(GlyphNames, WithoutATableOnlyValuesCount) {
  GLYPH g(1);
  g.SetName("A", 0);
  EXPECT_EQ(g.IsUppercase(), 0);
  g.AddUnicode(0x41);
  EXPECT_EQ(g.IsUppercase(), 1);
}

TEST(GlyphSketch, RoundTripAndEmpty) {
  GLYPH g(1);
  EXARRAY<SKETCHPOINT> points;
  const SKETCHPOINT in[] = {{0, 0}, {-1000, 32767}, {100000, -5}};
  for (const SKETCHPOINT& p : in) points.Append(&p, 1);
  points.data[1].flags = 0xFFFF;
  points.data[2].flags = 7;
  g.SetSketchPoints(points);
  ASSERT_NE(g.sketch, nullptr);
  ASSERT_GT(g.sketchLength, 0);

  EXARRAY<SKETCHPOINT> out;
  g.GetSketchPoints(out);
  ASSERT_EQ(out.count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out.data[i].x, points.data[i].x);
    EXPECT_EQ(out.data[i].y, points.data[i].y);
    EXPECT_EQ(out.data[i].flags, points.data[i].flags);
  }

  EXARRAY<SKETCHPOINT> none;
  g.SetSketchPoints(none);
  EXPECT_EQ(g.sketch, nullptr);
  EXPECT_EQ(g.sketchLength, 0);
  g.GetSketchPoints(out);
  EXPECT_EQ(out.count, 0);
}

// A stored count larger than the stored points: only the points the bytes
// hold are read, nothing past the block.
TEST(GlyphSketch, CountBoundedByTheStoredBytes) {
  const int32_t counts[] = {2, 1000000, 0x7FFFFFFF, -3};
  for (int32_t count : counts) {
    SCOPED_TRACE(count);
    BYTESTREAM s;
    s.growable = 1;
    s.OpenWrite(64);
    s.WriteInt(count);
    s.WriteInt(10);
    s.WriteInt(20);
    s.WriteInt(1);
    s.WriteInt(30);  // a second point cut short
    GLYPH g(1);
    g.sketchLength = s.GetLength();
    g.sketch.reset(new uint8_t[size_t(g.sketchLength)]);
    std::memcpy(g.sketch.get(), s.GetStart(), size_t(g.sketchLength));
    EXARRAY<SKETCHPOINT> out;
    g.GetSketchPoints(out);
    if (count < 1) {
      EXPECT_EQ(out.count, 0);
    } else {
      ASSERT_EQ(out.count, 1);
      EXPECT_EQ(out.data[0].x, 10);
      EXPECT_EQ(out.data[0].y, 20);
    }
  }
}

TEST(GlyphImage, DeleteImage) {
  GLYPH g(1);
  EXPECT_EQ(g.DeleteImage(), 0);
  g.image.Create(16, 8);
  g.imageRect = SHORTRECT(0, 0, 16, 8);
  EXPECT_EQ(g.DeleteImage(), 1);
  EXPECT_FALSE(g.image.IsPresent());
  EXPECT_TRUE(g.imageRect.IsEmpty());
}

}  // namespace
