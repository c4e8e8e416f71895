// A run of native-file glyph records (current records and older glyph
// groups) read as the whole-font reader hands them on, and written back;
// shared by the glyph-record tests and their fuzz target.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/native/vfb_glyph_records.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/glyph/glyph.h"

namespace glyph_record_run {

// A glyph list that owns its glyphs.
struct OwnedList {
  GLYPH_LIST list;
  ~OwnedList() {
    for (int32_t i = 0; i < list.count; i++) delete list.data[i];
  }
};

// Glyph records to the glyph-record reader, older groups to their reader,
// anything else passed over; false at the first record that fails.
inline bool ReadAll(const uint8_t* data, size_t size, GLYPH_LIST& glyphs, int32_t imagesInverted = 1) {
  TTF_FILE_RAM ram(static_cast<const void*>(data), int32_t(size));
  VFB_READER reader(&ram);
  reader.imagesInverted = imagesInverted;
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

inline bool ReadAll(const std::vector<uint8_t>& bytes, GLYPH_LIST& glyphs, int32_t imagesInverted = 1) {
  return ReadAll(bytes.data(), bytes.size(), glyphs, imagesInverted);
}

// The glyphs' records (`second` in the second font's form) into `bytes`;
// false when the writer fails.
inline bool WriteAll(const GLYPH_LIST& glyphs, bool second, std::vector<uint8_t>* bytes) {
  TTF_FILE_RAM ram(64);
  VFB_WRITER writer(&ram);
  const bool ok = VfbWriteGlyphRecords(writer, glyphs, second) == 1;
  bytes->assign(ram.GetData(), ram.GetData() + ram.Length());
  return ok;
}

}  // namespace glyph_record_run
