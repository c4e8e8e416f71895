// The texts of the Font Info pages, read from whatever the user, a pasted
// text or a data file gives them: XUID tokens, ppem range lists, the gasp
// ranges' split, merge and end edits, PCL symbol sets and the vendor and
// symbol set lists. They use nothing but the standard
// library, so the fuzz target compiles them alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The XUID text read as the page stores it: tokens split at blanks, commas
// and semicolons, at most 20, each an unsigned decimal number (a token
// that is none keeps the value its place had). Answers the count.
int32_t ParseXuid(const std::string& text, int32_t values[20]);

// A ppem list text: numbers and rising ranges "a-b" split at commas or at
// blanks between numbers (other characters dropped, at most 2047 read);
// numbers above 254 and falling ranges are left out. Ascending, without
// duplicates.
std::vector<uint8_t> ParseNumberRanges(const std::string& text);
// Ascending runs of consecutive numbers as "a-b", single ones as "a",
// joined with ", ".
std::string FormatNumberRanges(const std::vector<uint8_t>& numbers);

// One gasp range: its highest ppem and behaviour bits (1 grid-fitting, 2
// smoothing). A list is ascending by ppm; range i starts after range i-1
// (at 0 for the first) and the last reaches 0xFFFF whatever its ppm says.
struct GASP_RANGE {
  uint16_t ppm;
  uint16_t behavior;
};
constexpr int32_t kMaxGaspRanges = 64;
// The three ranges of a font without its own: to 8 smoothed, to 16
// grid-fitted, the rest both.
std::vector<GASP_RANGE> DefaultGaspRanges();
// The first ppem of range i.
int32_t GaspRangeStart(const std::vector<GASP_RANGE>& ranges, int32_t i);
// Whether range i can be split: fewer than 64 ranges and two ppems or more
// to share (the last range below its 0xFFFF end).
bool CanSplitGaspRange(const std::vector<GASP_RANGE>& ranges, int32_t i);
// Splits range i at its middle (the last one 8 ppems in, kept below
// 0xFFFF): a copy of it ending there goes before it. False when it cannot.
bool SplitGaspRange(std::vector<GASP_RANGE>& ranges, int32_t i);
// Range i takes the ppems of range i-1, which goes. False for i <= 0.
bool MergeGaspRange(std::vector<GASP_RANGE>& ranges, int32_t i);
// Range i (not the last) ends at `to`, kept between its start and one below
// the next range's end.
void SetGaspRangeEnd(std::vector<GASP_RANGE>& ranges, int32_t i, int32_t to);

// The symbol set of a text such as "8U" (number * 32 + letter - 64; 0 for
// an empty text, one not ending in a letter or a number above 2047, which
// would not fit the 16-bit field), and its text again.
uint16_t PclSymbolSetValue(const std::string& text);
std::string PclSymbolSetText(uint16_t value);

// A record of the vendor and symbol set lists: a code and its name.
struct CODED_NAME {
  std::string code, name;
};
// The vendor records of a vendor list's text: a code of 1 to 4 characters
// above the blank at the start of a line, then the name; empty lines and
// lines starting with "%" or "<!" skipped.
std::vector<CODED_NAME> ParseVendorList(const std::string& text);
// The symbol set list of a pclset.dat text: a first word of at most 4
// characters (the code when it starts with a digit), then the name (at most
// 127 characters); empty lines and lines starting with "%" skipped.
std::vector<CODED_NAME> ParsePclSetList(const std::string& text);
