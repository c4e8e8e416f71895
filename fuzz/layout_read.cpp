// Reads arbitrary bytes as a GPOS and a GSUB table into one layout data
// (the first two bytes say where the GPOS part ends), then applies every
// lookup to a short glyph sequence and its positions. No read may leave its
// bounds, a failure must name where, and applying must end.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const size_t split = 2 + (size_t(data[0]) << 8 | data[1]) % (size - 1);
  // Exact-size copies, so that a read past either table is caught.
  std::vector<uint8_t> gpos(data + 2, data + split);
  std::vector<uint8_t> gsub(data + split, data + size);
  // A font of a few glyphs, as on the open road: ranges stop at its end,
  // and anchors and names go onto its glyphs.
  FONT fontObject(0);
  FONT* font = &fontObject;
  for (int g = 0; g < 40; g++) font->NewGlyph(g % 3 == 0 ? nullptr : "g");
  OT_DATA layout;
  int32_t code = layout.ReadTable(1, gpos.data(), uint32_t(gpos.size()), font, 0x47504F53, 0);
  if (code != 0 && !layout.read_fault.IsSet() && code != -1) std::abort();
  code = layout.ReadTable(2, gsub.data(), uint32_t(gsub.size()), font, 0x47535542, 0);
  if (code != 0 && !layout.read_fault.IsSet() && code != -1) std::abort();
  OT_COVERAGE sequence;
  for (int g = 0; g < 12; g++) sequence.AddGlyph(font, g * 3 % 7);
  for (int32_t i = 0; i < layout.lookups.count && i < 64; i++) {
    OT_COVERAGE out;
    layout.lookups.data[i]->Apply(sequence, out, &layout, 0);
    std::vector<OT_PREVIEW_POSITION> records(size_t(out.Count()));
    for (int32_t k = 0; k < out.Count(); k++) records[size_t(k)] = {out.At(k).glyph_index, 0, 0, 0, 0};
    if (!records.empty()) layout.lookups.data[i]->ApplyPositions(out, records.data(), &layout, 0);
  }
  if (layout.applying.count != 0) std::abort();
  return 0;
}
