/*
 * Plain per-character copies between 8-bit and 16-bit text, plus an escaping that EscapeText
 * writes and UnescapeText reads back. A backslash is doubled, and a character of 128 or above
 * becomes a backslash with four hexadecimal digits.
 */
#include "model/text/escape_text.h"

#include <cstddef>

namespace {

int32_t HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void CopyWideToAnsi(char* target, const char16_t* text, int32_t n) {
  if (!target) return;
  int32_t k = 0;
  for (; text && k < n && text[k] != 0; ++k) target[k] = static_cast<char>(text[k] & 0xFF);
  // The terminator goes at k, so target needs n + 1 characters even when all n characters are
  // copied.
  target[k] = 0;
}

void CopyAnsiToWide(char16_t* target, const char* text, int32_t n) {
  if (!target) return;
  int32_t k = 0;
  for (; text && k < n && text[k] != 0; ++k) target[k] = static_cast<char16_t>(static_cast<uint8_t>(text[k]));
  target[k] = 0;
}

int32_t EscapeText(const char16_t* text, char* target, int32_t size) {
  if (!target || size <= 0) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  int32_t length = 0;
  bool afterEscape = false;
  for (int32_t k = 0; text && text[k] != 0; ++k) {
    char16_t c = text[k];
    char piece[5];
    int32_t n = 0;
    // An escape's digits run on to the next character that is no
    // hexadecimal digit: such a digit right after an escape is escaped too,
    // so that it reads back as itself.
    const bool hexDigit = c < 128 && HexDigit(static_cast<unsigned char>(c)) >= 0;
    if (c == '\\') {
      piece[n++] = '\\';
      piece[n++] = '\\';
    } else if (c >= 128 || (afterEscape && hexDigit)) {
      piece[n++] = '\\';
      for (int32_t shift = 12; shift >= 0; shift -= 4) piece[n++] = kHex[(c >> shift) & 0xF];
    } else {
      piece[n++] = static_cast<char>(c);
    }
    // A piece that would leave no byte for the terminator stops the copy as a whole, so an escape
    // is never cut short.
    if (length + n > size - 1) break;
    for (int32_t j = 0; j < n; ++j) target[length++] = piece[j];
    // Only a five-byte escape sets this; a doubled backslash does not, so a digit after it stays
    // plain.
    afterEscape = n == 5;
  }
  target[length] = 0;
  return length;
}

int32_t UnescapeText(const char* text, char16_t* target, int32_t most) {
  if (!target) return 0;
  int32_t n = 0;
  size_t i = 0;
  while (text && text[i] != 0 && n < most) {
    char c = text[i];
    if (c == '\\' && text[i + 1] == '\\') {
      target[n++] = '\\';
      i += 2;
      continue;
    }
    if (c == '\\') {
      // Hexadecimal digits up to the first other character (at most 63).
      size_t end = i + 1;
      uint32_t value = 0;
      while (end - i - 1 < 63 && HexDigit(static_cast<unsigned char>(text[end])) >= 0) {
        // Digits past 0xFFFF are still consumed but no longer added, so the test below rejects the
        // whole run.
        if (value <= 0xFFFF) value = value * 16 + uint32_t(HexDigit(static_cast<unsigned char>(text[end])));
        ++end;
      }
      // With no digits or too large a value, the backslash falls through and is copied as itself,
      // and the digits after it are then read as plain text.
      if (end > i + 1 && value <= 0xFFFF) {
        target[n++] = static_cast<char16_t>(value);
        i = end;
        continue;
      }
    }
    target[n++] = static_cast<char16_t>(static_cast<uint8_t>(c));
    ++i;
  }
  target[n] = 0;
  return n;
}
