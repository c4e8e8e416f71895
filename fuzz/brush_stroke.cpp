// BRUSH_STROKE::Build on outlines from bytes, with sizes, join style, the
// close flag and the mode from bytes: every build ends, writes a sound
// outline of the given master count, and gives the caller's sizes back.
#include <cstdint>
#include <cstdlib>

#include "fuzz/outline_bytes.h"
#include "model/iterators/contour_iterator.h"
#include "outline/stroke/brush_stroke.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class COUNTER : public CONTOUR_ITERATOR {
 public:
  int32_t segments = 0;
  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override { segments++; }
  void Curve(const CURVE*) override { segments++; }
  void Segment(const VECTOR*) override { segments++; }
  void LineTo(const __POINT<int32_t, int32_t>*) override { segments++; }
  void ClosePath() override {}
  void End() override {}
};

}  // namespace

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
  Check(b.width == width && b.height == height);
  Check(b.result->error == 0);
  Check(b.result->masterCount == 2);
  COUNTER count;
  Check(b.result->Iterate(&count, 1, 0, 0) == 1 || b.result->nodeCount == 0);
  return 0;
}
