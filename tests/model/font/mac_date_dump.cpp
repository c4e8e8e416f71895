// Answers Mac date conversions for the fontTools cross-check: each argument
// "from:<unix time>" prints the Mac date as one 64-bit number, "to:<mac
// date>" prints the system time, "now" prints the current Mac date.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/font/mac_date.h"

namespace {

long long Joined(const int32_t date[2]) {
  return (long long)((uint64_t(uint32_t(date[1])) << 32) | uint32_t(date[0]));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    int32_t date[2];
    if (std::strncmp(a, "from:", 5) == 0) {
      MacDateFromTime(date, std::strtoll(a + 5, nullptr, 10));
      std::printf("%lld\n", Joined(date));
    } else if (std::strncmp(a, "to:", 3) == 0) {
      unsigned long long v = std::strtoull(a + 3, nullptr, 10);
      date[0] = int32_t(uint32_t(v));
      date[1] = int32_t(uint32_t(v >> 32));
      std::printf("%lld\n", (long long)MacDateToTime(date));
    } else if (std::strcmp(a, "now") == 0) {
      MacDateNow(date);
      std::printf("%lld\n", Joined(date));
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a);
      return 2;
    }
  }
  return 0;
}
