// The hinting parameter block's reader on hostile bytes: only a cut payload
// is refused, and whatever was read, written and read again gives the same
// block and the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/options/hinting_params.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM in;
  in.OpenRead(input.data(), int32_t(input.size()));
  HINTING_PARAMS block;
  HINTING_PARAMS_READ_ERROR error = HINTING_PARAMS_READ_OK;
  READ_CURSOR cursor(in);
  if (block.Read(cursor, &error) != (error != HINTING_PARAMS_READ_TRUNCATED)) std::abort();
  // Only a cut value is a fault, and it lies within the input.
  if (cursor.Failed() != (error == HINTING_PARAMS_READ_TRUNCATED)) std::abort();
  if (cursor.Failed() && (cursor.Error().reason != kReasonHintingParam || cursor.Error().offset > int64_t(size)))
    std::abort();
  BYTESTREAM out;
  out.growable = 1;
  if (!block.Write(out)) std::abort();
  std::vector<uint8_t> written(out.GetStart(), out.GetStart() + out.GetLength());
  BYTESTREAM again;
  again.OpenRead(written.data(), int32_t(written.size()));
  HINTING_PARAMS back;
  if (!back.Read(again, nullptr) || !back.Equals(block)) std::abort();
  BYTESTREAM out2;
  out2.growable = 1;
  back.Write(out2);
  if (out2.GetLength() != out.GetLength() ||
      std::vector<uint8_t>(out2.GetStart(), out2.GetStart() + out2.GetLength()) != written)
    std::abort();
  return 0;
}
