/*
 * Reads a font file whole, up to a size cap, and checks its sfnt table directory before FreeType
 * sees the bytes, so that a failure can name a table and a byte. ReadFontSampleFile hands the read
 * to ReadCappedFile. CheckFontSampleBytes goes through CheckDirectory, which knows the single-font
 * version tags and the ttcf collection header, and checks a collection only through its first
 * font's directory with CheckSfntDirectory. Bytes that are short or carry any other version pass
 * unchecked.
 */
#include "files/font_sample_read.h"

#include "files/capped_file.h"
#include "model/base/bounded_count.h"

namespace {

// Big-endian read of four bytes; span indexing does not check bounds, so callers must first make
// sure that at + 3 is inside the bytes.
uint32_t Big32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Packs four characters in file order, so a tag compares equal to Big32 of the same four bytes in
// the file.
constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint8_t(text[3]);
}

// The table directory of the sfnt at `start`: every table inside the bytes,
// and head's units per em not 0. Only what FreeType cannot name for us is
// checked here; FreeType reads the tables themselves.
bool CheckSfntDirectory(std::span<const uint8_t> bytes, size_t start, READ_ERROR& error) {
  const int64_t size = int64_t(bytes.size());
  if (int64_t(start) + 12 > size) {
    error.Set(kReadErrorCut, kReadPartFile, -1, size);
    return false;
  }
  // The table count is bytes 4–5 of the 12-byte header, and each directory entry after it takes 16
  // bytes.
  const int64_t tables = int64_t(bytes[start + 4]) << 8 | bytes[start + 5];
  if (!CountFits(tables, 16, size - int64_t(start) - 12)) {
    error.Set(kReadErrorCut, kReadPartFile, -1, size);
    return false;
  }
  for (int64_t t = 0; t < tables; ++t) {
    const size_t entry = start + 12 + size_t(t) * 16;
    const uint32_t tag = Big32(bytes, entry);
    const int64_t offset = Big32(bytes, entry + 8);
    const int64_t length = Big32(bytes, entry + 12);
    // Testing offset > size first keeps size - offset non-negative; for example offset 100, length
    // 50, size 120 fails because 50 > 20.
    if (offset > size || length > size - offset) {
      error.Set(kReadErrorCut, kReadPartTable, int32_t(tag), size);
      return false;
    }
    // Units per em is bytes 18–19 of head; length >= 20 and the bound check above keep both bytes
    // inside the buffer.
    if (tag == Tag("head") && length >= 20 && bytes[size_t(offset) + 18] == 0 && bytes[size_t(offset) + 19] == 0) {
      error.Set(kReadErrorBadData, kReadPartTable, int32_t(tag), offset + 18);
      return false;
    }
  }
  return true;
}

bool CheckDirectory(std::span<const uint8_t> bytes, READ_ERROR& error) {
  if (bytes.size() < 4) return true;  // FreeType names the format
  const uint32_t version = Big32(bytes, 0);
  if (version == 0x00010000 || version == Tag("true") || version == Tag("OTTO") || version == Tag("typ1")) {
    return CheckSfntDirectory(bytes, 0, error);
  }
  if (version != Tag("ttcf")) return true;
  const int64_t size = int64_t(bytes.size());
  // A collection header needs 16 bytes: the font count is at 8 and the first font's offset at 12.
  if (size < 16) {
    error.Set(kReadErrorCut, kReadPartFile, -1, size);
    return false;
  }
  const int64_t fonts = Big32(bytes, 8);
  if (fonts < 1 || !CountFits(fonts, 4, size - 12)) {
    // Zero fonts is bad data at the count's byte 8; a count too large for the bytes is a cut at
    // the end.
    error.Set(fonts < 1 ? kReadErrorBadData : kReadErrorCut, kReadPartFile, -1, fonts < 1 ? 8 : size);
    return false;
  }
  const int64_t first = Big32(bytes, 12);
  if (first >= size) {
    error.Set(kReadErrorCut, kReadPartFile, -1, size);
    return false;
  }
  return CheckSfntDirectory(bytes, size_t(first), error);
}

}  // namespace

int32_t ReadFontSampleFile(const char* path, std::string& out, READ_ERROR* error) {
  return ReadCappedFile(path, out, kSampleMaxFileBytes, kReasonSampleFileTooLarge, error);
}

bool CheckFontSampleBytes(std::span<const uint8_t> bytes, READ_ERROR* error) {
  READ_ERROR ignored;
  // With a null error pointer the details go to a local and are dropped, leaving only the return
  // value.
  return CheckDirectory(bytes, error != nullptr ? *error : ignored);
}
