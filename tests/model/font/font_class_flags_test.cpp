// The class flag blocks: decoding, encoding and their round trip.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"

namespace {

// Appends one pointer to a fresh copy of the text, so every class the tests add sits in the font's
// class list in call order.
void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

// A kerning block of entries {name, flags, value}.
struct Entry {
  const char* name;
  // Written after the name as a then b; c is written only when the block is built as a metrics
  // block.
  int32_t a, b, c;
};
// Builds a block as an entry count followed by each entry's name and integers, then replaces the
// block's bytes with what the stream holds.
void SetBlock(OWNED_ARRAY<uint8_t>& block, std::initializer_list<Entry> entries, bool metrics) {
  BYTESTREAM s;
  s.OpenWrite(64);
  // Lets the stream grow past the 64 bytes it was opened with, so longer entry lists still fit.
  s.growable = 1;
  s.WriteInt(int32_t(entries.size()));
  for (const Entry& e : entries) {
    s.WriteString(e.name);
    s.WriteInt(e.a);
    s.WriteInt(e.b);
    if (metrics) s.WriteInt(e.c);
  }
  block.Assign(s.GetStart(), s.GetLength());
}

TEST(FontClassFlags, KerningEntriesMatchClassesByName) {
  FONT font;
  AddClass(font, "Figures: zero one");
  AddClass(font, "_B: B'");
  AddClass(font, "_A: A' Agrave");
  AddClass(font, "A: A");
  // By name, not by position; "A" has no underscore; "_C" has no class.
  SetBlock(font.class_flags, {{"A", 0xC00, 9, 0}, {"_A", 0x400, 0x1FFFF, 0}, {"_C", 0x800, 1, 0}, {"_B", 0x800, 7, 0}},
           false);
  // Decoding walks the classes, not the entries: each class gets one record, filled from the entry
  // whose name matches it.
  EXARRAY<CLASS_KERNING_FLAGS> r;
  font.GetClassFlags(&r);
  // Four classes give four records although five would be wrong and three entries match.
  ASSERT_EQ(4, r.count);
  // Traced: _B's 0x800 sets right with value 7; _A's 0x400 sets left and its value 0x1FFFF comes
  // back as 0xFFFF; A lacks the underscore and Figures has no entry, so both stay zero.
  struct Want {
    int32_t left, right, value;
  } want[] = {{0, 0, 0}, {0, 1, 7}, {1, 0, 0xFFFF}, {0, 0, 0}};
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_EQ(want[i].left, r.data[i].left) << i;
    EXPECT_EQ(want[i].right, r.data[i].right) << i;
    EXPECT_EQ(want[i].value, r.data[i].value) << i;
    // The font holds no glyphs, and every record comes back with key glyph -1.
    EXPECT_EQ(-1, r.data[i].keyGlyph);
  }
  // Encoded back, then decoded again: the same records, the stale entries gone.
  font.SetClassFlags(r);
  // A second decode must give the records the first one gave.
  EXARRAY<CLASS_KERNING_FLAGS> again;
  font.GetClassFlags(&again);
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_EQ(r.data[i].left, again.data[i].left);
    EXPECT_EQ(r.data[i].right, again.data[i].right);
    EXPECT_EQ(r.data[i].value, again.data[i].value);
  }
  // Only _A and _B carry nonzero data, so the re-encoded block counts two entries; the A and _C
  // entries are dropped.
  BYTESTREAM s;
  s.OpenRead(font.class_flags.data(), font.class_flags.size());
  EXPECT_EQ(2, s.ReadInt());
}

TEST(FontClassFlags, EmptyRecordsLeaveACountOrNoBlock) {
  FONT font;
  AddClass(font, "_A: A'");
  EXARRAY<CLASS_KERNING_FLAGS> k;
  EXARRAY<CLASS_METRICS_FLAGS> m;
  // No block exists yet, so the one class decodes to an empty record.
  font.GetClassFlags(&k);
  font.GetClassMetricsFlags(&m);
  font.SetClassFlags(k);
  font.SetClassMetricsFlags(m);
  // A kerning block holding the count 0; no metrics block at all.
  ASSERT_EQ(1, font.class_flags.size());
  BYTESTREAM s;
  // The whole one-byte block decodes as the count 0.
  s.OpenRead(font.class_flags.data(), 1);
  EXPECT_EQ(0, s.ReadInt());
  // Metrics records with nothing in them write no block at all.
  EXPECT_EQ(0, font.class_metrics_flags.size());
}

TEST(FontClassFlags, MetricsRecordsRoundTrip) {
  FONT font;
  AddClass(font, ".o: o' ograve");
  AddClass(font, "plain: a b");
  AddClass(font, ".n: n'");
  EXARRAY<CLASS_METRICS_FLAGS> r;
  font.GetClassMetricsFlags(&r);
  // One record per class, the plain class included.
  ASSERT_EQ(3, r.count);
  r.data[0].lsb = 1;
  r.data[0].width = 1;
  r.data[0].value = -40;
  r.data[0].percent = 1;
  r.data[0].active = 3;
  r.data[2].value = 12;  // a value alone is kept
  font.SetClassMetricsFlags(r);
  EXARRAY<CLASS_METRICS_FLAGS> back;
  font.GetClassMetricsFlags(&back);
  EXPECT_EQ(1, back.data[0].lsb);
  // rsb was never set and stays zero through the round trip.
  EXPECT_EQ(0, back.data[0].rsb);
  EXPECT_EQ(1, back.data[0].width);
  EXPECT_EQ(-40, back.data[0].value);
  EXPECT_EQ(1, back.data[0].percent);
  EXPECT_EQ(3, back.data[0].active);
  EXPECT_EQ(1, back.data[0].valid);
  // The plain class has no leading dot and comes back not valid.
  EXPECT_EQ(0, back.data[1].valid);
  EXPECT_EQ(12, back.data[2].value);
  // A value alone is enough for the record to be written and read back as valid.
  EXPECT_EQ(1, back.data[2].valid);
  EXPECT_EQ(0, back.data[2].percent);
}

TEST(FontClassFlags, CutOrOversizedBlocksDecodeWhatFits) {
  FONT font;
  AddClass(font, "_A: A'");
  SetBlock(font.class_flags, {{"_A", 0x400, 5, 0}}, false);
  const std::vector<uint8_t> whole(font.class_flags.data(), font.class_flags.data() + font.class_flags.size());
  // Cut inside the entry: nothing is taken.
  font.class_flags.Assign(whole.data(), int32_t(whole.size()) - 1);
  EXARRAY<CLASS_KERNING_FLAGS> r;
  font.GetClassFlags(&r);
  // The record list still follows the class count even when no entry is taken.
  ASSERT_EQ(1, r.count);
  EXPECT_EQ(0, r.data[0].left);
  // A count far beyond the bytes: refused before anything is read.
  BYTESTREAM s;
  s.OpenWrite(16);
  // The count claims a million entries while the stream holds only one.
  s.WriteInt(1000000);
  s.WriteString("_A");
  s.WriteInt(0x400);
  s.WriteInt(1);
  font.class_flags.Assign(s.GetStart(), s.GetLength());
  font.GetClassFlags(&r);
  // r is refilled by the call; without the refusal the 0x400 flag would set left to 1.
  EXPECT_EQ(0, r.data[0].left);
}

}  // namespace
