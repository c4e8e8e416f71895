/*
 * Turns a failed read into the user's message. ReadErrorText picks a string-table text by the
 * error's code, except that a table fault with a reason picks its own text. It fills that text
 * with the path as screen text, the failing part from PartName, the offset grouped by
 * GroupThousands and the reader's reason from ReasonText. The helpers keep no state, and each
 * formats one piece from the error's fields. DroppedGlyphsText builds a separate warning from a
 * list of glyph names.
 */
#include "files/read_error_text.h"

#include "platform/core/string_table.h"
#include "platform/core/text.h"

namespace {

// Texts of the string table.
constexpr uint32_t kTextCannotOpen = 63200;
constexpr uint32_t kTextNotThisFormat = 63201;
constexpr uint32_t kTextCut = 63202;
constexpr uint32_t kTextBadData = 63203;
constexpr uint32_t kTextRecord = 63210;
constexpr uint32_t kTextGlyphRecord = 63211;
constexpr uint32_t kTextFileHeader = 63212;
constexpr uint32_t kTextFaultAt = 63240;
constexpr uint32_t kTextTable = 63213;
constexpr uint32_t kTextPlacedReason = 63214;
constexpr uint32_t kTextReason = 63215;
constexpr uint32_t kTextKey = 63940;
constexpr uint32_t kTextGlyphName = 63941;
constexpr uint32_t kTextDecryptedFaultAt = 63942;
constexpr uint32_t kTextDecryptedCut = 63943;
constexpr uint32_t kTextDroppedGlyphs = 63944;
constexpr uint32_t kTextLine = 63815;

// An sfnt tag as its four characters, trailing spaces dropped ("cvt ").
std::string TagText(int32_t record) {
  std::string tag;
  // The top byte comes first, so the record's bytes read as the tag in file order. Any byte
  // outside 32..126 shows as '?', which keeps control bytes out of the message.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>((static_cast<uint32_t>(record) >> shift) & 0xFF);
    tag += c >= 32 && c < 127 ? c : '?';
  }
  while (!tag.empty() && tag.back() == ' ') tag.pop_back();
  return tag;
}

// The tests run in this order: table tag, key name, glyph name, then a line number above 0, then
// the file header for a file part or a negative record, and otherwise a numbered record, using the
// glyph-record text for glyph records.
std::string PartName(const READ_ERROR& error) {
  if (error.part == kReadPartTable) return FormatString(kTextTable, {TagText(error.record)});
  if (error.part == kReadPartKey) return FormatString(kTextKey, {error.name});
  if (error.part == kReadPartGlyphName) return FormatString(kTextGlyphName, {error.name});
  if (error.part == kReadPartLine && error.record > 0)
    return FormatString(kTextLine, {GroupThousands(error.record)});
  if (error.part == kReadPartFile || error.record < 0) return std::string(GetStringText(kTextFileHeader));
  std::string number = std::to_string(error.record);
  return FormatString(error.part == kReadPartGlyphRecord ? kTextGlyphRecord : kTextRecord, {number});
}

// A reader's particular fault, naming its item by number.
std::string ReasonText(const READ_ERROR& error) {
  // error.reason is itself a string-table id whose one slot takes the item number; a negative item
  // leaves that slot empty.
  return FormatString(error.reason, {error.item >= 0 ? std::to_string(error.item) : std::string()});
}

}  // namespace

std::string GroupThousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of 3 digits to its right. For 1234567 (7
    // digits), commas come before i = 1 and i = 4, giving "1,234,567". The sign is added only
    // after grouping.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string ReadErrorText(const char* path, const READ_ERROR& error) {
  // The path is the file system's UTF-8; the message is screen text.
  const std::string file = PathToScreenText(path ? path : "");
  // A table fault with a reason takes precedence over the code. Its message names the tag and the
  // reason, and adds the byte offset only when one is known (not negative).
  if (error.IsSet() && error.reason != 0 && error.part == kReadPartTable) {
    // A table's particular fault after its tag: "glyf: glyph 12's point
    // count runs past the table at byte 81,920." (the item fills the %s).
    const std::string why = ReasonText(error);
    if (error.offset < 0) return FormatString(kTextReason, {file, TagText(error.record), why});
    return FormatString(kTextPlacedReason, {file, TagText(error.record), why, GroupThousands(error.offset)});
  }
  switch (error.code) {
    case kReadErrorNone:
      return std::string();
    case kReadErrorCannotOpen:
      return FormatString(kTextCannotOpen, {file});
    case kReadErrorNotThisFormat:
      return FormatString(kTextNotThisFormat, {file});
    case kReadErrorCut:
      // The decrypted flag chooses separate texts for a cut or a fault, with the same slots as the
      // plain ones.
      if (error.decrypted)
        return FormatString(kTextDecryptedCut, {file, PartName(error), GroupThousands(error.offset)});
      return FormatString(kTextCut, {file, PartName(error), GroupThousands(error.offset)});
    default:
      // A fault with a reason names the byte where it lies.
      if (error.reason != 0 && error.decrypted)
        return FormatString(kTextDecryptedFaultAt,
                            {file, PartName(error), GroupThousands(error.offset), ReasonText(error)});
      // Faults without a reason, and codes not listed above, all get the generic bad-data text
      // with part and offset.
      if (error.reason != 0)
        return FormatString(kTextFaultAt, {file, PartName(error), GroupThousands(error.offset), ReasonText(error)});
      return FormatString(kTextBadData, {file, PartName(error), GroupThousands(error.offset)});
  }
}

std::string DroppedGlyphsText(const char* path, const std::vector<std::string>& names) {
  // Names are joined with ", " in the order given; an empty list leaves the list slot empty.
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return FormatString(kTextDroppedGlyphs, {PathToScreenText(path ? path : ""), list});
}
