// The code editor control: line and selection messages over its text,
// replacing with EN_CHANGE, the owner's colouring, scrolling, the
// background, and the keys and presses its owner sees first.
#include "platform/host/rich_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "platform/host/host_window.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

constexpr int32_t kEditorId = 4321;

// An editor that logs what its face offers it and takes Ctrl+R and
// Ctrl+right presses.
class OwnerEditor : public CRichEditCtrl {
 public:
  std::vector<UINT> chars;
  std::vector<std::pair<UINT, POINT>> presses;

 protected:
  bool OnFaceControlChar(UINT ch) override {
    chars.push_back(ch);
    return ch == 18;
  }
  bool OnFaceRightButton(UINT flags, POINT point) override {
    presses.push_back({flags, point});
    return (flags & MK_CONTROL) != 0;
  }
};

// The dialog that holds the editor, logging its EN_CHANGE notices.
class Host : public CDialog {
 public:
  Host() : CDialog(kExchangeDialog) {}
  int32_t changes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND && LOWORD(wparam) == kEditorId && HIWORD(wparam) == EN_CHANGE) ++changes;
    return CDialog::WindowProc(message, wparam, lparam);
  }
};

class RichEdit : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(editor.Create(kEditorId, &dialog));
    editor.MoveWindow(0, 0, 300, 120);
    RunUntilIdle();
  }
  LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return editor.SendMessage(message, wparam, lparam);
  }
  QPlainTextEdit* Face() { return qobject_cast<QPlainTextEdit*>(editor.GetFace()); }

  Host dialog;
  OwnerEditor editor;
};

TEST_F(RichEdit, LinesAndPositionsFollowTheText) {
  // "\r\n" and a lone "\r" are line ends as "\n" is; the text keeps "\n".
  editor.SetWindowText("ab\r\ncde\r\rf");
  EXPECT_EQ(editor.GetText(), "ab\ncde\n\nf");
  EXPECT_EQ(Send(EM_GETLINECOUNT), 4);
  struct Case {
    int32_t line;
    LRESULT index, length;
  } lines[] = {{0, 0, 2}, {1, 3, 3}, {2, 7, 0}, {3, 8, 1}, {4, -1, 0}};
  for (const Case& c : lines) {
    EXPECT_EQ(Send(EM_LINEINDEX, WPARAM(c.line)), c.index) << c.line;
    EXPECT_EQ(editor.LineLength(c.line), c.length) << c.line;
  }
  EXPECT_EQ(editor.GetLine(1), "cde");
  struct Char {
    int32_t position;
    LRESULT line;
  } chars[] = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 3}, {500, 3}};
  for (const Char& c : chars) EXPECT_EQ(Send(EM_EXLINEFROMCHAR, 0, LPARAM(c.position)), c.line) << c.position;
  // -1: the caret's line.
  editor.SetSel(5, 5);
  EXPECT_EQ(Send(EM_LINEFROMCHAR, WPARAM(-1)), 1);
  EXPECT_EQ(Send(EM_LINEINDEX, WPARAM(-1)), 3);
  EXPECT_EQ(Send(EM_LINELENGTH, 4), 3);
}

TEST_F(RichEdit, SelectionsReplaceAndNotify) {
  editor.SetWindowText("one\ntwo");
  dialog.changes = 0;
  CHARRANGE range{4, 7};
  EXPECT_EQ(Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)), 7);
  CHARRANGE got;
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 4);
  EXPECT_EQ(got.cpMax, 7);
  Send(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("2\n3"));
  EXPECT_EQ(editor.GetText(), "one\n2\n3");
  EXPECT_GE(dialog.changes, 1);
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 7);  // the caret after the inserted text
  EXPECT_EQ(got.cpMax, 7);
  // A range past the end ends at the end; cpMax -1 selects to the end;
  // cpMin -1 leaves the caret where the selection ended.
  range = {2, 99};
  EXPECT_EQ(Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)), 7);
  range = {1, -1};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 1);
  EXPECT_EQ(got.cpMax, 7);
  range = {-1, 0};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 7);
  EXPECT_EQ(got.cpMax, 7);
  // Windows-1252 bytes go in and come back as they were.
  editor.SetWindowText("caf\xE9 \x80");
  EXPECT_EQ(editor.GetText(), "caf\xE9 \x80");
  EXPECT_EQ(editor.GetTextLength(), 6);
}

TEST_F(RichEdit, TheOwnersColouringShowsRunByRun) {
  const COLORREF red = RGB(200, 0, 0);
  editor.SetWindowText("ab12\n#x");
  // Digits red; a run reaching past its line, or starting before it, is cut to it.
  editor.SetColoring([&](std::string_view line, std::vector<RichColorRun>* runs) {
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] >= '0' && line[i] <= '9') runs->push_back({int32_t(i), 1, red});
    if (!line.empty() && line[0] == '#') runs->push_back({-5, 1000, RGB(0, 128, 0)});
  });
  const COLORREF plain = editor.GetCharColor(0);
  EXPECT_NE(plain, red);
  EXPECT_EQ(editor.GetCharColor(2), red);
  EXPECT_EQ(editor.GetCharColor(3), red);
  EXPECT_EQ(editor.GetCharColor(5), RGB(0, 128, 0));
  EXPECT_EQ(editor.GetCharColor(6), RGB(0, 128, 0));
  // Typed text is coloured as it comes; no colouring leaves it plain.
  editor.SetSel(0, 0);
  editor.ReplaceSel("7");
  EXPECT_EQ(editor.GetCharColor(0), red);
  editor.SetColoring({});
  EXPECT_EQ(editor.GetCharColor(3), plain);
}

TEST_F(RichEdit, ScrollsByLinesAndToTheCaret) {
  std::string text;
  for (int32_t i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
  editor.SetWindowText(text.c_str());
  RunUntilIdle();
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
  Send(EM_LINESCROLL, 0, 10);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 10);
  Send(EM_LINESCROLL, 0, -4);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 6);
  const int32_t far = editor.LineIndex(150);
  editor.SetSel(far, far);
  Send(EM_SCROLLCARET);
  const auto first = int32_t(Send(EM_GETFIRSTVISIBLELINE));
  EXPECT_LE(first, 150);
  EXPECT_GT(first, 100);
}

TEST_F(RichEdit, BackgroundIsSetAndGivenBack) {
  EXPECT_EQ(COLORREF(Send(EM_SETBKGNDCOLOR, 0, LPARAM(RGB(250, 250, 240)))), CLR_DEFAULT);
  EXPECT_EQ(Face()->palette().color(QPalette::Base), QColor(250, 250, 240));
  // wparam 1: the system's colour again.
  EXPECT_EQ(COLORREF(Send(EM_SETBKGNDCOLOR, 1, 0)), RGB(250, 250, 240));
  EXPECT_EQ(editor.GetBackgroundColor(), CLR_DEFAULT);
  EXPECT_NE(Face()->palette().color(QPalette::Base), QColor(250, 250, 240));
}

TEST_F(RichEdit, OwnerSeesControlKeysAndRightPressesFirst) {
  editor.SetWindowText("abc");
  editor.SetSel(3, 3);
  QKeyEvent ctrlR(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, "\x12");
  QApplication::sendEvent(Face(), &ctrlR);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  QApplication::sendEvent(Face(), &tab);
  EXPECT_EQ(editor.chars, std::vector<UINT>{18});
  // Ctrl+R was taken; Tab is typed into the code.
  EXPECT_EQ(editor.GetText(), "abc\t");
  const QPoint at(5, 6);
  QMouseEvent press(QEvent::MouseButtonPress, at, Face()->viewport()->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::ControlModifier);
  QApplication::sendEvent(Face()->viewport(), &press);
  ASSERT_EQ(editor.presses.size(), 1u);
  EXPECT_EQ(editor.presses[0].first, UINT(MK_CONTROL));
  // The point is the control's client point, and the text position under it
  // is found again from it.
  const QPoint client = Face()->viewport()->mapTo(editor.GetHostWindow()->widget.data(), at);
  EXPECT_EQ(editor.presses[0].second.x, client.x());
  EXPECT_EQ(editor.presses[0].second.y, client.y());
  EXPECT_EQ(editor.CharFromPos(editor.presses[0].second), 0);
}

}  // namespace
