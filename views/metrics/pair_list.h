// The pair lists of the Add Kerning Pairs dialog: typed or loaded text of
// first name, second name and value, separated by blanks, line ends, ";"
// or ","; AFM kerning lines ("KPX A V -80") read as well. Uses only the
// model, so that its fuzz target can compile it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FONT;

struct ADDED_PAIR {
  int32_t left;   // glyph index
  int32_t right;  // glyph index
  int32_t value;  // font units; -1 when the text gave none
};

// The most lines a pair list file contributes, and the longest line read
// at once (a longer one is taken as several).
inline constexpr int32_t kPairListMaxLines = 10000;
inline constexpr int32_t kPairListLineChars = 5119;

// The pairs of the text whose both names are glyph names of the font, in
// text order; nothing without a font.
std::vector<ADDED_PAIR> ParsePairText(const FONT* font, const std::string& text);

// The text a pair list file gives the dialog: its first kPairListMaxLines
// lines, empty ones dropped, each followed by "\r\n".
std::string PairListText(const uint8_t* bytes, size_t size);
// The same from a file; false (text empty) when it cannot be read.
bool ReadPairListFile(const std::string& path, std::string* text);
