/*
 * Tests READ_CURSOR, which records where a read fails without changing the stream it watches. A
 * fault's offset is the cursor's starting offset plus the stream position given as its mark, and
 * only the first fault is kept. ReadCount through the cursor fails the count and records it at the
 * count's own byte.
 */
#include "model/base/read_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReadCursor, KeepsTheFirstFaultAtItsPlaceInTheFile) {
  const std::vector<uint8_t> bytes{3, 4, 5};
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  READ_CURSOR c(s, kReadPartGlyphRecord, 2001, 5000);
  s.ReadByte();
  // Only one byte has been read, so the mark is 1 and the recorded offset is 5000 + 1 = 5001. Fail
  // answers false so that a caller can return its result directly.
  EXPECT_FALSE(c.Fail(kReasonHint, c.Mark(), 2));
  // Recording leaves the stream as it was: a container still tells a cut
  // stream from bad data.
  EXPECT_FALSE(s.IsOverrun());
  // This second fault is dropped: the recorded error still names the hint at 5001.
  EXPECT_FALSE(c.Fail(kReasonLink, 0, 7));
  const READ_ERROR& e = c.Error();
  EXPECT_EQ(e.code, kReadErrorBadData);
  EXPECT_EQ(e.part, kReadPartGlyphRecord);
  EXPECT_EQ(e.record, 2001);
  EXPECT_EQ(e.offset, 5001);
  EXPECT_EQ(e.item, 2);
  EXPECT_EQ(e.reason, kReasonHint);
}

TEST(ReadCursor, ACountThatFailsNamesItsOwnByte) {
  const std::vector<uint8_t> bytes{139, 139, 50};  // 0, 0, then a count of 50 - 139 < 0
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  READ_CURSOR c(s, kReadPartRecord, 9, 100);
  s.ReadInt();
  s.ReadInt();
  // The count starts at byte 2 and reads as 50 - 139 = -89, which fails, so the error is placed at
  // 100 + 2 = 102.
  EXPECT_EQ(c.ReadCount(kReasonAnchorCount, 1), 0);
  EXPECT_TRUE(s.IsOverrun());
  EXPECT_EQ(c.Error().offset, 102);
  EXPECT_EQ(c.Error().reason, kReasonAnchorCount);
}

TEST(ReadCursor, AFaultPastTheEndIsPlacedAtTheRecordsEnd) {
  const std::vector<uint8_t> bytes{255, 0};  // a long number cut short
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  // A cursor made from the stream alone records -1 for both record and item.
  READ_CURSOR c(s);
  s.ReadInt();
  s.ReadInt();
  EXPECT_FALSE(c.Check(kReasonWeights, c.Mark()));
  // The cut-off reads have moved the position past the 2 data bytes, so the offset is held at 2,
  // the end of the data.
  EXPECT_EQ(c.Error().offset, 2);
  EXPECT_EQ(c.Error().record, -1);
  EXPECT_EQ(c.Error().item, -1);
}

}  // namespace
