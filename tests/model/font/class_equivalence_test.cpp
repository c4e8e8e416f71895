// Kerning and metrics equivalence files: member lists, the classes and
// records each line makes, and the lines that are skipped.
#include "model/font/class_equivalence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/base/strings.h"
#include "tests/model/font/font_fixture.h"

namespace {

using font_test::MakeGlyph;

// Glyphs A B C D x hyphen parenright, found by their codes; an empty slot
// after them.
void MakeFont(FONT& font) {
  for (const char* name : {"A", "B", "C", "D", "x", "hyphen", "parenright"}) {
    const int32_t code = name[1] == 0 ? name[0] : name[0] == 'h' ? '-' : ')';
    GLYPH* g = MakeGlyph(name, {code});
    font.glyphs->Append(&g, 1);
  }
  GLYPH* none = nullptr;
  font.glyphs->Append(&none, 1);
  font.InvalidateNameIndex();
  font.mode = 1;
}

std::vector<std::string> Texts(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.classes.count; i++) out.push_back(font.classes.data[i]);
  return out;
}

TEST(ClassEquivalence, CharacterSets) {
  struct Case {
    std::string list;
    std::string want;
  } cases[] = {
      {"a-c x)", "abcx"},
      {"\\-'))b)", "-)"},       // escaped hyphen and parenthesis; the next one ends
      {"-\x03)", "\x01\x02\x03"},  // a range from 0 at the start
      {"c-a)", "c"},            // nothing when the end is not above
      {"a - 'c d)", "abcd"},    // blanks around the hyphen, an escaped end
      {"((a))", "a"},
      {"a-)", "a"},             // a range cut off by the end of the list
      {"a\\", "a"},             // an escape cut off
      {"\xFE-\xFF)", "\xFE\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::vector<uint8_t> got = ParseCharacterSet(c.list);
    EXPECT_EQ(c.want, std::string(got.begin(), got.end()));
  }
}

TEST(ClassEquivalence, KerningFile) {
  FONT font;
  MakeFont(font);
  char* existing = StrDup("_vlmleft1: x");  // the name the second line would take
  font.classes.Append(&existing, 1);
  const std::string text =
      "1 2 3 |AB| w\n"            // the title line, never data
      "\n"
      "0 0 0 |AB| w\n"
      "0 0 0 |AB|\n"              // four fields: skipped
      "0 0 0 || w\r\n"            // no members: no key glyph
      "x 0 0 |AB| w\n"            // not a number: skipped
      "0 0 0 |\x01" "BC| w\n"     // first member without a glyph
      "0 0 0 |AB\x01| w\n"        // last member without a glyph: a trailing blank
      "KernEquData1End\n"
      "0 0 0 (DC) w\n"
      "KernEquData2End\n"
      "0 0 0 (xx) w\n";
  const std::vector<KERN_EQU_CLASS> added = ReadKernEquText(font, text);
  EXPECT_EQ((std::vector<std::string>{"_vlmleft1: x", "_vlmleft2: A' B", "_vlmleft3: ", "_vlmleft4: B C",
                                      "_vlmleft5: A' B ", "_vlmright5: D' C"}),
            Texts(font));
  struct Want {
    const char* label;
    int32_t first, key;
  } want[] = {{"_vlmleft2, A", 1, 0},  {"_vlmleft3, ", 1, -1}, {"_vlmleft4, ", 1, -1},
              {"_vlmleft5, A", 1, 0}, {"_vlmright5, D", 0, 3}};
  ASSERT_EQ(5u, added.size());
  for (size_t i = 0; i < added.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].label, added[i].label);
    EXPECT_EQ(want[i].first, added[i].first);
    EXPECT_EQ(1 - want[i].first, added[i].second);
    EXPECT_EQ(want[i].key, added[i].key_glyph);
    EXPECT_EQ(int32_t(i + 1), added[i].class_index);
  }
  // Read again: a second set of classes with higher numbers.
  ReadKernEquText(font, text);
  EXPECT_EQ(11, font.classes.count);
  EXPECT_STREQ("_vlmleft6: A' B", font.classes.data[6]);
  EXPECT_STREQ("_vlmright10: D' C", font.classes.data[10]);
  // Without the first end marker there are no second-side classes.
  FONT other;
  MakeFont(other);
  const std::vector<KERN_EQU_CLASS> one = ReadKernEquText(other, "t\n0 0 0 |A| w\nKernEquData2End\n0 0 0 |B| w\n");
  ASSERT_EQ(2u, one.size());
  EXPECT_EQ(1, one[1].first);
}

TEST(ClassEquivalence, MetricsFile) {
  struct Case {
    const char* line;
    int32_t added;
    std::string text;
    int32_t lsb, rsb, width, percent, adjustment;
  } cases[] = {
      {"65 12,5 1026 (BC)", 1, ".vlm0: A' B C", 1, 0, 0, 1, 12},
      {"65 12,5 1025 (BC)", 1, ".vlm0: A' B C", 1, 0, 0, 0, 100},
      {"65 -3.9 6144 (a-c A) trailing ) dropped", 1, ".vlm0: A' A", 0, 1, 1, 0, -31},
      {"66 0 4096 ('))B)", 1, ".vlm0: B' parenright", 0, 0, 1, 0, 0},
      {"65 1 0 (B\x01)", 1, ".vlm0: A' B ", 0, 0, 0, 0, 8},  // a member without a glyph
      {"1 1 0 (B)", 0, "", 0, 0, 0, 0, 0},       // a key code without a glyph
      {"70000 1 0 (B)", 0, "", 0, 0, 0, 0, 0},   // outside the codes
      {"65 1 (B)", 0, "", 0, 0, 0, 0, 0},        // two numbers
      {"65 1 0 B", 0, "", 0, 0, 0, 0, 0},        // no parenthesis
      {"65 1 0 ) (B", 0, "", 0, 0, 0, 0, 0},     // no ")" after the "("
      {"65 1e300 0 (B)", 0, "", 0, 0, 0, 0, 0},  // past 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FONT font;
    MakeFont(font);
    const std::vector<METRIC_EQU_CLASS> added =
        ReadMetricEquText(font, std::string("title\n") + c.line + "\nMetricEquDataEnd\n65 0 0 (B)\n");
    ASSERT_EQ(size_t(c.added), added.size());
    ASSERT_EQ(c.added, font.classes.count);
    if (c.added == 0) continue;
    EXPECT_EQ(c.text, font.classes.data[0]);
    const METRIC_EQU_CLASS& m = added[0];
    EXPECT_EQ(c.lsb, m.copy_lsb);
    EXPECT_EQ(c.rsb, m.copy_rsb);
    EXPECT_EQ(c.width, m.copy_width);
    EXPECT_EQ(c.percent, m.percent);
    EXPECT_EQ(c.adjustment, m.adjustment);
    EXPECT_EQ(c.text.substr(0, 5) + ", " + c.text.substr(7, 1), m.label);
    EXPECT_EQ(c.text[7] - 'A', m.key_glyph);
  }
}

}  // namespace
