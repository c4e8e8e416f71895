// Lists of small sizes (0 to 255) written as single values and ranges:
// "9-12, 14 16". Device pixel sizes, hinting, preview and print sizes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every value the text names, increasing and each once; empty when it names
// none. Items are separated by ',', ';' or blanks ("12 - 14" is one range);
// a range b-e needs b <= e < 256; items that do not read are ignored.
std::vector<uint8_t> ParseSizeList(const std::string& text);
// The values (increasing) as runs: "9-11, 14". A run never starts at 0 for
// later values to join: 0, 1, 2 give "0, 1-2".
std::string FormatSizeList(const std::vector<uint8_t>& sizes);
