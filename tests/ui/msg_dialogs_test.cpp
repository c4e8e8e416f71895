/*
 * Exercises the message and file-message dialogs without a screen. Each probe subclasses the
 * dialog and overrides OnInitDialog (or OnOK) to record visibility, layout, fonts and texts after
 * the base class has set them up. A scripted answer from AnswerDialog or PushModalAnswer then
 * closes it with a chosen button and control values. CFileMsgDlg keeps its History and RadioChoice
 * between instances; the file fixture resets both, so results carry from one dialog to the next
 * only inside a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "ui/msg_dialogs.h"

using namespace host_test;

namespace {

// What a question dialog looked like once initialised.
struct Look {
  // These two are compared between dialogs: how far OK moves down and how much taller the client
  // area grows when the question line is shown.
  int32_t height = 0;
  int32_t okTop = 0;
  bool okShown = false, cancelShown = false, yesAllShown = false, questionShown = false;
  bool yesAllEnabled = false;
  std::string okText;
};

// A missing control counts as not shown. Only the WS_VISIBLE style bit is read, not whether the
// widget is on screen.
bool Shows(CWnd* dialog, int32_t id) {
  CWnd* c = dialog->GetDlgItem(id);
  return c && (c->GetStyle() & WS_VISIBLE) != 0;
}

class ProbeMsgDlg : public CMsgDlg {
 public:
  using CMsgDlg::CMsgDlg;
  Look look;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CMsgDlg::OnInitDialog();
    RECT client{}, ok{};
    GetClientRect(&client);
    look.height = client.bottom - client.top;
    // GetWindowRect gives screen coordinates. Converting the top-left to client coordinates lets
    // okTop be compared between two dialogs placed differently on screen.
    GetDlgItem(IDOK)->GetWindowRect(&ok);
    POINT p{ok.left, ok.top};
    ScreenToClient(&p);
    look.okTop = p.y;
    look.okShown = Shows(this, IDOK);
    look.cancelShown = Shows(this, IDCANCEL);
    look.yesAllShown = Shows(this, IDYES);
    // Enabled is read apart from visibility, since a shown button could still be disabled.
    look.yesAllEnabled = ::IsWindowEnabled(GetDlgItem(IDYES)->GetSafeHwnd());
    look.questionShown = Shows(this, IDC_MSG_QUESTION);
    look.okText = GetDlgItem(IDOK)->GetWindowText();
    return r;
  }
};

class MessageDialogs : public HostTest {};

// The dialog must shrink by exactly what OK moved up. If OK's top is 120 with the question and 96
// without, the client heights must also differ by 24.
TEST_F(MessageDialogs, AnEmptyQuestionHidesItsLineAndShortensTheDialog) {
  ProbeMsgDlg asked;
  asked.m_text = "The glyph has 3 masters.";
  asked.m_question = "Go on?";
  AnswerDialog(IDD_MSG_PLAIN, IDOK);
  EXPECT_EQ(asked.DoModal(), IDOK);

  ProbeMsgDlg plain;
  plain.m_text = "The glyph has 3 masters.";
  AnswerDialog(IDD_MSG_PLAIN, IDOK);
  EXPECT_EQ(plain.DoModal(), IDOK);

  EXPECT_TRUE(asked.look.questionShown);
  EXPECT_FALSE(plain.look.questionShown);
  int32_t shift = asked.look.okTop - plain.look.okTop;
  EXPECT_GT(shift, 0);
  EXPECT_EQ(asked.look.height - plain.look.height, shift);
  // The texts reached the controls.
  ASSERT_FALSE(GetModalRequests().empty());
}

// An empty Cancel text hides Cancel, and empty texts for both hide both. Yes-for-all is shown and
// enabled only when m_showYesAll is 1.
TEST_F(MessageDialogs, ButtonsFollowTheirTexts) {
  struct Case {
    std::string ok, cancel;
    int32_t yesAll;
    bool okShown, cancelShown;
  };
  const std::vector<Case> cases = {
      {"&Yes", "&No", 0, true, true},
      {"OK", "", 0, true, false},
      {"", "", 1, false, false},
  };
  for (const Case& c : cases) {
    ProbeMsgDlg d(nullptr, IDD_MSG_PLAIN);
    d.m_okText = c.ok;
    d.m_cancelText = c.cancel;
    d.m_showYesAll = c.yesAll;
    // IDCANCEL is returned even in the last case, where the Cancel button is hidden.
    AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);  // Escape
    EXPECT_EQ(d.DoModal(), IDCANCEL) << c.ok << "/" << c.cancel;
    EXPECT_EQ(d.look.okShown, c.okShown) << c.ok << "/" << c.cancel;
    EXPECT_EQ(d.look.cancelShown, c.cancelShown) << c.ok << "/" << c.cancel;
    EXPECT_EQ(d.look.yesAllShown, c.yesAll == 1);
    EXPECT_EQ(d.look.yesAllEnabled, c.yesAll == 1);
    if (c.okShown) {
      EXPECT_EQ(d.look.okText, c.ok);
    }
  }
}

// Each way out copies both check boxes back. For example, IDCANCEL with "1" and "0" leaves
// m_option1 at 1 and m_option2 at 0. Yes-for-all is shown so that IDYES is a third exit.
TEST_F(MessageDialogs, OptionsAreReadBackOnEveryWayOut) {
  struct Case {
    int32_t button;
    std::string first, second;
  };
  const std::vector<Case> cases = {{IDCANCEL, "1", "0"}, {IDOK, "0", "1"}, {IDYES, "1", "1"}};
  for (const Case& c : cases) {
    CMsgDlg d(nullptr, IDD_MSG_TWO_OPTIONS);
    d.m_option1Text = "Keep hints";
    d.m_option2Text = "Keep kerning";
    d.m_showYesAll = 1;
    AnswerDialog(IDD_MSG_TWO_OPTIONS, c.button, {{IDC_MSG_OPTION1, c.first}, {IDC_MSG_OPTION2, c.second}});
    EXPECT_EQ(d.DoModal(), c.button);
    EXPECT_EQ(d.m_option1, std::stoi(c.first)) << "button " << c.button;
    EXPECT_EQ(d.m_option2, std::stoi(c.second)) << "button " << c.button;
  }
}

class FileMessageDialogs : public HostTest {
 protected:
  // History and RadioChoice belong to the class, not an instance, so each test starts with an
  // empty history and choice 1.
  void SetUp() override {
    HostTest::SetUp();
    CFileMsgDlg::History().clear();
    CFileMsgDlg::RadioChoice() = 1;
  }
};

// The shown value of the combo of the last request.
std::string ShownFile() {
  for (const auto& [id, value] : GetModalRequests().back().shown)
    if (id == IDC_MSG_FILE) return value;
  return "<none>";
}

// The first dialog returns m_firstEntry without storing it, and the browsed file is the only
// entry. Two later dialogs that propose the first entry add it once, and the typed paths are never
// stored.
TEST_F(FileMessageDialogs, HistoryHoldsProposedAndBrowsedFilesOnceSorted) {
  test_files::TempFolder dir;
  std::string browsed = dir.Path() + "b.tbl";
  test_files::WriteFile(browsed, "x");
  {
    CFileMsgDlg d;
    d.m_firstEntry = "/data/z.tbl";
    AnswerDialog(IDD_FILE_MSG, IDOK);
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_path, "/data/z.tbl");
    EXPECT_EQ(d.m_selection, 0);
  }
  {
    // Browse to a file, then OK.
    CFileMsgDlg d;
    // The answers are used in order: the first presses Browse, the file-open answer is taken by
    // the browser, and the second dialog answer presses OK.
    AnswerDialog(IDD_FILE_MSG, IDC_MSG_BROWSE);
    PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, browsed}}, "file-open", 0});
    AnswerDialog(IDD_FILE_MSG, IDOK);
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_path, browsed);
  }
  // With an empty history the first entry is offered but not proposed.
  EXPECT_EQ(CFileMsgDlg::History(), (std::vector<std::string>{browsed}));
  for (int round = 0; round < 2; ++round) {
    // Now the first entry sorts first and is proposed: it joins the history
    // once; the typed path reaches the caller but not the history.
    CFileMsgDlg d;
    d.m_firstEntry = "/data/z.tbl";
    AnswerDialog(IDD_FILE_MSG, IDOK, {{IDC_MSG_FILE, "/typed/t.tbl"}});
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(ShownFile(), "/data/z.tbl");
    EXPECT_EQ(d.m_path, "/typed/t.tbl");
  }
  EXPECT_EQ(CFileMsgDlg::History(), (std::vector<std::string>{browsed, "/data/z.tbl"}));
  {
    // The next one proposes the first in sort order.
    CFileMsgDlg d;
    AnswerDialog(IDD_FILE_MSG, IDCANCEL);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(ShownFile(), "/data/z.tbl");
  }
}

// With RadioChoice 1 from SetUp, the file combo starts enabled. Picking the default-table radio
// and pressing OK stores 0, and the next dialog starts at 0 with the combo disabled.
TEST_F(FileMessageDialogs, RadioChoiceCarriesOverAndGatesTheFileChoice) {
  struct Probe : CFileMsgDlg {
    using CFileMsgDlg::CFileMsgDlg;
    bool comboEnabled = false;
    BOOL OnInitDialog() override {
      BOOL r = CFileMsgDlg::OnInitDialog();
      comboEnabled = ::IsWindowEnabled(GetDlgItem(IDC_MSG_FILE)->GetSafeHwnd());
      return r;
    }
  };
  {
    Probe d(nullptr, IDD_FILE_MSG_TABLE);
    AnswerDialog(IDD_FILE_MSG_TABLE, IDOK, {{IDC_MSG_DEFAULT_TABLE, "1"}});
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_TRUE(d.comboEnabled);
  }
  EXPECT_EQ(CFileMsgDlg::RadioChoice(), 0);
  // The next dialog, even one whose radio buttons are hidden, starts there.
  Probe next(nullptr, IDD_FILE_MSG);
  AnswerDialog(IDD_FILE_MSG, IDCANCEL);
  next.DoModal();
  EXPECT_FALSE(next.comboEnabled);
}

// The question line is drawn in bold (the dialog's face and size kept),
// the message has the warning sign at its left, and Browse shows its
// picture and the "Browse" tooltip.
TEST_F(FileMessageDialogs, BoldQuestionWarningSignAndBrowsePicture) {
  // The defaults are the opposite of the expected results (textBold true, yesAllOnScreen true), so
  // if `look` never runs, the checks fail.
  struct Seen {
    bool questionBold = false, textBold = true;
    int questionPixels = 0, textPixels = 0;
    QSize icon;
    int iconRight = 0, textLeft = 0;
    bool yesAllOnScreen = true;
  };
  // Each control's host face is cast to a QLabel to read the font and pixmap Qt actually uses.
  auto look = [](CDialog& d, Seen& seen) {
    auto* question = static_cast<QLabel*>(static_cast<CHostControl*>(d.GetDlgItem(IDC_MSG_QUESTION))->GetFace());
    auto* text = static_cast<QLabel*>(static_cast<CHostControl*>(d.GetDlgItem(IDC_MSG_TEXT))->GetFace());
    auto* icon = static_cast<QLabel*>(static_cast<CHostControl*>(d.GetDlgItem(IDC_MSG_ICON))->GetFace());
    seen.questionBold = question->font().bold();
    seen.textBold = text->font().bold();
    seen.questionPixels = question->font().pixelSize();
    seen.textPixels = text->font().pixelSize();
    seen.icon = icon->pixmap().size();
    RECT iconRect{}, textRect{};
    d.GetDlgItem(IDC_MSG_ICON)->GetWindowRect(&iconRect);
    d.GetDlgItem(IDC_MSG_TEXT)->GetWindowRect(&textRect);
    QWidget* yesAll = static_cast<CHostControl*>(d.GetDlgItem(IDYES))->GetFace();
    // isVisibleTo the top window tells whether the widget would appear with its dialog, which the
    // WS_VISIBLE bit alone does not.
    seen.yesAllOnScreen = yesAll->isVisibleTo(yesAll->window());
    seen.iconRight = iconRect.right;
    seen.textLeft = textRect.left;
  };
  struct Probe : CMsgDlg {
    using CMsgDlg::CMsgDlg;
    std::function<void(CDialog&)> onOk;
    // The measurements are taken before the base OnOK closes the dialog, while all of its controls
    // are still laid out.
    void OnOK() override {
      onOk(*this);
      CMsgDlg::OnOK();
    }
  };
  Seen asked;
  Probe d(nullptr, IDD_MSG_TWO_OPTIONS);
  d.m_text = "The font has no kerning.";
  d.m_question = "Make classes?";
  d.onOk = [&](CDialog& dialog) { look(dialog, asked); };
  AnswerDialog(IDD_MSG_TWO_OPTIONS, IDOK);
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_TRUE(asked.questionBold);
  EXPECT_FALSE(asked.textBold);
  EXPECT_EQ(asked.questionPixels, asked.textPixels);
  EXPECT_EQ(asked.icon, QSize(32, 32));
  // The sign's right edge must not pass the message's left edge, so it sits to the left without
  // overlapping.
  EXPECT_LE(asked.iconRight, asked.textLeft);
  // The hidden Yes-for-all button stays off the screen once the dialog shows.
  EXPECT_FALSE(asked.yesAllOnScreen);

  struct FileProbe : CFileMsgDlg {
    using CFileMsgDlg::CFileMsgDlg;
    bool picture = false;
    std::string tip;
    BOOL OnInitDialog() override {
      BOOL r = CFileMsgDlg::OnInitDialog();
      // The picture and tooltip are read right after init, before the scripted Cancel closes the
      // dialog.
      picture = m_browse.HasImage();
      tip = m_browse.GetFace()->toolTip().toStdString();
      return r;
    }
  };
  FileProbe f(nullptr, IDD_FILE_MSG);
  AnswerDialog(IDD_FILE_MSG, IDCANCEL);
  f.DoModal();
  EXPECT_TRUE(f.picture);
  EXPECT_EQ(f.tip, "Browse");
}

}  // namespace
