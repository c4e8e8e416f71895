// What the metrics writers share: the standard-or-font-specific decision,
// the working encoding and the placement of records on codes 0 to 255.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/metrics_data.h"

namespace metrics_detail {

// The record is written with the standard encoding (AFM, INF rules).
bool IsStandard(const METRICS_DATA& record, uint32_t flags);
// Records placed on codes 0 to 255: placed[code] is a record index or -1;
// codeOf[record] the last code given to it, or -1.
struct PLACEMENT {
  int32_t placed[256];
  std::vector<int32_t> codeOf;
  std::vector<bool> isPlaced;
};
// First each named slot takes the first record of its name, then each
// record not yet placed (and not ".notdef") the first slot of its name.
void Place(const METRICS_DATA& record, const ENCODING& working, PLACEMENT& out);
// The record's order for the unplaced glyph lines and the pair lines.
std::vector<int32_t> SortedOrder(const METRICS_DATA& record);
// Decimal text of an integer.
std::string Num(int64_t v);
// An integer of the "%i" conversion at the start of text (sign, 0x hex,
// leading-0 octal, decimal); false when no digit starts it.
bool ParseCInteger(const std::string& text, int64_t* value);
// The first set of the texts, else "Untitled".
const char* FirstSet(std::initializer_list<const char*> texts);

// Little-endian fields of the binary metrics files (PFM, MMM).
inline void Put8(std::string& out, uint32_t v) { out += char(v & 0xFF); }
inline void Put16(std::string& out, int32_t v) {
  Put8(out, uint32_t(v));
  Put8(out, uint32_t(v) >> 8);
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, int32_t(v & 0xFFFF));
  Put16(out, int32_t(v >> 16));
}

}  // namespace metrics_detail
