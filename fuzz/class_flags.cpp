// The class flag blocks of a font file on hostile bytes: the first input
// byte splits the rest into the kerning and the metrics block. Decoding
// never fails; encoding what was decoded and decoding it again gives the
// same records.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"

namespace {

void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

void Compare(const FONT& a, const FONT& b) {
  EXARRAY<CLASS_KERNING_FLAGS> ka, kb;
  EXARRAY<CLASS_METRICS_FLAGS> ma, mb;
  a.GetClassFlags(&ka);
  b.GetClassFlags(&kb);
  a.GetClassMetricsFlags(&ma);
  b.GetClassMetricsFlags(&mb);
  for (int32_t i = 0; i < ka.count; i++) {
    if (ka.data[i].left != kb.data[i].left || ka.data[i].right != kb.data[i].right) std::abort();
    if ((ka.data[i].left || ka.data[i].right) && ka.data[i].value != kb.data[i].value) std::abort();
    const CLASS_METRICS_FLAGS& x = ma.data[i];
    const CLASS_METRICS_FLAGS& y = mb.data[i];
    if (!(x.lsb || x.rsb || x.width || x.value)) continue;
    if (x.lsb != y.lsb || x.rsb != y.rsb || x.width != y.width || x.value != y.value || x.active != y.active ||
        std::min<int32_t>(x.percent, 2) != y.percent)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const size_t split = std::min<size_t>(data[0] * 4u, size - 1);
  FONT font;
  for (const char* text : {"_A: A'", ".o: o'", "plain: a", "_B: B'", "_: x", "A: A"}) AddClass(font, text);
  font.class_flags.Assign(data + 1, int32_t(split));
  font.class_metrics_flags.Assign(data + 1 + split, int32_t(size - 1 - split));
  EXARRAY<CLASS_KERNING_FLAGS> kerning;
  EXARRAY<CLASS_METRICS_FLAGS> metrics;
  font.GetClassFlags(&kerning);
  font.GetClassMetricsFlags(&metrics);
  if (kerning.count != font.classes.count || metrics.count != font.classes.count) std::abort();
  FONT again;
  for (int32_t i = 0; i < font.classes.count; i++) AddClass(again, font.classes.data[i]);
  again.SetClassFlags(kerning);
  again.SetClassMetricsFlags(metrics);
  Compare(font, again);
  return 0;
}
