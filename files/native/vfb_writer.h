// Writing the native font file's framing: the 44-byte header and tagged
// records (short form up to 65535 payload bytes, long form beyond). Packed
// payloads are assembled in `payload` and written as one record with
// WritePayload; a glyph group of a second font is assembled in the block
// buffer, which grows with the data, and written with FlushBlock.
// Operations answer IsGood(); none shows a message.
#pragma once
#include <cstdint>
#include <vector>

#include "model/base/bytestream.h"

class TTF_FILE;
class FONT;

// Option bits of VFB_WRITER::options.
constexpr int16_t kVfbWriteEncoding = 1;
constexpr int16_t kVfbWriteNames = 4;

class VFB_WRITER {
public:
  // Opens path through a buffered file stream that the writer owns; callers
  // pass kTtfOpenWrite.
  VFB_WRITER(const char* path, int32_t mode);
  // Writes to the caller's stream without owning it.
  explicit VFB_WRITER(TTF_FILE* stream);
  ~VFB_WRITER();
  VFB_WRITER(const VFB_WRITER&) = delete;
  VFB_WRITER& operator=(const VFB_WRITER&) = delete;

  bool IsGood() const;
  void Close();

  bool WriteHeader();
  bool WriteTag(uint16_t tag, uint32_t length);
  bool WriteBytes(const void* data, uint32_t n);
  bool WriteRecord(uint16_t tag, const void* data, uint32_t n);
  // A null text writes an empty record; the payload stops at the terminator.
  bool WriteStringRecord(uint16_t tag, const char* text);
  bool WriteShortRecord(uint16_t tag, int16_t value);
  bool WriteLongRecord(uint16_t tag, int32_t value);
  bool WriteDoubleRecord(uint16_t tag, double value);
  // Writes `payload` as one record; fails when the payload overran (it could
  // not grow).
  bool WritePayload(uint16_t tag);

  // The same forms into the block buffer instead of the stream.
  void BeginBlock();
  bool BlockTag(uint16_t tag, uint32_t length);
  bool BlockBytes(const void* data, uint32_t n);
  bool BlockRecord(uint16_t tag, const void* data, uint32_t n);
  bool BlockStringRecord(uint16_t tag, const char* text);
  bool BlockShortRecord(uint16_t tag, int16_t value);
  bool BlockPayload(uint16_t tag);
  // Writes the block's bytes to the stream as they stand.
  bool FlushBlock();

  // The whole font (vfb_font.cpp).
  bool WriteFont(FONT* font, FONT* secondFont);

  // Marks the write as failed (a payload writer could not write).
  void Fail() { error = 1; }

  // The packed payload being assembled; rewind it before each record.
  BYTESTREAM payload;
  // The glyph record form: always the current one.
  bool currentGlyphForm = true;
  // kVfbWriteEncoding | kVfbWriteNames | 2 by default.
  int16_t options = 7;
  // The view stamp written in record 1742; -1 when the caller sets none.
  int32_t stamp = -1;

private:
  static constexpr int32_t kPathSize = 2048;
  static constexpr int32_t kInitialBuffer = 30000;
  void Init();

  int32_t error = 0;
  TTF_FILE* stream = nullptr;
  bool ownsStream = false;
  char path[kPathSize] = {};
  std::vector<uint8_t> block;
};
