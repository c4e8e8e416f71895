// Reads arbitrary bytes as an undo snapshot into a two-master font. A
// refused block must leave the font's context as it was; an accepted one
// must give a glyph whose own snapshot reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/base/bytestream.h"
#include "model/base/read_error.h"

namespace {

std::vector<uint8_t> Context(const FONT& font) {
  BYTESTREAM s;
  s.growable = 1;
  WriteFontContext(&font, s);
  if (s.IsOverrun()) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

std::vector<uint8_t> Snapshot(const FONT& font, const GLYPH& glyph) {
  int32_t length = 0;
  uint8_t* block = WriteUndoSnapshot(&font, &glyph, &length);
  if (block == nullptr) std::abort();
  std::vector<uint8_t> out(block, block + length);
  delete[] block;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FONT font(0);
  font.design_space->AddAxis("Weight");
  font.guides = new GLYPH_GUIDES(2);
  const SHINT guide[2] = {SHINT(100, 0), SHINT(120, 0)};
  font.guides->horizontalGuides->Append(guide, 1);
  GUIDE_EXTRA* none = nullptr;
  font.guides->horizontalExtras.Append(&none, 1);
  font.info.blue_values_num = 2;
  font.measurement = 250;

  const std::vector<uint8_t> before = Context(font);
  std::vector<uint8_t> input(data, data + size);
  uint16_t changes = 0;
  READ_ERROR error;
  GLYPH* glyph = ReadUndoSnapshot(&font, input.data(), int32_t(input.size()), &changes, &error);
  if (glyph == nullptr) {
    // A block that says it holds no glyph may still carry a context; any
    // other block that gives no glyph was refused and changed nothing, and
    // says why and where.
    if (!input.empty() && input[0] == 0 && !error.IsSet()) return 0;
    if (changes != 0 || Context(font) != before) std::abort();
    if (!error.IsSet() || error.reason == 0 || error.offset > int64_t(size)) std::abort();
    return 0;
  }
  if (error.IsSet()) std::abort();
  // Reading normalises (duplicate Unicode values, text ends); from then on
  // a snapshot reads back to itself.
  const std::vector<uint8_t> once = Snapshot(font, *glyph);
  delete glyph;
  GLYPH* again = ReadUndoSnapshot(&font, once.data(), int32_t(once.size()), nullptr);
  if (again == nullptr) std::abort();
  const std::vector<uint8_t> twice = Snapshot(font, *again);
  delete again;
  if (twice != once) std::abort();
  return 0;
}
