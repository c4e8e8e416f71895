/*
 * Reads CFF INDEX structures through a READ_CURSOR into offsets that point into the table's own
 * bytes, and serves the fixed CFF tables: the operator code list, the standard strings and the
 * predefined charsets. Read checks the count, the offset size and every offset before sizing
 * anything or skipping the data, so a failed read leaves the INDEX cleared. GetLength, Object and
 * CopyString then index offsets and data with bounds checks.
 */
#include "formats/opentype/cff_index.h"

#include <iterator>
#include <string>

#include "model/base/read_cursor.h"
#include "model/base/strings.h"

namespace {

#include "formats/opentype/cff_standard.inc"

// A code's position is its index here: escaped code 1000 is at position 2, and 31 is at the last
// position, 57.
constexpr int32_t kOperatorCodes[kCffOperatorCount] = {
    0,    1,    1000, 2,    3,    4,    1001, 1002, 1003, 1004, 1005, 1006, 1007, 13,   5,
    1008, 14,   15,   16,   17,   18,   1020, 1021, 1022, 1023, 1024, 1026, 1030, 1031, 1032,
    1033, 1034, 1035, 1036, 1037, 1038, 1039, 6,    7,    8,    9,    1009, 1010, 1011, 10,
    11,   1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 19,   20,   21,   31};

}  // namespace

void CFF_INDEX::Clear() {
  count = 0;
  offsets.clear();
  data = nullptr;
  dataStart = 0;
}

int32_t CFF_INDEX::Read(READ_CURSOR& cursor, bool /*withData*/) {
  Clear();
  BYTESTREAM& s = cursor.stream;
  const int32_t at = cursor.Mark();
  // The count is big-endian. A count of 0 ends the INDEX after these two bytes, with no offset
  // size byte.
  const int32_t hi = s.ReadByte();
  const int32_t n = (hi << 8) | s.ReadByte();
  if (!cursor.Check(kCffReasonPast, at)) return -1;
  if (n == 0) return 0;
  const int32_t sizeAt = cursor.Mark();
  const int32_t offSize = s.ReadByte();
  if (!cursor.Check(kCffReasonPast, sizeAt)) return -1;
  if (offSize < 1 || offSize > 4) {
    cursor.Fail(kCffReasonOffSize, sizeAt);
    return -1;
  }
  // The offset array must fit in the table before it is sized from the
  // count.
  const int32_t arrayAt = cursor.Mark();
  if (!cursor.CheckCount(kCffReasonOffsets, at, int64_t(n) + 1, offSize)) return -1;
  std::vector<int32_t> read(size_t(n) + 1);
  int64_t previous = 1;
  for (int32_t i = 0; i <= n; ++i) {
    uint32_t v = 0;
    // Each offset is offSize bytes, big-endian.
    for (int32_t k = 0; k < offSize; ++k) v = (v << 8) | s.ReadByte();
    // Offsets start at 1 and never fall back.
    if ((i == 0 && v != 1) || int64_t(v) < previous) {
      cursor.Fail(kCffReasonOffsets, arrayAt + i * offSize);
      return -1;
    }
    previous = v;
    // Stored minus 1, so the offsets 1, 4 and 9 become 0, 3 and 8: object 0 is 3 bytes and object
    // 1 is 5.
    read[size_t(i)] = int32_t(v - 1);
  }
  const int32_t start = cursor.Mark();
  // The last object ends inside the table.
  if (int64_t(previous) - 1 > s.GetRemaining()) {
    cursor.Fail(kCffReasonOffsets, arrayAt + n * offSize);
    return -1;
  }
  // Skips the data so the stream ends after the INDEX.
  s.ReadBytes(nullptr, read.back());
  count = n;
  offsets = std::move(read);
  data = s.GetStart() + start;
  dataStart = start;
  return count;
}

int32_t CFF_INDEX::GetLength(int32_t i) const {
  if (i < 0 || i >= count) return 0;
  // The offsets never fall back, so the length is never negative.
  return offsets[size_t(i) + 1] - offsets[size_t(i)];
}

const uint8_t* CFF_INDEX::Object(int32_t i) const {
  if (i < 0 || i >= count || data == nullptr) return nullptr;
  return data + offsets[size_t(i)];
}

char* CFF_INDEX::CopyString(int32_t i, char** out) const {
  const uint8_t* bytes = Object(i);
  if (bytes == nullptr) return nullptr;
  // The text is cut to the object's exact length, so the object needs no terminator.
  std::string text(reinterpret_cast<const char*>(bytes), size_t(GetLength(i)));
  return StrAssign(out, text.c_str());
}

// The table is constant data: nothing is left to fill at start.
void InitCFFOperators() {}

int32_t FindCFFOperator(int32_t code) {
  // A linear search that returns the first match.
  for (int32_t i = 0; i < kCffOperatorCount; ++i)
    if (kOperatorCodes[i] == code) return i;
  return -1;
}

const char* CffStandardString(int32_t sid) {
  return sid >= 0 && sid < 391 ? kCffStandardStrings[sid] : nullptr;
}

const uint16_t* CffPredefinedCharset(int32_t id, int32_t* count) {
  // count is set for every id, and to 0 for an unknown one.
  switch (id) {
    case 0:
      *count = int32_t(std::size(kCffIsoAdobeCharset));
      return kCffIsoAdobeCharset;
    case 1:
      *count = int32_t(std::size(kCffExpertCharset));
      return kCffExpertCharset;
    case 2:
      *count = int32_t(std::size(kCffExpertSubsetCharset));
      return kCffExpertSubsetCharset;
    default:
      *count = 0;
      return nullptr;
  }
}
