// Helpers of the native-file tests: packed payloads, records by tag, and
// whole files written to and read from memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_records.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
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

// Each record of framed bytes from `from` on: its tag and where it begins.
// Read by hand from the framing (a 16-bit tag and length, little-endian; a
// tag with bit 15 set has 16 more bits of length after them), apart from
// the reader under test.
struct FramedRecord {
  int32_t tag;
  size_t offset;
};
inline std::vector<FramedRecord> FramedRecords(const Bytes& b, size_t from = 0) {
  std::vector<FramedRecord> out;
  size_t at = from;
  while (at + 4 <= b.size()) {
    const size_t start = at;
    uint32_t tag = b[at] | (b[at + 1] << 8);
    uint32_t length = b[at + 2] | (b[at + 3] << 8);
    at += 4;
    if (tag & 0x8000) {
      tag &= 0x7fff;
      length |= uint32_t(b[at] | (b[at + 1] << 8)) << 16;
      at += 2;
    }
    out.push_back({int32_t(tag), start});
    at += length;
  }
  return out;
}

// The font written as a whole file in memory; `stamp` is the writer's view
// stamp (-1 none).
inline Bytes WriteToMemory(FONT* font, int32_t stamp = -1) {
  TTF_FILE_RAM ram(256);
  VFB_WRITER writer(&ram);
  writer.stamp = stamp;
  EXPECT_TRUE(writer.WriteFont(font, nullptr));
  return Bytes(ram.GetData(), ram.GetData() + ram.Length());
}

// Reads bytes into a new font; null on failure.
inline std::unique_ptr<FONT> ReadFromMemory(const Bytes& bytes, int32_t flags = 0, int32_t* stamp = nullptr) {
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  FONT* font = nullptr;
  int32_t ok = reader.ReadFont(&font, nullptr, flags);
  if (!ok) {
    EXPECT_EQ(font, nullptr) << "a failed read leaves nothing behind";
    return nullptr;
  }
  if (stamp) *stamp = reader.stamp;
  return std::unique_ptr<FONT>(font);
}

}  // namespace vfbtest
