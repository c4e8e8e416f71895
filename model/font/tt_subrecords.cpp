/*
 * Compares, clears and labels the small TrueType records. SameEdges lets TT_ZONE::Equals treat a
 * zone given from either of its edges as the same zone. GetLabel copies a fixed text, or the
 * record's page name, into a buffer the caller supplies.
 */
#include "model/font/tt_subrecords.h"

#include <cstring>

bool SameEdges(int32_t positionA, int32_t widthA, int32_t positionB, int32_t widthB) {
  // Example: (100, 20) and (120, -20) match, because 100 + 20 = 120 and 20 = -(-20).
  if (positionA == positionB && widthA == widthB) return true;
  // Computed in 64 bits: the sum of two 32-bit values may not fit.
  return int64_t(positionA) + widthA == positionB && int64_t(widthA) == -int64_t(widthB);
}

void TT_ZONE::Clear() {
  position = 0;
  width = 0;
  // Zeroing the whole field keeps the bytes after the terminator equal, which matters because
  // Equals compares all 64 bytes.
  std::memset(name, 0, sizeof name);
}

int32_t TT_ZONE::Equals(const TT_ZONE& other) const {
  if (!SameEdges(position, width, other.position, other.width)) return 0;
  return std::memcmp(name, other.name, sizeof name) == 0 ? 1 : 0;
}

void ZONE_DELTA::Set(int32_t zone_, int32_t ppm_, int32_t delta_) {
  zone = int16_t(zone_);
  ppm = int16_t(ppm_);
  delta = int16_t(delta_);
}

void ZONE_DELTA::Copy(const ZONE_DELTA& other) { *this = other; }

int32_t ZONE_DELTA::Equals(const ZONE_DELTA& other) const {
  return zone == other.zone && ppm == other.ppm && delta == other.delta ? 1 : 0;
}

int32_t ZONE_DELTA::Is(int32_t zone_, int32_t ppm_) const {
  // The arguments are narrowed to 16 bits just as Set stores them, so an index that Set truncated
  // still matches.
  return zone == int16_t(zone_) && ppm == int16_t(ppm_) ? 1 : 0;
}

void CMAP_RECORD::Init() {
  reserved = 0;
  pid = 3;
  eid = 1;
  lid = 1033;
  format = 4;
  type = CMAPTYPE_UNICODE;
  std::memset(pagename, 0, sizeof pagename);
}

void CMAP_RECORD::GetLabel(char* buffer, int32_t size) const {
  if (buffer == nullptr || size <= 0) return;
  const char* text;
  size_t available = sizeof pagename;
  switch (type) {
    case CMAPTYPE_UNICODE: text = "[Unicode]"; break;
    case CMAPTYPE_CODEPAGE: text = pagename; break;
    case CMAPTYPE_FONTWINDOW: text = "[Font window]"; break;
    default: return;
  }
  // The page name may fill its field without a terminator.
  size_t length = type == CMAPTYPE_CODEPAGE ? strnlen(text, available) : std::strlen(text);
  // size is at least 1 here. With size 5, "[Unicode]" is cut to "[Uni" and then terminated.
  if (length > size_t(size - 1)) length = size_t(size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
}

int32_t CMAP_RECORD::Equals(const CMAP_RECORD& other) const {
  if (pid != other.pid || eid != other.eid || lid != other.lid || format != other.format ||
      type != other.type)
    return 0;
  // The whole field is compared, bytes after the terminator included.
  return std::memcmp(pagename, other.pagename, sizeof pagename) == 0 ? 1 : 0;
}
