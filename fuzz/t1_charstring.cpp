// Decrypted charstrings through the interpreter. The first byte chooses the
// master count (1, 2, 4 or 16); the rest is the charstring, and also
// subroutines 0 to 4, so that calls, recursion, flex and blends meet
// whatever the bytes hold.
#include <cstdint>
#include <memory>

#include "formats/type1/t1_reader.h"
#include "model/glyph/glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 4096) return 0;
  static const int32_t kMasters[4] = {1, 2, 4, 16};
  T1_READER reader(static_cast<TTF_FILE*>(nullptr));
  reader.SetCharStringContext(kMasters[bytes[0] & 3], 0);
  const uint8_t* program = bytes + 1;
  const int32_t length = static_cast<int32_t>(size - 1);
  for (int32_t n = 0; n < 5; n++) reader.AddSubr(n, program + (n < length ? n : 0), n < length ? length - n : 0);
  std::unique_ptr<GLYPH> glyph(reader.ReadGlyph(program, length, 0));
  return 0;
}
