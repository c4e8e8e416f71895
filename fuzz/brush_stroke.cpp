// BRUSH_STROKE::Build on outlines from bytes, with sizes, join style, the
// close flag and the mode from bytes: every build ends, writes a sound
// outline of the given master count, and gives the caller's sizes back.
#include <cstdint>

#include "fuzz/outline_bytes.h"
#include "outline/stroke/brush_stroke.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FUZZ_BYTES in{bytes, size};
  const double width = int8_t(in.Byte()), height = int8_t(in.Byte());
  const int32_t flags = in.Byte();
  CONTOUR c(2);
  FuzzOutline(in, c, 300);
  BRUSH_STROKE b(&c, (flags >> 4) & 1);
  b.width = width;
  b.height = height;
  b.style = 1 + (flags & 3) % 3;
  b.closeContours = (flags & 4) ? 0 : 1;
  b.Build(uint16_t((flags >> 3) & 1));
  FuzzCheck(b.width == width && b.height == height);
  FuzzCheck(b.result->error == 0);
  FuzzCheck(b.result->masterCount == 2);
  FUZZ_SEGMENT_COUNTER count;
  FuzzCheck(b.result->Iterate(&count, 1, 0, 0) == 1 || b.result->nodeCount == 0);
  return 0;
}
