// Text conversion at the edges of the model. Model strings are 8-bit
// Windows-1252 bytes; the screen, the file system and the clipboard speak
// Unicode (UTF-16 or UTF-8), and names in Mac files come in Mac Roman.
// All conversions use fixed tables: nothing depends on the C locale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// One character. A byte always has a Unicode value (Windows-1252's five
// unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 controls of
// the same number, as Windows maps them). The reverse lookups answer -1 for a
// character the code page lacks.
char16_t Cp1252ToUnicode(uint8_t byte);
int32_t UnicodeToCp1252(char32_t ch);
char16_t MacRomanToUnicode(uint8_t byte);
int32_t UnicodeToMacRoman(char32_t ch);

// Whole strings. A character the target code page lacks becomes defaultChar
// (once per character, a surrogate pair counting as one character) and sets
// *usedDefault; *usedDefault is left false otherwise. Malformed UTF-16 (an
// unpaired surrogate) and malformed UTF-8 (any byte that does not start or
// continue a well-formed sequence) count as characters the code page lacks.
std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Utf16ToCp1252(std::u16string_view text, char defaultChar = '?', bool* usedDefault = nullptr);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8, char defaultChar = '?', bool* usedDefault = nullptr);
// A path (the file system's UTF-8 bytes) as screen text (Windows-1252, as
// every text the windows show): a character the code page lacks, or a byte
// that is not UTF-8, shows as '?'. Only for showing: a path is never kept
// in this form.
std::string PathToScreenText(std::string_view path);

std::u16string MacRomanToUtf16(std::string_view bytes);
std::string Utf16ToMacRoman(std::u16string_view text, char defaultChar = '?', bool* usedDefault = nullptr);
std::string MacRomanToUtf8(std::string_view bytes);
std::string Utf8ToMacRoman(std::string_view utf8, char defaultChar = '?', bool* usedDefault = nullptr);
// Mac names into model strings: Mac Roman bytes to Windows-1252 bytes.
std::string MacRomanToCp1252(std::string_view bytes, char defaultChar = '?', bool* usedDefault = nullptr);

// Between the two Unicode forms. Malformed input becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);

// The buffer forms of the Windows conversions with the ANSI code page
// (Windows-1252), for callers that fill fixed buffers. The text is taken as
// a whole and the result is terminated. Answer: the number of units written,
// terminator included; with size 0 (or no buffer) the number that would be
// written; 0 when the result and its terminator do not fit into size units,
// in which case the buffer holds an empty text (when size > 0).
int32_t Cp1252ToUtf16Buffer(std::string_view bytes, char16_t* buffer, int32_t size);
int32_t Utf16ToCp1252Buffer(std::u16string_view text, char* buffer, int32_t size, char defaultChar = '?',
                            bool* usedDefault = nullptr);
