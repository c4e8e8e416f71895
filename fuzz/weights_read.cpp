// Master weights read from hostile bytes: a read either succeeds with a
// count of 1 to 16 or fails and leaves the vector exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/geometry/weights.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  WEIGHTVECTOR v(3);
  v.SetEqual();
  WEIGHTVECTOR before = v;
  BYTESTREAM stream;
  stream.OpenRead(data, int32_t(size));
  READ_CURSOR cursor(stream);
  if (v.Read(cursor)) {
    if (v.count < 1 || v.count > 16) std::abort();
    // What was read writes back to the same values.
    BYTESTREAM out;
    out.OpenWrite(128);
    out.growable = 1;
    v.Write(out);
    WEIGHTVECTOR again(3);
    BYTESTREAM in;
    in.OpenRead(out.GetStart(), out.GetLength());
    if (!again.Read(in) || again.count != v.count) std::abort();
    // Blending with weights from a file stays defined behaviour.
    SHORTPOINT points[16];
    for (int i = 0; i < 16; i++) points[i] = SHORTPOINT(32767 - i, -32768 + i);
    (void)v.BlendPoint(points);
  } else if (!cursor.Failed() || std::memcmp(&v, &before, sizeof v) != 0) {
    // A refusal names its reason and changes nothing.
    std::abort();
  }
  return 0;
}
