// Shared by the sfnt table fuzz targets: a small valid font whose table of
// one tag is replaced (or added) by the fuzzer's bytes, read fully, every
// glyph flattened, and written back. Every table of the base font reads
// cleanly, so a read reaches the fuzzed table (the formats tests check this
// on each target's seed).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"

namespace tt_fuzz {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

// Reads the font in bytes, flattens every glyph, writes it; any accepted
// font must write.
inline void ReadFlattenWrite(const uint8_t* bytes, size_t size, uint32_t options) {
  TTF_FILE_RAM in(static_cast<const void*>(bytes), static_cast<int32_t>(size));
  TTF font(options);
  if (font.Read(&in) != TT_ERR_NONE) return;
  for (int32_t i = 0; i < font.GetGlyphCount(); ++i) {
    std::vector<TTpoint> points;
    std::vector<uint16_t> ends;
    int32_t n = 0, contours = 0;
    font.GetGlyph(i)->GetFlattened(points, n, ends, contours);
  }
  if (auto* head = dynamic_cast<headTABLE*>(font.GetHead())) head->UpdateFromGlyphs();
  if (auto* maxp = dynamic_cast<maxpTABLE*>(font.GetTable(TT_KIND_maxp))) maxp->UpdateFromGlyphs();
  if (auto* os2 = dynamic_cast<OS2TABLE*>(font.GetTable(TT_KIND_OS2))) os2->UpdateUnicodeRanges(50);
  if (font.GetGlyphCount() > 2) font.RemoveGlyphs(1, 2);
  font.AppendNameSuffix("-Fuzz");
  TTF_FILE_RAM out(4096);
  try {
    font.Write(&out);
  } catch (int) {  // the name table's storage would pass 64 KB
  }
}

// A font of four small glyphs with tag's table replaced by, or added as,
// the given bytes.
inline std::vector<uint8_t> FontWith(const char* tag, const uint8_t* bytes, size_t size) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
  std::vector<uint8_t> head, maxp, hhea, hmtx, loca, glyf;
  Put32(head, 0x00010000);
  Put32(head, 0);
  Put32(head, 0);
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0);
  Put16(head, 1000);
  for (int i = 0; i < 12; ++i) Put16(head, 0);  // created, modified, bounding box
  Put16(head, 0);                                  // macStyle
  Put16(head, 9);
  Put16(head, 2);
  Put16(head, 1);
  Put16(head, 0);
  Put32(maxp, 0x00010000);
  Put16(maxp, 4);
  for (int i = 0; i < 13; ++i) Put16(maxp, i == 4 ? 1 : 0);
  Put32(hhea, 0x00010000);
  for (int i = 0; i < 15; ++i) Put16(hhea, 0);
  Put16(hhea, 4);
  Put32(loca, 0);
  for (int g = 0; g < 4; ++g) {
    Put16(hmtx, 500);
    Put16(hmtx, 0);
    if (g < 3) {  // a triangle
      Put16(glyf, 1);
      for (int i = 0; i < 4; ++i) Put16(glyf, 0);
      Put16(glyf, 2);
      Put16(glyf, 0);
      for (int i = 0; i < 3; ++i) glyf.push_back(1);
      for (int v : {0, 100, -50}) Put16(glyf, static_cast<uint32_t>(v));
      for (int v : {0, 200, -200}) Put16(glyf, static_cast<uint32_t>(v));
    } else {  // glyphs 1 and 2
      Put16(glyf, 0xFFFF);
      for (int i = 0; i < 4; ++i) Put16(glyf, 0);
      Put16(glyf, 0x0002 | 0x0020);
      Put16(glyf, 1);
      Put16(glyf, 0);
      Put16(glyf, 0x0002);
      Put16(glyf, 2);
      Put16(glyf, 0x0A0A);
    }
    Put32(loca, static_cast<uint32_t>(glyf.size()));
  }
  tables = {{"head", head}, {"maxp", maxp}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"glyf", glyf}};
  std::vector<uint8_t> fuzzed(bytes, bytes + size);
  bool replaced = false;
  for (auto& [name, data] : tables)
    if (name == tag) {
      data = fuzzed;
      replaced = true;
    }
  if (!replaced) tables.emplace_back(tag, fuzzed);
  if (std::strcmp(tag, "vmtx") == 0) {  // vmtx is read only beside a vhea
    std::vector<uint8_t> vhea;
    Put32(vhea, 0x00011000);
    for (int i = 0; i < 15; ++i) Put16(vhea, 0);
    Put16(vhea, 4);
    tables.emplace_back("vhea", vhea);
  }
  std::vector<uint8_t> out;
  Put32(out, 0x00010000);
  Put16(out, static_cast<uint32_t>(tables.size()));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  uint32_t at = static_cast<uint32_t>(12 + 16 * tables.size());
  std::vector<uint8_t> body;
  for (const auto& [name, data] : tables) {
    out.insert(out.end(), name.begin(), name.end());
    Put32(out, 0);
    Put32(out, at + static_cast<uint32_t>(body.size()));
    Put32(out, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    while (body.size() % 4) body.push_back(0);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The fuzz entry of one table: read eagerly and with lazy glyphs.
inline int FuzzTable(const char* tag, const uint8_t* bytes, size_t size) {
  if (size > (1u << 18)) return 0;
  const std::vector<uint8_t> font = FontWith(tag, bytes, size);
  ReadFlattenWrite(font.data(), font.size(), 0);
  ReadFlattenWrite(font.data(), font.size(), TTF_LAZY_GLYPHS);
  return 0;
}

}  // namespace tt_fuzz
