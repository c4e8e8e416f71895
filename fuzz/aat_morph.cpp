// Reads arbitrary bytes as a 'mort' or 'morx' table (the first byte says
// which, and whether partial ligatures and made-up tags are wanted) and
// converts it into GSUB lookups, ligature exploration included; then walks
// it once more into the dump. No read may leave the table or a subtable's
// copy, and every walk must end.
#include <cstdint>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/layout/aat_morph.h"
#include "model/layout/ot_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int32_t morx = data[0] & 1;
  uint32_t flags = (data[0] & 2) != 0 ? 0x00008 : 0x30008;
  if ((data[0] & 4) != 0) flags |= 0x10;
  // An exact-size copy, so that a read past the table is caught.
  std::vector<uint8_t> table(data + 1, data + size);
  FONT font(0);
  for (int g = 0; g < 40; g++) font.NewGlyph(g % 7 == 0 ? nullptr : (g % 5 == 0 ? ".g" : "g"));
  OT_DATA layout;
  // A small budget keeps each input quick; the budget itself is what ends
  // a large exploration.
  layout.ConvertMorph(&font, table.data(), uint32_t(table.size()), morx, flags, 20000);
  CMORPH dumped(&font, morx != 0);
  std::string text;
  dumped.dump = [&](const std::string& s) { text += s; };
  dumped.budget = 20000;
  if (dumped.Read(table.data(), uint32_t(table.size()), morx != 0, flags) == 0) dumped.Process();
  return 0;
}
