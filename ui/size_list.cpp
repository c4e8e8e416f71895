/*
 * Reads a typed list of sizes such as "9-12, 14 16" into the sorted set of sizes 0..255 it names,
 * and writes such a set back as text with runs shown as ranges. Parsing first rewrites the text
 * into comma-separated items, then marks each valid item in a table of 256 flags, dropping bad or
 * out-of-range items without error.
 */
#include "ui/size_list.h"

#include <array>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number at the start of the text after blanks (an optional sign,
// then digits; what follows is not looked at).
bool LeadingInt(const std::string& text, int64_t* value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t start = i;
  int64_t v = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // Digits past 100000 stop adding, so a long number stays above 255 and is rejected without
    // overflowing.
    if (v < 100000) v = v * 10 + (text[i] - '0');
    ++i;
  }
  if (i == start) return false;
  *value = negative ? -v : v;
  return true;
}

}  // namespace

std::vector<uint8_t> ParseSizeList(const std::string& text) {
  // Blanks between two numbers separate them; blanks around '-' or ',' do
  // not. ';' separates as ',' does.
  std::string rewritten;
  bool blank = false, digit = false;
  for (char c : text) {
    if (c == ' ') {
      blank = true;
    } else if (c == ',' || c == ';') {
      rewritten.push_back(',');
      blank = false;
    } else if (c == '-') {
      rewritten.push_back('-');
      blank = digit = false;
    } else if (IsDigit(c)) {
      // For example, "10 12" becomes "10,12" while "10 - 12" becomes "10-12".
      if (blank && digit) rewritten.push_back(',');
      rewritten.push_back(c);
      blank = false;
      digit = true;
    }
  }
  std::array<bool, 256> marked{};
  size_t at = 0;
  // The <= reads the item after the last comma; empty items, as from ",,", are skipped.
  while (at <= rewritten.size()) {
    size_t comma = rewritten.find(',', at);
    if (comma == std::string::npos) comma = rewritten.size();
    std::string item = rewritten.substr(at, comma - at);
    at = comma + 1;
    if (item.empty()) continue;
    size_t dash = item.find('-');
    int64_t first = 0, last = 0;
    if (dash != std::string::npos) {
      if (!LeadingInt(item.substr(0, dash), &first) || !LeadingInt(item.substr(dash + 1), &last)) continue;
      if (first < 0 || first > 255 || last > 255 || last < first) continue;
    } else {
      if (!LeadingInt(item, &first) || first < 0 || first > 255) continue;
      last = first;
    }
    // The flags drop duplicates and give ascending order.
    for (int64_t v = first; v <= last; ++v) marked[static_cast<size_t>(v)] = true;
  }
  std::vector<uint8_t> sizes;
  for (size_t v = 0; v < marked.size(); ++v)
    if (marked[v]) sizes.push_back(static_cast<uint8_t>(v));
  return sizes;
}

// Example: {0,1,2,5} gives "0, 1-2, 5".
std::string FormatSizeList(const std::vector<uint8_t>& sizes) {
  std::string text;
  size_t k = 0;
  while (k < sizes.size()) {
    size_t end = k;
    // 0 stands alone: later values start their own run.
    if (sizes[k] != 0)
      while (end + 1 < sizes.size() && sizes[end + 1] == sizes[end] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(sizes[k]);
    if (end > k) {
      text += '-';
      text += std::to_string(sizes[end]);
    }
    k = end + 1;
  }
  return text;
}
