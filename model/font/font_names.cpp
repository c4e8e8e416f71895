// Names the font makes for glyphs: numbered names from the font's pattern,
// the same made unique, names with a three-digit suffix, and new glyphs.
#include <cstdint>
#include <cstdio>
#include <cstring>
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

void FONT::MakeSuffixedName(const char* base, char* name) const {
  if (name == nullptr) return;
  if (base == nullptr) base = "";
  // The stem leaves room for the suffix within the buffer.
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
  for (;; count++) {
    std::snprintf(name, kNameSize, "%.*s.%03lld", int(stem), base, static_cast<long long>(count));
    if (!FindGlyph(name, nullptr)) return;
  }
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
