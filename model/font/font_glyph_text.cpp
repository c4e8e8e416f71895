// Glyph text and character codes: the glyph of a typed code in each cell
// mode, the code of a glyph, the sample-text parsers, glyph-list order and
// stepping through the glyphs.
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "platform/core/text.h"

namespace {

// Longest token read after '/' or '\'; a longer one adds no glyph in either the '/' branch or
// HexToken.
constexpr size_t kMaxToken = 39;

// A token ends at the terminating zero, a blank, a line end, a tab or either escape introducer, so
// "/A/B" yields two separate names.
bool EndsToken(char16_t c) { return c == 0 || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\\' || c == '/'; }

int32_t HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole token of hexadecimal digits (at most 39 of them); -1 otherwise.
int64_t HexToken(const std::u16string& token) {
  if (token.empty() || token.size() > kMaxToken) return -1;
  int64_t value = 0;
  for (char16_t c : token) {
    int32_t d = HexDigit(c);
    if (d < 0) return -1;
    // Accumulation stops once the value passes 0x10FFFF, so 39 digits cannot overflow int64 and a
    // too-large token still ends as -1; e.g. "110000" reaches 0x110000 and is rejected.
    if (value <= 0x10FFFF) value = value * 16 + d;
  }
  return value <= 0x10FFFF ? value : -1;
}

// The glyph-text parser over 8-bit or 16-bit characters.
template <typename CHAR>
int32_t ParseText(const FONT& font, const CHAR* text, int32_t* target, int32_t most, int32_t* positions,
                  int32_t placeholder, bool lineBreaks) {
  // No text, no target or no room gives 0 glyphs, and positions is then left untouched.
  if (!text || !target || most <= 0) return 0;
  // Reads character i as an unsigned value, so an 8-bit byte such as 0xE9 becomes code 233 for the
  // code-page lookup of GlyphForCode rather than a negative number.
  auto at = [text](size_t i) -> char16_t {
    return static_cast<char16_t>(sizeof(CHAR) == 1 ? static_cast<uint8_t>(text[i]) : text[i]);
  };
  int32_t n = 0;
  size_t i = 0;
  auto put = [&](int32_t glyph, size_t start) {
    // A lookup that found nothing (-1) or gave 0xFFFF adds no entry and takes no slot, so n counts
    // only placed glyphs.
    if (glyph < 0 || glyph == 0xFFFF) return;
    if (positions) positions[n] = static_cast<int32_t>(start);
    target[n++] = glyph;
  };
  // The name or number after '/' or '\', and the one blank or control
  // character after it.
  auto token = [&](size_t from, size_t* next) {
    std::u16string t;
    size_t k = from;
    while (!EndsToken(at(k))) t.push_back(at(k++));
    // Only one separator character (code 1 to 32) is swallowed, so in "/A  B" the second blank
    // becomes a glyph of its own.
    if (at(k) != 0 && at(k) <= 32) ++k;
    *next = k;
    return t;
  };
  while (at(i) != 0 && n < most) {
    const size_t start = i;
    const char16_t c = at(i);
    // With a placeholder of 0 or more, a lone '@' stands for that glyph and "@@" for the '@'
    // character; with a negative placeholder '@' is ordinary text.
    if (c == '@' && placeholder >= 0) {
      if (at(i + 1) == '@') {
        put(font.GlyphForCode('@'), start);
        i += 2;
      } else {
        put(placeholder, start);
        ++i;
      }
    } else if (c == '/' && at(i + 1) == '/') {
      put(font.GlyphForCode('/'), start);
      i += 2;
    } else if (c == '/' && at(i + 1) == '#') {
      std::u16string t = token(i + 2, &i);
      int64_t value = HexToken(t);
      // A token that is not all hex, is too long, exceeds 0x10FFFF or is zero adds nothing, but it
      // and its separator are still consumed; "/#41 " looks up U+0041.
      if (value > 0) put(font.FindGlyphByUnicode(static_cast<int32_t>(value)), start);
    } else if (c == '/') {
      std::u16string t = token(i + 1, &i);
      // An empty or over-long token is skipped; i already points past it, so the loop simply
      // resumes there.
      if (t.empty() || t.size() > kMaxToken) continue;
      bool digits = true;
      for (char16_t d : t) digits = digits && d >= '0' && d <= '9';
      if (digits) {
        int64_t value = 0;
        // Decimal digits build a code that stops growing once it reaches 0x10000, so "/65" gives
        // code 65, while "/70000" exceeds 0xFFFF and adds nothing.
        for (char16_t d : t) value = value < 0x10000 ? value * 10 + (d - '0') : value;
        if (value <= 0xFFFF) put(font.GlyphForCode(static_cast<int32_t>(value)), start);
      } else {
        std::string name;
        // Any other token is a glyph name, and each of its characters keeps only its low byte.
        for (char16_t d : t) name.push_back(static_cast<char>(d & 0xFF));
        int32_t index = -1;
        if (font.FindGlyph(name.c_str(), &index)) put(index, start);
      }
    } else if (c == '\\' && at(i + 1) == '\\') {
      put(font.GlyphForCode('\\'), start);
      i += 2;
    } else if (c == '\\' && lineBreaks && at(i + 1) == 'n') {
      if (positions) positions[n] = static_cast<int32_t>(start);
      target[n++] = -2;
      i += 2;
    } else if (c == '\\') {
      size_t from = i + 1;
      if (at(from) == 'u') ++from;
      int64_t value = HexToken(token(from, &i));
      if (value > 0) put(font.FindGlyphByUnicode(static_cast<int32_t>(value)), start);
    } else {
      put(font.GlyphForCode(c), start);
      ++i;
    }
  }
  // positions gets one more entry than target: positions[n] is the length of the whole text,
  // including any part left unparsed when most was reached, so it needs room for most + 1 values.
  if (positions) {
    size_t length = i;
    while (at(length) != 0) ++length;
    positions[n] = static_cast<int32_t>(length);
  }
  return n;
}

}  // namespace

int32_t FONT::PreviousGlyph(int32_t glyph) const {
  int32_t count = GlyphCount();
  if (count <= 0) return -1;
  // Steps back with wrap-around: with 5 glyphs, 3 gives 2, while 0 or any out-of-range index gives
  // 4; an empty font gives -1.
  return glyph <= 0 || glyph >= count ? count - 1 : glyph - 1;
}

int32_t FONT::NextGlyph(int32_t glyph) const {
  int32_t count = GlyphCount();
  if (count <= 0) return -1;
  // Steps forward with wrap-around: with 5 glyphs, 4 gives 0, and a negative or too-large index
  // also gives 0.
  return glyph < 0 || glyph >= count - 1 ? 0 : glyph + 1;
}

int32_t FONT::GlyphForCode(int32_t code) const {
  if (code < 0) return -1;
  int32_t glyph = -1;
  if (code < 256) {
    // A code below 256 becomes a Unicode value: in a symbol font (charset 2) it moves into the
    // U+F000 area, so 0x41 becomes 0xF041; otherwise it is read as a CP1252 byte.
    int32_t value = info.ms_charset == 2 ? 0xF000 + code : Cp1252ToUnicode(static_cast<uint8_t>(code));
    // Mode 2 reads the Unicode table and mode 3 takes the code as a cell. Modes 1 and 4 search the
    // glyphs' Unicode values, then look in the current name table for a glyph of that name. Other
    // modes find nothing.
    switch (mode) {
      case 2:
        glyph = unicode_table.empty() ? -1 : UnicodeToGlyph(static_cast<uint32_t>(value));
        break;
      case 3:
        glyph = CellToGlyph(code);
        break;
      case 1:
      case 4: {
        glyph = FindGlyphByUnicode(value);
        const NAMETABLE* table = CurrentNameTable();
        if (glyph < 0 && table) {
          char name[64];
          int32_t index = -1;
          if (table->UnicodeToName(name, sizeof name, value) && FindGlyph(name, &index)) glyph = index;
        }
        break;
      }
      default:
        break;
    }
  } else if ((mode == 2 || mode == 3) && !unicode_table.empty()) {
    glyph = UnicodeToGlyph(static_cast<uint32_t>(code));
  } else {
    glyph = FindGlyphByUnicode(code);
  }
  return glyph >= 0 && glyph < GlyphCount() ? glyph : -1;
}

int32_t FONT::GlyphCode(int32_t glyph) const {
  const GLYPH* g = GetGlyph(glyph);
  if (!g) return -1;
  // The glyph's first Unicode value wins when it is positive and not 0xFFFF; only otherwise does
  // the mode decide.
  int32_t value = g->GetUnicode(0);
  if (value > 0 && value != 0xFFFF) return value;
  // Modes 1 and 3 fall back to the glyph's cell, and mode 4 to the value the current name table
  // gives the glyph's name; a mode-4 glyph without a name or table, and every other mode, gives
  // -1.
  switch (mode) {
    case 1:
    case 3:
      return GlyphToCell(glyph);
    case 4: {
      const NAMETABLE* table = CurrentNameTable();
      return table && g->name ? table->NameToUnicode(g->name) : -1;
    }
    default:
      return -1;
  }
}

int32_t FONT::ParseGlyphText(const char* text, int32_t* target, int32_t most, int32_t* positions,
                             int32_t placeholder) const {
  return ParseText(*this, text, target, most, positions, placeholder, false);
}

int32_t FONT::ParseGlyphTextW(const char16_t* text, int32_t* target, int32_t most, int32_t* positions,
                              int32_t placeholder, int32_t flags) const {
  return ParseText(*this, text, target, most, positions, placeholder, (flags & 1) != 0);
}

int32_t FONT::CompareGlyphs(int32_t a, const GLYPH* glyphA, int32_t b, const GLYPH* glyphB) {
  const OPTIONS& options = GlobalOptions();
  // The global option chooses the order: 0 by name, 1 by cell, 2 by Unicode value; any other
  // setting makes all glyphs equal.
  switch (options.GlyphNameSortMode) {
    case 0:
      return CompareGlyphNames(glyphA ? glyphA->name : nullptr, glyphB ? glyphB->name : nullptr);
    case 1: {
      // The glyph-to-cell list is rebuilt when it is marked invalid or is shorter than the glyph
      // list, so cells are always read from current data.
      if (!glyph_cells_valid || glyph_cells.size() < GlyphCount()) BuildGlyphCells();
      auto cellOf = [this](int32_t g) { return g >= 0 && g < glyph_cells.size() ? glyph_cells[g] : -1; };
      int32_t cellA = cellOf(a), cellB = cellOf(b);
      // A glyph without a cell sorts first; a is tested before b, so two glyphs without cells give
      // -1.
      if (cellA < 0) return -1;
      if (cellB < 0) return 1;
      return cellA - cellB;
    }
    case 2: {
      auto valueOf = [](const GLYPH* g) {
        int32_t v = g ? g->GetUnicode(0) : 0xFFFF;
        return v > 0 && v != 0xFFFF ? v : -1;
      };
      int32_t va = valueOf(glyphA), vb = valueOf(glyphB);
      // When both values are present the difference orders by Unicode, e.g. U+0041 against U+0042
      // gives -1.
      if (va >= 0 && vb >= 0) return va - vb;
      if (va < 0 && vb < 0)
        return CompareGlyphNames(glyphA ? glyphA->name : nullptr, glyphB ? glyphB->name : nullptr);
      // Only one has a value: after the other while ChartSorting is 0.
      int32_t order = options.ChartSorting == 0 ? 1 : -1;
      // E.g. a with U+0041, b with none and ChartSorting 0: order is 1 and the result is 1.
      return va >= 0 ? order : -order;
    }
    default:
      return 0;
  }
}
