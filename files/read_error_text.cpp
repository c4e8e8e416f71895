#include "files/read_error_text.h"

#include "platform/core/string_table.h"

namespace {

// Texts of the string table.
constexpr uint32_t kTextCannotOpen = 63200;
constexpr uint32_t kTextNotThisFormat = 63201;
constexpr uint32_t kTextCut = 63202;
constexpr uint32_t kTextBadData = 63203;
constexpr uint32_t kTextRecord = 63210;
constexpr uint32_t kTextGlyphRecord = 63211;
constexpr uint32_t kTextFileHeader = 63212;
constexpr uint32_t kTextTable = 63213;
constexpr uint32_t kTextPlacedReason = 63214;
constexpr uint32_t kTextReason = 63215;

// An sfnt tag as its four characters, trailing spaces dropped ("cvt ").
std::string TagText(int32_t record) {
  std::string tag;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>((static_cast<uint32_t>(record) >> shift) & 0xFF);
    tag += c >= 32 && c < 127 ? c : '?';
  }
  while (!tag.empty() && tag.back() == ' ') tag.pop_back();
  return tag;
}

std::string PartName(const READ_ERROR& error) {
  if (error.part == kReadPartTable) return FormatString(kTextTable, {TagText(error.record)});
  if (error.part == kReadPartFile || error.record < 0) return std::string(GetStringText(kTextFileHeader));
  std::string number = std::to_string(error.record);
  return FormatString(error.part == kReadPartGlyphRecord ? kTextGlyphRecord : kTextRecord, {number});
}

}  // namespace

std::string GroupThousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string ReadErrorText(const char* path, const READ_ERROR& error) {
  const std::string file = path ? path : "";
  if (error.IsSet() && error.reason != 0) {
    // The particular fault after its place: "glyf: glyph 12's point count
    // runs past the table at byte 81,920." (the item fills the reason's %s).
    const std::string where = error.part == kReadPartTable ? TagText(error.record) : PartName(error);
    const std::string why = FormatString(error.reason, {error.item >= 0 ? std::to_string(error.item) : std::string()});
    if (error.offset < 0) return FormatString(kTextReason, {file, where, why});
    return FormatString(kTextPlacedReason, {file, where, why, GroupThousands(error.offset)});
  }
  switch (error.code) {
    case kReadErrorNone:
      return std::string();
    case kReadErrorCannotOpen:
      return FormatString(kTextCannotOpen, {file});
    case kReadErrorNotThisFormat:
      return FormatString(kTextNotThisFormat, {file});
    case kReadErrorCut:
      return FormatString(kTextCut, {file, PartName(error), GroupThousands(error.offset)});
    default:
      return FormatString(kTextBadData, {file, PartName(error), GroupThousands(error.offset)});
  }
}
