/*
 * Tests for dialog controls whose faces are Qt widgets. Each test creates a dialog from a template
 * and drives a control either as the program, through Win32-style calls such as SetWindowText or
 * SetCurSel, or as the user, through Qt events and key presses sent to the control's face. It then
 * checks what the parent heard and what the control now holds. LoggingDialog records the parent's
 * control commands, scroll messages and notifications as Notes. Tests call Take before a step to
 * drop earlier notes and after it to read only what that step caused. LinkDialog and
 * ColouringDialog check how colour requests, clicks and tooltip requests are split between a
 * static control and its dialog.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

class Controls : public DialogTest {};

// Dialog 64101 (or another template) logging what its controls tell it.
class LoggingDialog : public ExchangeDialog {
 public:
  // One logged message. The defaulted equality compares all four members, so whole vectors of
  // notes can be compared with EXPECT_EQ and searched with std::find.
  struct Note {
    UINT message;
    int32_t id;
    int32_t code;  // notification or scroll code
    int32_t pos;   // scroll position
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
  // When true, OnDeltaPos answers 1. The spin test shows that this answer cancels the step.
  bool cancelDelta = false;
  // When true, OnTabChanging answers 1, and the tab control keeps its current tab.
  bool refuseTab = false;
  // The colour OnDrawItem fills with. The owner-drawn test expects the same RGB at the button's
  // centre.
  COLORREF swatch = RGB(200, 40, 30);
  // A copy of every UDN_DELTAPOS header received from control 1005 or 116, in arrival order.
  std::vector<NMUPDOWN> deltas;

  // Swaps the log into a fresh vector. It returns everything noted since the last call and leaves
  // the log empty.
  std::vector<Note> Take() {
    std::vector<Note> out;
    out.swap(notes);
    return out;
  }

 protected:
  // Logs first, then passes the message on, so a note is kept even when a message-map handler
  // below also runs. Only commands with a nonzero lparam, meaning ones from a control window, are
  // logged. The high word is sign-extended through int16_t so that codes defined as negative
  // numbers still match their constants.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND && lparam)
      notes.push_back({message, LOWORD(wparam), int16_t(HIWORD(wparam)), 0});
    // The control id is read from the control handle in lparam. The position comes from the high
    // word, so only its low 16 bits survive. The spin test expects 100000 & 0xFFFF for this
    // reason.
    if (message == WM_HSCROLL || message == WM_VSCROLL)
      notes.push_back({message, CWnd::FromHandle(HWND(lparam))->GetDlgCtrlID(), LOWORD(wparam), HIWORD(wparam)});
    // For notifications, code holds the header's code converted to int32_t, and pos stays 0.
    if (message == WM_NOTIFY) {
      auto* h = reinterpret_cast<NMHDR*>(lparam);
      notes.push_back({message, int32_t(h->idFrom), int32_t(h->code), 0});
    }
    return ExchangeDialog::WindowProc(message, wparam, lparam);
  }
  // Mapped for ids 1005 and 116. It keeps a copy of the whole NMUPDOWN, and a nonzero result
  // vetoes the change.
  void OnDeltaPos(NMHDR* header, LRESULT* result) {
    deltas.push_back(*reinterpret_cast<NMUPDOWN*>(header));
    *result = cancelDelta ? 1 : 0;
  }
  void OnTabChanging(NMHDR*, LRESULT* result) { *result = refuseTab ? 1 : 0; }
  // Logs the control type in code and the item state in pos, which lets tests look for
  // ODS_SELECTED in pos. It fills the item rectangle with swatch and deletes the brush after the
  // fill.
  void OnDrawItem(int32_t id, DRAWITEMSTRUCT* item) {
    notes.push_back({WM_DRAWITEM, id, int32_t(item->CtlType), int32_t(item->itemState)});
    HBRUSH brush = CreateSolidBrush(swatch);
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LoggingDialog, ExchangeDialog)
  ON_NOTIFY(UDN_DELTAPOS, 1005, OnDeltaPos)
  ON_NOTIFY(UDN_DELTAPOS, 116, OnDeltaPos)
  ON_NOTIFY(TCN_SELCHANGING, 122, OnTabChanging)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

using Note = LoggingDialog::Note;
// The note a control sends through WM_COMMAND with the given notification code; pos is always 0
// for these.
Note Command(int32_t id, int32_t code) { return {WM_COMMAND, id, code, 0}; }

TEST_F(Controls, EditChangesNotifyWhetherTypedOrSet) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  HWND edit = d.GetDlgItem(104)->GetSafeHwnd();
  // Drops the notes that creating the dialog produced.
  d.Take();
  ::SetWindowText(edit, "abc");
  EXPECT_EQ(d.Take(), std::vector<Note>{Command(104, EN_CHANGE)});
  ::SetWindowText(edit, "abc");  // the same text again changes nothing
  EXPECT_TRUE(d.Take().empty());
  d.Control<CEdit>(104)->SetSel(3, 3);
  // With the caret at the end of "abc", each of the two typed characters sends its own EN_CHANGE.
  TypeInto(edit, "de");
  EXPECT_EQ(d.Take(), (std::vector<Note>{Command(104, EN_CHANGE), Command(104, EN_CHANGE)}));
  EXPECT_EQ(d.Control<CEdit>(104)->GetWindowText(), "abc");
  EXPECT_EQ(Shown(d, 104), "abcde");
  // Selects characters 1 to 3 ("bc") of "abcde" and replaces them with one byte. This gives "a",
  // the accented byte and "de", with the caret after the inserted byte at 2.
  d.Control<CEdit>(104)->SetSel(1, 3);
  d.Control<CEdit>(104)->ReplaceSel("\xE9");  // Windows-1252 e acute
  EXPECT_EQ(d.Take(), std::vector<Note>{Command(104, EN_CHANGE)});
  EXPECT_EQ(Shown(d, 104), "a\xE9" "de");
  EXPECT_EQ(d.Control<CEdit>(104)->GetCaret(), 2);
  // Read-only refuses typing; the program may still set the text.
  d.Control<CEdit>(104)->SetReadOnly(TRUE);
  TypeInto(edit, "x");
  EXPECT_EQ(Shown(d, 104), "a\xE9" "de");
  // Multi-line texts use CR LF between lines both ways.
  ::SetWindowText(d.GetDlgItem(115)->GetSafeHwnd(), "one\r\ntwo");
  // Large enough for the eight characters of "one\r\ntwo" plus the terminator.
  char buffer[32];
  ::GetWindowText(d.GetDlgItem(115)->GetSafeHwnd(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "one\r\ntwo");
}

// An edit nobody sees takes a text at once for the program (its value,
// EN_CHANGE, the length limit) and shows it, as if it had been set on the
// face, however the face comes to be used: shown, painted, typed into or
// asked for its selection.
TEST_F(Controls, AHiddenEditShowsTheTextSetMeanwhileWhenItIsUsed) {
  // Null if the face of control 104 is not a QLineEdit.
  auto face = [](CDialog& d) { return qobject_cast<QLineEdit*>(d.Control<CEdit>(104)->GetFace()); };
  // The picture of a hidden dialog whose edit got the text while shown.
  LoggingDialog reference;
  ASSERT_TRUE(reference.Create(kExchangeDialog));
  reference.Control<CEdit>(104)->LimitText(6);
  ::SetWindowText(reference.GetDlgItem(104)->GetSafeHwnd(), "abcdefgh");
  reference.ShowWindow(SW_HIDE);
  const QImage picture = GrabWindow(reference.GetSafeHwnd());
  // One way of using the hidden edit's face, with the text the face must hold afterwards.
  struct Case {
    const char* what;
    std::function<void(LoggingDialog&)> use;
    const char* text;  // the face's text after the use
  } cases[] = {
      {"shown", [](LoggingDialog& d) { d.ShowWindow(SW_SHOW); }, "abcdef"},
      {"painted", [&](LoggingDialog& d) { EXPECT_EQ(GrabWindow(d.GetSafeHwnd()), picture); }, "abcdef"},
      {"typed into", [](LoggingDialog& d) { KeyOnFace(d.GetDlgItem(104)->GetSafeHwnd(), Qt::Key_Backspace); }, "abcde"},
      {"asked for the selection",
       [](LoggingDialog& d) {
         int32_t start = -1, end = -1;
         d.Control<CEdit>(104)->GetSel(&start, &end);
         EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 6));
       },
       "abcdef"},
  };
  // Each case gets a fresh dialog, hidden before the text is set, so no case sees another's state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoggingDialog d;
    ASSERT_TRUE(d.Create(kExchangeDialog));
    d.Control<CEdit>(104)->LimitText(6);
    d.ShowWindow(SW_HIDE);
    d.Take();
    ::SetWindowText(d.GetDlgItem(104)->GetSafeHwnd(), "abcdefgh");
    // A hidden edit still tells its parent of the change at once.
    EXPECT_EQ(d.Take(), std::vector<Note>{Command(104, EN_CHANGE)});
    EXPECT_EQ(Shown(d, 104), "abcdef");
    // A text equal once cut to the limit changes nothing.
    ::SetWindowText(d.GetDlgItem(104)->GetSafeHwnd(), "abcdefXY");
    EXPECT_TRUE(d.Take().empty());
    // Only here is the face touched: it is shown, grabbed, sent Backspace, or asked for its
    // selection.
    c.use(d);
    EXPECT_EQ(face(d)->text().toStdString(), c.text);
    EXPECT_EQ(Shown(d, 104), c.text);
    // Taking the text it was given tells nothing more; a typed change does.
    const std::vector<Note> notes = d.Take();
    // Only the Backspace case changes the text ("abcde"), so only it expects one EN_CHANGE; the
    // others expect none.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), Command(104, EN_CHANGE)), std::string(c.text) == "abcdef" ? 0 : 1);
  }
}

TEST_F(Controls, EditsTellWhenTheyGainAndLoseTheFocus) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  HWND first = d.GetDlgItem(101)->GetSafeHwnd(), second = d.GetDlgItem(102)->GetSafeHwnd();
  HWND check = d.GetDlgItem(105)->GetSafeHwnd();
  // The focus moved by the program and by the user (Qt's focus on the
  // face); the loser hears first, a non-edit sends nothing.
  struct Case {
    // byUser selects Qt's setFocus with MouseFocusReason on the target's face instead of
    // ::SetFocus; expected lists only the focus notes, in order.
    const char* what;
    HWND to;
    bool byUser;
    std::vector<Note> expected;
  } cases[] = {
      {"first edit", first, false, {Command(101, EN_SETFOCUS)}},
      {"second edit by the user", second, true, {Command(101, EN_KILLFOCUS), Command(102, EN_SETFOCUS)}},
      {"back by the program", first, false, {Command(102, EN_KILLFOCUS), Command(101, EN_SETFOCUS)}},
      {"a check box", check, true, {Command(101, EN_KILLFOCUS)}},
      {"the check box again", check, false, {}},
  };
  ::SetFocus(nullptr);
  // Clears the notes after removing the focus, so the first case hears only EN_SETFOCUS and no
  // kill.
  d.Take();
  for (const Case& c : cases) {
    // User moves reach the control through its Qt face; program moves go through ::SetFocus.
    if (c.byUser) ControlFromHandle(c.to)->GetFace()->setFocus(Qt::MouseFocusReason);
    else ::SetFocus(c.to);
    // Lets queued focus events arrive before the notes are read.
    RunUntilIdle();
    std::vector<Note> heard;
    // Keeps only focus notes, so other commands sent on the way do not affect the comparison.
    for (const Note& n : d.Take())
      if (n.code == EN_SETFOCUS || n.code == EN_KILLFOCUS) heard.push_back(n);
    EXPECT_EQ(heard, c.expected) << c.what;
    EXPECT_EQ(::GetFocus(), c.to) << c.what;
  }
}

TEST_F(Controls, ComboSelectionNotifiesOnlyForTheUser) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* combo = d.Control<CComboBox>(110);
  d.Take();
  combo->SetCurSel(0);  // the program: quiet
  EXPECT_TRUE(d.Take().empty());
  ::SetFocus(combo->GetSafeHwnd());
  d.Take();  // the first edit's loss of the focus
  // Down moves the selection from 0 to 1. Only the first note is checked, and it must be
  // CBN_SELCHANGE.
  KeyOnFace(combo->GetSafeHwnd(), Qt::Key_Down);  // the keyboard
  EXPECT_EQ(combo->GetCurSel(), 1);
  std::vector<Note> keyboard = d.Take();
  ASSERT_FALSE(keyboard.empty());
  EXPECT_EQ(keyboard.front(), Command(110, CBN_SELCHANGE));

  // The mouse: drop the list, click the third item.
  auto* face = static_cast<QComboBox*>(combo->GetFace());
  // Opens the list, then presses and releases the left button at the centre of row 2 on the view's
  // viewport.
  face->showPopup();
  QAbstractItemView* view = face->view();
  QRect item = view->visualRect(view->model()->index(2, 0));
  QMouseEvent press(QEvent::MouseButtonPress, item.center(), view->viewport()->mapToGlobal(item.center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, item.center(), view->viewport()->mapToGlobal(item.center()),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &release);
  RunUntilIdle();
  EXPECT_EQ(combo->GetCurSel(), 2);
  std::vector<Note> mouse = d.Take();
  // Gives the index of the first matching note, or mouse.size() if it is absent. A result below
  // the size therefore means the note was sent.
  auto at = [&mouse](const Note& n) { return std::find(mouse.begin(), mouse.end(), n) - mouse.begin(); };
  ASSERT_FALSE(mouse.empty());
  EXPECT_EQ(mouse.front(), Command(110, CBN_DROPDOWN));
  // The selection changes before it is confirmed.
  EXPECT_LT(at(Command(110, CBN_SELCHANGE)), at(Command(110, CBN_SELENDOK)));
  EXPECT_LT(at(Command(110, CBN_SELENDOK)), static_cast<ptrdiff_t>(mouse.size()));
  EXPECT_LT(at(Command(110, CBN_CLOSEUP)), static_cast<ptrdiff_t>(mouse.size()));

  // Typing into an editable combo box.
  TypeInto(d.GetDlgItem(111)->GetSafeHwnd(), "Re");
  // Each of the two typed characters sends one CBN_EDITCHANGE.
  EXPECT_EQ(d.Take(), (std::vector<Note>{Command(111, CBN_EDITCHANGE), Command(111, CBN_EDITCHANGE)}));
}

TEST_F(Controls, ComboItemsSortFindAndCarryData) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* sorted = d.Control<CComboBox>(121);
  std::vector<std::string> items;
  for (int32_t i = 0; i < sorted->GetCount(); ++i) {
    std::string t;
    sorted->GetLBText(i, &t);
    items.push_back(t);
  }
  // The order ignores case: "charlie" sorts after "Bravo" even though it is lower-case.
  EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
  // AddString returns the sorted insertion index. "Echo" goes last at 4, and "beta" goes between
  // Alpha and Bravo at 1. The list becomes Alpha, beta, Bravo, charlie, delta, Echo.
  EXPECT_EQ(sorted->AddString("Echo"), 4);
  EXPECT_EQ(sorted->AddString("beta"), 1);
  struct Find {
    int32_t start;
    const char* text;
    bool exact;
    int32_t found;
  };
  // FindString matches a prefix, starting after start and wrapping. From -1, "b" finds beta at 1;
  // from 1 it finds Bravo at 2; from 2 it wraps back to beta at 1. FindStringExact ignores case
  // but needs the whole text. An empty prefix matches item 0.
  const Find finds[] = {
      {-1, "b", false, 1},       {1, "b", false, 2},        {2, "b", false, 1},  // wraps around
      {-1, "CHARLIE", true, 3},  {-1, "char", true, CB_ERR}, {-1, "zulu", false, CB_ERR},
      {-1, "", false, 0},
  };
  for (const Find& f : finds)
    EXPECT_EQ(f.exact ? sorted->FindStringExact(f.start, f.text) : sorted->FindString(f.start, f.text), f.found)
        << f.text << " from " << f.start;
  // SetItemData answers 0 for a valid index and CB_ERR for an index past the end.
  EXPECT_EQ(sorted->SetItemData(3, 0xDEADBEEF), 0);
  EXPECT_EQ(sorted->GetItemData(3), uintptr_t{0xDEADBEEF});
  EXPECT_EQ(sorted->SetItemData(99, 1), CB_ERR);
  // A failed SetCurSel leaves no item selected, so GetCurSel gives -1.
  EXPECT_EQ(sorted->SetCurSel(99), CB_ERR);
  EXPECT_EQ(sorted->GetCurSel(), -1);
  // "del" is a prefix of delta, which now sits at 4.
  EXPECT_EQ(sorted->SelectString(-1, "del"), 4);
  // DeleteString answers how many items remain: six before the deletion, five after.
  EXPECT_EQ(sorted->DeleteString(4), 5);
}

TEST_F(Controls, ListBoxSelectionAndCheckList) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* list = d.Control<CListBox>(112);
  d.Take();
  // A selection set by the program is quiet.
  list->SetCurSel(0);
  EXPECT_TRUE(d.Take().empty());
  ::SetFocus(list->GetSafeHwnd());
  d.Take();  // the first edit's loss of the focus
  // Down moves the selection from 0 to 1 and sends exactly one LBN_SELCHANGE.
  KeyOnFace(list->GetSafeHwnd(), Qt::Key_Down);
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(d.Take(), std::vector<Note>{Command(112, LBN_SELCHANGE)});

  // A check list made by the program.
  CListBox checks;
  // The check style is chosen before CreateControl. Ticking through SetCheck afterwards is quiet.
  checks.SetCheckStyle(true);
  ASSERT_TRUE(checks.CreateControl(DIK_LISTBOX, 130, "", 0, &d));
  checks.AddString("Regular");
  checks.AddString("Bold");
  checks.SetCheck(1, 1);
  EXPECT_TRUE(d.Take().empty());
  EXPECT_EQ(checks.GetCheck(1), 1);
  EXPECT_EQ(checks.GetCheck(0), 0);
  // The user ticks the first item.
  static_cast<QListWidget*>(checks.GetFace())->item(0)->setCheckState(Qt::Checked);
  // A tick made on the Qt item counts as the user's and sends CLBN_CHKCHANGE.
  EXPECT_EQ(d.Take(), std::vector<Note>{Command(130, CLBN_CHKCHANGE)});
  EXPECT_EQ(checks.GetCheck(0), 1);
}

// Push buttons showing only an image are as large as Qt makes such a
// button, whichever was made before them: with and without an image, of
// several sizes, a default button, a larger font.
TEST_F(Controls, ImageOnlyPushButtonsTakeQtsOwnSize) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  struct Case {
    const char* what;
    QSize image;  // empty: no image
    uint32_t flags;
    int32_t pixels;  // the face's font size; 0 keeps the dialog font
  } cases[] = {
      {"no image", QSize(), 0, 0},
      {"16 by 16", QSize(16, 16), 0, 0},
      {"30 by 20", QSize(30, 20), 0, 0},
      {"24 by 12", QSize(24, 12), 0, 0},
      {"24 by 12, default", QSize(24, 12), DIF_DEFAULT, 0},
      {"no image, larger font", QSize(), 0, 20},
      {"16 by 16, larger font", QSize(16, 16), 0, 20},
  };
  // Keeps every button alive, so second-round buttons are made after all first-round ones. Ids run
  // from 141 because made.size() has grown before the id is taken.
  std::vector<std::unique_ptr<CButton>> made;
  // Two rounds check each case again after buttons of every other kind already exist.
  for (int32_t round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      made.push_back(std::make_unique<CButton>());
      ASSERT_TRUE(made.back()->CreateControl(DIK_PUSH, 140 + int32_t(made.size()), "", c.flags, &d)) << c.what;
      auto* face = qobject_cast<QPushButton*>(made.back()->GetFace());
      ASSERT_NE(face, nullptr) << c.what;
      // A black pixmap of the case's size becomes the icon and sets the icon size.
      if (!c.image.isEmpty()) {
        QPixmap image(c.image);
        image.fill(Qt::black);
        face->setIcon(QIcon(image));
        face->setIconSize(c.image);
      }
      if (c.pixels != 0) {
        QFont font = face->font();
        font.setPixelSize(c.pixels);
        face->setFont(font);
      }
      // A plain Qt button given the face's style, font, default flag, icon and icon size, with
      // autoDefault off. Its size hints are the sizes the face must report.
      QPushButton plain;
      plain.setStyle(face->style());
      plain.setFont(face->font());
      plain.setAutoDefault(false);
      plain.setDefault(face->isDefault());
      plain.setIcon(face->icon());
      plain.setIconSize(face->iconSize());
      EXPECT_EQ(face->sizeHint(), plain.sizeHint()) << c.what << ", round " << round;
      EXPECT_EQ(face->minimumSizeHint(), plain.minimumSizeHint()) << c.what << ", round " << round;
    }
}

TEST_F(Controls, ButtonsClickAndRadioGroupsStayApart) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  d.Take();
  // One check is set through CButton and one through BM_SETCHECK; neither sends a note.
  d.Control<CButton>(109)->SetCheck(BST_CHECKED);
  ::SendMessage(d.GetDlgItem(105)->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(d.Take().empty()) << "setting a check is quiet";
  // Clicking the checked check box sends BN_CLICKED and unchecks it.
  d.Control<CButton>(105)->Click();
  EXPECT_EQ(d.Take(), std::vector<Note>{Command(105, BN_CLICKED)});
  EXPECT_EQ(d.Control<CButton>(105)->GetCheck(), BST_UNCHECKED);
  d.Control<CButton>(108)->Click();
  d.Control<CButton>(108)->Click();  // clicking a checked radio button keeps it checked
  EXPECT_EQ(d.Take(), (std::vector<Note>{Command(108, BN_CLICKED), Command(108, BN_CLICKED)}));
  // After the clicks, radio 108 is checked, its group mates 106 and 107 are not, and check box 109
  // keeps its check.
  const std::pair<int32_t, int32_t> states[] = {{106, 0}, {107, 0}, {108, 1}, {109, 1}};
  for (auto [id, check] : states) EXPECT_EQ(d.Control<CButton>(id)->GetCheck(), check) << id;
  // Clicking 107 moves the group's check away from 108.
  d.Control<CButton>(107)->Click();
  EXPECT_EQ(d.Control<CButton>(108)->GetCheck(), 0);
  EXPECT_EQ(d.Control<CButton>(109)->GetCheck(), 1) << "the check box after the group is not in it";
  // A disabled button does not click.
  EnableWindow(d.GetDlgItem(105)->GetSafeHwnd(), false);
  // Clears the notes before clicking the disabled button, so any note would come from that click.
  d.Take();
  d.Control<CButton>(105)->Click();
  EXPECT_TRUE(d.Take().empty());
}

TEST_F(Controls, OwnerDrawnButtonPaintsThroughItsParentAndClicks) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  // Lets the first paint run, which asks the parent to draw the button.
  RunUntilIdle();
  HWND button = d.GetDlgItem(119)->GetSafeHwnd();
  bool drawn = false;
  // Looks for a draw request for control 119 whose control type is ODT_BUTTON.
  for (const Note& n : d.Take())
    if (n.message == WM_DRAWITEM && n.id == 119 && n.code == int32_t(ODT_BUTTON)) drawn = true;
  EXPECT_TRUE(drawn);
  QImage picture = CaptureWindow(button);
  ASSERT_FALSE(picture.isNull());
  // The centre pixel shows that the parent's fill reached the button's face.
  EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(200, 40, 30));
  // A press at (4, 4) repaints the button. The item state logged in pos then carries ODS_SELECTED.
  MouseDown(button, POINT{4, 4});
  RunUntilIdle();
  bool selected = false;
  for (const Note& n : d.Take())
    if (n.message == WM_DRAWITEM && (n.pos & int32_t(ODS_SELECTED))) selected = true;
  EXPECT_TRUE(selected) << "pressed, it is drawn selected";
  // BN_CLICKED may come among other notes after the release, so it is searched for rather than
  // compared.
  MouseUp(button, POINT{4, 4});
  RunUntilIdle();
  std::vector<Note> after = d.Take();
  EXPECT_NE(std::find(after.begin(), after.end(), Command(119, BN_CLICKED)), after.end());
}

TEST_F(Controls, StaticWithNotifyReportsClicks) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  d.Take();
  // Only a press at (2, 2) is sent to the face of 120. It is enough for one STN_CLICKED.
  QWidget* face = d.Control<CHostControl>(120)->GetFace();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), face->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(face, &press);
  EXPECT_EQ(d.Take(), std::vector<Note>{Command(120, STN_CLICKED)});
}

// A link label of the program's kind: it colours itself, turns on its
// click reports once it is a link, takes its own clicks and asks for a
// hand cursor.
class LinkLabel : public CStatic {
 public:
  // When true, the colour handler adds SS_NOTIFY and picks the link text colour.
  bool link = false;
  int32_t clicks = 0;
  int32_t cursorAsks = 0;
  // The label owns its brush and deletes it in the destructor; WM_CTLCOLORSTATIC hands it back as
  // the result.
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 230));
  ~LinkLabel() override { DeleteObject(brush); }

  // Handles messages sent back to the label from its parent. Returning true keeps the dialog's own
  // handler from running: the test sees parentColours and parentClicks stay 0. Other messages
  // return false and go on as usual.
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM, LRESULT* result) override {
    if (message == WM_CTLCOLORSTATIC) {
      if (link) ModifyStyle(0, SS_NOTIFY);
      SetTextColor(HDC(wparam), link ? RGB(0, 128, 192) : RGB(0, 0, 0));
      *result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    if (message == WM_COMMAND && HIWORD(wparam) == STN_CLICKED) {
      ++clicks;
      return true;
    }
    return false;
  }

 protected:
  // Counts cursor requests and answers 1 without passing them to CStatic.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SETCURSOR) {
      ++cursorAsks;
      return 1;
    }
    return CStatic::WindowProc(message, wparam, lparam);
  }
};

class LinkDialog : public CDialog {
 public:
  // Binds control 404 of template 64108 to label before Create, so the label receives the
  // control's messages.
  LinkDialog() : CDialog(64108) { UseControl(404, label); }
  LinkLabel label;
  int32_t parentClicks = 0;
  int32_t parentColours = 0;

 protected:
  void OnLabel() { ++parentClicks; }
  LRESULT OnColor(WPARAM, LPARAM) {
    ++parentColours;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LinkDialog, CDialog)
  ON_STN_CLICKED(404, OnLabel)
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnColor)
END_MESSAGE_MAP()

TEST_F(Controls, LinkStaticTakesItsOwnColoursAndClicks) {
  LinkDialog d;
  ASSERT_TRUE(d.Create(64108));
  QWidget* face = d.label.GetFace();
  auto press = [face] {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 2), face->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(face, &down);
  };
  // Not yet a link: no notify style, so a click reports nothing.
  press();
  // Without SS_NOTIFY the press reports nothing to either the label or the dialog.
  EXPECT_EQ(d.label.clicks + d.parentClicks, 0);
  // The colour request reaches the label, not the dialog's handler; as a
  // link it turns its click reports on.
  d.label.link = true;
  // Sends the colour request. The label answers it and, now a link, adds SS_NOTIFY.
  d.label.ApplyParentColors();
  EXPECT_EQ(d.parentColours, 0);
  EXPECT_TRUE(d.label.GetStyle() & SS_NOTIFY);
  // The face's palette takes the text colour set on the DC and the colour of the returned brush.
  EXPECT_EQ(face->palette().color(QPalette::WindowText), QColor(0, 128, 192));
  EXPECT_EQ(face->palette().color(QPalette::Window), QColor(255, 255, 230));
  press();
  // With SS_NOTIFY the same press is now counted, but only by the label.
  EXPECT_EQ(d.label.clicks, 1);
  EXPECT_EQ(d.parentClicks, 0);  // taken by the label
  // The pointer over the label asks it for the cursor.
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), face->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(face, &move);
  EXPECT_GE(d.label.cursorAsks, 1);
}

// A dialog that colours its statics and gives its controls' tooltips.
class ColouringDialog : public ExchangeDialog {
 public:
  // Owned by the dialog and deleted in its destructor.
  HBRUSH brush = CreateSolidBrush(RGB(250, 240, 120));
  ~ColouringDialog() override { DeleteObject(brush); }

 protected:
  // Colours only control 120. For any other static it returns 0, and the test expects those to
  // keep the dialog's look.
  LRESULT OnColor(WPARAM wparam, LPARAM lparam) {
    if (CWnd::FromHandle(HWND(lparam))->GetDlgCtrlID() != 120) return 0;
    SetTextColor(HDC(wparam), RGB(0, 0, 200));
    return reinterpret_cast<LRESULT>(brush);
  }
  // Gives the tooltip text for control 118.
  void OnTip(NMHDR* header, LRESULT*) { reinterpret_cast<NMTTDISPINFO*>(header)->lpszText = "Ends the dialog"; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ColouringDialog, ExchangeDialog)
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnColor)
  ON_NOTIFY(TTN_NEEDTEXT, 118, OnTip)
END_MESSAGE_MAP()

TEST_F(Controls, StaticsTakeTheirParentsColours) {
  ColouringDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  // Grabbing the whole dialog makes its statics paint, and painting is what asks the parent for
  // colours.
  GrabWindow(d.GetSafeHwnd());  // the statics paint, asking for colours
  RunUntilIdle();
  QImage picture = GrabWindow(d.GetDlgItem(120)->GetSafeHwnd());
  ASSERT_FALSE(picture.isNull());
  // The top-right pixel of 120 lies in the background, which must be the dialog's brush colour.
  EXPECT_EQ(picture.pixel(picture.width() - 1, 0), qRgb(250, 240, 120));
  bool blueText = false;
  // Looks for any pixel close to the text colour RGB(0, 0, 200): blue above 150 and red below 100.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qBlue(picture.pixel(x, y)) > 150 && qRed(picture.pixel(x, y)) < 100) blueText = true;
  EXPECT_TRUE(blueText);
  // A control the parent does not colour keeps the dialog's look.
  QImage plain = GrabWindow(d.GetDlgItem(118)->GetSafeHwnd());
  EXPECT_NE(plain.pixel(0, 0), qRgb(250, 240, 120));
}

TEST_F(Controls, TooltipTextComesFromTheDialog) {
  ColouringDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  QWidget* face = d.Control<CHostControl>(118)->GetFace();
  // The first request comes before EnableToolTips and must not reach OnTip.
  QHelpEvent withoutTips(QEvent::ToolTip, QPoint(3, 3), face->mapToGlobal(QPoint(3, 3)));
  QCoreApplication::sendEvent(face, &withoutTips);
  EXPECT_TRUE(QToolTip::text().isEmpty()) << "only a dialog that enabled tooltips is asked";
  d.EnableToolTips();
  QHelpEvent ask(QEvent::ToolTip, QPoint(3, 3), face->mapToGlobal(QPoint(3, 3)));
  QCoreApplication::sendEvent(face, &ask);
  EXPECT_EQ(QToolTip::text(), QString("Ends the dialog"));
  // Hides the tip so its text does not carry into later tests.
  QToolTip::hideText();
}

TEST_F(Controls, SliderReportsEveryMoveThenTheEnd) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* slider = d.Control<CSliderCtrl>(113);
  // With range 0 to 20 and position 5, the keys move to 6, back to 5, then to 20 and 0. Each case
  // starts where the last one left off.
  slider->SetRange(0, 20);
  slider->SetPos(5);
  d.Take();
  struct Case {
    int key;
    UINT code;
    int32_t pos;
  };
  const Case cases[] = {{Qt::Key_Right, SB_LINEDOWN, 6}, {Qt::Key_Left, SB_LINEUP, 5},
                        {Qt::Key_End, SB_BOTTOM, 20},    {Qt::Key_Home, SB_TOP, 0}};
  for (const Case& c : cases) {
    KeyOnFace(slider->GetSafeHwnd(), c.key);
    std::vector<Note> notes = d.Take();
    // Each key sends exactly two scroll messages: its own code, then SB_ENDSCROLL.
    ASSERT_EQ(notes.size(), 2u) << c.key;
    EXPECT_EQ(notes[0].message, WM_HSCROLL);
    EXPECT_EQ(notes[0].code, int32_t(c.code));
    EXPECT_EQ(notes[1].code, int32_t(SB_ENDSCROLL));
    EXPECT_EQ(slider->GetPos(), c.pos) << "the parent reads the new position";
  }
}

TEST_F(Controls, ScrollBarAsksAndMovesOnlyWhenTold) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* bar = d.Control<CScrollBar>(117);
  bar->SetScrollRange(0, 100);
  // SetScrollPos answers the previous position, 0 for a new bar.
  EXPECT_EQ(bar->SetScrollPos(40), 0);
  d.Take();
  auto* face = static_cast<QScrollBar*>(bar->GetFace());
  const std::pair<QAbstractSlider::SliderAction, UINT> actions[] = {
      {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN}, {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
      {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
      {QAbstractSlider::SliderToMinimum, SB_TOP},          {QAbstractSlider::SliderToMaximum, SB_BOTTOM}};
  for (auto [action, code] : actions) {
    // Each action asks the parent with its scroll code, then SB_ENDSCROLL, while the bar's own
    // position stays at 40.
    face->triggerAction(action);
    std::vector<Note> notes = d.Take();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].code, int32_t(code));
    EXPECT_EQ(notes[1].code, int32_t(SB_ENDSCROLL));
    EXPECT_EQ(bar->GetScrollPos(), 40) << "the bar waits for its parent";
  }
  // Only SetScrollPos moves the bar, and the face follows it.
  bar->SetScrollPos(45);
  EXPECT_EQ(face->sliderPosition(), 45);
}

TEST_F(Controls, SpinAsksFirstThenMovesItsBuddy) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kPropertiesDialog));
  auto* spin = d.Control<CSpinButtonCtrl>(1005);
  ASSERT_EQ(spin->GetBuddy(), d.GetDlgItem(1004)) << "bound to the edit before it";
  spin->SetRange32(0, 100000);
  // Setting the position writes it into the buddy edit.
  spin->SetPos32(99999);
  EXPECT_EQ(Shown(d, 1004), "99999");
  d.Take();
  spin->Step(1);
  EXPECT_EQ(Shown(d, 1004), "100000") << "no thousands separators";
  std::vector<Note> notes = d.Take();
  // EN_CHANGE of the buddy comes between the question and the scroll.
  std::vector<Note> expected = {{WM_NOTIFY, 1005, UDN_DELTAPOS, 0},
                                Command(1004, EN_CHANGE),
                                {WM_VSCROLL, 1005, int32_t(SB_THUMBPOSITION), 100000 & 0xFFFF},
                                {WM_VSCROLL, 1005, int32_t(SB_ENDSCROLL), 100000 & 0xFFFF}};
  EXPECT_EQ(notes, expected);
  // The question carries the old position 99999 and the step of 1.
  ASSERT_EQ(d.deltas.size(), 1u);
  EXPECT_EQ(d.deltas[0].iPos, 99999);
  EXPECT_EQ(d.deltas[0].iDelta, 1);
  // A step at the top of the range leaves the position at 100000.
  spin->Step(1);  // at the top of the range
  EXPECT_EQ(spin->GetPos32(), 100000);
  // The user's typed number is where the next step starts.
  ::SetWindowText(d.GetDlgItem(1004)->GetSafeHwnd(), "17");
  // The face has two arrow buttons: index 0 steps up, index 1 steps down.
  auto arrows = spin->GetFace()->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  arrows[1]->click();  // the down arrow
  EXPECT_EQ(Shown(d, 1004), "16");
  // A nonzero answer to UDN_DELTAPOS cancels the step.
  d.cancelDelta = true;
  d.Take();
  arrows[0]->click();
  EXPECT_EQ(Shown(d, 1004), "16");
  // A vetoed step sends only the question, with no buddy change and no scroll message.
  EXPECT_EQ(d.Take(), (std::vector<Note>{{WM_NOTIFY, 1005, UDN_DELTAPOS, 0}}));
}

TEST_F(Controls, TabsAskBeforeTheyChange) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* tabs = d.Control<CTabCtrl>(122);
  ASSERT_EQ(tabs->GetItemCount(), 3);
  d.Take();
  // SetCurSel answers the previous tab, 0, without telling the parent.
  EXPECT_EQ(tabs->SetCurSel(1), 0);
  EXPECT_TRUE(d.Take().empty()) << "the program's change is quiet";
  auto* bar = static_cast<QTabBar*>(tabs->GetFace());
  // Sends a left press and release at the centre of the given tab.
  auto click = [bar](int index) {
    QPoint at = bar->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
  };
  const std::vector<Note> asked = {{WM_NOTIFY, 122, TCN_SELCHANGING, 0}};
  const std::vector<Note> changed = {{WM_NOTIFY, 122, TCN_SELCHANGING, 0}, {WM_NOTIFY, 122, TCN_SELCHANGE, 0}};
  // The user's change asks first with TCN_SELCHANGING, then reports TCN_SELCHANGE.
  click(2);
  EXPECT_EQ(tabs->GetCurSel(), 2);
  EXPECT_EQ(d.Take(), changed);
  d.refuseTab = true;
  // Both the click and the Left key ask once, are refused, and leave tab 2 selected.
  click(0);
  KeyOnFace(tabs->GetSafeHwnd(), Qt::Key_Left);
  EXPECT_EQ(tabs->GetCurSel(), 2) << "refused";
  EXPECT_EQ(d.Take(), (std::vector<Note>{asked[0], asked[0]}));
  d.refuseTab = false;
  KeyOnFace(tabs->GetSafeHwnd(), Qt::Key_Left);
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_EQ(d.Take(), changed);
}

TEST_F(Controls, ProgressStepsAndWraps) {
  LoggingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CProgressCtrl progress;
  ASSERT_TRUE(progress.CreateControl(DIK_PROGRESS, 131, "", 0, &d));
  // Range 0 to 25 with a step of 10.
  progress.SetRange32(0, 25);
  progress.SetStep(10);
  // StepIt answers the position before the step: 0 then 10, leaving 20.
  EXPECT_EQ(progress.StepIt(), 0);
  EXPECT_EQ(progress.StepIt(), 10);
  EXPECT_EQ(progress.GetPos(), 20);
  // 20 + 10 = 30 passes 25, and the position wraps to 30 - 25 = 5.
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 5) << "past the end it starts again";
  // SetPos answers the old position 5. The value 99 is held to the top of the range, 25.
  EXPECT_EQ(progress.SetPos(99), 5);
  EXPECT_EQ(progress.GetPos(), 25);
}

}  // namespace
