/*
 * Tests the C-string helpers. StrDup copies a string with its trailing control bytes removed and
 * gives null when nothing is left. StrAssign replaces an owned string through a pointer to it, and
 * StrFree releases it and nulls the pointer. StrEqual, StrIEqual and MemEqual compare strings,
 * with set rules for null and empty inputs.
 */
#include "model/base/strings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StrDup, DropsTrailingControlCharactersOnly) {
  struct {
    const char* in;
    const char* out;  // null: StrDup gives null
  } cases[] = {
      {nullptr, nullptr},
      {"", nullptr},
      {"\t", nullptr},
      {"\r\n\x01\x1f", nullptr},
      {"name\r\n", "name"},
      {"\xe9\x01", "\xe9"},          // bytes above 127 are kept
      {"a\tb \x7f", "a\tb \x7f"},    // inner controls, space and DEL are kept
      {"\x80\xff", "\x80\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in ? c.in : "(null)");
    // A copy is made even when nothing is trimmed, so the result never points at the input.
    char* copy = StrDup(c.in);
    if (!c.out) {
      EXPECT_EQ(copy, nullptr);
    } else {
      ASSERT_NE(copy, nullptr);
      EXPECT_STREQ(copy, c.out);
      EXPECT_NE(copy, c.in);
    }
    StrFree(&copy);
    EXPECT_EQ(copy, nullptr);
  }
}

TEST(StrAssign, ReplacesTheTargetAndSurvivesAssigningToItself) {
  char* s = nullptr;
  EXPECT_STREQ(StrAssign(&s, "first\n"), "first");
  EXPECT_STREQ(s, "first");
  // Passing the target's own string as the source must still leave "first", so the new copy has to
  // be made before the old string is released.
  EXPECT_STREQ(StrAssign(&s, s), "first");  // its own string as the source
  EXPECT_EQ(StrAssign(&s, nullptr), nullptr);
  EXPECT_EQ(s, nullptr);
  StrAssign(&s, "second");
  // StrAssign returns the new value of the target. Here the trailing 0x02 is trimmed and the space
  // is kept.
  EXPECT_EQ(StrAssign(&s, " \x02"), s);
  EXPECT_STREQ(s, " ");
  StrFree(&s);
  StrFree(&s);  // a second free of a null pointer does nothing
  StrFree(nullptr);
}

TEST(StrEqual, NullMatchesOnlyNull) {
  struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {nullptr, nullptr, true}, {nullptr, "", false}, {"", nullptr, false},
      {"", "", true},           {"Ab", "Ab", true},   {"Ab", "ab", false},
      {"Ab", "Abc", false},     {"\xe9", "\xe9", true},
  };
  for (const auto& c : cases) EXPECT_EQ(StrEqual(c.a, c.b), c.equal) << (c.a ? c.a : "null");
}

// With strict false, a null or empty first string matches anything. With strict true, the strings
// must have the same length and differ only in the case of ASCII letters.
TEST(StrIEqual, StrictAndLooseRules) {
  struct {
    const char* a;
    const char* b;
    bool strict;
    bool loose;
  } cases[] = {
      {"Alpha", "aLPHA", true, true},
      {"Alpha", "Alphb", false, false},
      {"Alpha", "Alph", false, false},
      {"", "anything", false, true},  // not strict: empty matches anything
      {nullptr, "x", false, true},
      {nullptr, nullptr, false, true},
      {"", "", true, true},
      {"\xe9t\xe9", "\xc9T\xc9", false, false},  // only ASCII letters fold
      {"[", "{", false, false},                  // '[' is not a folded '{'
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a ? c.a : "null");
    EXPECT_EQ(StrIEqual(c.a, c.b, true), c.strict);
    EXPECT_EQ(StrIEqual(c.a, c.b, false), c.loose);
  }
}

// Unequal lengths decide first. Then both pointers null counts as equal, and exactly one null
// counts as unequal even for length 0. Only after that are the bytes compared.
TEST(MemEqual, LengthsFirstThenPointersThenBytes) {
  const char x[] = "abc\0d";
  const char y[] = "abc\0e";
  EXPECT_TRUE(MemEqual(x, y, 4, 4));  // a zero byte does not stop the compare
  EXPECT_FALSE(MemEqual(x, y, 5, 5));
  EXPECT_FALSE(MemEqual(x, x, 3, 4));
  EXPECT_FALSE(MemEqual(nullptr, nullptr, 1, 2));
  EXPECT_TRUE(MemEqual(nullptr, nullptr, 3, 3));
  EXPECT_FALSE(MemEqual(x, nullptr, 0, 0));
  EXPECT_FALSE(MemEqual(nullptr, y, 0, 0));
  EXPECT_TRUE(MemEqual(x, y, 0, 0));
}

}  // namespace
