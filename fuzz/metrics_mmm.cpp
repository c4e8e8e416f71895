// ReadMMM on hostile bytes into a scratch two-master font: a refused file
// leaves the font as it was; an accepted one keeps the master count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/metrics_mm.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

FONT* ScratchFont() {
  FONT* font = new FONT(1);
  for (const char* name : {"space", "A", "V", "uni0411"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, 0);
    g->advance[0].x = 500;
    font->glyphs->Append(&g, 1);
  }
  font->InvalidateNameIndex();
  font->DefineAxis("Weight");
  font->GetGlyph(1)->SetKerningPair(2, -50, 0, 1, nullptr);
  font->SetModified(0);
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FONT* font = ScratchFont();
  READ_ERROR error;
  const int32_t result = ReadMMMBytes(*font, std::string(reinterpret_cast<const char*>(data), size), 0x0F, &error);
  if (result != 0) {
    if (!error.IsSet() || font->modified != 0 || font->GetGlyph(1)->kernPairs.count != 1) std::abort();
  } else if (font->design_space->master_count != 2) {
    std::abort();
  }
  delete font;
  return 0;
}
