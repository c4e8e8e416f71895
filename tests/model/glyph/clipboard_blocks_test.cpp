// The glyph window's clipboard blocks: written whole however large, read
// back the same, and refused whole (with the reason) when any field breaks
// the form.
#include "model/glyph/clipboard_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/base/read_reasons.h"
#include "model/outline/contour.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends a closed square of side s with its corner at (x, y), as one move node and three line
// nodes. Each master m gets the same corners moved m units right, so a block that mixes up or
// drops masters no longer compares equal.
void Square(CONTOUR& c, int16_t x, int16_t y, int16_t s) {
  const SHORTPOINT corners[4] = {{x, y}, {int16_t(x + s), y}, {int16_t(x + s), int16_t(y + s)}, {x, int16_t(y + s)}};
  for (int32_t i = 0; i < 4; i++) {
    NODE_BUFFER n;
    // The first corner starts the contour; the other three continue it with straight segments.
    n.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
    for (int32_t m = 0; m < c.masterCount; m++) n.points[m] = SHORTPOINT(int16_t(corners[i].x + m), corners[i].y);
    c.AddNode(n.Node());
  }
}

// Serialises the integers one after another with WriteInt and copies out the written bytes. Tests
// can then hand-build block headers with any field, including out-of-range ones that the block
// writer would not produce.
Bytes Ints(std::initializer_list<int32_t> values) {
  BYTESTREAM s;
  // growable is set so the stream can extend as the values are written.
  s.growable = 1;
  for (int32_t v : values) s.WriteInt(v);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

// Gives the bytes CONTOUR::Write produces for a 30-unit square at (10, 20) with the given master
// count. A bare selection block is such an outline, and each component entry ends with one.
Bytes Outline(int32_t masters) {
  CONTOUR c(masters);
  Square(c, 10, 20, 30);
  BYTESTREAM s;
  s.growable = 1;
  c.Write(&s);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

// One component entry of the block's master count.
Bytes Entry(int32_t masters, double scale = 1.0, int32_t outlineMasters = 0) {
  // Builds the entry in order: the name "a", then the record for glyph index 3 with every master
  // scaled by (scale, 1.0), then an outline.
  BYTESTREAM s;
  s.growable = 1;
  s.WriteString("a");
  SEACDATA r;
  r.glyphIndex = 3;
  for (int32_t m = 0; m < masters; m++) r.scale[m] = {scale, 1.0};
  r.Write(masters, s);
  Bytes b(s.GetStart(), s.GetStart() + s.GetLength());
  // A nonzero outlineMasters gives the outline a master count other than the record's, which the
  // block must refuse.
  const Bytes o = Outline(outlineMasters > 0 ? outlineMasters : masters);
  b.insert(b.end(), o.begin(), o.end());
  return b;
}

// Concatenates the parts in order; the tests assemble header, entries and extras this way.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(SelectionBlock, RoundTripsAndTakesMasterZeroWhenTheMasterIsMissing) {
  CONTOUR c(4);
  Square(c, 0, 0, 100);
  // Master -1 is written and must come back as -1, and rewriting the read outline must give the
  // same bytes.
  const Bytes block = WriteSelectionBlock(c, -1);
  SELECTION_BLOCK read;
  ASSERT_TRUE(ReadSelectionBlock(block.data(), block.size(), read, nullptr));
  EXPECT_EQ(read.master, -1);
  EXPECT_EQ(read.outline->masterCount, 4);
  EXPECT_EQ(WriteSelectionBlock(*read.outline, -1), block);
  // An outline with no master byte after it is still a valid block, read as master 0.
  const Bytes bare = Outline(2);
  ASSERT_TRUE(ReadSelectionBlock(bare.data(), bare.size(), read, nullptr));
  EXPECT_EQ(read.master, 0);
}

// Far more than a fixed 30,000-byte buffer: written and read whole.
TEST(SelectionBlock, TwoHundredThousandNodesTravelWhole) {
  // 1,000 squares appended 50 times: one append per block keeps the build
  // cheap under the sanitizers.
  CONTOUR unit(1);
  // k stays below 1000, so x runs from 0 to 999 and y wraps at 700; the 1,000 squares give the
  // unit 4,000 nodes.
  for (int32_t k = 0; k < 1000; k++) Square(unit, int16_t(k % 1000), int16_t(k % 700), 5);
  CONTOUR c(1);
  // Each append copies all 4,000 nodes of the unit, so 50 appends make the 200,000 nodes checked
  // below.
  for (int32_t k = 0; k < 50; k++) c.AppendNodes(&unit, 0, unit.nodeCount);
  const Bytes block = WriteSelectionBlock(c, 0);
  // Confirms that the block really exceeds 30,000 bytes before the read is checked.
  ASSERT_GT(block.size(), 30000u);
  SELECTION_BLOCK read;
  ASSERT_TRUE(ReadSelectionBlock(block.data(), block.size(), read, nullptr));
  EXPECT_EQ(read.outline->nodeCount, 200000);
}

TEST(SelectionBlock, EveryCutAndAnythingAfterTheMasterIsRefused) {
  CONTOUR c(2);
  Square(c, 0, 0, 100);
  const Bytes block = WriteSelectionBlock(c, 1);
  const size_t outlineEnd = block.size() - 1;  // the master is one byte
  // Every length from zero up to one byte short is tried, so no cut inside a field or between
  // fields may be read as a block.
  for (size_t n = 0; n < block.size(); n++) {
    if (n == outlineEnd) continue;  // the outline alone reads master 0
    SCOPED_TRACE(n);
    SELECTION_BLOCK read;
    READ_ERROR error;
    // An error object is passed, so each refusal must also set a reason.
    EXPECT_FALSE(ReadSelectionBlock(block.data(), n, read, &error));
    // A refused read leaves no outline behind, not even a partly built one.
    EXPECT_EQ(read.outline, nullptr);
    EXPECT_TRUE(error.IsSet());
  }
  // Any byte after the master makes the block too long and is refused with its own reason.
  Bytes longer = block;
  longer.push_back(139);
  SELECTION_BLOCK read;
  READ_ERROR error;
  EXPECT_FALSE(ReadSelectionBlock(longer.data(), longer.size(), read, &error));
  EXPECT_EQ(error.reason, kReasonSelectionTrailing);
}

TEST(ComponentBlock, RefusesEveryBrokenField) {
  // The header holds two tokens, the units, the master count and, in the plural form only, the
  // entry count; here there are two entries of two masters each.
  const Bytes good = Join({Ints({77, 88, 1000, 2, 2}), Entry(2), Entry(2)});
  // Each case pairs a block with the form to read it in. Plural blocks carry an entry count after
  // the masters; singular ones hold exactly one entry without it.
  struct Case {
    const char* name;
    Bytes block;
    bool plural;
    uint32_t reason;  // 0: read
  } cases[] = {
      {"plural, as written", good, true, 0},
      {"singular", Join({Ints({77, 88, 1000, 1}), Entry(1)}), false, 0},
      // Two entries hold room for three of the least size: the third's name is missing.
      {"count one more than the entries", Join({Ints({77, 88, 1000, 2, 3}), Entry(2), Entry(2)}), true,
       kReasonComponentBlockName},
      {"count one less than the entries", Join({Ints({77, 88, 1000, 2, 1}), Entry(2), Entry(2)}), true,
       kReasonRecordEnd},
      {"count beyond the bytes", Join({Ints({77, 88, 1000, 2, 1000}), Entry(2)}), true, kReasonComponentBlockCount},
      {"negative count", Join({Ints({77, 88, 1000, 2, -1}), Entry(2)}), true, kReasonComponentBlockCount},
      {"three masters", Join({Ints({77, 88, 1000, 3, 1}), Entry(3)}), true, kReasonMasterCount},
      {"no masters", Join({Ints({77, 88, 1000, 0, 1}), Entry(1)}), true, kReasonMasterCount},
      {"units 15", Join({Ints({77, 88, 15, 1, 1}), Entry(1)}), true, kReasonComponentBlockUnits},
      {"units 16", Join({Ints({77, 88, 16, 1, 1}), Entry(1)}), true, 0},
      {"units 16384", Join({Ints({77, 88, 16384, 1, 1}), Entry(1)}), true, 0},
      {"units 16385", Join({Ints({77, 88, 16385, 1, 1}), Entry(1)}), true, kReasonComponentBlockUnits},
      {"units 0", Join({Ints({77, 88, 0, 1, 1}), Entry(1)}), true, kReasonComponentBlockUnits},
      {"header cut", Ints({77, 88}), true, kReasonComponentBlockHeader},
      {"a scale not a number", Join({Ints({77, 88, 1000, 1, 1}), Entry(1, std::nan(""))}), true,
       kReasonComponentBlockScale},
      {"an infinite scale",
       Join({Ints({77, 88, 1000, 1, 1}), Entry(1, std::numeric_limits<double>::infinity())}), true,
       kReasonComponentBlockScale},
      {"an outline of other masters", Join({Ints({77, 88, 1000, 2, 1}), Entry(2, 1.0, 4)}), true,
       kReasonComponentBlockOutline},
      {"singular with two entries", Join({Ints({77, 88, 1000, 1}), Entry(1), Entry(1)}), false, kReasonRecordEnd},
  };
  // The cases accept units from 16 through 16,384 and refuse master counts 0 and 3. A count too
  // large for the bytes left is refused as a count, while one that fits but lacks entries fails at
  // the missing name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COMPONENT_BLOCK block;
    // units is preset to -5, a value no read accepts, so a failed read can be seen to leave the
    // block untouched.
    block.units = -5;
    READ_ERROR error;
    const bool ok = ReadComponentBlock(c.block.data(), c.block.size(), c.plural, block, &error);
    EXPECT_EQ(ok, c.reason == 0);
    if (c.reason == 0) {
      // A read that succeeds must rewrite, in the same form, to exactly the input bytes.
      EXPECT_EQ(WriteComponentBlock(block, c.plural), c.block);
      continue;
    }
    EXPECT_EQ(block.units, -5);  // untouched
    EXPECT_TRUE(block.entries.empty());
    EXPECT_EQ(error.reason, c.reason);
  }
}

// Names are cut to 255 bytes when written: the 300-byte name comes back as 255 'x' bytes, while
// the short name is kept whole.
TEST(ComponentBlock, ReadsWhatItWroteWithNamesCutTo255Bytes) {
  COMPONENT_BLOCK block;
  block.moduleToken = -4;
  block.fontToken = 99;
  block.units = 2048;
  block.masters = 4;
  // Only master 3's shift and master 2's scale differ from the defaults, so the checks show that
  // per-master fields land at their own master.
  block.entries.resize(2);
  block.entries[0].name = std::string(300, 'x');
  block.entries[1].name = "b";
  for (COMPONENT_BLOCK_ENTRY& e : block.entries) {
    e.record.shift[3] = SHORTPOINT(-7, 9);
    e.record.scale[2] = {0.5, 2.0};
    e.outline = std::make_unique<CONTOUR>(4);
    Square(*e.outline, 1, 2, 3);
  }
  // Written in the plural form, since two entries need the entry count.
  const Bytes bytes = WriteComponentBlock(block, true);
  COMPONENT_BLOCK read;
  ASSERT_TRUE(ReadComponentBlock(bytes.data(), bytes.size(), true, read, nullptr));
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].name, std::string(255, 'x'));
  EXPECT_EQ(read.entries[1].name, "b");
  EXPECT_EQ(read.entries[1].record.shift[3], SHORTPOINT(-7, 9));
  EXPECT_EQ(read.entries[1].record.scale[2].y, 2.0);
  EXPECT_EQ(read.entries[1].outline->nodeCount, 4);
  EXPECT_EQ(read.moduleToken, -4);
  EXPECT_EQ(read.fontToken, 99);
  EXPECT_TRUE(WriteComponentBlock(block, false).empty());  // the singular form holds one
}

}  // namespace
