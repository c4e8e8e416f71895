/*
 * Backs a date or time picker control with a QDateTimeEdit, converting between SYSTEMTIME, C time
 * and the Qt value, which is always kept in UTC. MakeFace builds the widget and links its
 * dateTimeChanged signal to NotifyChange. NotifyChange sends the parent a WM_NOTIFY
 * DTN_DATETIMECHANGE. Every program-made change raises the programChange_ counter around the Qt
 * call so the signal is not reported as the user's. The harness reads and writes the value as text
 * through GetAnswerValue and SetAnswerValue, and SetAnswerValue reports a real change as one
 * notification.
 */
#include "platform/host/date_time.h"

#include <QDateTimeEdit>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/core/text.h"

namespace {

constexpr char kDateFormat[] = "yyyy-MM-dd";
constexpr char kTimeFormat[] = "HH:mm:ss";

QDateTimeEdit* Picker(const CDateTimeCtrl* control) { return static_cast<QDateTimeEdit*>(control->GetFace()); }

// Accepts the same years as the picker's range set in MakeFace (1601 to 9999), and uses QDate to
// reject impossible days such as 31 April or 29 February in a non-leap year.
bool ValidFields(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         QDate(t.wYear, t.wMonth, t.wDay).isValid() && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}

QDateTime ToQt(const SYSTEMTIME& t) {
  return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds),
                   Qt::UTC);
}

SYSTEMTIME FromQt(const QDateTime& value) {
  SYSTEMTIME t;
  QDate d = value.date();
  QTime c = value.time();
  t.wYear = WORD(d.year());
  t.wMonth = WORD(d.month());
  t.wDay = WORD(d.day());
  // Qt numbers days 1 (Monday) to 7 (Sunday), so % 7 turns Sunday 7 into 0 and leaves Monday as 1.
  t.wDayOfWeek = WORD(d.dayOfWeek() % 7);
  t.wHour = WORD(c.hour());
  t.wMinute = WORD(c.minute());
  t.wSecond = WORD(c.second());
  t.wMilliseconds = WORD(c.msec());
  return t;
}

// A picture's letters, outside quotes, as Qt reads them: the same, except
// "tt"/"t" (AM/PM).
std::string QtFormat(const std::string& format, bool* hasDay, bool* hasHour) {
  // Example: "hh':'mm tt" gives "hh':'mm AP", with hasHour set and hasDay clear, and the quote
  // marks and the text between them are copied unchanged.
  std::string out;
  bool quoted = false;
  *hasDay = *hasHour = false;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || c == '\'') {
      out += c;
      continue;
    }
    if (c == 't') {
      bool twice = i + 1 < format.size() && format[i + 1] == 't';
      out += twice ? "AP" : "A";
      if (twice) ++i;
      continue;
    }
    // 'M' and 'y' count as a day too, so any date part makes the format a date picker.
    if (c == 'd' || c == 'M' || c == 'y') *hasDay = true;
    if (c == 'H' || c == 'h') *hasHour = true;
    out += c;
  }
  return out;
}

bool ReadNumber(const std::string& text, size_t at, size_t length, int* value) {
  // Fails when the field runs past the text, or when from_chars stops before length characters, so
  // "1a" or a short field is refused.
  if (at + length > text.size()) return false;
  const char* b = text.data() + at;
  auto r = std::from_chars(b, b + length, *value);
  return r.ec == std::errc() && r.ptr == b + length;
}

}  // namespace

QWidget* CDateTimeCtrl::MakeFace(const DialogItemData& item) {
  auto* edit = new QDateTimeEdit;
  edit->setTimeSpec(Qt::UTC);
  // The range matches ValidFields, so any SYSTEMTIME that SetTime accepts can be shown.
  edit->setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC),
                         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
  edit->setDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
  // time_ decides the default format here and again in SetFormat when it is given an empty format.
  time_ = item.flags & DIF_TIME;
  edit->setDisplayFormat(time_ ? kTimeFormat : kDateFormat);
  edit->setCalendarPopup(!time_);
  // The edit is the connection's context, so the connection ends when the widget is destroyed. A
  // nonzero programChange_ marks the change as made by the program.
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this] {
    if (!programChange_) NotifyChange();
  });
  return edit;
}

void CDateTimeCtrl::NotifyChange() {
  HWND h = GetSafeHwnd();
  // dwFlags keeps its default GDT_VALID, and st is filled from the value now shown.
  NMDATETIMECHANGE change;
  change.hdr.hwndFrom = h;
  change.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  change.hdr.code = UINT(DTN_DATETIMECHANGE);
  GetTime(&change.st);
  ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(change.hdr.idFrom), reinterpret_cast<LPARAM>(&change));
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const {
  if (!time) return GDT_ERROR;
  *time = FromQt(Picker(this)->dateTime());
  return GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time) {
  if (!time || !ValidFields(*time)) return 0;
  ++programChange_;
  Picker(this)->setDateTime(ToQt(*time));
  --programChange_;
  return 1;
}

BOOL CDateTimeCtrl::GetTime(time_t* time) const {
  SYSTEMTIME t;
  // tm_isdst of -1 lets mktime decide whether daylight saving applies. The fields are read as
  // local time, so 1970-01-01 00:00 gives 0 only in a UTC zone. Milliseconds are dropped.
  if (!time || GetTime(&t) != GDT_VALID) return 0;
  std::tm fields{};
  fields.tm_year = t.wYear - 1900;
  fields.tm_mon = t.wMonth - 1;
  fields.tm_mday = t.wDay;
  fields.tm_hour = t.wHour;
  fields.tm_min = t.wMinute;
  fields.tm_sec = t.wSecond;
  fields.tm_isdst = -1;
  time_t value = std::mktime(&fields);
  if (value == time_t(-1)) return 0;
  *time = value;
  return 1;
}

BOOL CDateTimeCtrl::SetTime(time_t time) {
  std::tm fields{};
  if (!localtime_r(&time, &fields)) return 0;
  SYSTEMTIME t;
  // The year is clamped only to fit a WORD, and SetTime(&t) then refuses years outside 1601 to
  // 9999, so such a time returns 0 and leaves the picker unchanged.
  t.wYear = WORD(std::clamp(fields.tm_year + 1900, 0, 65535));
  t.wMonth = WORD(fields.tm_mon + 1);
  t.wDay = WORD(fields.tm_mday);
  t.wHour = WORD(fields.tm_hour);
  t.wMinute = WORD(fields.tm_min);
  t.wSecond = WORD(std::min(fields.tm_sec, 59));  // a leap second shows as :59
  return SetTime(&t);
}

BOOL CDateTimeCtrl::SetFormat(const char* format) {
  QDateTimeEdit* edit = Picker(this);
  if (!format || !*format) {
    edit->setDisplayFormat(time_ ? kTimeFormat : kDateFormat);
    return 1;
  }
  bool hasDay = false, hasHour = false;
  std::string qt = QtFormat(format, &hasDay, &hasHour);
  // Example: "HH:mm" makes a time picker, while "dd HH" and "mm:ss" do not, because the first has
  // a day and the second has no hour.
  time_ = hasHour && !hasDay;
  ++programChange_;
  // The picture is converted with Cp1252ToUtf8 before it reaches Qt. Changing the format can
  // change the shown value, so the change is marked as the program's.
  edit->setDisplayFormat(QString::fromStdString(Cp1252ToUtf8(qt)));
  edit->setCalendarPopup(!time_);
  --programChange_;
  return 1;
}

std::string CDateTimeCtrl::GetAnswerValue() const {
  SYSTEMTIME t;
  // Milliseconds are not written, so the text round-trips through SetAnswerValue only to the
  // second.
  GetTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(t.wYear), unsigned(t.wMonth),
                unsigned(t.wDay), unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
  return text;
}

bool CDateTimeCtrl::SetAnswerValue(const std::string& value) {
  // "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD" (the time stays) or "HH:MM:SS"
  // (the date stays).
  SYSTEMTIME t;
  GetTime(&t);
  int n[6];
  bool date = value.size() >= 10 && value[4] == '-' && value[7] == '-' && ReadNumber(value, 0, 4, &n[0]) &&
              ReadNumber(value, 5, 2, &n[1]) && ReadNumber(value, 8, 2, &n[2]);
  // A date alone ends at 10 characters. With a time, the time starts at 11, after the single space
  // checked on the next line. Without a date, the time starts at 0.
  size_t at = date ? (value.size() == 10 ? value.size() : 11) : 0;
  if (date && value.size() != 10 && (value.size() != 19 || value[10] != ' ')) return false;
  bool time = at < value.size();
  // The time part must be exactly "HH:MM:SS", for example "23:05:09" from position 0 or 11.
  // ValidFields checks the ranges after that.
  if (time && !(value.size() - at == 8 && value[at + 2] == ':' && value[at + 5] == ':' && ReadNumber(value, at, 2, &n[3]) &&
                ReadNumber(value, at + 3, 2, &n[4]) && ReadNumber(value, at + 6, 2, &n[5])))
    return false;
  if (!date && !time) return false;
  if (date) {
    t.wYear = WORD(n[0]);
    t.wMonth = WORD(n[1]);
    t.wDay = WORD(n[2]);
  }
  if (time) {
    t.wHour = WORD(n[3]);
    t.wMinute = WORD(n[4]);
    t.wSecond = WORD(n[5]);
  }
  t.wMilliseconds = 0;
  if (!ValidFields(t)) return false;
  // As a user's change: one DTN_DATETIMECHANGE with the whole new value.
  QDateTime before = Picker(this)->dateTime();
  ++programChange_;
  Picker(this)->setDateTime(ToQt(t));
  --programChange_;
  // The value is compared with the one before, so text that sets the value the picker already
  // shows sends no notification.
  if (Picker(this)->dateTime() != before) NotifyChange();
  return true;
}
