/*
 * Tests the record framing of the native format, with a writer over a memory stream and a reader
 * over memory or a buffered file. A file starts with a 44-byte header whose byte 8 gives the
 * offset of the first record. Each record is a little-endian 16-bit tag and 16-bit length, or a
 * 6-byte long form for payloads over 65535 bytes. The reader checks the header, reads record
 * headers, then decodes, copies or skips each payload. Once the reader or its stream fails, no
 * later record header is read and the read error keeps the record and offset.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "tests/support/temp_files.h"

namespace {

// Bytes written by a writer over a memory stream.
class Written {
public:
  Written() : ram(64), writer(&ram) {}
  // Copies only the Length() bytes written so far, so tests compare the writer's exact output and
  // not the stream's spare capacity.
  std::vector<uint8_t> Bytes() { return std::vector<uint8_t>(ram.GetData(), ram.GetData() + ram.Length()); }
  TTF_FILE_RAM ram;
  VFB_WRITER writer;
};

// EXPECT rather than ASSERT because the helper returns a value; a failed write still shows up as a
// short header in the caller's size check.
std::vector<uint8_t> Header() {
  Written w;
  EXPECT_TRUE(w.writer.WriteHeader());
  return w.Bytes();
}

TEST(VfbFraming, HeaderBytes) {
  std::vector<uint8_t> h = Header();
  // The header is the 9 leading bytes below, then zeros up to 44; byte 8 holds 44, the offset
  // where the first record starts.
  ASSERT_EQ(h.size(), 44u);
  std::vector<uint8_t> want(44, 0);
  uint8_t start[9] = {0x1A, 'W', 'V', 'Q', '1', '0', 3, 0, 44};
  std::copy(start, start + 9, want.begin());
  EXPECT_EQ(h, want);
}

TEST(VfbFraming, HeaderCheckIgnoresSpareBytesAndHonoursTheFirstOffset) {
  std::vector<uint8_t> file = Header();
  // Byte 7 and bytes 12 to 43 are changed to show the header check does not look at them.
  file[7] = 0x55;
  for (int i = 12; i < 44; ++i) file[i] = uint8_t(i);
  file[8] = 50;  // the first record after six padding bytes
  // Bytes 44 to 49 are 0xEE padding; a reader that ignored byte 8 would read 0xEEEE as the next
  // tag instead of 7.
  file.resize(50, 0xEE);
  // A record with tag 7 and a zero length, in the short form.
  uint8_t record[4] = {7, 0, 0, 0};
  file.insert(file.end(), record, record + 4);
  TTF_FILE_RAM ram(static_cast<const void*>(file.data()), int32_t(file.size()));
  VFB_READER reader(&ram);
  ASSERT_TRUE(reader.CheckHeader());
  uint16_t tag;
  uint32_t length;
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 7);
  EXPECT_EQ(length, 0u);
}

TEST(VfbFraming, HeaderCheckRefusesOtherMagicOrVersion) {
  struct Case {
    int offset;
    uint8_t value;
  } cases[] = {{0, 0x1B}, {3, 'X'}, {4, '2'}, {5, '1'}, {6, 2}};
  for (const Case& c : cases) {
    std::vector<uint8_t> file = Header();
    file[size_t(c.offset)] = c.value;
    TTF_FILE_RAM ram(static_cast<const void*>(file.data()), int32_t(file.size()));
    VFB_READER reader(&ram);
    EXPECT_FALSE(reader.CheckHeader()) << c.offset;
  }
  // A file of 30 bytes is shorter than the 44-byte header, so the check must fail rather than read
  // past the end.
  std::vector<uint8_t> shortFile = Header();
  shortFile.resize(30);
  TTF_FILE_RAM ram(static_cast<const void*>(shortFile.data()), int32_t(shortFile.size()));
  VFB_READER reader(&ram);
  EXPECT_FALSE(reader.CheckHeader());
}

TEST(VfbFraming, LongFormExactlyAboveTheShortLimit) {
  // 65535 is the largest payload that fits the 2-byte length; 65536 and 70000 need the long form,
  // so the header grows from 4 to 6 bytes.
  for (uint32_t size : {65535u, 65536u, 70000u}) {
    Written w;
    std::vector<uint8_t> payload(size);
    // The i % 253 pattern does not repeat at 256-byte steps, so a payload shifted by a whole
    // number of 256-byte blocks would not match.
    for (uint32_t i = 0; i < size; ++i) payload[i] = uint8_t(i % 253);
    ASSERT_TRUE(w.writer.WriteRecord(1234, payload.data(), size));
    std::vector<uint8_t> bytes = w.Bytes();
    bool longForm = size > 65535;
    ASSERT_EQ(bytes.size(), size + (longForm ? 6 : 4));
    uint16_t rawTag = uint16_t(bytes[0] | bytes[1] << 8);
    // On disk the long form sets bit 15 of the tag (1234 | 0x8000); ReadTag must hand back the
    // bare 1234.
    EXPECT_EQ(rawTag, longForm ? (1234 | 0x8000) : 1234) << size;

    TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
    VFB_READER reader(&ram);
    uint16_t tag;
    uint32_t length;
    ASSERT_TRUE(reader.ReadTag(tag, length));
    EXPECT_EQ(tag, 1234);
    EXPECT_EQ(length, size);
    ASSERT_TRUE(reader.ReadPayload(length));
    std::vector<uint8_t> back(size);
    reader.payload.ReadBytes(back.data(), int32_t(size));
    // EndPayload is true here because the test reads exactly the payload's length.
    EXPECT_TRUE(reader.EndPayload());
    EXPECT_EQ(back, payload);
  }
}

TEST(VfbFraming, HugeLongFormLengthFailsWithoutSizingABuffer) {
  // A long-form header that claims 4 GiB - 1 bytes, followed by 10 bytes.
  std::vector<uint8_t> bytes = {0xD2, 0x84, 0xff, 0xff, 0xff, 0xff};
  bytes.resize(16, 1);
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  uint16_t tag;
  uint32_t length;
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 0x04D2);
  EXPECT_EQ(length, 0xffffffffu);
  // Only 10 bytes follow, so the reader must refuse the 0xffffffff length and move into its failed
  // state.
  EXPECT_FALSE(reader.ReadPayload(length));
  EXPECT_FALSE(reader.IsGood());
  char* text = nullptr;
  // ReadString on the same oversized length fails too and leaves the output pointer null.
  EXPECT_FALSE(reader.ReadString(&text, length));
  EXPECT_EQ(text, nullptr);
}

TEST(VfbFraming, UnknownTagsAreSkippedAnywhere) {
  Written w;
  ASSERT_TRUE(w.writer.WriteHeader());
  ASSERT_TRUE(w.writer.WriteRecord(9999, "skipme", 6));
  ASSERT_TRUE(w.writer.WriteShortRecord(1744, -2));
  std::vector<uint8_t> big(70000, 3);
  ASSERT_TRUE(w.writer.WriteRecord(31000, big.data(), uint32_t(big.size())));
  ASSERT_TRUE(w.writer.WriteRecord(5, nullptr, 0));
  ASSERT_TRUE(w.writer.WriteRecord(2, nullptr, 0));
  std::vector<uint8_t> bytes = w.Bytes();

  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  ASSERT_TRUE(reader.CheckHeader());
  uint32_t length = 0;
  // FindTag passes over the 9999 record and stops at 1744, whose two-byte short-record payload
  // gives length 2.
  ASSERT_TRUE(reader.FindTag(1744, length));
  EXPECT_EQ(length, 2u);
  uint16_t tag;
  // The next header is 31000 although the test never read the 1744 payload; the 70000-byte
  // long-form payload after it is skipped.
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 31000);
  ASSERT_TRUE(reader.Skip(length));
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 5);
  // The zero-length records 5 and 2 follow directly, each a bare 4-byte header.
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 2);
}

TEST(VfbFraming, FixedRecordsReadBackAndWrongLengthsAreSkipped) {
  Written w;
  ASSERT_TRUE(w.writer.WriteShortRecord(1, -12345));
  ASSERT_TRUE(w.writer.WriteLongRecord(2, -7654321));
  ASSERT_TRUE(w.writer.WriteDoubleRecord(3, -0.125));
  ASSERT_TRUE(w.writer.WriteRecord(4, "abc", 3));
  ASSERT_TRUE(w.writer.WriteShortRecord(5, 77));
  std::vector<uint8_t> bytes = w.Bytes();
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  uint16_t tag;
  uint32_t length;
  int16_t s = 0;
  int32_t l = 0;
  double d = 0;
  ASSERT_TRUE(reader.ReadTag(tag, length));
  // A short record carries 2 bytes, a long one 4 and a double one 8, so each Read call sees the
  // length it expects.
  EXPECT_TRUE(reader.ReadShort(length, s));
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_TRUE(reader.ReadLong(length, l));
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_TRUE(reader.ReadDouble(length, d));
  EXPECT_EQ(s, -12345);
  EXPECT_EQ(l, -7654321);
  EXPECT_EQ(d, -0.125);
  ASSERT_TRUE(reader.ReadTag(tag, length));
  s = 9;
  // Record 4 has three bytes; ReadShort refuses it, keeps s at 9, skips the payload and leaves the
  // reader good, so the next tag read is 5.
  EXPECT_FALSE(reader.ReadShort(length, s));  // three bytes: skipped
  EXPECT_EQ(s, 9);
  EXPECT_TRUE(reader.IsGood());
  ASSERT_TRUE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 5);
}

TEST(VfbFraming, CutFilesFailAtTheNextRecordHeader) {
  Written w;
  ASSERT_TRUE(w.writer.WriteShortRecord(1744, 1));
  std::vector<uint8_t> whole = w.Bytes();
  // Complete last record but no end records: the next header fails, and a
  // later one reports the end record.
  {
    TTF_FILE_RAM ram(static_cast<const void*>(whole.data()), int32_t(whole.size()));
    VFB_READER reader(&ram);
    uint16_t tag;
    uint32_t length;
    ASSERT_TRUE(reader.ReadTag(tag, length));
    ASSERT_TRUE(reader.Skip(length));
    // The file holds one complete record and nothing after it; asking for another header fails and
    // the reader goes bad.
    EXPECT_FALSE(reader.ReadTag(tag, length));
    EXPECT_FALSE(reader.IsGood());
  }
  // Cut in the middle of a record header, of the long form's high half, and
  // of a payload.
  std::vector<uint8_t> longRecord = {0x01, 0x80, 0x10, 0x00, 0x01, 0x00};
  struct Case {
    std::vector<uint8_t> bytes;
    bool headerFails;
  } cases[] = {{{0xD0, 0x06}, true}, {{longRecord.begin(), longRecord.begin() + 5}, true}, {{0xD0, 0x06, 2, 0, 1}, false}};
  for (const Case& c : cases) {
    TTF_FILE_RAM ram(static_cast<const void*>(c.bytes.data()), int32_t(c.bytes.size()));
    VFB_READER reader(&ram);
    uint16_t tag;
    uint32_t length;
    bool header = reader.ReadTag(tag, length);
    EXPECT_EQ(header, !c.headerFails);
    if (header) {
      int16_t value;
      // In the third case the header is whole, so the failure comes when the two-byte value is
      // read from a one-byte payload.
      EXPECT_FALSE(reader.ReadShort(length, value));
      EXPECT_FALSE(reader.IsGood());
    }
  }
}

// After a failure no record header is read, and none passes for the end
// record: a loop waiting for it stops with the failure.
TEST(VfbFraming, NoRecordIsReadAfterAFailure) {
  Written w;
  ASSERT_TRUE(w.writer.WriteShortRecord(1744, 1));
  ASSERT_TRUE(w.writer.WriteShortRecord(1744, 2));
  std::vector<uint8_t> bytes = w.Bytes();
  // A failure of the reader (a payload it refused) ...
  {
    TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
    VFB_READER reader(&ram);
    uint16_t tag;
    uint32_t length;
    ASSERT_TRUE(reader.ReadTag(tag, length));
    // Fail puts the reader into its failed state by hand, as a refused payload would.
    reader.Fail();
    EXPECT_FALSE(reader.ReadTag(tag, length));
    // The failed ReadTag sets tag to 2, the end tag that UnknownTagsAreSkippedAnywhere writes
    // last, and returns false.
    EXPECT_EQ(tag, 2);
    // The error keeps the record that was current when the reader failed, 1744 at offset 0, and
    // not the second record's position.
    EXPECT_EQ(reader.GetReadError().record, 1744);
    EXPECT_EQ(reader.GetReadError().offset, 0);
  }
  // ... or of its stream (a read at the end of a file).
  test_files::TempFolder folder;
  std::string path = folder.Path() + "two.vfb";
  test_files::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenRead);
  char byte;
  file.Seek(0, kTtfSeekEnd);
  // Reading one byte at the end puts the stream into its failed state; the reader built after the
  // seek must still see that failure.
  file.Read(&byte, 1);
  ASSERT_FALSE(file.IsOk());
  file.Seek(0, kTtfSeekSet);
  VFB_READER reader(&file);
  uint16_t tag = 0;
  uint32_t length = 0;
  EXPECT_FALSE(reader.ReadTag(tag, length));
  EXPECT_EQ(tag, 2);
}

TEST(VfbFraming, LongPathsAreKeptWhole) {
  // Longer than any fixed buffer a path could have been cut to.
  std::string path = "/no-such-folder";
  while (path.size() < 5000) path += "/" + std::string(200, 'p');
  path += "/font.vfb";
  VFB_READER reader(path.c_str(), kTtfOpenRead);
  EXPECT_FALSE(reader.IsGood());
  EXPECT_EQ(std::string(reader.GetPath()), path);
  // Opening fails because the first folder does not exist; the error code tells this apart from a
  // cut file.
  EXPECT_EQ(reader.GetReadError().code, kReadErrorCannotOpen);
}

TEST(VfbFraming, EmptyAndNullStringsReadBackAsAbsent) {
  Written w;
  ASSERT_TRUE(w.writer.WriteStringRecord(1066, nullptr));
  ASSERT_TRUE(w.writer.WriteStringRecord(1066, ""));
  ASSERT_TRUE(w.writer.WriteStringRecord(1066, "Aring"));
  std::string longName(700, 'x');
  ASSERT_TRUE(w.writer.WriteStringRecord(1066, longName.c_str()));
  std::vector<uint8_t> bytes = w.Bytes();
  // Null and empty strings are both bare 4-byte headers; "Aring" adds 5 bytes with no terminator,
  // and the 700-byte name stays in the short form.
  EXPECT_EQ(bytes.size(), 4u + 4u + 9u + 704u);
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  // text starts as a non-null string so the test can see ReadString set it to null for the empty
  // records.
  char* text = StrDup("old");
  uint16_t tag;
  uint32_t length;
  for (const char* want : {static_cast<const char*>(nullptr), static_cast<const char*>(nullptr), "Aring",
                           longName.c_str()}) {
    ASSERT_TRUE(reader.ReadTag(tag, length));
    ASSERT_TRUE(reader.ReadString(&text, length));
    if (want)
      EXPECT_STREQ(text, want);
    else
      EXPECT_EQ(text, nullptr);
  }
  // Only the last string read is still held here, and it is released with the matching string
  // routine.
  StrFree(&text);
}

TEST(VfbFraming, PackedIntegerSizes) {
  struct Case {
    int32_t value;
    int32_t size;
  } cases[] = {{107, 1}, {108, 2}, {1131, 2}, {1132, 5}, {-107, 1}, {-108, 2}, {-1131, 2}, {-1132, 5}};
  for (const Case& c : cases) {
    Written w;
    // Rewind empties the writer's payload buffer before this value is packed into it.
    w.writer.payload.Rewind();
    w.writer.payload.WriteInt(c.value);
    // WritePayload writes the buffer as record 10, so the payload size is the total minus the
    // 4-byte header.
    ASSERT_TRUE(w.writer.WritePayload(10));
    std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ(int32_t(bytes.size()) - 4, c.size) << c.value;
    if (c.value == 1131) {
      // 1131, the largest two-byte value, packs as 250 then 255.
      EXPECT_EQ(bytes[4], 250);
      EXPECT_EQ(bytes[5], 255);
    }
    TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
    VFB_READER reader(&ram);
    uint16_t tag;
    uint32_t length;
    ASSERT_TRUE(reader.ReadTag(tag, length));
    ASSERT_TRUE(reader.ReadPayload(length));
    EXPECT_EQ(reader.payload.ReadInt(), c.value);
    EXPECT_TRUE(reader.EndPayload());
    // A read past the end of the payload makes EndPayload false: the payload is no longer used
    // exactly.
    reader.payload.ReadInt();  // past the end
    EXPECT_FALSE(reader.EndPayload());
  }
}

TEST(VfbFraming, BlockBufferGrowsWithTheGroup) {
  Written w;
  // Between BeginBlock and FlushBlock the records collect in the writer's block buffer, and
  // nothing reaches the stream.
  w.writer.BeginBlock();
  std::vector<uint8_t> big(100000, 9);
  ASSERT_TRUE(w.writer.BlockTag(1239, 0));
  ASSERT_TRUE(w.writer.BlockRecord(2001, big.data(), uint32_t(big.size())));
  ASSERT_TRUE(w.writer.BlockStringRecord(1066, "a"));
  ASSERT_TRUE(w.writer.BlockShortRecord(1744, 3));
  ASSERT_TRUE(w.writer.BlockTag(1231, 0));
  EXPECT_TRUE(w.Bytes().empty());
  ASSERT_TRUE(w.writer.FlushBlock());
  std::vector<uint8_t> bytes = w.Bytes();
  // 4 for the empty 1239 record, 6 + 100000 for the long-form record, 5 for "a", 6 for the short
  // and 4 for the empty 1231.
  EXPECT_EQ(bytes.size(), 4u + 6u + 100000u + 5u + 6u + 4u);

  // The same records written straight to the stream give the same bytes.
  Written direct;
  ASSERT_TRUE(direct.writer.WriteTag(1239, 0));
  ASSERT_TRUE(direct.writer.WriteRecord(2001, big.data(), uint32_t(big.size())));
  ASSERT_TRUE(direct.writer.WriteStringRecord(1066, "a"));
  ASSERT_TRUE(direct.writer.WriteShortRecord(1744, 3));
  ASSERT_TRUE(direct.writer.WriteTag(1231, 0));
  // The block adds no framing of its own; flushed bytes equal direct writes.
  EXPECT_EQ(direct.Bytes(), bytes);
}

// The reader takes the file in blocks: records of every size, short and
// long, read back whole wherever they fall against a block's edges, whether
// a record is decoded in place, copied out or skipped, over memory and over
// a file.
TEST(VfbFraming, RecordsReadBackWholeAcrossTheReadersBlocks) {
  // Lengths sit around 65535 and 65536, the short-form limit, and around 131072, with some zero
  // and tiny ones between them.
  const uint32_t lengths[] = {0,     1,     3,      4093,   65535,  65536,  70000, 7,
                              131071, 131072, 131073, 2,      300000, 40000,  0,     131068};
  // The byte depends on the record and its position, and i >> 9 shifts the pattern every 512
  // bytes, so a misplaced chunk shows as a mismatch.
  auto byteOf = [](uint32_t record, uint32_t i) { return uint8_t(record * 31 + i * 7 + (i >> 9)); };
  Written w;
  ASSERT_TRUE(w.writer.WriteHeader());
  std::vector<uint8_t> payload;
  // 48 records with tags 100 to 147; the three passes over the 16 lengths put each length at a
  // different file offset.
  const int32_t kRecords = 3 * int32_t(std::size(lengths));
  for (int32_t k = 0; k < kRecords; ++k) {
    const uint32_t n = lengths[k % std::size(lengths)];
    payload.resize(n);
    for (uint32_t i = 0; i < n; ++i) payload[i] = byteOf(uint32_t(k), i);
    ASSERT_TRUE(w.writer.WriteRecord(uint16_t(100 + k), payload.data(), n));
  }
  const std::vector<uint8_t> bytes = w.Bytes();
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "blocks.vfb";
  test_files::WriteFile(path, std::string(bytes.begin(), bytes.end()));

  for (bool overFile : {false, true}) {
    SCOPED_TRACE(overFile ? "file" : "memory");
    TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
    TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenRead);
    // Both streams are built on every pass, but the reader uses only the one chosen by overFile.
    VFB_READER reader(overFile ? static_cast<TTF_FILE*>(&file) : &ram);
    ASSERT_TRUE(reader.CheckHeader());
    std::vector<uint8_t> got;
    for (int32_t k = 0; k < kRecords; ++k) {
      uint16_t tag = 0;
      uint32_t length = 0;
      ASSERT_TRUE(reader.ReadTag(tag, length)) << k;
      ASSERT_EQ(tag, 100 + k);
      ASSERT_EQ(length, lengths[k % std::size(lengths)]);
      const uint8_t* data = nullptr;
      // k % 4 picks how the payload is taken: decoded in place, read into the payload buffer,
      // copied out or skipped.
      switch (k % 4) {
        case 0:
          ASSERT_TRUE(reader.ReadPayloadInPlace(length)) << k;
          data = reader.payload.GetStart();
          // In place, the payload view must cover exactly the record's length.
          ASSERT_EQ(uint32_t(reader.payload.GetSize()), length);
          break;
        case 1:
          ASSERT_TRUE(reader.ReadPayload(length)) << k;
          data = reader.payload.GetStart();
          break;
        case 2:
          got.assign(length, 0);
          ASSERT_TRUE(reader.ReadBytes(got.data(), length)) << k;
          data = got.data();
          break;
        default:
          ASSERT_TRUE(reader.Skip(length)) << k;
          break;
      }
      if (data == nullptr) continue;
      for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(data[i], byteOf(uint32_t(k), i)) << k << " " << i;
    }
    uint16_t tag = 0;
    uint32_t length = 0;
    EXPECT_FALSE(reader.ReadTag(tag, length));
    // Past the last record the reader reports a cut file at the offset just after the final byte.
    EXPECT_EQ(reader.GetReadError().code, kReadErrorCut);
    EXPECT_EQ(reader.GetReadError().offset, int64_t(bytes.size()));
  }
}

TEST(VfbFraming, FileStreamsOwnedByReaderAndWriter) {
  test_files::TempFolder folder;
  std::string path = folder.Path() + "f.vfb";
  {
    // The writer opens the path itself and, when the scope closes, the stream it owns is done with
    // before the reader opens the file.
    VFB_WRITER writer(path.c_str(), kTtfOpenWrite);
    ASSERT_TRUE(writer.IsGood());
    ASSERT_TRUE(writer.WriteHeader());
    ASSERT_TRUE(writer.WriteStringRecord(1066, "name"));
  }
  VFB_READER reader(path.c_str(), kTtfOpenRead);
  ASSERT_TRUE(reader.CheckHeader());
  EXPECT_STREQ(reader.GetPath(), path.c_str());
  uint32_t length;
  ASSERT_TRUE(reader.FindTag(1066, length));
  // "name" is stored with no terminator, so the record length is 4.
  EXPECT_EQ(length, 4u);
  VFB_READER missing((folder.Path() + "none.vfb").c_str(), kTtfOpenRead);
  EXPECT_FALSE(missing.IsGood());
}

}  // namespace
