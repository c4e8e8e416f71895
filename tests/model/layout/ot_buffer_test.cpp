/*
 * Tests OT_BUFFER's bounds checks, big-endian reads, write-back of remapped glyph ids and tag
 * reading. The edge-case table runs each step on a fresh ten-byte buffer holding the bytes 0 to 9,
 * registered as the glyf table at file offset 1000. For each step it checks the thrown code, the
 * value read and the final position. A failing step must also leave a fault that names that table
 * and an offset within its ten bytes. CodeOf turns an OT_EXCEPTION into its code and returns 0
 * when nothing is thrown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/layout/ot_buffer.h"
#include "model/layout/ot_object.h"
#include "model/layout/ot_tag.h"

namespace {

// The outcome of one step on a buffer over the bytes 00 01 .. 09.
struct BUFFER_CASE {
  const char* name;
  // Steps that only move or check the position return 0u, and their value is not compared.
  std::function<uint32_t(OT_BUFFER&)> step;  // answers the value read
  bool throws;
  uint32_t value;     // when it does not throw
  uint32_t position;  // the position afterwards, either way
};

// Only OT_EXCEPTION is caught; any other exception escapes and fails the test.
int32_t CodeOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

TEST(OtBuffer, EdgeCases) {
  // Traces: a ushort after ReadByte reads bytes 1 and 2, giving 0x0102 and position 3.
  // ReadUShort(6) reads bytes 6 and 7 and leaves the position at 8, so an explicit offset moves
  // the buffer. ReadULong(8) moves to 8 and then throws, because bytes 8 to 11 pass the end. Six
  // ushorts need 12 bytes of a 10-byte block. CheckCount(3, 2) from byte 4 needs bytes 4 to 9 and
  // fits exactly, while 4 pairs would need byte 11.
  const BUFFER_CASE cases[] = {
      {"seek to size, then a byte", [](OT_BUFFER& b) { b.Seek(10); return b.ReadByte(); }, true, 0, 10},
      {"seek past size", [](OT_BUFFER& b) { b.Seek(4); b.Seek(11); return 0u; }, true, 0, 4},
      {"ushort with one byte left keeps the position",
       [](OT_BUFFER& b) { b.Seek(9); return b.ReadUShort(); }, true, 0, 9},
      {"ushort at current follows the last read",
       [](OT_BUFFER& b) { b.ReadByte(); return b.ReadUShort(); }, false, 0x0102, 3},
      {"ushort at 6 whatever the position",
       [](OT_BUFFER& b) { b.Seek(2); return b.ReadUShort(6); }, false, 0x0607, 8},
      {"ulong big-endian", [](OT_BUFFER& b) { return b.ReadULong(1); }, false, 0x01020304, 5},
      {"ulong over the end from a position moves there first",
       [](OT_BUFFER& b) { return b.ReadULong(8); }, true, 0, 8},
      {"raw read keeps byte order",
       [](OT_BUFFER& b) { uint8_t two[2]; b.Read(two, 2); return uint32_t(two[0] << 8 | two[1]); }, false, 0x0001, 2},
      {"ushort array bounded by the block",
       [](OT_BUFFER& b) { uint16_t v[8]; b.ReadUShortArray(v, 6, 0); return 0u; }, true, 0, 0},
      {"count of 3 pairs after byte 4 fits",
       [](OT_BUFFER& b) { b.Seek(4); b.CheckCount(3, 2); return 0u; }, false, 0, 4},
      {"count of 4 pairs after byte 4 does not",
       [](OT_BUFFER& b) { b.Seek(4); b.CheckCount(4, 2); return 0u; }, true, 0, 4},
  };
  for (const BUFFER_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A new buffer for each case, so no position or fault carries over from the previous step.
    OT_BUFFER buffer;
    buffer.SetData(bytes.data(), 10, 0x676C7966 /* glyf */, 1000);
    uint32_t value = 0;
    const int32_t code = CodeOf([&] { value = c.step(buffer); });
    // kOtErrPastEnd is the only error these steps can raise.
    EXPECT_EQ(c.throws ? kOtErrPastEnd : 0, code);
    if (!c.throws) EXPECT_EQ(c.value, value);
    EXPECT_EQ(c.position, buffer.position);
    // A failure names the table and a byte inside it, in file terms.
    EXPECT_EQ(c.throws, buffer.Fault().IsSet());
    if (c.throws) {
      EXPECT_EQ(kReadPartTable, buffer.Fault().part);
      EXPECT_EQ(0x676C7966, buffer.Fault().record);
      // The offset is the table's file offset (1000) plus a position inside the 10-byte block,
      // hence the range 1000 to 1010.
      EXPECT_GE(buffer.Fault().offset, 1000);
      EXPECT_LE(buffer.Fault().offset, 1010);
    }
  }
}

// RemapGlyph returns the mapped id and writes it back over the two bytes just read. An unmapped id
// is returned as it is, and its bytes are left alone.
TEST(OtBuffer, RemapGlyphWritesOnlyMappedIds) {
  std::vector<uint8_t> bytes = {0, 5, 0, 7, 0xAA};
  OT_BUFFER buffer;
  buffer.SetData(bytes.data(), uint32_t(bytes.size()));
  buffer.AddGlyphMapping(7, 300);
  buffer.AddGlyphMapping(7, 9);  // the first mapping stays
  EXPECT_EQ(5, buffer.RemapGlyph(buffer.ReadUShort()));
  EXPECT_EQ((std::vector<uint8_t>{0, 5, 0, 7, 0xAA}), bytes);
  EXPECT_EQ(300, buffer.RemapGlyph(buffer.ReadUShort()));
  // 300 is 0x012C, written big-endian over bytes 2 and 3; the trailing 0xAA is untouched.
  EXPECT_EQ((std::vector<uint8_t>{0, 5, 0x01, 0x2C, 0xAA}), bytes);
  // SetData keeps the flags and the map.
  buffer.flags = 1;
  // SetData resets the position to 0 but keeps the flags and glyph_map, so a mapping made for one
  // block still applies after switching to another.
  buffer.SetData(bytes.data(), 2);
  EXPECT_EQ(1u, buffer.flags);
  EXPECT_EQ(1u, buffer.glyph_map.size());
  EXPECT_EQ(0u, buffer.position);
}

// ReadTag advances at by four on success and leaves it unchanged when it throws; from 6 only three
// bytes remain.
TEST(OtBuffer, ReadTagAndSharedTagText) {
  std::vector<uint8_t> bytes = {'x', 'G', 'S', 'U', 'B', 'k', 'e', 'r', 'n'};
  OT_BUFFER buffer;
  buffer.SetData(bytes.data(), uint32_t(bytes.size()));
  char tag[4];
  uint32_t at = 1;
  ReadTag(tag, buffer, at);
  EXPECT_EQ(5u, at);
  EXPECT_EQ(1, MatchTag(tag, "GSUB"));
  EXPECT_EQ(0, MatchTag(tag, "GSU"));
  const char* first = TagToString(tag);
  char second[4];
  ReadTag(second, buffer, at);
  // TagToString returns the same pointer on both calls, so the text lives in one shared buffer:
  // first now reads "kern", the most recent tag, not "GSUB".
  EXPECT_EQ(first, TagToString(second));
  EXPECT_STREQ("kern", first);
  at = 6;
  EXPECT_EQ(kOtErrPastEnd, CodeOf([&] { ReadTag(tag, buffer, at); }));
  EXPECT_EQ(6u, at);
}

}  // namespace

namespace {

// The qualified call reaches the base OT_TAGOBJECT::SetText, which sets comment, while the
// unqualified SetText sets text. Passing nullptr to either clears that field.
TEST(OtTagObject, SetTextReplacesTheSecondText) {
  OT_FEATURE_INFO feature("kern", "feature kern {} kern;");
  feature.OT_TAGOBJECT::SetText("a comment");
  EXPECT_STREQ(feature.comment, "a comment");
  EXPECT_STREQ(feature.text, "feature kern {} kern;");
  feature.OT_TAGOBJECT::SetText(nullptr);
  EXPECT_EQ(feature.comment, nullptr);
  feature.SetText(nullptr);
  EXPECT_EQ(feature.text, nullptr);
}

}  // namespace
