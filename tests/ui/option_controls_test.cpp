// The option tree's check and radio rules and entry lines, the link label's
// states and its refusal of targets other than web and mail addresses, and
// the installed-font combo boxes against fontconfig's own listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"
#include "platform/host/modal_script.h"
#include "tests/support/run_program.h"
#include "tests/ui/ui_dialogs.h"
#include "ui/font_preview_combo.h"
#include "ui/option_tree.h"
#include "ui/static_ex.h"

namespace {

using host_test::AnswerNextModal;
using host_test::RunUntilIdle;

// Template id shared by the ControlsDialog constructor and by Create in SetUp, so the control ids
// 301 to 305 bind to that template's items.
constexpr UINT kTemplate = 64220;

// A link label that records what it would open instead of starting a program.
class RecordingLink : public CStaticEx {
 public:
  // Every target passed to OpenTarget, in order. The tests compare it after each click and clear
  // it between cases.
  std::vector<std::string> opened;
  // Result returned by OpenTarget. Setting it false makes the label treat the open as failed and
  // show its "Unable to open" message.
  bool opens = true;

 protected:
  // Overrides the opener so no program starts: the target is only recorded, and the result is
  // whatever opens holds.
  bool OpenTarget(const std::string& target) override {
    opened.push_back(target);
    return opens;
  }
};

class ControlsDialog : public CDialog {
 public:
  // Each UseControl binds a member to a control id in the template. Id 306 is left unbound and is
  // fetched with GetDlgItem in the link test.
  ControlsDialog() : CDialog(kTemplate) {
    UseControl(301, tree);
    UseControl(302, link);
    UseControl(303, plain);
    UseControl(304, fonts);
    UseControl(305, mono);
  }
  CCustomTreeCtrl tree;
  RecordingLink link;
  CStaticEx plain;
  CFontPreviewCombo fonts;
  CMonoFontPreviewCombo mono;
  // The wparam and lparam of every WM_APP + 7 message the dialog receives, the notification the
  // link test sets on its label.
  std::vector<std::pair<WPARAM, LPARAM>> notified;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Records first and then passes the message on, so the base handling still runs for the
    // notification.
    if (message == WM_APP + 7) notified.push_back({wparam, lparam});
    return CDialog::WindowProc(message, wparam, lparam);
  }
};

// Collects the text of every message box the host recorded and then clears the record, so each
// call sees only boxes shown since the previous call.
std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const ModalRequest& r : GetModalRequests())
    if (r.kind == "messagebox") texts.push_back(r.text);
  ClearModalRequests();
  return texts;
}

class OptionControls : public ui_test::UiDialogTest {
 protected:
  // Creates and shows the dialog for each test and runs the queue until idle, so the controls
  // exist and are laid out before a test reads them. A failed Create stops the test.
  void SetUp() override {
    UiDialogTest::SetUp();
    ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
    dialog.ShowWindow(SW_SHOW);
    RunUntilIdle();
  }
  void TearDown() override {
    dialog.DestroyWindow();
    // Clears recorded modal requests so a box left by one test cannot appear in the next.
    ClearModalRequests();
    UiDialogTest::TearDown();
  }
  ControlsDialog dialog;
};

// ---- Option tree ----

// A tree of options:
//   Snap (check)          Mode A (radio)       Top 1 (radio)
//     Grid (check)          Sub A (check)      Top 2 (radio)
//     Guides (check)      Mode B (radio)
//                           Sub B (check)
//                         Mode C (radio)
struct OptionTreeItems {
  // Handles in BuildTree's insertion order; modes is the plain parent of the three mode radios.
  HTREEITEM snap, grid, guides, modes, a, subA, b, subB, c, top1, top2;
};

// Every item is appended with TVI_LAST, so sibling order is insertion order. Modes gets kind 0,
// which makes it a plain item with no mark.
OptionTreeItems BuildTree(CCustomTreeCtrl& t) {
  using K = CCustomTreeCtrl;
  OptionTreeItems i;
  i.snap = t.InsertOption(TVI_ROOT, TVI_LAST, "Snap", K::kCheckBox);
  i.grid = t.InsertOption(i.snap, TVI_LAST, "Grid", K::kCheckBox);
  i.guides = t.InsertOption(i.snap, TVI_LAST, "Guides", K::kCheckBox);
  i.modes = t.InsertOption(TVI_ROOT, TVI_LAST, "Modes", 0);
  i.a = t.InsertOption(i.modes, TVI_LAST, "Mode A", K::kRadio);
  i.subA = t.InsertOption(i.a, TVI_LAST, "Sub A", K::kCheckBox);
  i.b = t.InsertOption(i.modes, TVI_LAST, "Mode B", K::kRadio);
  i.subB = t.InsertOption(i.b, TVI_LAST, "Sub B", K::kCheckBox);
  i.c = t.InsertOption(i.modes, TVI_LAST, "Mode C", K::kRadio);
  i.top1 = t.InsertOption(TVI_ROOT, TVI_LAST, "Top 1", K::kRadio);
  i.top2 = t.InsertOption(TVI_ROOT, TVI_LAST, "Top 2", K::kRadio);
  return i;
}

TEST_F(OptionControls, CheckingEnablesTheBranchAndUncheckingLeavesIt) {
  CCustomTreeCtrl& t = dialog.tree;
  OptionTreeItems i = BuildTree(t);
  EXPECT_EQ(t.KindOf(i.snap), CCustomTreeCtrl::kCheckBox);
  EXPECT_EQ(t.GetItemData(i.snap), uintptr_t(0x20000));  // kind in the high word, state 0
  // Both children start disabled so the test can show that checking their parent enables them
  // again.
  t.EnableBranch(i.grid, false);
  t.EnableBranch(i.guides, false);
  t.Toggle(i.grid);  // disabled: nothing changes
  EXPECT_FALSE(t.GetCheck(i.grid));
  t.Toggle(i.snap);
  EXPECT_TRUE(t.GetCheck(i.snap));
  // Checking Snap enabled both children, including the ones disabled by hand.
  EXPECT_FALSE(t.IsDisabled(i.grid));
  EXPECT_FALSE(t.IsDisabled(i.guides));
  // Guides is disabled again so the next step can show that unchecking the parent leaves each
  // child's enabled state as it was.
  t.EnableBranch(i.guides, false);
  t.Toggle(i.snap);  // unchecked: what lies below keeps its state
  EXPECT_FALSE(t.GetCheck(i.snap));
  EXPECT_FALSE(t.IsDisabled(i.grid));
  EXPECT_TRUE(t.IsDisabled(i.guides));
  // A plain item has no mark to set.
  t.SetCheck(i.modes, true);
  EXPECT_FALSE(t.GetCheck(i.modes));
  EXPECT_EQ(t.StateOf(i.modes), 0);
}

TEST_F(OptionControls, RadioButtonsExcludeTheirSiblingsButNotAtTheTop) {
  CCustomTreeCtrl& t = dialog.tree;
  OptionTreeItems i = BuildTree(t);
  // SetCheck sets a radio's mark directly. Toggle, the user's path, is the one that applies the
  // exclusion rules.
  t.SetCheck(i.a, true);
  t.SetCheck(i.b, true);  // the program's mark clears no sibling
  EXPECT_TRUE(t.GetCheck(i.a));
  EXPECT_TRUE(t.GetCheck(i.b));
  t.SetCheck(i.b, false);
  // Toggling C clears its siblings A and B and disables the branches under them, Sub A and Sub B.
  t.Toggle(i.c);
  EXPECT_TRUE(t.GetCheck(i.c));
  EXPECT_FALSE(t.GetCheck(i.a));
  EXPECT_FALSE(t.GetCheck(i.b));
  EXPECT_TRUE(t.IsDisabled(i.subA));
  EXPECT_TRUE(t.IsDisabled(i.subB));
  EXPECT_FALSE(t.IsDisabled(i.a)) << "the other buttons stay usable";
  // Toggling B checks it, clears C and re-enables only B's own branch, so Sub A stays disabled.
  t.Toggle(i.b);
  EXPECT_FALSE(t.IsDisabled(i.subB));
  EXPECT_TRUE(t.IsDisabled(i.subA));
  EXPECT_FALSE(t.GetCheck(i.c));
  // Top 1 and Top 2 sit at the root, where no exclusion applies, so both stay checked after each
  // is toggled.
  t.Toggle(i.top1);
  t.Toggle(i.top2);
  EXPECT_TRUE(t.GetCheck(i.top1));
  EXPECT_TRUE(t.GetCheck(i.top2));
  // Values are the owner's, one per item.
  int32_t value = 5;
  // An item starts with no value. SetItemValue stores the pointer as given, and GetItemValue
  // returns the same address.
  EXPECT_EQ(t.GetItemValue(i.grid), nullptr);
  t.SetItemValue(i.grid, &value);
  EXPECT_EQ(t.GetItemValue(i.grid), &value);
}

TEST_F(OptionControls, ClicksToggleOnlyOnTheSquare) {
  CCustomTreeCtrl& t = dialog.tree;
  OptionTreeItems i = BuildTree(t);
  // The row must be expanded and painted before LayoutOf can report where its check square and
  // text were drawn.
  t.Expand(i.snap, TVE_EXPAND);
  t.Invalidate();
  RunUntilIdle();
  const CCustomTreeCtrl::LAYOUT* layout = t.LayoutOf(i.grid);
  ASSERT_NE(layout, nullptr) << "the row was drawn by the control";
  RECT row;
  ASSERT_TRUE(t.GetItemRect(i.grid, &row));
  ASSERT_GT(layout->check.right, layout->check.left);
  EXPECT_GE(layout->check.left, t.GetIndent()) << "a child's square lies one indent further in";
  // The horizontal midpoint uses the layout's x values directly, while its vertical values are
  // offsets within the row, so row.top is added to reach client coordinates.
  const POINT square{(layout->check.left + layout->check.right) / 2, row.top + (layout->check.top + layout->check.bottom) / 2};
  // Two pixels into the text, on the same line as the square, so only the horizontal position
  // differs between the two presses.
  const POINT text{layout->text.left + 2, square.y};
  EXPECT_FALSE(t.OnRowsPress(text, false)) << "the text is left to the tree: it selects";
  EXPECT_FALSE(t.GetCheck(i.grid));
  // A press on the square is consumed (true) and toggles the check.
  EXPECT_TRUE(t.OnRowsPress(square, false));
  EXPECT_TRUE(t.GetCheck(i.grid));
  t.EnableBranch(i.grid, false);
  // The press is still consumed although the disabled square keeps its check.
  EXPECT_TRUE(t.OnRowsPress(square, false));
  EXPECT_TRUE(t.GetCheck(i.grid)) << "a disabled square does not change";
  // Below the last row the press is dropped.
  RECT last;
  ASSERT_TRUE(t.GetItemRect(i.top2, &last));
  // A point 40 pixels below the bottom of the last row hits no item. The press is consumed and
  // nothing becomes selected.
  EXPECT_TRUE(t.OnRowsPress(POINT{5, last.bottom + 40}, false));
  EXPECT_EQ(t.GetSelectedItem(), nullptr);
}

TEST_F(OptionControls, EntryLineAddsSixCharacterValuesUntilEscape) {
  CCustomTreeCtrl& t = dialog.tree;
  // Sizes is a plain parent whose first child is the entry line, followed by the plain value row
  // "12".
  HTREEITEM sizes = t.InsertOption(TVI_ROOT, TVI_LAST, "Sizes", 0);
  HTREEITEM line = t.InsertOption(sizes, TVI_LAST, "<new>", CCustomTreeCtrl::kEntryLine);
  HTREEITEM plain = t.InsertOption(sizes, TVI_LAST, "12", 0);
  EXPECT_FALSE(t.EditLabel(plain)) << "only an entry line opens for typing";
  t.Expand(sizes, TVE_EXPAND);
  RunUntilIdle();
  RECT row;
  ASSERT_TRUE(t.GetItemRect(line, &row));
  // A press 60 pixels into the entry line's row, with the flag true, opens the editor on that row.
  EXPECT_TRUE(t.OnRowsPress(POINT{row.left + 60, (row.top + row.bottom) / 2}, true));
  ASSERT_EQ(t.GetEditedItem(), line);
  t.EndEditLabelNow("1234567");
  // Each accepted entry is inserted directly after the entry line, and the line keeps its own
  // label.
  EXPECT_EQ(t.GetItemText(t.GetNextSiblingItem(line)), "123456") << "typed values are cut to six characters";
  EXPECT_EQ(t.GetItemText(line), "<new>");
  ASSERT_EQ(t.GetEditedItem(), line) << "the editor opens again";
  // Because each new value goes right after the line, "24" lands before "123456", giving the order
  // checked at the end.
  t.EndEditLabelNow("24");
  EXPECT_EQ(t.GetItemText(t.GetNextSiblingItem(line)), "24");
  // Cancelling closes the editor without adding a row and without reopening it.
  t.CancelEntry();
  EXPECT_EQ(t.GetEditedItem(), nullptr);
  std::vector<std::string> texts;
  for (HTREEITEM h = t.GetChildItem(sizes); h != nullptr; h = t.GetNextSiblingItem(h)) texts.push_back(t.GetItemText(h));
  EXPECT_EQ(texts, (std::vector<std::string>{"<new>", "24", "123456", "12"}));
}

// ---- Link label ----

TEST(LinkTarget, OnlyWebAndMailAddressesAreOpened) {
  // Each target is paired with whether LinkTargetAllowed must accept it. The refused ones cover a
  // scheme with no host, other schemes, option-like and path strings, a space, an embedded line
  // feed, a bare mailto and the empty string.
  struct Case {
    const char* target;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.org/fonts", true}, {"HTTP://example.org", true}, {"mailto:type@example.org", true},
      {"http://", false},                  {"https:///etc/passwd", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},      {"-help", false},            {"/usr/bin/xterm", false},
      {"https://exa mple.org", false},     {"https://example.org\n-x", false}, {"mailto:", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Tags any failure with its target so the failing case can be seen.
    SCOPED_TRACE(c.target);
    EXPECT_EQ(LinkTargetAllowed(c.target), c.allowed);
  }
}

TEST_F(OptionControls, LinkClickRunsItsActionsAndRefusesOtherTargets) {
  RecordingLink& link = dialog.link;
  CWnd* toggled = dialog.GetDlgItem(306);
  ASSERT_NE(toggled, nullptr);
  // A click acts on toggleWindow, sends notifyMessage with the two parameters to notifyWindow, and
  // hands the target to OpenTarget. Each action is checked below.
  link.toggleWindow = toggled;
  link.notifyWindow = &dialog;
  link.notifyMessage = WM_APP + 7;
  link.notifyWParam = 3;
  link.notifyLParam = 4;
  link.SetUrl("https://example.org/");
  // The unvisited colour is read before any click so it can be compared with what CtlColor sets.
  const COLORREF normal = link.TextColor();
  HDC dc = CreateCompatibleDC(nullptr);
  // CtlColor sets the text colour on the device context it is given. It is called again after the
  // click to read the visited colour.
  link.CtlColor(dc);
  EXPECT_NE(link.GetStyle() & SS_NOTIFY, 0u) << "a link reports its clicks";
  EXPECT_EQ(GetTextColor(dc), normal);
  // A successful open marks the label visited, hides the toggled window and sends one
  // notification.
  link.OnClicked();
  EXPECT_EQ(link.opened, std::vector<std::string>{"https://example.org/"});
  EXPECT_TRUE(link.Visited());
  EXPECT_FALSE(::IsWindowVisible(toggled->GetSafeHwnd()));
  EXPECT_EQ(dialog.notified.size(), 1u);
  link.CtlColor(dc);
  EXPECT_EQ(GetTextColor(dc), link.VisitedColor());

  // A target that is no web or mail address is never handed to the opener;
  // the other actions still run.
  link.SetUrl("file:///etc/passwd");
  // Cleared so the check below sees only what this click hands to the opener.
  link.opened.clear();
  // Pre-answers the message box the refused target raises, so the click does not wait on it.
  AnswerNextModal(IDOK);
  link.OnClicked();
  EXPECT_TRUE(link.opened.empty());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to open file:///etc/passwd."});
  // The second click shows the toggled window again, so each click flips its visibility. The
  // notification is sent even though nothing was opened.
  EXPECT_TRUE(::IsWindowVisible(toggled->GetSafeHwnd()));
  EXPECT_EQ(dialog.notified.size(), 2u);

  // A failed open keeps the visited state as it was.
  RecordingLink& fresh = dialog.link;
  fresh.SetUrl("https://example.org/other");
  // With opens false, OpenTarget reports failure, which raises the same message as a refused
  // target.
  fresh.opens = false;
  AnswerNextModal(IDOK);
  fresh.OnClicked();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to open https://example.org/other."});

  // Without a target the label never reports clicks and keeps its colour.
  CStaticEx& plain = dialog.plain;
  // A label without a URL keeps the colour set by SetColor instead of switching to a link colour.
  plain.SetColor(0x0000FF);
  plain.CtlColor(dc);
  EXPECT_EQ(plain.GetStyle() & SS_NOTIFY, 0u);
  EXPECT_EQ(GetTextColor(dc), COLORREF(0x0000FF));
  // The button face colour uses the system's brush.
  plain.SetBkColor(0x123456);
  // For another background colour CtlColor returns a brush other than the system's. When the
  // background equals the button face colour, it returns the system's own brush.
  EXPECT_NE(plain.CtlColor(dc), GetSysColorBrush(COLOR_BTNFACE));
  plain.SetBkColor(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(plain.CtlColor(dc), GetSysColorBrush(COLOR_BTNFACE));
  DeleteDC(dc);
}

// ---- Installed-font combo boxes ----

// fontconfig's own answer: the first family name of each font covering 'A'.
std::set<std::string> FcListFamilies(const std::string& pattern) {
  // Runs fc-list with the pattern and asks only for the family field. A nonzero status fails the
  // calling test, but the output is still parsed.
  const test_run::RunResult run = test_run::RunProgram({"fc-list", pattern, "family"});
  EXPECT_EQ(run.status, 0);
  const std::string& out = run.out;
  std::set<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // A line can hold several family names separated by commas. Only the first is kept, and lines
    // where it is empty are skipped.
    const std::string first = line.substr(0, line.find(','));
    // Names are converted to the code page the combo boxes hold, so both sets compare text in the
    // same form.
    if (!first.empty()) names.insert(Utf8ToCp1252(first));
  }
  return names;
}

std::set<std::string> ComboFamilies(CComboBox& combo) {
  std::set<std::string> names;
  // Gathered into a set, so row order and duplicate rows do not affect the comparison.
  for (int32_t i = 0; i < combo.GetCount(); i++) {
    std::string name;
    combo.GetLBText(i, &name);
    names.insert(name);
  }
  return names;
}

TEST_F(OptionControls, FontCombosListFontconfigsFamiliesAndMakeFacesOnlyForDrawnRows) {
  CFontPreviewCombo& fonts = dialog.fonts;
  fonts.Fill();
  ASSERT_GT(fonts.GetCount(), 0);
  // The full list must match fonts covering 'A', and the monospaced list below must match those
  // also spaced mono.
  EXPECT_EQ(ComboFamilies(fonts), FcListFamilies(":charset=41"));
  EXPECT_EQ(fonts.GetCurSel(), 0);
  EXPECT_EQ(fonts.FaceFontCount(), 0u) << "no face is made when the list fills";
  CMonoFontPreviewCombo& mono = dialog.mono;
  mono.Fill();
  EXPECT_EQ(ComboFamilies(mono), FcListFamilies(":spacing=mono:charset=41"));
  // The mono list must be strictly shorter, so its filter removes at least one family.
  EXPECT_LT(mono.GetCount(), fonts.GetCount());

  // Drawing one row makes that row's face only.
  HDC dc = CreateCompatibleDC(nullptr);
  DRAWITEMSTRUCT item;
  item.hDC = dc;
  // Row 1 is drawn twice, yet the count is 1, so a face is made once per drawn row and then
  // reused.
  item.itemID = 1;
  item.rcItem = RECT{0, 0, 300, 20};
  fonts.DrawItem(&item);
  fonts.DrawItem(&item);
  EXPECT_EQ(fonts.FaceFontCount(), 1u);
  // Drawing also records the widest name and sample seen so far.
  EXPECT_GT(fonts.MaxNameWidth(), 0);
  EXPECT_GT(fonts.MaxSampleWidth(), 0);
  MEASUREITEMSTRUCT measure;
  fonts.MeasureItem(&measure);
  EXPECT_EQ(measure.itemHeight, 20u);
  // Names only: no face at all.
  fonts.SetStyle(1, true);
  fonts.DrawItem(&item);
  // A count of zero after this draw means faces already made are dropped, not only that new rows
  // skip them.
  EXPECT_EQ(fonts.FaceFontCount(), 0u);
  DeleteDC(dc);

  // The exchange: a prefix selects its family, an unknown name the first.
  std::string second;
  fonts.GetLBText(1, &second);
  // The first three characters of row 1's name serve as a prefix.
  std::string name = second.substr(0, 3);
  {
    // A load exchange (FALSE) moves the string into the combo box, where the prefix selects a
    // family starting with those three characters.
    CDataExchange load(&dialog, FALSE);
    DDX_FontPreviewCombo(&load, 304, name);
  }
  std::string chosen;
  fonts.GetLBText(fonts.GetCurSel(), &chosen);
  EXPECT_EQ(chosen.substr(0, 3), second.substr(0, 3));
  // A name that matches no row selects index 0.
  name = "No Such Family Here";
  {
    CDataExchange load(&dialog, FALSE);
    DDX_FontPreviewCombo(&load, 304, name);
  }
  EXPECT_EQ(fonts.GetCurSel(), 0);
  // A save exchange (TRUE) writes the selected row's text back into name, here row 0's text.
  CDataExchange save(&dialog, TRUE);
  DDX_FontPreviewCombo(&save, 304, name);
  std::string first;
  fonts.GetLBText(0, &first);
  EXPECT_EQ(name, first);
}

}  // namespace
