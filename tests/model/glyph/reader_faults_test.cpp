// Every stream reader of the model names the fault that made it refuse a
// record: the reason, the byte (the record's place in its file plus the
// position in the record) and the item.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string_view>

#include "model/base/read_cursor.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/notes.h"
#include "platform/core/string_table.h"
#include "tests/model/stream_bytes.h"

namespace {

using stream_test::Bytes;
using stream_test::Input;

// Values go through the same Builder used for real records, so readers see ints in their stream
// encoding. Str does the same for a string.
Bytes Ints(std::initializer_list<int32_t> values) {
  stream_test::Builder b;
  for (int32_t v : values) b.Int(v);
  return b.Done();
}

Bytes Str(const char* text) { return stream_test::Builder().Str(text).Done(); }

// The bytes without their last n.
Bytes Cut(Bytes b, size_t n) {
  // Drops the last n bytes, so Cut(Ints({100000}), 2) is a value missing its final two bytes; n
  // must not exceed the size.
  b.resize(b.size() - n);
  return b;
}

// Lets a case be written as the sound prefix plus the bytes from the fault on.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Where the record under test lies in its file, and its number.
constexpr int64_t kBase = 1000;
// A fault is expected at kBase plus the size of the case's before bytes, and the record number is
// expected to be reported back unchanged.
constexpr int32_t kRecord = 77;

// Splitting the stream into before and rest marks the exact byte where the fault must be reported.
// An item of -1 means the fault names no item.
struct Case {
  const char* what;
  Bytes before;  // the bytes before the fault
  Bytes rest;    // the bytes from the fault on
  std::function<bool(READ_CURSOR&)> read;
  uint32_t reason;
  int32_t item;
};

// Each helper reads into a fresh object, so a case depends only on its bytes.
bool ReadHints(READ_CURSOR& c) { return GLYPH_HINTS(1).Read(c); }
bool ReadLinks(READ_CURSOR& c) { return GLYPH_HINTS(1).ReadLinks(c); }
bool ReadGuides(READ_CURSOR& c) { return GLYPH_GUIDES(2).Read(c); }
// One horizontal guide is added first so that index 0 exists; a name for index 2 then has no guide
// and fails with item 2.
bool ReadGuideNames(READ_CURSOR& c) {
  GLYPH_GUIDES g(1);
  SHINT guide(100, 0);
  g.horizontalGuides->Append(&guide, 1);
  return g.ReadExtras(c);
}
bool ReadAnchors(READ_CURSOR& c) { return GLYPH_ANCHORS().Read(c); }
bool ReadPositions(READ_CURSOR& c) { return GLYPH_ANCHORS().ReadPositions(c); }
bool ReadColours(READ_CURSOR& c) { return GLYPH_ANCHORS().ReadColours(c); }
bool ReadTTData(READ_CURSOR& c) { return GLYPH_TTDATA().Read(c); }
// ReadNewSnapshot returns a non-zero value on success, so it is compared with 0 to give a bool.
bool ReadSnapshot(READ_CURSOR& c) { return GLYPH(1).ReadNewSnapshot(c) != 0; }
bool ReadWeights(READ_CURSOR& c) { return WEIGHTVECTOR(2).Read(c); }

TEST(ReaderFaults, EachReaderNamesItsReasonPlaceAndItem) {
  // A signature the snapshot reader accepts; the snapshot cases below start with it, while a
  // different last byte makes the reader refuse the record with kReasonSignature.
  const Bytes signature{1, 9, 7, 1};
  // In the "hint cut short" case, count 2 and hint 0 as (1, 2) are sound, but hint 1 has one value
  // and then the stream ends; the fault is placed at the start of hint 1, with item 1.
  const Case cases[] = {
      {"hint count past the record", {}, Ints({50}), ReadHints, kReasonHintCount, -1},
      {"hint cut short", Ints({2, 1, 2}), Ints({100000}), ReadHints, kReasonHint, 1},
      {"replacement entry cut short", Ints({0, 0, 2}) + Bytes{1} + Ints({5}), Bytes{1} + Cut(Ints({100000}), 2),
       ReadHints, kReasonReplaceEntry, 1},
      {"link count past the record", {}, Ints({40}), ReadLinks, kReasonLinkCount, -1},
      {"link cut short", Ints({2, 3, 4}), Ints({100000}), ReadLinks, kReasonLink, 1},
      {"guide count past the record", {}, Ints({3, 1, 2, 3}), ReadGuides, kReasonGuideCount, -1},
      {"guide cut short", Ints({0, 1}), Ints({100000, 1}), ReadGuides, kReasonGuide, 0},
      {"name of a guide that does not exist", {}, Ints({3, 1}) + Str("x"), ReadGuideNames,
       kReasonGuideNameIndex, 2},
      {"guide name cut short", {}, Ints({1, 1}) + Cut(Str("name"), 2), ReadGuideNames, kReasonGuideName, 0},
      {"note of no masters", {}, Str("x"), [](READ_CURSOR& c) { return NOTE().Read(c, 0); },
       kReasonMasterCount, -1},
      {"note cut short", {}, Str("hi") + Ints({1, 2, 3}), [](READ_CURSOR& c) { return NOTE().Read(c, 2); },
       kReasonNote, -1},
      {"anchor count past the record", Ints({1}), Ints({9}), ReadAnchors, kReasonAnchorCount, -1},
      {"anchor coordinate cut short", Ints({1, 1}) + Str("top"), Ints({5}), ReadAnchors, kReasonAnchor, 0},
      {"caret cut short", Ints({0, 0, 1}), Ints({100000}), ReadAnchors, kReasonCaret, 0},
      {"anchor point value cut short", Ints({0, 0, 0, 2, 7}), Cut(Ints({100000}), 2), ReadAnchors,
       kReasonAnchorPoint, 1},
      {"positions of 17 masters", Ints({1}), Ints({17}), ReadPositions, kReasonMasterCount, -1},
      {"position count past the record", {}, Ints({5, 1}), ReadPositions, kReasonPositionCount, -1},
      {"anchor colour cut short", Ints({2, 1, 0}), Ints({100000}), ReadColours, kReasonColour, 1},
      {"TrueType data without its end mark", {}, {}, ReadTTData, kReasonTTGroup, -1},
      {"TrueType contour ending before the last", Bytes{42}, Ints({2, 1, 0, 2, 0, 0, 0, 0, 0, 0}), ReadTTData,
       kReasonTTContourEnd, 1},
      {"TrueType point cut short", Bytes{42} + Ints({0, 1}), Ints({100000}), ReadTTData, kReasonTTPoint, 0},
      {"TrueType instructions past the record", Bytes{43}, Ints({100}), ReadTTData, kReasonTTInstructionCount,
       -1},
      {"bitmap count past the record", {}, Ints({9}), [](READ_CURSOR& c) { return GLYPH_BITMAPS().Read(c); },
       kReasonBitmapCount, -1},
      {"component cut short, named by its container", {}, Ints({5, 1}),
       [](READ_CURSOR& c) {
         // The item is set on the cursor before the call, and the expected item 4 shows that the
         // component reader reports the container's item rather than one of its own.
         c.item = 4;
         return SEACDATA().Read(1, c);
       },
       kReasonComponent, 4},
      {"no weights", {}, Ints({0}), ReadWeights, kReasonWeightCount, -1},
      {"weights cut short", {}, Ints({2, 100000}), ReadWeights, kReasonWeights, -1},
      {"instance cut short", {}, Str("Bold") + Ints({1, 2}),
       [](READ_CURSOR& c) {
         // As above: the instance reader reports item 1, which the caller put on the cursor.
         c.item = 1;
         return PRIMARY_INSTANCE().Read(c) != 0;
       },
       kReasonInstance, 1},
      {"snapshot of a foreign signature", {}, Bytes{1, 9, 7, 2}, ReadSnapshot, kReasonSignature, -1},
      // A container hands its cursor on: the fault of its part is named.
      {"hints of a snapshot", signature + Bytes{3}, Ints({50}), ReadSnapshot, kReasonHintCount, -1},
      {"second program of a snapshot", signature + Bytes{10} + Ints({0}), Bytes{10} + Ints({0}), ReadSnapshot,
       kReasonSecondProgram, -1},
      {"kerning pair of a snapshot cut short", signature + Bytes{6} + Ints({2, 1, 2}), Ints({100000}),
       ReadSnapshot, kReasonKerningPair, 1},
  };
  // Each case joins before and rest into one stream and reads it through a cursor for record
  // kRecord at kBase. The reader must fail, and the cursor's error must carry the bad-data code,
  // the part, the record, the case's reason, the offset of the first byte of rest, and the item.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Input in(k.before + k.rest);
    READ_CURSOR cursor(in.stream, kReadPartGlyphRecord, kRecord, kBase);
    EXPECT_FALSE(k.read(cursor));
    const READ_ERROR& e = cursor.Error();
    EXPECT_EQ(e.code, kReadErrorBadData);
    EXPECT_EQ(e.part, kReadPartGlyphRecord);
    EXPECT_EQ(e.record, kRecord);
    EXPECT_EQ(e.reason, k.reason);
    EXPECT_EQ(e.offset, kBase + int64_t(k.before.size()));
    EXPECT_EQ(e.item, k.item);
    // The string table words the reason, naming the item where it has one.
    const std::string_view text = GetStringText(k.reason);
    EXPECT_FALSE(text.empty());
    // The reason's text holds a "%s" exactly when the case names an item, so an item number can be
    // put into the message.
    EXPECT_EQ(text.find("%s") != std::string_view::npos, k.item >= 0);
  }
}

// Anchors written by Write and then WriteColours read back in the same order through one cursor.
// Both reads succeed, the cursor holds no fault, and the single anchor is kept.
TEST(ReaderFaults, ASoundRecordLeavesTheCursorClear) {
  GLYPH_ANCHORS source;
  OTANCHOR a;
  a.name[0] = 't';
  source.anchors.Append(&a, 1);
  stream_test::Builder b;
  source.Write(b.s);
  source.WriteColours(b.s);
  Input in(b.Done());
  READ_CURSOR cursor(in.stream, kReadPartRecord, kRecord, kBase);
  GLYPH_ANCHORS read;
  EXPECT_TRUE(read.Read(cursor));
  EXPECT_TRUE(read.ReadColours(cursor));
  EXPECT_FALSE(cursor.Failed());
  EXPECT_EQ(read.anchors.count, 1);
}

}  // namespace
