// INF files: the font information text file of a Type 1 font (see
// metrics_data.h).
#include <algorithm>
#include <charconv>
#include <cstring>

#include "files/generation_helpers.h"
#include "files/metrics_data.h"
#include "files/metrics_internal.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "platform/core/file_helpers.h"

using namespace metrics_detail;

namespace {

// The angle with two significant digits, as a stream's default format at
// precision 2 writes it: -12, -9.5, -11.
std::string Angle(double v) {
  // Zero, including -0.0, takes this path, so the angle never prints as "-0".
  if (v == 0) return "0";
  char buffer[64];
  // Two significant digits in general format: -11.7 gives "-12" and -9.46 gives "-9.5".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 2);
  return std::string(buffer, r.ptr);
}

}  // namespace

std::string FormatINF(const METRICS_DATA& record, uint32_t flags) {
  // Flag 0x2000 ends lines with a bare CR instead of CR LF.
  const char* eol = (flags & 0x2000) != 0 ? "\r" : "\r\n";
  std::string out;
  auto line = [&](const std::string& text) { out += text + eol; };
  auto text = [](const char* t) { return std::string(t); };
  if (record.font_name != nullptr) line("FontName (" + text(record.font_name) + ")");
  if (record.full_name != nullptr) line("FullName (" + text(record.full_name) + ")");
  if (record.font_name != nullptr) line("AppleName (" + text(record.font_name) + ")");
  if (record.family_name != nullptr || record.pref_family_name != nullptr)
    line("FamilyName (" + text(record.family_name != nullptr ? record.family_name : record.pref_family_name) + ")");
  if (record.version != nullptr) line("Version (" + text(record.version) + ")");
  line(std::string("isFixedPitch ") + (record.is_fixed_pitch ? "true" : "false"));
  // Bit 0x01 is italic and 0x20 (below) bold, the same bits ReadINFBytes sets from the VPStyle
  // letter.
  const bool italic = (record.font_style & 0x01) != 0;
  // The standard test wins over the charset. After it, charset 0 gives a custom set with Pi false,
  // 204 the Cyrillic set matching the italic bit, 238 the ce set, and any other charset a custom
  // set with Pi true.
  if (IsStandard(record, flags)) {
    line("CharacterSet (isoadobe)");
    line("Encoding (StandardEncoding)");
    line("Pi false");
  } else if (record.ms_charset == 0) {
    line("CharacterSet (custom)");
    line("Encoding (SpecificEncoding)");
    line("Pi false");
  } else if (record.ms_charset == 204) {
    line(italic ? "CharacterSet (cyrillicit.cs)" : "CharacterSet (cyrillicreg.cs)");
    line("Encoding (cyrillic.enc)");
    line("Pi true");
  } else if (record.ms_charset == 238) {
    line("CharacterSet (ce.cs)");
    line("Encoding (ce.enc)");
    line("Pi true");
  } else {
    line("CharacterSet (custom)");
    line("Encoding (SpecificEncoding)");
    line("Pi true");
  }
  line("ItalicAngle " + Angle(record.italic_angle));
  line("CapHeight " + Num(record.hinting.cap_height));
  line("UnderlinePosition " + Num(record.underline_position));
  line("UnderlineThickness " + Num(record.underline_thickness));
  line("StemWidth " + Num(record.hinting.std_vstem));
  // ReadINFBytes stores 3 for "Serif true", which is inside this 2 to 10 range, so the flag
  // survives a round trip.
  line(record.panose[1] >= 2 && record.panose[1] <= 10 ? "Serif true" : "Serif false");
  const char* apple = record.apple_name != nullptr ? record.apple_name : record.font_name;
  if (apple != nullptr) line("AppleName (" + text(apple) + ")");
  // The first set name among menu, family, preferred family and font name, else "Untitled", goes
  // through ShortenName with 27 and onto all three menu lines.
  const std::string menu =
      ShortenName(FirstSet({record.menu_name, record.family_name, record.pref_family_name, record.font_name}), 27);
  line("MSMenuName (" + menu + ")");
  line("VPMenuName (" + menu + ")");
  line("WORDMenuName (" + menu + ")");
  if (record.fond_id != 0) line("AppleFONDID " + Num(record.fond_id));
  const bool bold = (record.font_style & 0x20) != 0;
  // T for bold italic, then B, I, and N for neither.
  line(std::string("VPStyle (") + (bold && italic ? "T" : bold ? "B" : italic ? "I" : "N") + ")");
  line("WindowsCharSet " + Num(record.ms_charset));
  line("WindowsFirstChar 32");
  line("WindowsLastChar 255");
  return out;
}

// Returns 0 after a successful save, and 1 for a null path or any other save result.
int32_t WriteINF(const METRICS_DATA& record, const char* path, uint32_t flags) {
  if (path == nullptr) return 1;
  return SaveFileSafely(path, FormatINF(record, flags)) == kSaveFileOk ? 0 : 1;
}

namespace {

// Only the text's lowercase ASCII is folded, so prefixes must be given in uppercase: "True"
// matches "TRUE".
bool IStartsWith(std::string_view text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; i++) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IEquals(std::string_view a, const char* b) { return a.size() == std::strlen(b) && IStartsWith(a, b); }

// The text inside "(...)": up to the last ")" or the end; false without "(".
bool Parenthesised(std::string_view value, std::string* out) {
  // The last ")" ends the text, so "(a)b)" gives "a)b", and "(abc" gives "abc".
  if (value.empty() || value[0] != '(') return false;
  value.remove_prefix(1);
  const size_t close = value.rfind(')');
  *out = std::string(close == std::string_view::npos ? value : value.substr(0, close));
  return true;
}

// " %d": an optional sign and decimal digits after blanks.
bool Decimal(std::string_view value, int64_t* out) {
  // Digits must follow the sign directly and trailing text is ignored: "12px" gives 12, while "-
  // 5" fails. Magnitudes past INT32_MAX clamp, so "-99999999999" gives -2147483647.
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) i++;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  uint64_t v = 0;
  const auto r = std::from_chars(value.data() + i, value.data() + value.size(), v);
  if (r.ptr == value.data() + i) return false;
  if (r.ec != std::errc()) v = uint64_t(INT32_MAX);
  *out = negative ? -int64_t(std::min<uint64_t>(v, INT32_MAX)) : int64_t(std::min<uint64_t>(v, INT32_MAX));
  return true;
}

}  // namespace

// CR and LF each end a line, so CR LF leaves an empty line, which is skipped like lines without a
// space. Keys match without case, unknown keys are ignored, later lines override earlier ones, and
// the result is always 0.
int32_t ReadINFBytes(METRICS_DATA& record, const std::string& bytes) {
  record.panose[0] = 2;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') end++;
    const std::string_view line = std::string_view(bytes).substr(at, end - at);
    at = end + 1;
    const size_t space = line.find(' ');
    if (line.empty() || space == std::string_view::npos) continue;
    // Keys longer than any key are never valid; they are compared whole.
    const std::string_view key = line.substr(0, space);
    // The loop below skips blanks and control characters; its signed cast makes bytes from 0x80 up
    // negative, so those are skipped too.
    size_t v = space + 1;
    while (v < line.size() && int8_t(line[v]) <= 32) v++;
    const std::string_view value = line.substr(v);
    std::string text;
    int64_t number = 0;
    if (IEquals(key, "MSMENUNAME")) {
      if (Parenthesised(value, &text)) StrAssign(&record.menu_name, text.c_str());
    } else if (IEquals(key, "APPLENAME")) {
      if (Parenthesised(value, &text)) StrAssign(&record.apple_name, text.c_str());
    } else if (IEquals(key, "WINDOWSCHARSET")) {
      // The 16-bit cast wraps: 70000 becomes 4464.
      if (Decimal(value, &number)) record.ms_charset = uint16_t(number);
    } else if (IEquals(key, "APPLEFONDID")) {
      if (Decimal(value, &number)) record.fond_id = uint16_t(number);
    } else if (IEquals(key, "ISFIXEDPITCH")) {
      // A value that does not start with TRUE leaves the earlier fields as they were.
      if (IStartsWith(value, "TRUE")) {
        record.panose[3] = 9;
        record.is_fixed_pitch = 1;
      }
    } else if (IEquals(key, "SERIF")) {
      if (IStartsWith(value, "TRUE")) record.panose[1] = 3;
    } else if (IEquals(key, "VPSTYLE")) {
      // The first of B, I, N or T decides the style and ends the scan, and other characters are
      // passed over. So "(BI)" gives bold only, and a value with none of these letters leaves
      // font_style 0.
      record.font_style = 0;
      for (char c : value) {
        if (c == 'B') {
          record.font_style = 0x20;
          record.panose[2] = 13;
        } else if (c == 'I') {
          record.font_style = 0x01;
          record.panose[2] = 5;
        } else if (c == 'N') {
          record.font_style = 64;
          record.panose[2] = 5;
        } else if (c == 'T') {
          record.font_style = 0x21;
          record.panose[2] = 13;
        } else {
          continue;
        }
        break;
      }
    }
  }
  return 0;
}

// Returns 1 when ReadMetricsFile fails, else ReadINFBytes's 0.
int32_t ReadINF(METRICS_DATA& record, const char* path, READ_ERROR* error) {
  std::string bytes;
  if (ReadMetricsFile(path, bytes, error) != 0) return 1;
  return ReadINFBytes(record, bytes);
}
