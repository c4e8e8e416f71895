// Whole font files from outside: read (eagerly and with lazy glyphs), every
// glyph flattened, and written back; nothing may crash or leak.
#include "fuzz/tt_fuzz_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  tt_fuzz::ReadFlattenWrite(bytes, size, 0);
  tt_fuzz::ReadFlattenWrite(bytes, size, TTF_LAZY_GLYPHS);
  return 0;
}
