#include "model/font/mac_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

TEST(MacDate, OffsetIsTheEpochDifference) { EXPECT_EQ(MacDateOffset(), 2082844800); }

TEST(MacDate, KnownDates) {
  struct Case {
    int64_t unixTime;
    uint32_t low;
    int32_t high;
  } cases[] = {
      {0, 2082844800u, 0},                 // 1970-01-01
      {-2082844800 + 1, 1u, 0},            // one second after 1904-01-01
      {946684800, 3029529600u, 0},         // 2000-01-01
      {1782000000, 3864844800u, 0},        // 2026, top bit of the low word set
      {2212122495, 4294967295u, 0},        // the last second of the low word (2040-02-06)
      {2212122496, 0u, 1},                 // the 64-bit field carries on
  };
  for (const Case& c : cases) {
    int32_t date[2] = {7, 7};
    MacDateFromTime(date, c.unixTime);
    EXPECT_EQ(uint32_t(date[0]), c.low) << c.unixTime;
    EXPECT_EQ(date[1], c.high) << c.unixTime;
    if (c.low != 0) {
      EXPECT_EQ(MacDateToTime(date), c.unixTime);
    }
  }
}

TEST(MacDate, LowWordZeroIsNoDate) {
  int32_t date[2] = {0, 0};
  EXPECT_EQ(MacDateToTime(date), 0);
  // Past 2040 a low word of 0 is a date like any other.
  int32_t later[2] = {0, 1};
  EXPECT_EQ(MacDateToTime(later), 4294967296LL - 2082844800LL);
}

TEST(MacDate, NoTimeZoneOrDaylightSavingEnters) {
  // A zone with daylight saving, a date in its summer: UTC either way.
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "America/New_York", 1);
  tzset();
  int32_t date[2];
  MacDateFromTime(date, 1782000000);
  int64_t back = MacDateToTime(date);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(uint32_t(date[0]), 3864844800u);
  EXPECT_EQ(back, 1782000000);
}

TEST(MacDate, NowIsTheCurrentTime) {
  int64_t before = int64_t(std::time(nullptr));
  int32_t date[2];
  MacDateNow(date);
  int64_t t = MacDateToTime(date);
  EXPECT_GE(t, before);
  EXPECT_LE(t, before + 5);
}

}  // namespace
