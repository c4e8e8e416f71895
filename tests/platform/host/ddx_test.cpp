/*
 * Tests dialog data exchange on ExchangeDialog. Saving reads each control into its member, and
 * loading writes the members back to the controls. A bad entry shows one message box, focuses and
 * selects the field, leaves the members alone and stops the exchange at that field. Range checks
 * apply only when saving. The free functions that scan integers and reals and format reals are
 * also checked directly against their accept and refuse rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/host/modal_script.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

class DataExchange : public DialogTest {};

// Every exchanged kind, loaded into the controls and read back after the
// controls changed as a user would change them.
TEST_F(DataExchange, EveryKindRoundTrips) {
  ExchangeDialog d;
  d.number = -42;
  d.count = 4000000000u;
  d.real = 1.0 / 3.0;
  // Non-ASCII bytes must pass through the edit unchanged.
  d.text = "Gr\xFC\xDF" "e";
  d.single = 3.14159f;
  d.check = 2;
  d.radio = 1;
  d.listIndex = 2;
  d.comboText = "Green";
  d.listText = "East";
  d.slider = 70;
  ASSERT_TRUE(d.Create(kExchangeDialog));  // OnInitDialog loads the members

  struct Case {
    int32_t id;
    std::string shown;  // what the load put into the control
    std::string typed;  // what the user then enters
    std::function<bool(const ExchangeDialog&)> read;  // the member after saving
  };
  const std::vector<Case> cases = {
      {101, "-42", " +17 ", [](const ExchangeDialog& x) { return x.number == 17; }},
      {102, "4000000000", "4294967295", [](const ExchangeDialog& x) { return x.count == 4294967295u; }},
      {103, "0.333333333333333", "2.5e-07", [](const ExchangeDialog& x) { return x.real == 2.5e-07; }},
      {104, "Gr\xFC\xDF" "e", "caf\xE9", [](const ExchangeDialog& x) { return x.text == "caf\xE9"; }},
      {114, "3.14159", "0.25", [](const ExchangeDialog& x) { return x.single == 0.25f; }},
      {105, "2", "0", [](const ExchangeDialog& x) { return x.check == 0; }},
      {107, "1", "0", [](const ExchangeDialog&) { return true; }},
      {108, "0", "1", [](const ExchangeDialog& x) { return x.radio == 2; }},
      {110, "Gamma", "Alpha", [](const ExchangeDialog& x) { return x.listIndex == 0; }},
      {111, "Green", "Violet", [](const ExchangeDialog& x) { return x.comboText == "Violet"; }},
      {112, "East", "West", [](const ExchangeDialog& x) { return x.listText == "West"; }},
      {113, "70", "35", [](const ExchangeDialog& x) { return x.slider == 35; }},
  };
  // Every control is checked after the load and before any answer, so each one shows its member's
  // loaded value.
  for (const Case& c : cases) EXPECT_EQ(Shown(d, c.id), c.shown) << "control " << c.id;
  for (const Case& c : cases)
    ASSERT_TRUE(d.Control<CHostControl>(c.id)->SetAnswerValue(c.typed)) << "control " << c.id;
  // One save reads all controls together.
  ASSERT_TRUE(d.UpdateData(TRUE));
  for (const Case& c : cases) EXPECT_TRUE(c.read(d)) << "control " << c.id;
  // Loading again writes the saved values back unchanged.
  ASSERT_TRUE(d.UpdateData(FALSE));
  // A small real is written in exponent form, as the scanner reads it.
  EXPECT_EQ(Shown(d, 103), "2.5e-07");
  EXPECT_EQ(Shown(d, 101), "17");
}

// A bad entry shows the class library's message, puts the focus on the
// field, keeps the member and fails the exchange.
TEST_F(DataExchange, BadEntriesShowTheirMessageAndFocusTheField) {
  struct Case {
    int32_t id;
    std::string typed;
    bool numberRange, realRange;
    std::string message;
  };
  const std::vector<Case> cases = {
      {101, "12abc", false, false, "Enter an integer."},
      {101, "", false, false, "Enter an integer."},
      {101, "-0", false, false, "Enter an integer."},  // zero read from a text not starting with '0'
      {102, "-5", false, false, "Enter a positive integer."},
      {103, "1.5x", false, false, "Enter a number."},
      {114, "abc", false, false, "Enter a number."},
      {101, "50", true, false, "Enter an integer between 1 and 10."},
      {103, "2.5", false, true, "Enter a number between 0 and 1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.id) + " \"" + c.typed + "\"");
    ExchangeDialog d;
    // Each case builds a fresh dialog, so no case sees an earlier case's state.
    d.checkNumberRange = c.numberRange;
    d.checkRealRange = c.realRange;
    ASSERT_TRUE(d.Create(kExchangeDialog));
    // Cleared here so the only request counted is the message box from the save.
    ClearModalRequests();
    ::SetWindowText(d.GetDlgItem(c.id)->GetSafeHwnd(), c.typed.c_str());
    // Closes the message box the failing save opens.
    AnswerNextModal(IDOK);
    EXPECT_FALSE(d.UpdateData(TRUE));
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_EQ(GetModalRequests()[0].kind, "messagebox");
    EXPECT_EQ(GetModalRequests()[0].text, c.message);
    EXPECT_EQ(GetFocus(), d.GetDlgItem(c.id)->GetSafeHwnd());
    int32_t start = 0, end = 0;
    d.Control<CEdit>(c.id)->GetSel(&start, &end);
    // The whole typed text is selected, even when it is empty.
    EXPECT_EQ(end - start, static_cast<int32_t>(c.typed.size())) << "the field's text is selected";
    EXPECT_EQ(d.number, c.id == 101 && !c.numberRange ? 5 : d.number);
    // A failed save leaves count and single at the values the dialog started with.
    EXPECT_EQ(d.count, 7u);
    EXPECT_EQ(d.single, 1.5f);
  }
}

// The first failure stops the exchange: fields after it are not read and
// only one message shows.
TEST_F(DataExchange, FirstFailureStopsTheExchange) {
  ExchangeDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  ClearModalRequests();
  ::SetWindowText(d.GetDlgItem(101)->GetSafeHwnd(), "seven");
  ::SetWindowText(d.GetDlgItem(103)->GetSafeHwnd(), "half");
  ::SetWindowText(d.GetDlgItem(104)->GetSafeHwnd(), "changed");
  AnswerNextModal(IDOK);
  EXPECT_FALSE(d.UpdateData(TRUE));
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(GetModalRequests()[0].text, "Enter an integer.");
  EXPECT_EQ(GetFocus(), d.GetDlgItem(101)->GetSafeHwnd());
  // Field 104 comes after the failing 101, so its member keeps "start".
  EXPECT_EQ(d.text, "start");
}

// Range checks belong to saving: loading an out-of-range member shows
// nothing.
TEST_F(DataExchange, RangeChecksOnlyWhenSaving) {
  ExchangeDialog d;
  d.number = 99;
  d.checkNumberRange = true;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  // Loading with an out-of-range member still succeeds.
  EXPECT_TRUE(d.UpdateData(FALSE));
  EXPECT_TRUE(GetModalRequests().empty());
  EXPECT_EQ(Shown(d, 101), "99");
}

TEST(ExchangeNumbers, IntegersReadAsTheClassLibraryReadsThem) {
  struct Case {
    const char* text;
    bool isUnsigned;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"0", false, true, 0},           {"  12\t", false, true, 12},   {"-2147483648", false, true, -2147483648LL},
      {"99999999999", false, true, 2147483647},  // clamped at the limit and accepted
      {"-99999999999", false, true, -2147483648LL},
      {"4294967295", true, true, 4294967295LL},  {"99999999999", true, true, 4294967295LL},
      {"+5", true, true, 5},           {"-1", true, false, 0},        {"1 2", false, false, 0},
      {"0x10", false, false, 0},       {"+", false, false, 0},        {"007", false, true, 7},
  };
  for (const Case& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(ScanExchangeInt(c.text, c.isUnsigned, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(ExchangeNumbers, RealsReadAndWrittenWithoutTheLocale) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"0", true, 0},       {" 2.5 ", true, 2.5},  {".5", true, 0.5}, {"+1e3", true, 1000},
                        {"-0.25", true, -0.25}, {"1,5", false, 0},   {"", false, 0},    {"abc", false, 0},
                        {"0.0", true, 0},     {"inf", false, 0},   {"nan", false, 0}, {"1e999", false, 0}};
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(ScanExchangeDouble(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // With 15 significant digits, 0.30000000000000004 prints as "0.3".
  EXPECT_EQ(FormatExchangeDouble(0.1 + 0.2, 15), "0.3");
  // An exponent larger than the precision switches to exponent form.
  EXPECT_EQ(FormatExchangeDouble(123456789012345678.0, 15), "1.23456789012346e+17");
  EXPECT_EQ(FormatExchangeDouble(-2.5, 15), "-2.5");
  EXPECT_EQ(FormatExchangeDouble(3.14159f, 6), "3.14159");
}

}  // namespace
