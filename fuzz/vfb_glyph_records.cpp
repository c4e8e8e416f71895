// Reads arbitrary bytes as a run of native-file glyph records (current
// records and older glyph groups), as the whole-font reader hands them on.
// Nothing may crash; a run that is accepted must write out, read back and
// write out again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/native/vfb_glyph_records.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"

namespace {

struct OwnedList {
  GLYPH_LIST list;
  ~OwnedList() {
    for (int32_t i = 0; i < list.count; i++) delete list.data[i];
  }
};

bool ReadAll(const uint8_t* data, size_t size, GLYPH_LIST& glyphs) {
  TTF_FILE_RAM ram(static_cast<const void*>(data), int32_t(size));
  VFB_READER reader(&ram);
  VFB_GLYPH_RECORDS_READER records;
  while (reader.Remaining() > 0) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!reader.ReadTag(tag, length)) return false;
    if (tag == kVfbGlyphGroupBegin || tag == kVfbSecondGlyphGroupBegin) {
      GLYPH* g = nullptr;
      if (!VfbReadGlyphGroup(reader, &g)) return false;
      glyphs.Append(&g, 1);
    } else if (VFB_GLYPH_RECORDS_READER::IsGlyphRecord(tag)) {
      if (!records.ReadRecord(reader, tag, length, glyphs)) return false;
    } else if (!reader.Skip(length)) {
      return false;
    }
  }
  return reader.IsGood();
}

std::vector<uint8_t> WriteAll(const GLYPH_LIST& glyphs) {
  TTF_FILE_RAM ram(64);
  VFB_WRITER writer(&ram);
  if (!VfbWriteGlyphRecords(writer, glyphs, false)) std::abort();
  return std::vector<uint8_t>(ram.GetData(), ram.GetData() + ram.Length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  OwnedList first;
  if (!ReadAll(data, size, first.list)) return 0;
  const std::vector<uint8_t> once = WriteAll(first.list);
  if (once.empty()) return 0;  // no glyph record: nothing to read back
  OwnedList second;
  if (!ReadAll(once.data(), once.size(), second.list)) std::abort();
  if (WriteAll(second.list) != once) std::abort();
  return 0;
}
