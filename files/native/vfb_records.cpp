/*
 * Implements the little-endian double helpers and three record endpoints: a byte buffer that
 * frames and unframes records exactly as the file does, a source that pulls records through
 * VFB_READER, and a sink that pushes them through VFB_WRITER. Each Next first sets tag 2, length 0
 * and a null payload, so a false return leaves the end-record values.
 */
#include "files/native/vfb_records.h"

#include <cstring>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"

namespace vfb {

double GetDouble(const uint8_t* p) {
  uint64_t bits = 0;
  // Bytes 7 down to 0 are shifted in, so p[0] is the lowest byte. The double takes the bits by
  // memcpy, with no numeric conversion.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void PutDouble(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(bits >> (8 * i));
}

}  // namespace vfb

bool VFB_MEMORY_RECORDS::Record(int32_t tag, const void* data, int32_t length) {
  if (tag < 0 || tag > 0x7fff || length < 0) return false;
  uint8_t header[6];
  size_t n = 4;
  // 65535 still uses the short form; 65536 takes the six-byte header.
  if (length > 0xffff) {
    vfb::PutU16(header, uint32_t(tag) | 0x8000);
    vfb::PutU32(header + 2, uint32_t(length));
    n = 6;
  } else {
    vfb::PutU16(header, uint32_t(tag));
    vfb::PutU16(header + 2, uint32_t(length));
  }
  bytes.insert(bytes.end(), header, header + n);
  if (length > 0) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // A null source with a positive length writes that many zero bytes.
    if (p == nullptr)
      bytes.insert(bytes.end(), size_t(length), uint8_t(0));
    else
      bytes.insert(bytes.end(), p, p + length);
  }
  return true;
}

bool VFB_MEMORY_RECORDS::Next(int32_t& tag, const uint8_t*& payload, int32_t& length) {
  tag = 2;
  length = 0;
  payload = nullptr;
  size_t left = position <= bytes.size() ? bytes.size() - position : 0;
  if (left < 4) return false;
  const uint8_t* p = bytes.data() + position;
  uint32_t t = vfb::GetU16(p);
  uint32_t n = vfb::GetU16(p + 2);
  size_t head = 4;
  if (t & 0x8000) {
    if (left < 6) return false;
    t &= 0x7fff;
    n |= uint32_t(vfb::GetU16(p + 4)) << 16;
    head = 6;
  }
  // The payload must lie wholly within the bytes and fit an int32_t length. Otherwise the call
  // answers false and position does not move.
  if (n > left - head || n > 0x7fffffffu) return false;
  tag = int32_t(t);
  length = int32_t(n);
  payload = p + head;
  payloadOffset = position + head;
  position += head + n;
  return true;
}

bool VFB_READER_RECORDS::Next(int32_t& tag, const uint8_t*& payload, int32_t& length) {
  tag = 2;
  length = 0;
  payload = nullptr;
  uint16_t t;
  uint32_t n;
  if (!reader.ReadTag(t, n)) return false;
  // Lengths above INT32_MAX cannot be given as int32_t, so they fail the reader instead of being
  // truncated.
  if (n > 0x7fffffffu) {
    reader.Fail(kReadErrorBadData, kReasonRecordTooLong);
    return false;
  }
  if (!reader.ReadPayload(n)) return false;
  tag = t;
  length = int32_t(n);
  // The payload points into the reader's buffer, which the next ReadPayload may reuse or resize.
  payload = reader.payload.GetStart();
  return true;
}

int64_t VFB_READER_RECORDS::PayloadOffset() const { return reader.PayloadStart(); }

bool VFB_WRITER_RECORDS::Record(int32_t tag, const void* data, int32_t length) {
  // An out-of-range tag or negative length also fails the writer itself, so its state shows the
  // failure.
  if (tag < 0 || tag > 0x7fff || length < 0) {
    writer.Fail();
    return false;
  }
  return writer.WriteRecord(uint16_t(tag), data, uint32_t(length));
}
