// Outline streams from outside (native files, the clipboard, undo data):
// a stream that breaks the format must be refused with the contour left as
// it was; one that is accepted must give a sound outline that every query
// can walk and that writes back to a stream reading the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/geometry/rect.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/outline/contour.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Prefill(CONTOUR& c) {
  NODE_BUFFER b;
  b->Set(2, nMOVE | nSELECTED, nullptr);
  c.AddNode(b.Node());
  b->Set(2, nCURVE, nullptr);
  c.AddNode(b.Node());
  c.BuildIndex();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  CONTOUR c(2);
  Prefill(c);
  const std::vector<uint8_t> before(c.data, c.data + c.used);
  uint8_t* block = c.data;

  BYTESTREAM stream;
  stream.OpenRead(bytes, int32_t(size));
  // As a record at byte 1000 of a file: a refusal names its reason and a
  // byte of the record.
  READ_CURSOR cursor(stream, kReadPartGlyphRecord, 2001, 1000);
  if (!c.Read(cursor)) {
    const READ_ERROR& e = cursor.Error();
    Check(e.reason != 0 && e.record == 2001 && e.offset >= 1000 && e.offset <= 1000 + int64_t(size));
    Check(c.data == block && c.masterCount == 2 && c.nodeCount == 2 && c.indexValid);
    Check(std::vector<uint8_t>(c.data, c.data + c.used) == before);
    return 0;
  }

  // Walk the outline every way the editor does.
  SHORTRECT bounds;
  c.GetBounds(&bounds, -1);
  c.CountSegments();
  c.CountContours(-1);
  for (int32_t i = 0; i < c.nodeCount && i < 64; i++) {
    c.IsClosedContour(-1, i, c.GetNode(i));
    c.GetContourEnd(i);
  }
  Check(!cursor.Failed());
  if (!c.ReadSelection(cursor) || !c.ReadFlagBits(cursor)) Check(cursor.Error().reason == kReasonNodeBits);
  auto marked = c.ExtractMarkedContours();
  c.RemoveSmallContours(0, 3);

  // What was accepted writes back and reads the same.
  BYTESTREAM out;
  out.OpenWrite(256);
  out.growable = 1;
  c.Write(&out);
  CONTOUR again(1);
  BYTESTREAM in;
  in.OpenRead(out.GetStart(), out.GetLength());
  Check(again.Read(&in) == 1);
  Check(again.masterCount == c.masterCount && again.nodeCount == c.nodeCount && again.used == c.used);
  return 0;
}
