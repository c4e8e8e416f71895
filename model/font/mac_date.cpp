#include "model/font/mac_date.h"

#include <ctime>

int64_t MacDateOffset() { return 2082844800; }

void MacDateFromTime(int32_t date[2], int64_t t) {
  // Wraps as the file's 64-bit field does; the words are its two halves.
  uint64_t v = uint64_t(t) + uint64_t(MacDateOffset());
  date[0] = int32_t(uint32_t(v));
  date[1] = int32_t(uint32_t(v >> 32));
}

int64_t MacDateToTime(const int32_t date[2]) {
  if (date[0] == 0 && date[1] == 0) return 0;
  // The low word is unsigned: dates from 2038 to 2040 set its top bit.
  uint64_t v = (uint64_t(uint32_t(date[1])) << 32) | uint32_t(date[0]);
  return int64_t(v - uint64_t(MacDateOffset()));
}

void MacDateNow(int32_t date[2]) { MacDateFromTime(date, int64_t(std::time(nullptr))); }
