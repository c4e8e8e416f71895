/*
 * Keeps one name-table record whose text is an owned UTF-16 buffer, stored as null when empty.
 * SetString converts an 8-bit text and decodes its escapes through DecodeEscapes, choosing two or
 * four hex digits from the record's pid, so pid must be set before the text. EscapedText writes
 * the reverse form. Matches compares the IDs with negative values as wildcards, and Equals adds
 * the characters.
 */
#include "model/font/name_record.h"

#include <cstring>
#include <string>

#include "platform/core/text.h"

namespace {

// A heap copy of n characters and a terminator; null for n = 0.
char16_t* CopyText(const char16_t* text, size_t n) {
  // Null input and n = 0 both give null, which is how an empty text is stored; the extra slot
  // holds the terminator.
  if (text == nullptr || n == 0) return nullptr;
  char16_t* copy = new char16_t[n + 1];
  std::memcpy(copy, text, n * sizeof(char16_t));
  copy[n] = 0;
  return copy;
}

// A null text counts as length 0, so callers may pass an absent name.
size_t TextLength(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

int32_t HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes the escapes of a name text (see NAME_RECORD::SetString).
std::u16string DecodeEscapes(const std::u16string& in, size_t digits) {
  std::u16string out;
  size_t i = 0;
  while (i < in.size()) {
    char16_t c = in[i++];
    if (c != u'\\') {
      out.push_back(c);
      continue;
    }
    if (i < in.size() && in[i] == u'\\') {
      out.push_back(u'\\');
      ++i;
      continue;
    }
    // "\\u" and four hexadecimal digits: one character on every platform.
    if (in.size() - i >= 5 && in[i] == u'u' && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0 &&
        HexValue(in[i + 3]) >= 0 && HexValue(in[i + 4]) >= 0) {
      uint32_t value = 0;
      for (size_t k = 1; k <= 4; ++k) value = value * 16 + uint32_t(HexValue(in[i + k]));
      i += 5;
      if (value != 0) out.push_back(char16_t(value));
      continue;
    }
    if (in.size() - i < digits) break;  // cut short: nothing more to decode
    // The k characters are taken whatever they are; their leading hex digits
    // give the value.
    uint32_t value = 0;
    // With digits 2, "\\41" gives 0x41, while "\\4G" stops at G with value 4 but still consumes
    // both characters. A lone trailing backslash reaches the break above and is dropped.
    for (size_t k = 0; k < digits; ++k) {
      int32_t h = HexValue(in[i + k]);
      if (h < 0) break;
      value = value * 16 + uint32_t(h);
    }
    i += digits;
    // A zero would end the text early.
    if (value != 0) out.push_back(char16_t(value));
  }
  return out;
}

}  // namespace

// The default member initializers run first, so name is null when Assign frees it.
NAME_RECORD::NAME_RECORD(const NAME_RECORD& other) { Assign(other); }

NAME_RECORD::~NAME_RECORD() { delete[] name; }

void NAME_RECORD::Assign(const NAME_RECORD& other) {
  if (&other == this) return;
  // The copy is made before the old text is freed, so a throwing allocation leaves the old text
  // and IDs in place.
  char16_t* copy = CopyText(other.name, TextLength(other.name));
  delete[] name;
  name = copy;
  nid = other.nid;
  pid = other.pid;
  eid = other.eid;
  lid = other.lid;
}

void NAME_RECORD::SetString(const char* text) {
  char16_t* decoded = nullptr;
  if (text != nullptr) {
    std::u16string wide = Cp1252ToUtf16(text);
    std::u16string out = DecodeEscapes(wide, pid == 1 ? 2 : 4);
    decoded = CopyText(out.data(), out.size());
  }
  delete[] name;
  name = decoded;
}

std::string NAME_RECORD::EscapedText() const {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0, n = TextLength(name); i < n; ++i) {
    const char16_t c = name[i];
    if (c == u'\\') {
      out += "\\\\";
      continue;
    }
    const int32_t byte = UnicodeToCp1252(c);
    // A character is written literally only if it maps to a Windows-1252 byte and back to itself.
    // Byte 0 is excluded, so no terminator enters the output.
    if (byte > 0 && byte < 256 && Cp1252ToUnicode(uint8_t(byte)) == c) {
      out.push_back(char(byte));
      continue;
    }
    out.push_back('\\');
    int32_t digits = 4;
    if (pid == 1) {
      if (c < 0x100) digits = 2;
      else out.push_back('u');
    }
    for (int32_t k = digits - 1; k >= 0; --k) out.push_back(kHex[(c >> (4 * k)) & 0xF]);
  }
  return out;
}

int32_t NAME_RECORD::GetString(char* buffer, int32_t size) const {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  // A null name is replaced by an empty literal, so the view never holds a null pointer.
  std::u16string_view text(name ? name : u"", TextLength(name));
  return Utf16ToCp1252Buffer(text, buffer, size, '?');
}

void NAME_RECORD::GetText(char16_t* buffer, int32_t count) const {
  if (buffer == nullptr || count <= 0) return;
  size_t n = TextLength(name);
  // Example: a 5-character text with count 4 copies 3 characters; count 1 writes only the
  // terminator.
  if (n > size_t(count - 1)) n = size_t(count - 1);
  if (n) std::memcpy(buffer, name, n * sizeof(char16_t));
  buffer[n] = 0;
}

int32_t NAME_RECORD::Matches(int32_t pid_, int32_t eid_, int32_t lid_, int32_t nid_) const {
  // nid has no wildcard, and a negative nid_ never equals the unsigned stored value.
  if (nid != nid_) return 0;
  if (pid_ >= 0 && pid != pid_) return 0;
  if (eid_ >= 0 && eid != eid_) return 0;
  if (lid_ >= 0 && lid != lid_) return 0;
  return 1;
}

int32_t NAME_RECORD::Equals(const NAME_RECORD& other) const {
  // other's IDs are unsigned and never negative, so every ID is compared exactly.
  if (!Matches(other.pid, other.eid, other.lid, other.nid)) return 0;
  size_t n = TextLength(name);
  if (n != TextLength(other.name)) return 0;
  return n == 0 || std::memcmp(name, other.name, n * sizeof(char16_t)) == 0 ? 1 : 0;
}

int32_t NAME_RECORD::Length() const { return int32_t(TextLength(name)); }
