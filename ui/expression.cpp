/*
 * Evaluates the small arithmetic of number fields and reads numbers strictly.
 * TryEvaluateExpression cleans the text and checks its characters, then runs Evaluator, a
 * recursive-descent parser in which each level calls the next tighter one and every step returns
 * false on failure. It then formats the double with FormatResult and caps the result's length.
 * ScanIntegerAs reads a whole decimal integer through int64 and range-checks it against the
 * member's type. IsExpression decides beforehand whether a field's text goes through evaluation at
 * all.
 */
#include "ui/expression.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/host/ddx.h"

namespace {

constexpr size_t kMaxResultLength = 31;
constexpr int32_t kMaxFactorial = 170;  // 171! is beyond a double

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The recursive-descent evaluator over a cleaned text.
class Evaluator {
 public:
  explicit Evaluator(const std::string& text) : text_(text) {}

  bool Run(double* value) {
    double v = 0;
    // Text left over after the whole sum, as in "2)", fails the run.
    if (!Sum(&v) || at_ != text_.size()) return false;
    *value = v;
    return true;
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  static bool Finite(double v) { return std::isfinite(v); }

  bool Sum(double* value) {
    double left = 0;
    if (!Product(&left)) return false;
    while (Peek() == '+' || Peek() == '-') {
      char op = text_[at_++];
      double right = 0;
      if (!Product(&right)) return false;
      left = op == '+' ? left + right : left - right;
      if (!Finite(left)) return false;
    }
    *value = left;
    return true;
  }

  bool Product(double* value) {
    double left = 0;
    if (!Power(&left)) return false;
    while (Peek() == '*' || Peek() == '/') {
      char op = text_[at_++];
      double right = 0;
      if (!Power(&right)) return false;
      // A zero divisor is refused before dividing, so 1/0 fails rather than reaching the
      // finiteness check.
      if (op == '/' && right == 0) return false;
      left = op == '*' ? left * right : left / right;
      if (!Finite(left)) return false;
    }
    *value = left;
    return true;
  }

  bool Power(double* value) {
    double left = 0;
    if (!Postfix(&left)) return false;
    while (Peek() == '^') {
      ++at_;
      double right = 0;
      if (!Postfix(&right)) return false;
      left = std::pow(left, right);
      if (!Finite(left)) return false;
    }
    *value = left;
    return true;
  }

  bool Postfix(double* value) {
    double v = 0;
    if (!Signed(&v)) return false;
    while (Peek() == '!') {
      ++at_;
      // Only whole values 0..170 pass: 3! gives 2*3 = 6, while 3.5! and 171! fail; the loop starts
      // at 2, so 0! and 1! stay 1.
      if (!(v >= 0 && v <= kMaxFactorial) || v != std::floor(v)) return false;
      double product = 1;
      for (int32_t k = 2; k <= static_cast<int32_t>(v); ++k) product *= k;
      v = product;
    }
    *value = v;
    return true;
  }

  bool Signed(double* value) {
    if (Peek() == '-') {
      ++at_;
      double v = 0;
      // Recursion lets signs stack: "--2" is 2.
      if (!Signed(&v)) return false;
      *value = -v;
      return true;
    }
    return Primary(value);
  }

  bool Primary(double* value) {
    if (Peek() == '(') {
      ++at_;
      if (!Sum(value) || Peek() != ')') return false;
      ++at_;
      return true;
    }
    size_t start = at_;
    // The number is the longest run of digits and points; "1.2.3" counts two points and fails.
    int32_t points = 0;
    while (IsDigit(Peek()) || Peek() == '.') points += text_[at_++] == '.';
    if (at_ == start || points > 1) return false;
    double v = 0;
    auto r = std::from_chars(text_.data() + start, text_.data() + at_, v, std::chars_format::fixed);
    if (r.ec != std::errc()) v = 0;  // "." alone
    if (!Finite(v)) return false;
    *value = v;
    return true;
  }

  // A reference to the caller's string, which must outlive the evaluator; TryEvaluateExpression
  // builds and runs it within one expression.
  const std::string& text_;
  size_t at_ = 0;
};

std::string FormatResult(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[400];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return {};
  // 250/3 formats as "83.333333"; 2.5 as "2.500000" loses its zeros to "2.5"; 4 becomes "4." and
  // then "4".
  std::string text(buffer, r.ptr);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

template <typename T>
int32_t ScanIntegerAs(const std::string& text, const char* format, T* value) {
  bool isUnsigned = format && std::strchr(format, 'u') != nullptr;
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  char first = i < n ? text[i] : '\0';
  if (isUnsigned && first == '-') return 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = i;
  int64_t v = 0;
  // Once the value reaches the cap, further digits are consumed but no longer added, so an
  // over-long number stays above either range and fails the check below instead of overflowing.
  constexpr int64_t kCap = int64_t{1} << 40;  // far beyond either range
  while (i < n && IsDigit(text[i])) {
    if (v < kCap) v = v * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digits) return 0;
  if (negative) v = -v;
  if (v == 0 && first != '0') return 0;  // "-0", "+0": as the C library's reader is used
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return 0;
  int64_t lo = isUnsigned ? 0 : std::numeric_limits<int32_t>::min();
  int64_t hi = isUnsigned ? int64_t{std::numeric_limits<uint32_t>::max()} : std::numeric_limits<int32_t>::max();
  if (v < lo || v > hi) return 0;
  // An int32 member with a "%u" format (or the reverse) takes the bits.
  *value = static_cast<T>(static_cast<uint32_t>(v));
  return 1;
}

}  // namespace

bool IsExpression(const std::string& text) {
  bool digitSeen = false;
  bool plain = true;
  for (char c : text) {
    if (IsDigit(c)) {
      digitSeen = true;
    } else if (c == '.' || c == ',') {
    } else if (c == '-' && !digitSeen) {
    } else {
      plain = false;
      break;
    }
  }
  // Text made only of digits, '.', ',' and leading '-' is a plain number: "-5" and "1,5" are not
  // expressions, while "5-3" is.
  if (plain) return false;
  for (char c : text)
    if (!IsDigit(c) && !std::strchr("+-*/!^.,()", c)) return false;
  return true;
}

bool TryEvaluateExpression(const std::string& text, std::string* value, std::string* cleaned) {
  std::string t;
  // An empty text or a lone "=" is kept as it is, so cleaned reports it unchanged before the
  // evaluation fails.
  if (text.empty() || text == "=") {
    t = text;
  } else {
    std::string_view source(text);
    // Only one trailing '=' is dropped and only spaces are removed; a tab is kept and then fails
    // the character check below.
    if (source.back() == '=') source.remove_suffix(1);
    for (char c : source)
      if (c != ' ') t.push_back(c == ',' ? '.' : c);
  }
  if (cleaned) *cleaned = t;
  if (t.empty() || t == "=") return false;
  for (char c : t)
    if (!IsDigit(c) && !std::strchr("+-*/!^.()", c)) return false;
  double v = 0;
  if (!Evaluator(t).Run(&v)) return false;
  std::string formatted = FormatResult(v);
  if (formatted.empty() || formatted.size() > kMaxResultLength) return false;
  if (value) *value = formatted;
  return true;
}

std::string EvaluateExpression(const std::string& text) {
  std::string value, cleaned;
  // On failure the caller gets the cleaned text back, so "2 * x" yields "2*x".
  return TryEvaluateExpression(text, &value, &cleaned) ? value : cleaned;
}

int32_t ScanInteger(const std::string& text, const char* format, int32_t* value) {
  return ScanIntegerAs(text, format, value);
}

int32_t ScanInteger(const std::string& text, const char* format, uint32_t* value) {
  return ScanIntegerAs(text, format, value);
}

int32_t ParseReal(const std::string& text, double* value) {
  return ScanExchangeDouble(text, value) ? 1 : 0;
}

bool ClampValue(int32_t lo, int32_t hi, int32_t& value) {
  int32_t before = value;
  if (value < lo) value = lo;
  if (value > hi) value = hi;
  // lo 10, hi 5, value 7: the value is raised to 10, then lowered to 5, and true is returned.
  return value != before;
}
