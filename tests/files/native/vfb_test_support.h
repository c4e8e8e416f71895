// Helpers of the native-file group tests: packed payloads, records by tag,
// and a font whose encodings the tests may create and delete.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/native/vfb_records.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/base/bytestream.h"

namespace vfbtest {

using Bytes = std::vector<uint8_t>;

// Packed payload built from items: ints (packed), raw bytes and strings.
struct Packed {
  BYTESTREAM s;
  Packed() { s.growable = 1; }
  Packed& Int(int32_t v) {
    s.WriteInt(v);
    return *this;
  }
  Packed& Ints(std::initializer_list<int32_t> values) {
    for (int32_t v : values) s.WriteInt(v);
    return *this;
  }
  Packed& Byte(int32_t v) {
    s.WriteByte(v);
    return *this;
  }
  Packed& Raw(const std::string& bytes) {
    s.WriteBytes(bytes.data(), int32_t(bytes.size()));
    return *this;
  }
  Packed& Str(const char* text) {
    s.WriteString(text);
    return *this;
  }
  Bytes Get() const { return Bytes(s.GetStart(), s.GetStart() + s.GetLength()); }
};

inline Bytes U16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end()); }

struct Record {
  int32_t tag;
  Bytes payload;
};

// Every record of a framed byte run, in order.
inline std::vector<Record> Split(const std::vector<uint8_t>& bytes) {
  VFB_MEMORY_RECORDS source(bytes.data(), bytes.size());
  std::vector<Record> out;
  int32_t tag, length;
  const uint8_t* payload;
  while (source.Next(tag, payload, length)) out.push_back({tag, Bytes(payload, payload + length)});
  return out;
}

inline std::vector<Record> WithTag(const std::vector<Record>& records, int32_t tag) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (r.tag == tag) out.push_back(r);
  return out;
}

// Frames records into a byte run.
inline VFB_MEMORY_RECORDS Frame(const std::vector<Record>& records) {
  VFB_MEMORY_RECORDS out;
  for (const Record& r : records) out.Record(r.tag, r.payload.data(), int32_t(r.payload.size()));
  return out;
}

}  // namespace vfbtest
