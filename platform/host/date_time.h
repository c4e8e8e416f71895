// Date and time pickers: a date with a drop-down calendar, or (DIF_TIME,
// or a time format) the time of day with a spin. The value is a
// SYSTEMTIME, or a C time (seconds since 1970) read and written as local
// time. A user's change tells the parent WM_NOTIFY DTN_DATETIMECHANGE with
// the new value; the program's SetTime is quiet. The harness's value is
// "YYYY-MM-DD HH:MM:SS".
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/host/controls.h"

constexpr int32_t DTN_DATETIMECHANGE = -759;
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_ERROR = DWORD(-1);

struct SYSTEMTIME {
  WORD wYear = 1970;
  WORD wMonth = 1;  // 1..12
  WORD wDayOfWeek = 4;  // 0 Sunday
  WORD wDay = 1;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

struct NMDATETIMECHANGE {
  NMHDR hdr;
  DWORD dwFlags = GDT_VALID;
  SYSTEMTIME st;
};

class CDateTimeCtrl : public CHostControl {
 public:
  // GDT_VALID with the shown value.
  DWORD GetTime(SYSTEMTIME* time) const;
  // False for a date the picker cannot show (years 1601 to 9999).
  BOOL SetTime(const SYSTEMTIME* time);
  // The value as a C time in local time (false when it has none).
  BOOL GetTime(time_t* time) const;
  // A C time before 1970 shows 1 January 1970, midnight UTC.
  BOOL SetTime(time_t time);
  // A display format of letters yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm,
  // m, ss, s, tt (AM/PM) and quoted text; a format with an hour and no day
  // shows a time picker.
  BOOL SetFormat(const char* format);
  bool IsTimeFormat() const { return time_; }

  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  void NotifyChange();
  bool time_ = false;
};
