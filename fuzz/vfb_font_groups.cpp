// The encoding, design-space and kerning groups of a native file as a
// damaged file could hold them. The first byte picks the group and the
// second the font's master count; the rest is framed records after the
// group's begin record. A group that reads must write again and read back
// (the kerning group is read only).
#include <cstdint>
#include <cstdlib>

#include "files/native/vfb_font_groups.h"
#include "files/native/vfb_records.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {


bool SkipBegin(VFB_MEMORY_RECORDS& records) {
  int32_t tag, length;
  const uint8_t* payload;
  return records.Next(tag, payload, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 18) return 0;
  SetFontEncodingServices(nullptr);  // no encoding list: the built-in ones only
  const int32_t masters = 1 << (data[1] % 5);
  VFB_MEMORY_RECORDS in(data + 2, size - 2);
  FONT font(0);
  font.design_space->master_count = masters;
  switch (data[0] % 3) {
    case 0: {
      if (ReadEncodingGroup(in, font) != 1) break;
      VFB_MEMORY_RECORDS out;
      if (WriteEncodingGroup(out, font) != 1 || !SkipBegin(out)) std::abort();
      FONT again(0);
      if (ReadEncodingGroup(out, again) != 1) std::abort();
      break;
    }
    case 1: {
      if (ReadDesignSpaceGroup(in, font) != 1) break;
      // What was read stays within the design space's bounds.
      const MM_DESIGN_SPACE& ds = *font.design_space;
      if (ds.axis_count < 0 || ds.axis_count > 4 || ds.master_count != masters) std::abort();
      VFB_MEMORY_RECORDS out;
      if (WriteDesignSpaceGroup(out, font) != 1 || !SkipBegin(out)) std::abort();
      FONT again(0);
      again.design_space->master_count = masters;
      if (ReadDesignSpaceGroup(out, again) != 1) std::abort();
      double design[4] = {500, 500, 500, 500};
      WEIGHTVECTOR weights;
      ds.DesignToWeights(design, weights);
      break;
    }
    default: {
      for (int32_t i = 0; i < 6; ++i) {
        GLYPH* glyph = i == 3 ? nullptr : new GLYPH(masters);
        font.glyphs->Append(&glyph, 1);
      }
      if (ReadKerningGroup(in, font) != 1) break;
      for (int32_t i = 0; i < font.glyphs->count; ++i) {
        const GLYPH* glyph = font.glyphs->data[i];
        if (glyph == nullptr) continue;
        for (int32_t k = 0; k < glyph->kernPairs.count; ++k) {
          int32_t right = glyph->kernPairs.data[k];
          if (right < 0 || right >= font.glyphs->count || font.glyphs->data[right] == nullptr)
            std::abort();
        }
        if (glyph->kernValues != nullptr && glyph->kernValues->count != glyph->kernPairs.count)
          std::abort();
      }
      break;
    }
  }
  return 0;
}
