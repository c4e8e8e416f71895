// The payload helpers of the font-level group readers and writers: a writer
// that assembles packed payloads in one reused stream and hands each record
// to a sink, stopping at the first failure, and a reader over one record's
// payload that bounds every count by the bytes that remain.
#pragma once
#include <cstdint>
#include <cstring>

#include "files/native/vfb_records.h"
#include "model/base/bytestream.h"

namespace vfb {

class PAYLOAD_WRITER {
 public:
  explicit PAYLOAD_WRITER(VFB_RECORD_SINK& sink) : sink(sink) { s.growable = 1; }

  VFB_RECORD_SINK& sink;
  BYTESTREAM s;   // the packed payload being assembled
  bool ok = true;  // false after the first record that failed

  void Raw(int32_t tag, const void* data, int32_t n) {
    if (ok && !sink.Record(tag, data, n)) ok = false;
  }
  void Empty(int32_t tag) { Raw(tag, nullptr, 0); }
  // The text's bytes up to its terminator; none gives an empty record.
  void Text(int32_t tag, const char* text) {
    Raw(tag, text, text != nullptr ? int32_t(std::strlen(text)) : 0);
  }
  void U16(int32_t tag, uint32_t v) {
    uint8_t b[2];
    PutU16(b, v);
    Raw(tag, b, 2);
  }
  void I32(int32_t tag, int32_t v) {
    uint8_t b[4];
    PutU32(b, uint32_t(v));
    Raw(tag, b, 4);
  }
  void Double(int32_t tag, double v) {
    uint8_t b[8];
    PutDouble(b, v);
    Raw(tag, b, 8);
  }
  // Starts a packed payload.
  BYTESTREAM& Begin() {
    s.Rewind();
    return s;
  }
  // Writes the assembled payload; a payload that could not be assembled
  // (memory ran out) fails the write.
  void Packed(int32_t tag) {
    if (s.IsOverrun()) {
      ok = false;
      return;
    }
    Raw(tag, s.GetStart(), s.GetLength());
  }
};

class PAYLOAD_READER {
 public:
  PAYLOAD_READER(const uint8_t* payload, int32_t length) { s.OpenRead(payload, length); }

  BYTESTREAM s;

  // Reads a count of items that take at least minBytes bytes each (the
  // stream's counted read). A negative count is an empty list (0); a count
  // the remaining bytes cannot hold, or a stream already run past its end,
  // gives -1 and leaves the stream overrun.
  int32_t Count(int32_t minBytes) {
    int32_t n = s.ReadCount(minBytes, INT32_MAX, true);
    return s.IsOverrun() ? -1 : n;
  }
};

}  // namespace vfb
