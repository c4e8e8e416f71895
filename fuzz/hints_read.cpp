// Hints, replacement table and links read from hostile bytes. The first byte
// picks the master count (1, 2, 4, 8 or 16); the rest is the hint stream
// followed by the link stream. A failed read must leave the object exactly
// as it was; a successful one must write back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/glyph/hints.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

std::vector<uint8_t> Snapshot(const GLYPH_HINTS& h) {
  BYTESTREAM s;
  s.OpenWrite(256);
  s.growable = 1;
  h.Write(s);
  h.WriteLinks(s);
  if (s.IsOverrun()) std::abort();
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

void Prefill(GLYPH_HINTS& h) {
  std::vector<SHINT> hint(size_t(h.masters), SHINT(100, 50));
  h.horizontalHints->Append(hint.data(), 1);
  HLINK link(3, 7);
  h.verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  h.verticalLinks->Append(&link, 1);
  REPLACERECORD end(255, 12);
  h.replaceTable.Append(&end, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const int32_t masters = 1 << (data[0] % 5);
  // An exact-size heap copy, so that a read past the end is caught.
  std::vector<uint8_t> input(data + 1, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));

  GLYPH_HINTS h(masters);
  Prefill(h);
  std::vector<uint8_t> before = Snapshot(h);
  // A refusal names its reason; one that changed the hints or gave none is
  // a fault.
  READ_CURSOR cursor(stream);
  if (!h.Read(cursor)) {
    if (!cursor.Failed() || Snapshot(h) != before) std::abort();
    return 0;
  }
  before = Snapshot(h);
  if (!h.ReadLinks(cursor)) {
    if (!cursor.Failed() || Snapshot(h) != before) std::abort();
    return 0;
  }

  // Read back what was read: the same bytes again.
  std::vector<uint8_t> written = Snapshot(h);
  GLYPH_HINTS again(masters);
  BYTESTREAM in;
  in.OpenRead(written.data(), int32_t(written.size()));
  if (!again.Read(in) || !again.ReadLinks(in) || Snapshot(again) != written) std::abort();

  // The searches over a table from a file stay in bounds.
  int32_t hc, vc;
  h.CountHints(hc, vc);
  for (int32_t node : {0, 1, 12, -1, INT32_MAX, INT32_MIN}) {
    (void)h.FindReplaceGroup(node);
    (void)h.FindReplacePoint(node);
    (void)h.FindReplaceRecord(1, node, 0);
  }
  GLYPH_HINTS one(h, 0, nullptr);
  GLYPH_HINTS sum(1);
  sum.AppendFrom(&one, 1000);
  return 0;
}
