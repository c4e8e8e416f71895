/*
 * Exercises BYTESTREAM as both writer and reader of a compact signed-integer encoding,
 * length-prefixed strings and raw bytes. Write tests open a fixed buffer or set growable so that
 * writes reallocate. Read tests open a caller's bytes with OpenRead, which the stream must neither
 * free nor change, or hand a malloc block over with AdoptRead. A read or write that does not fit
 * sets an overrun flag that stays set until Rewind: later reads answer 0, byte and number writes
 * stop, and GetLength can run past GetSize. Hostile inputs are copied into exact-size vectors so
 * that a sanitiser build catches any read past the data.
 */
#include "model/base/bytestream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// GetLength can pass GetSize once a write overruns (length 7 against size 4 below), so the copy
// stops at whichever is smaller.
std::vector<uint8_t> Bytes(const BYTESTREAM& s) {
  int32_t n = std::min(s.GetLength(), s.GetSize());
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + n);
}

// Sixteen bytes is more than the longest form, which is five bytes.
std::vector<uint8_t> Encode(int32_t value) {
  BYTESTREAM s;
  s.OpenWrite(16);
  s.WriteInt(value);
  return Bytes(s);
}

struct IntCase {
  int32_t value;
  std::vector<uint8_t> bytes;
};

// One byte holds -107..107 as value + 139, for example 0 -> 0x8b and -107 -> 0x20. Two bytes hold
// 108..1131 as 0xf7..0xfa plus (value - 108) spread over 256, for example 1131 -> 0xfa 0xff = 3 *
// 256 + 255 + 108. Negatives -108..-1131 use 0xfb..0xfe the same way. Anything larger takes 0xff
// followed by the 32 bits, high byte first, for example 1132 = 0x046c.
const IntCase kGolden[] = {
    {0, {0x8b}},
    {107, {0xf6}},
    {-107, {0x20}},
    {108, {0xf7, 0x00}},
    {1131, {0xfa, 0xff}},
    {-108, {0xfb, 0x00}},
    {-1131, {0xfe, 0xff}},
    {1132, {0xff, 0x00, 0x00, 0x04, 0x6c}},
    {-1132, {0xff, 0xff, 0xff, 0xfb, 0x94}},
    {-1, {0x8a}},
    {363, {0xf7, 0xff}},
    {364, {0xf8, 0x00}},
    {-363, {0xfb, 0xff}},
    {2147483647, {0xff, 0x7f, 0xff, 0xff, 0xff}},
    {-2147483647 - 1, {0xff, 0x80, 0x00, 0x00, 0x00}},
};

TEST(ByteStreamInt, EncodesGoldenBytesAndReadsThemBack) {
  for (const IntCase& c : kGolden) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encode(c.value), c.bytes);
    // Each golden encoding must decode back to its value and use up exactly its own bytes, no
    // more.
    BYTESTREAM r;
    r.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
    EXPECT_EQ(r.ReadInt(), c.value);
    EXPECT_EQ(r.GetLength(), int32_t(c.bytes.size()));
    EXPECT_FALSE(r.IsOverrun());
  }
}

TEST(ByteStreamInt, ReadsEveryFirstByteForm) {
  struct {
    std::vector<uint8_t> bytes;
    int32_t value;
  } cases[] = {
      {{0x1c}, 28},                   // below 32: returned unchanged
      {{0x00}, 0},
      {{0x1f}, 31},
      {{0xf7, 0x00}, 108},
      {{0xfb, 0xff}, -363},
      {{0xff, 0x00, 0x00, 0x00, 0x05}, 5},  // long form of a small value
  };
  for (const auto& c : cases) {
    BYTESTREAM r;
    r.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
    EXPECT_EQ(r.ReadInt(), c.value);
    EXPECT_FALSE(r.IsOverrun());
  }
}

// The range -1300..1300 crosses every boundary of the short forms (±107, ±108, ±1131, ±1132), and
// the fixed seed keeps the 2000 random full-range values the same on every run.
TEST(ByteStreamInt, RoundTripsASequenceThroughAGrowingStream) {
  std::vector<int32_t> values;
  for (int32_t v = -1300; v <= 1300; ++v) values.push_back(v);
  std::mt19937 random(1105);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  for (int i = 0; i < 2000; ++i) values.push_back(any(random));

  BYTESTREAM w;
  w.growable = 1;
  for (int32_t v : values) w.WriteInt(v);
  ASSERT_FALSE(w.IsOverrun());

  BYTESTREAM r;
  r.OpenRead(w.GetStart(), w.GetLength());
  for (int32_t v : values) ASSERT_EQ(r.ReadInt(), v);
  EXPECT_EQ(r.GetRemaining(), 0);
  EXPECT_FALSE(r.IsOverrun());
  // One read past the end answers 0 and only then sets the overrun flag.
  EXPECT_EQ(r.ReadInt(), 0);
  EXPECT_TRUE(r.IsOverrun());
}

TEST(ByteStreamGrowth, ReallocatesByRequestPlusSlackWhenTheSpareByteWouldGo) {
  BYTESTREAM s;
  s.OpenWrite(2048);
  s.growable = 1;
  // WriteByte keeps only the low eight bits of i, which is why the check below compares against
  // uint8_t(i).
  for (int i = 0; i < 2046; ++i) s.WriteByte(i);
  EXPECT_EQ(s.GetSize(), 2048);  // 2046 + 1 < 2048: the write fitted as it was
  s.WriteByte(0x55);
  EXPECT_EQ(s.GetLength(), 2047);
  EXPECT_EQ(s.GetSize(), 2048);
  s.WriteByte(0xaa);  // 2047 + 1 >= 2048: grows to 2047 + 1 + 512
  EXPECT_EQ(s.GetSize(), 2560);
  EXPECT_EQ(s.GetLength(), 2048);
  s.WriteBytes(nullptr, 600);  // 2048 + 600 >= 2560: grows to 2048 + 600 + 512
  EXPECT_EQ(s.GetSize(), 3160);
  EXPECT_FALSE(s.IsOverrun());
  std::vector<uint8_t> b = Bytes(s);
  for (int i = 0; i < 2046; ++i) ASSERT_EQ(b[i], uint8_t(i));
  EXPECT_EQ(b[2046], 0x55);
  EXPECT_EQ(b[2047], 0xaa);
  // The 600 bytes from a null source read back as zero.
  EXPECT_EQ(b[2048], 0);
}

TEST(ByteStreamGrowth, GrowToMakesRoomForATotal) {
  BYTESTREAM s;
  s.OpenWrite(8);
  s.WriteInt(5000);
  s.GrowTo(100);
  // Growing to a total of 100 with 5 bytes used requests the 95 missing bytes plus the same 512 of
  // slack.
  EXPECT_EQ(s.GetSize(), 5 + 95 + 512);
  s.GrowTo(3);  // below the used count: nothing
  EXPECT_EQ(s.GetSize(), 612);
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xff, 0x00, 0x00, 0x13, 0x88}));
}

TEST(ByteStreamGrowth, EmptyGrowableStreamAllocatesOnFirstWrite) {
  BYTESTREAM s;
  s.growable = 1;
  s.WriteString("abc");
  // The string goes out as its length, 3 -> 0x8e, followed by its bytes with no terminator.
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x8e, 'a', 'b', 'c'}));
  EXPECT_FALSE(s.IsOverrun());
}

TEST(ByteStreamFixed, FullStreamWritesNothingButReportsTheOverrun) {
  BYTESTREAM s(4);
  s.WriteByte(1);
  s.WriteByte(2);
  s.WriteByte(3);
  // 500 lies in the two-byte range, so it needs 2 bytes with only 1 free: nothing is copied, but
  // the length still moves on by 2.
  s.WriteInt(500);  // 2 bytes, 1 free
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_TRUE(s.IsOverrun());
  s.WriteByte(9);  // an overrun stream takes nothing more
  s.WriteInt(9);
  EXPECT_EQ(s.GetLength(), 5);
  s.WriteBytes("xy", 2);  // moves on, copies nothing
  EXPECT_EQ(s.GetLength(), 7);
  EXPECT_EQ(s.GetSize(), 4);
  std::vector<uint8_t> b(s.GetStart(), s.GetStart() + 3);
  EXPECT_EQ(b, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ByteStreamFixed, WriteThatFitsExactlyIsNotAnOverrun) {
  // -5000 takes the five-byte long form and exactly fills the buffer, so the overrun comes only
  // with the next byte.
  BYTESTREAM s(5);
  s.WriteInt(-5000);
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_FALSE(s.IsOverrun());
  s.WriteByte(0);
  EXPECT_TRUE(s.IsOverrun());
  // Rewind clears both the length and the overrun flag.
  s.Rewind();
  EXPECT_FALSE(s.IsOverrun());
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(ByteStreamString, WritesLengthAndBytesAndNullAsZero) {
  BYTESTREAM s;
  s.growable = 1;
  // A null string is written as length 0, the same bytes as "".
  s.WriteString(nullptr);
  EXPECT_EQ(Bytes(s), std::vector<uint8_t>{0x8b});
  s.WriteString("");
  s.WriteString("Caf\xe9");
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x8b, 0x8b, 0x8f, 'C', 'a', 'f', 0xe9}));

  BYTESTREAM r;
  r.OpenRead(s.GetStart(), s.GetLength());
  char buffer[32];
  // The second argument caps the characters copied; the buffer needs one more byte for the
  // terminator.
  r.ReadString(buffer, 31);
  EXPECT_STREQ(buffer, "");
  r.ReadString(buffer, 31);
  EXPECT_STREQ(buffer, "");
  r.ReadString(buffer, 31);
  EXPECT_STREQ(buffer, "Caf\xe9");
  EXPECT_FALSE(r.IsOverrun());
}

TEST(ByteStreamString, LongStringIsCutAndTheStreamContinuesAfterIt) {
  std::string forty(40, 'x');
  for (int i = 0; i < 40; ++i) forty[i] = char('a' + i % 26);
  BYTESTREAM s;
  s.growable = 1;
  s.WriteString(forty.c_str());
  s.WriteInt(777);
  s.WriteString("skipped");
  s.WriteInt(-1);

  BYTESTREAM r;
  r.OpenRead(s.GetStart(), s.GetLength());
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  r.ReadString(buffer, 31);
  EXPECT_EQ(std::string(buffer), forty.substr(0, 31));
  // 41 is the 1-byte length prefix plus all 40 characters: the 9 that were not copied are skipped,
  // so the next read starts at 777.
  EXPECT_EQ(r.GetLength(), 41);
  EXPECT_EQ(r.ReadInt(), 777);
  r.ReadString(nullptr, 31);  // a null buffer skips the string
  EXPECT_EQ(r.ReadInt(), -1);
  EXPECT_FALSE(r.IsOverrun());
}

// Streams cut short or with lying lengths: each read answers 0 (or copies
// nothing), marks the overrun, and nothing outside the data is read (the
// sanitiser build checks the latter; the data sits in exact-size heap blocks).
TEST(ByteStreamHostile, TruncatedNumbersReadAsZeroAndOverrun) {
  // Each input stops part way through a number: empty, a two-byte form missing its second byte, or
  // a long form missing some of its four bytes. After the first failure, every later read also
  // answers 0.
  const std::vector<uint8_t> cases[] = {
      {},
      {0xf7},
      {0xfe},
      {0xff},
      {0xff, 0x00, 0x00, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size());
    std::vector<uint8_t> heap(c);
    BYTESTREAM r;
    r.OpenRead(heap.data(), int32_t(heap.size()));
    EXPECT_EQ(r.ReadInt(), 0);
    EXPECT_TRUE(r.IsOverrun());
    EXPECT_EQ(r.ReadByte(), 0);
    EXPECT_EQ(r.ReadInt(), 0);
  }
}

TEST(ByteStreamHostile, StringLengthBeyondTheDataCopiesOnlyTheData) {
  struct {
    std::vector<uint8_t> bytes;
    const char* expected;
    bool overrun;
  } cases[] = {
      {{0x90, 'a', 'b'}, "ab", true},                        // says 5, holds 2
      {{0xff, 0x7f, 0xff, 0xff, 0xff, 'q'}, "q", true},      // says 2^31 - 1
      {{0xff, 0xff, 0xff, 0xff, 0xff, 'q'}, "", false},      // negative length
      {{0xff, 0x00, 0x00}, "", true},                        // truncated length
  };
  // A length larger than the data copies what is there and overruns. A negative length reads as an
  // empty string and leaves the stream usable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<uint8_t> heap(c.bytes);
    BYTESTREAM r;
    r.OpenRead(heap.data(), int32_t(heap.size()));
    char buffer[64];
    r.ReadString(buffer, 63);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(r.IsOverrun(), c.overrun);
    if (c.overrun) {
      EXPECT_EQ(r.ReadInt(), 0);
    }
  }
}

TEST(ByteStreamHostile, ReadBytesPastTheEndCopiesNothing) {
  std::vector<uint8_t> heap{1, 2, 3};
  BYTESTREAM r;
  r.OpenRead(heap.data(), 3);
  uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  r.ReadBytes(out, 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  // Only 1 byte is left, so nothing is copied, yet the length still moves on by the 4 asked for, 2
  // + 4 = 6.
  r.ReadBytes(out, 4);
  EXPECT_EQ(out[0], 1);  // untouched
  EXPECT_TRUE(r.IsOverrun());
  EXPECT_EQ(r.GetLength(), 6);
  r.ReadBytes(out, 1);  // nothing on an overrun stream
  EXPECT_EQ(r.GetLength(), 6);
  // A negative count changes neither the position nor the output.
  r.ReadBytes(out, -5);
  EXPECT_EQ(r.GetLength(), 6);
}

TEST(ByteStreamHostile, ReadByteAtTheEndOverrunsOnce) {
  uint8_t one = 0x42;
  BYTESTREAM r;
  r.OpenRead(&one, 1);
  EXPECT_EQ(r.ReadByte(), 0x42);
  EXPECT_FALSE(r.IsOverrun());
  EXPECT_EQ(r.ReadByte(), 0);
  // The failed read moves the position by one, and later reads on the overrun stream leave it
  // there.
  EXPECT_EQ(r.GetLength(), 2);
  EXPECT_TRUE(r.IsOverrun());
  EXPECT_EQ(r.ReadByte(), 0);
  EXPECT_EQ(r.GetLength(), 2);
}

TEST(ByteStreamHostile, NullOrNegativeSizedInputIsEmpty) {
  BYTESTREAM r;
  // A null buffer is opened with size 0 whatever size is passed.
  r.OpenRead(nullptr, 100);
  EXPECT_EQ(r.GetSize(), 0);
  EXPECT_EQ(r.ReadInt(), 0);
  EXPECT_TRUE(r.IsOverrun());
  uint8_t b = 7;
  r.OpenRead(&b, -3);
  EXPECT_EQ(r.ReadByte(), 0);
  EXPECT_TRUE(r.IsOverrun());
}

// The stream frees only what it owns: a stack buffer handed to OpenRead must
// survive Free and the destructor (the sanitiser build reports a bad free),
// and an adopted malloc block must be released (the leak checker reports it).
TEST(ByteStreamOwnership, FreeReleasesOnlyOwnedBuffers) {
  // 0x8c reads as 0x8c - 139 = 1. Reopening the caller's buffer before the scope ends means the
  // destructor also meets a buffer the stream does not own.
  uint8_t caller[4] = {0x8c, 0x8d, 0x8e, 0x8f};
  {
    BYTESTREAM r;
    r.OpenRead(caller, 4);
    EXPECT_EQ(r.ReadInt(), 1);
    r.Free();
    EXPECT_EQ(r.GetStart(), nullptr);
    EXPECT_EQ(r.GetSize(), 4);  // size is kept
    EXPECT_EQ(r.ReadByte(), 0);  // but nothing is read without a buffer
    EXPECT_TRUE(r.IsOverrun());
    r.OpenRead(caller, 4);
  }
  EXPECT_EQ(caller[3], 0x8f);

  auto* block = static_cast<uint8_t*>(std::malloc(2));
  block[0] = 0xf7;
  block[1] = 0x01;
  BYTESTREAM adopted;
  adopted.AdoptRead(block, 2);
  // 0xf7 0x01 decodes as 0 * 256 + 1 + 108 = 109.
  EXPECT_EQ(adopted.ReadInt(), 109);
}

TEST(ByteStreamOwnership, WritesNeverChangeTheCallersBytes) {
  uint8_t caller[4] = {1, 2, 3, 4};
  BYTESTREAM r;
  r.OpenRead(caller, 4);
  // Even with growable set, writes into a borrowed buffer only overrun, and the start pointer
  // stays the caller's.
  r.growable = 1;  // must not reallocate memory it does not own
  r.WriteByte(0x77);
  r.WriteInt(1000);
  r.WriteBytes("zz", 2);
  EXPECT_TRUE(r.IsOverrun());
  EXPECT_EQ(r.GetStart(), caller);
  EXPECT_EQ(caller[0], 1);
  EXPECT_EQ(caller[3], 4);
}

TEST(ByteStreamOwnership, DetachForgetsWithoutReleasing) {
  auto* block = static_cast<uint8_t*>(std::malloc(1));
  block[0] = 0x8b;
  {
    BYTESTREAM s;
    s.AdoptRead(block, 1);
    // Detach clears the pointer, size and length without releasing the block, so the caller frees
    // it afterwards.
    s.Detach();
    EXPECT_EQ(s.GetStart(), nullptr);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetLength(), 0);
  }
  EXPECT_EQ(block[0], 0x8b);  // still ours
  std::free(block);
}

TEST(ByteStreamOwnership, MoveHandsTheBufferOver) {
  BYTESTREAM a(16);
  a.WriteInt(300);
  BYTESTREAM b(std::move(a));
  // 300 encodes as 0xf7 and 300 - 108 = 192 = 0xc0. The moved-from stream is left with no buffer.
  EXPECT_EQ(a.GetStart(), nullptr);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xf7, 0xc0}));
  BYTESTREAM c;
  c.OpenWrite(4);
  // Move assignment drops c's own 4-byte buffer and takes b's 16-byte one along with its length.
  c = std::move(b);
  EXPECT_EQ(c.GetLength(), 2);
  EXPECT_EQ(c.GetSize(), 16);
}

TEST(ByteStreamOwnership, OpenWriteReplacesTheBufferAndKeepsGrowable) {
  BYTESTREAM s;
  s.OpenWrite(4);
  s.growable = 1;
  s.WriteInt(5000);
  // Reopening gives a new buffer of the requested size and resets the length, but the growable
  // setting stays.
  s.OpenWrite(2);
  EXPECT_EQ(s.growable, 1);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetSize(), 2);
  s.OpenWrite(0);
  EXPECT_EQ(s.GetSize(), 0);
  s.WriteByte(3);  // growable: allocates
  EXPECT_EQ(Bytes(s), std::vector<uint8_t>{3});
}

}  // namespace

namespace {

// The counted read through a stream: a count followed by `left` bytes.
TEST(ByteStreamCount, CountedReadHoldsTheBoundAndMarksTheStream) {
  // Writes the count, then `left` zero bytes, and reads it back. A count is accepted when count <=
  // limit and count * least fits in what is left: 2 * 4 = 8 fits in 8, but 3 * 4 = 12 does not. A
  // rejected count answers 0, sets the overrun flag and leaves nothing to read. negativeIsEmpty
  // turns a negative count into an empty list instead of a failure.
  struct Case {
    int32_t count, least, left, limit;
    bool negativeIsEmpty;
    int32_t want;  // the answer; -1 where the stream must be overrun after it
  } cases[] = {
      {0, 4, 8, INT32_MAX, false, 0},             // an empty list
      {2, 4, 8, INT32_MAX, false, 2},             // the largest count that fits
      {3, 4, 8, INT32_MAX, false, -1},            // one more
      {0x40000001, 4, 8, INT32_MAX, false, -1},   // count x 4 wraps 32 bits to 4
      {2, 4, 8, 1, false, -1},                    // over the reader's limit
      {-1, 4, 8, INT32_MAX, false, -1},           // negative: a failure ...
      {-1, 4, 8, INT32_MAX, true, 0},             // ... or an empty list
      {INT32_MIN, 4, 8, INT32_MAX, true, 0},
  };
  for (const Case& c : cases) {
    BYTESTREAM w;
    w.growable = 1;
    w.WriteInt(c.count);
    w.WriteBytes(nullptr, c.left);
    BYTESTREAM r;
    r.OpenRead(w.GetStart(), w.GetLength());
    int32_t got = r.ReadCount(c.least, c.limit, c.negativeIsEmpty);
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.least));
    EXPECT_EQ(r.IsOverrun(), c.want < 0);
    EXPECT_EQ(got, std::max(c.want, 0));
    // A failed count leaves nothing to read: the next item fails as well.
    if (c.want < 0) EXPECT_EQ(r.GetRemaining(), 0);
  }
}

TEST(ByteStreamCount, AStreamAlreadyOverrunRefusesEveryCount) {
  // 139 is the one-byte form of 0. The 3-byte skip below asks for more than the 2 bytes there and
  // overruns the stream.
  const uint8_t bytes[] = {139, 139};  // two zero counts
  BYTESTREAM r;
  r.OpenRead(bytes, 2);
  r.ReadBytes(nullptr, 3);
  ASSERT_TRUE(r.IsOverrun());
  // On an overrun stream even a count of 0 is refused, and ReadCount answers 0 without clearing
  // the flag.
  EXPECT_FALSE(r.CheckCount(0, 1));
  EXPECT_EQ(r.ReadCount(1, INT32_MAX, true), 0);
  EXPECT_TRUE(r.IsOverrun());
}

}  // namespace
