// Reading the native font file's framing: the 44-byte header and the tagged
// records after it. A record is a 16-bit tag, its payload length (16 bits,
// or 32 bits when the tag has bit 15 set) and the payload; fixed-width
// numbers are little-endian. Packed payloads are read whole into the
// reader's payload buffer and decoded from there with the BYTESTREAM
// operations. The reader takes the file from its stream in large blocks (its
// window), so that the many small records of a font cost no stream call
// each.
//
// The file is hostile input: every length is checked against the bytes the
// file still holds before anything is sized by it, and a payload that the
// file cuts short fails the read instead of leaving stale bytes behind.
// Operations answer IsGood(); none shows a message. The first failure is
// kept as a READ_ERROR: what went wrong, in which record, at which byte.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/read_error.h"

class FONT;
struct VFB_GLYPH_VISIT;

class VFB_READER {
public:
  // Opens path through a buffered file stream that the reader owns; callers
  // pass kTtfOpenRead.
  VFB_READER(const char* path, int32_t mode);
  // Reads the caller's stream without owning it.
  explicit VFB_READER(TTF_FILE* stream);
  ~VFB_READER();
  VFB_READER(const VFB_READER&) = delete;
  VFB_READER& operator=(const VFB_READER&) = delete;

  bool IsGood() const { return stream && stream->IsOk() && error == 0; }
  void Close();

  // Checks the magic and version at offset 0 and moves to the first record.
  bool CheckHeader();
  // Reads one record header and makes it the current record (the one a
  // failure names). tag is 2 and length 0 first; false, with those values,
  // when the reader or its stream has already failed, so that a failed read
  // never passes for a clean end; false too when the header could not be
  // read whole.
  bool ReadTag(uint16_t& tag, uint32_t& length) {
    // A whole header in the window (the usual case) is taken here.
    if (windowEnd - windowAt >= 6 && IsGood()) {
      const uint8_t* head = window.get() + windowAt;
      recordStart = Position();
      const uint16_t t = uint16_t(head[0] | head[1] << 8);
      recordTag = t & 0x7fff;
      tag = t & 0x7fff;
      length = uint32_t(head[2] | head[3] << 8);
      if (t & 0x8000) {
        length |= uint32_t(head[4] | head[5] << 8) << 16;
        windowAt += 6;
      } else {
        windowAt += 4;
      }
      return true;
    }
    return ReadTagAtWindowEnd(tag, length);
  }
  // Moves n bytes forward; past the end of the file the position stays at
  // the end.
  bool Skip(uint32_t n);
  // Reads exactly n bytes (0 succeeds at once). Fewer bytes than asked fail
  // the reader.
  bool ReadBytes(void* buffer, uint32_t n);
  // Frees the string in *slot and clears it; then reads n bytes into a new
  // heap string (StrDup), which stays null for n = 0 or on failure.
  bool ReadString(char** slot, uint32_t n);
  // Skips records until one with this tag has been skipped; its length is
  // stored. Answers IsGood().
  bool FindTag(uint16_t tag, uint32_t& length);

  // Reads a whole packed payload of length bytes into the payload buffer and
  // opens `payload` for decoding over it. A length beyond what the file
  // still holds fails without sizing anything.
  bool ReadPayload(uint32_t length);
  // The same, except that the payload may be decoded where the reader's
  // window holds it: valid only until the next read of this reader, so the
  // caller decodes it whole before reading anything else.
  bool ReadPayloadInPlace(uint32_t length);
  // After decoding: false (and the reader fails) when the decoding ran past
  // the end of the payload.
  bool EndPayload();

  // Reads a record payload into a fixed-size member: true and the value when
  // the length is exactly the member's size; a record of another length is
  // skipped and answers false (the reader stays good).
  bool ReadShort(uint32_t length, int16_t& value);
  bool ReadLong(uint32_t length, int32_t& value);
  bool ReadDouble(uint32_t length, double& value);

  // Marks the read as failed: a payload reader found data it cannot accept
  // in the current record (or, with kReadErrorCut, the record is cut short),
  // for a reason (read_reasons.h; 0 for none) at the file byte at (-1: where
  // the record begins, or for a cut file where it ends), naming item (-1:
  // none).
  void Fail(int32_t code = kReadErrorBadData, uint32_t reason = 0, int64_t at = -1, int32_t item = -1);
  // Marks the read as failed with the fault a payload's reader recorded in
  // its cursor (the record, the byte, the item and the reason), unless the
  // read failed before.
  void FailWith(const READ_ERROR& fault);
  // A cursor over the last payload read, naming the current record and
  // placing its offsets in the file.
  READ_CURSOR PayloadCursor() {
    return READ_CURSOR(payload, RecordPart(), recordTag, payloadStart);
  }
  // Where the last payload read begins in the file.
  int64_t PayloadStart() const { return payloadStart; }
  // The file position of the next byte to read.
  int64_t Position() const { return windowStart + windowAt; }
  // The first failure; code kReadErrorNone while the read is good.
  const READ_ERROR& GetReadError() const { return readError; }

  // The whole font (vfb_font.cpp). See there.
  int32_t ReadFont(FONT** font, FONT** secondFont, int32_t flags);
  bool ReadFontName(char* buffer, int32_t size);

  // Bytes between the current position and the end of the file.
  int64_t Remaining() const;
  const char* GetPath() const { return path.c_str(); }

  // The decoder over the last payload read by ReadPayload.
  BYTESTREAM payload;

  // Stream keys of record 10.
  int32_t imagesInverted = 1;
  int32_t writerVersion = 0;
  int32_t streamKey3 = 0;
  // The view stamp kept from record 1742 (-1 when none was kept).
  int32_t stamp = -1;
  // The caller's visit of each glyph ReadFont reads (vfb_font.h), or null.
  const VFB_GLYPH_VISIT* glyphVisit = nullptr;
  // Per-read flags of the header group.
  bool hintingMetricsPresent = false;
  bool stemNamesPresent = false;
  bool ttZonesPresent = false;
  bool earlierVersion = false;

private:
  static constexpr int32_t kInitialPayload = 30000;
  // The window's size: a payload up to this size is read without a copy.
  // Larger than the stream's own buffer, so that the stream reads into it
  // directly.
  static constexpr int32_t kWindowBytes = 1 << 17;
  void SetDefaults();
  // False, with the last payload closed (the reader failed), when the reader
  // has failed already or the file holds fewer than length bytes more; the
  // payload reads close it too when they fail later.
  bool StartPayload(uint32_t length);
  // Whether the current record is a glyph's (kReadPartGlyphRecord) or
  // another (kReadPartRecord).
  int32_t RecordPart() const;
  // Makes at least need bytes (at most kWindowBytes) readable at windowAt;
  // false when the file ends (or its stream fails) first.
  bool Fill(int32_t need) { return windowEnd - windowAt >= need || Refill(need); }
  bool Refill(int32_t need);
  // ReadTag where the window may not hold the whole header.
  bool ReadTagAtWindowEnd(uint16_t& tag, uint32_t& length);
  // Moves to a file position; within the window nothing is read.
  void SeekTo(int64_t target);

  int32_t error = 0;
  READ_ERROR readError;
  // The record whose header ReadTag read last, and where it begins; -1
  // before the first.
  int32_t recordTag = -1;
  int64_t recordStart = 0;
  // Where the last payload read begins in the file.
  int64_t payloadStart = 0;
  TTF_FILE* stream = nullptr;
  bool ownsStream = false;
  std::string path;
  // Raw bytes of the current payload; grows, never shrinks during a read.
  std::vector<uint8_t> payloadBytes;
  // The file's bytes windowStart .. windowStart + windowEnd, of which those
  // before windowAt are read; the stream stands at the window's end. The
  // file's length is taken once: a reader's stream does not grow.
  std::unique_ptr<uint8_t[]> window;
  int64_t windowStart = 0;
  int32_t windowAt = 0;
  int32_t windowEnd = 0;
  int64_t fileLength = 0;
};
