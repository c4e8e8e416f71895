#include "model/font/name_record.h"

#include <gtest/gtest.h>

#include <string>

#include "model/font/tt_info.h"

namespace {

std::u16string Text(const NAME_RECORD& r) { return r.name ? std::u16string(r.name) : u""; }

NAME_RECORD Make(int pid, const char* text) {
  NAME_RECORD r;
  r.pid = uint16_t(pid);
  r.SetString(text);
  return r;
}

TEST(NameRecord, DefaultRecord) {
  NAME_RECORD r;
  EXPECT_EQ(r.nid, 0);
  EXPECT_EQ(r.pid, 3);
  EXPECT_EQ(r.eid, 1);
  EXPECT_EQ(r.lid, 1033);
  EXPECT_EQ(r.name, nullptr);
}

TEST(NameRecord, EscapesDecodePerPlatform) {
  struct Case {
    int pid;
    const char* in;
    const char16_t* out;  // null: no text
  } cases[] = {
      {3, "A\\00E9B", u"A\u00e9B"},
      {1, "A\\E9B", u"A\u00e9B"},
      {3, "\\20AC", u"\u20ac"},
      {0, "x\\0041", u"xA"},        // every platform but Macintosh takes four digits
      {3, "\\\\", u"\\"},           // two backslashes are one on every platform
      {1, "a\\\\b", u"a\\b"},
      {3, "", nullptr},
      {3, "\\", nullptr},
      {3, "\\E9", nullptr},         // cut short: two of four digits
      {1, "\\E9", u"\u00e9"},       // two digits make a whole escape on a Mac record
      {3, "ok\\00E", u"ok"},        // the escape yields nothing, the rest is kept
      {3, "\\0000x", u"x"},         // a zero character is never stored
      {3, "\\00zz", nullptr},       // taken whatever they are: no hex digits, value 0
      {3, "\xe9t\xe9", u"\u00e9t\u00e9"},  // Windows-1252 bytes
      {3, "\x80", u"\u20ac"},
  };
  for (const Case& c : cases) {
    NAME_RECORD r = Make(c.pid, c.in);
    if (c.out == nullptr)
      EXPECT_EQ(r.name, nullptr) << c.in;
    else
      EXPECT_EQ(Text(r), std::u16string(c.out)) << c.in;
  }
}

TEST(NameRecord, NullTextFreesTheName) {
  NAME_RECORD r = Make(3, "abc");
  ASSERT_NE(r.name, nullptr);
  r.SetString(nullptr);
  EXPECT_EQ(r.name, nullptr);
}

TEST(NameRecord, GetStringConvertsToWindows1252AndRespectsTheBuffer) {
  NAME_RECORD r = Make(3, "caf\\00E9 \\20AC \\4E2D");
  char buffer[32];
  int32_t n = r.GetString(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "caf\xe9 \x80 ?");  // a character Windows-1252 lacks becomes '?'
  EXPECT_EQ(n, 9);
  // Exactly the text and its terminator fit.
  char exact[9];
  EXPECT_EQ(r.GetString(exact, sizeof exact), 9);
  char tight[8];
  std::memset(tight, 'x', sizeof tight);
  EXPECT_EQ(r.GetString(tight, sizeof tight), 0);
  EXPECT_STREQ(tight, "");
  NAME_RECORD empty;
  EXPECT_EQ(empty.GetString(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "");
}

TEST(NameRecord, GetTextCutsToTheCount) {
  NAME_RECORD r = Make(3, "Hello");
  char16_t buffer[8];
  r.GetText(buffer, 3);
  EXPECT_EQ(std::u16string(buffer), u"He");
  r.GetText(buffer, 8);
  EXPECT_EQ(std::u16string(buffer), u"Hello");
  buffer[0] = u'z';
  r.GetText(buffer, 0);  // no room even for a terminator: untouched
  EXPECT_EQ(buffer[0], u'z');
  r.GetText(nullptr, 5);
  NAME_RECORD none;
  none.GetText(buffer, 8);
  EXPECT_EQ(buffer[0], 0);
}

TEST(NameRecord, MatchesTakesNegativesAsAnyButNeverTheNameId) {
  NAME_RECORD r;
  r.pid = 1;
  r.eid = 0;
  r.lid = 0;
  r.nid = 4;
  EXPECT_TRUE(r.Matches(-1, -1, -1, 4));
  EXPECT_TRUE(r.Matches(1, 0, 0, 4));
  EXPECT_TRUE(r.Matches(1, -1, 0, 4));
  EXPECT_FALSE(r.Matches(3, -1, -1, 4));
  EXPECT_FALSE(r.Matches(-1, -1, -1, 5));
  EXPECT_FALSE(r.Matches(-1, -1, -1, -1));
}

TEST(NameRecord, EqualsAndAssign) {
  NAME_RECORD a = Make(3, "Name");
  a.nid = 1;
  NAME_RECORD b(a);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_NE(a.name, b.name);
  b.lid = 1031;
  EXPECT_FALSE(a.Equals(b));
  b.lid = 1033;
  b.SetString("name");
  EXPECT_FALSE(a.Equals(b));
  NAME_RECORD c;
  c.nid = 1;
  NAME_RECORD d;
  d.nid = 1;
  EXPECT_TRUE(c.Equals(d));  // two absent texts
  c.Assign(a);
  EXPECT_TRUE(c.Equals(a));
  c.Assign(d);
  EXPECT_EQ(c.name, nullptr);
}

TEST(NameRecord, SetNameReplacesOrAppends) {
  TT_INFO info;
  EXPECT_EQ(info.SetName(3, 1, 1033, 1, "Family"), 0);
  EXPECT_EQ(info.SetName(3, 1, 1033, 2, "Regular"), 1);
  EXPECT_EQ(info.SetName(1, 0, 0, 1, "Family"), 2);
  // Same IDs again: replaced in place.
  EXPECT_EQ(info.SetName(3, 1, 1033, 1, "Other"), 0);
  EXPECT_EQ(info.fontnames.count, 3);
  EXPECT_EQ(Text(*info.fontnames.data[0]), u"Other");
  // Nothing to store: the answer is the last index.
  EXPECT_EQ(info.SetName(3, 1, 1033, 5, ""), 2);
  EXPECT_EQ(info.SetName(3, 1, 1033, 5, nullptr), 2);
  EXPECT_EQ(info.fontnames.count, 3);
  EXPECT_EQ(info.FindName(-1, -1, -1, 2), 1);
  EXPECT_EQ(info.FindName(1, -1, -1, 1), 2);
  EXPECT_EQ(info.FindName(-1, -1, -1, 9), -1);
}

}  // namespace

// What a field shows of a record reads back into the same text, for every
// kind of character and on both escape widths.
TEST(NameRecordEscaping, EscapedTextReadsBackUnchanged) {
  struct Case {
    uint16_t pid;
    std::u16string text;
    const char* shown;
  };
  const Case cases[] = {
      {3, u"Sample", "Sample"},
      {3, u"a\\b", "a\\\\b"},
      {3, u"\\0416", "\\\\0416"},
      {3, u"\u0416x", "\\0416x"},
      {3, u"\u00e9\u20ac", "\xe9\x80"},
      {3, u"\u0080", "\\0080"},
      {1, u"\u0416", "\\u0416"},
      {1, u"\u0080A", "\\80A"},
      {1, u"\\\u03c0", "\\\\\\u03C0"},
      {0, std::u16string{0xFFFF, 0xD83D, 0xDE00}, "\\FFFF\\D83D\\DE00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    NAME_RECORD record;
    record.pid = c.pid;
    record.name = new char16_t[c.text.size() + 1];
    std::copy(c.text.begin(), c.text.end(), record.name);
    record.name[c.text.size()] = 0;
    const std::string shown = record.EscapedText();
    EXPECT_EQ(shown, c.shown);
    NAME_RECORD back;
    back.pid = c.pid;
    back.SetString(shown.c_str());
    ASSERT_NE(back.name, nullptr);
    EXPECT_EQ(std::u16string(back.name), c.text);
  }
}
