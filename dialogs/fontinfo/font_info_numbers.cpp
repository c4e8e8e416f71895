/*
 * Converts the Font Info pages' texts to numbers and back, using only the standard library.
 * ParseXuid and ParseNumberRanges split user text into tokens and keep only decimal values, and
 * FormatNumberRanges writes an ascending list back as runs. The gasp helpers edit a list ordered
 * by ppm in place; each checks its index first, and GaspRangeStart derives a range's first ppem
 * from the range before it. The PCL pair packs a number and a letter into 16 bits and unpacks
 * them, and both list parsers rely on ForEachListLine to cut and skip lines.
 */
#include "dialogs/fontinfo/font_info_numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>

int32_t ParseXuid(const std::string& text, int32_t values[20]) {
  int32_t n = 0;
  size_t i = 0;
  while (i < text.size() && n < 20) {
    while (i < text.size() && std::strchr(" ,;", text[i]) != nullptr) i++;
    if (i == text.size()) break;
    size_t j = i;
    while (j < text.size() && std::strchr(" ,;", text[j]) == nullptr) j++;
    uint32_t v = 0;
    // A token that fails to read, or has characters after its digits, still advances n, so later
    // tokens keep their places: "1 x 3" answers 3, sets values[0] and values[2], and leaves
    // values[1] as it was.
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + j, v);
    if (error == std::errc() && end == text.data() + j) values[n] = int32_t(v);
    n++;
    i = j;
  }
  return n;
}

namespace {

// A decimal number of the item, saturated well above any ppem; false for
// an empty one.
bool ReadPart(const std::string& part, int64_t& value) {
  if (part.empty()) return false;
  value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    // Capping at 1 << 20 keeps value * 10 from overflowing on long digit runs; such values are
    // dropped later as above 254.
    value = std::min<int64_t>(value * 10 + (c - '0'), 1 << 20);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> ParseNumberRanges(const std::string& input) {
  const std::string text = input.substr(0, 2047);
  // Digits, commas and minus signs; a blank between two numbers is a comma.
  std::string kept;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == ',' || c == '-') {
      kept += c;
    } else if (c == ' ' && !kept.empty() && kept.back() >= '0' && kept.back() <= '9') {
      size_t j = i;
      while (j < text.size() && text[j] == ' ') j++;
      if (j < text.size() && text[j] >= '0' && text[j] <= '9') kept += ',';
    }
  }
  bool seen[255] = {};
  size_t start = 0;
  // The <= lets a trailing comma or an empty text yield an empty item, which ReadPart refuses;
  // "1-2-3" fails because its second part holds a dash.
  while (start <= kept.size()) {
    size_t end = kept.find(',', start);
    if (end == std::string::npos) end = kept.size();
    const std::string item = kept.substr(start, end - start);
    start = end + 1;
    const size_t dash = item.find('-');
    int64_t a = 0, b = 0;
    if (dash == std::string::npos) {
      if (ReadPart(item, a) && a <= 254) seen[a] = true;
    } else if (ReadPart(item.substr(0, dash), a) && ReadPart(item.substr(dash + 1), b) && b >= a) {
      // The end is clamped to 254, so "250-300" marks 250 to 254.
      for (int64_t v = a; v <= std::min<int64_t>(b, 254); v++) seen[v] = true;
    }
  }
  std::vector<uint8_t> out;
  for (int32_t v = 0; v <= 254; v++)
    if (seen[v]) out.push_back(uint8_t(v));
  return out;
}

std::string FormatNumberRanges(const std::vector<uint8_t>& numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) j++;
    if (!out.empty()) out += ", ";
    out += std::to_string(numbers[i]);
    if (j > i) out += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return out;
}

std::vector<GASP_RANGE> DefaultGaspRanges() { return {{8, 2}, {16, 1}, {0xFFFF, 3}}; }

int32_t GaspRangeStart(const std::vector<GASP_RANGE>& ranges, int32_t i) {
  // With the default {8, 16, 0xFFFF}, range 1 starts at 9.
  return i <= 0 ? 0 : int32_t(ranges[size_t(i) - 1].ppm) + 1;
}

bool CanSplitGaspRange(const std::vector<GASP_RANGE>& ranges, int32_t i) {
  if (i < 0 || i >= int32_t(ranges.size()) || int32_t(ranges.size()) >= kMaxGaspRanges) return false;
  const int32_t start = GaspRangeStart(ranges, i);
  const int32_t end = i == int32_t(ranges.size()) - 1 ? 0xFFFF : int32_t(ranges[size_t(i)].ppm);
  return end - start >= 1;
}

bool SplitGaspRange(std::vector<GASP_RANGE>& ranges, int32_t i) {
  if (!CanSplitGaspRange(ranges, i)) return false;
  const int32_t start = GaspRangeStart(ranges, i);
  const bool last = i == int32_t(ranges.size()) - 1;
  // The last range's new end stays below 0xFFFF, where the last range ends.
  const int32_t ppm = last ? std::min(start + 8, 0xFFFE) : (int32_t(ranges[size_t(i)].ppm) + start) / 2;
  GASP_RANGE copy = ranges[size_t(i)];
  copy.ppm = uint16_t(ppm);
  // The last range's ppm is set to 0xFFFF so it still reaches the end once the copy holds the
  // lower part.
  if (last) ranges[size_t(i)].ppm = 0xFFFF;
  ranges.insert(ranges.begin() + i, copy);
  return true;
}

bool MergeGaspRange(std::vector<GASP_RANGE>& ranges, int32_t i) {
  if (i <= 0 || i >= int32_t(ranges.size())) return false;
  // Range i keeps its ppm, so its start falls back to where range i-1 began.
  ranges.erase(ranges.begin() + (i - 1));
  return true;
}

void SetGaspRangeEnd(std::vector<GASP_RANGE>& ranges, int32_t i, int32_t to) {
  if (i < 0 || i >= int32_t(ranges.size()) - 1) return;
  const int32_t start = GaspRangeStart(ranges, i);
  const int32_t limit = int32_t(ranges[size_t(i) + 1].ppm) - 1;
  // With the defaults, i = 1 and to = 3 clamps up to the start, 9.
  ranges[size_t(i)].ppm = uint16_t(std::max(start, std::min(to, limit)));
}

uint16_t PclSymbolSetValue(const std::string& input) {
  size_t a = 0, b = input.size();
  while (a < b && input[a] == ' ') a++;
  while (b > a && input[b - 1] == ' ') b--;
  if (a == b) return 0;
  const char letter = char(std::toupper(static_cast<unsigned char>(input[b - 1])));
  if (letter < 'A' || letter > 'Z') return 0;
  int32_t number = 0;
  // A number that does not read leaves 0, so "U" alone gives 21.
  std::from_chars(input.data() + a, input.data() + b - 1, number);
  if (number < 0 || number > 2047) return 0;
  // "8U": 'U' - 64 = 21, and 8 * 32 + 21 = 277; PclSymbolSetText turns 277 back into 277 >> 5 = 8
  // and (277 & 31) + 64 = 'U'.
  return uint16_t(number * 32 + (letter - 64));
}

std::string PclSymbolSetText(uint16_t value) {
  if (value == 0) return std::string();
  return std::to_string(value >> 5) + char((value & 31) + 64);
}

namespace {

// Calls `take` with each line of a list file, cut at 253 characters and
// without its line end; empty lines and those starting with "%" skipped.
// `take` gets the line and the length of its first word (the characters
// above the blank).
template <typename Take>
void ForEachListLine(const std::string& text, Take take) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The line is cut before its line end is stripped, so a 253-character cut may drop a trailing
    // "\r".
    if (line.size() > 253) line.resize(253);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == '%') continue;
    size_t word = 0;
    while (word < line.size() && static_cast<unsigned char>(line[word]) > 32) word++;
    size_t name = word;
    while (name < line.size() && static_cast<unsigned char>(line[name]) <= 32) name++;
    take(line, word, name);
  }
}

}  // namespace

std::vector<CODED_NAME> ParseVendorList(const std::string& text) {
  std::vector<CODED_NAME> out;
  ForEachListLine(text, [&](const std::string& line, size_t word, size_t name) {
    // A line starting with a blank has word 0 and is skipped here.
    if (line.compare(0, 2, "<!") == 0 || word == 0 || word > 4) return;
    out.push_back(CODED_NAME{line.substr(0, word), line.substr(name)});
  });
  return out;
}

std::vector<CODED_NAME> ParsePclSetList(const std::string& text) {
  std::vector<CODED_NAME> out;
  ForEachListLine(text, [&](const std::string& line, size_t word, size_t name) {
    if (word > 4) return;
    CODED_NAME set;
    // A first word that does not start with a digit leaves the code empty, but the record is kept
    // with its name.
    if (word > 0 && std::isdigit(static_cast<unsigned char>(line[0]))) set.code = line.substr(0, word);
    set.name = line.substr(name, 127);
    out.push_back(set);
  });
  return out;
}
