/*
 * Tests the panel page dialog in three ways. It checks when m_initialized becomes set relative to
 * creation and the first size message. It checks that Enter and Escape in a field neither close
 * nor hide the page nor send a command to the host. It checks how tool tip text is taken from
 * string table entries. The Tip helper sends the page the TTN_NEEDTEXT notification a tool tip
 * would send, naming the control by window handle or by control id, and returns the text the page
 * left in the structure.
 */
#include <gtest/gtest.h>

#include <QtCore/Qt>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/controls.h"
#include "tests/ui/ui_dialogs.h"
#include "ui/panel_dialog.h"

using namespace host_test;
using namespace ui_test;

namespace {

// A page that notes what m_initialized was at its first size message.
class ProbePage : public CPanelDlg {
 public:
  ProbePage(CWnd* parent) : CPanelDlg(kPageDialog, parent) {}
  int32_t initializedAtFirstSize = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Only the first WM_SIZE is recorded, since the field starts at -1 and is set once.
    if (message == WM_SIZE && initializedAtFirstSize < 0) initializedAtFirstSize = m_initialized;
    return CPanelDlg::WindowProc(message, wparam, lparam);
  }
};

class PanelDialog : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    CreateShown(host, RECT{0, 0, 400, 300});
  }
  void TearDown() override {
    host.DestroyWindow();
    UiDialogTest::TearDown();
  }
  std::string Tip(CPanelDlg& page, HWND control, bool byHandle) {
    NMTTDISPINFO info;
    info.hdr.code = UINT(TTN_NEEDTEXT);
    // With TTF_IDISHWND the id field carries the window handle; without it, the control id.
    info.hdr.idFrom = byHandle ? reinterpret_cast<UINT_PTR>(control) : UINT_PTR(::GetDlgCtrlID(control));
    info.uFlags = byHandle ? TTF_IDISHWND : 0;
    // The buffer is seeded with "stale" (five letters and the terminator), so an empty tip shows
    // the page overwrote or replaced the text.
    std::memcpy(info.szText, "stale", 6);
    ::SendMessage(page.GetSafeHwnd(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    // The page may answer through lpszText or by filling szText; a set pointer is preferred.
    return info.lpszText ? info.lpszText : info.szText;
  }
  LoggedWindow host;
};

TEST_F(PanelDialog, InitializedOnlyAfterInitDialog) {
  ProbePage page(&host);
  EXPECT_EQ(page.m_initialized, 0);
  ASSERT_TRUE(page.Create(kPageDialog, &host));
  EXPECT_EQ(page.m_initialized, 1);
  // The first size message arrived while m_initialized was still 0, so sizing happens during
  // creation, before initialization ends.
  EXPECT_EQ(page.initializedAtFirstSize, 0);
  EXPECT_FALSE(page.m_toolBar.IsCreated());  // only pages with a local bar make it
}

TEST_F(PanelDialog, EnterAndEscapeLeaveThePageAlone) {
  CPanelDlg page(kPageDialog, &host);
  ASSERT_TRUE(page.Create(kPageDialog, &host));
  HWND field = page.GetDlgItem(63200)->GetSafeHwnd();
  TypeInto(field, "12");
  // Each key is sent in turn to the same field, and the page and the typed value are checked after
  // each one.
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    KeyOnFace(field, key);
    RunUntilIdle();
    EXPECT_TRUE(page.IsCreated());
    EXPECT_TRUE(page.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(page.Control<CHostControl>(63200)->GetAnswerValue(), "12");
  }
  // The host window logged no WM_COMMAND from either key.
  EXPECT_TRUE(host.LogOf(WM_COMMAND).empty());
}

TEST_F(PanelDialog, ToolTipsComeFromTheStringTable) {
  CPanelDlg page(kPageDialog, &host);
  ASSERT_TRUE(page.Create(kPageDialog, &host));
  HWND unnumbered = nullptr;
  // Walks the page's child windows and keeps the last one whose control id is 0.
  for (HWND c = GetWindow(page.GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (::GetDlgCtrlID(c) == 0) unnumbered = c;
  ASSERT_NE(unnumbered, nullptr);
  struct Case {
    HWND control;
    bool byHandle;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {page.GetDlgItem(63200)->GetSafeHwnd(), true, "could not be opened."},  // prompt, line feed, tip
      {page.GetDlgItem(63200)->GetSafeHwnd(), false, "could not be opened."},
      {page.GetDlgItem(61712)->GetSafeHwnd(), true, ""},  // no line feed
      {unnumbered, true, ""},                             // id 0
  };
  // The control id is printed on failure so the cases can be told apart.
  for (const Case& c : cases) EXPECT_EQ(Tip(page, c.control, c.byHandle), c.tip) << ::GetDlgCtrlID(c.control);
}

TEST(PanelToolTip, TheTipAfterTheFirstLineFeedCutTo79) {
  struct Case {
    std::string entry;
    std::string tip;
  };
  const std::string long100(100, 'x');
  // The tip is everything after the first line feed, later line feeds included, cut to 79
  // characters. In the 250-'p' case the 256-character buffer holds 255 characters: 250 'p' and the
  // line feed take 251, which leaves 4 'x'.
  const std::vector<Case> cases = {
      {"Width\nThe advance width", "The advance width"},
      {"Width only", ""},
      {"\nTip\nwith a second line", "Tip\nwith a second line"},
      {"Prompt\n" + long100, long100.substr(0, 79)},
      {std::string(250, 'p') + "\n" + long100, std::string(4, 'x')},  // the entry is read into 256
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolTipOfEntry(c.entry), c.tip) << c.entry;
  // PanelToolTip returns the whole string table entry, both lines, for 63300, and an empty string
  // for ids 0 and 1.
  EXPECT_EQ(PanelToolTip(0), "");
  EXPECT_EQ(PanelToolTip(1), "");
  EXPECT_EQ(PanelToolTip(63300), "File not found.\nCheck the file name and try again.");
}

}  // namespace
