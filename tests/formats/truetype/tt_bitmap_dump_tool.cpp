// Prints the embedded bitmaps of one font of a file, for comparison with
// fontTools by check_bitmaps.py:
//   tt_bitmap_dump tables <font> <offset>    the strikes as read
//   tt_bitmap_dump import <font> <offset>    the glyph bitmaps an import makes
//   tt_bitmap_dump rewrite <font> <offset> <out>   reads and writes the font
// One line "S <ppem> <depth>" per strike, then per glyph "G <index> <height>
// <width> <bearingX> <bearingY> <advance> <rows>", rows top first as hex
// without padding, joined by '/'. Exit status 1 on any error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/truetype/tt_bitmap_import.h"
#include "formats/truetype/tt_bitmaps.h"
#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/image/image.h"

namespace {

std::string Hex(const uint8_t* bytes, int32_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Only every step-th glyph id is printed: the check sets QUORVIN_GLYPH_STEP
// where it compares a sample of the glyphs.
int32_t GlyphStep() {
  const char* step = std::getenv("QUORVIN_GLYPH_STEP");
  return step != nullptr && std::atoi(step) > 1 ? std::atoi(step) : 1;
}

void PrintTables(const TTF& font) {
  const int32_t step = GlyphStep();
  auto* ebdt = dynamic_cast<const ebdtTABLE*>(font.GetTable(TT_KIND_EBDT));
  if (!ebdt) return;
  for (int32_t s = 0; s < ebdt->GetChildCount(); ++s) {
    const TTBitmapTable* strike = ebdt->GetStrike(s);
    std::printf("S %d %d\n", strike->ppem, strike->bitDepth);
    for (int32_t i = 0; i < strike->GetChildCount(); ++i) {
      const TTBitglyphTable* g = strike->GetGlyph(i);
      if (g->glyphIndex % step != 0) continue;
      std::string rows;
      for (int32_t r = 0; r < g->height && !g->bitmap.empty(); ++r) {
        if (r) rows += '/';
        rows += Hex(g->bitmap.data() + static_cast<size_t>(r) * g->bytesPerRow, g->RowBytes());
      }
      std::printf("G %d %d %d %d %d %d %s\n", g->glyphIndex, g->height, g->width, g->horiBearing,
                  g->vertOffset + g->height, g->advance, rows.c_str());
    }
  }
}

// The bitmaps an import gives glyphs of the font's glyph count, grouped
// back into strikes by ppem in the order they were appended.
void PrintImport(const TTF& ttf) {
  FONT font;
  for (int32_t i = 0; i < ttf.GetMaxGlyphCount(); ++i) {
    GLYPH* glyph = new GLYPH(1);
    font.glyphs->Append(&glyph, 1);
  }
  ImportStrikesByIndex(ttf, font);
  auto* ebdt = dynamic_cast<const ebdtTABLE*>(ttf.GetTable(TT_KIND_EBDT));
  if (!ebdt) return;
  const int32_t step = GlyphStep();
  // Strike k of depth 1 is the k-th bitmap of each glyph that has it.
  std::vector<int32_t> next(static_cast<size_t>(font.GlyphCount()), 0);
  for (int32_t s = 0; s < ebdt->GetChildCount(); ++s) {
    const TTBitmapTable* strike = ebdt->GetStrike(s);
    if (strike->bitDepth != 1) continue;
    std::printf("S %d 1\n", strike->ppem);
    for (int32_t g = 0; g < font.GlyphCount(); ++g) {
      GLYPH* glyph = font.GetGlyph(g);
      int32_t& k = next[static_cast<size_t>(g)];
      if (k >= glyph->bitmaps.count || glyph->bitmaps.data[k].ppem != strike->ppem) continue;
      const GLYPH_BITMAP& b = glyph->bitmaps.data[k++];
      if (g % step != 0) continue;
      std::string rows;
      for (int32_t r = 0; r < b.image->height; ++r) {
        if (r) rows += '/';
        rows += Hex(b.image->data + static_cast<size_t>(b.image->height - 1 - r) * b.image->rowBytes,
                    (b.image->width + 7) / 8);
      }
      std::printf("G %d %d %d %d %d %d %s\n", g, b.image->height, b.image->width, b.left, b.top + b.image->height,
                  b.advance, rows.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tt_bitmap_dump tables|import|rewrite <font> <offset> [<out>]\n");
    return 2;
  }
  const std::string mode = argv[1];
  TTF_FILE_BUFFERED in(argv[2], kTtfOpenRead);
  TTF font;
  font.SetFontOffset(static_cast<int32_t>(std::strtol(argv[3], nullptr, 10)));
  if (mode == "rewrite") {
    if (argc != 5 || font.Read(&in) != TT_ERR_NONE) {
      std::fprintf(stderr, "%s: read error %d\n", argv[2], font.error);
      return 1;
    }
    TTF_FILE_BUFFERED out(argv[4], kTtfOpenWrite);
    if (!out.IsOk() || font.Write(&out) != TT_ERR_NONE || !out.Flush()) {
      std::fprintf(stderr, "%s: write error %d\n", argv[4], font.error);
      return 1;
    }
    out.Close();
    return 0;
  }
  if (font.ReadBitmapTables(&in) != TT_ERR_NONE) {
    std::fprintf(stderr, "%s: read error %d\n", argv[2], font.error);
    return 1;
  }
  if (mode == "tables") {
    PrintTables(font);
  } else if (mode == "import") {
    PrintImport(font);
  } else {
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
