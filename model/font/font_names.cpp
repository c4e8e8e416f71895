// Names the font makes for glyphs: numbered names from the font's pattern,
// the same made unique, names with a three-digit suffix, and new glyphs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <algorithm>
#include <random>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"

namespace {

constexpr int32_t kNameSize = 64;

// A random number from 0 to 4096, the range numbered names are drawn from.
int32_t DrawNumber() {
  static std::mt19937 generator{std::random_device{}()};
  return int32_t(std::uniform_int_distribution<uint32_t>(0, 4096)(generator));
}

// The pattern applied to the number. The pattern comes with the font, so it
// is never handed to printf: its first %u (or %d, %i) becomes the number in
// decimal, %% a percent sign; everything else is copied as it is.
void ApplyPattern(const char* pattern, uint32_t number, char* out) {
  int32_t n = 0;
  bool used = false;
  auto put = [&](char c) {
    if (n < kNameSize - 1) out[n++] = c;
  };
  for (int32_t i = 0; i < 16 && pattern[i] != 0; i++) {
    const char c = pattern[i];
    const char next = i + 1 < 16 ? pattern[i + 1] : 0;
    if (c == '%' && next == '%') {
      put('%');
      i++;
    } else if (c == '%' && !used && (next == 'u' || next == 'd' || next == 'i')) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%u", number);
      for (const char* d = digits; *d != 0; d++) put(*d);
      used = true;
      i++;
    } else {
      put(c);
    }
  }
  out[n] = 0;
}

}  // namespace

void FONT::MakeGlyphName(int32_t number, char* name, int32_t hex) const {
  if (name == nullptr) return;
  const bool drawn = number < 0;
  if (drawn) number = DrawNumber();
  if (hex) {
    std::snprintf(name, kNameSize, "_%.4Xh", uint32_t(number));
    return;
  }
  static const char* const kReserved[3] = {".notdef", "NULL", "CR"};
  if (!drawn && number <= 2 && !FindGlyph(kReserved[number], nullptr)) {
    std::snprintf(name, kNameSize, "%s", kReserved[number]);
    return;
  }
  ApplyPattern(glyph_name_pattern, uint32_t(number), name);
}

int32_t FONT::MakeUniqueName(int32_t number, char* name, int32_t hex) const {
  MakeGlyphName(number, name, hex);
  if (!FindGlyph(name, nullptr)) return number + 1;
  // The given number and the 17 after it, in order.
  int64_t next = int64_t(number) + 1;
  for (int32_t k = 1; k < 18 && next <= INT32_MAX; k++, next++) {
    MakeGlyphName(int32_t(next), name, hex);
    if (!FindGlyph(name, nullptr)) return int32_t(next + 1);
  }
  // A few random numbers end the search quickly in a crowded font ...
  for (int32_t tries = 0; tries < 64; tries++) {
    const int32_t drawn = DrawNumber();
    MakeGlyphName(drawn, name, hex);
    if (!FindGlyph(name, nullptr)) return drawn + 1;
  }
  // ... and counting on from there always ends, as the font has fewer
  // glyphs than numbers.
  for (; next < INT32_MAX; next++) {
    MakeGlyphName(int32_t(next), name, hex);
    if (!FindGlyph(name, nullptr)) return int32_t(next + 1);
  }
  return int32_t(next);
}

namespace {

// The stem and first suffix number for base: "a" gives ("a", 1), "a.004"
// gives ("a", 5). The stem leaves room for the suffix within the buffer.
std::pair<size_t, int64_t> SuffixStart(const char* base) {
  const size_t length = std::strlen(base);
  size_t stem = length;
  int64_t count = 1;
  if (length >= 4 && base[length - 4] == '.') {
    const char* digits = base + length - 3;
    bool number = true;
    for (int i = 0; i < 3; i++)
      if (digits[i] < '0' || digits[i] > '9') number = false;
    if (number) {
      stem = length - 4;
      count = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0') + 1;
    }
  }
  if (stem > size_t(kNameSize) - 16) stem = size_t(kNameSize) - 16;
  return {stem, count};
}

void FormatSuffixed(const char* base, size_t stem, int64_t count, char* name) {
  std::snprintf(name, kNameSize, "%.*s.%03lld", int(stem), base, static_cast<long long>(count));
}

}  // namespace

void FONT::MakeSuffixedName(const char* base, char* name) const {
  if (name == nullptr) return;
  if (base == nullptr) base = "";
  auto [stem, count] = SuffixStart(base);
  for (;; count++) {
    FormatSuffixed(base, stem, count, name);
    if (!FindGlyph(name, nullptr)) return;
  }
}

void FONT::RenameWithSuffixes(const int32_t* indices, int32_t n) {
  if (n <= 0) return;
  // Every name in use, with those given out here, answers "taken" without
  // rebuilding the sorted index after each rename; the search for a free
  // number goes on where the last search from the same start ended, as the
  // names before it stay taken.
  std::unordered_set<std::string> taken;
  taken.reserve(size_t(GlyphCount()) + size_t(n));
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* g = glyphs->data[i];
    if (g != nullptr && g->name != nullptr && g->name[0] != 0) taken.emplace(g->name);
  }
  std::unordered_map<std::string, int64_t> resume;
  for (int32_t k = 0; k < n; k++) {
    GLYPH* g = GetGlyph(indices[k]);
    if (g == nullptr) continue;
    const char* base = g->name != nullptr ? g->name : "";
    auto [stem, count] = SuffixStart(base);
    std::string key(base, stem);
    key += '\0';
    key += std::to_string(count);
    auto memo = resume.find(key);
    if (memo != resume.end()) count = std::max(count, memo->second);
    char name[kNameSize];
    for (;; count++) {
      FormatSuffixed(base, stem, count, name);
      if (taken.find(name) == taken.end()) break;
    }
    resume[key] = count + 1;
    taken.emplace(name);
    g->SetName(name, 0);
  }
  InvalidateNameIndex();
}

int32_t FONT::NewGlyph(const char* name, const int32_t* widths) {
  GLYPH* glyph = new GLYPH(design_space->master_count);
  glyph->SetName(name, 0);
  InvalidateNameIndex();
  for (int32_t m = 0; m < glyph->masterCount && widths != nullptr; m++)
    glyph->advance[m].x = int16_t(widths[m]);
  return AddGlyph(glyph, 0);
}

int32_t FONT::NewGlyph(const char* name) {
  int32_t widths[16];
  for (int32_t& w : widths) w = info.upm / 2;
  return NewGlyph(name, widths);
}
