// Glyph variation tables from outside: the bytes are a 'gvar' table for a
// small two-axis font of three TrueType glyphs (a square, a contour that
// starts off the curve, a single point). Nothing may crash or leak; a
// refusal is an OT_EXCEPTION.
#include <cstdint>
#include <memory>

#include "formats/opentype/otf_variations.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_tag.h"

namespace {

void AddGlyph(FONT& font, TTF& ttf, const TTpoint* points, int32_t n) {
  TT_GLYPH_VALUES values;
  values.kind = 1;
  TTGLYPH* source = ttf.AddGlyph(nullptr, values);
  source->AddPoints(points, n);
  // The model outline the import makes of it: a node per point, from the
  // first point on the curve.
  auto* glyph = new GLYPH(1);
  int32_t first = 0;
  while (first < n && !(points[first].flags & 1)) ++first;
  if (first == n) first = 0;
  for (int32_t k = 0; k < n && n >= 2; ++k) {
    const TTpoint& p = points[(first + k) % n];
    const uint16_t header = k == 0 ? nMOVE : (p.flags & 1) ? nLINE : nOFF;
    const SHORTPOINT point(p.x, p.y);
    glyph->AddPointNodes(&header, &point, 1);
  }
  font.glyphs->Append(&glyph, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 18)) return 0;
  FONT font;
  TTF ttf;
  const TTpoint square[4] = {{1, 0, 0}, {1, 0, 700}, {1, 500, 700}, {1, 500, 0}};
  const TTpoint bowl[3] = {{0, 0, 0}, {0, 300, 600}, {0, 600, 0}};
  const TTpoint dot[1] = {{1, 10, 10}};
  AddGlyph(font, ttf, square, 4);
  AddGlyph(font, ttf, bowl, 3);
  AddGlyph(font, ttf, dot, 1);
  font.DefineAxis("wght");
  font.DefineAxis("wdth");

  TTF_FILE_RAM in(static_cast<const void*>(bytes), static_cast<int32_t>(size));
  OTF_FONT set;
  set.source = &in;
  GVAR_TABLE gvar;
  MakeTag(gvar.tag, "gvar");
  gvar.owner = &set;
  gvar.offset = 0;
  gvar.length = uint32_t(size);
  gvar.font = &font;
  gvar.outlines = &ttf;
  gvar.direction[1] = -1;
  try {
    gvar.Read(nullptr);
  } catch (const OT_EXCEPTION&) {
  }
  return 0;
}
