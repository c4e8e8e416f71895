/*
 * Exchanges int, unsigned and double members with edit fields whose text may be arithmetic.
 * Loading writes the member's value as text. Saving reads the field, evaluates it through
 * expression.h when it is an expression, and parses it strictly into a local. The member gets the
 * local only on success; otherwise Refuse shows the message and stops the exchange.
 */
#include "ui/expr_ddx.h"

#include <algorithm>
#include <string>

#include "platform/host/controls.h"
#include "ui/expression.h"

std::string FieldText(HWND control) {
  auto length = static_cast<int32_t>(::SendMessage(control, WM_GETTEXTLENGTH, 0, 0));
  // One char more than the reported length leaves room for the terminator; the string is then cut
  // to the count actually copied, or to 0 when the call copies nothing.
  std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
  int32_t n = ::GetWindowText(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(0, n)));
  return text;
}

namespace {

void SetFieldText(HWND control, const std::string& text) {
  // A control that already shows the text is left untouched.
  if (FieldText(control) != text) ::SetWindowText(control, text.c_str());
}

HWND Field(CDataExchange* dx, int32_t id) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) throw DataExchangeFailure{};  // a template without the field: a program fault
  return control;
}

// The text to read: an expression's value, or the plain number with ','
// as '.'. False when an expression cannot be evaluated.
bool ReadableText(const std::string& typed, std::string* text) {
  if (IsExpression(typed)) return TryEvaluateExpression(typed, text);
  *text = typed;
  std::replace(text->begin(), text->end(), ',', '.');
  return true;
}

[[noreturn]] void Refuse(CDataExchange* dx, uint32_t message) {
  ShowExchangeMessage(message);
  dx->Fail();
}

template <typename T>
void ExchangeInteger(CDataExchange* dx, int32_t id, T& value, const char* format, uint32_t message) {
  HWND control = Field(dx, id);
  if (!dx->m_bSaveAndValidate) {
    SetFieldText(control, std::to_string(value));
    return;
  }
  std::string text;
  T read{};
  // Reading into read rather than into value keeps the member unchanged when Refuse ends the
  // exchange.
  if (!ReadableText(FieldText(control), &text) || !ScanInteger(text, format, &read)) Refuse(dx, message);
  value = read;
}

}  // namespace

void DDX_ExprInt(CDataExchange* dx, int32_t id, int32_t& value) {
  ExchangeInteger(dx, id, value, "%d", AFX_IDP_PARSE_INT);
}

void DDX_ExprUInt(CDataExchange* dx, int32_t id, uint32_t& value) {
  ExchangeInteger(dx, id, value, "%u", AFX_IDP_PARSE_UINT);
}

void DDX_ExprFloat(CDataExchange* dx, int32_t id, double& value) {
  HWND control = Field(dx, id);
  if (!dx->m_bSaveAndValidate) {
    SetFieldText(control, FormatExchangeDouble(value, 15));
    return;
  }
  std::string text;
  double read = 0;
  if (!ReadableText(FieldText(control), &text) || !ParseReal(text, &read)) Refuse(dx, AFX_IDP_PARSE_REAL);
  value = read;
}
