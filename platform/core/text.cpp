/*
 * Converts text between two 8-bit code pages (Windows-1252 and Mac Roman) and Unicode as UTF-16 or
 * UTF-8, using one fixed 128-entry table per page for bytes 0x80 and up. Byte-to-Unicode is a
 * lookup, one character per byte. Unicode-to-byte decodes one code point at a time (NextUtf16 or
 * NextUtf8) and maps it back by a linear search of the same table, with MapOne putting defaultChar
 * in place of anything unmapped or malformed. Mac Roman to Windows-1252 goes through UTF-16. The
 * buffer forms build the whole result first, then FillBuffer applies the rules for the caller's
 * buffer size.
 */
#include "platform/core/text.h"

namespace {

// Bytes 0x80 to 0xFF of each code page (the low half is ASCII in both).
constexpr char16_t kCp1252High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 0xC8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 0xE8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // 0xF8
};

// Indexed by byte minus 0x80, like kCp1252High, but UnicodeToMacRoman has no shortcut range, so it
// searches this table for every character from 0x80 up.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

// Marks a failed decode; it lies above U+10FFFF, so no decoded code point can equal it, and MapOne
// and the UTF conversions test for it before any lookup.
constexpr char32_t kBad = 0xFFFFFFFF;

// Linear search of the 128 high entries that answers the byte of the first match (0x80 plus its
// index) or -1; a match at index 5 answers 0x85.
int32_t ReverseHigh(const char16_t (&table)[128], char32_t ch) {
  for (int i = 0; i < 128; ++i)
    if (table[i] == ch) return 0x80 + i;
  return -1;
}

// Reads one code point from UTF-16 at i and advances i; kBad for an unpaired
// surrogate.
char32_t NextUtf16(std::u16string_view s, size_t& i) {
  char16_t c = s[i++];
  // Any unit outside 0xD800..0xDFFF is a whole BMP character.
  if (c < 0xD800 || c > 0xDFFF) return c;
  // Only a high surrogate followed by a low one forms a pair; a lone low surrogate, or a high one
  // at the end or before a non-low unit, fails with only that one unit consumed, so the next unit
  // is then read on its own.
  if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i]) - 0xDC00);
    ++i;
    return cp;
  }
  return kBad;
}

// Reads one code point from UTF-8 at i and advances i; kBad for a byte that
// does not begin a well-formed sequence (overlong forms, surrogates and values
// past U+10FFFF included), which is then skipped alone.
char32_t NextUtf8(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i++]);
  if (b < 0x80) return b;
  int extra;
  char32_t cp, min;
  // C0 and C1 are left out because they could only begin overlong two-byte forms; F5..FF and stray
  // continuation bytes reach the final else.
  if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; min = 0x10000; }
  else return kBad;
  // A sequence cut short by the end of the view fails here without reading past it.
  if (s.size() - i < size_t(extra)) return kBad;
  for (int k = 0; k < extra; ++k) {
    uint8_t c = uint8_t(s[i + k]);
    if ((c & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | (c & 0x3F);
  }
  // min rejects overlong forms (E0 80 80 decodes to 0, below 0x800); the other tests reject values
  // past U+10FFFF (F4 90 80 80) and surrogates (ED A0 80).
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
  // i moves past the continuation bytes only on success; every failure above has consumed the lead
  // byte alone.
  i += extra;
  return cp;
}

// Callers pass decoded code points, table values or 0xFFFD, all at most U+10FFFF; the lead byte
// takes the top bits. Example: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Example: U+1F600 minus 0x10000 is 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += char16_t(cp);
  } else {
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
  }
}

using ToByte = int32_t (*)(char32_t);

// kBad is tested before toByte, so a failed decode is never searched for; it and a character the
// page lacks (toByte answers -1) both give defaultChar and set the flag.
char MapOne(char32_t cp, ToByte toByte, char defaultChar, bool* usedDefault) {
  int32_t b = cp == kBad ? -1 : toByte(cp);
  if (b >= 0) return char(b);
  if (usedDefault) *usedDefault = true;
  return defaultChar;
}

std::string FromUtf16(std::u16string_view text, ToByte toByte, char defaultChar, bool* usedDefault) {
  // The flag is cleared first, so it reports this call alone.
  if (usedDefault) *usedDefault = false;
  std::string out;
  // Each decoded character gives exactly one byte, so the output never has more bytes than the
  // input has units and this reserve is an upper bound.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out += MapOne(NextUtf16(text, i), toByte, defaultChar, usedDefault);
  return out;
}

std::string FromUtf8(std::string_view utf8, ToByte toByte, char defaultChar, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  std::string out;
  out.reserve(utf8.size());
  // A malformed byte is skipped alone and costs one defaultChar: C3 followed by 41 gives
  // defaultChar, then 'A'.
  for (size_t i = 0; i < utf8.size();) out += MapOne(NextUtf8(utf8, i), toByte, defaultChar, usedDefault);
  return out;
}

}  // namespace

char16_t Cp1252ToUnicode(uint8_t byte) { return byte < 0x80 ? char16_t(byte) : kCp1252High[byte - 0x80]; }

int32_t UnicodeToCp1252(char32_t ch) {
  // Characters from A0 to FF sit at the same byte in Windows-1252, so U+00E9 answers 0xE9 at once;
  // only 0x80..0x9F and characters above 0xFF go through the search.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return int32_t(ch);
  return ReverseHigh(kCp1252High, ch);
}

char16_t MacRomanToUnicode(uint8_t byte) { return byte < 0x80 ? char16_t(byte) : kMacRomanHigh[byte - 0x80]; }

int32_t UnicodeToMacRoman(char32_t ch) {
  if (ch < 0x80) return int32_t(ch);
  return ReverseHigh(kMacRomanHigh, ch);
}

// One 8-bit code page's bytes, one character each, as UTF-16 or UTF-8.
static std::u16string ByteCodesToUtf16(std::string_view bytes, char16_t (*toUnicode)(uint8_t)) {
  // Every table value fits in one UTF-16 unit, so the output has exactly one unit per byte.
  std::u16string out(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = toUnicode(uint8_t(bytes[i]));
  return out;
}

static std::string ByteCodesToUtf8(std::string_view bytes, char16_t (*toUnicode)(uint8_t)) {
  std::string out;
  out.reserve(bytes.size());
  // Each byte becomes one to three UTF-8 bytes, so the reserve is only a lower bound.
  for (char c : bytes) AppendUtf8(out, toUnicode(uint8_t(c)));
  return out;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
  return ByteCodesToUtf16(bytes, Cp1252ToUnicode);
}

std::string Utf16ToCp1252(std::u16string_view text, char defaultChar, bool* usedDefault) {
  return FromUtf16(text, UnicodeToCp1252, defaultChar, usedDefault);
}

std::string Cp1252ToUtf8(std::string_view bytes) { return ByteCodesToUtf8(bytes, Cp1252ToUnicode); }

std::string Utf8ToCp1252(std::string_view utf8, char defaultChar, bool* usedDefault) {
  return FromUtf8(utf8, UnicodeToCp1252, defaultChar, usedDefault);
}

// The usedDefault flag is not asked for, so a caller cannot tell a '?' in the path from a replaced
// character.
std::string PathToScreenText(std::string_view path) { return Utf8ToCp1252(path, '?'); }

std::u16string MacRomanToUtf16(std::string_view bytes) {
  return ByteCodesToUtf16(bytes, MacRomanToUnicode);
}

std::string Utf16ToMacRoman(std::u16string_view text, char defaultChar, bool* usedDefault) {
  return FromUtf16(text, UnicodeToMacRoman, defaultChar, usedDefault);
}

std::string MacRomanToUtf8(std::string_view bytes) { return ByteCodesToUtf8(bytes, MacRomanToUnicode); }

std::string Utf8ToMacRoman(std::string_view utf8, char defaultChar, bool* usedDefault) {
  return FromUtf8(utf8, UnicodeToMacRoman, defaultChar, usedDefault);
}

std::string MacRomanToCp1252(std::string_view bytes, char defaultChar, bool* usedDefault) {
  // UTF-16 is the pivot: every Mac Roman byte has a single-unit value, and any value Windows-1252
  // lacks becomes defaultChar.
  return Utf16ToCp1252(MacRomanToUtf16(bytes), defaultChar, usedDefault);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextUtf16(text, i);
    // One U+FFFD per unpaired surrogate, in place, so the character count stays the same.
    AppendUtf8(out, cp == kBad ? 0xFFFD : cp);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = NextUtf8(utf8, i);
    // One U+FFFD per failed byte: E2 82 at the end fails at E2 (too short) and again at 82 (not a
    // lead byte), giving two replacements.
    AppendUtf16(out, cp == kBad ? 0xFFFD : cp);
  }
  return out;
}

// A text of `length` characters and its terminating zero into a caller's
// buffer of `size` characters, `fill` writing the characters: without a
// buffer (or with size 0) the characters needed; too small a buffer, or too
// long a text, gets an empty text and 0.
template <typename Char, typename Fill>
static int32_t FillBuffer(size_t length, Char* buffer, int32_t size, Fill fill) {
  // Beyond this, length plus the terminator could not be answered in an int32_t, so such a text is
  // handled like one that does not fit.
  if (length >= size_t(INT32_MAX)) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  int32_t needed = int32_t(length) + 1;
  // No buffer, or size 0, asks for the count; a negative size with a buffer answers 0 and writes
  // nothing.
  if (!buffer || size <= 0) return size == 0 || !buffer ? needed : 0;
  // Example: "abc" needs 4; size 4 is filled and answers 4, size 3 gets an empty text and answers
  // 0.
  if (needed > size) {
    buffer[0] = 0;
    return 0;
  }
  fill(buffer);
  buffer[length] = 0;
  return needed;
}

int32_t Cp1252ToUtf16Buffer(std::string_view bytes, char16_t* buffer, int32_t size) {
  return FillBuffer(bytes.size(), buffer, size, [&](char16_t* out) {
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = Cp1252ToUnicode(uint8_t(bytes[i]));
  });
}

int32_t Utf16ToCp1252Buffer(std::u16string_view text, char* buffer, int32_t size, char defaultChar,
                            bool* usedDefault) {
  // The conversion runs before any size check, so *usedDefault is set even when the result does
  // not fit or only the count is asked for.
  std::string bytes = Utf16ToCp1252(text, defaultChar, usedDefault);
  return FillBuffer(bytes.size(), buffer, size, [&](char* out) { bytes.copy(out, bytes.size()); });
}
