// A record that a model reader refuses fails the native file with that
// reader's reason, the record and the byte of the fault in the file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "files/native/vfb_font.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/read_reasons.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "tests/files/native/vfb_test_support.h"

namespace {

using vfbtest::Bytes;
using vfbtest::Packed;

// Where the first record after the header and the two markers begins.
constexpr int64_t kFirstRecord = 44 + 4 + 4;

// A file: the fixed start, the records, the end records.
Bytes FileOf(const std::function<void(VFB_WRITER&)>& records) {
  TTF_FILE_RAM ram(256);
  VFB_WRITER w(&ram);
  EXPECT_TRUE(w.WriteHeader());
  w.WriteRecord(1, nullptr, 0);
  w.WriteRecord(4, nullptr, 0);
  records(w);
  w.WriteRecord(5, nullptr, 0);
  w.WriteRecord(2, nullptr, 0);
  return Bytes(ram.GetData(), ram.GetData() + ram.Length());
}

// The snapshot record of a one-master glyph with a guide (so that its guide
// names may follow).
Bytes GlyphSnapshot() {
  GLYPH g(1);
  g.SetName("a", 0);
  g.guides = std::make_unique<GLYPH_GUIDES>(1);
  SHINT guide(100, 0);
  g.guides->horizontalGuides->Append(&guide, 1);
  BYTESTREAM s;
  s.growable = 1;
  g.WriteSnapshot(s);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

READ_ERROR ReadReason(const Bytes& bytes) {
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  FONT* font = nullptr;
  EXPECT_EQ(reader.ReadFont(&font, nullptr, 0), 0);
  EXPECT_EQ(font, nullptr);
  delete font;
  return reader.GetReadError();
}

struct Record {
  uint16_t tag;
  Bytes payload;
};

struct Case {
  const char* what;
  std::vector<Record> leading;  // good records before the bad one
  uint16_t tag;                 // the bad record
  Bytes before;                 // its payload before the fault
  Bytes rest;                   // and from the fault on
  int32_t part;
  uint32_t reason;
  int32_t item;
};

TEST(VfbRecordFaults, TheFileNamesTheRefusedRecordsReasonAndByte) {
  const Record glyph{2001, GlyphSnapshot()};
  const Record anchor{2018, Packed().Ints({0, 1}).Str("top").Ints({0, -1, 0, -1, 0, 0}).Get()};
  const int32_t glyphRec = kReadPartGlyphRecord, rec = kReadPartRecord;
  const Case cases[] = {
      {"a glyph's hints", {}, 2001, Packed().Byte(1).Byte(9).Byte(7).Byte(1).Byte(3).Get(),
       Packed().Int(50).Get(), glyphRec, kReasonHintCount, -1},
      {"links", {glyph}, 2008, Packed().Ints({2, 3, 4}).Get(), Packed().Int(100000).Get(), glyphRec,
       kReasonLink, 1},
      {"anchors", {glyph}, 2018, Packed().Ints({0, 1}).Str("top").Get(), Packed().Int(5).Get(), glyphRec,
       kReasonAnchor, 0},
      {"anchor colours", {glyph, anchor}, 2020, {}, Packed().Int(30).Get(), glyphRec, kReasonColourCount, -1},
      {"anchor positions", {glyph, anchor}, 2029, Packed().Int(1).Get(), Packed().Int(17).Get(), glyphRec,
       kReasonMasterCount, -1},
      {"guide names", {glyph}, 2031, {}, Packed().Ints({3, 1}).Str("x").Get(), glyphRec, kReasonGuideNameIndex,
       2},
      {"bitmaps", {glyph}, 2013, {}, Packed().Int(9).Get(), glyphRec, kReasonBitmapCount, -1},
      {"mask weights", {glyph}, 2009, {}, Packed().Int(0).Get(), glyphRec, kReasonWeightCount, -1},
      {"the font's guides", {}, 1294, Packed().Int(0).Get(), Packed().Int(40).Get(), rec, kReasonGuideCount, -1},
      {"the design space's instances", {{271, {}}}, 1254, Packed().Int(1).Get(),
       Packed().Str("Bold").Ints({1, 2}).Get(), rec, kReasonInstance, 0},
      // The outline inside a glyph snapshot, after its signature and tag.
      {"a glyph's outline", {}, 2001, Packed().Byte(1).Byte(9).Byte(7).Byte(1).Byte(8).Get(),
       Packed().Ints({3, 0, 0}).Get(), glyphRec, kReasonOutlineMasters, -1},
      {"a node of a glyph's outline", {}, 2001, Packed().Byte(1).Byte(9).Byte(7).Byte(1).Byte(8).Ints({1, 6, 1}).Get(),
       Packed().Byte(7).Ints({0, 0}).Get(), glyphRec, kReasonOutlineNodeKind, 0},
      {"the font's mask", {}, 1295, {}, Packed().Ints({5, 0, 0}).Get(), rec, kReasonOutlineMasters, -1},
      {"the glyph's image", {glyph}, 2007, Packed().Ints({0, 0, 10, 10, 16, 2}).Get(), Packed().Ints({50, 1}).Get(),
       glyphRec, kReasonImageLength, -1},
      {"a bitmap's image", {glyph}, 2013, Packed().Ints({1, 12, 0, 0, 0, 0, 16, 2}).Get(),
       Packed().Ints({50, 1}).Get(), glyphRec, kReasonImageLength, 0},
      {"a bitmap's packets", {glyph}, 2013, Packed().Ints({1, 12, 0, 0, 0, 0, 16, 2, 2}).Get(),
       Packed().Byte(0x80).Byte(1).Get(), glyphRec, kReasonImagePackets, 0},
  };

  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes payload = k.before;
    payload.insert(payload.end(), k.rest.begin(), k.rest.end());
    int64_t recordAt = kFirstRecord;
    const Bytes file = FileOf([&](VFB_WRITER& w) {
      for (const Record& r : k.leading) {
        w.WriteRecord(r.tag, r.payload.data(), uint32_t(r.payload.size()));
        recordAt += 4 + int64_t(r.payload.size());
      }
      w.WriteRecord(k.tag, payload.data(), uint32_t(payload.size()));
    });
    const READ_ERROR e = ReadReason(file);
    EXPECT_EQ(e.code, kReadErrorBadData);
    EXPECT_EQ(e.part, k.part);
    EXPECT_EQ(e.record, k.tag);
    EXPECT_EQ(e.reason, k.reason);
    EXPECT_EQ(e.item, k.item);
    // The record's header, then the payload up to the fault.
    EXPECT_EQ(e.offset, recordAt + 4 + int64_t(k.before.size()));
  }
}

// The records of a glyph group (begin 1236, its records, end 1231) that the
// group reader refuses: the reason, the byte of the fault and the node it
// names.
TEST(VfbRecordFaults, GlyphGroupRecordsNameTheirFault) {
  using vfbtest::U16;
  struct GroupRecord {
    uint16_t tag;
    Bytes payload;
  };
  const Bytes oneMaster = U16(1);
  const Bytes moveNode = {0x11, 0, 10, 0, 20, 0};  // a move node of one point
  const struct {
    const char* what;
    std::vector<GroupRecord> records;
    size_t bad;       // the refused record
    int64_t within;   // the fault's byte within it, from its first byte
    uint32_t reason;
    int32_t item;
  } cases[] = {
      {"master count 3", {{1235, U16(3)}}, 0, 4, kReasonOutlineMasters, -1},
      {"master count of four bytes", {{1235, Bytes{1, 0, 0, 0}}}, 0, 0, kReasonFixedLength, -1},
      {"a group that begins with its widths", {{1237, U16(500)}}, 0, 0, kReasonGroupStart, -1},
      {"widths of another length", {{1235, oneMaster}, {1237, Bytes{1, 0, 0, 0}}}, 1, 0, kReasonFixedLength, -1},
      {"a long name", {{1235, oneMaster}, {1232, Bytes(41, 'a')}}, 1, 0, kReasonRecordTooLong, -1},
      {"hints of a partial item", {{1235, oneMaster}, {1242, Bytes{1, 0, 2}}}, 1, 0, kReasonItemRecord, -1},
      {"a node of no kind",
       {{1235, oneMaster}, {1238, [&] { Bytes b = moveNode; b.insert(b.end(), {0xff, 0}); return b; }()}}, 1,
       4 + 6, kReasonOutlineNodeKind, 1},
      {"a node cut short", {{1235, oneMaster}, {1238, Bytes{0x11, 0, 10, 0}}}, 1, 4, kReasonOutlineNode, 0},
      {"an outline of another master count",
       {{1235, U16(2)}, {2002, Packed().Ints({1, 0, 0}).Get()}}, 1, 4, kReasonOutlineOtherMasters, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    int64_t badAt = kFirstRecord + 4;  // after the group's begin record
    const Bytes file = FileOf([&](VFB_WRITER& w) {
      w.WriteRecord(1236, nullptr, 0);
      for (size_t i = 0; i < k.records.size(); i++) {
        const GroupRecord& r = k.records[i];
        w.WriteRecord(r.tag, r.payload.data(), uint32_t(r.payload.size()));
        if (i < k.bad) badAt += 4 + int64_t(r.payload.size());
      }
      w.WriteRecord(1231, nullptr, 0);
    });
    const READ_ERROR e = ReadReason(file);
    EXPECT_EQ(e.code, kReadErrorBadData);
    EXPECT_EQ(e.record, k.records[k.bad].tag);
    EXPECT_EQ(e.reason, k.reason);
    EXPECT_EQ(e.offset, badAt + k.within);
    EXPECT_EQ(e.item, k.item);
  }
}

}  // namespace
