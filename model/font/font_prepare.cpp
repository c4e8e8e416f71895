// The shape a font is put into before it is written as Type 1, OpenType or
// TrueType: a PostScript name without spaces, the special glyphs (.notdef,
// null, carriage return, space) present and, on request, in their standard
// slots, and the measured values of each master. The generators run it on
// their own copy of the font.
#include <cstring>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"

namespace {

bool HasValue(const GLYPH& glyph, int32_t value) {
  const int32_t count = glyph.unicodeList != nullptr ? glyph.unicode : (glyph.unicode != 0 ? 1 : 0);
  for (int32_t i = 0; i < count; i++)
    if (glyph.GetUnicode(i) == value) return true;
  return false;
}

int32_t GlyphWithValue(const FONT& font, int32_t value) {
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (glyph != nullptr && HasValue(*glyph, value)) return i;
  }
  return -1;
}

bool NameIs(const GLYPH* glyph, std::initializer_list<const char*> names) {
  if (glyph == nullptr || glyph->name == nullptr) return false;
  for (const char* name : names)
    if (std::strcmp(glyph->name, name) == 0) return true;
  return false;
}

int32_t GlyphNamed(const FONT& font, std::initializer_list<const char*> names) {
  // In the order of the names: the first name that some glyph has wins.
  for (const char* name : names)
    for (int32_t i = 0; i < font.GlyphCount(); i++)
      if (NameIs(font.GetGlyph(i), {name})) return i;
  return -1;
}

bool IsEmpty(const GLYPH* glyph) {
  return glyph != nullptr && glyph->nodeCount == 0 && (glyph->components == nullptr || glyph->components->count == 0);
}

int32_t Masters(const FONT& font) { return font.design_space->master_count; }

// The advance of each master of a glyph (the last one repeated), or half
// the units per em when there is no glyph.
void WidthsOf(const FONT& font, int32_t index, int32_t widths[16]) {
  const GLYPH* glyph = font.GetGlyph(index);
  for (int32_t m = 0; m < 16; m++)
    widths[m] = glyph != nullptr ? glyph->advance[m < glyph->masterCount ? m : glyph->masterCount - 1].x
                                 : font.info.upm / 2;
}

// The glyph of value code, else of the private-use value a symbol font
// gives it; the name first when byName.
int32_t FindByNameOrValue(const FONT& font, const char* name, int32_t code, bool symbol) {
  int32_t index = GlyphNamed(font, {name});
  if (index < 0) index = GlyphWithValue(font, symbol ? 0xF000 + code : code);
  return index;
}

// Exchanges two glyphs and keeps the tracked indexes pointing at the same
// glyphs.
void Swap(FONT& font, int32_t a, int32_t b, std::initializer_list<int32_t*> tracked) {
  if (a == b || !font.SwapGlyphs(a, b)) return;
  for (int32_t* t : tracked) *t = *t == a ? b : *t == b ? a : *t;
}

}  // namespace

int32_t FONT::HasTrueTypeHinting(const int32_t* list) const {
  if (ttinfo.prep_length > 0 || ttinfo.fpgm_length > 0 || ttinfo.cvt_length > 0) return 1;
  auto programmed = [&](int32_t index) {
    const GLYPH* glyph = GetGlyph(index);
    if (glyph == nullptr || glyph->ttProgram == nullptr || glyph->ttProgramLength <= 0) return false;
    TTH_BASIC_INTERPRETER program;
    program.ReadProgram(glyph->ttProgram.get(), glyph->ttProgramLength, 0);
    return !program.commands.empty();
  };
  if (list != nullptr) {
    for (int32_t i = 1; i <= list[0]; i++)
      if (programmed(list[i])) return 1;
    return 0;
  }
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (programmed(i)) return 1;
  return 0;
}

void FONT::PrepareForGeneration(int32_t flags) {
  // 1. A PostScript name of printable ASCII only.
  if (info.font_name != nullptr) {
    char* out = info.font_name;
    for (const char* in = info.font_name; *in != 0; in++) {
      const unsigned char c = static_cast<unsigned char>(*in);
      if (c > 32 && c < 128) *out++ = char(c);
    }
    *out = 0;
  }
  const bool symbol = info.ms_charset == 2;

  // 2. The space widths, and the null, space and carriage-return glyphs.
  int32_t spaceWidths[16];
  {
    int32_t source = FindByNameOrValue(*this, "space", 0x20, symbol);
    if (source < 0) source = FindByNameOrValue(*this, "nbspace", 0xA0, symbol);
    WidthsOf(*this, source, spaceWidths);
  }
  int32_t space = GlyphWithValue(*this, 0x20);
  if (space < 0) space = GlyphNamed(*this, {"space", "uni0020", "nbspace", "u0020"});
  if (space < 0) space = GlyphWithValue(*this, 0xF020);

  int32_t null = GlyphWithValue(*this, 0);
  if (null < 0 && IsEmpty(GetGlyph(1)) && GetGlyph(1)->advance[0].x == 0) null = 1;
  if (null < 0) null = GlyphNamed(*this, {".null", "NULL", "NUL"});

  int32_t cr = GlyphWithValue(*this, 13);
  if (cr < 0 && GetGlyph(2) != nullptr) {
    const GLYPH* second = GetGlyph(2);
    bool spaceWide = IsEmpty(second) && space != 2;
    for (int32_t m = 0; spaceWide && m < second->masterCount; m++)
      if (second->advance[m].x != spaceWidths[m]) spaceWide = false;
    if (NameIs(second, {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"}) || spaceWide) cr = 2;
  }
  if (cr < 0) cr = GlyphNamed(*this, {"nonmarkingreturn", "CR", "cr", "carriagereturn"});

  if (null < 0) {
    const int32_t zero[16] = {};
    null = NewGlyph("NULL", zero);
  }
  if (cr < 0) cr = NewGlyph("CR", spaceWidths);

  // 3. .notdef at index 0.
  if ((flags & 0x80) == 0) {
    int32_t notdef = GlyphNamed(*this, {".notdef"});
    if (notdef < 0) notdef = NewGlyph(".notdef", spaceWidths);
    if (notdef > 0) Swap(*this, notdef, 0, {&null, &space, &cr});
  }

  // 4. Null at 1, carriage return at 2.
  if ((flags & 0x40) != 0) {
    if (null >= 0 && null != 1 && GlyphCount() > 1) Swap(*this, null, 1, {&space, &cr});
    if (cr >= 0 && cr != 2 && GlyphCount() > 2) Swap(*this, cr, 2, {&space});
  }

  // 5. A space glyph when asked for.
  if ((flags & 0x08) != 0 && space < 0) {
    space = NewGlyph("space", spaceWidths);
    if (GLYPH* glyph = GetGlyph(space)) {
      glyph->ClearUnicodes();
      glyph->AddUnicode(symbol ? 0xF020 : 0x20);
    }
  }

  // 6. Space at 3.
  if ((flags & 0x40) != 0 && space >= 0 && space != 3 && GlyphCount() > 3) Swap(*this, space, 3, {});

  // 7. Zones.
  if ((flags & 0x01) != 0 && info.blue_values_num == 0) MeasureZones();

  // 8. Hint replacement and hint status.
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = GetGlyph(i);
    if (glyph == nullptr || glyph->hints == nullptr) continue;
    const bool indexed = glyph->nodeCount > 10 && !glyph->indexValid;
    if (indexed) glyph->BuildIndex();
    if (glyph->HasHintConflicts()) glyph->AutoReplaceHints();
    glyph->UpdateHintStatus();
    if (indexed) glyph->DropIndex();
  }

  // 9. Per master widths and boxes.
  for (int32_t m = 0; m < Masters(*this); m++) {
    if ((flags & 0x10) != 0) UpdateMasterWidths(m);
    if ((flags & 0x20) != 0) UpdateMasterBounds(m, 0, 0);
  }
}
