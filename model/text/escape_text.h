// Character-by-character copies between 16-bit and 8-bit texts, and the
// escaping that stores 16-bit texts in the 8-bit profile.
#pragma once
#include <cstdint>

// Copy up to the terminator or n characters (narrowing to the low byte, or
// widening the unsigned byte); the target, of n + 1 characters, always ends
// with 0.
void CopyWideToAnsi(char* target, const char16_t* text, int32_t n);
void CopyAnsiToWide(char16_t* target, const char* text, int32_t n);

// '\\' becomes "\\\\", a character of 128 or above "\\XXXX" (four
// upper-case hexadecimal digits), and so is a hexadecimal digit right after
// such an escape (it would otherwise read back as part of it); others their
// low byte. Stops where the
// next piece would not fit the target of `size` bytes, which is always
// terminated. Answers the length written.
int32_t EscapeText(const char16_t* text, char* target, int32_t size);
// "\\\\" gives '\\'; '\\' and the hexadecimal digits after it (at most 63)
// give that character, and what follows them is read as text; any other
// character is copied, a '\\' without a 16-bit number after it included. At most `most` characters and a terminator.
// Answers the number of characters.
int32_t UnescapeText(const char* text, char16_t* target, int32_t most);
