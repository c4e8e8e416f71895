/*
 * Exercises three glyph attachments. GLYPH_TTDATA holds TrueType metrics, contours, points,
 * instructions and hdmx bytes. GLYPH_BITMAPS is a per-size list of bitmap records with IMAGE
 * pixels. SEACDATA holds a component glyph index with per-master shift and scale. Their stream
 * forms are built by hand with Builder. The TrueType form is a run of groups, each opened by a tag
 * byte (41 metrics, 42 contours and points, 43 instructions, 44 hdmx, 45 checksum), and the run is
 * closed by 40. The tests cover deep copying, round trips, and every reader failing on malformed
 * input while keeping the object and its arrays as they were.
 */
#include "model/glyph/attachments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/image/image.h"
#include "model/base/bytestream.h"
#include "tests/model/stream_bytes.h"

namespace {

using stream_test::Builder;
using stream_test::Bytes;
using stream_test::Input;
using stream_test::Written;

// --- TrueType data -------------------------------------------------------------

void Fill(GLYPH_TTDATA& t) {
  // Gives every field a non-default value and hands heap arrays to the record, which the tests
  // never free themselves.
  t.advanceWidth = 600;
  t.advanceHeight = -1000;
  t.leftSideBearing = 40;
  t.topSideBearing = 77;
  t.yPels = 12;
  t.boundingBox = SHORTRECT(40, -10, 560, 700);
  t.contourCount = 1;
  // One contour ending at point index 1, the last of the two points.
  t.endPoints = new uint16_t[1]{1};
  t.pointCount = 2;
  t.points = GLYPH_TTDATA::NewPoints(2);
  t.points[0] = TTpoint{1, 10, 20};
  // 0x101 has a bit above the low byte, which comparisons ignore.
  t.points[1] = TTpoint{0x101, 5, 25};
  t.instructionCount = 3;
  t.instructions = new uint8_t[3]{0xB0, 1, 0x2B};
  t.hdmxCount = 2;
  t.hdmx = new uint8_t[2]{9, 10};
  t.outlineChecksum = 0x9ABCDEF1u;
}

void ExpectSame(const GLYPH_TTDATA& a, const GLYPH_TTDATA& b) {
  EXPECT_EQ(a.advanceWidth, b.advanceWidth);
  EXPECT_EQ(a.advanceHeight, b.advanceHeight);
  EXPECT_EQ(a.leftSideBearing, b.leftSideBearing);
  EXPECT_EQ(a.topSideBearing, b.topSideBearing);
  EXPECT_EQ(a.yPels, b.yPels);
  EXPECT_EQ(a.boundingBox, b.boundingBox);
  ASSERT_EQ(a.contourCount, b.contourCount);
  ASSERT_EQ(a.pointCount, b.pointCount);
  ASSERT_EQ(a.instructionCount, b.instructionCount);
  ASSERT_EQ(a.hdmxCount, b.hdmxCount);
  for (int i = 0; i < a.contourCount; i++) EXPECT_EQ(a.endPoints[i], b.endPoints[i]);
  for (int i = 0; i < a.pointCount; i++) {
    EXPECT_EQ(a.points[i].x, b.points[i].x);
    EXPECT_EQ(a.points[i].y, b.points[i].y);
    // Only the low byte of the flags must survive a round trip.
    EXPECT_EQ(a.points[i].flags & 0xFF, b.points[i].flags & 0xFF);
  }
  for (int i = 0; i < a.instructionCount; i++) EXPECT_EQ(a.instructions[i], b.instructions[i]);
  for (int i = 0; i < a.hdmxCount; i++) EXPECT_EQ(a.hdmx[i], b.hdmx[i]);
  EXPECT_EQ(a.outlineChecksum, b.outlineChecksum);
}

TEST(TTDataTest, NewRecordHasItsInitialValues) {
  GLYPH_TTDATA t;
  EXPECT_EQ(t.yPels, 1);
  EXPECT_EQ(t.contourCount, 0);
  EXPECT_EQ(t.pointCount, 0);
  EXPECT_EQ(t.instructionCount, 0);
  EXPECT_EQ(t.hdmxCount, 0);
  EXPECT_EQ(t.endPoints, nullptr);
  EXPECT_EQ(t.points, nullptr);
  EXPECT_EQ(t.instructions, nullptr);
  EXPECT_EQ(t.hdmx, nullptr);
  EXPECT_TRUE(t.boundingBox.IsEmpty());
  // New points start with flags 255 and both coordinates 0x7FFF. The caller releases them with
  // delete[].
  TTpoint* p = GLYPH_TTDATA::NewPoints(2);
  EXPECT_EQ(p[1].flags, 255);
  EXPECT_EQ(p[1].x, 0x7FFF);
  EXPECT_EQ(p[1].y, 0x7FFF);
  delete[] p;
}

TEST(TTDataTest, AssignCopiesDeeply) {
  GLYPH_TTDATA a;
  Fill(a);
  GLYPH_TTDATA b;
  b.Assign(a);
  ExpectSame(a, b);
  EXPECT_NE(b.points, a.points);
  EXPECT_NE(b.instructions, a.instructions);
  a.points[0].x = 99;
  a.instructions[0] = 0;
  EXPECT_EQ(b.points[0].x, 10);
  EXPECT_EQ(b.instructions[0], 0xB0);
  // Assigning from itself must keep the arrays readable and unchanged.
  b.Assign(b);  // itself: unchanged
  EXPECT_EQ(b.points[0].x, 10);
}

TEST(TTDataTest, AssignSkipsArraysWithoutCount) {
  GLYPH_TTDATA a;
  Fill(a);
  a.instructionCount = 0;  // the pointer stays set
  GLYPH_TTDATA b;
  b.Assign(a);
  EXPECT_EQ(b.instructions, nullptr);
  EXPECT_EQ(b.instructionCount, 0);
  a.FreeArrays();  // counts left, arrays gone
  EXPECT_EQ(a.pointCount, 2);
  // Assign copies an array only when both count and pointer are set. Otherwise the copy gets no
  // array and a count of 0.
  b.Assign(a);
  EXPECT_EQ(b.points, nullptr);
  EXPECT_EQ(b.pointCount, 0);
}

TEST(TTDataTest, PointsAreWrittenAsDeltas) {
  GLYPH_TTDATA a;
  a.pointCount = 2;
  a.points = GLYPH_TTDATA::NewPoints(2);
  a.points[0] = TTpoint{1, 10, 20};
  a.points[1] = TTpoint{0, 5, 25};
  BYTESTREAM s;
  s.growable = 1;
  a.Write(s);
  Bytes b = Written(s);
  // Group 41 is 1 byte and nine one-byte ints here except the empty box.
  Bytes points = Builder().Byte(42).Int(0).Int(2).Int(10).Int(20).Byte(1).Int(-5).Int(5).Byte(0).Done();
  EXPECT_NE(std::search(b.begin(), b.end(), points.begin(), points.end()), b.end());
  // The record always ends with the closing tag.
  EXPECT_EQ(b.back(), 40);
}

TEST(TTDataTest, WriteThenReadKeepsEverything) {
  GLYPH_TTDATA a;
  Fill(a);
  a.points[1].x = -32768;  // a delta beyond 16 bits comes back exactly
  a.points[0].x = 32767;
  BYTESTREAM s;
  s.growable = 1;
  a.Write(s);
  Input in(Written(s));
  GLYPH_TTDATA b;
  ASSERT_TRUE(b.Read(in.stream));
  ExpectSame(a, b);
  EXPECT_EQ(in.stream.GetRemaining(), 0);
}

TEST(TTDataTest, RecordWithoutChecksumReadsAsUnknown) {
  // A record written before the checksum was kept: 0, never matching.
  GLYPH_TTDATA a;
  Fill(a);
  a.outlineChecksum = 0;
  BYTESTREAM s;
  s.growable = 1;
  a.Write(s);
  Bytes b = Written(s);
  // A zero checksum writes no checksum group, so no byte 45 appears anywhere. Reading then resets
  // the checksum set beforehand.
  EXPECT_EQ(std::find(b.begin(), b.end(), uint8_t(45)), b.end());
  Input in(b);
  GLYPH_TTDATA c;
  c.outlineChecksum = 7;
  ASSERT_TRUE(c.Read(in.stream));
  EXPECT_EQ(c.outlineChecksum, 0u);
}

TEST(TTDataTest, HostileStreamsChangeNothing) {
  Bytes good;
  {
    GLYPH_TTDATA a;
    Fill(a);
    BYTESTREAM s;
    s.growable = 1;
    a.Write(s);
    good = Written(s);
  }
  struct Case {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"empty", {}},
      {"no end group", Bytes(good.begin(), good.end() - 1)},
      {"cut inside the points", Bytes(good.begin(), good.begin() + 16)},
      {"metrics cut short", Builder().Byte(41).Int(1).Int(2).Done()},
      {"contour count below 16 bits", Builder().Byte(42).Int(-40000).Int(0).Byte(40).Done()},
      {"contour count beyond the data", Builder().Byte(42).Int(30000).Int(1).Int(0).Byte(40).Done()},
      {"contour count beyond 16 bits", Builder().Byte(42).Int(70000).Byte(40).Done()},
      {"point count beyond the data", Builder().Byte(42).Int(0).Int(1000).Int(1).Int(1).Byte(0).Byte(40).Done()},
      {"negative point count", Builder().Byte(42).Int(0).Int(-3).Byte(40).Done()},
      {"point count beyond 16 bits", Builder().Byte(42).Int(0).Int(40000).Byte(40).Done()},
      {"instructions beyond the data", Builder().Byte(43).Int(5).Byte(1).Byte(40).Done()},
      {"negative instruction count", Builder().Byte(43).Int(-5).Byte(40).Done()},
      {"huge instruction count", Builder().Byte(43).Int(INT32_MAX).Byte(40).Done()},
      {"hdmx beyond a byte", Builder().Byte(44).Int(300).Done()},
      {"hdmx beyond the data", Builder().Byte(44).Int(3).Byte(1).Done()},
      {"negative hdmx count", Builder().Byte(44).Int(-1).Byte(40).Done()},
      {"instruction count beyond 16 bits", Builder().Byte(43).Int(0x10001).Byte(9).Byte(40).Done()},
      {"end point at the point count",
       Builder().Byte(42).Int(1).Int(1).Int(1).Int(0).Int(0).Byte(1).Byte(40).Done()},
      {"end points not rising",
       Builder().Byte(42).Int(2).Int(1).Int(1).Int(2).Int(0).Int(0).Byte(1).Int(0).Int(0).Byte(1)
           .Byte(40).Done()},
      {"end points without points", Builder().Byte(42).Int(1).Int(0).Int(0).Byte(40).Done()},
  };
  // The rejected cases include counts that are negative, too big for their 16-bit or byte fields,
  // or past the data; end points not below the point count or not strictly rising; and end points
  // with no points. Each failure must match a fresh Fill and keep the same points array.
  for (const Case& c : cases) {
    GLYPH_TTDATA t;
    Fill(t);
    const TTpoint* points = t.points;
    Input in(c.stream);
    EXPECT_FALSE(t.Read(in.stream)) << c.what;
    GLYPH_TTDATA expected;
    Fill(expected);
    ExpectSame(t, expected);
    EXPECT_EQ(t.points, points) << c.what;
  }
}

// TrueType marks a composite glyph with a negative contour count: no end
// points follow it, and it is written back as it was read.
TEST(TTDataTest, NegativeContourCountIsKeptWithoutEndPoints) {
  for (int32_t contours : {-1, -2, INT16_MIN}) {
    const Bytes stored = Builder().Byte(41).Int(600).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0)
                             .Byte(42).Int(contours).Int(1).Int(5).Int(-7).Byte(1)
                             .Byte(43).Int(0).Byte(44).Int(0).Byte(40).Done();
    Input in(stored);
    GLYPH_TTDATA t;
    ASSERT_TRUE(t.Read(in.stream)) << contours;
    EXPECT_EQ(t.contourCount, contours);
    EXPECT_EQ(t.endPoints, nullptr);
    ASSERT_EQ(t.pointCount, 1);
    EXPECT_EQ(t.points[0].x, 5);
    EXPECT_EQ(t.points[0].y, -7);
    BYTESTREAM out;
    out.growable = 1;
    t.Write(out);
    // Writing reproduces the stored bytes exactly, including the empty instruction and hdmx
    // groups.
    EXPECT_EQ(Written(out), stored) << contours;
    GLYPH_TTDATA copy;
    copy.Assign(t);
    EXPECT_EQ(copy.contourCount, contours);
    EXPECT_EQ(copy.endPoints, nullptr);
  }
}

TEST(TTDataTest, RepeatedGroupsReplaceEarlierOnes) {
  // Later instruction and hdmx groups replace earlier ones. The hdmx group with a zero count
  // leaves no array at all.
  Input in(Builder().Byte(43).Int(2).Byte(1).Byte(2).Byte(43).Int(1).Byte(7).Byte(44).Int(1).Byte(3)
               .Byte(44).Int(0).Byte(40).Done());
  GLYPH_TTDATA t;
  ASSERT_TRUE(t.Read(in.stream));
  ASSERT_EQ(t.instructionCount, 1);
  EXPECT_EQ(t.instructions[0], 7);
  EXPECT_EQ(t.hdmxCount, 0);
  EXPECT_EQ(t.hdmx, nullptr);
}

TEST(TTDataTest, InstructionCountsBeyondFifteenBitsAreKept) {
  GLYPH_TTDATA a;
  // 40000 is above the 32767 that 15 bits allow.
  a.instructionCount = 40000;
  a.instructions = new uint8_t[40000]();
  a.instructions[39999] = 0x2B;
  BYTESTREAM s;
  s.growable = 1;
  a.Write(s);
  Input in(Written(s));
  GLYPH_TTDATA b;
  ASSERT_TRUE(b.Read(in.stream));
  ASSERT_EQ(b.instructionCount, 40000);
  EXPECT_EQ(b.instructions[39999], 0x2B);
}

TEST(TTDataTest, MetricsGroupOrder) {
  // Width, height, left side bearing, top side bearing, pels, box.
  GLYPH_TTDATA a;
  a.advanceWidth = 1;
  a.advanceHeight = 2;
  a.leftSideBearing = 3;
  a.topSideBearing = 4;
  a.yPels = 5;
  a.boundingBox = SHORTRECT(6, 7, 8, 9);
  BYTESTREAM s;
  s.growable = 1;
  a.Write(s);
  const Bytes b = Written(s);
  const Bytes group41 = {41, 140, 141, 142, 143, 144, 145, 146, 147, 148};
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 10), group41);
}

// --- bitmaps -------------------------------------------------------------------

IMAGE* Picture(int32_t w, int32_t h, uint8_t seed) {
  IMAGE* image = new IMAGE;
  image->Create(w, h);
  // Each pixel byte is seed + i / 3, so images made with different seeds or sizes differ.
  for (int32_t i = 0; i < image->size; i++) image->data[i] = uint8_t(seed + i / 3);
  return image;
}

void AddBitmap(GLYPH_BITMAPS& list, int16_t ppem, IMAGE* image) {
  GLYPH_BITMAP b;
  b.ppem = ppem;
  b.left = int16_t(ppem + 1);
  b.top = int16_t(-ppem);
  b.advance = int16_t(ppem * 2);
  b.extra = 0;
  // Per the copy test below, the list holds the image pointer and the images go when the list
  // goes.
  b.image = image;
  list.Append(&b, 1);
}

Bytes ImageBytes(const IMAGE* image) { return Bytes(image->data, image->data + image->size); }

TEST(BitmapsTest, FindAnswersTheFirstRecordOfASize) {
  GLYPH_BITMAPS list;
  AddBitmap(list, 12, nullptr);
  AddBitmap(list, 16, nullptr);
  AddBitmap(list, 12, nullptr);
  EXPECT_EQ(list.Find(16), 1);
  EXPECT_EQ(list.Find(12), 0);
  EXPECT_EQ(list.Find(99), -1);
  // The default item has ppem -1 and no image.
  EXPECT_EQ(list.defaultItem.ppem, -1);
  EXPECT_EQ(list.defaultItem.image, nullptr);
}

TEST(BitmapsTest, AssignCopiesImagesDeeply) {
  GLYPH_BITMAPS copy;
  Bytes expected;
  {
    GLYPH_BITMAPS source;
    AddBitmap(source, 12, Picture(12, 12, 1));
    AddBitmap(source, 16, nullptr);
    expected = ImageBytes(source.data[0].image);
    // Assign gives the copy its own images, which outlive the source.
    copy.Assign(&source);
    ASSERT_EQ(copy.count, 2);
    EXPECT_NE(copy.data[0].image, source.data[0].image);
  }  // the source and its images are gone
  EXPECT_EQ(copy.data[0].ppem, 12);
  EXPECT_EQ(copy.data[0].left, 13);
  EXPECT_EQ(copy.data[0].top, -12);
  EXPECT_EQ(copy.data[0].advance, 24);
  EXPECT_EQ(ImageBytes(copy.data[0].image), expected);
  EXPECT_EQ(copy.data[1].image, nullptr);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.count, 0);
}

TEST(BitmapsTest, WriteThenReadKeepsEveryRecord) {
  GLYPH_BITMAPS a;
  AddBitmap(a, 12, Picture(12, 14, 5));
  AddBitmap(a, 24, Picture(27, 30, 9));
  a.data[1].extra = 3;
  BYTESTREAM s;
  s.growable = 1;
  a.Write(s);
  Input in(Written(s));
  GLYPH_BITMAPS b;
  AddBitmap(b, 99, Picture(3, 3, 0));  // replaced
  ASSERT_TRUE(b.Read(in.stream));
  ASSERT_EQ(b.count, 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(b.data[i].ppem, a.data[i].ppem);
    EXPECT_EQ(b.data[i].left, a.data[i].left);
    EXPECT_EQ(b.data[i].top, a.data[i].top);
    EXPECT_EQ(b.data[i].advance, a.data[i].advance);
    EXPECT_EQ(b.data[i].extra, a.data[i].extra);
    EXPECT_EQ(b.data[i].image->width, a.data[i].image->width);
    EXPECT_EQ(ImageBytes(b.data[i].image), ImageBytes(a.data[i].image));
  }
}

TEST(BitmapsTest, HostileStreamsChangeNothing) {
  Bytes good;
  {
    GLYPH_BITMAPS a;
    AddBitmap(a, 12, Picture(16, 2, 5));
    BYTESTREAM s;
    s.growable = 1;
    a.Write(s);
    good = Written(s);
  }
  // One bitmap record whose image form is w, h, n and the packed bytes.
  auto oneRecord = [](int32_t w, int32_t h, int32_t n, const Bytes& packed) {
    Builder b;
    b.Int(1).Int(12).Int(0).Int(0).Int(0).Int(0).Int(w).Int(h).Int(n);
    for (uint8_t x : packed) b.Byte(x);
    return b.Done();
  };
  struct Case {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"empty", {}},
      {"cut short", Bytes(good.begin(), good.end() - 1)},
      {"negative count", Builder().Int(-1).Done()},
      {"count beyond the data", Builder().Int(1000000).Int(12).Done()},
      {"second record missing", [&] {
         Bytes b = Builder().Int(2).Done();
         b.insert(b.end(), good.begin() + 1, good.end());
         return b;
       }()},
      {"image beyond the limit", oneRecord(20000, 1, 2, {0x80, 0})},
      {"image bytes that do not fill it", oneRecord(16, 2, 2, {0, 1})},
      {"image count beyond the data", oneRecord(16, 2, 9, {0xFD, 1})},
  };
  // A failure must keep the single record, its ppem, the same IMAGE object and its pixels.
  for (const Case& c : cases) {
    GLYPH_BITMAPS list;
    AddBitmap(list, 7, Picture(16, 2, 4));
    IMAGE* image = list.data[0].image;
    Bytes pixels = ImageBytes(image);
    Input in(c.stream);
    EXPECT_FALSE(list.Read(in.stream)) << c.what;
    ASSERT_EQ(list.count, 1) << c.what;
    EXPECT_EQ(list.data[0].ppem, 7) << c.what;
    EXPECT_EQ(list.data[0].image, image) << c.what;
    EXPECT_EQ(ImageBytes(image), pixels) << c.what;
  }
}

// --- components ------------------------------------------------------------------

TEST(SeacDataTest, NewRecordAndMasterOperations) {
  // A new record has no glyph (-1), scale 1 and zero shift on all 16 masters.
  SEACDATA s;
  EXPECT_EQ(s.glyphIndex, -1);
  EXPECT_EQ(s.scale[15].x, 1.0);
  EXPECT_EQ(s.shift[15], SHORTPOINT(0, 0));

  s.shift[0] = {0, 0};
  s.shift[1] = {10, 0};
  s.shift[2] = {20, 0};
  s.shift[3] = {31, 0};
  s.scale[1] = {2.0, 3.0};
  SEACDATA r = s;
  int32_t pairs[] = {0, 1, 2, 3};
  // Each pair (a, b) becomes a + 0.5 × (b - a). For the scales, 1 + 0.5 × (2 - 1) = 1.5 and 1 +
  // 0.5 × (3 - 1) = 2.
  r.RemoveAxis(2, pairs, 0.5);
  EXPECT_EQ(r.shift[0], SHORTPOINT(5, 0));   // 0 + ceil(5 - 0.5)
  EXPECT_EQ(r.shift[1], SHORTPOINT(25, 0));  // 20 + ceil(5.5 - 0.5)
  EXPECT_EQ(r.scale[0].x, 1.5);
  EXPECT_EQ(r.scale[0].y, 2.0);

  SEACDATA a = s;
  a.shift[5] = {77, 77};
  // Masters 0 and 1 are repeated as 2 and 3. Master 5, beyond that range, keeps (77, 77).
  a.AddAxis(2);
  EXPECT_EQ(a.shift[2], SHORTPOINT(0, 0));
  EXPECT_EQ(a.shift[3], SHORTPOINT(10, 0));
  EXPECT_EQ(a.scale[3].y, 3.0);
  EXPECT_EQ(a.shift[5], SHORTPOINT(77, 77));

  SEACDATA o = s;
  int32_t map[] = {1, 0};
  // The first two masters swap, shifts and scales alike. Master 2 keeps its shift.
  o.ReorderMasters(map, 2);
  EXPECT_EQ(o.shift[0], SHORTPOINT(10, 0));
  EXPECT_EQ(o.shift[1], SHORTPOINT(0, 0));
  EXPECT_EQ(o.scale[0].x, 2.0);
  EXPECT_EQ(o.scale[1].x, 1.0);
  EXPECT_EQ(o.shift[2], SHORTPOINT(20, 0));
}

TEST(SeacDataTest, WriteThenReadKeepsScalesBitForBit) {
  SEACDATA a;
  a.glyphIndex = 321;
  a.shift[0] = {-300, 45};
  a.shift[1] = {2000, -7};
  a.scale[0] = {0.1, 1.0 / 3.0};
  // Extreme doubles test that scales round-trip with every bit intact.
  a.scale[1] = {-2.5e-300, 1e300};
  a.shift[2] = {9, 9};  // not written for two masters
  BYTESTREAM s;
  s.growable = 1;
  // Only the given number of masters is written, so shift[2] stays out.
  a.Write(2, s);
  Bytes bytes = Written(s);
  // The double 0.1 in little-endian order follows the first shift.
  Bytes tenth = {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), tenth.begin(), tenth.end()), bytes.end());
  Input in(bytes);
  SEACDATA b;
  ASSERT_TRUE(b.Read(2, in.stream));
  EXPECT_EQ(b.glyphIndex, 321);
  EXPECT_EQ(std::memcmp(b.shift, a.shift, 2 * sizeof(SHORTPOINT)), 0);
  EXPECT_EQ(std::memcmp(b.scale, a.scale, 2 * sizeof(a.scale[0])), 0);
  EXPECT_EQ(b.shift[2], SHORTPOINT(0, 0));
}

TEST(SeacDataTest, BadReadsChangeNothing) {
  SEACDATA a;
  a.glyphIndex = 5;
  BYTESTREAM s;
  s.growable = 1;
  a.Write(2, s);
  Bytes bytes = Written(s);
  // Cutting 1 or 10 bytes, or asking for 0 or 17 masters, must fail and leave glyph index and
  // shift untouched.
  for (auto [masters, cut] : {std::pair{2, 1}, std::pair{2, 10}, std::pair{0, 0}, std::pair{17, 0}}) {
    Input in(Bytes(bytes.begin(), bytes.end() - cut));
    SEACDATA b;
    b.glyphIndex = 44;
    b.shift[0] = {1, 2};
    EXPECT_FALSE(b.Read(masters, in.stream));
    EXPECT_EQ(b.glyphIndex, 44);
    EXPECT_EQ(b.shift[0], SHORTPOINT(1, 2));
  }
}

}  // namespace
