// The character map of an import: Unicode values, names still missing, the
// default character and the encoding slots, from one cmap subtable. Far
// East subtables are turned into a Unicode one through the application's
// code pages; a Mac Roman subtable goes through the Mac OS Roman table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_import.h"
#include "model/base/strings.h"
#include "model/data/codepage.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/text/nametable.h"

namespace {

// The Windows code page of each conversion index.
const int32_t kFarEastNumbers[4] = {932, 936, 950, 949};

// Forwards to RangeBitCodePage; the rows read in this file keep the Unicode value of code c at
// entry 1 + c.
const int32_t* RangeTable(int32_t number) { return RangeBitCodePage(number); }

// A glyph with no name, an empty name or the name "null" counts as unnamed, and only such glyphs
// get a name from the character map.
bool Unnamed(const GLYPH* glyph) {
  return glyph->name == nullptr || glyph->name[0] == 0 || std::strcmp(glyph->name, "null") == 0;
}

// If there is no current name table, or it has no name for u, the glyph keeps the name it has.
void NameFromUnicode(GLYPH* glyph, int32_t u) {
  const NAMETABLE* names = CurrentNameTable();
  char name[64];
  if (names != nullptr && names->UnicodeToName(name, sizeof name, u)) glyph->SetName(name, 0);
}

// One code of a group of a format-12 subtable, for a glyph that lacks it.
void WalkGroups(FONT* font, const std::vector<TT_CMAP_GROUP>& groups, bool onlySupplementary, int32_t defaultChar) {
  // The clamp on last keeps glyph + (code - firstCode) below count: with count 100, glyph 90 and a
  // group 0x1F600..0x1F6FF, last becomes 0x1F609, so the codes reach glyphs 90..99 only.
  const int64_t count = font->GlyphCount();
  for (const TT_CMAP_GROUP& g : groups) {
    // In the supplementary pass only groups starting above 0xFFFF are walked, and a first code of
    // 0xFFFFFFFF is skipped as well.
    if (onlySupplementary && (g.firstCode <= 0xFFFF || g.firstCode == 0xFFFFFFFFu)) continue;
    // A group ending below its start is skipped; the walk stops at the last
    // Unicode value and at the last glyph of the font.
    if (g.lastCode < g.firstCode || g.firstCode > 0x10FFFF || g.glyph >= count) continue;
    int64_t last = std::min<int64_t>(g.lastCode, 0x10FFFF);
    last = std::min<int64_t>(last, int64_t(g.firstCode) + (count - 1 - int64_t(g.glyph)));
    for (int64_t code = g.firstCode; code <= last; ++code) {
      const int64_t index = int64_t(g.glyph) + (code - g.firstCode);
      // Glyph 0 never receives a code.
      if (index <= 0) continue;
      GLYPH* glyph = font->glyphs->data[index];
      if (glyph == nullptr) continue;
      const int32_t u = int32_t(code);
      // Checked first so that a code already given by the 16-bit array is not added twice.
      if (glyph->FindUnicode(u) < 0) glyph->AddUnicode(u);
      if (Unnamed(glyph)) {
        if (onlySupplementary) {
          char name[32];
          // Supplementary glyphs are named from the code in hex, for example 0x1F600 gives
          // "u1F600".
          std::snprintf(name, sizeof name, "u%X", unsigned(u));
          glyph->SetName(name, 0);
        } else {
          NameFromUnicode(glyph, u);
        }
        // Any rename invalidates the font's name index.
        font->InvalidateNameIndex();
      }
      if (!onlySupplementary && u > 0 && u == defaultChar && glyph->name != nullptr)
        StrAssign(&font->default_character, glyph->name);
    }
  }
}

}  // namespace

// Builds a Unicode subtable out of a Far East one: index 0..3 picks the code page in
// kFarEastNumbers, and each code's glyph is copied to the slot of its Unicode value. Returns null
// on a bad index, a missing source, a code page that cannot be loaded, or no subtable to write
// into.
TTcmapSubtable* TT_IMPORTER::MakeUnicodeSubtable(cmapTABLE* cmap, TTcmapSubtable* source, int32_t index) {
  if (index < 0 || index > 3 || source == nullptr) return nullptr;
  // The Far East code pages come from the application's code page files,
  // through the code page services files/ installs.
  const CODEPAGE* page = LoadedCodePage(FindCodePageByNumber(kFarEastNumbers[index]));
  if (page == nullptr) return nullptr;
  TTcmapSubtable* unicode = cmap->GetOrAddEncoding(3, 1, 4);
  if (unicode == nullptr) return nullptr;
  // A row has 257 entries: entry 0, then one Unicode value per byte position; 0xFFFF and negative
  // values mean no mapping. The main table gives single-byte codes (lead -1), and each sub-table
  // row gives lead * 256 + position; for example, lead 0x82 and position 0xA0 give code 0x82A0.
  // When two codes share a Unicode value, the later one overwrites the earlier.
  auto take = [&](const int32_t* row, int32_t lead) {
    for (int32_t position = 0; position < 256; ++position) {
      const int32_t u = row[1 + position];
      if (u == 0xFFFF || u < 0) continue;
      const uint32_t code = lead >= 0 ? uint32_t(lead) * 256 + uint32_t(position) : uint32_t(position);
      unicode->GlyphSlot(uint32_t(u)) = source->GlyphSlot(code);
    }
  };
  take(page->table, -1);
  for (int32_t i = 0; i < page->sub_tables.count; ++i) {
    const int32_t* row = page->sub_tables.data[i];
    if (row != nullptr) take(row, row[0] & 0xFF);
  }
  return unicode;
}

// The first subtable found wins, in this order: (3,1); (3,0) as a symbol font; (3,2..5) converted;
// (0,4) down to (0,0); Mac encodings 1, 2, 3 and 25 converted with indexes 0, 2, 3 and 1; and last
// (1,0) as Mac Roman.
void TT_IMPORTER::ImportCharacterMap(FONT* font) {
  auto* cmap = dynamic_cast<cmapTABLE*>(Table(TT_KIND_cmap));
  TTcmapSubtable* chosen = nullptr;
  macRoman = false;
  if (cmap != nullptr) {
    chosen = cmap->FindEncoding(3, 1);
    if (chosen == nullptr && (chosen = cmap->FindEncoding(3, 0)) != nullptr) {
      symbolFont = true;
      font->info.ms_charset = 2;
      StrFree(&font->info.pcl_chars_set);
    }
    for (uint16_t encoding = 2; chosen == nullptr && encoding <= 5; ++encoding)
      if (TTcmapSubtable* far = cmap->FindEncoding(3, encoding))
        chosen = MakeUnicodeSubtable(cmap, far, encoding - 2);
    for (uint16_t encoding : {4, 3, 2, 1, 0})
      if (chosen == nullptr) chosen = cmap->FindEncoding(0, encoding);
    for (uint16_t encoding = 1; chosen == nullptr && encoding <= 32; ++encoding) {
      const int32_t index = encoding == 1 ? 0 : encoding == 2 ? 2 : encoding == 3 ? 3 : encoding == 25 ? 1 : -1;
      if (index < 0) continue;
      if (TTcmapSubtable* far = cmap->FindEncoding(1, encoding)) chosen = MakeUnicodeSubtable(cmap, far, index);
    }
    if (chosen == nullptr && (chosen = cmap->FindEncoding(1, 0)) != nullptr) macRoman = true;
  }

  ENCODING* encoding = font->encoding;
  // The encoding is emptied even when no subtable is found, so a font without a usable cmap leaves
  // with an empty encoding.
  if (encoding != nullptr) encoding->Reset();
  if (chosen == nullptr) return;
  font->encoding_id = 0;

  // reverse maps a Unicode value below 0x10000 to its code in range table 0. The walk runs from
  // 255 down to 0, so the lowest code wins when several codes share a value.
  std::vector<int32_t> reverse;
  if (!symbolFont && !macRoman) {
    reverse.assign(0x10000, -1);
    if (const int32_t* ansi = RangeTable(0))
      for (int32_t code = 255; code >= 0; --code) {
        const int32_t u = ansi[1 + code];
        if (u >= 0 && u < 0x10000) reverse[size_t(u)] = code;
      }
  }
  const int32_t* macTable = macRoman ? RangeTable(9) : nullptr;

  const int32_t glyphCount = font->GlyphCount();
  // The 65536 cap keeps c inside reverse.
  const int32_t codes = std::min<int32_t>(int32_t(chosen->codes.size()), 65536);
  for (int32_t c = 0; c < codes; ++c) {
    const int32_t g = chosen->codes[size_t(c)];
    if (g <= 0 || g >= glyphCount) continue;
    GLYPH* glyph = font->glyphs->data[g];
    if (glyph == nullptr) continue;
    int32_t u = c;
    // A Mac Roman code goes through the Mac table; codes above 255 get -1, so they give no Unicode
    // value and no name.
    if (macRoman) u = (c <= 255 && macTable != nullptr) ? macTable[1 + c] : -1;
    // A value of 0 is not added as a Unicode, but it can still name the glyph.
    if (u > 0) glyph->AddUnicode(u);
    if (u >= 0 && Unnamed(glyph)) {
      NameFromUnicode(glyph, u);
      font->InvalidateNameIndex();
    }
    if (u > 0 && u == defaultChar && glyph->name != nullptr) StrAssign(&font->default_character, glyph->name);
    // A symbol code takes its slot as c - 0xF000 (0xF041 gives 0x41). A Mac Roman code is its own
    // slot. Any other code takes its ANSI code, or -1 when it has none. Only slots 0..255 are
    // written.
    const int32_t slot = symbolFont ? c - 0xF000 : macRoman ? c : reverse[size_t(c)];
    if (encoding != nullptr && slot >= 0 && slot < 256 && glyph->name != nullptr && glyph->name[0] != 0)
      encoding->SetName(slot, glyph->name);
  }
  // A format-12 subtable can reach beyond the 65536 codes of the array, so its groups are walked
  // too.
  if (chosen->format == 12) WalkGroups(font, chosen->groups, false, defaultChar);
  if (encoding != nullptr) encoding->FillUnicodes();
  // cmap cannot be null here, because a null cmap leaves chosen null and the function returns
  // earlier. A (3,10) subtable adds only codes above 0xFFFF.
  if (TTcmapSubtable* wide = cmap->FindEncoding(3, 10)) WalkGroups(font, wide->groups, true, 0);
}
