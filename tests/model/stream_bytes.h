// Byte helpers shared by the tests of the model's stream forms.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/base/bytestream.h"

namespace stream_test {

using Bytes = std::vector<uint8_t>;

// What was written to the stream so far.
inline Bytes Written(const BYTESTREAM& s) { return Bytes(s.GetStart(), s.GetStart() + s.GetLength()); }

// A stream over an exact-size copy of the bytes, so that reads past the end
// are caught.
struct Input {
  Bytes bytes;
  BYTESTREAM stream;
  explicit Input(Bytes b) : bytes(std::move(b)) { stream.OpenRead(bytes.data(), int32_t(bytes.size())); }
};

// Builds stream bytes from ints, raw bytes and strings.
struct Builder {
  BYTESTREAM s;
  Builder() { s.growable = 1; }
  Builder& Int(int32_t v) { s.WriteInt(v); return *this; }
  Builder& Byte(int32_t v) { s.WriteByte(v); return *this; }
  Builder& Str(const char* t) { s.WriteString(t); return *this; }
  Bytes Done() const { return Written(s); }
};

}  // namespace stream_test
