/*
 * Tests PACKEDIMAGE, which run-length packs an IMAGE's bytes into packets. Each packet starts with
 * a signed header byte: 0 to 127 begins a literal of header + 1 bytes, and a negative header
 * repeats the byte after it 1 - header times. The tests check where runs split, round trips, empty
 * images and how Unpack stays inside its input and output. They also cover the stream form written
 * by WritePackedImage and read by ReadPackedImage, whose refusals must leave the target untouched
 * and report a reason and an offset through READ_CURSOR.
 */
#include "model/image/packed_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "model/image/packed_image_stream.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "tests/model/stream_bytes.h"

namespace {

using stream_test::Bytes;

// An image whose whole buffer is exactly these bytes (an even count: one row
// of count * 8 pixels).
IMAGE ImageOf(const Bytes& bytes) {
  // Rows pad to 2-byte words, so only an even byte count gives a buffer of exactly that size; the
  // EXPECT_EQ catches an odd count.
  IMAGE image;
  image.Create(int32_t(bytes.size()) * 8, 1);
  EXPECT_EQ(size_t(image.size), bytes.size());
  std::memcpy(image.data, bytes.data(), bytes.size());
  return image;
}

Bytes Packed(const PACKEDIMAGE& p) { return Bytes(p.packed, p.packed + p.count); }

Bytes Repeated(size_t n, uint8_t value) { return Bytes(n, value); }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The headers of the packets, as signed values (literal k: k - 1; repeat k: 1 - k).
std::vector<int> Headers(const Bytes& packed) {
  // Walks packet by packet: a literal skips its header and header + 1 bytes, a repeat its header
  // and one byte; 0x80 reads as -128, a repeat of 129 taking 2 bytes.
  std::vector<int> headers;
  for (size_t i = 0; i < packed.size();) {
    int h = int8_t(packed[i]);
    headers.push_back(h);
    i += 1 + (h >= 0 ? size_t(h) + 1 : 1);
  }
  return headers;
}

TEST(PackedImageTest, PacketsFollowTheRunRules) {
  // Runs of 2 stay inside literals, and a leftover shorter than 3 joins the next literal: 131
  // sevens and a 9 give a repeat of 129 and the literal 7, 7, 9 with header 2. Every input has an
  // even size for ImageOf.
  struct Case {
    const char* what;
    Bytes input;
    std::vector<int> headers;
  } cases[] = {
      {"130 equal, then 1 2 3 4: a repeat of 129, then a literal of 5",
       Concat(Repeated(130, 7), {1, 2, 3, 4}), {-128, 4}},
      {"131 equal, then one other: repeat 129, literal of the 2 left and the other",
       Concat(Repeated(131, 7), {9}), {-128, 2}},
      {"258 equal: two repeats of 129", Repeated(258, 0xAA), {-128, -128}},
      {"two equal bytes: one literal of 2", {5, 5}, {1}},
      {"a run of 3 is a repeat", {1, 4, 4, 4}, {0, -2}},
      {"six different bytes: one literal", {1, 2, 3, 4, 5, 6}, {5}},
  };
  for (const Case& c : cases) {
    PACKEDIMAGE p(ImageOf(c.input));
    EXPECT_EQ(p.owns, 1) << c.what;
    EXPECT_EQ(Headers(Packed(p)), c.headers) << c.what;
  }
  // The repeat of 129 carries its byte after the header 0x80 (not a no-op).
  PACKEDIMAGE p(ImageOf(Repeated(258, 0xAA)));
  EXPECT_EQ(Packed(p), Bytes({0x80, 0xAA, 0x80, 0xAA}));
}

TEST(PackedImageTest, LongLiteralStretchesAreCutAt128) {
  Bytes input;
  // 300 bytes with no run of 3 split into 128, 128 and 44 bytes, with headers 127, 127 and 43.
  for (int i = 0; i < 300; i++) input.push_back(uint8_t(i * 7 + i / 3));  // no runs of 3
  PACKEDIMAGE p(ImageOf(input));
  EXPECT_EQ(Headers(Packed(p)), std::vector<int>({127, 127, 43}));
}

TEST(PackedImageTest, UnpackGivesBackEveryByte) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 50; trial++) {
    IMAGE image;
    image.Create(1 + rng() % 300, 1 + rng() % 40);
    // Runs of every length mixed with noise.
    for (int32_t i = 0; i < image.size;) {
      // One draw in four gives a run of up to 399 equal bytes and the rest give single bytes, so
      // both packet kinds occur, along with runs longer than one repeat can hold.
      int32_t run = rng() % 4 == 0 ? int32_t(rng() % 400) : 1;
      uint8_t v = uint8_t(rng());
      for (int32_t k = 0; k < run && i < image.size; k++) image.data[i++] = v;
    }
    PACKEDIMAGE p(image);
    IMAGE back;
    EXPECT_EQ(p.Unpack(back), PACKEDIMAGE::kUnpackExact);
    ASSERT_EQ(back.size, image.size);
    EXPECT_EQ(std::memcmp(back.data, image.data, size_t(image.size)), 0) << trial;
  }
}

TEST(PackedImageTest, EmptyImagePacksToNothing) {
  IMAGE empty;
  PACKEDIMAGE p(empty);
  // Nothing is allocated for an empty image, so owns is 0, and Unpack reports kUnpackNothing
  // without touching its target.
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.packed, nullptr);
  EXPECT_EQ(p.owns, 0);
  IMAGE target;
  target.Create(4, 4);
  EXPECT_EQ(p.Unpack(target), PACKEDIMAGE::kUnpackNothing);
  EXPECT_EQ(target.width, 4);
}

TEST(PackedImageTest, UnpackStaysWithinInputAndOutput) {
  // Unpack makes a 16 x 2 image from the sides given to SetData. 0x55 is the alternating pattern
  // of a newly created image, so a byte still 0x55 was never written. 0xFF reads as -1, a repeat
  // of 2.
  struct Case {
    const char* what;
    Bytes packed;
    int32_t result;
    Bytes image;  // the 4 bytes of a 16 x 2 image afterwards
  } cases[] = {
      {"exact", {3, 1, 2, 3, 4}, PACKEDIMAGE::kUnpackExact, {1, 2, 3, 4}},
      {"header -1 repeats twice", {0xFF, 9, 1, 1, 2}, PACKEDIMAGE::kUnpackExact, {9, 9, 1, 2}},
      {"ends early: the rest stays 0x55", {1, 1, 2}, PACKEDIMAGE::kUnpackPartial, {1, 2, 0x55, 0x55}},
      {"literal cut short by the input", {0, 1, 3, 7}, PACKEDIMAGE::kUnpackPartial, {1, 0x55, 0x55, 0x55}},
      {"repeat without its byte", {0, 1, 0xFE}, PACKEDIMAGE::kUnpackPartial, {1, 0x55, 0x55, 0x55}},
      {"repeat past the image", {0x80, 3}, PACKEDIMAGE::kUnpackPartial, {0x55, 0x55, 0x55, 0x55}},
      {"literal past the image", {0, 1, 127, 1, 2, 3}, PACKEDIMAGE::kUnpackPartial, {1, 0x55, 0x55, 0x55}},
      {"bytes left over", {3, 1, 2, 3, 4, 0, 5}, PACKEDIMAGE::kUnpackPartial, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    // An exact-size heap copy, so that a read past the end is caught.
    std::vector<uint8_t> bytes(c.packed);
    PACKEDIMAGE p;
    p.SetData(16, 2, bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(p.owns, 0);
    IMAGE image;
    // A packet that would run past the input or the image is not written at all: the repeat of 129
    // leaves all four bytes 0x55. Bytes left over after a full image also give kUnpackPartial.
    EXPECT_EQ(p.Unpack(image), c.result) << c.what;
    EXPECT_EQ(Bytes(image.data, image.data + image.size), c.image) << c.what;
  }
}

TEST(PackedImageTest, UnpackRefusesSidesBeyondTheLimit) {
  uint8_t bytes[] = {0x80, 0};
  // The bytes 0x80, 0 make a valid repeat, so only the sides cause kUnpackBadSize, including a
  // pair whose product is far beyond 32 bits.
  for (auto [w, h] : {std::pair{IMAGE::kMaxSide + 1, 1}, std::pair{1, -1}, std::pair{INT32_MAX, INT32_MAX}}) {
    PACKEDIMAGE p;
    p.SetData(w, h, bytes, 2);
    IMAGE image;
    image.Create(8, 1);
    EXPECT_EQ(p.Unpack(image), PACKEDIMAGE::kUnpackBadSize);
    EXPECT_EQ(image.width, 8);
  }
}

// --- the stream form ---------------------------------------------------------

using stream_test::Written;

TEST(PackedImageStreamTest, RoundTripKeepsTheImage) {
  IMAGE image;
  image.Create(37, 9);
  for (int32_t i = 0; i < image.size; i++) image.data[i] = uint8_t(i / 5);
  BYTESTREAM out;
  out.growable = 1;
  WritePackedImage(image, out);
  // Reading 99 afterwards shows ReadPackedImage consumes exactly the image's bytes.
  out.WriteByte(99);  // what follows the image is still there after it

  BYTESTREAM in;
  Bytes bytes = Written(out);
  in.OpenRead(bytes.data(), int32_t(bytes.size()));
  IMAGE back;
  ASSERT_EQ(ReadPackedImage(back, in), 1);
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 9);
  EXPECT_EQ(Bytes(back.data, back.data + back.size), Bytes(image.data, image.data + image.size));
  EXPECT_EQ(in.ReadByte(), 99);
}

TEST(PackedImageStreamTest, ZeroCountLeavesTheTargetAlone) {
  BYTESTREAM out;
  out.growable = 1;
  WritePackedImage(IMAGE(), out);
  Bytes bytes = Written(out);
  BYTESTREAM in;
  in.OpenRead(bytes.data(), int32_t(bytes.size()));
  IMAGE target;
  target.Create(5, 5);
  EXPECT_EQ(ReadPackedImage(target, in), 1);
  EXPECT_EQ(target.width, 5);
}

// Builds a form by hand (width, height and packet count as WriteInt writes them, then the packed
// bytes), so a header can disagree with its packets.
Bytes Form(int32_t w, int32_t h, int32_t n, const Bytes& packed) {
  BYTESTREAM s;
  s.growable = 1;
  s.WriteInt(w);
  s.WriteInt(h);
  s.WriteInt(n);
  s.WriteBytes(packed.data(), int32_t(packed.size()));
  return Written(s);
}

// Where a hostile form's fault lies: its first byte, its count, or its
// first packed byte.
enum PLACE { kAtStart, kAtCount, kAtPackets };

// Finds the place by writing the same header values into a scratch stream, so the expected offset
// follows whatever size WriteInt gives each value: kAtCount lies past the width and height,
// kAtPackets past all three.
int32_t PlaceOf(PLACE place, int32_t w, int32_t h, int32_t n) {
  BYTESTREAM s;
  s.growable = 1;
  if (place == kAtStart) return 0;
  s.WriteInt(w);
  s.WriteInt(h);
  if (place == kAtPackets) s.WriteInt(n);
  return s.GetLength();
}

TEST(PackedImageStreamTest, HostileFormsChangeNothingAndSayWhereTheyFail) {
  struct Case {
    const char* what;
    Bytes stream;
    uint32_t reason;
    PLACE place;
    int32_t w, h, n;  // the form's header, for the place
  } cases[] = {
      {"empty stream", {}, kReasonImageHeader, kAtStart, 0, 0, 0},
      {"count cut off", Bytes{0x9b, 0x8d}, kReasonImageLength, kAtCount, 16, 2, 0},
      {"count beyond the stream", Form(16, 2, 50, {3, 1, 2, 3, 4}), kReasonImageLength, kAtCount, 16, 2, 50},
      {"negative count", Form(16, 2, -4, {3, 1, 2, 3, 4}), kReasonImageLength, kAtCount, 16, 2, -4},
      {"width beyond the limit", Form(IMAGE::kMaxSide + 1, 1, 2, {0x80, 0}), kReasonImageSides, kAtStart, 0, 0, 0},
      {"height beyond the limit", Form(16, IMAGE::kMaxSide + 1, 2, {0x80, 0}), kReasonImageSides, kAtStart, 0, 0,
       0},
      {"huge sides", Form(INT32_MAX, INT32_MAX, 2, {0x80, 0}), kReasonImageSides, kAtStart, 0, 0, 0},
      {"negative width", Form(-16, 2, 2, {0xFD, 0}), kReasonImageSides, kAtStart, 0, 0, 0},
      {"bytes but no pixels", Form(0, 0, 2, {0xFD, 0}), kReasonImageSides, kAtStart, 0, 0, 0},
      {"too few bytes to fill the image", Form(IMAGE::kMaxSide, IMAGE::kMaxSide, 4, {0x80, 0, 0x80, 0}),
       kReasonImagePackets, kAtPackets, IMAGE::kMaxSide, IMAGE::kMaxSide, 4},
      {"packets short of the image", Form(16, 2, 3, {1, 1, 2}), kReasonImagePackets, kAtPackets, 16, 2, 3},
      {"packet past the image", Form(16, 2, 2, {0x80, 1}), kReasonImagePackets, kAtPackets, 16, 2, 2},
      {"literal cut short", Form(16, 2, 3, {3, 1, 2}), kReasonImagePackets, kAtPackets, 16, 2, 3},
      {"bytes left over", Form(16, 2, 7, {3, 1, 2, 3, 4, 0, 5}), kReasonImagePackets, kAtPackets, 16, 2, 7},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.stream);
    // Behind 3 bytes of something else, in a record at byte 1000 of a file.
    bytes.insert(bytes.begin(), {7, 7, 7});
    BYTESTREAM in;
    in.OpenRead(bytes.data(), int32_t(bytes.size()));
    // After the skip the form starts at stream position 3, and the cursor adds its base of 1000,
    // which gives the 1000 + 3 in the offset check.
    in.ReadBytes(nullptr, 3);
    READ_CURSOR cursor(in, kReadPartGlyphRecord, 2001, 1000);
    IMAGE target;
    target.Create(8, 2);
    // Filled with ink, the 8 x 2 target is 4 zero bytes; the checks below expect the same block,
    // sides and bytes after each refusal.
    target.Fill(0);
    uint8_t* before = target.data;
    EXPECT_EQ(ReadPackedImage(target, cursor), 0) << c.what;
    EXPECT_EQ(target.data, before) << c.what;
    EXPECT_EQ(target.width, 8) << c.what;
    EXPECT_EQ(target.height, 2) << c.what;
    EXPECT_EQ(Bytes(target.data, target.data + target.size), Bytes(4, 0)) << c.what;
    const READ_ERROR& e = cursor.Error();
    EXPECT_EQ(e.code, kReadErrorBadData) << c.what;
    EXPECT_EQ(e.part, kReadPartGlyphRecord) << c.what;
    EXPECT_EQ(e.record, 2001) << c.what;
    EXPECT_EQ(e.reason, c.reason) << c.what;
    // Side faults are reported at the form's first byte, count faults at the count and packet
    // faults at the first packed byte, even when the packets fail further in.
    EXPECT_EQ(e.offset, 1000 + 3 + PlaceOf(c.place, c.w, c.h, c.n)) << c.what;
  }
}

}  // namespace
