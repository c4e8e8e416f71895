#include <gtest/gtest.h>

#include <Qt>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/font_list.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "panels/fonts_panel.h"
#include "platform/core/messages.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"

namespace {

using host_test::RunUntilIdle;

struct Names {
  const char* family;
  const char* font;
  const char* full;
  const char* pref;
  const char* file;
  const char* width = nullptr;
  const char* weight = nullptr;
};

FONT* MakeFont(const Names& n) {
  auto* font = new FONT;
  if (n.family) StrAssign(&font->info.family_name, n.family);
  if (n.font) StrAssign(&font->info.font_name, n.font);
  if (n.full) StrAssign(&font->info.full_name, n.full);
  if (n.pref) StrAssign(&font->info.pref_family_name, n.pref);
  if (n.file) StrAssign(&font->file_name, n.file);
  if (n.width) StrAssign(&font->info.width, n.width);
  if (n.weight) StrAssign(&font->info.weight, n.weight);
  return font;
}

TEST(FontsPanelNames, GroupKeysAndLabels) {
  struct Case {
    Names names;
    const char* family;    // group key in mode 0
    const char* otFamily;  // group key in mode 1
    const char* label;
  } cases[] = {
      {{"Sans", "Sans-Bold", "Sans Bold", "Sans Pref", "/fonts/sans-bold.vfb"}, "Sans", "Sans Pref",
       "Sans Bold [sans-bold.vfb]"},
      {{nullptr, "OnlyPS", nullptr, nullptr, nullptr}, "OnlyPS", "OnlyPS", "OnlyPS"},
      {{"", "", "", "", nullptr}, "---", "---", "---"},
      {{nullptr, nullptr, nullptr, nullptr, "/x/y/nameless.vfb"}, "---", "---", "--- [nameless.vfb]"},
      {{"Serif", nullptr, nullptr, "", nullptr}, "Serif", "Serif", "Serif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<FONT> font(MakeFont(c.names));
    EXPECT_EQ(FontGroupKey(*font, 0), c.family);
    EXPECT_EQ(FontGroupKey(*font, 1), c.otFamily);
    EXPECT_EQ(FontItemLabel(*font), c.label);
  }
}

TEST(FontsPanelNames, WindowLabels) {
  struct Case {
    LRESULT kind;
    const char* glyph;
    std::string text;
    bool item;
    const char* label;
  } cases[] = {
      {QVKIND_GLYPHWINDOW, "Aacute", "", true, "Aacute"},
      {QVKIND_GLYPHWINDOW, nullptr, "", true, "[empty]"},
      {QVKIND_METRICSWINDOW, nullptr, "abcdefghijklmnopqrst", true, "[abcdefghijklmnopqrst]"},
      {QVKIND_METRICSWINDOW, nullptr, "abcdefghijklmnopqrstu", true, "[abcdefghijklmnopq...]"},
      {QVKIND_FONTWINDOW, nullptr, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string label;
    EXPECT_EQ(FontsWindowLabel(c.kind, c.glyph, c.text, &label), c.item);
    if (c.item) EXPECT_EQ(label, c.label);
  }
  const char16_t text[] = {u'A', 0xE9, 0x0416, u'\n', u'/', 0};
  EXPECT_EQ(EscapedMetricsText(text), "A\xE9\\u0416\\u000A/");
  EXPECT_EQ(EscapedMetricsText(nullptr), "");
}

// A main frame over an open-font list: it closes fonts as the program's
// does (refusing the fonts it is told to), tells the panel, and records
// the project files it is asked to run.
class FontsMain : public host_test::RecordingMainFrame {
 public:
  FONT_LIST list;
  CFontsDlg* panel = nullptr;
  std::vector<const FONT*> refuse;  // closes of these fonts are refused
  int32_t refusalsLeft = 1000;      // after these many, closes go through
  bool closeDoesNothing = false;    // a close that answers 1 but keeps the font
  std::vector<std::string> projects;
  std::vector<const FONT*> closeAsked;

 protected:
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFONT_CLOSE) {
      FONT* font = list.GetFont(int32_t(wparam));
      if (font == nullptr) return 1;
      closeAsked.push_back(font);
      if (closeDoesNothing) return 1;
      if (std::find(refuse.begin(), refuse.end(), font) != refuse.end() && refusalsLeft-- > 0) return 0;
      list.Remove(int32_t(wparam));
      if (panel != nullptr) panel->OnFontClosed(int32_t(wparam));
      return 1;
    }
    if (message == QVMACRO_RUNFILE) {
      projects.emplace_back(reinterpret_cast<const char*>(lparam));
      return 0;
    }
    if (message == QVFRAME_QUERY) return 0;
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

// A glyph or metrics window on a font as the panel asks it.
class FakeWindow : public CMDIChildWnd {
 public:
  LRESULT kind = QVKIND_GLYPHWINDOW;
  int32_t font = 0;
  int32_t glyph = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVWINDOW_GETKIND) return kind;
    if (message == QVWINDOW_GETFONT) return font;
    if (message == QVWINDOW_GETGLYPH) return glyph;
    return CMDIChildWnd::WindowProc(message, wparam, lparam);
  }
};

class FontsPanel : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    SetFontsGroupingMode(0);
    ASSERT_TRUE(main.Start());
    host_test::CreateShown(holder, RECT{0, 0, 420, 320});
    panel.SetFontList(&main.list);
    ASSERT_TRUE(panel.Create(kFontsPanelTemplate, &holder));
    main.panel = &panel;
  }
  void TearDown() override {
    windows.clear();
    main.panel = nullptr;
    panel.DestroyWindow();
    holder.DestroyWindow();
    main.Close();
    SetFontsGroupingMode(0);
    HostTest::TearDown();
  }
  // Opens the fonts one by one as the main frame does after each open.
  void Open(const std::vector<Names>& fonts) {
    for (const Names& n : fonts) {
      main.list.Add(MakeFont(n), nullptr);
      panel.AddFontItem(main.list.Count() - 1);
    }
  }
  FakeWindow& AddWindow(LRESULT kind, int32_t font, int32_t glyph) {
    windows.push_back(std::make_unique<FakeWindow>());
    FakeWindow& w = *windows.back();
    w.kind = kind;
    w.font = font;
    w.glyph = glyph;
    EXPECT_TRUE(w.Create("w", &main));
    return w;
  }
  HTREEITEM ItemOf(const std::string& label) const {
    CTreeCtrl& tree = const_cast<CFontsDlg&>(panel).Tree();
    std::vector<HTREEITEM> pending{tree.GetRootItem()};
    while (!pending.empty()) {
      HTREEITEM item = pending.back();
      pending.pop_back();
      for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == label) return item;
        pending.push_back(tree.GetChildItem(item));
      }
    }
    return nullptr;
  }
  FontsMain main;
  CWnd holder;
  CFontsDlg panel;
  std::vector<std::unique_ptr<FakeWindow>> windows;
};

TEST_F(FontsPanel, EmptyPanelEnablesOnlyProjectOpenAndGrouping) {
  EXPECT_EQ(panel.DumpTree(), "");
  EXPECT_EQ(panel.StatusText(), "Total Fonts: 0, Grouped by Family Name");
  struct Case {
    UINT id;
    bool enabled;
  } cases[] = {{ID_FONTS_ACTIVATE, false}, {ID_FONTS_DELETE, false}, {ID_FONTS_FONTINFO, false},
               {ID_FONTS_SAVE, false},     {ID_FONTS_OPEN, true},    {ID_FONTS_GROUP_BY, true},
               {ID_FONTS_MACRO, false},    {ID_FONTS_APPEND, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(panel.IsCommandEnabled(c.id), c.enabled);
  }
  EXPECT_EQ(panel.GetSelectedFont(), -1);
}

TEST_F(FontsPanel, SingleOpensSortByWidthAndRebuildsSortByLabel) {
  Open({{"Sans", nullptr, "Sans", nullptr, nullptr, "Normal"},
        {"Sans", nullptr, "Sans Condensed", nullptr, nullptr, "Condensed"},
        {"Mono", nullptr, "Mono", nullptr, nullptr}});
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans Condensed\n  Sans\nMono\n  Mono\n");
  EXPECT_EQ(panel.StatusText(), "Total Fonts: 3, Grouped by Family Name");
  panel.RebuildTree();
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans\n  Sans Condensed\nMono\n  Mono\n");
  // A group or nothing selected is no font; a font item is its index.
  panel.Tree().SelectItem(ItemOf("Sans"));
  EXPECT_EQ(panel.GetSelectedFont(), -1);
  EXPECT_TRUE(panel.IsCommandEnabled(ID_FONTS_DELETE));
  EXPECT_FALSE(panel.IsCommandEnabled(ID_FONTS_ACTIVATE));
  panel.Tree().SelectItem(ItemOf("Sans Condensed"));
  EXPECT_EQ(panel.GetSelectedFont(), 1);
  EXPECT_TRUE(panel.IsCommandEnabled(ID_FONTS_FONTINFO));
}

TEST_F(FontsPanel, GroupingByPreferredFamilyJoinsFamilies) {
  Open({{"Sans Light", nullptr, "Sans Light", "Sans", nullptr}, {"Sans", nullptr, "Sans Regular", nullptr, nullptr}});
  EXPECT_EQ(panel.DumpTree(), "Sans Light\n  Sans Light\nSans\n  Sans Regular\n");
  host_test::AnswerNextModal(int32_t(ID_FONTS_GROUP_OT_FAMILY));
  panel.OnGroupBy();
  EXPECT_EQ(FontsGroupingMode(), 1);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans Light\n  Sans Regular\n");
  EXPECT_EQ(panel.StatusText(), "Total Fonts: 2, Grouped by OT Family Name");
}

TEST_F(FontsPanel, WindowItemsFollowTheirWindows) {
  Open({{"Sans", nullptr, "Sans", nullptr, nullptr}});
  FONT* font = main.list.GetFont(0);
  GLYPH* a = font->GetGlyph(font->NewGlyph("A"));
  ASSERT_NE(a, nullptr);
  FakeWindow& glyph = AddWindow(QVKIND_GLYPHWINDOW, 0, 0);
  panel.AddWindowItem(&glyph, 0);
  FakeWindow& empty = AddWindow(QVKIND_GLYPHWINDOW, 0, -1);
  panel.AddWindowItem(&empty, 0);
  FakeWindow& chart = AddWindow(QVKIND_FONTWINDOW, 0, -1);
  panel.AddWindowItem(&chart, 0);  // a font window gets no item
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans\n    A\n    [empty]\n");
  // Another glyph: the label follows; selecting the window's item.
  font->NewGlyph("B");
  empty.glyph = 1;
  panel.UpdateWindowItem(&empty);
  panel.SelectWindow(&empty);
  EXPECT_EQ(panel.Tree().GetItemText(panel.Tree().GetSelectedItem()), "B");
  EXPECT_EQ(panel.GetSelectedFont(), 0);
  // A window of no item selects its font.
  panel.SelectWindow(&chart);
  EXPECT_EQ(panel.Tree().GetItemText(panel.Tree().GetSelectedItem()), "Sans");
  panel.RemoveWindowItem(&glyph, -1);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans\n    B\n");
  // A rebuild finds the windows again from the frame's children.
  panel.RebuildTree();
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans\n    B\n    A\n");
}

TEST_F(FontsPanel, ClosingAWindowItemDestroysTheWindow) {
  Open({{"Sans", nullptr, "Sans", nullptr, nullptr}});
  FakeWindow& w = AddWindow(QVKIND_GLYPHWINDOW, 0, -1);
  panel.AddWindowItem(&w, 0);
  panel.Tree().SelectItem(ItemOf("[empty]"));
  const HWND h = w.GetSafeHwnd();
  panel.OnClose();
  RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans\n");
}

// A group's fonts are found again by identity after every close: a refused
// close neither shifts the others nor lets the run reach a font of another
// group that took a closed font's index.
TEST_F(FontsPanel, GroupCloseFindsFontsByIdentityAndStopsAtARefusal) {
  Open({{"Sans", nullptr, "Sans A", nullptr, nullptr},
        {"Sans", nullptr, "Sans B", nullptr, nullptr},
        {"Mono", nullptr, "Mono", nullptr, nullptr},
        {"Sans", nullptr, "Sans C", nullptr, nullptr}});
  const FONT* sansA = main.list.GetFont(0);
  const FONT* sansB = main.list.GetFont(1);
  const FONT* mono = main.list.GetFont(2);
  const FONT* sansC = main.list.GetFont(3);
  main.refuse = {sansB};
  panel.Tree().SelectItem(ItemOf("Sans"));
  panel.OnClose();
  EXPECT_EQ(main.closeAsked, (std::vector<const FONT*>{sansA, sansB}));
  ASSERT_EQ(main.list.Count(), 3);
  EXPECT_EQ(main.list.FindFont(mono), 1);
  EXPECT_GE(main.list.FindFont(sansC), 0);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans B\n  Sans C\nMono\n  Mono\n");

  // Without a refusal the whole group goes, with one rebuild.
  main.refuse.clear();
  main.closeAsked.clear();
  panel.Tree().SelectItem(ItemOf("Sans"));
  panel.OnClose();
  EXPECT_EQ(main.closeAsked, (std::vector<const FONT*>{sansB, sansC}));
  EXPECT_EQ(panel.DumpTree(), "Mono\n  Mono\n");
}

// Open Project closes every font first; a refused close (the save question
// cancelled) ends it without opening the project, instead of asking again
// and again.
TEST_F(FontsPanel, OpenProjectStopsWhenACloseIsRefused) {
  struct Case {
    const char* name;
    bool refuseFirst;
    bool closeDoesNothing;
    size_t asked;
    bool opened;
  } cases[] = {
      {"all closed", false, false, 2, true},
      {"first refused", true, false, 1, false},
      {"close keeps the font", false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main.list.Clear();
    panel.RebuildTree();
    Open({{"Sans", nullptr, "Sans", nullptr, nullptr}, {"Mono", nullptr, "Mono", nullptr, nullptr}});
    main.refuse = c.refuseFirst ? std::vector<const FONT*>{main.list.GetFont(0)} : std::vector<const FONT*>{};
    // A loop that asks again would get its way after three refusals.
    main.refusalsLeft = 3;
    main.closeDoesNothing = c.closeDoesNothing;
    main.closeAsked.clear();
    main.projects.clear();
    EXPECT_EQ(panel.OpenProjectFile("/tmp/set.qvw"), c.opened);
    EXPECT_EQ(main.closeAsked.size(), c.asked);
    EXPECT_EQ(main.projects, c.opened ? std::vector<std::string>{"/tmp/set.qvw"} : std::vector<std::string>{});
    EXPECT_EQ(panel.StatusText(), "Total Fonts: " + std::to_string(main.list.Count()) + ", Grouped by Family Name");
    main.closeDoesNothing = false;
  }
}

TEST_F(FontsPanel, ActivateAndFontInfoGoToTheMainFrame) {
  Open({{"Sans", nullptr, "Sans Regular", nullptr, nullptr}, {"Mono", nullptr, "Mono Regular", nullptr, nullptr}});
  panel.Tree().SelectItem(ItemOf("Mono Regular"));
  main.sent.clear();
  panel.OnActivate();
  panel.OnFontInfo();
  const auto set = main.Of(QVWINDOW_SETFONT);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].wparam, 1u);
  const auto notify = main.Of(QVFRAME_NOTIFY);
  ASSERT_EQ(notify.size(), 1u);
  EXPECT_EQ(notify[0].wparam, 2002u);
  EXPECT_EQ(notify[0].lparam, 1);
  // A double click on a font's row activates it and leaves the row
  // collapsed.
  FakeWindow& w = AddWindow(QVKIND_GLYPHWINDOW, 0, -1);
  panel.AddWindowItem(&w, 0);
  HTREEITEM sans = ItemOf("Sans Regular");
  panel.Tree().Expand(sans, TVE_COLLAPSE);
  panel.Tree().SelectItem(sans);
  main.sent.clear();
  EXPECT_TRUE(panel.Tree().OnRowsPress(POINT{-1, -1}, true));
  ASSERT_EQ(main.Of(QVWINDOW_SETFONT).size(), 1u);
  EXPECT_EQ(main.Of(QVWINDOW_SETFONT)[0].wparam, 0u);
  EXPECT_EQ(panel.Tree().GetItemState(sans, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
  // A single press is the tree's own.
  EXPECT_FALSE(panel.Tree().OnRowsPress(POINT{-1, -1}, false));
}

// The panel's picture: toolbar, a tree of two families with a window
// item, the status line.
TEST_F(FontsPanel, Golden) {
  Open({{"Sans", nullptr, "Sans Regular", nullptr, "/f/sans.vfb"},
        {"Sans", nullptr, "Sans Bold", nullptr, nullptr, nullptr, "Bold"},
        {"Mono", nullptr, "Mono Regular", nullptr, nullptr}});
  FakeWindow& w = AddWindow(QVKIND_GLYPHWINDOW, 0, -1);
  panel.AddWindowItem(&w, 0);
  panel.Tree().Expand(ItemOf("Sans Regular [sans.vfb]"), TVE_EXPAND);
  panel.Tree().SelectItem(ItemOf("Mono Regular"));
  panel.MoveWindow(0, 0, 320, 220);
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(panel.GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/fonts_panel.png"));
}

// Enter in the tree activates the selected font; a window switching fonts
// moves its item; a window whose font went away loses its item.
TEST_F(FontsPanel, EnterMovesAndStaleWindows) {
  Open({{"Sans", nullptr, "Sans Regular", nullptr, nullptr}, {"Mono", nullptr, "Mono Regular", nullptr, nullptr}});
  panel.Tree().SelectItem(ItemOf("Mono Regular"));
  ::SetFocus(panel.Tree().GetSafeHwnd());
  RunUntilIdle();
  main.sent.clear();
  host_test::KeyOnFace(panel.Tree().GetSafeHwnd(), Qt::Key_Return);
  RunUntilIdle();
  ASSERT_EQ(main.Of(QVWINDOW_SETFONT).size(), 1u);
  EXPECT_EQ(main.Of(QVWINDOW_SETFONT)[0].wparam, 1u);

  FakeWindow& w = AddWindow(QVKIND_METRICSWINDOW, 0, -1);
  panel.AddWindowItem(&w, 0);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans Regular\n    []\nMono\n  Mono Regular\n");
  w.font = 1;
  panel.MoveWindowItem(&w, 0, 1);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans Regular\nMono\n  Mono Regular\n    []\n");
  // Not under the old font: nothing moves.
  panel.MoveWindowItem(&w, 0, 1);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans Regular\nMono\n  Mono Regular\n    []\n");
  // Its font closed behind the panel's back: the refresh drops the item
  // and the font's.
  main.list.Remove(1);
  panel.UpdateWindowItem(&w);
  EXPECT_EQ(panel.DumpTree(), "Sans\n  Sans Regular\nMono\n");
}

// The pane: the panel fills it below its title, QVFRAME_LOCKUI disables
// and enables the panel, and closing the floating pane tells the frame.
TEST_F(FontsPanel, PaneLocksAndReportsItsClose) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
  frame.ShowWindow(SW_SHOW);
  frame.EnableDocking(CBRS_ALIGN_ANY);
  CFontsFrame pane;
  ASSERT_TRUE(pane.Create("Fonts", &frame, kFontsPaneId, CBRS_ALIGN_BOTTOM, 200));
  ASSERT_NE(pane.Panel(), nullptr);
  const HWND content = pane.Panel()->GetSafeHwnd();
  pane.SendMessage(QVFRAME_LOCKUI, 1, 0);
  EXPECT_FALSE(IsWindowEnabled(content));
  pane.SendMessage(QVFRAME_LOCKUI, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(content));
  ASSERT_TRUE(pane.FloatPane(POINT{100, 100}));
  main.sent.clear();
  pane.OnFloatingClose();
  EXPECT_FALSE(pane.IsPaneVisible());
  const auto state = main.Of(QVFRAME_SETSTATE);
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0].wparam, kFontsPaneCloseCode);
  EXPECT_EQ(state[0].lparam, 0);
  pane.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
