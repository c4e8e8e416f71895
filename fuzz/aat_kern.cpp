// Reads arbitrary bytes as a 'kern' table (the first byte says whether the
// font has 'fvar'), turning its class subtables into "kern" lookups, then
// asks the kerning of glyph pairs and imports it into the font; then the
// layout data converts the same table itself. No read may
// leave the table or a kept subtable, and a failure is the overrun code.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/font/font.h"
#include "model/layout/aat_kern.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int32_t key = data[0] & 1;
  // An exact-size copy, so that a read past the table is caught.
  std::vector<uint8_t> table(data + 1, data + size);
  FONT font(0);
  for (int g = 0; g < 40; g++) font.NewGlyph(g % 3 == 0 ? nullptr : "g");
  font.info.upm = 1000;
  font.ttinfo.head_units_per_em = (data[0] & 2) != 0 ? 2048 : 1000;
  OT_DATA layout;
  AATKerningReader reader;
  reader.SetData(table.data(), uint32_t(table.size()), 0x6B65726E, 0);
  int32_t made = 0;
  try {
    reader.Read(&font, &layout, key, &made);
  } catch (const OT_EXCEPTION& e) {
    if (e.code != kOtErrPastEnd) std::abort();
  }
  for (int l = -1; l < 45; l++)
    for (int r = -1; r < 45; r++) (void)reader.GetKerning(l, r, l & 1);
  EXARRAY<int32_t> tuples;
  const int32_t tuple = 0;
  tuples.Append(&tuple, 1);
  ReadKernFeature(&font, &layout, &reader, &tuples);
  // The layout data's own conversion of the same bytes, into fresh data.
  OT_DATA own;
  own.SetData(table.data(), uint32_t(table.size()), 0x6B65726E, 0);
  const int32_t count = own.ConvertAATKern(&font, &made);
  if (count < 0 && count != kOtErrPastEnd) std::abort();
  return 0;
}
