/*
 * Tests the note record: its per-master positions, taken directly or blended with weights; its
 * master edits, which copy, drop, add or reorder masters; its deep copy of the text; and its
 * stream form, which Write produces and Read takes back. Each test's notes are ScopedNote values,
 * so any text a test puts into a note is freed when the note goes out of scope. Read is also fed
 * broken streams and must fail without changing the note.
 */
#include "model/glyph/notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/base/bytestream.h"
#include "model/base/strings.h"
#include "tests/model/stream_bytes.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;
using stream_test::Bytes;
using stream_test::Input;
using stream_test::Written;

// A note that frees its text when the test is done with it.
struct ScopedNote : NOTE {
  // Runs at scope end, so texts made with StrDup or new[] in the tests are released.
  ~ScopedNote() { FreeText(); }
};

TEST(NotesTest, PositionsByMasterBlendAndFallback) {
  ScopedNote n;
  n.positions[0] = {10, -10};
  n.positions[1] = {21, -21};
  LongPoint p;
  n.GetPosition(p, 1, nullptr);
  EXPECT_EQ(p, LongPoint(21, -21));
  WEIGHTVECTOR w(2);
  w.SetEqual();
  n.GetPosition(p, -1, &w);
  EXPECT_EQ(p, LongPoint(15, -16));
  n.GetPosition(p, -1, nullptr);
  EXPECT_EQ(p, LongPoint(10, -10));
}

TEST(NotesTest, MasterOperations) {
  ScopedNote n;
  for (int32_t i = 0; i < 16; i++) n.positions[i] = {i * 10, i};
  ScopedNote same = n;
  // The copy holds the same text pointer as n, and clearing it leaves only n to free whatever text
  // they share.
  same.text = nullptr;
  // With an argument of 16, master 5 keeps (50, 5). With 3, master 3's (30, 5)... rather its (30,
  // 3) is spread as far as master 15.
  same.CopyMasterToAll(16);
  EXPECT_EQ(same.positions[5], LongPoint(50, 5));
  same.CopyMasterToAll(3);
  EXPECT_EQ(same.positions[15], LongPoint(30, 3));

  ScopedNote one;
  one.positions[0] = {0, 0};
  one.positions[1] = {10, 0};
  one.positions[4] = {7, 7};
  int32_t pair[] = {0, 1};
  // Masters 0 and 1 are blended at 0.25, giving 0 + 0.25 * 10 = 2.5, which is stored as 2. Every
  // other master is cleared, including master 4's (7, 7).
  one.RemoveAxis(1, pair, 0.25);
  EXPECT_EQ(one.positions[0], LongPoint(2, 0));  // ceil(2.5 - 0.5)
  for (int32_t i = 1; i < 16; i++) EXPECT_EQ(one.positions[i], LongPoint(0, 0)) << i;

  ScopedNote grown;
  grown.positions[0] = {1, 2};
  grown.positions[1] = {3, 4};
  // Adding an axis to two masters fills masters 2 and 3 from masters 0 and 1. ReorderMasters then
  // sets position i from old position map[i], so new 3 takes old 2's (1, 2).
  grown.AddAxis(2);
  EXPECT_EQ(grown.positions[3], LongPoint(3, 4));
  int32_t map[] = {1, 0, 3, 2};
  grown.ReorderMasters(map, 4);
  EXPECT_EQ(grown.positions[0], LongPoint(3, 4));
  EXPECT_EQ(grown.positions[2], LongPoint(3, 4));
  EXPECT_EQ(grown.positions[3], LongPoint(1, 2));
}

TEST(NotesTest, CopyDuplicatesTheText) {
  ScopedNote a;
  a.text = StrDup("remember the overshoot");
  a.positions[2] = {5, 6};
  ScopedNote b;
  b.text = StrDup("old");
  // b's old text is replaced by a separate copy, since the pointer differs from a's. Copying from
  // a note without text then leaves b's text null.
  b.Copy(a);
  ASSERT_NE(b.text, nullptr);
  EXPECT_NE(b.text, a.text);
  EXPECT_STREQ(b.text, "remember the overshoot");
  EXPECT_EQ(b.positions[2], LongPoint(5, 6));
  ScopedNote none;
  b.Copy(none);
  EXPECT_EQ(b.text, nullptr);
}

// Only the first two masters are written, and Read consumes exactly those bytes. Read drops the
// text it had before. A trailing "\r\n" is cut off, and a text of only "\n\t" comes back as null.
// Master 2 reads back as zero, and 100000 survives, so coordinates are not limited to 16 bits.
TEST(NotesTest, WriteThenRead) {
  struct Case {
    const char* text;
    const char* back;  // null: no text
  } cases[] = {
      {nullptr, nullptr},
      {"a note", "a note"},
      {"ends in a line break\r\n", "ends in a line break"},
      {"\n\t", nullptr},
  };
  for (const Case& c : cases) {
    ScopedNote n;
    n.text = c.text ? new char[std::strlen(c.text) + 1] : nullptr;
    if (c.text) std::strcpy(n.text, c.text);
    n.positions[0] = {100000, -3};
    n.positions[1] = {-7, 8};
    n.positions[2] = {99, 99};  // not written for two masters
    BYTESTREAM s;
    s.growable = 1;
    n.Write(s, 2);
    Input in(Written(s));
    ScopedNote back;
    back.text = StrDup("replaced");
    ASSERT_TRUE(back.Read(in.stream, 2));
    EXPECT_EQ(in.stream.GetRemaining(), 0);
    if (c.back)
      EXPECT_STREQ(back.text, c.back);
    else
      EXPECT_EQ(back.text, nullptr);
    EXPECT_EQ(back.positions[0], LongPoint(100000, -3));
    EXPECT_EQ(back.positions[1], LongPoint(-7, 8));
    EXPECT_EQ(back.positions[2], LongPoint(0, 0));
  }
  // No text is written as the length 0.
  ScopedNote empty;
  BYTESTREAM s;
  s.growable = 1;
  empty.Write(s, 1);
  // The three bytes are the text length and master 0's two coordinates, one byte each.
  EXPECT_EQ(Written(s), Bytes({139, 139, 139}));
}

// The 1500-character string is cut to its first 1023 characters, yet the positions after it still
// read as (4, 5), so the whole string is consumed.
TEST(NotesTest, LongTextsKeep1023Characters) {
  std::string text(1500, 'x');
  BYTESTREAM s;
  s.growable = 1;
  s.WriteString(text.c_str());
  s.WriteInt(4);
  s.WriteInt(5);
  Input in(Written(s));
  ScopedNote n;
  ASSERT_TRUE(n.Read(in.stream, 1));
  EXPECT_EQ(std::string(n.text), std::string(1023, 'x'));
  EXPECT_EQ(n.positions[0], LongPoint(4, 5));
}

// Every case must fail and leave the note as it was: the same text pointer, the text "keep",
// positions[0] still zero and positions[1] still (1, 1). Master counts of 0, of 17, and of more
// than were written are all refused.
TEST(NotesTest, BadRecordsChangeNothing) {
  ScopedNote good;
  good.text = StrDup("text");
  BYTESTREAM s;
  s.growable = 1;
  good.Write(s, 2);
  Bytes bytes = Written(s);
  struct Case {
    const char* what;
    Bytes stream;
    int32_t masters;
  } cases[] = {
      {"empty", {}, 1},
      {"text cut short", Bytes(bytes.begin(), bytes.begin() + 3), 2},
      {"positions cut short", Bytes(bytes.begin(), bytes.end() - 1), 2},
      {"more masters than written", bytes, 3},
      {"no masters", bytes, 0},
      {"more than 16 masters", bytes, 17},
  };
  for (const Case& c : cases) {
    ScopedNote n;
    n.text = StrDup("keep");
    char* text = n.text;
    n.positions[1] = {1, 1};
    Input in(c.stream);
    EXPECT_FALSE(n.Read(in.stream, c.masters)) << c.what;
    EXPECT_EQ(n.text, text) << c.what;
    EXPECT_STREQ(n.text, "keep") << c.what;
    EXPECT_EQ(n.positions[0], LongPoint(0, 0)) << c.what;
    EXPECT_EQ(n.positions[1], LongPoint(1, 1)) << c.what;
  }
}

}  // namespace
