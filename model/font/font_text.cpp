// Sample texts to glyph indexes: characters, glyph names after a slash and
// Unicode values after a backslash.
#include <cstring>

#include "model/font/font.h"
#include "platform/core/text.h"

namespace {

// A glyph name after a slash runs until the end of the text, whitespace, or the next slash or
// backslash, so "/a/b" names two glyphs with no space between them.
bool EndsName(uint8_t c) { return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '\\'; }

int32_t HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Walks the text once, and each token gives at most one glyph. Tokens that find no glyph are
// skipped without a trace. When offsets is given, offsets[n] gets the byte position where glyph
// n's token began. Returns how many glyphs were written, never more than capacity.
int32_t FONT::TextToGlyphs(int32_t* out, int32_t capacity, const char* text, const FONT* font, int32_t* offsets,
                           int32_t /*current*/) {
  if (!out || !text || !font || capacity <= 0) return 0;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  int32_t n = 0;
  size_t i = 0;
  auto put = [&](int32_t glyph, size_t at) {
    if (glyph < 0 || n >= capacity) return;
    if (offsets) offsets[n] = int32_t(at);
    out[n++] = glyph;
  };
  auto byUnicode = [&](int32_t value) { return value > 0 ? font->FindGlyphByUnicode(value) : -1; };
  while (s[i] != 0 && n < capacity) {
    const size_t at = i;
    const uint8_t c = s[i];
    if (c == '/' && s[i + 1] == '/') {
      put(byUnicode('/'), at);
      i += 2;
    } else if (c == '/') {
      size_t end = i + 1;
      while (!EndsName(s[end])) end++;
      char name[256];
      const size_t length = end - i - 1;
      // A name that is empty or 256 bytes or longer is dropped, but its text is still consumed.
      if (length > 0 && length < sizeof name) {
        std::memcpy(name, s + i + 1, length);
        name[length] = 0;
        int32_t index = -1;
        if (font->FindGlyph(name, &index) && index >= 0) put(index, at);
      }
      i = end;
      // One space after a name is eaten as its separator, so "/a b" gives a and then b.
      if (s[i] == ' ') i++;
    } else if (c == '\\' && s[i + 1] == '\\') {
      put(byUnicode('\\'), at);
      i += 2;
    } else if (c == '\\') {
      size_t k = i + 1;
      if (s[k] == 'u' || s[k] == 'U') k++;
      int64_t value = 0;
      size_t digits = 0;
      while (HexValue(s[k]) >= 0) {
        if (value <= 0x10FFFF) value = value * 16 + HexValue(s[k]);
        k++;
        digits++;
      }
      if (digits > 0 && value <= 0x10FFFF) put(byUnicode(int32_t(value)), at);
      i = k;
    } else {
      put(byUnicode(Cp1252ToUnicode(c)), at);
      i++;
    }
  }
  return n;
}
