// The model's heap strings: 8-bit, zero-terminated, allocated and released
// by these helpers only (StrDup, StrAssign, StrFree), plus the comparisons
// used wherever such strings or byte blocks are matched.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// A copy of text without its trailing characters below 32 (line ends, tabs
// and other control characters; bytes 128 to 255 are kept). Null for null
// and when nothing remains. Release with StrFree.
char* StrDup(const char* text);
// Frees *target, then sets it to StrDup(source); returns the new value.
char* StrAssign(char** target, const char* source);
// Releases *target when set and makes it null.
void StrFree(char** target);
// True when both are null or both are equal byte for byte.
bool StrEqual(const char* a, const char* b);
// Equal ignoring the case of the ASCII letters (bytes 128 to 255 compare as
// they are). Strict: both must be non-null and equal. Not strict: a null or
// empty string on either side counts as a match.
bool StrIEqual(const char* a, const char* b, bool strict);
// False when the lengths differ; true when both are null; false when only one
// is; else whether the lengthA bytes are equal.
bool MemEqual(const void* a, const void* b, int32_t lengthA, int32_t lengthB);
// The lines of a text split at CR and LF; empty lines are left out.
std::vector<std::string_view> SplitLines(std::string_view text);
