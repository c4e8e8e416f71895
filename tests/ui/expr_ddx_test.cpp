/*
 * Checks the expression-aware data exchange for an int, an unsigned and a double member, bound to
 * edit controls 201 to 203 of a test dialog. Create runs the load direction, writing each member
 * into its control as text. UpdateData(TRUE) runs the save direction, which reads a plain number
 * or an expression. When a field cannot be read, the exchange shows that field's message box,
 * focuses the field, keeps the member and returns false. Message boxes are answered by the host's
 * modal script, and each showing is recorded in the modal requests the tests inspect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/modal_script.h"
#include "tests/ui/ui_dialogs.h"
#include "ui/expr_ddx.h"

using namespace host_test;
using namespace ui_test;

namespace {

class NumbersDialog : public CDialog {
 public:
  NumbersDialog() : CDialog(kNumbersDialog) {}
  // The starting values 5, 7 and 0.5 are what the refused rows expect to remain.
  int32_t count = 5;
  uint32_t size = 7;
  double angle = 0.5;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_ExprInt(dx, 201, count);
    DDX_ExprUInt(dx, 202, size);
    DDX_ExprFloat(dx, 203, angle);
  }
};

class ExpressionFields : public UiDialogTest {};

TEST_F(ExpressionFields, LoadShowsTheMembers) {
  NumbersDialog d;
  d.count = -12;
  // This value is above the int range, so it exercises the unsigned field; 1/3 shows with 15
  // significant digits.
  d.size = 4000000000u;
  d.angle = 1.0 / 3.0;
  ASSERT_TRUE(d.Create(kNumbersDialog));
  EXPECT_EQ(d.GetDlgItem(201)->GetWindowText(), "-12");
  EXPECT_EQ(d.GetDlgItem(202)->GetWindowText(), "4000000000");
  EXPECT_EQ(d.GetDlgItem(203)->GetWindowText(), "0.333333333333333");
}

// Each kind of field reads plain numbers and expressions; what it cannot
// read shows the field's message, focuses the field, keeps the member and
// refuses the exchange.
TEST_F(ExpressionFields, SaveReadsOrRefusesWithTheFieldsMessage) {
  struct Case {
    int32_t id;
    std::string typed;
    const char* message;  // null: accepted
    double value;         // the member afterwards
  };
  // "-2^31" passes because the sign binds before the power, giving (-2)^31 = -2147483648. "2^31"
  // is 2147483648, one above the int maximum, and is refused.
  const std::vector<Case> cases = {
      {201, "12", nullptr, 12},
      {201, " -7 ", nullptr, -7},
      {201, "3*4", nullptr, 12},
      {201, "250/2", nullptr, 125},
      {201, "(2+3)-1", nullptr, 4},
      {201, "1.5", "Enter an integer.", 5},
      {201, "1,5", "Enter an integer.", 5},
      {201, "3 * 4", "Enter an integer.", 5},  // blanks: no expression, no number
      {201, "abc", "Enter an integer.", 5},
      {201, "7/2", "Enter an integer.", 5},
      {201, "4/0", "Enter an integer.", 5},
      {201, "1000!", "Enter an integer.", 5},
      {201, "2147483648", "Enter an integer.", 5},  // beyond an int: no wrap, no clamp
      {201, "2^31", "Enter an integer.", 5},
      {201, "-2^31", nullptr, -2147483648.0},
      {202, "2-5", "Enter a positive integer.", 7},
      {202, "4294967295", nullptr, 4294967295.0},
      {202, "2^32", "Enter a positive integer.", 7},
      {202, "10+5", nullptr, 15},
      {203, "3/4", nullptr, 0.75},
      {203, "1,5", nullptr, 1.5},  // ',' is '.' as in expressions
      {203, "-2.5e-3", nullptr, -2.5e-3},
      {203, "abc", "Enter a number.", 0.5},
      {203, "1/0", "Enter a number.", 0.5},
      {203, "10^400", "Enter a number.", 0.5},
      {203, "1.2.3", "Enter a number.", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.id) + " \"" + c.typed + "\"");
    NumbersDialog d;
    ASSERT_TRUE(d.Create(kNumbersDialog));
    ClearModalRequests();
    ::SetWindowText(d.GetDlgItem(c.id)->GetSafeHwnd(), c.typed.c_str());
    // Only a refusal shows a message box, so its OK is scripted only then.
    if (c.message) AnswerNextModal(IDOK);
    EXPECT_EQ(d.UpdateData(TRUE) != 0, c.message == nullptr);
    if (c.message) {
      ASSERT_EQ(GetModalRequests().size(), 1u);
      EXPECT_EQ(GetModalRequests()[0].text, c.message);
      EXPECT_EQ(GetFocus(), d.GetDlgItem(c.id)->GetSafeHwnd());
    } else {
      EXPECT_TRUE(GetModalRequests().empty());
    }
    // The member is widened to double, which holds every int32 and uint32 value exactly.
    double member = c.id == 201 ? d.count : c.id == 202 ? d.size : d.angle;
    EXPECT_EQ(member, c.value);
    // The field keeps what the user typed.
    EXPECT_EQ(d.GetDlgItem(c.id)->GetWindowText(), c.typed);
  }
}

// OK with a bad field keeps the dialog open.
TEST_F(ExpressionFields, BadFieldRefusesOk) {
  NumbersDialog d;
  // Three answers are used in order: OK with 1.5, which is refused, then the message box's OK,
  // then OK with 2*8. No answer left pending shows that the dialog stayed open after the first OK.
  AnswerDialog(kNumbersDialog, IDOK, {{201, "1.5"}});
  AnswerNextModal(IDOK);  // the message
  AnswerDialog(kNumbersDialog, IDOK, {{201, "2*8"}});
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.count, 16);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
}

}  // namespace
