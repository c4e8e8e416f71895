/*
 * Tests the host's date and time picker through DatesDialog, which records each DTN_DATETIMECHANGE
 * as an id and an unpadded "Y-M-D h:m:s" text. Values the program sets are checked against the
 * calendar and raise no notification. C times are read as local times. Key presses on the Qt face
 * and the harness's answer strings each notify. DDX carries C times through a scripted modal run,
 * and a picker's format chooses between date and time. The fixture sets a fixed TZ before each
 * test and restores the caller's zone afterwards.
 */
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <cstdlib>

#include "platform/host/date_time.h"
#include "platform/host/modal_script.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

constexpr UINT kDatesDialog = 64109;

// Dialog 64109: a date and a time picker over one C time, hearing the
// pickers' changes.
class DatesDialog : public CDialog {
 public:
  DatesDialog() : CDialog(kDatesDialog) {}
  time_t date = 0;
  time_t time = 0;
  // Filled only by OnChange, so it stays empty while changes come from the program.
  std::vector<std::pair<int32_t, std::string>> changes;  // id, "Y-M-D h:m:s"

  void DoDataExchange(CDataExchange* dx) override {
    DDX_DateTimeCtrl(dx, 501, date);
    DDX_DateTimeCtrl(dx, 502, time);
  }

 protected:
  void OnChange(NMHDR* header, LRESULT*) {
    // A DTN_DATETIMECHANGE header is the start of an NMDATETIMECHANGE, so the cast reaches the new
    // value.
    const SYSTEMTIME& t = reinterpret_cast<NMDATETIMECHANGE*>(header)->st;
    changes.push_back({int32_t(header->idFrom), std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" +
                                                    std::to_string(t.wDay) + " " + std::to_string(t.wHour) + ":" +
                                                    std::to_string(t.wMinute) + ":" + std::to_string(t.wSecond)});
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DatesDialog, CDialog)
  ON_NOTIFY(DTN_DATETIMECHANGE, 501, OnChange)
  ON_NOTIFY(DTN_DATETIMECHANGE, 502, OnChange)
END_MESSAGE_MAP()

// Runs with a fixed time zone with summer time (Central Europe).
class DateTime : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The old value is copied into oldZone_ before setenv, which may replace the string getenv
    // returned.
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (old) oldZone_ = old;
    // POSIX rule: one hour east of UTC, plus one more from the last Sunday of March until 03:00 on
    // the last Sunday of October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // tzset makes later local-time conversions read the new TZ.
    tzset();
  }
  void TearDown() override {
    if (hadZone_) setenv("TZ", oldZone_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    // The zone is restored before the base teardown, so nothing after it sees the test's zone.
    DialogTest::TearDown();
  }

 private:
  bool hadZone_ = false;
  std::string oldZone_;
};

SYSTEMTIME Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME t;
  t.wYear = WORD(y);
  t.wMonth = WORD(mo);
  t.wDay = WORD(d);
  t.wHour = WORD(h);
  t.wMinute = WORD(mi);
  t.wSecond = WORD(s);
  return t;
}

TEST_F(DateTime, ProgramValuesAreCheckedAndQuiet) {
  DatesDialog d;
  ASSERT_TRUE(d.Create(kDatesDialog));
  auto* picker = d.Control<CDateTimeCtrl>(501);
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->IsTimeFormat());
  EXPECT_TRUE(d.Control<CDateTimeCtrl>(502)->IsTimeFormat());
  struct Case {
    SYSTEMTIME value;
    bool taken;
    const char* shown;
  } cases[] = {
      {Make(2024, 2, 29, 13, 5, 9), true, "2024-02-29 13:05:09"},
      {Make(2023, 2, 29), false, "2024-02-29 13:05:09"},  // no such day
      {Make(1500, 1, 1), false, "2024-02-29 13:05:09"},   // before the picker's range
      {Make(2001, 13, 1), false, "2024-02-29 13:05:09"},
      {Make(2001, 12, 31, 24), false, "2024-02-29 13:05:09"},
      {Make(1601, 1, 1), true, "1601-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    // A refused value returns 0 and leaves the shown value as the last accepted one, so each
    // refusal still expects "2024-02-29 13:05:09".
    EXPECT_EQ(picker->SetTime(&c.value), c.taken ? 1 : 0) << c.shown;
    EXPECT_EQ(picker->GetAnswerValue(), c.shown);
  }
  SYSTEMTIME back;
  // Reads back the 1601-01-01 value, the last one accepted.
  EXPECT_EQ(picker->GetTime(&back), GDT_VALID);
  EXPECT_EQ(back.wYear, 1601);
  // The picker fills in the weekday itself on reading.
  EXPECT_EQ(back.wDayOfWeek, 1);  // a Monday
  // SetTime from the program never notifies.
  EXPECT_TRUE(d.changes.empty());
}

TEST_F(DateTime, CTimesAreLocalTimes) {
  DatesDialog d;
  ASSERT_TRUE(d.Create(kDatesDialog));
  auto* picker = d.Control<CDateTimeCtrl>(501);
  struct Case {
    time_t value;
    const char* shown;
  } cases[] = {
      {1719835200, "2024-07-01 14:00:00"},  // 12:00 UTC, summer time
      {1704110400, "2024-01-01 13:00:00"},  // 12:00 UTC, winter time
      {0, "1970-01-01 01:00:00"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(picker->SetTime(c.value));
    EXPECT_EQ(picker->GetAnswerValue(), c.shown);
    time_t back = -1;
    ASSERT_TRUE(picker->GetTime(&back));
    // The round trip must return the same C time, including the epoch.
    EXPECT_EQ(back, c.value) << c.shown;
  }
}

TEST_F(DateTime, UserChangesAreToldAndTheHarnessAnswers) {
  DatesDialog d;
  ASSERT_TRUE(d.Create(kDatesDialog));
  auto* time = d.Control<CDateTimeCtrl>(502);
  SYSTEMTIME start = Make(2020, 5, 17, 8, 30, 0);
  time->SetTime(&start);
  // Keys on the face change the value as the user's change.
  ::SetFocus(time->GetSafeHwnd());
  static_cast<QDateTimeEdit*>(time->GetFace())->setCurrentSection(QDateTimeEdit::HourSection);
  // Raises the hour section from 8 to 9 and sends one notification for control 502.
  KeyOnFace(time->GetSafeHwnd(), Qt::Key_Up);
  ASSERT_EQ(d.changes.size(), 1u);
  EXPECT_EQ(d.changes[0], (std::pair<int32_t, std::string>{502, "2020-5-17 9:30:0"}));
  // The harness's forms: a whole value, a date alone, a time alone; wrong
  // ones are refused and change nothing.
  struct Case {
    const char* value;
    bool taken;
    const char* shown;
  } cases[] = {
      {"2021-03-04 05:06:07", true, "2021-03-04 05:06:07"},
      {"2022-12-25", true, "2022-12-25 05:06:07"},
      {"23:59:58", true, "2022-12-25 23:59:58"},
      {"2022-02-30", false, "2022-12-25 23:59:58"},
      {"25:00:00", false, "2022-12-25 23:59:58"},
      {"2022-1-5", false, "2022-12-25 23:59:58"},
      {"", false, "2022-12-25 23:59:58"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(time->SetAnswerValue(c.value), c.taken) << c.value;
    EXPECT_EQ(time->GetAnswerValue(), c.shown) << c.value;
  }
  // One key change plus the three accepted answers; refusals do not notify.
  EXPECT_EQ(d.changes.size(), 4u);
}

TEST_F(DateTime, ModalDialogExchangesCTimes) {
  DatesDialog d;
  d.date = 1719835200;  // 2024-07-01 14:00 local
  d.time = 1719835200;
  // The script answers both pickers and then presses OK.
  AnswerDialog(kDatesDialog, IDOK, {{501, "2024-12-24"}, {502, "18:30:00"}});
  ASSERT_EQ(d.DoModal(), IDOK);
  ASSERT_FALSE(GetModalRequests().empty());
  const auto& shown = GetModalRequests().back().shown;
  auto value = [&shown](int32_t id) {
    for (const auto& [k, v] : shown)
      if (k == id) return v;
    return std::string("<none>");
  };
  // The dialog showed the loaded member before the answers arrived.
  EXPECT_EQ(value(501), "2024-07-01 14:00:00");
  // The answered date keeps the member's 14:00 local time, which in winter is 13:00 UTC.
  EXPECT_EQ(d.date, time_t(1735045200));  // 2024-12-24 14:00 CET
  // The answered time keeps the member's date: 18:30 CEST is 16:30 UTC, 16200 s after 1719835200.
  EXPECT_EQ(d.time, time_t(1719851400));  // 2024-07-01 18:30 CEST
}

TEST_F(DateTime, FormatsChooseDateOrTime) {
  DatesDialog d;
  ASSERT_TRUE(d.Create(kDatesDialog));
  auto* picker = d.Control<CDateTimeCtrl>(501);
  auto* face = static_cast<QDateTimeEdit*>(picker->GetFace());
  struct Case {
    const char* format;
    bool time;
    const char* qt;
  } cases[] = {
      {"HH':'mm", true, "HH':'mm"},
      {"hh:mm tt", true, "hh:mm AP"},
      {"dd MMM yyyy", false, "dd MMM yyyy"},
      {"'day' d, h t", false, "'day' d, h A"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(picker->SetFormat(c.format));
    EXPECT_EQ(picker->IsTimeFormat(), c.time) << c.format;
    EXPECT_EQ(face->displayFormat().toStdString(), c.qt) << c.format;
  }
}

}  // namespace
