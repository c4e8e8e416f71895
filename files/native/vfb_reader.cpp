/*
 * Implements the native file's framing reader, which serves record headers, fixed-size numbers,
 * strings and packed payloads from a window of up to kWindowBytes that is filled from the stream.
 * Position() is always windowStart plus windowAt. CheckHeader runs first: it checks the header and
 * seeks to the first record. After that, each record is a ReadTag followed by a Skip, a ReadBytes
 * or ReadString, a fixed-size read, or ReadPayload then EndPayload. Each failure goes through Fail
 * or FailWith, which sets error so IsGood() turns false, and records the code, the record and the
 * file offset.
 */
#include "files/native/vfb_reader.h"

#include <algorithm>
#include <cstring>

#include "files/native/vfb_glyph_records.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/bounded_count.h"
#include "model/base/strings.h"

namespace {

constexpr uint8_t kMagic[4] = {0x1A, 'W', 'V', 'Q'};
constexpr int32_t kHeaderSize = 44;
// Long blocks are requested from the stream at most this many bytes at a time, so each request
// fits the int32_t count handed to Read.
constexpr uint32_t kChunk = 1u << 30;

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// The reader owns this stream and deletes it in its destructor. An open failure records
// kReadErrorCannotOpen without setting error; IsGood() still turns false through stream->IsOk().
VFB_READER::VFB_READER(const char* filePath, int32_t mode)
    : stream(new TTF_FILE_BUFFERED(filePath, mode)), ownsStream(true), path(filePath ? filePath : "") {
  if (!stream->IsOk()) readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
  SetDefaults();
}

// A null stream must set error itself, because IsGood() has no stream to ask. ownsStream stays
// false, so the caller's stream is never deleted here.
VFB_READER::VFB_READER(TTF_FILE* callerStream) : stream(callerStream) {
  if (!stream) {
    error = 1;
    readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
  }
  SetDefaults();
}

void VFB_READER::Fail(int32_t code, uint32_t reason, int64_t at, int32_t item) {
  error = 1;
  // Before the first record header (recordTag -1), the failure names the file as a whole. A cut
  // with no explicit offset points at the file's end; any other code points at offset 0.
  if (recordTag < 0) {
    readError.Set(code, kReadPartFile, -1, at >= 0 ? at : code == kReadErrorCut && stream ? fileLength : 0, item,
                  reason);
    return;
  }
  // Inside a record, the default offset is the record's start, or the file's end for a cut.
  int64_t offset = at >= 0 ? at : code == kReadErrorCut && stream ? fileLength : recordStart;
  readError.Set(code, RecordPart(), recordTag, offset, item, reason);
}

// An empty fault still fails the read through Fail with the current record's defaults. Otherwise
// every field of the fault is copied as it stands.
void VFB_READER::FailWith(const READ_ERROR& fault) {
  if (!fault.IsSet()) {
    Fail();
    return;
  }
  error = 1;
  readError.Set(fault.code, fault.part, fault.record, fault.offset, fault.item, fault.reason);
}

// The part is chosen by tag, so a failure in a glyph's record is reported against the glyph
// records.
int32_t VFB_READER::RecordPart() const {
  return recordTag >= 0 && VFB_GLYPH_RECORDS_READER::IsGlyphRecord(uint16_t(recordTag)) ? kReadPartGlyphRecord
                                                                                        : kReadPartRecord;
}

VFB_READER::~VFB_READER() {
  if (ownsStream) delete stream;
}

// windowStart begins at the stream's current position, not 0, so Position() agrees with the stream
// before anything is read.
void VFB_READER::SetDefaults() {
  if (stream) {
    fileLength = stream->Length();
    windowStart = stream->Tell();
  }
  payloadBytes.reserve(kInitialPayload);
  imagesInverted = 1;
  writerVersion = 0;
  streamKey3 = 0;
  stamp = -1;
}

void VFB_READER::Close() {
  if (stream) stream->Close();
}

// Clamped at 0, so a position past fileLength gives no bytes rather than a negative count.
int64_t VFB_READER::Remaining() const {
  if (!stream) return 0;
  return std::max<int64_t>(0, fileLength - Position());
}

// Slides the unread bytes to the window's start, advances windowStart by what was consumed, then
// reads until need bytes are held. Example: with windowEnd 131072, windowAt 131070 and need 4, two
// bytes are kept, windowStart grows by 131070, and up to 131070 more bytes are read.
bool VFB_READER::Refill(int32_t need) {
  if (!window) window.reset(new uint8_t[kWindowBytes]);
  const int32_t kept = windowEnd - windowAt;
  if (kept > 0 && windowAt > 0) std::memmove(window.get(), window.get() + windowAt, size_t(kept));
  windowStart += windowAt;
  windowAt = 0;
  windowEnd = kept;
  while (windowEnd < need) {
    // Never asked past the end: a stream fails a read there.
    const int64_t left = fileLength - (windowStart + windowEnd);
    if (left <= 0) return false;
    const int32_t want = int32_t(std::min<int64_t>(kWindowBytes - windowEnd, left));
    const int32_t got = stream->Read(window.get() + windowEnd, want);
    // A short read is kept and the loop asks again; only zero or an error ends it with false.
    if (got <= 0) return false;
    windowEnd += got;
  }
  return true;
}

// A target inside the window, its end included, only moves windowAt. Otherwise the stream seeks
// and the window empties, so the next Fill reads from the new place.
void VFB_READER::SeekTo(int64_t target) {
  if (target >= windowStart && target <= windowStart + windowEnd) {
    windowAt = int32_t(target - windowStart);
    return;
  }
  stream->Seek(int32_t(target), kTtfSeekSet);
  windowStart = stream->Tell();
  windowAt = windowEnd = 0;
}

bool VFB_READER::CheckHeader() {
  if (!IsGood()) return false;
  // With no current record, a failure here names the file.
  recordTag = -1;
  uint8_t header[kHeaderSize];
  SeekTo(0);
  if (Position() != 0 || !ReadBytes(header, kHeaderSize) ||
      std::memcmp(header, kMagic, 4) != 0 || header[4] != 0x31 || header[5] != 0x30 || header[6] != 3) {
    // Too short for the header, or another kind of file: not a cut native
    // file but none at all.
    error = 1;
    // The error is cleared before Set, so nothing of an earlier failure remains in it.
    readError = READ_ERROR{};
    readError.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0);
    return false;
  }
  // Header bytes 8 to 11 hold the first record's offset, little-endian.
  uint32_t first = uint32_t(header[8]) | uint32_t(header[9]) << 8 | uint32_t(header[10]) << 16 |
                   uint32_t(header[11]) << 24;
  if (first > uint64_t(fileLength)) {
    Fail(kReadErrorCut, kReasonFirstRecord);
    return false;
  }
  SeekTo(first);
  return IsGood();
}

bool VFB_READER::ReadTagAtWindowEnd(uint16_t& tag, uint32_t& length) {
  tag = 2;
  length = 0;
  if (!IsGood()) return false;
  const int64_t start = Position();
  const bool whole = Fill(4);
  const uint8_t* head = window.get() + windowAt;
  const int32_t got = std::min(4, windowEnd - windowAt);
  windowAt += got;
  // When two or three header bytes are held, the tag is recorded so the cut names this record.
  // With fewer, the previous record stays named.
  if (got >= 2) {
    recordTag = Get16(head) & 0x7fff;
    recordStart = start;
  }
  if (!whole) {
    // The end of the data (nothing read: the failure names the record
    // before), or a header cut short (named when its tag is whole).
    Fail(kReadErrorCut);
    return false;
  }
  uint16_t t = Get16(head);
  uint32_t n = Get16(head + 2);
  // Long header: two more bytes give the high half of the length. For example, 0x8007, 0x0010,
  // 0x0001 is tag 7 with length 0x10010.
  if (t & 0x8000) {
    if (!Fill(2)) {
      // Whatever part of the extension the window held is consumed before failing.
      windowAt = windowEnd;
      Fail(kReadErrorCut);
      return false;
    }
    t &= 0x7fff;
    n |= uint32_t(Get16(window.get() + windowAt)) << 16;
    windowAt += 2;
  }
  tag = t;
  length = n;
  return IsGood();
}

bool VFB_READER::Skip(uint32_t n) {
  if (!stream) return false;
  if (n == 0) return IsGood();
  // Clamped to fileLength, so an oversized length leaves the position at the end and the reader
  // good. A later ReadTag there then fails with a cut.
  SeekTo(std::min<int64_t>(Position() + n, fileLength));
  return IsGood();
}

bool VFB_READER::ReadBytes(void* buffer, uint32_t n) {
  if (n == 0) return IsGood();
  if (!IsGood() || !buffer) return false;
  if (n <= uint32_t(windowEnd - windowAt)) {
    // The window holds them (the usual small record): they lie in the file.
    std::memcpy(buffer, window.get() + windowAt, n);
    windowAt += int32_t(n);
    return true;
  }
  if (!CountFits(n, 1, Remaining())) {
    // A payload the file cuts short: nothing of it is used.
    Fail(kReadErrorCut);
    return false;
  }
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // Up to the window's size, the bytes pass through the window, so later small reads need no
  // stream call.
  if (n <= uint32_t(kWindowBytes)) {
    if (!Fill(int32_t(n))) {
      windowAt = windowEnd;
      Fail(kReadErrorCut);
      return false;
    }
    std::memcpy(out, window.get() + windowAt, n);
    windowAt += int32_t(n);
    return IsGood();
  }
  // A long block: what the window holds, then the rest straight from the
  // stream, which stands at the window's end.
  uint32_t done = uint32_t(windowEnd - windowAt);
  if (done > 0) std::memcpy(out, window.get() + windowAt, done);
  // The window empties and windowStart moves past it. windowStart then follows each direct read,
  // so Position() stays exact.
  windowStart += windowEnd;
  windowAt = windowEnd = 0;
  while (done < n) {
    int32_t want = int32_t(std::min(n - done, kChunk));
    int32_t got = stream->Read(out + done, want);
    if (got <= 0) {
      Fail(kReadErrorCut);
      return false;
    }
    done += uint32_t(got);
    windowStart += got;
  }
  return IsGood();
}

bool VFB_READER::ReadString(char** slot, uint32_t n) {
  if (!slot) return false;
  StrFree(slot);
  if (n == 0) return IsGood();
  if (!CountFits(n, 1, Remaining())) {
    Fail(kReadErrorCut);
    return false;
  }
  // Strings up to 511 bytes use the stack buffer with their terminator at index n. A 512-byte
  // string takes the vector, which is bounded because n was checked against Remaining().
  char scratch[512];
  std::vector<char> large;
  char* bytes = scratch;
  if (n >= sizeof scratch) {
    large.resize(size_t(n) + 1);
    bytes = large.data();
  }
  if (!ReadBytes(bytes, n)) return false;
  bytes[n] = 0;
  *slot = StrDup(bytes);
  return true;
}

// Each payload is skipped, the wanted one included, so the reader stands after it on return. A cut
// or the end of the data ends the search with false.
bool VFB_READER::FindTag(uint16_t wanted, uint32_t& length) {
  for (;;) {
    uint16_t tag;
    uint32_t n;
    if (!ReadTag(tag, n) || !IsGood()) return false;
    Skip(n);
    if (!IsGood()) return false;
    if (tag == wanted) {
      length = n;
      return IsGood();
    }
  }
}

bool VFB_READER::StartPayload(uint32_t length) {
  payloadStart = Position();
  if (IsGood() && CountFits(length, 1, Remaining())) return true;
  // The decoder is closed over nothing, so no later decode reads an earlier record's bytes. Fail
  // is skipped when the reader had already failed, which keeps that earlier failure.
  payload.OpenRead(nullptr, 0);
  if (IsGood()) Fail(kReadErrorCut);
  return false;
}

bool VFB_READER::ReadPayload(uint32_t length) {
  if (!StartPayload(length)) return false;
  // payloadBytes only grows, so successive records reuse one buffer. The decoder is opened over
  // exactly length bytes.
  if (payloadBytes.size() < length) payloadBytes.resize(length);
  if (!ReadBytes(payloadBytes.data(), length)) {
    payload.OpenRead(nullptr, 0);
    return false;
  }
  payload.OpenRead(payloadBytes.data(), int32_t(length));
  return true;
}

bool VFB_READER::ReadPayloadInPlace(uint32_t length) {
  if (!StartPayload(length)) return false;
  // A payload larger than the window cannot be held there, so it falls back to the copying read.
  if (length > uint32_t(kWindowBytes)) return ReadPayload(length);
  if (!Fill(int32_t(length))) {
    payload.OpenRead(nullptr, 0);
    windowAt = windowEnd;
    Fail(kReadErrorCut);
    return false;
  }
  // The decoder points into the window, so the next Fill may move or overwrite these bytes.
  payload.OpenRead(window.get() + windowAt, int32_t(length));
  windowAt += int32_t(length);
  return true;
}

// Only an overrun is checked: a decode that stopped before the payload's end passes.
bool VFB_READER::EndPayload() {
  if (payload.IsOverrun()) Fail(kReadErrorBadData, kReasonRecordEnd, payloadStart + payload.GetSize());
  return IsGood();
}

namespace {

template <typename T>
bool ReadFixed(VFB_READER& reader, uint32_t length, T& value, int size) {
  uint8_t bytes[8];
  if (length != uint32_t(size)) {
    reader.Skip(length);
    return false;
  }
  if (!reader.ReadBytes(bytes, length)) return false;
  uint64_t u = 0;
  // Assembled little-endian: the bytes FE FF give u 0xFFFE, which T(u) makes -2 for int16_t. An
  // 8-byte value is copied bit for bit into a double.
  for (int i = size - 1; i >= 0; --i) u = u << 8 | bytes[i];
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&value, &u, 8);
  } else {
    value = T(u);
  }
  return true;
}

}  // namespace

bool VFB_READER::ReadShort(uint32_t length, int16_t& value) { return ReadFixed(*this, length, value, 2); }

bool VFB_READER::ReadLong(uint32_t length, int32_t& value) { return ReadFixed(*this, length, value, 4); }

bool VFB_READER::ReadDouble(uint32_t length, double& value) { return ReadFixed(*this, length, value, 8); }
