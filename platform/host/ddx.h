// Dialog data exchange: moving values between a dialog's controls and its
// members in both directions, with the class library's checks and
// messages. In the save direction a failure shows its message, puts the
// focus on the control (an edit's text selected) and stops the exchange
// (UpdateData answers FALSE); the member keeps its value.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/host/wnd.h"

// The class library's messages.
constexpr uint32_t AFX_IDP_PARSE_INT = 61712;          // "Enter an integer."
constexpr uint32_t AFX_IDP_PARSE_REAL = 61713;         // "Enter a number."
constexpr uint32_t AFX_IDP_PARSE_INT_RANGE = 61714;    // "Enter an integer between %1 and %2."
constexpr uint32_t AFX_IDP_PARSE_REAL_RANGE = 61715;   // "Enter a number between %1 and %2."
constexpr uint32_t AFX_IDP_PARSE_STRING_SIZE = 61716;  // "Enter no more than %1 characters."
constexpr uint32_t AFX_IDP_PARSE_UINT = 61719;         // "Enter a positive integer."

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // Records the control the next failure is about; null when the dialog
  // has no such control.
  HWND PrepareCtrl(int32_t id);
  HWND PrepareEditCtrl(int32_t id);
  // Puts the focus on the last prepared control and stops the exchange.
  [[noreturn]] void Fail();

 private:
  HWND last_ = nullptr;
  bool lastIsEdit_ = false;
};

// Thrown by Fail; UpdateData catches it.
struct DataExchangeFailure {};

// Shows the message of a failed check (with %1 and %2 replaced).
void ShowExchangeMessage(uint32_t stringId, const std::string& first = "", const std::string& second = "");

// Edits: numbers and texts. Integers are whole numbers with an optional
// sign between blanks; unsigned ones refuse '-'. Doubles are written with
// 15 significant digits, floats with 6.
void DDX_Text(CDataExchange* dx, int32_t id, int32_t& value);
void DDX_Text(CDataExchange* dx, int32_t id, uint32_t& value);
void DDX_Text(CDataExchange* dx, int32_t id, double& value);
void DDX_Text(CDataExchange* dx, int32_t id, float& value);
void DDX_Text(CDataExchange* dx, int32_t id, std::string& value);
// Check boxes: 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* dx, int32_t id, int32_t& value);
// A group of radio buttons starting at `id`: the index of the checked one,
// -1 for none.
void DDX_Radio(CDataExchange* dx, int32_t id, int32_t& value);
// Combo boxes: the selected index, the text (load: selects the first item
// that starts with it, or, editable, sets the text), the exact item text.
void DDX_CBIndex(CDataExchange* dx, int32_t id, int32_t& index);
void DDX_CBString(CDataExchange* dx, int32_t id, std::string& value);
void DDX_CBStringExact(CDataExchange* dx, int32_t id, std::string& value);
// List boxes: the selected index, the selected text.
void DDX_LBIndex(CDataExchange* dx, int32_t id, int32_t& index);
void DDX_LBString(CDataExchange* dx, int32_t id, std::string& value);
// Sliders: the position.
void DDX_Slider(CDataExchange* dx, int32_t id, int32_t& value);
// A date or time picker and a C time (seconds since 1970, local time).
void DDX_DateTimeCtrl(CDataExchange* dx, int32_t id, time_t& value);

// Range checks, in the save direction only (after the field's DDX_ call).
void DDV_MinMaxInt(CDataExchange* dx, int32_t value, int32_t low, int32_t high);
void DDV_MinMaxUInt(CDataExchange* dx, uint32_t value, uint32_t low, uint32_t high);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double low, double high);
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int32_t count);

// Numbers as the exchange reads and writes them (locale-independent). A real
// is finite, between optional blanks, with nothing else around it.
bool ScanExchangeInt(const std::string& text, bool isUnsigned, int64_t* value);
bool ScanExchangeDouble(const std::string& text, double* value);
std::string FormatExchangeDouble(double value, int32_t digits);
