// Native font files from outside: a file that breaks the format must be
// refused with nothing left behind; one that is accepted gives a font that
// writes back to a file which reads again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "platform/core/string_table.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  TTF_FILE_RAM in(static_cast<const void*>(bytes), int32_t(size));
  VFB_READER reader(&in);
  FONT* font = nullptr;
  FONT* second = nullptr;
  if (!reader.ReadFont(&font, &second, 0)) {
    Check(font == nullptr && second == nullptr);
    // The refusal says why and where: a byte of the file, a worded reason.
    const READ_ERROR& e = reader.GetReadError();
    Check(e.IsSet() && e.offset >= 0 && e.offset <= int64_t(size));
    Check(e.reason == 0 || HasString(e.reason));
    return 0;
  }
  TTF_FILE_RAM out(1024);
  VFB_WRITER writer(&out);
  Check(writer.WriteFont(font, nullptr));
  TTF_FILE_RAM again(static_cast<const void*>(out.GetData()), out.Length());
  VFB_READER rereader(&again);
  FONT* copy = nullptr;
  Check(rereader.ReadFont(&copy, nullptr, 0) != 0);
  delete copy;
  delete font;
  delete second;
  return 0;
}
