// The GDEF table made from what the glyphs record in their layout records:
// the glyph class of each glyph and the caret positions of ligatures.
#include <cstdint>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"

namespace {

// Stores the low 16 bits of v big-endian at byte at; the caller sizes the vector so that at + 1
// lies inside it.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

// One ClassRangeRecord of the format-2 class definition: consecutive ids first..last that share
// one class.
struct RUN {
  uint16_t first, last, glyphClass;
};

}  // namespace

// Bit 1 asks for the glyph class definition and bit 4 for the ligature caret list. The header's
// offset at byte 4 points to the class definition and the one at byte 8 to the caret list; the
// other header offsets stay zero.
std::vector<uint8_t> OT_DATA::BuildGDEF(const FONT* font, int32_t parts, const int32_t* order, int32_t count) {
  if (font == nullptr || (parts & 5) == 0) return {};
  const int32_t total = order != nullptr ? count : font->GlyphCount();
  // Glyph ids of the table are 16-bit.
  const int32_t ids = total < 0 ? 0 : (total > 0xFFFF ? 0xFFFF : total);
  auto recordOf = [&](int32_t id) -> const GLYPH_ANCHORS* {
    const GLYPH* glyph = font->GetGlyph(order != nullptr ? order[id] : id);
    return glyph != nullptr ? glyph->anchors.get() : nullptr;
  };

  std::vector<RUN> runs;
  if (parts & 1) {
    for (int32_t id = 0; id < ids; ++id) {
      const GLYPH_ANCHORS* record = recordOf(id);
      const int16_t glyphClass = record != nullptr ? record->glyphClass : 0;
      // Zero or negative classes leave a gap, so they start no run.
      if (glyphClass <= 0) continue;
      // A glyph extends the last run only when its id follows it directly and its class matches.
      // For example, ids 3, 4, 5 of class 1 and then id 6 of class 3 give runs (3-5, 1) and (6-6,
      // 3).
      if (!runs.empty() && runs.back().last + 1 == id && runs.back().glyphClass == uint16_t(glyphClass))
        runs.back().last = uint16_t(id);
      else
        runs.push_back({uint16_t(id), uint16_t(id), uint16_t(glyphClass)});
    }
  }
  std::vector<int32_t> ligatures;
  size_t carets = 0;
  if (parts & 4) {
    for (int32_t id = 0; id < ids; ++id) {
      const GLYPH_ANCHORS* record = recordOf(id);
      if (record == nullptr || record->carets.count <= 0) continue;
      ligatures.push_back(id);
      carets += size_t(record->carets.count);
    }
  }
  if (runs.empty() && ligatures.empty()) return {};

  const size_t header = 12;
  // A class definition asked for but without a run keeps its 4 counted
  // bytes as zero padding at the end.
  const size_t classSize = (parts & 1) ? 4 + 6 * runs.size() : 0;
  // The caret list takes 4 bytes of list header, 2 for each ligature offset, and 4 + 2m for its
  // format-1 coverage. Each ligature adds 2 bytes plus 2 bytes of offset and 4 bytes of CaretValue
  // per caret. That totals 8 + 6m + 6 carets.
  const size_t listSize = ligatures.empty() ? 0 : 8 + 6 * ligatures.size() + 6 * carets;
  // Every offset written is 16-bit, so a table that would not fit is not built at all.
  if (header + classSize + listSize > 0xFFFF) return {};
  std::vector<uint8_t> out(header + classSize + listSize, 0);
  Put16(out, 0, 1);  // version 1.0
  size_t at = header;
  if (!runs.empty()) {
    Put16(out, 4, uint32_t(at));
    Put16(out, at, 2);
    Put16(out, at + 2, uint32_t(runs.size()));
    at += 4;
    for (const RUN& run : runs) {
      Put16(out, at, run.first);
      Put16(out, at + 2, run.last);
      Put16(out, at + 4, run.glyphClass);
      at += 6;
    }
  }
  if (!ligatures.empty()) {
    const size_t list = at;
    const size_t m = ligatures.size();
    Put16(out, 8, uint32_t(list));
    const size_t coverage = 4 + 2 * m;
    Put16(out, list, uint32_t(coverage));
    Put16(out, list + 2, uint32_t(m));
    Put16(out, list + coverage, 1);
    Put16(out, list + coverage + 2, uint32_t(m));
    // The first ligature table follows the coverage. For example, with m = 2 the coverage starts 8
    // bytes into the list and the first table 16 bytes in.
    size_t table = coverage + 4 + 2 * m;
    for (size_t i = 0; i < m; ++i) {
      Put16(out, list + 4 + 2 * i, uint32_t(table));
      Put16(out, list + coverage + 4 + 2 * i, uint32_t(ligatures[i]));
      const GLYPH_ANCHORS* record = recordOf(ligatures[i]);
      const size_t c = size_t(record->carets.count);
      Put16(out, list + table, uint32_t(c));
      for (size_t k = 0; k < c; ++k) {
        // Offsets are counted from the ligature table: its count (2), then c offsets (2c), then
        // 4-byte CaretValues. So caret k lies at 2 + 2c + 4k. For example, with c = 2, caret 0 is
        // at 6 and caret 1 at 10.
        const size_t value = 2 * (c + 2 * k + 1);
        Put16(out, list + table + 2 + 2 * k, uint32_t(value));
        Put16(out, list + table + value, 1);
        // A format-1 CaretValue: its format, then the coordinate cut to 16 bits.
        Put16(out, list + table + value + 2, uint32_t(uint16_t(record->carets.data[k].value)));
      }
      table += 2 + 6 * c;
    }
  }
  return out;
}
