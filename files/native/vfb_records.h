// The record level of the native font file as the font-level groups see it.
// A group writer hands each record (tag and payload) to a VFB_RECORD_SINK;
// a group reader takes records one at a time from a VFB_RECORD_SOURCE. The
// file's reader and writer stand behind both (VFB_READER_RECORDS,
// VFB_WRITER_RECORDS); VFB_MEMORY_RECORDS frames records in memory exactly
// as the file does (tests, fuzzing).
//
// The little-endian helpers read and write the fixed-width payloads field by
// field, never through a struct or host byte order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/base/read_error.h"

class VFB_RECORD_SINK {
 public:
  virtual ~VFB_RECORD_SINK() = default;
  // One record; false when it could not be written.
  virtual bool Record(int32_t tag, const void* data, int32_t length) = 0;
};

class VFB_RECORD_SOURCE {
 public:
  virtual ~VFB_RECORD_SOURCE() = default;
  // The next record: its tag, its whole payload (valid until the next call)
  // and its length. False when no complete record could be read.
  virtual bool Next(int32_t& tag, const uint8_t*& payload, int32_t& length) = 0;
  // Where the last payload Next gave begins: in the file, or in the bytes.
  virtual int64_t PayloadOffset() const = 0;

  // The fault a record's reader named in its cursor (its record, byte,
  // item and reason) when it refused the record; the group reader's caller
  // hands it on.
  READ_ERROR fault;
};

// Records framed as in the file: a 16-bit tag and a 16-bit length, or for a
// payload above 65535 bytes the tag with bit 15 set and a 32-bit length.
class VFB_MEMORY_RECORDS : public VFB_RECORD_SINK, public VFB_RECORD_SOURCE {
 public:
  std::vector<uint8_t> bytes;
  size_t position = 0;  // where Next reads

  VFB_MEMORY_RECORDS() = default;
  VFB_MEMORY_RECORDS(const uint8_t* data, size_t size) : bytes(data, data + size) {}

  // A tag outside 0..32767 or a negative length is refused.
  bool Record(int32_t tag, const void* data, int32_t length) override;
  // False at the end or when a header or payload is cut short.
  bool Next(int32_t& tag, const uint8_t*& payload, int32_t& length) override;
  int64_t PayloadOffset() const override { return int64_t(payloadOffset); }

 private:
  size_t payloadOffset = 0;
};

class VFB_READER;
class VFB_WRITER;

// Records from the native file through its reader: each payload is read
// whole (bounded by what the file still holds) into the reader's buffer.
class VFB_READER_RECORDS : public VFB_RECORD_SOURCE {
 public:
  explicit VFB_READER_RECORDS(VFB_READER& reader) : reader(reader) {}
  bool Next(int32_t& tag, const uint8_t*& payload, int32_t& length) override;
  int64_t PayloadOffset() const override;

  VFB_READER& reader;
};

// Records into the native file through its writer.
class VFB_WRITER_RECORDS : public VFB_RECORD_SINK {
 public:
  explicit VFB_WRITER_RECORDS(VFB_WRITER& writer) : writer(writer) {}
  bool Record(int32_t tag, const void* data, int32_t length) override;

  VFB_WRITER& writer;
};

namespace vfb {

inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) { return int32_t(GetU32(p)); }
double GetDouble(const uint8_t* p);

inline void PutU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutDouble(uint8_t* p, double v);

}  // namespace vfb
