// Small arithmetic in number fields: a designer types 250/3 or 2*(12+4)
// where a number is expected and the field receives the computed value.
//
// Grammar (recursive descent, every binary operator left-associative):
//   sum     := product (('+' | '-') product)*
//   product := power (('*' | '/') power)*
//   power   := postfix ('^' postfix)*          2^3^2 is (2^3)^2 = 64
//   postfix := signed '!'*                     factorials of whole 0..170
//   signed  := '-' signed | primary            -2^2 is (-2)^2 = 4
//   primary := number | '(' sum ')'
// A number is digits with at most one '.' ("." alone is 0). Blanks are
// removed, ',' is '.', and one trailing '=' is dropped. Every step must stay
// finite: division by 0, a refused factorial, an overflow or a result
// longer than 31 characters fails.
#pragma once
#include <cstdint>
#include <string>

// Whether a field's text is an expression rather than a plain number: a
// text that still looks like a number (digits, '-', '.', ',' with no '-'
// after a digit) is not; otherwise it is one when every character is a
// digit or one of "+-*/!^.,()".
bool IsExpression(const std::string& text);

// The value of the expression as text ("%f" with trailing zeros and point
// removed), true; or false when it cannot be evaluated, with `cleaned` set
// to the text after blanks, '=' and ',' were dealt with.
bool TryEvaluateExpression(const std::string& text, std::string* value, std::string* cleaned = nullptr);
// The value as text, or the cleaned input when it cannot be evaluated.
std::string EvaluateExpression(const std::string& text);

// Strict readers of a field's text: optional blanks and tabs around the
// number, nothing else. ScanInteger's format is "%d" (int32) or "%u"
// (uint32, no '-'); a value beyond the member's range fails. ParseReal
// refuses values that are not finite. The output is written only on
// success.
int32_t ScanInteger(const std::string& text, const char* format, int32_t* value);
int32_t ScanInteger(const std::string& text, const char* format, uint32_t* value);
int32_t ParseReal(const std::string& text, double* value);

// Keeps a value within lo .. hi (hi wins when lo > hi); true when it changed.
bool ClampValue(int32_t lo, int32_t hi, int32_t& value);
