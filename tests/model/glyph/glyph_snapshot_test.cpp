/*
 * Tests the glyph snapshot, a byte stream of tagged sections opened by a four-byte signature and
 * normally closed by tag 15: exact bytes for small glyphs, round trips through WriteSnapshot and
 * ReadSnapshot, and the rules a reader keeps. Builder composes streams section by section so a
 * test can put parts in an odd order, repeat them or cut them short. The hostile and truncation
 * tests compare a glyph's own snapshot before and after a refused read to show nothing changed, so
 * they rely on SnapshotOf giving the same bytes for the same glyph. ReadInto feeds every read from
 * a copy of the stream's exact size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/bytestream.h"
#include "tests/model/glyph/glyph_fixture.h"

using glyph_test::AddSquare;
using glyph_test::Node;
using glyph_test::P;

namespace {

using Bytes = std::vector<uint8_t>;

// After writing, GetLength is the count of bytes written, so this copies exactly what was written.
Bytes Written(const BYTESTREAM& s) { return Bytes(s.GetStart(), s.GetStart() + s.GetLength()); }

// The stream grows as needed, so a write of any glyph is expected to answer 1; the check flags it
// otherwise.
Bytes SnapshotOf(const GLYPH& g) {
  BYTESTREAM s;
  s.growable = 1;
  EXPECT_EQ(g.WriteSnapshot(s), 1);
  return Written(s);
}

// Reads the bytes from an exact-size copy, so that reads past the end are
// caught by the sanitizers.
int32_t ReadInto(GLYPH& g, const Bytes& bytes) {
  std::vector<uint8_t> copy(bytes);
  BYTESTREAM s;
  s.OpenRead(copy.data(), int32_t(copy.size()));
  return g.ReadSnapshot(s);
}

// Builds stream bytes from ints, raw bytes and whole parts.
struct Builder {
  // Growable, so any sequence fits; Int writes the stream's integer form, Byte a single raw byte,
  // as tags need.
  BYTESTREAM s;
  Builder() { s.growable = 1; }
  Builder& Int(int32_t v) { s.WriteInt(v); return *this; }
  Builder& Byte(int32_t v) { s.WriteByte(v); return *this; }
  // The signature WriteSnapshot emits; the hostile cases change its last byte or cut it to test
  // refusal.
  Builder& Signature() { return Byte(1).Byte(9).Byte(7).Byte(1); }
  Builder& Outline(const CONTOUR& c) { c.Write(&s); return *this; }
  Builder& With(const std::function<void(BYTESTREAM&)>& f) { f(s); return *this; }
  Bytes Done() const { return Written(s); }
};

// A two-master glyph with every part the snapshot carries, and some it
// does not (notes, anchors, image) so that the reader's keeping and
// dropping shows.
std::unique_ptr<GLYPH> Rich() {
  // Two masters give every per-master part two rows, so reading into a glyph of another master
  // count is tested too.
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 100, 0, 200);
  // Bit 0x8000 in this move header must come back unchanged.
  g->AddNode(Node(2, nMOVE | 0x8000, 400, 400).Node());
  g->AddNode(Node(2, nCURVE, 500, 500).Node());
  g->SetName("a_rather_long_glyph_name", 1);
  for (int32_t m = 0; m < 2; m++) g->advance[m] = SHORTPOINT(500 + 100 * m, 1000 - m);
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalHints->At(0)[0] = SHINT(100, 40);
  g->hints->horizontalHints->At(0)[1] = SHINT(110, 44);
  g->hints->verticalHints->At(1)[1] = SHINT(-7, -21);
  const REPLACERECORD records[3] = {{1, 0}, {255, 4}, {2, 1}};
  g->hints->replaceTable.Append(records, 3);
  g->guides = std::make_unique<GLYPH_GUIDES>(2);
  g->guides->horizontalGuides->At(0)[1] = SHINT(300, 1234);
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = 7;
  c.shift[0] = SHORTPOINT(10, -20);
  c.shift[1] = SHORTPOINT(-30, 40);
  c.scale[0] = {0.1, 1.0 / 3.0};
  // 1/3 and 1e-300 have no short decimal form, so only a bit-exact write of the doubles brings
  // them back; the round trip checks with memcmp.
  c.scale[1] = {-2.5, 1e-300};
  g->components->Append(&c, 1);
  c.glyphIndex = 8;
  g->components->Append(&c, 1);
  const int32_t rights[2] = {3, 900};
  g->kernPairs.Append(rights, 2);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  // Two pairs of two masters each: (-40, -60) for right 3 and (32767, -32768) for right 900, the
  // int16 extremes.
  const int16_t values[4] = {-40, -60, 32767, -32768};
  g->kernValues->Append(values, 2);
  g->ttData = std::make_unique<GLYPH_TTDATA>();
  g->ttData->advanceWidth = 600;
  g->ttData->leftSideBearing = 40;
  g->ttData->contourCount = 1;
  g->ttData->endPoints = new uint16_t[1]{1};
  g->ttData->pointCount = 2;
  g->ttData->points = GLYPH_TTDATA::NewPoints(2);
  g->ttData->points[0] = TTpoint{1, 10, 20};
  g->ttData->points[1] = TTpoint{0, 5, 25};
  // The zero byte in the middle must come back with the byte after it, as the round trip checks
  // byte 2.
  g->ttProgram.reset(new uint8_t[3]{0xAA, 0, 0xBB});
  g->ttProgramLength = 3;
  // Note and image are not in the snapshot; they show which parts a read keeps and which it drops.
  g->SetNote("not in the snapshot");
  g->image.Create(16, 2);
  g->image.SetPixel(3, 1, 1);
  g->imageRect = SHORTRECT(0, 0, 100, 100);
  return g;
}

// --- Golden bytes --------------------------------------------------------------

TEST(GlyphSnapshot, MinimalGlyphGoldenBytes) {
  GLYPH g(1);
  g.AddNode(Node(1, nMOVE, 10, 20).Node());
  g.AddNode(Node(1, nLINE, 30, 20).Node());
  // With no name set the name section still appears with length 0, while no hint, guide,
  // component, kerning, TrueType or program section appears.
  g.advance[0] = SHORTPOINT(100, 0);
  // Ints in -107..107 are one byte, value + 139.
  const Bytes expected = {1, 9, 7, 1,         // signature
                          1, 139,             // name, n = 0
                          8, 140, 151, 141,   // outline: 1 master, 12 bytes, 2 nodes
                          0, 149, 159,        // move (10, 20)
                          1, 159, 139,        // line +(20, 0)
                          2, 239, 139,        // advances (100, 0)
                          15};
  EXPECT_EQ(SnapshotOf(g), expected);
}

TEST(GlyphSnapshot, OptionalSectionsGoldenBytes) {
  GLYPH g(1);
  g.SetName("A", 0);
  const int32_t right = 3;
  g.kernPairs.Append(&right, 1);
  g.kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  const int16_t v = -50;
  g.kernValues->Append(&v, 1);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = 2;
  c.shift[0] = SHORTPOINT(1, -1);
  g.components->Append(&c, 1);
  g.ttProgram.reset(new uint8_t[2]{0xAA, 0xBB});
  g.ttProgramLength = 2;
  // Tags run name, outline, advances, components, kerning, program, end; the empty outline is 1
  // master, 0 bytes, 0 nodes, and each double is written as eight bytes, low byte first.
  const Bytes expected = {1, 9, 7, 1, 1, 140, 'A', 8, 140, 139, 139, 2, 139, 139,
                          // components: count 1, index 2, shift (1, -1), scales 1.0 and 1.0
                          5, 140, 141, 140, 138, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0,
                          0xF0, 0x3F,
                          6, 140, 142, 89,   // kerning: one pair, right 3, value -50
                          10, 141, 0xAA, 0xBB,  // program
                          15};
  EXPECT_EQ(SnapshotOf(g), expected);
}

TEST(GlyphSnapshot, TrueTypePointsAreWrittenAsDeltas) {
  GLYPH g(1);
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  g.ttData->contourCount = 1;
  g.ttData->endPoints = new uint16_t[1]{1};
  g.ttData->pointCount = 2;
  g.ttData->points = GLYPH_TTDATA::NewPoints(2);
  g.ttData->points[0] = TTpoint{1, 10, 20};
  g.ttData->points[1] = TTpoint{0, 5, 25};
  const Bytes bytes = SnapshotOf(g);
  // Tag 42, contour count 1, end point 1, point count 2; point 0 as x 10, y 20, flag 1; point 1 as
  // its difference from point 0, (5 - 10, 25 - 20) = (-5, 5), bytes 134 and 144, then flag 0.
  const Bytes group42 = {42, 140, 140, 141, 149, 159, 1, 134, 144, 0};
  // Only the group's presence is checked, not where it lies in the stream.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), group42.begin(), group42.end()), bytes.end());
}

TEST(GlyphSnapshot, CompositeTrueTypeDataKeepsTheWholeGlyph) {
  // A composite's contour count -1 costs neither the TrueType data nor the
  // parts after it.
  GLYPH g(1);
  g.SetName("Aacute", 0);
  AddSquare(g, 0, 0, 100);
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  // A contour count of -1 has no end points; the reader must accept it, keep the name, outline and
  // Unicode, and leave endPoints null.
  g.ttData->contourCount = -1;
  g.AddUnicode(0xC1);
  const Bytes bytes = SnapshotOf(g);
  GLYPH back(1);
  ASSERT_EQ(ReadInto(back, bytes), 1);
  EXPECT_STREQ(back.name, "Aacute");
  EXPECT_EQ(back.nodeCount, g.nodeCount);
  ASSERT_NE(back.ttData, nullptr);
  EXPECT_EQ(back.ttData->contourCount, -1);
  EXPECT_EQ(back.ttData->endPoints, nullptr);
  // Writing the read glyph again gives the same bytes, so nothing was lost or added.
  EXPECT_EQ(SnapshotOf(back), bytes);
}

// --- Round trips ---------------------------------------------------------------

TEST(GlyphSnapshot, RichTwoMasterGlyphRoundTrips) {
  auto source = Rich();
  const Bytes bytes = SnapshotOf(*source);
  // The target starts with one master; the snapshot's two masters replace that.
  GLYPH g(1);
  ASSERT_EQ(ReadInto(g, bytes), 1);

  EXPECT_STREQ(g.name, "a_rather_long_glyph_name");
  EXPECT_EQ(g.masterCount, 2);
  EXPECT_EQ(g.nodeCount, 6);
  EXPECT_TRUE(g.SameStructure(*source));
  EXPECT_EQ(g.GetNode(4)->header, uint16_t(nMOVE | 0x8000));
  for (int32_t i = 0; i < 6; i++)
    for (int32_t m = 0; m < 2; m++) EXPECT_EQ(P(g, i, m), P(*source, i, m));
  EXPECT_EQ(g.advance[1], SHORTPOINT(600, 999));
  EXPECT_EQ(g.vsb[1], 0);
  ASSERT_NE(g.hints, nullptr);
  EXPECT_EQ(g.hints->verticalHints->At(1)[1], SHINT(-7, -21));
  EXPECT_EQ(g.hints->replaceTable.count, 3);
  ASSERT_NE(g.guides, nullptr);
  EXPECT_EQ(g.guides->horizontalGuides->At(0)[1], SHINT(300, 1234));
  ASSERT_NE(g.components, nullptr);
  ASSERT_EQ(g.components->count, 2);
  // Scales come back bit for bit.
  EXPECT_EQ(std::memcmp(g.components->data[0].scale, source->components->data[0].scale,
                        2 * sizeof(g.components->data[0].scale[0])),
            0);
  EXPECT_EQ(g.components->data[1].shift[1], SHORTPOINT(-30, 40));
  ASSERT_EQ(g.kernPairs.count, 2);
  // FindKerningPair(900) finds the second pair, whose master 1 value is -32768, so the int16 lower
  // bound survives the stream's integer form.
  EXPECT_EQ(g.GetKerningValue(g.FindKerningPair(900), 1, nullptr), -32768);
  ASSERT_NE(g.ttData, nullptr);
  EXPECT_EQ(g.ttData->points[1].y, 25);
  ASSERT_EQ(g.ttProgramLength, 3);
  EXPECT_EQ(g.ttProgram[2], 0xBB);
  // Not part of the snapshot.
  EXPECT_EQ(g.note, nullptr);
  // A second write gives the same bytes.
  EXPECT_EQ(SnapshotOf(g), bytes);
}

TEST(GlyphSnapshot, ReadingStopsRightAfterTheEndTag) {
  // Callers append data of their own after the snapshot.
  auto source = Rich();
  Bytes bytes = SnapshotOf(*source);
  const int32_t snapshotLength = int32_t(bytes.size());
  // Two bytes the snapshot reader must not consume.
  bytes.push_back(0xEE);
  bytes.push_back(0xEF);
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  GLYPH g(1);
  ASSERT_EQ(g.ReadSnapshot(s), 1);
  // On a read stream GetLength is the read position, here the snapshot's own length, so nothing
  // after tag 15 was taken.
  EXPECT_EQ(s.GetLength(), snapshotLength);
  EXPECT_EQ(s.ReadByte(), 0xEE);
}

TEST(GlyphSnapshot, SmallSnapshotIntoFourMasterGlyphKeepsOnlyTheImage) {
  GLYPH one(1);
  AddSquare(one, 0, 0, 10);
  one.advance[0] = SHORTPOINT(321, 0);
  const Bytes bytes = SnapshotOf(one);

  GLYPH g(4);
  AddSquare(g, 50, 50, 100);
  g.hints = std::make_unique<GLYPH_HINTS>(4);
  g.mask = std::make_unique<CONTOUR>(4);
  AddSquare(*g.mask, 0, 0, 5);
  g.image.Create(32, 4);
  g.image.SetPixel(5, 2, 1);
  g.imageRect = SHORTRECT(1, 2, 3, 4);
  // Reading sets one master and drops the four-master hints and mask the snapshot lacks, but keeps
  // the background image and its rectangle.
  ASSERT_EQ(ReadInto(g, bytes), 1);
  EXPECT_EQ(g.masterCount, 1);
  EXPECT_EQ(g.nodeCount, 4);
  EXPECT_EQ(g.advance[0], SHORTPOINT(321, 0));
  // With one master the advances sit in the glyph's inline storage again.
  EXPECT_EQ(g.advance, g.inlineAdvance);
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_EQ(g.mask, nullptr);
  EXPECT_EQ(g.image.width, 32);
  EXPECT_EQ(g.image.GetPixel(5, 2), 1);
  EXPECT_EQ(g.imageRect, SHORTRECT(1, 2, 3, 4));
}

TEST(GlyphSnapshot, GlyphWithoutNameComesBackWithEmptyName) {
  GLYPH source(1);
  ASSERT_EQ(source.name, nullptr);
  GLYPH g(1);
  g.SetName("old", 0);
  ASSERT_EQ(ReadInto(g, SnapshotOf(source)), 1);
  // The old name is not kept and name is not left null: it points at nameBuffer holding the empty
  // string.
  EXPECT_EQ(g.name, g.nameBuffer);
  EXPECT_STREQ(g.name, "");
}

// --- Reading rules -------------------------------------------------------------

TEST(GlyphSnapshot, DuplicateKerningPairKeepsTheFirstValues) {
  GLYPH one(1);
  // Kerning section of count 3, each pair a right glyph and one value: right 5 twice with -10 and
  // -99, then right 6 with 7.
  const Bytes bytes = Builder().Signature().Byte(8).Outline(one)
                          .Byte(6).Int(3).Int(5).Int(-10).Int(5).Int(-99).Int(6).Int(7)
                          .Byte(15).Done();
  GLYPH g(1);
  ASSERT_EQ(ReadInto(g, bytes), 1);
  // The duplicate adds no pair, so two pairs remain and right 5 keeps -10.
  ASSERT_EQ(g.kernPairs.count, 2);
  EXPECT_EQ(g.GetKerningValue(g.FindKerningPair(5), 0, nullptr), -10);
  EXPECT_EQ(g.GetKerningValue(g.FindKerningPair(6), 0, nullptr), 7);
}

TEST(GlyphSnapshot, AdvancesBeforeOutlineHoldOneMasterThenZeros) {
  CONTOUR two(2);
  // Advances 77 and 88 are read while the glyph has one master; the later two-master outline
  // leaves both masters at (0, 0).
  const Bytes bytes = Builder().Signature().Byte(2).Int(77).Int(88).Byte(8).Outline(two)
                          .Byte(15).Done();
  GLYPH g(1);
  ASSERT_EQ(ReadInto(g, bytes), 1);
  EXPECT_EQ(g.masterCount, 2);
  EXPECT_EQ(g.advance[0], SHORTPOINT(0, 0));
  EXPECT_EQ(g.advance[1], SHORTPOINT(0, 0));
}

TEST(GlyphSnapshot, PartsReadBeforeAnOutlineOfAnotherMasterCountAreDropped) {
  CONTOUR one(1), two(2);
  GLYPH_HINTS hints(1);
  GLYPH_GUIDES guides(1);
  SEACDATA c;
  // Parts for one master, then an outline with two.
  const Bytes dropped = Builder().Signature()
                            .Byte(3).With([&](BYTESTREAM& s) { hints.Write(s); })
                            .Byte(4).With([&](BYTESTREAM& s) { guides.Write(s); })
                            .Byte(5).Int(1).With([&](BYTESTREAM& s) { c.Write(1, s); })
                            .Byte(6).Int(1).Int(4).Int(-5)
                            .Byte(8).Outline(two).Byte(15).Done();
  // Hints, guides, one component and one kerning pair written for one master all go once the
  // outline brings two.
  GLYPH g(1);
  ASSERT_EQ(ReadInto(g, dropped), 1);
  EXPECT_EQ(g.masterCount, 2);
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_EQ(g.guides, nullptr);
  EXPECT_EQ(g.components, nullptr);
  EXPECT_EQ(g.kernPairs.count, 0);
  EXPECT_EQ(g.kernValues, nullptr);

  // The same parts before an outline of their own master count stay.
  const Bytes kept = Builder().Signature()
                         .Byte(3).With([&](BYTESTREAM& s) { hints.Write(s); })
                         .Byte(6).Int(1).Int(4).Int(-5)
                         .Byte(8).Outline(one).Byte(15).Done();
  // The same glyph, now two-master from the read above, reads again: hints and kerning for one
  // master stay when the outline also has one.
  ASSERT_EQ(ReadInto(g, kept), 1);
  EXPECT_NE(g.hints, nullptr);
  EXPECT_EQ(g.hints->masters, 1);
  EXPECT_EQ(g.kernPairs.count, 1);
}

TEST(GlyphSnapshot, EndingsThatSucceed) {
  CONTOUR one(1);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Three cases are followed by a name section of length 1000000 that would fail if read, so
  // success shows that reading stopped at the ending.
  const Case cases[] = {
      {"tag 7 ends the snapshot", Builder().Signature().Byte(7).Byte(1).Int(1000000).Done()},
      {"an unknown tag ends it", Builder().Signature().Byte(200).Byte(1).Int(1000000).Done()},
      {"the end of the stream between sections",
       Builder().Signature().Byte(1).Int(1).Byte('x').Done()},
      {"a negative program length ends it, without a program",
       Builder().Signature().Byte(10).Int(-1).Byte(1).Int(1000000).Done()},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    EXPECT_EQ(ReadInto(g, c.bytes), 1) << c.what;
    // In no case is a program left behind, and its length stays 0.
    EXPECT_EQ(g.ttProgram, nullptr) << c.what;
    EXPECT_EQ(g.ttProgramLength, 0) << c.what;
  }
}

TEST(GlyphSnapshot, LongNameIsCutAndTheRestOfTheSnapshotRead) {
  const std::string longName(300, 'n');
  const Bytes bytes = Builder().Signature()
                          .With([&](BYTESTREAM& s) { s.WriteByte(1); s.WriteString(longName.c_str()); })
                          .Byte(2).Int(55).Int(0).Byte(15).Done();
  GLYPH g(1);
  ASSERT_EQ(ReadInto(g, bytes), 1);
  // The name keeps its first kSnapshotNameMax characters, the rest of its bytes are skipped, and
  // the advances after it are still read.
  EXPECT_EQ(std::string(g.name), longName.substr(0, GLYPH::kSnapshotNameMax));
  EXPECT_EQ(g.advance[0].x, 55);
}

TEST(GlyphSnapshot, ReplaceTablePastTheOutlineIsDropped) {
  GLYPH source(1);
  AddSquare(source, 0, 0, 10);
  source.hints = std::make_unique<GLYPH_HINTS>(1);
  source.hints->horizontalHints->At(0)[0] = SHINT(5, 10);
  // Group end -9 lies past the four-node outline, so the reader drops the whole replace table but
  // keeps the hint itself.
  const REPLACERECORD records[2] = {{1, 0}, {255, -9}};
  source.hints->replaceTable.Append(records, 2);
  GLYPH g(1);
  ASSERT_EQ(ReadInto(g, SnapshotOf(source)), 1);
  ASSERT_NE(g.hints, nullptr);
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  EXPECT_EQ(g.hints->horizontalHints->count, 1);
}

// Every hostile stream is refused and leaves the glyph exactly as it was.
TEST(GlyphSnapshot, HostileStreamsLeaveTheGlyphUnchanged) {
  CONTOUR one(1);
  AddSquare(one, 0, 0, 10);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"foreign signature", Bytes{1, 9, 7, 2, 15}},
      {"short signature", Bytes{1, 9, 7}},
      {"empty stream", Bytes{}},
      {"name longer than the stream", Builder().Signature().Byte(1).Int(1000000).Byte('a').Done()},
      {"outline with three masters", Builder().Signature().Byte(8).Int(3).Int(0).Int(0).Done()},
      {"outline cut short",
       [&] { Bytes b = Builder().Signature().Byte(8).Outline(one).Done(); b.pop_back(); return b; }()},
      {"advances cut short", Builder().Signature().Byte(2).Int(5).Done()},
      {"hint count beyond the stream", Builder().Signature().Byte(3).Int(100000).Done()},
      {"guide count beyond the stream", Builder().Signature().Byte(4).Int(100000).Done()},
      {"negative component count", Builder().Signature().Byte(5).Int(-1).Done()},
      {"component count beyond the stream", Builder().Signature().Byte(5).Int(1000).Int(1).Done()},
      {"kerning count beyond the stream", Builder().Signature().Byte(6).Int(1000000).Int(1).Int(1).Done()},
      {"negative kerning count", Builder().Signature().Byte(6).Int(-5).Done()},
      {"TrueType end point past the points",
       Builder().Signature().Byte(9).Byte(42).Int(1).Int(2).Int(2).Int(0).Int(0).Byte(1)
           .Int(0).Int(0).Byte(1).Byte(40).Done()},
      {"TrueType end points falling",
       Builder().Signature().Byte(9).Byte(42).Int(2).Int(1).Int(0).Int(2).Int(0).Int(0).Byte(1)
           .Int(0).Int(0).Byte(1).Byte(40).Done()},
      {"TrueType instruction count beyond 16 bits",
       Builder().Signature().Byte(9).Byte(43).Int(70000).Done()},
      {"TrueType data without end", Builder().Signature().Byte(9).Byte(41).Int(1).Done()},
      {"program longer than the stream", Builder().Signature().Byte(10).Int(50).Byte(1).Done()},
      {"second program section",
       Builder().Signature().Byte(10).Int(1).Byte(0xAA).Byte(10).Int(1).Byte(0xAA).Byte(15).Done()},
  };

  // One glyph serves every case, so a change left by one refused read would also fail the checks
  // of the cases after it.
  auto g = Rich();
  const Bytes before = SnapshotOf(*g);
  const char* nameBefore = g->name;
  for (const Case& c : cases) {
    EXPECT_EQ(ReadInto(*g, c.bytes), 0) << c.what;
    EXPECT_EQ(SnapshotOf(*g), before) << c.what;
    // The name pointer itself must stay the same, not just its text.
    EXPECT_EQ(g->name, nameBefore) << c.what;
    // Note and image lie outside the snapshot, so the snapshot comparison alone could not show
    // them lost.
    EXPECT_NE(g->note, nullptr) << c.what;
    EXPECT_EQ(g->image.GetPixel(3, 1), 1) << c.what;
  }
}

TEST(GlyphSnapshot, EveryTruncationFailsCleanlyOrEndsBetweenSections) {
  auto source = Rich();
  const Bytes full = SnapshotOf(*source);
  int32_t failures = 0;
  for (size_t n = 0; n < full.size(); n++) {
    auto g = Rich();
    // The new name makes the target differ from the source, so a refused read that still changed
    // part of the target would show in the comparison.
    g->SetName("target", 0);
    const Bytes before = SnapshotOf(*g);
    // n runs from 0 to one short of the full size; the whole snapshot is not among the cuts.
    const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
    if (ReadInto(*g, cut) == 0) {
      failures++;
      EXPECT_EQ(SnapshotOf(*g), before) << n;
    }
  }
  // Only the cuts that fall before one of the ten sections succeed.
  EXPECT_EQ(failures, int32_t(full.size()) - 10);
}

TEST(GlyphSnapshot, WriteIntoTooSmallFixedStreamAnswersZero) {
  auto g = Rich();
  // A fixed stream of size 10, not growable, far smaller than Rich's snapshot.
  BYTESTREAM s(10);
  EXPECT_EQ(g->WriteSnapshot(s), 0);
}

// --- Advances and background image forms ---------------------------------------

TEST(GlyphSnapshot, MetricsAndImageForms) {
  auto g = Rich();
  BYTESTREAM s;
  s.growable = 1;
  // Metrics, then image, in one stream, read back in the same order by a glyph of the same two
  // masters.
  g->WriteMetrics(s);
  EXPECT_EQ(g->WriteImage(s), 1);
  const Bytes bytes = Written(s);

  GLYPH h(2);
  BYTESTREAM in;
  in.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(h.ReadMetrics(in), 1);
  ASSERT_EQ(h.ReadImage(in), 1);
  EXPECT_EQ(h.advance[1], g->advance[1]);
  EXPECT_EQ(h.imageRect, g->imageRect);
  EXPECT_EQ(h.image.GetPixel(3, 1), 1);
  EXPECT_EQ(h.image.width, 16);

  GLYPH none(1);
  BYTESTREAM empty;
  empty.growable = 1;
  // Without an image, WriteImage answers 0 and writes no byte.
  EXPECT_EQ(none.WriteImage(empty), 0);
  EXPECT_EQ(empty.GetLength(), 0);

  // A truncated image leaves rectangle and image alone.
  const Bytes cut(bytes.begin(), bytes.end() - 1);
  BYTESTREAM in2;
  in2.OpenRead(cut.data(), int32_t(cut.size()));
  GLYPH k(2);
  k.imageRect = SHORTRECT(9, 9, 9, 9);
  // The metrics before the cut still read.
  ASSERT_EQ(k.ReadMetrics(in2), 1);
  EXPECT_EQ(k.ReadImage(in2), 0);
  // The failed image read leaves the rectangle as it was and sets no image.
  EXPECT_EQ(k.imageRect, SHORTRECT(9, 9, 9, 9));
  EXPECT_FALSE(k.image.IsPresent());
}

}  // namespace
