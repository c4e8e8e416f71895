// The metrics template reader on hostile bytes: every class it keeps has
// reached its template line, names are short and unique, and the texts
// it fills for a small font's glyphs and pairs are built without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "views/metrics/metrics_templates.h"

namespace {

FONT& Font() {
  static FONT* font = [] {
    auto* f = new FONT(0);
    const struct {
      const char* name;
      int32_t code;
    } glyphs[] = {{"A", 'A'}, {"a", 'a'}, {"one", '1'}, {"a.sc", 0}, {"period", '.'}};
    for (const auto& s : glyphs) {
      GLYPH* g = new GLYPH(1);
      g->SetName(s.name, 0);
      if (s.code > 0) g->AddUnicode(s.code);
      f->glyphs->Append(&g, 1);
    }
    return f;
  }();
  return *font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  METRICS_TEMPLATES set;
  set.Read(reinterpret_cast<const char*>(data), size);
  for (const auto& c : set.classes) {
    for (size_t i = 0; i < c->names.size(); i++) {
      if (c->names[i].empty() || c->names[i].size() > METRICS_TEMPLATES::kMaxName) std::abort();
      for (size_t k = 0; k < i; k++)
        if (c->names[k] == c->names[i]) std::abort();
    }
  }
  const int32_t count = Font().GlyphCount();
  for (int32_t g = 0; g < count; g++) {
    std::string text;
    set.GlyphText(&text, Font(), g);
    for (int32_t h = 0; h < count; h++) {
      std::string pair;
      set.PairText(&pair, Font(), g, h);
      // A pair's text never outgrows both patterns with a pair per place.
      if (pair.size() > 2 * size + 64 * (size + 1)) std::abort();
    }
  }
  return 0;
}
