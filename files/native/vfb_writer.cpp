/*
 * Frames data as records, each a little-endian tag-and-length header followed by its bytes. A
 * record goes either straight to the stream or into an in-memory block that FlushBlock later hands
 * to the stream. The Write and Block families share the header encoder and the `payload` buffer: a
 * caller packs bytes into `payload`, then frames them with WritePayload or BlockPayload. The error
 * flag is sticky. A short write, a payload overrun, a null stream or a failed allocation sets it,
 * and every later call then fails through IsGood.
 */
#include "files/native/vfb_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/truetype/ttf_file.h"

namespace {

constexpr int32_t kHeaderSize = 44;
// Largest single Write call (2^30 bytes), so each piece fits the int32_t count the stream takes.
constexpr uint32_t kChunk = 1u << 30;

// A record header in its short or long form; the size used.
int EncodeTag(uint16_t tag, uint32_t length, uint8_t out[6]) {
  // Short form: tag, then length, each a 16-bit little-endian value. Long form: bit 15 of the tag
  // is set and the length takes 32 bits. For example, tag 5 with length 70000 gives 05 80 70 11 01
  // 00.
  if (length <= 0xffff) {
    out[0] = uint8_t(tag);
    out[1] = uint8_t(tag >> 8);
    out[2] = uint8_t(length);
    out[3] = uint8_t(length >> 8);
    return 4;
  }
  uint16_t t = uint16_t(tag | 0x8000);
  out[0] = uint8_t(t);
  out[1] = uint8_t(t >> 8);
  out[2] = uint8_t(length);
  out[3] = uint8_t(length >> 8);
  out[4] = uint8_t(length >> 16);
  out[5] = uint8_t(length >> 24);
  return 6;
}

}  // namespace

VFB_WRITER::VFB_WRITER(const char* filePath, int32_t mode)
    : stream(new TTF_FILE_BUFFERED(filePath, mode)), ownsStream(true) {
  // Copying at most kPathSize - 1 bytes leaves the zero-initialised array's last byte as
  // terminator, so a longer path is cut short.
  if (filePath) std::strncpy(path, filePath, kPathSize - 1);
  Init();
}

VFB_WRITER::VFB_WRITER(TTF_FILE* callerStream) : stream(callerStream) {
  // Setting error here makes every later write fail through IsGood instead of dereferencing a null
  // stream.
  if (!stream) error = 1;
  Init();
}

VFB_WRITER::~VFB_WRITER() {
  // Only the stream opened by the path constructor is deleted; a caller's stream stays open and
  // alive.
  if (ownsStream) delete stream;
}

void VFB_WRITER::Init() {
  // Marking the payload growable lets packed data pass the initial 30000 bytes; reserve only
  // pre-sizes the block, which grows anyway.
  payload.OpenWrite(kInitialBuffer);
  payload.growable = 1;
  block.reserve(kInitialBuffer);
}

bool VFB_WRITER::IsGood() const { return stream && stream->IsOk() && error == 0; }

void VFB_WRITER::Close() {
  if (stream) stream->Close();
}

bool VFB_WRITER::WriteHeader() {
  // Only the first nine bytes are given, the ninth being the header size itself; aggregate
  // initialisation zeroes the other 35.
  uint8_t header[kHeaderSize] = {0x1A, 'W', 'V', 'Q', 0x31, 0x30, 3, 0, kHeaderSize};
  return WriteBytes(header, kHeaderSize);
}

bool VFB_WRITER::WriteBytes(const void* data, uint32_t n) {
  // A zero-length write touches nothing and reports the current state, so an empty record needs no
  // data pointer.
  if (n == 0) return IsGood();
  if (!IsGood() || !data) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  uint32_t done = 0;
  while (done < n) {
    int32_t want = int32_t(std::min(n - done, kChunk));
    int32_t wrote = stream->Write(bytes + done, want);
    // A short write sets the sticky error, so the rest of the file is not written after a gap.
    if (wrote != want) {
      error = 1;
      return false;
    }
    done += uint32_t(wrote);
  }
  return IsGood();
}

bool VFB_WRITER::WriteTag(uint16_t tag, uint32_t length) {
  uint8_t head[6];
  return WriteBytes(head, uint32_t(EncodeTag(tag, length, head)));
}

bool VFB_WRITER::WriteRecord(uint16_t tag, const void* data, uint32_t n) {
  if (!WriteTag(tag, n)) return false;
  return WriteBytes(data, n);
}

bool VFB_WRITER::WriteStringRecord(uint16_t tag, const char* text) {
  // A null text gives length 0, so only the record header is written.
  uint32_t n = text ? uint32_t(std::strlen(text)) : 0;
  return WriteRecord(tag, text, n);
}

bool VFB_WRITER::WriteShortRecord(uint16_t tag, int16_t value) {
  uint8_t bytes[2] = {uint8_t(uint16_t(value)), uint8_t(uint16_t(value) >> 8)};
  return WriteRecord(tag, bytes, 2);
}

bool VFB_WRITER::WriteLongRecord(uint16_t tag, int32_t value) {
  uint32_t u = uint32_t(value);
  uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  return WriteRecord(tag, bytes, 4);
}

bool VFB_WRITER::WriteDoubleRecord(uint16_t tag, double value) {
  uint64_t u;
  // memcpy takes the double's bit pattern; the loop then emits it lowest byte first.
  std::memcpy(&u, &value, 8);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(u >> (8 * i));
  return WriteRecord(tag, bytes, 8);
}

bool VFB_WRITER::WritePayload(uint16_t tag) {
  // An overrun payload holds fewer bytes than were packed, so it is refused rather than written
  // truncated.
  if (payload.IsOverrun()) {
    error = 1;
    return false;
  }
  return WriteRecord(tag, payload.GetStart(), uint32_t(payload.GetLength()));
}

void VFB_WRITER::BeginBlock() { block.clear(); }

bool VFB_WRITER::BlockBytes(const void* data, uint32_t n) {
  if (n == 0) return IsGood();
  if (!IsGood() || !data) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  try {
    // Catching bad_alloc turns an allocation failure on a huge block into the sticky error instead
    // of an exception.
    block.insert(block.end(), bytes, bytes + n);
  } catch (const std::bad_alloc&) {
    error = 1;
    return false;
  }
  return true;
}

bool VFB_WRITER::BlockTag(uint16_t tag, uint32_t length) {
  uint8_t head[6];
  return BlockBytes(head, uint32_t(EncodeTag(tag, length, head)));
}

bool VFB_WRITER::BlockRecord(uint16_t tag, const void* data, uint32_t n) {
  if (!BlockTag(tag, n)) return false;
  return BlockBytes(data, n);
}

bool VFB_WRITER::BlockStringRecord(uint16_t tag, const char* text) {
  uint32_t n = text ? uint32_t(std::strlen(text)) : 0;
  return BlockRecord(tag, text, n);
}

bool VFB_WRITER::BlockShortRecord(uint16_t tag, int16_t value) {
  uint8_t bytes[2] = {uint8_t(uint16_t(value)), uint8_t(uint16_t(value) >> 8)};
  return BlockRecord(tag, bytes, 2);
}

bool VFB_WRITER::BlockPayload(uint16_t tag) {
  if (payload.IsOverrun()) {
    error = 1;
    return false;
  }
  return BlockRecord(tag, payload.GetStart(), uint32_t(payload.GetLength()));
}

bool VFB_WRITER::FlushBlock() {
  // The block is cleared even when the write fails, so the next group never starts with stale
  // bytes.
  bool ok = WriteBytes(block.data(), uint32_t(block.size()));
  block.clear();
  return ok;
}
