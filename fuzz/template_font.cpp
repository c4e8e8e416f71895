// The compressed template file's reader and its background-byte coding over
// any bytes: the reader gets them whole, the decoder the same bytes as one
// coded block of a length taken from the first two bytes.
#include <cstdint>
#include <vector>

#include "formats/type1/template_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  STemplateFont font;
  if (font.ReadBytes({bytes, size}) == 1) {
    for (const TEMPLATE_GLYPH& g : font.glyphs)
      if (g.bytesPerRow != 0) PlaceTemplatePicture(font.pool.data() + g.bitmap, g.bytesPerRow, g.width, g.height, g.bottomOffset);
  }
  if (size >= 2) {
    std::vector<uint8_t> out(size_t(bytes[0] | bytes[1] << 8));
    if (CStCompression::Decompress({bytes + 2, size - 2}, out.data(), out.size()) == 0)
      CStCompression::DeltaDecode(out.data(), out.size());
  }
  return 0;
}
