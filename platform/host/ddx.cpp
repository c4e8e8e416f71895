/*
 * Moves values between dialog controls and members. Each DDX_ function first looks up its control
 * through PrepareCtrl or PrepareEditCtrl, which records it as the target of a later failure. In
 * the load direction a function writes the member into the control. In the save direction it reads
 * and checks the control's value, and on bad input it shows a message and calls Fail, which
 * focuses the control and throws DataExchangeFailure for UpdateData to catch. ScanExchangeInt and
 * ScanExchangeDouble accept only a number between blanks, and a text that reads as 0 must start
 * with the digit 0.
 */
#include "platform/host/ddx.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/date_time.h"
#include "platform/host/message_box.h"

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int32_t id) {
  // Null when the dialog has no child with that id. Require then turns that into a failure.
  last_ = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
  lastIsEdit_ = false;
  return last_;
}

HWND CDataExchange::PrepareEditCtrl(int32_t id) {
  HWND h = PrepareCtrl(id);
  lastIsEdit_ = true;
  return h;
}

void CDataExchange::Fail() {
  // Focus moves only when saving and only when the recorded control still exists. An edit gets
  // EM_SETSEL 0, -1, which selects all of its text.
  if (m_bSaveAndValidate && IsWindow(last_)) {
    ::SetFocus(last_);
    if (lastIsEdit_) ::SendMessage(last_, EM_SETSEL, 0, -1);
  }
  throw DataExchangeFailure{};
}

void ShowExchangeMessage(uint32_t stringId, const std::string& first, const std::string& second) {
  std::string text(GetStringText(stringId));
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", first}, {"%2", second}}) {
    // Only the first "%1" and the first "%2" are replaced, in that order, each by its whole value.
    size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, value);
  }
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TextOf(HWND control) {
  auto length = static_cast<int32_t>(::SendMessage(control, WM_GETTEXTLENGTH, 0, 0));
  // One more byte than the length, for the terminator GetWindowText writes. The resize then keeps
  // only the characters copied, or none if the count is negative.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int32_t n = ::GetWindowText(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(0, n)));
  return text;
}

// Sets the text unless the control already shows it.
void SetTextIfChanged(HWND control, const std::string& text) {
  // Unchanged text is not set again, so loading an unchanged value sends no WM_SETTEXT.
  if (TextOf(control) != text) ::SetWindowText(control, text.c_str());
}

HWND Require(HWND control) {
  // This throws without a message and without calling Fail, so no control gets the focus.
  if (!control) throw DataExchangeFailure{};  // a template without the field: a program fault
  return control;
}

}  // namespace

bool ScanExchangeInt(const std::string& text, bool isUnsigned, int64_t* value) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  char first = i < n ? text[i] : '\0';
  // Unsigned input refuses a leading '-' outright, while '+' is allowed.
  if (isUnsigned && first == '-') return false;
  size_t start = i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Digits, clamped at the limits of the 32-bit number as the C library does.
  int64_t limit = isUnsigned ? int64_t{0xFFFFFFFF} : (negative ? int64_t{0x80000000} : int64_t{0x7FFFFFFF});
  int64_t v = 0;
  size_t digits = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    // Clamping at each digit keeps v*10 well inside int64. Example: "-99999999999" stops at
    // 2147483648 and becomes -2147483648.
    v = std::min<int64_t>(limit, v * 10 + (text[i] - '0'));
    ++i;
  }
  // With no digits, the position goes back to the sign, so the check for trailing text fails on
  // it.
  if (i == digits) i = start;  // nothing read
  if (negative) v = -v;
  // A result of 0 counts only if the text starts with '0'. So "", "+0" and "-0" are refused, while
  // "0" and "007" are accepted.
  if (v == 0 && first != '0') return false;
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  *value = v;
  return true;
}

bool ScanExchangeDouble(const std::string& text, double* value) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  char first = i < n ? text[i] : '\0';
  size_t at = i;
  // from_chars takes no leading '+', so a '+' is skipped unless a '-' follows it. "+-1" keeps the
  // '+' and fails.
  if (at < n && text[at] == '+' && at + 1 < n && text[at + 1] != '-') ++at;
  double v = 0;
  auto r = std::from_chars(text.data() + at, text.data() + n, v, std::chars_format::general);
  // On a parse error, including a value out of double range such as "1e999", the read is treated
  // as 0 at the first non-blank, and the zero check below then refuses it.
  size_t end = r.ec == std::errc() ? static_cast<size_t>(r.ptr - text.data()) : i;
  if (r.ec != std::errc()) v = 0;
  if (!std::isfinite(v)) return false;  // "inf" and "nan" are no numbers to type
  // As with integers, a zero must be typed starting with '0', so "0.0" passes and "-0" or ".0"
  // fails.
  if (v == 0 && first != '0') return false;
  while (end < n && IsBlank(text[end])) ++end;
  if (end != n) return false;
  *value = v;
  return true;
}

std::string FormatExchangeDouble(double value, int32_t digits) {
  char buffer[64];
  // General format with the given precision, as with %g: 0.1 with 15 digits gives "0.1", and 1e20
  // gives "1e+20". 64 bytes fit any double at these precisions.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, r.ptr);
}

namespace {
template <typename T>
void ExchangeInteger(CDataExchange* dx, int32_t id, T& value, bool isUnsigned) {
  HWND control = Require(dx->PrepareEditCtrl(id));
  if (!dx->m_bSaveAndValidate) {
    SetTextIfChanged(control, std::to_string(value));
    return;
  }
  int64_t read = 0;
  // Fail never returns, so the member is assigned only when the text parses.
  if (!ScanExchangeInt(TextOf(control), isUnsigned, &read)) {
    ShowExchangeMessage(isUnsigned ? AFX_IDP_PARSE_UINT : AFX_IDP_PARSE_INT);
    dx->Fail();
  }
  // Parsing has already limited read to T's range, so the cast keeps the value: up to 4294967295
  // for uint32_t and down to -2147483648 for int32_t.
  value = static_cast<T>(read);
}

template <typename T>
void ExchangeReal(CDataExchange* dx, int32_t id, T& value, int32_t digits) {
  HWND control = Require(dx->PrepareEditCtrl(id));
  if (!dx->m_bSaveAndValidate) {
    SetTextIfChanged(control, FormatExchangeDouble(value, digits));
    return;
  }
  double read = 0;
  if (!ScanExchangeDouble(TextOf(control), &read)) {
    ShowExchangeMessage(AFX_IDP_PARSE_REAL);
    dx->Fail();
  }
  // A float gets the parsed double rounded to float precision.
  value = static_cast<T>(read);
}
}  // namespace

void DDX_Text(CDataExchange* dx, int32_t id, int32_t& value) { ExchangeInteger(dx, id, value, false); }
void DDX_Text(CDataExchange* dx, int32_t id, uint32_t& value) { ExchangeInteger(dx, id, value, true); }
void DDX_Text(CDataExchange* dx, int32_t id, double& value) { ExchangeReal(dx, id, value, 15); }
void DDX_Text(CDataExchange* dx, int32_t id, float& value) { ExchangeReal(dx, id, value, 6); }

void DDX_Text(CDataExchange* dx, int32_t id, std::string& value) {
  HWND control = Require(dx->PrepareEditCtrl(id));
  // Text is taken as it stands, with no check. DDV_MaxChars may follow.
  if (dx->m_bSaveAndValidate) value = TextOf(control);
  else SetTextIfChanged(control, value);
}

void DDX_Check(CDataExchange* dx, int32_t id, int32_t& value) {
  HWND control = Require(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int32_t>(::SendMessage(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessage(control, BM_SETCHECK, WPARAM((value >= 0 && value <= 2) ? value : 0), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int32_t id, int32_t& value) {
  Require(dx->PrepareCtrl(id));
  std::vector<CButton*> group;
  if (!GetRadioGroup(dx->m_pDlgWnd, id, &group)) throw DataExchangeFailure{};
  // With no checked button the result stays -1. If several are checked, the highest index wins.
  if (dx->m_bSaveAndValidate) value = -1;
  for (size_t i = 0; i < group.size(); ++i) {
    if (dx->m_bSaveAndValidate) {
      if (group[i]->GetCheck() == BST_CHECKED) value = static_cast<int32_t>(i);
    } else {
      // A value outside the group's indexes leaves every button unchecked.
      group[i]->SetCheck(static_cast<int32_t>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
  }
}

namespace {
template <typename T>
T* ControlOf(CDataExchange* dx, int32_t id) {
  // Fails when the window at that id is not a T, for example a DDX_CBIndex pointed at an edit.
  auto* c = dynamic_cast<T*>(CWnd::FromHandle(Require(dx->PrepareCtrl(id))));
  if (!c) throw DataExchangeFailure{};
  return c;
}
}  // namespace

void DDX_CBIndex(CDataExchange* dx, int32_t id, int32_t& index) {
  auto* combo = ControlOf<CComboBox>(dx, id);
  if (dx->m_bSaveAndValidate) index = combo->GetCurSel();
  else combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* dx, int32_t id, std::string& value) {
  auto* combo = ControlOf<CComboBox>(dx, id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(combo->GetSafeHwnd());
    return;
  }
  // SelectString from -1 searches the whole list for an item starting with the value. Only when
  // none matches is the value set as the text.
  if (combo->SelectString(-1, value.c_str()) == CB_ERR) SetTextIfChanged(combo->GetSafeHwnd(), value);
}

void DDX_CBStringExact(CDataExchange* dx, int32_t id, std::string& value) {
  auto* combo = ControlOf<CComboBox>(dx, id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(combo->GetSafeHwnd());
    return;
  }
  // Only an item equal to the whole value is selected. Otherwise the value becomes the text.
  int32_t i = combo->FindStringExact(-1, value.c_str());
  if (i >= 0) combo->SetCurSel(i);
  else SetTextIfChanged(combo->GetSafeHwnd(), value);
}

void DDX_LBIndex(CDataExchange* dx, int32_t id, int32_t& index) {
  auto* list = ControlOf<CListBox>(dx, id);
  if (dx->m_bSaveAndValidate) index = list->GetCurSel();
  else list->SetCurSel(index);
}

void DDX_LBString(CDataExchange* dx, int32_t id, std::string& value) {
  auto* list = ControlOf<CListBox>(dx, id);
  if (dx->m_bSaveAndValidate) {
    value.clear();
    // The text of the current selection replaces the member, which is cleared first.
    list->GetText(list->GetCurSel(), &value);
    return;
  }
  int32_t i = list->FindString(-1, value.c_str());
  // When no item matches, the current selection is kept.
  if (i >= 0) list->SetCurSel(i);
}

void DDX_Slider(CDataExchange* dx, int32_t id, int32_t& value) {
  auto* slider = ControlOf<CSliderCtrl>(dx, id);
  if (dx->m_bSaveAndValidate) value = slider->GetPos();
  else slider->SetPos(value);
}

void DDX_DateTimeCtrl(CDataExchange* dx, int32_t id, time_t& value) {
  auto* picker = ControlOf<CDateTimeCtrl>(dx, id);
  if (!dx->m_bSaveAndValidate) {
    // SetTime's result is ignored here, so a time the picker refuses leaves it showing its
    // previous value.
    picker->SetTime(value);
  } else if (!picker->GetTime(&value)) {
    // Fail without a message: the picker has no C time to give.
    dx->Fail();
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int32_t value, int32_t low, int32_t high) {
  if (!dx->m_bSaveAndValidate || (value >= low && value <= high)) return;
  ShowExchangeMessage(AFX_IDP_PARSE_INT_RANGE, std::to_string(low), std::to_string(high));
  dx->Fail();
}

void DDV_MinMaxUInt(CDataExchange* dx, uint32_t value, uint32_t low, uint32_t high) {
  if (!dx->m_bSaveAndValidate || (value >= low && value <= high)) return;
  ShowExchangeMessage(AFX_IDP_PARSE_INT_RANGE, std::to_string(low), std::to_string(high));
  dx->Fail();
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double low, double high) {
  if (!dx->m_bSaveAndValidate || (value >= low && value <= high)) return;
  ShowExchangeMessage(AFX_IDP_PARSE_REAL_RANGE, FormatExchangeDouble(low, 15), FormatExchangeDouble(high, 15));
  dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int32_t count) {
  // Counts bytes of the string, not characters.
  if (!dx->m_bSaveAndValidate || static_cast<int64_t>(value.size()) <= count) return;
  ShowExchangeMessage(AFX_IDP_PARSE_STRING_SIZE, std::to_string(count));
  dx->Fail();
}
