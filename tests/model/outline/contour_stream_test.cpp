/*
 * Tests the binary form of an outline: CONTOUR::Write and Read through a BYTESTREAM, the separate
 * selection and flag bitmaps, and how failing reads report through a READ_CURSOR. The helpers
 * capture written bytes from a growable stream and compare outlines by their raw node block, so a
 * read is judged byte for byte against what was written. Failing reads must leave the contour
 * exactly as it was, down to its data pointer, while the cursor records a reason, an offset from
 * kBase and the node concerned. Round trips run at 1 to 16 masters, and ValidateAlignment is
 * checked for the header changes it makes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/outline/contour.h"
#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

using Bytes = std::vector<uint8_t>;

// Starts a growable stream at 16 bytes so outlines of any size fit, and expects no overrun after
// Write.
Bytes Written(const CONTOUR& c) {
  BYTESTREAM s;
  s.OpenWrite(16);
  s.growable = 1;
  c.Write(&s);
  EXPECT_FALSE(s.IsOverrun());
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

// Calls a CONTOUR write member through a member pointer, expects it to answer 1, and returns the
// bytes it produced.
template <class Member>
Bytes WrittenBy(const CONTOUR& c, Member write) {
  BYTESTREAM s;
  s.OpenWrite(16);
  s.growable = 1;
  EXPECT_EQ((c.*write)(&s), 1);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

// The used part of the node block: comparing two blocks compares every header and every master's
// points at once.
Bytes Block(const CONTOUR& c) { return Bytes(c.data, c.data + c.used); }

// NODE_BUFFER fills one node for c.masterCount masters from the listed points, then AddNode
// appends it; with one master the list is just the node's own points.
void Add(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, std::data(points));
  c.AddNode(b.Node());
}

// The one-master outline of the stream's worked example.
void Example(CONTOUR& c) {
  Add(c, nMOVE, {{0, 0}});
  Add(c, nLINE, {{100, 0}});
  Add(c, nCURVE, {{100, 100}, {110, 20}, {110, 80}});
}

// The bytes Written must produce for Example and Read must accept; the corruption test edits
// copies of it.
const Bytes kExample = {0x8c, 0xa5, 0x8e, 0x00, 0x8b, 0x8b, 0x01, 0xef, 0x8b,
                        0x03, 0x8b, 0xef, 0x95, 0x3b, 0x8b, 0xc7};

TEST(ContourStream, WritesTheWorkedExample) {
  CONTOUR c(1);
  Example(c);
  EXPECT_EQ(Written(c), kExample);
}

TEST(ContourStream, ReadsTheWorkedExample) {
  // The target starts with two masters and filled nodes, so the read must replace all of it rather
  // than add to it.
  CONTOUR expected(1), c(2);
  Example(expected);
  Fill(c, {1, 2});
  BYTESTREAM s;
  s.OpenRead(kExample.data(), int32_t(kExample.size()));
  ASSERT_EQ(c.Read(&s), 1);
  EXPECT_EQ(s.GetLength(), int32_t(kExample.size()));
  EXPECT_EQ(c.masterCount, 1);
  EXPECT_EQ(c.nodeCount, 3);
  EXPECT_EQ(Block(c), Block(expected));
  // Read sets these itself: capacity is checked exactly, the index is left invalid and lastNode
  // points at the last node read.
  EXPECT_EQ(c.capacity, 26u);
  EXPECT_FALSE(c.indexValid);
  EXPECT_EQ(c.lastNode, c.GetNode(2)) << "the last node read is cached";
  ExpectConsistent(c);
}

TEST(ContourStream, KindByteCarriesAlignmentAndMark) {
  CONTOUR c(1);
  // The header's high byte, 0xb0, is written as the node's kind byte at offset 3, and reading
  // restores the full 0xb011.
  Add(c, 0xb011, {{5, 5}});
  const Bytes bytes = Written(c);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[3], 0xb0);
  CONTOUR back(1);
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(back.Read(&s), 1);
  EXPECT_EQ(back.GetNode(0)->header, 0xb011);
}

TEST(ContourStream, CodesTwoAndFiveReadAsPointlessAndOnePointNodes) {
  // One master, block 2 + 6 bytes, two nodes: kind 0x02, kind 0x05 (3, -4).
  const Bytes bytes = {0x8c, 0x93, 0x8d, 0x02, 0x05, 0x8e, 0x87};
  CONTOUR c(1);
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(c.Read(&s), 1);
  ASSERT_EQ(c.nodeCount, 2);
  EXPECT_EQ(c.GetNode(0)->header, 0x00);
  EXPECT_EQ(c.GetNode(1)->header, 0x51);
  EXPECT_EQ(c.GetNode(1)->Points()[0], SHORTPOINT(3, -4));
  EXPECT_EQ(Written(c), bytes) << "and are written back with the same codes";
}

TEST(ContourStream, HeaderBitsEightToElevenStayOut) {
  CONTOUR plain(1), flagged(1);
  Example(plain);
  Example(flagged);
  // The four marks are set on every node, yet the outline bytes must equal the plain one's, as
  // these bits travel only in the bitmaps tested below.
  for (int32_t i = 0; i < 3; i++) flagged.GetNode(i)->header |= nFLAG1 | nFLAG2 | nSELECTED | nFLAG3;
  EXPECT_EQ(Written(flagged), Written(plain));
}

TEST(ContourStream, SelectionBitmap) {
  struct Case {
    const char* name;
    int32_t nodes;
    std::vector<int32_t> selected;
    Bytes bytes;
  };
  // all32 selects every node of one 32-node group; last31 selects all but node 0.
  std::vector<int32_t> all32, last31;
  for (int32_t i = 0; i < 32; i++) all32.push_back(i);
  for (int32_t i = 1; i < 32; i++) last31.push_back(i);
  const Case cases[] = {
      {"only node 32 of 33", 33, {32}, {0x8b, 0x8c}},
      {"all 32 of a group", 32, all32, {0x8a}},
      {"nodes 1 to 31", 32, last31, {0x89}},
      {"node 3 of 5", 5, {3}, {0x93}},
      {"no nodes", 0, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(1);
    // One node per index, so the node count and the selected list fix the bitmap exactly.
    for (int32_t i = 0; i < k.nodes; i++) Add(c, i == 0 ? nMOVE : nLINE, {{int16_t(i), 0}});
    for (int32_t i : k.selected) c.GetNode(i)->header |= nSELECTED;
    EXPECT_EQ(WrittenBy(c, &CONTOUR::WriteSelection), k.bytes);

    CONTOUR back(1);
    // back copies c and then inverts its selection, so every node's bit is wrong before reading;
    // matching c afterwards shows ReadSelection writes zeros as well as ones.
    back.Copy(&c);
    back.InvertSelection();
    BYTESTREAM s;
    s.OpenRead(k.bytes.data(), int32_t(k.bytes.size()));
    EXPECT_EQ(back.ReadSelection(&s), 1);
    EXPECT_EQ(Block(back), Block(c));
  }
}

TEST(ContourStream, FlagBitmap) {
  CONTOUR c(1);
  for (int32_t i = 0; i < 17; i++) Add(c, i == 0 ? nMOVE : nLINE, {{int16_t(i), 0}});
  c.GetNode(0)->header |= nFLAG1;
  c.GetNode(15)->header |= nFLAG2;  // bit 31: a negative integer
  c.GetNode(16)->header |= nFLAG1 | nFLAG2;
  c.GetNode(5)->header |= nSELECTED | nFLAG3;  // not in this bitmap
  const Bytes expected = {0xff, 0x80, 0x00, 0x00, 0x01, 0x8e};
  EXPECT_EQ(WrittenBy(c, &CONTOUR::WriteFlagBits), expected);

  CONTOUR back(1);
  back.Copy(&c);
  for (int32_t i = 0; i < 17; i++) back.GetNode(i)->header &= uint16_t(~(nFLAG1 | nFLAG2));
  // After reading, back equals c plus node 7's FLAG2: ReadFlagBits here sets bits without clearing
  // one absent from the stream, and the selection and FLAG3 copied from c are untouched.
  back.GetNode(7)->header |= nFLAG2;  // bits already set stay
  BYTESTREAM s;
  s.OpenRead(expected.data(), int32_t(expected.size()));
  EXPECT_EQ(back.ReadFlagBits(&s), 1);
  c.GetNode(7)->header |= nFLAG2;
  EXPECT_EQ(Block(back), Block(c));
}

TEST(ContourStream, TruncatedBitmapsChangeNothing) {
  CONTOUR c(1);
  for (int32_t i = 0; i < 40; i++) Add(c, i == 0 ? nMOVE : nLINE, {{int16_t(i), 0}});
  // Node 3 carries a selection and FLAG1; the block snapshot shows neither failed read applies
  // even the part it did read.
  c.GetNode(3)->header |= nSELECTED | nFLAG1;
  const Bytes before = Block(c);
  const Bytes selection = {0x8a};        // one of two integers
  const Bytes flags = {0xff, 0x80, 0x00};  // a cut 5-byte integer
  BYTESTREAM s;
  s.OpenRead(selection.data(), int32_t(selection.size()));
  EXPECT_EQ(c.ReadSelection(&s), 0);
  s.OpenRead(flags.data(), int32_t(flags.size()));
  EXPECT_EQ(c.ReadFlagBits(&s), 0);
  EXPECT_EQ(Block(c), before);

  BYTESTREAM full(1);  // a fixed stream of one byte
  EXPECT_EQ(c.WriteSelection(&full), 0);
  EXPECT_EQ(full.GetLength(), 2) << "the second integer overran the stream";
}

// A random outline of every node kind, flags and coordinates over the whole
// 16-bit range, so that deltas take every integer form and wrap.
void RandomOutline(CONTOUR& c, uint32_t seed) {
  // Seeded mt19937, so each seed gives the same outline on every run.
  std::mt19937 random(seed);
  const uint16_t types[] = {nLINE, nCURVE, nOFF, nMOVE};
  const uint16_t alignments[] = {nSHARP, nSMOOTH, nFIXED};
  // 60 nodes; node 0 is a move, and nOPEN goes on roughly half of the move nodes.
  for (int32_t i = 0; i < 60; i++) {
    NODE_BUFFER b;
    uint16_t header = i == 0 ? nMOVE : types[random() % 4];
    header |= alignments[random() % 3];
    // True only when the type bits are nMOVE, as the header holds just type and alignment at this
    // point.
    if (header == (nMOVE | (header & nALIGNMENT)) && random() % 2) header |= nOPEN;
    SHORTPOINT points[NODE_MAX_POINTS];
    for (SHORTPOINT& p : points) {
      // One coordinate range in three is the full 65536, giving -32768 to 32767; otherwise 400
      // gives -200 to 199.
      const int32_t range = random() % 3 == 0 ? 65536 : 400;
      p = SHORTPOINT(int32_t(random() % range) - range / 2, int32_t(random() % range) - range / 2);
    }
    b->Set(c.masterCount, header, points);
    c.AddNode(b.Node());
  }
}

class ContourStreamMasters : public ::testing::TestWithParam<int32_t> {};

// Write, read, compare, write again byte for byte, at every master count.
TEST_P(ContourStreamMasters, RoundTrip) {
  const int32_t masters = GetParam();
  CONTOUR c(masters);
  // The master count doubles as the seed, so each instantiation has its own fixed outline.
  RandomOutline(c, uint32_t(masters));
  // Reading validates the alignment; compare like with like.
  c.ValidateAlignment();
  const Bytes bytes = Written(c);

  // Read takes the master count from the stream, so back starts with one master whatever the
  // parameter.
  CONTOUR back(1);
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(back.Read(&s), 1);
  EXPECT_EQ(s.GetLength(), int32_t(bytes.size()));
  EXPECT_EQ(back.masterCount, masters);
  EXPECT_EQ(back.nodeCount, c.nodeCount);
  EXPECT_EQ(Block(back), Block(c));
  EXPECT_EQ(back.growStep, 40u) << "reading leaves the growth step";
  // Writing the outline that was read reproduces the bytes exactly.
  EXPECT_EQ(Written(back), bytes);
  ExpectConsistent(back);
}

INSTANTIATE_TEST_SUITE_P(Masters, ContourStreamMasters, ::testing::Values(1, 2, 4, 8, 16));

// Where the tests place an outline: at byte kBase of a record 2001.
constexpr int64_t kBase = 500;

// Reads that must fail: the answer is 0 and the contour is exactly as it was.
// Answers the fault the cursor recorded.
READ_ERROR ExpectRejected(const Bytes& bytes, const char* what) {
  SCOPED_TRACE(what);
  CONTOUR c(2);
  // Two masters, four filled nodes, a built index and a clear error; each of these and the data
  // pointer itself is snapshotted, so a reallocation or partial write fails the checks below.
  Fill(c, {10, 11, 12, 13});
  c.BuildIndex();
  c.error = 0;
  const Bytes block = Block(c);
  uint8_t* data = c.data;
  NODE* last = c.lastNode;
  const uint32_t capacity = c.capacity;
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  // The cursor names record 2001 of the glyph record part and places the bytes at kBase, so
  // reported offsets are kBase plus the position in bytes.
  READ_CURSOR cursor(s, kReadPartGlyphRecord, 2001, kBase);
  EXPECT_EQ(c.Read(cursor), 0);
  EXPECT_EQ(c.data, data);
  EXPECT_EQ(Block(c), block);
  EXPECT_EQ(c.masterCount, 2);
  EXPECT_EQ(c.nodeCount, 4);
  EXPECT_EQ(c.capacity, capacity);
  EXPECT_EQ(c.lastNode, last);
  EXPECT_TRUE(c.indexValid);
  EXPECT_EQ(c.error, 0);
  ExpectConsistent(c);
  const READ_ERROR& e = cursor.Error();
  EXPECT_EQ(e.code, kReadErrorBadData);
  EXPECT_EQ(e.part, kReadPartGlyphRecord);
  EXPECT_EQ(e.record, 2001);
  return e;
}

TEST(ContourStream, TruncatedStreamsChangeNothing) {
  CONTOUR c(4);
  // Four masters and seed 7 give a fixed random outline.
  RandomOutline(c, 7);
  const Bytes bytes = Written(c);
  // Where each node's kind byte lies: a cut inside a node names that node.
  std::vector<int32_t> nodeAt;
  {
    BYTESTREAM s;
    s.OpenRead(bytes.data(), int32_t(bytes.size()));
    // Skips the three leading integers, then notes each node's kind-byte offset and skips its
    // integers: two coordinates for each point in each of the four masters.
    for (int32_t k = 0; k < 3; k++) s.ReadInt();
    for (int32_t i = 0; i < c.nodeCount; i++) {
      nodeAt.push_back(s.GetLength());
      s.ReadByte();
      for (int32_t k = 0; k < 2 * c.GetNode(i)->PointCount() * 4; k++) s.ReadInt();
    }
  }
  const int32_t headerBytes = nodeAt[0];
  // Every strict prefix, the empty one included, must be refused.
  for (size_t n = 0; n < bytes.size(); n++) {
    const READ_ERROR e = ExpectRejected(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), "truncated");
    SCOPED_TRACE(n);
    if (int32_t(n) < headerBytes) {
      // A cut header, or a size the bytes left cannot hold.
      EXPECT_TRUE(e.reason == kReasonOutlineHeader || e.reason == kReasonOutlineSize) << e.reason;
      continue;
    }
    // The node the cut falls in, by its kind byte.
    int32_t node = 0;
    while (node + 1 < int32_t(nodeAt.size()) && nodeAt[size_t(node) + 1] <= int32_t(n)) node++;
    if (e.reason == kReasonOutlineSize) continue;  // refused before any node: too few bytes for the size
    EXPECT_EQ(e.reason, kReasonOutlineNode);
    EXPECT_EQ(e.item, node);
    // The offset named is the start of the node's kind byte, not the cut position.
    EXPECT_EQ(e.offset, kBase + nodeAt[size_t(node)]);
  }
}

TEST(ContourStream, CorruptedStreamsChangeNothingAndSayWhere) {
  // The example is 8c a5 8e | 00 8b 8b | 01 ef 8b | 03 ...: master count,
  // block size, node count, then kind bytes at offsets 3, 6 and 9.
  auto with = [](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    // Copies the example and overwrites the listed bytes, so each case differs from the valid
    // stream only there.
    Bytes b = kExample;
    for (auto [at, value] : changes) b[at] = value;
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
    uint32_t reason;
    int32_t at;    // the byte of the fault in the outline's bytes
    int32_t node;  // the node it names, -1 for none
  } cases[] = {
      {"master count 3", with({{0, 0x8e}}), kReasonOutlineMasters, 0, -1},
      {"master count 0", with({{0, 0x8b}}), kReasonOutlineMasters, 0, -1},
      {"master count 32", with({{0, 0xab}}), kReasonOutlineMasters, 0, -1},
      {"master count -1", with({{0, 0x8a}}), kReasonOutlineMasters, 0, -1},
      {"block size larger", with({{1, 0xa6}}), kReasonOutlineShort, 1, -1},
      {"block size smaller", with({{1, 0xa4}}), kReasonOutlineNodeSize, 9, 2},
      {"block size negative", with({{1, 0x8a}}), kReasonOutlineSize, 1, -1},
      {"node count larger", with({{2, 0x8f}}), kReasonOutlineNode, 16, 3},
      {"node count smaller", with({{2, 0x8d}}), kReasonOutlineShort, 1, -1},
      {"node count negative", with({{2, 0x8a}}), kReasonOutlineSize, 1, -1},
      {"type code 6", with({{6, 0x06}}), kReasonOutlineNodeKind, 6, 1},
      {"type code 15", with({{9, 0x0f}}), kReasonOutlineNodeKind, 9, 2},
      {"a line turned curve", with({{6, 0x03}}), kReasonOutlineNodeKind, 13, 2},
      {"a curve turned line", with({{9, 0x01}}), kReasonOutlineShort, 1, -1},
      {"huge node count", Bytes{0x8c, 0xff, 0x7f, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x00},
       kReasonOutlineSize, 1, -1},
      {"huge block", Bytes{0x9b, 0xff, 0x7f, 0xff, 0xff, 0xfe, 0xff, 0x00, 0x01, 0x00, 0x00, 0x00},
       kReasonOutlineSize, 1, -1},
  };
  // Some faults surface away from the edited byte: a smaller block size is caught at node 2's kind
  // byte (byte 9), a larger node count seeks node 3 at byte 16, the end of the 16-byte example,
  // and size faults, the huge ones included, are reported at byte 1.
  for (const auto& k : cases) {
    const READ_ERROR e = ExpectRejected(k.bytes, k.name);
    EXPECT_EQ(e.reason, k.reason) << k.name;
    EXPECT_EQ(e.offset, kBase + k.at) << k.name;
    EXPECT_EQ(e.item, k.node) << k.name;
  }
}

TEST(ContourStream, CutBitmapsNameTheirStart) {
  CONTOUR c(1);
  for (int32_t i = 0; i < 40; i++) Add(c, i == 0 ? nMOVE : nLINE, {{int16_t(i), 0}});
  const Bytes before = Block(c);
  const Bytes selection = {0x8b};              // one of two words
  const Bytes flags = {0x8b, 0x8b, 0xff, 0x80};  // the third word cut
  BYTESTREAM s;
  s.OpenRead(selection.data(), int32_t(selection.size()));
  READ_CURSOR first(s, kReadPartGlyphRecord, 2001, kBase);
  // Both cut bitmaps report kReasonNodeBits at the offset where the bitmap began, kBase, not where
  // the bytes ran out.
  EXPECT_EQ(c.ReadSelection(first), 0);
  EXPECT_EQ(first.Error().reason, kReasonNodeBits);
  EXPECT_EQ(first.Error().offset, kBase);
  s.OpenRead(flags.data(), int32_t(flags.size()));
  READ_CURSOR second(s, kReadPartGlyphRecord, 2001, kBase);
  EXPECT_EQ(c.ReadFlagBits(second), 0);
  EXPECT_EQ(second.Error().reason, kReasonNodeBits);
  EXPECT_EQ(second.Error().offset, kBase);
  // Neither failed read changed any node.
  EXPECT_EQ(Block(c), before);
}

TEST(ContourStream, EmptyOutlineReads) {
  const Bytes bytes = {0x8d, 0x8b, 0x8b};
  CONTOUR c(1);
  // Reading an empty outline drops the nodes Fill added, leaving data null, and takes the master
  // count 2 from the stream.
  Fill(c, {1, 2});
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(c.Read(&s), 1);
  EXPECT_EQ(c.masterCount, 2);
  EXPECT_EQ(c.nodeCount, 0);
  EXPECT_EQ(c.data, nullptr);
  EXPECT_EQ(Written(c), bytes);
}

TEST(ContourStream, ValidateAlignment) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, SHORTPOINT>> nodes;  // one master; curves get their point 0 thrice
    std::vector<uint16_t> after;
  };
  // An off-curve point that becomes nLINE also loses its alignment, selection and FLAG1; in the
  // fifth case the first move keeps its smooth mark, while the off-curve point ending the first
  // contour and the second move lose theirs.
  const Case cases[] = {
      {"a line between lines loses its alignment",
       {{nMOVE | nSMOOTH, {0, 0}}, {nLINE | nSMOOTH, {10, 0}}, {nLINE | nFIXED, {10, 10}}, {nLINE, {0, 0}}},
       {nMOVE, nLINE, nLINE, nLINE}},
      {"a node before a line keeps it after a curve",
       {{nMOVE, {0, 0}}, {nCURVE | nSMOOTH, {10, 0}}, {nLINE | nSMOOTH, {10, 10}}, {nCURVE | nSMOOTH, {0, 0}}},
       {nMOVE, nCURVE | nSMOOTH, nLINE | nSMOOTH, nCURVE | nSMOOTH}},
      {"an off-curve point before a curve becomes a plain line",
       {{nMOVE, {0, 0}}, {nOFF | nSMOOTH | nSELECTED | nFLAG1, {5, 5}}, {nCURVE, {0, 0}}},
       {nMOVE, nLINE, nCURVE}},
      {"a node before an off-curve point that becomes a line loses its alignment",
       {{nMOVE, {0, 0}}, {nLINE | nSMOOTH, {10, 0}}, {nOFF, {5, 5}}, {nCURVE, {0, 0}}},
       {nMOVE, nLINE, nLINE, nCURVE}},
      {"ends of a contour not closed explicitly",
       {{nMOVE | nSMOOTH, {0, 0}}, {nCURVE, {10, 0}}, {nOFF | nSMOOTH, {10, 10}},
        {nMOVE | nSMOOTH, {50, 50}}, {nLINE, {60, 50}}},
       {nMOVE | nSMOOTH, nCURVE, nOFF, nMOVE, nLINE}},
      {"a lone move node at the end keeps its alignment",
       {{nMOVE | nFIXED, {0, 0}}, {nCURVE | nSMOOTH, {0, 0}}, {nMOVE | nSMOOTH, {9, 9}}},
       {nMOVE | nFIXED, nCURVE | nSMOOTH, nMOVE | nSMOOTH}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(1);
    // One master, and each node gets three copies of its point, enough for a curve.
    for (auto [header, p] : k.nodes) Add(c, header, {p, p, p});
    c.ValidateAlignment();
    std::vector<uint16_t> headers;
    for (int32_t i = 0; i < c.nodeCount; i++) headers.push_back(c.GetNode(i)->header);
    EXPECT_EQ(headers, k.after);
    c.ValidateAlignment();  // what a file read back from this outline gets
    // The second pass must leave every header as the first pass made it.
    for (int32_t i = 0; i < c.nodeCount; i++) EXPECT_EQ(c.GetNode(i)->header, headers[size_t(i)]) << i;
  }
}

}  // namespace
