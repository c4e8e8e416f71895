/*
 * Checks three resource-string helpers. GetResString returns its own copy of a string-table text,
 * and an empty string for an id that has none. TextEndsInGlyphToken sorts a text by how its tail
 * ends. The two StripPSNameChars variants filter a name in place, each in a loose and a strict
 * mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/res_string.h"

namespace {

TEST(ResString, TextsAreOwnedAndMissingIdsAreEmpty) {
  std::string first = GetResString(61712);
  EXPECT_EQ(first, "Enter an integer.");
  // Later calls never change a text already handed out.
  for (int i = 0; i < 12; ++i) GetResString(61713);
  EXPECT_EQ(first, "Enter an integer.");
  // Both the all-ones id and id 1 name no string, and each comes back as an empty string rather
  // than failing.
  EXPECT_EQ(GetResString(0xFFFFFFFFu), "");
  EXPECT_EQ(GetResString(1), "");
}

TEST(ResString, TextEndsInGlyphToken) {
  struct Case {
    const char* text;
    bool open;
  };
  const std::vector<Case> cases = {
      {"", false},       {"abc ", false},   {"/a", true},       {"//", false},
      {"/a b", false},   {"a//b", false},   {"a/b/c", true},    {"\\0301", true},
      {"\\\\", false},   {"abc", false},    {"///x", true},     {"x\\\\\\", true},
      {"/A.sc", true},   {"a/", true},      {"/ab\\\\c", false},
  };
  // The table mixes slashes, backslashes, spaces and doubled marks, which shows that only the tail
  // of the text decides the answer.
  for (const Case& c : cases) EXPECT_EQ(TextEndsInGlyphToken(c.text), c.open) << '"' << c.text << '"';
  // A null pointer is accepted and counts as not open.
  EXPECT_FALSE(TextEndsInGlyphToken(nullptr));
}

TEST(ResString, StripPSNameChars) {
  struct Case {
    std::string name;
    bool strict;
    bool keepUnderscore;
    std::string kept;
  };
  // Loose mode drops only the space, the tab and the one byte above 0x7F. Strict mode also drops
  // the brackets, the underscore, DEL, '%' and '/', except that the underscore-keeping variant
  // spares the underscore.
  const std::string name = "Ab c[x]_1\xE9\x7F\t%/";
  const std::vector<Case> cases = {
      {name, false, false, "Abc[x]_1\x7F%/"},
      {name, false, true, "Abc[x]_1\x7F%/"},
      {name, true, false, "Abcx1"},
      {name, true, true, "Abcx_1"},
      {"\"'[](){}_<>/%\\!~", true, false, "!~"},
      {"\"'[](){}_<>/%\\!~", true, true, "_!~"},
  };
  for (const Case& c : cases) {
    std::string text = c.name;
    if (c.keepUnderscore)
      StripPSNameCharsKeepUnderscore(text, c.strict);
    else
      StripPSNameChars(text, c.strict);
    EXPECT_EQ(text, c.kept) << c.name << " strict " << c.strict << " underscore " << c.keepUnderscore;
  }
}

}  // namespace
