// Macintosh dates of the 'head' table: seconds since 1 January 1904, UTC,
// held as two signed 32-bit words, low word first. The 'head' field is a
// 64-bit count; the high word is 0 until 2040 and 1 for some decades after.
#pragma once
#include <cstdint>

// The seconds from 1 January 1904 to 1 January 1970. Dates are UTC on both
// sides, so no time zone or daylight saving enters.
int64_t MacDateOffset();
// date = the Mac date of t, a system time in seconds since 1970 (UTC).
void MacDateFromTime(int32_t date[2], int64_t t);
// The system time of a Mac date; 0 when both words are 0 (no date).
int64_t MacDateToTime(const int32_t date[2]);
// The current time as a Mac date.
void MacDateNow(int32_t date[2]);
