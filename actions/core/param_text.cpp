// Locale-free scanning and formatting of the actions' parameter texts.
#include "actions/core/param_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// An integer in the given base with an optional sign, saturated to 32 bits.
const char* ScanInteger(const char* p, int base, int32_t& out) {
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The 0x prefix is skipped only before a hex digit, so "0xg" reads 0 and stops at the x.
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(uint8_t(p[2]))) p += 2;
  int64_t value = 0;
  const char* start = p;
  for (;; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    else break;
    // Digits stop accumulating at 2^40 but are still consumed, so 99999999999999999999 saturates
    // to INT32_MAX without int64 overflow.
    if (value < (int64_t(1) << 40)) value = value * base + digit;
  }
  // No digit after the optional sign, as in "+" or "abc", fails the field.
  if (p == start) return nullptr;
  if (negative) value = -value;
  // Hex "ffffffff" gives -1 by wrapping; a negative hex value, or one above 32 bits, takes the
  // saturating branch.
  if (base == 16 && !negative && value <= int64_t(UINT32_MAX)) {
    // A hexadecimal flag word is unsigned: it wraps as scanf's %x does.
    out = int32_t(uint32_t(value));
  } else {
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    out = int32_t(value);
  }
  return p;
}

const char* ScanFloat(const char* p, double& out) {
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // from_chars accepts no sign, so it is taken here, and a second sign, as in "+-1", fails the
  // field.
  if (*p == '+' || *p == '-') return nullptr;
  double value = 0.0;
  const char* end = p + std::strlen(p);
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large (or too small) for a double: from_chars leaves the value.
    const char* q = p;
    while (q < end && ((*q >= '0' && *q <= '9') || *q == '.')) ++q;
    // The exponent's sign decides: "1e-400" becomes 0 and "1e400" infinity, which the clamp below
    // turns into the largest float.
    bool tiny = false;
    if (q < end && (*q == 'e' || *q == 'E')) tiny = q[1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return nullptr;
  }
  // The member scanf fills is a single-precision float.
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (std::isnan(value)) value = 0.0;
  if (value > kFloatMax) value = kFloatMax;
  // Rounding through float gives scanf's precision; the sign is applied afterwards, so "-1e400"
  // gives minus the largest float.
  value = double(float(value));
  out = negative ? -value : value;
  return result.ptr;
}

}  // namespace

int32_t ScanFields(const char* text, std::string_view kinds, SCANNED_FIELD* out) {
  if (text == nullptr) return 0;
  const char* p = text;
  int32_t converted = 0;
  for (char kind : kinds) {
    while (IsSpace(*p)) ++p;
    const char* next = nullptr;
    // 'f' scans a float, 'x' a hex integer, any other kind a decimal one.
    if (kind == 'f') next = ScanFloat(p, out[converted].f);
    else next = ScanInteger(p, kind == 'x' ? 16 : 10, out[converted].i);
    // Only whitespace is skipped between fields: "3,4" with kinds "dd" converts 1. The count tells
    // how many leading fields were filled; out needs room for kinds.size() entries.
    if (next == nullptr) break;
    p = next;
    ++converted;
  }
  return converted;
}

int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  // Truncates toward zero with saturation: 2147483647.5 gives INT32_MAX, -3.9 gives -3.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(value);
}

int16_t TruncToInt16(double value) {
  const int32_t v = TruncToInt(value);
  // 40000.7 truncates to 40000 and is held at 32767.
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return int16_t(v);
}

std::string FormatFields(std::string_view format, std::initializer_list<FORMAT_ARG> args) {
  std::string out;
  auto arg = args.begin();
  for (size_t k = 0; k < format.size(); ++k) {
    const char c = format[k];
    if (c != '%') {
      out += c;
      continue;
    }
    if (k + 1 < format.size() && format[k + 1] == '%') {
      out += '%';
      ++k;
      continue;
    }
    // Flags and width: only '0' and digits are used.
    size_t q = k + 1;
    bool zero = false;
    int width = 0;
    if (q < format.size() && format[q] == '0') {
      zero = true;
      ++q;
    }
    while (q < format.size() && format[q] >= '0' && format[q] <= '9') width = width * 10 + (format[q++] - '0');
    int precision = -1;
    if (q < format.size() && format[q] == '.') {
      precision = 0;
      ++q;
      while (q < format.size() && format[q] >= '0' && format[q] <= '9')
        precision = precision * 10 + (format[q++] - '0');
    }
    // A specification cut off by the end of the format ends the output there.
    if (q >= format.size()) break;
    const char conv = format[q];
    k = q;
    // With no argument left the specification writes nothing.
    if (arg == args.end()) continue;
    const FORMAT_ARG a = *arg++;
    char buffer[400];
    std::to_chars_result r{buffer, std::errc()};
    if (conv == 's') {
      if (a.s != nullptr) out += a.s;
      continue;
    }
    if (conv == 'c') {
      const int32_t c = a.isInt ? a.i : TruncToInt(a.d);
      // A zero character writes nothing rather than a NUL.
      if (c != 0) out += char(c);
      continue;
    }
    if (conv == 'd') {
      r = std::to_chars(buffer, buffer + sizeof buffer, a.isInt ? a.i : TruncToInt(a.d));
    } else if (conv == 'X' || conv == 'x') {
      // Negative values print as their 32-bit two's complement: -1 with %x gives ffffffff.
      r = std::to_chars(buffer, buffer + sizeof buffer, uint32_t(a.isInt ? a.i : TruncToInt(a.d)), 16);
      if (conv == 'X')
        for (char* p = buffer; p < r.ptr; ++p)
          if (*p >= 'a' && *p <= 'f') *p = char(*p - 'a' + 'A');
    } else if (conv == 'f' || conv == 'g') {
      double v = a.isInt ? double(a.i) : a.d;
      // Infinity and NaN print as 0; %g with precision 0 is taken as 1, as printf does.
      if (!std::isfinite(v)) v = 0.0;
      const int p = precision < 0 ? 6 : precision;
      r = conv == 'f' ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, p)
                      : std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, p == 0 ? 1 : p);
    } else {
      // An unknown conversion has used up its argument and writes nothing.
      continue;
    }
    std::string field(buffer, r.ptr);
    // An integer's precision is its least number of digits.
    if ((conv == 'd' || conv == 'x' || conv == 'X') && precision > 0) {
      const size_t at = !field.empty() && field[0] == '-' ? 1 : 0;
      // %.3d of 7 gives 007 and of -7 gives -007: zeros go after the sign.
      if (int(field.size() - at) < precision) field.insert(at, size_t(precision) - (field.size() - at), '0');
    }
    if (int(field.size()) < width) {
      const size_t pad = size_t(width) - field.size();
      // Zero padding goes after a sign (%05d of -42 gives -0042); space padding goes before the
      // field, right-aligning it.
      if (zero) {
        const size_t at = !field.empty() && field[0] == '-' ? 1 : 0;
        field.insert(at, pad, '0');
      } else {
        field.insert(0, pad, ' ');
      }
    }
    out += field;
  }
  return out;
}
