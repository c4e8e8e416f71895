// cff_dump_tool <font.otf>: reads the font's 'CFF ' table with our reader
// and prints every glyph: "glyph NAME", "width W", "H position width" and
// "V position width" per stem, "R kind index" per hint replacement
// record, "M x y", "L x y" and "C x1 y1 x2 y2 x y" per
// node (master 0), then "end". An empty glyph slot prints "empty INDEX". A
// refused table prints "error CODE OFFSET REASON" and exits 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "formats/opentype/cff_reader.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12) return 2;
  const uint32_t tables = (uint32_t(file[4]) << 8) | file[5];
  for (uint32_t i = 0; i < tables && 12 + 16 * (i + 1) <= file.size(); ++i) {
    const size_t at = 12 + 16 * i;
    if (Be32(file, at) != CFF_READER::kTag) continue;
    const uint32_t offset = Be32(file, at + 8), length = Be32(file, at + 12);
    if (uint64_t(offset) + length > file.size()) return 2;
    FONT font(0);
    CFF_READER reader;
    const int32_t r = reader.Read(std::span<const uint8_t>(file.data() + offset, length), &font, nullptr, offset);
    if (r != 0) {
      std::printf("error %d %lld %u\n", r, static_cast<long long>(reader.Error().offset), reader.Error().reason);
      return 1;
    }
    for (int32_t g = 0; g < font.glyphs->count; ++g) {
      const GLYPH* glyph = font.glyphs->data[g];
      if (glyph == nullptr) {
        std::printf("empty %d\n", g);
        continue;
      }
      std::printf("glyph %s\nwidth %d\n", glyph->name ? glyph->name : "", glyph->advance[0].x);
      if (glyph->hints != nullptr) {
        for (int k = 0; k < glyph->hints->horizontalHints->count; ++k)
          std::printf("H %d %d\n", glyph->hints->horizontalHints->data[k].position,
                      glyph->hints->horizontalHints->data[k].width);
        for (int k = 0; k < glyph->hints->verticalHints->count; ++k)
          std::printf("V %d %d\n", glyph->hints->verticalHints->data[k].position,
                      glyph->hints->verticalHints->data[k].width);
        for (int k = 0; k < glyph->hints->replaceTable.count; ++k)
          std::printf("R %d %d\n", glyph->hints->replaceTable.data[k].kind, glyph->hints->replaceTable.data[k].index);
      }
      const int32_t mc = glyph->masterCount;
      for (int32_t i = 0; i < glyph->nodeCount; ++i) {
        const NODE* node = glyph->GetNode(i);
        const SHORTPOINT& p = node->Point(mc, 0, 0);
        if (node->IsType(nCURVE)) {
          const SHORTPOINT& a = node->Point(mc, 1, 0);
          const SHORTPOINT& b = node->Point(mc, 2, 0);
          std::printf("C %d %d %d %d %d %d\n", a.x, a.y, b.x, b.y, p.x, p.y);
        } else {
          std::printf("%s %d %d\n", node->IsType(nMOVE) ? "M" : "L", p.x, p.y);
        }
      }
      std::printf("end\n");
    }
    return 0;
  }
  return 2;
}
