/*
 * Checks the message ReadErrorText builds from a READ_ERROR. The path comes on its own line, then
 * one sentence naming the kind of failure, the part (file header, record, glyph record, table,
 * Type 1 key or glyph) and the byte offset in groups of thousands. A reader's reason and its item
 * follow the sentence when they are set. Further tests cover a UTF-8 path turned into screen text,
 * a text for every reason constant, GroupThousands alone, READ_ERROR::Set keeping the first
 * failure, and DroppedGlyphsText.
 */
#include "files/read_error_text.h"

#include <gtest/gtest.h>

#include <string>

#include "model/base/read_reasons.h"
#include "platform/core/string_table.h"

namespace {

// The braces fill code, part, record and offset in that order, with record -1 for the file itself.
// A plain record is worded "which begins at byte" where a glyph record says "at byte". A default
// READ_ERROR gives an empty string.
TEST(ReadErrorText, NamesTheFileTheRecordAndTheOffset) {
  struct Case {
    READ_ERROR error;
    const char* want;
  } cases[] = {
      {{kReadErrorCut, kReadPartGlyphRecord, 2001, 18432},
       "/fonts/a.vfb\nends inside glyph record 2001 at byte 18,432: the file is incomplete."},
      {{kReadErrorBadData, kReadPartRecord, 1743, 52},
       "/fonts/a.vfb\nholds damaged data in record 1743, which begins at byte 52."},
      {{kReadErrorCut, kReadPartFile, -1, 1234567}, "/fonts/a.vfb\nends inside the file header at byte 1,234,567: the file is incomplete."},
      {{kReadErrorNotThisFormat, kReadPartFile, -1, 0}, "/fonts/a.vfb\nis not a font file this program reads."},
      {{kReadErrorCannotOpen, kReadPartFile, -1, 0}, "/fonts/a.vfb\ncould not be opened."},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadErrorText("/fonts/a.vfb", c.error), c.want);
}

// The path is the file system's UTF-8; the message is screen text
// (Windows-1252), where a character the code page lacks shows as '?'.
TEST(ReadErrorText, ShowsAUtf8PathAsItsCharacters) {
  READ_ERROR error{kReadErrorCannotOpen, kReadPartFile, -1, 0};
  // Each two-byte UTF-8 sequence in the path becomes the single byte of its character in the
  // message.
  EXPECT_EQ(ReadErrorText("/\xC3\xBCn\xC3\xAF c\xC3\xB6" "d\xC3\xA9/My Font \xC3\xBC.vfb", error),
            "/\xFCn\xEF c\xF6" "d\xE9/My Font \xFC.vfb\ncould not be opened.");
  // A character the code page lacks, or a byte that is no UTF-8 at all, turns into one '?' however
  // many bytes it took.
  EXPECT_EQ(ReadErrorText("/\xE6\x96\x87/\xFF.vfb", error), "/?/?.vfb\ncould not be opened.");
}

TEST(ReadErrorText, NamesAReadersReasonAndTheByteOfTheFault) {
  READ_ERROR e;
  // Set's arguments are code, part, record, offset, item and reason. The item 3 is worded into the
  // reason text as "anchor 3".
  e.Set(kReadErrorBadData, kReadPartGlyphRecord, 2018, 18432, 3, kReasonAnchor);
  EXPECT_EQ(ReadErrorText("/fonts/a.vfb", e),
            "/fonts/a.vfb\nholds damaged data in glyph record 2018 at byte 18,432: "
            "anchor 3 runs past the end of the record.");
  // e starts over as a fresh value because Set keeps only the first failure; a second Set on the
  // old e would leave it unchanged.
  e = READ_ERROR{};
  // An item of -1 leaves the reason text without a number.
  e.Set(kReadErrorBadData, kReadPartRecord, 1294, 900, -1, kReasonGuideCount);
  EXPECT_EQ(ReadErrorText("/fonts/a.vfb", e),
            "/fonts/a.vfb\nholds damaged data in record 1294 at byte 900: "
            "the guide count is more than the record holds.");
}

// The outline's, the packed image's and the framing's reasons, worded with
// the node or item they name.
TEST(ReadErrorText, WordsTheOutlineImageAndFramingReasons) {
  struct Case {
    READ_ERROR error;
    const char* want;
  } cases[] = {
      {{kReadErrorBadData, kReadPartGlyphRecord, 2001, 18437, 4, kReasonOutlineNodeKind},
       "/fonts/a.vfb\nholds damaged data in glyph record 2001 at byte 18,437: node 4 of the outline is of an "
       "unknown kind."},
      {{kReadErrorBadData, kReadPartGlyphRecord, 2013, 900, 0, kReasonImagePackets},
       "/fonts/a.vfb\nholds damaged data in glyph record 2013 at byte 900: the image's packed bytes do not "
       "fill the image exactly."},
      {{kReadErrorBadData, kReadPartGlyphRecord, 2012, 52, -1, kReasonOrphanPart},
       "/fonts/a.vfb\nholds damaged data in glyph record 2012 at byte 52: the record belongs to a glyph, but "
       "no glyph comes before it."},
  };
  // The item becomes the node number for an outline reason. For the image and orphan reasons the
  // text names no number.
  for (const Case& c : cases) EXPECT_EQ(ReadErrorText("/fonts/a.vfb", c.error), c.want);
}

// Every reason a model reader or the native framing records has its text:
// a missing one would leave the user's message without its cause.
TEST(ReadErrorText, EveryNewReasonHasItsText) {
  const uint32_t reasons[] = {
      kReasonOutlineHeader, kReasonOutlineMasters, kReasonOutlineSize, kReasonOutlineNode,
      kReasonOutlineNodeKind, kReasonOutlineNodeSize, kReasonOutlineShort, kReasonNodeBits,
      kReasonImageHeader, kReasonImageLength, kReasonImageSides, kReasonImagePackets,
      kReasonHintingParam, kReasonUndoField, kReasonUndoContext, kReasonUnicodeCount,
      kReasonTextLength, kReasonClassCount, kReasonNoteCount, kReasonCollectionHeader,
      kReasonCollectionName, kReasonCollectionRecord, kReasonPresence, kReasonFirstRecord,
      kReasonFixedLength, kReasonOrphanPart, kReasonPartBeforeOwner, kReasonRecordTooLong,
      kReasonUnicodeRecord, kReasonItemRecord, kReasonOutlineOtherMasters, kReasonGroupStart,
      kReasonNameCount, kReasonCollectionReference, kReasonHeaderRecord,
  };
  // The reason id is printed with a failure, so an empty text shows which one lacks a string.
  for (uint32_t reason : reasons) EXPECT_FALSE(GetStringText(reason).empty()) << reason;
}

TEST(ReadErrorText, NamesTheTableItsItemAndTheReason) {
  // For a table part, the record field carries the table's tag, and the message opens with the
  // tag's name instead of "holds damaged data".
  constexpr int32_t kGlyf = 0x676C7966, kCvt = 0x63767420, kHead = 0x68656164;
  struct Case {
    READ_ERROR error;
    const char* want;
  } cases[] = {
      {{kReadErrorBadData, kReadPartTable, kGlyf, 81920, 1204, 63615},
       "/fonts/a.ttf\nglyf: glyph 1204's point count runs past the table at byte 81,920."},
      {{kReadErrorBadData, kReadPartTable, kCvt, 700, -1, 63600},
       "/fonts/a.ttf\ncvt: a read runs past the end of the table at byte 700."},
      {{kReadErrorBadData, kReadPartTable, kHead, -1, -1, 63605},
       "/fonts/a.ttf\nhead: the font has no such table, which it needs."},
      // Without a particular reason the table is named as a part.
      {{kReadErrorCut, kReadPartTable, kCvt, 139511}, "/fonts/a.ttf\nends inside the cvt table at byte 139,511: the file is incomplete."},
  };
  // An offset of -1 drops the byte from the sentence. With no reason set, the table is named as
  // the part inside which the file ends.
  for (const Case& c : cases) EXPECT_EQ(ReadErrorText("/fonts/a.ttf", c.error), c.want);
}

TEST(ReadErrorText, GroupsThousandsWithAFixedSeparator) {
  struct Case {
    int64_t value;
    const char* want;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {18432, "18,432"}, {100000, "100,000"},
               {2147483647, "2,147,483,647"}, {-1234, "-1,234"}};
  // The comma is used whatever the locale. A negative value keeps its sign ahead of the first
  // group, so -1234 gives "-1,234".
  for (const Case& c : cases) EXPECT_EQ(GroupThousands(c.value), c.want) << c.value;
}

TEST(ReadErrorText, KeepsOnlyTheFirstFailure) {
  READ_ERROR e;
  e.Set(kReadErrorCut, kReadPartGlyphRecord, 2001, 900);
  // This second call changes nothing; code, record and offset stay those of the first.
  e.Set(kReadErrorBadData, kReadPartRecord, 5, 20);
  EXPECT_EQ(e.code, kReadErrorCut);
  EXPECT_EQ(e.record, 2001);
  EXPECT_EQ(e.offset, 900);
}

}  // namespace

// A Type 1 program names its records by key or glyph name, and a fault in
// its eexec part by the byte of the decrypted part.
TEST(ReadErrorText, NamesTheType1KeyOrGlyphAndTheDecryptedByte) {
  READ_ERROR e;
  // SetName supplies the key or glyph name, and decrypted adds "of the decrypted part" after the
  // byte. The third case leaves decrypted unset and gets no such words.
  e.Set(kReadErrorBadData, kReadPartKey, -1, 2345, -1, 63962);
  e.SetName("/Subrs");
  e.decrypted = true;
  EXPECT_EQ(ReadErrorText("/fonts/a.pfb", e),
            "/fonts/a.pfb\nholds damaged data in the key /Subrs at byte 2,345 of the decrypted part: "
            "the subroutine count is more than the file holds.");
  e = READ_ERROR{};
  e.Set(kReadErrorCut, kReadPartGlyphName, -1, 40960, -1, 63966);
  e.SetName("Aacute");
  e.decrypted = true;
  EXPECT_EQ(ReadErrorText("/fonts/a.pfb", e),
            "/fonts/a.pfb\nends inside the glyph Aacute at byte 40,960 of the decrypted part: the file is incomplete.");
  e = READ_ERROR{};
  e.Set(kReadErrorBadData, kReadPartKey, -1, 812, -1, 63953);
  e.SetName("/Encoding");
  EXPECT_EQ(ReadErrorText("/fonts/a.pfa", e),
            "/fonts/a.pfa\nholds damaged data in the key /Encoding at byte 812: "
            "an encoding code lies past the encoding's slots.");
  // The dropped glyphs are joined with a comma and a space, and the list ends with a period.
  EXPECT_EQ(DroppedGlyphsText("/fonts/a.pfb", {"A", "Aacute"}),
            "/fonts/a.pfb\nwas opened without these glyphs, whose outlines are damaged: A, Aacute.");
}
