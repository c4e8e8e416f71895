// The records of a native file's header group as a damaged file could hold
// them (framed as in the file, the begin record already read), read into a
// fresh font. A group that reads must write again and read back.
#include <cstdint>
#include <cstdlib>

#include "files/native/vfb_header_group.h"
#include "files/native/vfb_records.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  VFB_MEMORY_RECORDS in(data, size);
  FONT font(0);
  VFB_HEADER_STATE state;
  if (ReadHeaderGroup(in, font, state) != 1) return 0;
  VFB_MEMORY_RECORDS out;
  if (WriteHeaderGroup(out, font) != 1) std::abort();
  int32_t tag, length;
  const uint8_t* payload;
  if (!out.Next(tag, payload, length) || tag != VFB_TAG_HEADER_BEGIN) std::abort();
  FONT again(0);
  VFB_HEADER_STATE againState;
  if (ReadHeaderGroup(out, again, againState) != 1) std::abort();
  if (again.design_space->master_count != font.design_space->master_count) std::abort();
  return 0;
}
