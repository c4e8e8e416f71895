// The PANOSE digits a font derives from its style words, widths and hinting
// values, and the year and maker read out of its copyright notice.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "model/glyph/glyph.h"

namespace {

// Seven bounds map a weight code to digits 2 to 9: the digit is 2 plus the index of the first
// bound above the code, or 9 when there is none. For example, 400 first falls below 450 at index
// 3, giving 5, and 700 gives 8.
uint8_t PanoseWeight(int32_t w) {
  static const int32_t kBelow[] = {150, 250, 350, 450, 550, 650, 750};
  for (int32_t i = 0; i < 7; i++)
    if (w < kBelow[i]) return uint8_t(2 + i);
  return 9;
}

// The glyph's advance width for the weights, as 16 bits.
int32_t BlendedWidth(const GLYPH* glyph, const WEIGHTVECTOR& weights) {
  // With fewer masters than weights, or no weights at all, master 0's advance is used. Otherwise
  // the blend steps through the advance array with a stride of one SHORTPOINT, reading each
  // master's x.
  if (glyph->masterCount < weights.count || weights.count < 1) return glyph->advance[0].x;
  return int16_t(weights.BlendX(&glyph->advance[0].x, int32_t(sizeof(SHORTPOINT))));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Lowered(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = Lower(c);
  return out;
}

}  // namespace

// The first non-null glyph sets the reference advance, and any later advance that differs answers
// 0. A font with no glyphs answers 1. While the reference is still 0, a zero advance leaves it at
// 0, so zero-width glyphs before the first wider one do not count.
int32_t FONT::IsMonospaced() const {
  int32_t width = 0;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    const int32_t w = glyph->advance[0].x;
    if (width == 0) {
      width = w;
    } else if (w != width) {
      return 0;
    }
  }
  return 1;
}

void FONT::ComputePanose() {
  const int32_t code = WeightNameToCode(info.weight);
  int32_t weight;
  // When bit 0x20 of the style is set, codes above 500 are kept and any other code becomes 700.
  // Without the bit, only codes from 400 to 500 are kept; a code of 300 becomes 400, which is
  // digit 5.
  if (info.font_style & 0x20)
    weight = code > 500 ? code : 700;
  else
    weight = code >= 400 && code <= 500 ? code : 400;

  uint8_t* digits = info.panose;
  std::memset(digits, 0, 10);
  digits[0] = 2;
  digits[2] = PanoseWeight(weight);

  if (IsMonospaced()) {
    digits[3] = 9;
    info.is_fixed_pitch = 1;
  } else {
    const GLYPH* mGlyph = GetGlyphByName("M");
    const GLYPH* hGlyph = GetGlyphByName("H");
    // Units per em of 0 (a damaged file) leave the proportion unknown.
    if (mGlyph != nullptr && hGlyph != nullptr && info.upm != 0) {
      // Widths are in thousandths of an em. With units per em of 1000, an M of 833 and an H of 800
      // fall in the 800 to 1000 band, and 33 / 833 is under 0.1, giving 4. An M below 50 falls
      // through to 7.
      const int32_t m = BlendedWidth(mGlyph, info.weight_vector) * 1000 / int32_t(info.upm);
      const int32_t h = BlendedWidth(hGlyph, info.weight_vector) * 1000 / int32_t(info.upm);
      if (m >= 50 && m <= 450)
        digits[3] = 8;
      else if (m > 450 && m <= 800)
        digits[3] = 6;
      else if (m > 800 && m <= 1000)
        digits[3] = std::abs(m - h) / double(m) < 0.1 ? 4 : 3;
      else if (m > 1000 && m <= 1200)
        digits[3] = 5;
      else
        digits[3] = 7;
    }
  }

  PS_HINTING values;
  hinting_sets.Interpolate(values, info.weight_vector);
  if (info.stem_snap_h_num > 0 && info.stem_snap_v_num > 0) {
    // The digit comes from the first row whose bound exceeds this ratio; 0.45 gives 7, and 1.0 or
    // more keeps 2.
    const double r = double(values.stem_snap_h[0]) / double(values.stem_snap_v[0]);
    static const struct {
      double below;
      uint8_t digit;
    } kContrast[] = {{0.2, 9}, {0.4, 8}, {0.5, 7}, {0.7, 6}, {0.8, 5}, {0.9, 4}, {1.0, 3}};
    digits[4] = 2;
    for (const auto& row : kContrast)
      if (r < row.below) {
        digits[4] = row.digit;
        break;
      }
  }
  digits[7] = (info.font_style & 0x01) ? 9 : 2;
  if (values.x_height != 0 && values.cap_height != 0) {
    const double r = double(values.x_height) / double(values.cap_height);
    digits[9] = r <= 0.5 ? 2 : r >= 0.7 ? 4 : 3;
  }
  SetModified(1);
}

void FONT_INFO::ParseCopyright() {
  if (copyright == nullptr) return;
  std::string work = copyright;
  const std::string lower = Lowered(work);
  // The search runs on a lowered copy, so any case matches, and the original text is cut at the
  // same position.
  const size_t reserved = lower.find("all rights reserved");
  if (reserved != std::string::npos) work.resize(reserved);

  // Year: each number in turn is read and blanked out; the last one counts.
  int64_t lastNumber = -1;
  for (;;) {
    size_t at = work.find_first_of("0123456789");
    if (at == std::string::npos) break;
    uint64_t number = 0;
    size_t end = at;
    // Digits are read up to the first non-digit. Commas and digits that follow directly are
    // blanked with the number but do not change it, so "1990,1995" yields 1990 while "1990, 1995"
    // yields 1995.
    for (; end < work.size() && work[end] >= '0' && work[end] <= '9'; end++)
      number = std::min<uint64_t>(number * 10 + uint64_t(work[end] - '0'), 0xFFFFFFFFu);
    while (end < work.size() && (work[end] == ',' || (work[end] >= '0' && work[end] <= '9'))) end++;
    for (size_t i = at; i < end; i++) work[i] = ' ';
    lastNumber = int64_t(number);
  }
  // Only the low 16 bits of the last number are kept.
  year = lastNumber >= 0 ? uint16_t(uint64_t(lastNumber) & 0xFFFF) : 0;

  // Where the name starts and ends.
  std::string rest = work;
  auto between = [&rest](const std::string& mark) {
    const size_t first = rest.find(mark);
    if (first == std::string::npos) return false;
    rest = rest.substr(first + mark.size());
    const size_t second = rest.find(mark);
    if (second != std::string::npos) rest.resize(second);
    return true;
  };
  // The match is case-sensitive, so "(C)" is not found, and the byte 0xA9 is tried only when "(c)"
  // is absent.
  if (!between("(c)")) between(std::string(1, char(0xA9)));
  const size_t word = rest.find("Copyright");
  if (word != std::string::npos) rest = rest.substr(word + 9);

  // Leading bytes below 'A' (bytes from 128 up count as below), blanks
  // reduced to one, trailing blanks and points gone.
  size_t start = 0;
  while (start < rest.size() && static_cast<signed char>(rest[start]) < 'A') start++;
  std::string name;
  for (size_t i = start; i < rest.size(); i++) {
    if (rest[i] == ' ' && !name.empty() && name.back() == ' ') continue;
    name += rest[i];
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();

  const std::string lowerName = Lowered(name);
  for (const char* suffix : {"intl.", "corp.", "plc.", "ltd.", "inc.", "int."}) {
    const size_t at = lowerName.find(suffix);
    if (at != std::string::npos) {
      // Trailing points are already gone at this step, so a suffix matches only where text follows
      // it. "Sample Corp. Type" becomes "Sample Corp": the suffix is kept without its point.
      name.resize(at + std::strlen(suffix) - 1);
      break;
    }
  }
  StrAssign(&source, name.c_str());
}
