// The template font generator (see template_font_command.h).
#include "views/font/template_font_command.h"

#include <string>
#include <utility>
#include <vector>

#include "formats/type1/template_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/glyph_rasterizer.h"

// Glyphs whose unicode is 0 are skipped. A glyph with a unicodeList uses `unicode` as its number
// of values and writes one record for each, sharing one picture. Any other glyph writes one
// record. Each picture starts all 0xFF, so a glyph that renders to nothing still gets a record
// with a blank picture.
int32_t GenerateTemplateFont(const FONT& font, const char* folder) {
  std::vector<std::pair<int32_t, TEMPLATE_IMAGE>> records;
  const SHORTPOINT size(24, 24);
  // A rendered row may be padded past 24 pixels. Only its first 3 bytes (24 one-bit pixels) are
  // copied, at r * rowBytes.
  const int32_t rowBytes = CellRowBytes(24);
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    GLYPH* glyph = font.GetGlyph(i);
    if (glyph == nullptr || glyph->unicode == 0) continue;
    const int32_t values = glyph->unicodeList != nullptr ? glyph->unicode : 1;
    GLYPH_RASTERIZER ref(glyph);
    std::unique_ptr<uint8_t[]> bits = ref.RenderCellMonochrome(size, font.glyphs, font.info.upm, nullptr);
    TEMPLATE_IMAGE image;
    image.fill(0xFF);
    if (bits != nullptr)
      for (int32_t r = 0; r < 24; r++)
        for (int32_t k = 0; k < 3; k++) image[size_t(r * 3 + k)] = bits[size_t(r * rowBytes + k)];
    for (int32_t v = 0; v < values; v++) records.push_back({glyph->GetUnicode(v), image});
  }
  // A null or empty folder gives the relative "data/template5.dat". The folder "fonts" gives
  // "fonts/data/template5.dat".
  std::string path = folder != nullptr ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  path += "data/template5.dat";
  return WritePlainTemplateFile(path.c_str(), records);
}
