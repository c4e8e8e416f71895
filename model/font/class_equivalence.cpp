#include "model/font/class_equivalence.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <type_traits>
#include <string>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Space(line[i])) i++;
    const size_t start = i;
    while (i < line.size() && !Space(line[i])) i++;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A number at the start of text after blanks, as scanf reads one: the
// longest prefix that forms it. Advances text past it.
template <class T>
bool ScanNumber(std::string_view& text, T* value) {
  size_t i = 0;
  while (i < text.size() && Space(text[i])) i++;
  if (i < text.size() && text[i] == '+') i++;
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) r = std::from_chars(begin, end, *value, std::chars_format::general);
  else r = std::from_chars(begin, end, *value);
  if (r.ec != std::errc()) return false;
  text.remove_prefix(size_t(r.ptr - text.data()));
  return true;
}

// The glyph of a character code, or -1 when the code has none or its slot
// is empty.
int32_t CodeGlyph(const FONT& font, int32_t code) {
  const int32_t glyph = code >= 0 && code <= 65535 ? font.GlyphForCode(code) : -1;
  return glyph >= 0 && font.GetGlyph(glyph) != nullptr ? glyph : -1;
}

std::string GlyphName(const FONT& font, int32_t glyph) {
  const GLYPH* g = font.GetGlyph(glyph);
  return g != nullptr && g->name != nullptr ? g->name : "";
}

// The class name of prefix and the font's class count, or of the first
// number above it whose name no class has.
std::string FreeName(const FONT& font, const char* prefix, int32_t* number) {
  for (int32_t n = font.classes.count;; n++) {
    std::string name = prefix + std::to_string(n);
    if (font.FindClass(name.c_str()) < 0) {
      *number = n;
      return name;
    }
  }
}

void AppendClass(FONT& font, const std::string& text) {
  char* copy = StrDup(text.c_str());
  font.classes.Append(&copy, 1);
}

}  // namespace

std::vector<uint8_t> ParseCharacterSet(std::string_view list) {
  std::vector<uint8_t> out;
  uint8_t previous = 0;
  size_t i = 0;
  // The next character taken literally after an escape, or -1 at the end.
  auto literal = [&]() -> int32_t {
    if (i >= list.size()) return -1;
    return static_cast<uint8_t>(list[i++]);
  };
  while (i < list.size()) {
    const char c = list[i++];
    if (c == ' ' || c == '(') continue;
    if (c == ')') break;
    int32_t member = static_cast<uint8_t>(c);
    if (c == '\\' || c == '\'') {
      member = literal();
      if (member < 0) break;
    } else if (c == '-') {
      while (i < list.size() && list[i] == ' ') i++;
      if (i >= list.size() || list[i] == ')') break;
      int32_t last = static_cast<uint8_t>(list[i++]);
      if (last == '\\' || last == '\'') last = literal();
      if (last < 0) break;
      for (int32_t v = previous + 1; v <= last; v++) out.push_back(uint8_t(v));
      previous = uint8_t(last);
      continue;
    }
    out.push_back(uint8_t(member));
    previous = uint8_t(member);
  }
  return out;
}

std::vector<KERN_EQU_CLASS> ReadKernEquText(FONT& font, std::string_view text) {
  std::vector<KERN_EQU_CLASS> added;
  const std::vector<std::string_view> lines = SplitLines(text);
  int32_t section = 1;
  for (size_t l = 1; l < lines.size() && section <= 2; l++) {
    if (lines[l] == (section == 1 ? "KernEquData1End" : "KernEquData2End")) {
      section++;
      continue;
    }
    // Three integers and two words; only the fourth field, the member list
    // between two delimiter characters, is used.
    const std::vector<std::string_view> words = Words(lines[l]);
    if (words.size() < 5) continue;
    bool numbers = true;
    for (size_t w = 0; w < 3 && numbers; w++) {
      std::string_view word = words[w];
      int64_t value = 0;
      numbers = ScanNumber(word, &value) && word.empty();
    }
    if (!numbers) continue;
    const std::string_view field = words[3];
    const std::string_view members = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string_view();

    KERN_EQU_CLASS c{};
    const char* prefix = section == 1 ? "_vlmleft" : "_vlmright";
    int32_t number = 0;
    const std::string name = FreeName(font, prefix, &number);
    std::string classText = name + ": ";
    c.label = name + ", ";
    c.first = section == 1 ? 1 : 0;
    c.second = section == 2 ? 1 : 0;
    c.key_glyph = -1;
    for (size_t m = 0; m < members.size(); m++) {
      const int32_t glyph = CodeGlyph(font, static_cast<uint8_t>(members[m]));
      if (glyph < 0) continue;
      const std::string glyphName = GlyphName(font, glyph);
      classText += glyphName;
      if (m == 0) {
        classText += '\'';
        c.label += glyphName;
        c.key_glyph = glyph;
      }
      if (m + 1 < members.size()) classText += ' ';
    }
    c.class_index = font.classes.count;
    AppendClass(font, classText);
    added.push_back(std::move(c));
  }
  return added;
}

std::vector<METRIC_EQU_CLASS> ReadMetricEquText(FONT& font, std::string_view text) {
  std::vector<METRIC_EQU_CLASS> added;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (size_t l = 1; l < lines.size(); l++) {
    const std::string_view line = lines[l];
    if (line == "MetricEquDataEnd") break;
    const size_t open = line.find('(');
    if (open == std::string_view::npos) continue;
    const size_t close = line.rfind(')');
    if (close == std::string_view::npos || close < open) continue;
    // The key code, the adjustment (a decimal comma read as a point) and
    // the flags word.
    std::string numbersText(line.substr(0, open));
    for (char& ch : numbersText)
      if (ch == ',') ch = '.';
    std::string_view numbers = numbersText;
    int64_t key = 0, flags = 0;
    double value = 0;
    if (!ScanNumber(numbers, &key) || !ScanNumber(numbers, &value) || !ScanNumber(numbers, &flags)) continue;
    const int32_t keyGlyph = key >= 0 && key <= 65535 ? CodeGlyph(font, int32_t(key)) : -1;
    if (keyGlyph < 0 || !std::isfinite(value)) continue;

    METRIC_EQU_CLASS c{};
    const uint32_t word = uint32_t(flags);
    c.copy_lsb = (word >> 10) & 1;
    c.copy_rsb = (word >> 11) & 1;
    c.copy_width = (word >> 12) & 1;
    c.percent = (word & 3) == 2 ? 1 : 0;
    // Units are read in eighths of the adjustment the class keeps.
    const double adjustment = std::trunc(c.percent ? value : value * 8);
    if (adjustment < INT32_MIN || adjustment > INT32_MAX) continue;
    c.adjustment = int32_t(adjustment);
    c.key_glyph = keyGlyph;

    int32_t number = 0;
    // A metrics class: its name begins with ".", so that the metrics
    // assistance lists it and the kerning assistance does not.
    const std::string name = FreeName(font, ".vlm", &number);
    const std::string keyName = GlyphName(font, keyGlyph);
    c.label = name + ", " + keyName;
    std::string classText = name + ": " + keyName + "' ";
    const std::vector<uint8_t> members = ParseCharacterSet(line.substr(open + 1, close - open));
    for (size_t m = 0; m < members.size(); m++) {
      const int32_t glyph = CodeGlyph(font, members[m]);
      if (glyph < 0) continue;
      classText += GlyphName(font, glyph);
      if (m + 1 < members.size()) classText += ' ';
    }
    c.class_index = font.classes.count;
    AppendClass(font, classText);
    added.push_back(std::move(c));
  }
  return added;
}
