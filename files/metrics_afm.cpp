// AFM files: the writer and the reader of METRICS_DATA (see metrics_data.h),
// and what the writers of the other metrics formats share with it.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "files/metrics_data.h"
#include "files/metrics_internal.h"
#include "model/base/bounded_count.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "platform/core/file_helpers.h"

namespace metrics_detail {

// The encoding kind gives a first answer (kind 1 off the Mac, 2 always, 4 only on the Mac, others
// never). flags & 3 then overrides it: 0 or 3 never, 1 always, 2 keeps it. Any nonzero ms_charset
// forces false. Example: kind 4 with flags 0x2002 gives true.
bool IsStandard(const METRICS_DATA& record, uint32_t flags) {
  const bool mac = (flags & 0x2000) != 0;
  bool standard = false;
  switch (record.encoding_kind) {
    case 1: standard = !mac; break;
    case 2: standard = true; break;
    case 4: standard = mac; break;
    default: standard = false; break;
  }
  switch (flags & 3) {
    case 0:
    case 3: standard = false; break;
    case 1: standard = true; break;
    default: break;
  }
  if (record.ms_charset != 0) standard = false;
  return standard;
}

void Place(const METRICS_DATA& record, const ENCODING& working, PLACEMENT& out) {
  // Every code starts unplaced (-1); codeOf and isPlaced are sized to the records so that both
  // passes can index them by record.
  std::fill(std::begin(out.placed), std::end(out.placed), -1);
  out.codeOf.assign(record.chars.size(), -1);
  out.isPlaced.assign(record.chars.size(), false);
  std::unordered_map<std::string, int32_t> firstSlot;
  // First pass: each of the first 256 codes whose name names a record places that record, and a
  // record named at several codes keeps the last of them in codeOf. firstSlot keeps the first code
  // of each name, since emplace never replaces.
  for (int32_t code = 0; code < 256 && code < working.names.count; code++) {
    const char* name = working.GetName(code);
    if (name == nullptr) continue;
    firstSlot.emplace(name, code);
    const int32_t at = record.FindChar(name);
    if (at < 0) continue;
    out.placed[code] = at;
    out.codeOf[size_t(at)] = code;
    out.isPlaced[size_t(at)] = true;
  }
  // Second pass: records still unplaced whose name occurs in the encoding take that name's first
  // code, replacing any record placed there; unnamed and .notdef records stay unplaced.
  for (size_t i = 0; i < record.chars.size(); i++) {
    const std::string& name = record.chars[i]->name;
    if (out.isPlaced[i] || name.empty() || name == ".notdef") continue;
    const auto slot = firstSlot.find(name);
    if (slot == firstSlot.end()) continue;
    out.placed[slot->second] = int32_t(i);
    out.codeOf[i] = slot->second;
    out.isPlaced[i] = true;
  }
}

// Writing order: names in the encoding by their first slot, then the other names in byte order,
// then unnamed and .notdef records. The stable sort keeps file order within the last group.
// Example: records x, A, .notdef, B, with A at slot 65 and B at 66, give A, B, x, .notdef.
std::vector<int32_t> SortedOrder(const METRICS_DATA& record) {
  std::unordered_map<std::string, int32_t> slotOf;
  for (int32_t s = 0; s < record.encoding.names.count; s++)
    if (const char* name = record.encoding.GetName(s)) slotOf.emplace(name, s);
  struct KEY {
    int32_t group;  // 0 in the encoding, 1 not in it, 2 none or .notdef
    int32_t slot;
  };
  std::vector<KEY> keys(record.chars.size());
  for (size_t i = 0; i < record.chars.size(); i++) {
    const std::string& name = record.chars[i]->name;
    if (name.empty() || name == ".notdef") {
      keys[i] = {2, 0};
      continue;
    }
    const auto it = slotOf.find(name);
    keys[i] = it != slotOf.end() ? KEY{0, it->second} : KEY{1, 0};
  }
  std::vector<int32_t> order(record.chars.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = int32_t(i);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const KEY& ka = keys[size_t(a)];
    const KEY& kb = keys[size_t(b)];
    if (ka.group != kb.group) return ka.group < kb.group;
    if (ka.group == 0) return ka.slot < kb.slot;
    if (ka.group == 1) return record.chars[size_t(a)]->name < record.chars[size_t(b)]->name;
    return false;
  });
  return order;
}

std::string Num(int64_t v) { return std::to_string(v); }

// Optional sign, then "0x" plus a hex digit for base 16, a leading 0 for base 8, else base 10;
// text after the digits is ignored. It fails only when no digit follows. Magnitudes are capped at
// 2147483648, so "-2147483648" stays exact. Examples: "0x1F" is 31, "017" is 15, "08" is 0.
bool ParseCInteger(const std::string& text, int64_t* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '0') {
    base = 8;
  }
  uint64_t v = 0;
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, base);
  if (r.ptr == text.data() + i) return false;
  if (r.ec == std::errc::result_out_of_range || v > uint64_t(INT32_MAX) + 1) v = uint64_t(INT32_MAX) + 1;
  *value = negative ? -int64_t(v) : int64_t(v);
  return true;
}

// Returns the first text that is neither null nor empty, in the given order, else the literal
// "Untitled".
const char* FirstSet(std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    if (t != nullptr && t[0] != 0) return t;
  return "Untitled";
}

}  // namespace metrics_detail

using namespace metrics_detail;

namespace {

// Four numbers in field order left, top, right, bottom, the same order in which the reader fills
// FontBBox and B boxes.
std::string BoxText(const SHORTRECT& box) {
  return Num(box.left) + " " + Num(box.top) + " " + Num(box.right) + " " + Num(box.bottom);
}

// Fixed notation with two decimals: -12.5 becomes "-12.50".
std::string Fixed2(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
  return std::string(buffer, r.ptr);
}

}  // namespace

// Builds the whole file in memory; flag 0x2000 selects CR line ends instead of CRLF. Glyph and
// pair lines are first gathered in their own strings, because their counts go on the Start lines
// that precede them.
std::string FormatAFM(const METRICS_DATA& record, uint32_t flags) {
  const bool mac = (flags & 0x2000) != 0;
  const char* eol = mac ? "\r" : "\r\n";
  std::string out;
  auto line = [&](const std::string& text) { out += text + eol; };
  line("StartFontMetrics 2.0");
  if (record.notice != nullptr) line(std::string("Comment Copyright ") + record.notice);
  if (record.unique_id > 0) line("Comment UniqueID " + Num(record.unique_id));
  {
    std::string panose = "Comment Panose";
    // The Panose comment is always written, with one number for each byte of the record's panose.
    for (uint8_t b : record.panose) panose.append(" ").append(Num(b));
    line(panose);
  }
  if (record.full_name != nullptr) line(std::string("FullName ") + record.full_name);
  if (record.font_name != nullptr) line(std::string("FontName ") + record.font_name);
  if (record.family_name != nullptr || record.pref_family_name != nullptr)
    line(std::string("FamilyName ") + (record.family_name != nullptr ? record.family_name : record.pref_family_name));
  if (record.weight != nullptr) line(std::string("Weight ") + record.weight);
  if (record.copyright != nullptr) line(std::string("Notice ") + record.copyright);
  if (record.version != nullptr) line(std::string("Version ") + record.version);
  line(std::string("IsFixedPitch ") + (record.is_fixed_pitch ? "true" : "false"));
  line("ItalicAngle " + Fixed2(record.italic_angle));
  line("FontBBox " + BoxText(record.hinting.bbox));
  line("Ascender " + Num(record.hinting.ascender));
  line("Descender " + Num(record.hinting.descender));
  line("XHeight " + Num(record.hinting.x_height));
  line("CapHeight " + Num(record.hinting.cap_height));
  line("UnderlinePosition " + Num(record.underline_position));
  line("UnderlineThickness " + Num(record.underline_thickness));
  if (record.stem_snap_h_num > 0) line("StdHW " + Num(record.hinting.stem_snap_h[0]));
  if (record.stem_snap_v_num > 0) line("StdVW " + Num(record.hinting.stem_snap_v[0]));
  const bool standard = IsStandard(record, flags);
  // Cyrillic (charset 204) can only be chosen when the encoding is not standard, because any
  // charset makes IsStandard false.
  line(std::string("EncodingScheme ") +
       (standard ? "AdobeStandardEncoding" : record.ms_charset == 204 ? "AdobeStandardCyrillic" : "FontSpecific"));
  // The working encoding and the placement of the records on codes.
  ENCODING working;
  // With kind 0 or a charset set, codes come from the record's own encoding. Otherwise they come
  // from a built-in table: when standard, kind 2 stays 2 and other kinds become 4 on the Mac or 1
  // elsewhere; when not standard, the record's own kind is used. Example: kind 1 written for the
  // Mac with flags & 3 of 1 uses table 4.
  if (record.encoding_kind == 0 || record.ms_charset != 0) {
    working.Assign(&record.encoding);
  } else {
    const int32_t id = standard ? (record.encoding_kind == 2 ? 2 : mac ? 4 : 1) : record.encoding_kind;
    FillEncoding(id, &working, nullptr);
  }
  PLACEMENT placement;
  Place(record, working, placement);
  const std::vector<int32_t> order = SortedOrder(record);
  // Records with no name or named .notdef are never written, either as glyph lines or as the left
  // side of pairs.
  auto written = [&](int32_t i) {
    const std::string& name = record.chars[size_t(i)]->name;
    return !name.empty() && name != ".notdef";
  };
  std::string glyphLines;
  int32_t count = 0;
  auto glyphLine = [&](const std::string& code, const CHAR_METRICS& c) {
    const std::string width = Num(c.width);
    const std::string box = BoxText(c.bbox);
    glyphLines.append("C ").append(code).append(" ; WX ").append(width).append(" ; N ").append(c.name);
    glyphLines.append(" ; B ").append(box).append(" ;").append(eol);
    count++;
  };
  // Encoded glyphs come first, by code, and a record placed at several codes gets one line per
  // code; the remaining records follow in SortedOrder with code -1.
  for (int32_t code = 0; code < 256; code++)
    if (placement.placed[code] >= 0 && written(placement.placed[code]))
      glyphLine(Num(code), *record.chars[size_t(placement.placed[code])]);
  for (int32_t i : order)
    if (!placement.isPlaced[size_t(i)] && written(i)) glyphLine("-1", *record.chars[size_t(i)]);
  line("StartCharMetrics " + Num(count));
  out += glyphLines;
  line("EndCharMetrics");
  // Pairs.
  std::string pairLines;
  int32_t pairs = 0;
  // Pairs follow SortedOrder. Zero values, right indexes out of range and unnamed right records
  // are skipped. A blank line follows each left record whose list is not empty, even when every
  // pair in it was skipped; the reader skips empty lines.
  for (int32_t i : order) {
    const CHAR_METRICS& c = *record.chars[size_t(i)];
    if (!written(i) || c.kerning.empty()) continue;
    for (const CHAR_METRICS::KERN& k : c.kerning) {
      if (k.value == 0 || k.right < 0 || size_t(k.right) >= record.chars.size()) continue;
      const std::string& right = record.chars[size_t(k.right)]->name;
      if (right.empty()) continue;
      const std::string value = Num(k.value);
      pairLines.append("KPX ").append(c.name).append(" ").append(right).append(" ").append(value).append(eol);
      pairs++;
    }
    pairLines += eol;
  }
  // With no pair written, the whole kern section is left out.
  if (pairs > 0) {
    line("StartKernData");
    line("StartKernPairs " + Num(pairs));
    out += pairLines;
    line("EndKernPairs");
    line("EndKernData");
  }
  line("EndFontMetrics");
  return out;
}

// Returns 0 when the file is saved, and 1 for a null path or a failed save.
int32_t WriteAFM(const METRICS_DATA& record, const char* path, uint32_t flags) {
  if (path == nullptr) return 1;
  return SaveFileSafely(path, FormatAFM(record, flags)) == kSaveFileOk ? 0 : 1;
}

namespace {

// The keywords the reader acts on; every other word skips its line.
enum KEYWORD {
  K_NONE,
  K_COMMENT,
  K_VERSION,
  K_NOTICE,
  K_FONTBBOX,
  K_FONTNAME,
  K_FULLNAME,
  K_FAMILYNAME,
  K_WEIGHT,
  K_ITALICANGLE,
  K_ISFIXEDPITCH,
  K_UNDERLINEPOSITION,
  K_UNDERLINETHICKNESS,
  K_CAPHEIGHT,
  K_XHEIGHT,
  K_DESCENDER,
  K_ASCENDER,
  K_STARTCHARMETRICS,
  K_STARTKERNPAIRS,
  K_ENCODINGSCHEME,
};

// ASCII case-insensitive equality; texts of different lengths never match.
bool IEqual(std::string_view a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Linear case-insensitive search, so "fontbbox" also gives K_FONTBBOX.
KEYWORD Lookup(std::string_view word) {
  static const struct {
    const char* text;
    KEYWORD key;
  } kTable[] = {
      {"Comment", K_COMMENT},
      {"Version", K_VERSION},
      {"Notice", K_NOTICE},
      {"FontBBox", K_FONTBBOX},
      {"FontName", K_FONTNAME},
      {"FullName", K_FULLNAME},
      {"FamilyName", K_FAMILYNAME},
      {"Weight", K_WEIGHT},
      {"ItalicAngle", K_ITALICANGLE},
      {"IsFixedPitch", K_ISFIXEDPITCH},
      {"UnderlinePosition", K_UNDERLINEPOSITION},
      {"UnderlineThickness", K_UNDERLINETHICKNESS},
      {"CapHeight", K_CAPHEIGHT},
      {"XHeight", K_XHEIGHT},
      {"Descender", K_DESCENDER},
      {"Ascender", K_ASCENDER},
      {"StartCharMetrics", K_STARTCHARMETRICS},
      {"StartKernPairs", K_STARTKERNPAIRS},
      {"EncodingScheme", K_ENCODINGSCHEME},
  };
  for (const auto& entry : kTable)
    if (IEqual(word, entry.text)) return entry.key;
  return K_NONE;
}

// IsSpace splits words; IsBlank also counts every byte of 128 or more and only trims the start of
// RestOfLine.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsBlank(char c) { return int8_t(c) <= 32; }

// The file as the word and line reads of a text stream see it.
class AFM_TEXT {
 public:
  // Only a reference to the bytes is kept, so they must outlive the reader and every string_view
  // it hands out.
  explicit AFM_TEXT(const std::string& bytes) : s_(bytes) {}
  // The cursor all reads share: each read starts where the previous one stopped, so the keyword
  // handlers rely on running in file order.
  size_t at = 0;

  // Skips whitespace including line ends, so a word may come from a following line; it returns
  // false only when nothing but whitespace remains.
  bool Word(std::string_view* out) {
    while (at < s_.size() && IsSpace(s_[at])) at++;
    if (at >= s_.size()) return false;
    const size_t start = at;
    while (at < s_.size() && !IsSpace(s_[at])) at++;
    *out = std::string_view(s_).substr(start, at - start);
    return true;
  }
  // Characters up to the next line end (consumed), at most 65534, with the
  // leading blanks skipped.
  std::string RestOfLine() {
    size_t end = at;
    while (end < s_.size() && s_[end] != '\r' && s_[end] != '\n') end++;
    size_t start = at;
    while (start < end && IsBlank(s_[start])) start++;
    std::string text = s_.substr(start, std::min<size_t>(end - start, 65534));
    // Only one line-end byte is consumed: after "\r\n" the "\n" is left behind, which Word skips
    // as whitespace and Line returns as an empty line.
    at = end < s_.size() ? end + 1 : end;
    return text;
  }
  // One line of a section: false at the end of the file. Lines end at "\r",
  // "\n" or "\r\n".
  bool Line(std::string_view* out) {
    // The view points into the bytes. Callers skip the empty lines this returns, both for blank
    // lines and for a "\n" that RestOfLine left behind.
    if (at >= s_.size()) return false;
    size_t end = at;
    while (end < s_.size() && s_[end] != '\r' && s_[end] != '\n') end++;
    *out = std::string_view(s_).substr(at, end - at);
    at = end;
    if (at < s_.size() && s_[at] == '\r') {
      at++;
      if (at < s_.size() && s_[at] == '\n') at++;
    } else if (at < s_.size()) {
      at++;
    }
    return true;
  }
  // Decimal only, with an optional sign. It fails when there are no digits or the value is too
  // large for uint64, and otherwise caps the magnitude at 2^62. Even on failure the cursor stays
  // past the skipped whitespace.
  bool Integer(int64_t* value) {
    while (at < s_.size() && IsSpace(s_[at])) at++;
    size_t i = at;
    bool negative = false;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) negative = s_[i++] == '-';
    uint64_t v = 0;
    const auto r = std::from_chars(s_.data() + i, s_.data() + s_.size(), v);
    if (r.ptr == s_.data() + i || r.ec != std::errc()) return false;
    at = size_t(r.ptr - s_.data());
    *value = negative ? -int64_t(std::min<uint64_t>(v, 1ull << 62)) : int64_t(std::min<uint64_t>(v, 1ull << 62));
    return true;
  }
  // A leading "+", which from_chars rejects, is stepped over; NaN is refused by the v == v test.
  bool Real(double* value) {
    while (at < s_.size() && IsSpace(s_[at])) at++;
    size_t i = at;
    if (i < s_.size() && s_[i] == '+') i++;
    double v = 0;
    const auto r = std::from_chars(s_.data() + i, s_.data() + s_.size(), v, std::chars_format::general);
    if (r.ptr == s_.data() + i || r.ec != std::errc() || !(v == v)) return false;
    at = size_t(r.ptr - s_.data());
    *value = v;
    return true;
  }
  // Counts from 1, adding one for each "\n" before the offset; lines ended by a lone "\r" are not
  // counted.
  int32_t LineNumber(size_t offset) const {
    return 1 + int32_t(std::count(s_.begin(), s_.begin() + std::min(offset, s_.size()), '\n'));
  }

 private:
  const std::string& s_;
};

// Tokens of a section line: split at blanks, line ends and semicolons.
void Tokens(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\n' || line[i] == '\r' || line[i] == ';')) i++;
    const size_t start = i;
    while (i < line.size() && !(line[i] == ' ' || line[i] == '\n' || line[i] == '\r' || line[i] == ';')) i++;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
}

// Uses the C prefix rules, so "0x41" is 65 and "010" is 8.
bool TokenInteger(std::string_view token, int64_t* value) {
  return ParseCInteger(std::string(token), value);
}

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

// Reads keyword by keyword into the record, which keeps everything read before. It returns 1 only
// when kMetricsMaxChars is reached, with error set. A missing or out-of-range header value also
// ends reading, but returns 0 and reports nothing. Unknown keywords skip their line.
int32_t ReadAFMBytes(METRICS_DATA& record, const std::string& bytes, READ_ERROR* error) {
  AFM_TEXT text(bytes);
  std::string_view word;
  std::vector<std::string_view> tokens;
  // Pairs already set, by (left, right): the reader's SetKern without a scan.
  std::unordered_map<uint64_t, size_t> pairAt;
  std::vector<int32_t> dead;  // left records with removed pairs
  // Reports bad data at the line of the given offset and returns 1, the reader's failure result.
  auto fail = [&](size_t offset, uint32_t reason) {
    if (error != nullptr) error->Set(kReadErrorBadData, kReadPartLine, text.LineNumber(offset), int64_t(offset), -1, reason);
    return 1;
  };
  while (text.Word(&word)) {
    const size_t wordAt = text.at - word.size();
    switch (Lookup(word)) {
      case K_COMMENT: {
        std::string_view what;
        if (!text.Word(&what)) break;
        if (IEqual(what, "Copyright")) {
          StrAssign(&record.notice, text.RestOfLine().c_str());
        } else if (IEqual(what, "UniqueID")) {
          int64_t v = 0;
          if (!text.Integer(&v)) return 0;
          record.unique_id = Clamp32(v);
        } else {
          text.RestOfLine();
        }
        break;
      }
      case K_VERSION: StrAssign(&record.version, text.RestOfLine().c_str()); break;
      case K_NOTICE: StrAssign(&record.copyright, text.RestOfLine().c_str()); break;
      case K_FONTNAME: StrAssign(&record.font_name, text.RestOfLine().c_str()); break;
      // The full name also fills mac_compatible, and the family name below also fills the menu and
      // Apple names.
      case K_FULLNAME: {
        const std::string value = text.RestOfLine();
        StrAssign(&record.full_name, value.c_str());
        StrAssign(&record.mac_compatible, value.c_str());
        break;
      }
      case K_FAMILYNAME: {
        const std::string value = text.RestOfLine();
        StrAssign(&record.family_name, value.c_str());
        StrAssign(&record.menu_name, value.c_str());
        StrAssign(&record.apple_name, value.c_str());
        break;
      }
      case K_WEIGHT: {
        std::string_view value;
        // Only the first word of the weight is kept.
        if (!text.Word(&value)) return 0;
        StrAssign(&record.weight, std::string(value).c_str());
        break;
      }
      case K_FONTBBOX: {
        double v[4];
        for (double& x : v)
          if (!text.Real(&x)) return 0;
        // Each value is rounded and clamped to int16, so 40000.4 becomes 32767.
        record.hinting.bbox.left = Clamp16(RoundToInt(v[0]));
        record.hinting.bbox.top = Clamp16(RoundToInt(v[1]));
        record.hinting.bbox.right = Clamp16(RoundToInt(v[2]));
        record.hinting.bbox.bottom = Clamp16(RoundToInt(v[3]));
        break;
      }
      case K_ITALICANGLE: {
        double v = 0;
        if (!text.Real(&v)) return 0;
        record.italic_angle = v;
        break;
      }
      case K_ISFIXEDPITCH: {
        std::string_view value;
        if (!text.Word(&value)) return 0;
        record.is_fixed_pitch = IEqual(value, "true") ? 1 : 0;
        // A fixed-pitch font also gets panose byte 3 set to 9; false leaves the panose as it was.
        if (record.is_fixed_pitch) record.panose[3] = 9;
        break;
      }
      case K_UNDERLINEPOSITION:
      case K_UNDERLINETHICKNESS: {
        int64_t v = 0;
        // A value outside int16 ends reading instead of being clamped; Lookup runs again to pick
        // the field.
        if (!text.Integer(&v) || v < -32768 || v > 32767) return 0;
        (Lookup(word) == K_UNDERLINEPOSITION ? record.underline_position : record.underline_thickness) = int16_t(v);
        break;
      }
      case K_CAPHEIGHT:
      case K_XHEIGHT:
      case K_DESCENDER:
      case K_ASCENDER: {
        int64_t v = 0;
        if (!text.Integer(&v) || v < INT32_MIN || v > INT32_MAX) return 0;
        const KEYWORD key = Lookup(word);
        int32_t& field = key == K_CAPHEIGHT ? record.hinting.cap_height
                         : key == K_XHEIGHT ? record.hinting.x_height
                         : key == K_DESCENDER ? record.hinting.descender
                                              : record.hinting.ascender;
        field = int32_t(v);
        break;
      }
      // Other scheme names leave the encoding kind and charset unchanged.
      case K_ENCODINGSCHEME: {
        std::string_view value;
        if (!text.Word(&value)) return 0;
        if (IEqual(value, "StandardEncoding") || IEqual(value, "AdobeStandardEncoding")) {
          record.encoding_kind = 1;
          record.ms_charset = 0;
        } else if (IEqual(value, "FontSpecific")) {
          record.encoding_kind = 0;
          record.ms_charset = 200;
        }
        break;
      }
      case K_STARTCHARMETRICS: {
        {
          // The declared count, bounded by the limit and by the lines the
          // rest of the file can hold, only reserves room.
          int64_t declared = 0;
          const std::string rest = text.RestOfLine();
          if (ParseCInteger(rest, &declared) && CountFits(declared, 8, int64_t(bytes.size() - text.at), kMetricsMaxChars))
            record.Reserve(size_t(declared));
        }
        std::string_view line;
        // Lines are read until the end of the file, a line whose first token starts with
        // EndCharMetrics, or a line made only of separators; empty lines are skipped.
        while (text.Line(&line)) {
          if (line.empty()) continue;
          const size_t lineAt = text.at - line.size();
          Tokens(line, tokens);
          if (tokens.empty() || tokens[0].substr(0, 14) == "EndCharMetrics") break;
          if (int64_t(record.chars.size()) >= kMetricsMaxChars) return fail(lineAt, kReasonMetricsTooManyChars);
          auto c = std::make_unique<CHAR_METRICS>();
          int64_t code = -1;
          // Fields may come in any order. A key with no token after it is ignored, and a value
          // that does not parse leaves its default. B takes up to four tokens, and each one is
          // consumed even when it does not parse.
          for (size_t t = 0; t < tokens.size(); t++) {
            int64_t v = 0;
            if (tokens[t] == "C" && t + 1 < tokens.size()) {
              if (TokenInteger(tokens[++t], &v)) code = v;
            } else if (tokens[t] == "WX" && t + 1 < tokens.size()) {
              if (TokenInteger(tokens[++t], &v)) c->width = Clamp32(v);
            } else if (tokens[t] == "N" && t + 1 < tokens.size()) {
              c->name = std::string(tokens[++t]);
            } else if (tokens[t] == "B") {
              int16_t* box[4] = {&c->bbox.left, &c->bbox.top, &c->bbox.right, &c->bbox.bottom};
              for (int16_t* field : box) {
                if (t + 1 >= tokens.size()) break;
                if (TokenInteger(tokens[++t], &v)) *field = Clamp16(v);
              }
            }
          }
          // Only codes within the encoding size enter the encoding; a glyph with C -1 or no name
          // is still added as a record.
          if (code >= 0 && code < record.encoding_size && !c->name.empty())
            record.encoding.SetName(int32_t(code), c->name.c_str());
          record.AddChar(std::move(c));
        }
        break;
      }
      case K_STARTKERNPAIRS: {
        // The declared pair count is not used; the pairs end at the first line that does not start
        // with KPX.
        text.RestOfLine();
        std::string_view line;
        while (text.Line(&line)) {
          if (line.empty()) continue;
          Tokens(line, tokens);
          if (tokens.empty() || tokens[0] != "KPX") break;
          if (tokens.size() < 4) continue;
          const int32_t left = record.FindChar(tokens[1]);
          const int32_t right = record.FindChar(tokens[2]);
          int64_t v = 0;
          // Pairs that name unknown glyphs, have fewer than four tokens or carry a bad value are
          // skipped without error.
          if (left < 0 || right < 0 || !TokenInteger(tokens[3], &v)) continue;
          const int32_t value = Clamp32(v);
          CHAR_METRICS& c = *record.chars[size_t(left)];
          // The key holds the left index in its high 32 bits and the right index in its low 32.
          // The mapped value is the pair's position in the left record's kerning list, which stays
          // valid because nothing is erased before the end.
          const uint64_t key = (uint64_t(uint32_t(left)) << 32) | uint32_t(right);
          const auto it = pairAt.find(key);
          // A repeated pair takes the later value, and a later 0 removes it; a 0 for a new pair
          // adds nothing. Example: KPX A V -80 followed by KPX A V 0 leaves A without the pair.
          if (it != pairAt.end()) {
            if (value == 0) {
              c.kerning[it->second].right = -1;  // removed; compacted below
              dead.push_back(left);
              pairAt.erase(it);
            } else {
              c.kerning[it->second].value = value;
            }
          } else if (value != 0) {
            pairAt.emplace(key, c.kerning.size());
            c.kerning.push_back({right, value});
          }
        }
        break;
      }
      default:
        (void)wordAt;
        text.RestOfLine();
        break;
    }
  }
  // Removed pairs are compacted once every line has been read; a left record listed twice has
  // nothing left to remove the second time.
  for (int32_t left : dead) {
    auto& pairs = record.chars[size_t(left)]->kerning;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const CHAR_METRICS::KERN& k) { return k.right < 0; }),
                pairs.end());
  }
  return 0;
}

// A missing file returns 0 with the record unchanged; a failed read returns 1.
int32_t ReadAFM(METRICS_DATA& record, const char* path, READ_ERROR* error) {
  std::string bytes;
  if (!FileExists(path)) return 0;
  if (ReadMetricsFile(path, bytes, error) != 0) return 1;
  return ReadAFMBytes(record, bytes, error);
}
