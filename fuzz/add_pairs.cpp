// The Add Kerning Pairs text on hostile bytes: a loaded list cut to its
// lines, then its tokens read against a small font. Every pair names two
// glyphs of the font, and the text keeps to its line cap.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "views/metrics/pair_list.h"

namespace {

FONT& Font() {
  static FONT* font = [] {
    auto* f = new FONT(0);
    for (const char* n : {"A", "V", "T", "o", "KPX", "1", "-1"}) {
      GLYPH* g = new GLYPH(1);
      g->SetName(n, 0);
      f->glyphs->Append(&g, 1);
    }
    return f;
  }();
  return *font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = PairListText(data, size);
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) lines++;
  if (lines > size_t(kPairListMaxLines)) std::abort();
  for (const std::string& t : {text, std::string(reinterpret_cast<const char*>(data), size)}) {
    for (const ADDED_PAIR& p : ParsePairText(&Font(), t))
      if (Font().GetGlyph(p.left) == nullptr || Font().GetGlyph(p.right) == nullptr) std::abort();
  }
  return 0;
}
