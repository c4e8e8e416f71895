// Decodes arbitrary bytes through every read operation of the byte stream.
// The first bytes of the input steer which operation comes next; the stream
// must never read outside the data, must report a read past the end as an
// overrun, and every number it decodes must encode back to a stream that
// reads the same value.
#include "model/base/bytestream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exact-size heap copy, so that any read past the end is caught.
  std::vector<uint8_t> input(data, data + size);
  BYTESTREAM r;
  r.OpenRead(input.data(), int32_t(input.size()));

  BYTESTREAM echo;
  echo.growable = 1;
  std::vector<int32_t> numbers;
  char text[256];
  uint8_t block[512];

  for (int step = 0; step < 4096 && !r.IsOverrun(); ++step) {
    int32_t before = r.GetLength();
    switch (r.ReadByte() % 5) {
      case 0: {
        int32_t v = r.ReadInt();
        if (!r.IsOverrun()) {
          numbers.push_back(v);
          echo.WriteInt(v);
        }
        break;
      }
      case 1: {
        int32_t maxChars = r.ReadByte() % 256;
        r.ReadString(text, maxChars);
        if (std::strlen(text) > size_t(maxChars)) std::abort();
        break;
      }
      case 2:
        r.ReadString(nullptr, 31);
        break;
      case 3: {
        int32_t n = r.ReadInt();
        r.ReadBytes(n >= 0 && n <= int32_t(sizeof block) ? block : nullptr, n);
        break;
      }
      default:
        r.ReadByte();
        break;
    }
    if (r.GetLength() < before) std::abort();
  }
  // Once overrun, every read answers zero and the stream stays overrun.
  if (r.IsOverrun()) {
    if (r.ReadByte() != 0 || r.ReadInt() != 0 || !r.IsOverrun()) std::abort();
  } else if (r.GetLength() > r.GetSize()) {
    std::abort();
  }

  BYTESTREAM back;
  back.OpenRead(echo.GetStart(), echo.GetLength());
  for (int32_t v : numbers)
    if (back.ReadInt() != v) std::abort();
  if (back.IsOverrun() || back.GetRemaining() != 0) std::abort();
  return 0;
}
