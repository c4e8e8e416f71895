// The parameter texts of the actions and their description lines, read and
// written without the C locale: the formats are the scanf and printf ones
// each action names, taken field by field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// One field of a scan: 'f' a single-precision float, 'd' a decimal
// integer, 'x' a hexadecimal integer. Each field first skips white space,
// as the blank before each conversion of the actions' formats does.
struct SCANNED_FIELD {
  double f = 0.0;
  int32_t i = 0;
};

// Reads the fields named by `kinds` ("fff", "fdddd" ...) from the start of
// text, each converted as scanf would, into out (as many as kinds). The
// answer is the number of fields converted before the first that failed.
// An integer beyond 32 bits saturates; a float beyond the single range
// becomes the largest finite one of its sign.
int32_t ScanFields(const char* text, std::string_view kinds, SCANNED_FIELD* out);

// A float field stored into an integer member: truncated toward zero and
// saturated; NaN gives 0.
int32_t TruncToInt(double value);
// The same into a 16-bit member.
int16_t TruncToInt16(double value);

// One argument of FormatFields.
struct FORMAT_ARG {
  FORMAT_ARG(int32_t v) : isInt(true), i(v) {}
  FORMAT_ARG(double v) : isInt(false), d(v) {}
  FORMAT_ARG(const char* v) : isInt(false), s(v) {}
  bool isInt;
  int32_t i = 0;
  double d = 0.0;
  const char* s = nullptr;
};

// printf for the conversions the actions use: %d, %X, %x, %0NX and %.Nx
// (integers), %c (an integer as one character), %s (a text; null writes
// nothing), %.Nf and %.Ng (doubles, the decimal point always '.'), %%. Other text is
// copied; a conversion without its argument writes nothing.
std::string FormatFields(std::string_view format, std::initializer_list<FORMAT_ARG> args);
