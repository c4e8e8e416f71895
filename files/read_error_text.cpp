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

std::string PartName(const READ_ERROR& error) {
  if (error.part == kReadPartFile || error.record < 0) return std::string(GetStringText(kTextFileHeader));
  std::string number = std::to_string(error.record);
  return FormatString(error.part == kReadPartGlyphRecord ? kTextGlyphRecord : kTextRecord, {number});
}

// A reader's particular fault, naming its item by number.
std::string ReasonText(const READ_ERROR& error) {
  return FormatString(error.reason, {error.item >= 0 ? std::to_string(error.item) : std::string()});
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
  // The path is the file system's UTF-8; the message is screen text.
  const std::string file = PathToScreenText(path ? path : "");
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
      // A fault with a reason names the byte where it lies.
      if (error.reason != 0)
        return FormatString(kTextFaultAt, {file, PartName(error), GroupThousands(error.offset), ReasonText(error)});
      return FormatString(kTextBadData, {file, PartName(error), GroupThousands(error.offset)});
  }
}
