// The main frame's Window, Panels and Toolbars commands in the states the
// program can be in, the status bar's glyph panes, the Output pane's text,
// Shift+Tab, and the panels' places across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_profile.h"
#include "files/font_list.h"
#include "files/project_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/base/strings.h"
#include "panels/class_panel.h"
#include "panels/font_map.h"
#include "panels/fonts_panel.h"
#include "panels/layers_dialog.h"
#include "panels/mini_frames.h"
#include "panels/node_page.h"
#include "panels/output_pane.h"
#include "panels/property_panel.h"
#include "model/base/bytestream.h"
#include "platform/core/messages.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/docking.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "platform/host/toolbar.h"
#include "platform/host/toolbar_customize.h"
#include "tests/app/app_test_support.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;
using host_test::RunUntilIdle;

// A child template of the program's own stands in for a panel's content.
constexpr UINT kStandInPanel = 27270;

struct Ui {
  bool enabled;
  int32_t check;
};

class PanelCommands : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
  }
  Ui State(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&Frame(), TRUE);
    return Ui{ui.m_enabled, ui.m_check};
  }
  std::string PaneText(UINT id, bool* enabled = nullptr) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&Frame(), TRUE);
    if (enabled) *enabled = ui.m_enabled;
    return ui.m_text;
  }
  void OpenFont() {
    ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), 0), 1);
    RunUntilIdle();
  }
  void OpenGlyphWindow(int32_t glyph) {
    Frame().SendMessage(QVGLYPH_EDIT, WPARAM(glyph), 0);
    RunUntilIdle();
  }
  // A floating panel frame around the stand-in content, as the frame keeps one.
  CTTFrame* InstallPanel(FloatingPanel which, bool visible, int32_t closeCode = 0) {
    auto frame = std::make_unique<CTTFrame>();
    frame->hosted = std::make_unique<CDialog>(kStandInPanel);
    frame->hosted_template = kStandInPanel;
    frame->close_state_code = closeCode;
    RECT r;
    Frame().GetWindowRect(&r);
    if (!frame->Create("Panel", (visible ? WS_VISIBLE : 0) | WS_SYSMENU, RECT{r.left + 40, r.top + 80, 0, 0},
                       &Frame()))
      return nullptr;
    CTTFrame* made = frame.get();
    Frame().SetFloatingPanel(which, std::move(frame));
    RunUntilIdle();
    return made;
  }
  bool Visible(CWnd* w) { return w != nullptr && IsWindowVisible(w->GetSafeHwnd()); }
  void Command(UINT id) {
    Frame().SendMessage(WM_COMMAND, id, 0);
    RunUntilIdle();
  }
};

TEST_F(PanelCommands, CommandTableInEachState) {
  InstallPanel(kPanelTransformation, true);
  InstallPanel(kPanelEditLayers, true);
  enum Where { NoFont, FontWindow, GlyphWindow };
  struct Case {
    Where where;
    UINT id;
    bool enabled;
    int32_t check;
  } cases[] = {
      {NoFont, ID_SHOW_EDIT_LAYERS, false, 1},  // disabled even while shown
      {NoFont, ID_WINDOW_SHOW_TRANSFORMATIONS, true, 1},
      {NoFont, ID_WINDOW_SHOW_FONT_MAP, true, 0},
      {NoFont, ID_WINDOW_SHOW_PRIMITIVES, false, 0},
      {NoFont, ID_WINDOW_SHOW_OUTPUT, true, 0},
      {NoFont, ID_WINDOW_SHOW_OPENTYPE, true, 0},
      {NoFont, ID_WINDOW_SHOW_OPENTYPE_SAMPLE, true, 0},
      {NoFont, ID_WINDOW_SHOW_COLLECTION, true, 0},
      {NoFont, ID_WINDOW_SHOW_FONTS, true, 0},
      {NoFont, ID_TOOLS_MACRO, false, 0},  // no scripting, no pane shown
      {NoFont, ID_TOOLBARS_MACROCALL, false, 0},
      {NoFont, ID_TOOLBARS_STATUS_BAR, true, 1},
      {NoFont, ID_USER_TOOLBAR_FIRST, false, 0},
      {NoFont, ID_TOOLBARS_AUTO_HIDE, true, 0},
      {NoFont, ID_WINDOW_TABS, true, 0},
      {NoFont, ID_WINDOW_NEW_GLYPH, false, 0},
      {NoFont, ID_WINDOW_MANAGER, false, 0},
      {NoFont, ID_HELP_ABOUT_PRODUCTS, true, 0},
      {NoFont, ID_HELP_INDEX, true, 0},
      {NoFont, ID_FILE_EXIT, true, 0},
      {FontWindow, ID_SHOW_EDIT_LAYERS, false, 0},  // shown only beside a glyph window
      {FontWindow, ID_WINDOW_SHOW_PRIMITIVES, false, 0},
      {FontWindow, ID_WINDOW_SHOW_TRANSFORMATIONS, true, 1},
      {FontWindow, ID_WINDOW_SHOW_OUTPUT, true, 0},
      {GlyphWindow, ID_SHOW_EDIT_LAYERS, true, 1},
      {GlyphWindow, ID_WINDOW_SHOW_PRIMITIVES, true, 0},
      {GlyphWindow, ID_WINDOW_NEW_GLYPH, true, 0},
      {GlyphWindow, ID_WINDOW_SHOW_FONT_MAP, true, 0},
  };
  Where now = NoFont;
  for (const Case& c : cases) {
    if (c.where != now) {
      if (c.where == FontWindow) OpenFont();
      if (c.where == GlyphWindow) OpenGlyphWindow(1);
      now = c.where;
    }
    SCOPED_TRACE(testing::Message() << "state " << int(c.where) << ", command " << c.id);
    const Ui ui = State(c.id);
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.check, c.check);
  }
}

// The Classes pane: made hidden, it records fonts without filling its
// lists; the command shows it filled with the current font's classes, a
// window can ask it to show a class, and a closed font leaves it.
TEST_F(PanelCommands, ClassesPaneFollowsTheCurrentFont) {
  CCollectFrame* pane = Frame().ClassesPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->Panel(), nullptr);
  EXPECT_FALSE(pane->IsPaneVisible());
  OpenFont();
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  const int32_t had = font->classes.count;
  for (const char* text : {"_A: A", ".B: B", "smcp: A B"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  Frame().BindPanelsToActiveFont();
  EXPECT_EQ(pane->Panel()->GetFont(), font);
  EXPECT_EQ(pane->Panel()->ClassList().GetItemCount(), 0);  // hidden: not filled
  Command(ID_WINDOW_SHOW_COLLECTION);
  EXPECT_TRUE(pane->IsPaneVisible());
  EXPECT_EQ(State(ID_WINDOW_SHOW_COLLECTION).check, 1);
  EXPECT_EQ(pane->Panel()->ClassList().GetItemCount(), had + 3);
  Frame().SendMessage(QVFRAME_SETSTATE, kStateShowClass, had + 2);
  RunUntilIdle();
  EXPECT_EQ(pane->Panel()->CurrentRow(), had + 2);
  EXPECT_EQ(pane->Panel()->ClassText(), "smcp: A B");
  // A locked interface disables the panel until it is unlocked.
  pane->SendMessage(QVFRAME_LOCKUI, 1, 0);
  EXPECT_FALSE(IsWindowEnabled(pane->Panel()->GetSafeHwnd()));
  pane->SendMessage(QVFRAME_LOCKUI, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(pane->Panel()->GetSafeHwnd()));
  DropFonts();
  RunUntilIdle();
  EXPECT_EQ(pane->Panel()->GetFont(), nullptr);
  Command(ID_WINDOW_SHOW_COLLECTION);
  EXPECT_FALSE(pane->IsPaneVisible());
}

TEST_F(PanelCommands, EachToggleShowsAndHidesItsPanel) {
  CTTFrame* map = InstallPanel(kPanelFontMap, false);
  ASSERT_NE(map, nullptr);
  CMacroOutputBar* output = Frame().OutputPane();
  ASSERT_NE(output, nullptr);
  ASSERT_NE(Frame().GetPane(ID_WINDOW_SHOW_FONTS), nullptr);
  struct Case {
    UINT id;
    std::function<bool()> visible;
  } cases[] = {
      {ID_WINDOW_SHOW_FONT_MAP, [&] { return Visible(map); }},
      {ID_WINDOW_SHOW_OUTPUT, [&] { return output->IsPaneVisible(); }},
      {ID_WINDOW_SHOW_FONTS, [&] { return Frame().GetPane(ID_WINDOW_SHOW_FONTS)->IsPaneVisible(); }},
      {ID_TOOLBARS_STATUS_BAR, [&] { return Visible(Frame().GetStatusBar()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const bool before = c.visible();
    Command(c.id);
    EXPECT_EQ(c.visible(), !before);
    EXPECT_EQ(State(c.id).check, before ? 0 : 1);
    Command(c.id);
    EXPECT_EQ(c.visible(), before);
  }
  // The user's last choice is the panel's flag.
  Command(ID_WINDOW_SHOW_FONT_MAP);
  EXPECT_TRUE(Frame().FloatingPanelState(kPanelFontMap));
  Command(ID_WINDOW_SHOW_FONT_MAP);
  EXPECT_FALSE(Frame().FloatingPanelState(kPanelFontMap));
  // Toggles of panels that do not exist do nothing.
  for (UINT id : {ID_WINDOW_SHOW_TRANSFORMATIONS, ID_WINDOW_SHOW_OPENTYPE, ID_TOOLS_MACRO}) {
    Command(id);
    EXPECT_EQ(State(id).check, 0) << id;
  }
  // Auto hide flips the option; window tabs the MDI tabs.
  Command(ID_TOOLBARS_AUTO_HIDE);
  EXPECT_EQ(GlobalOptions().HideToolbars, 1);
  EXPECT_EQ(State(ID_TOOLBARS_AUTO_HIDE).check, 1);
  Command(ID_WINDOW_TABS);
  EXPECT_TRUE(Frame().AreMDITabsEnabled());
  Command(ID_WINDOW_TABS);
  EXPECT_FALSE(Frame().AreMDITabsEnabled());
}

TEST_F(PanelCommands, ClosingAPanelFrameClearsItsFlag) {
  CTTFrame* transformation = InstallPanel(kPanelTransformation, false, 25);
  ASSERT_NE(transformation, nullptr);
  Command(ID_WINDOW_SHOW_TRANSFORMATIONS);
  ASSERT_TRUE(Frame().FloatingPanelState(kPanelTransformation));
  transformation->SendMessage(WM_CLOSE);
  EXPECT_FALSE(Visible(transformation));
  EXPECT_FALSE(Frame().FloatingPanelState(kPanelTransformation));
  // The frames other frames stack under: the Font Map, Editing Layers,
  // Axis and Masters (made with the frame), then this one.
  CTTFrame* map = Frame().GetFloatingPanel(kPanelFontMap);
  CTTFrame* layers = Frame().GetFloatingPanel(kPanelEditLayers);
  CTTFrame* axis = Frame().GetFloatingPanel(kPanelAxis);
  CTTFrame* masters = Frame().GetFloatingPanel(kPanelMasters);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(layers, nullptr);
  ASSERT_NE(axis, nullptr);
  ASSERT_NE(masters, nullptr);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrameCount), 5);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, 0), LRESULT(map->GetSafeHwnd()));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, 1), LRESULT(layers->GetSafeHwnd()));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, 2), LRESULT(axis->GetSafeHwnd()));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, 3), LRESULT(masters->GetSafeHwnd()));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, 4), LRESULT(transformation->GetSafeHwnd()));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, 5), 0);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryFloatingFrame, -1), 0);
}

TEST_F(PanelCommands, GlyphPanesDescribeTheCurrentGlyph) {
  bool enabled = true;
  EXPECT_EQ(PaneText(ID_PANE_UNICODE, &enabled), "---");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(PaneText(ID_PANE_NAME, &enabled), "---");
  EXPECT_FALSE(enabled);
  PaneText(ID_PANE_HINTS, &enabled);
  EXPECT_FALSE(enabled);
  OpenFont();
  OpenGlyphWindow(1);
  GLYPH* glyph = Fonts().GetFont(0)->GetGlyph(1);
  ASSERT_NE(glyph, nullptr);
  struct Case {
    std::vector<int32_t> values;
    const char* text;
  } cases[] = {
      {{}, "...."},
      {{0x41}, "0041"},
      {{0x41, 0xC0}, "0041, 00C0"},
      {{0x41, 0xC0, 0x1F600}, "0041, 00C0, ..."},
      {{0x41, 0xC0, 0x42, 0x43, 0x44}, "0041, 00C0, ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    glyph->ClearUnicodes();
    for (int32_t v : c.values) glyph->AddUnicode(v);
    EXPECT_EQ(PaneText(ID_PANE_UNICODE, &enabled), c.text);
    EXPECT_TRUE(enabled);
  }
  EXPECT_EQ(PaneText(ID_PANE_NAME, &enabled), glyph->name);
  EXPECT_TRUE(enabled);
  // Lit with a TrueType program; the visual commands light the other pane.
  PaneText(ID_PANE_NTTE, &enabled);
  EXPECT_FALSE(enabled);
  glyph->ttProgram = std::make_unique<uint8_t[]>(4);
  glyph->ttProgramLength = 4;
  PaneText(ID_PANE_NTTE, &enabled);
  EXPECT_TRUE(enabled);
  PaneText(ID_PANE_XPOS, &enabled);
  EXPECT_FALSE(enabled);
}

TEST_F(PanelCommands, OutputTextIsWrittenByWholeLines) {
  COutputEdit& edit = Frame().OutputPane()->Edit();
  struct Case {
    std::vector<std::string> writes;
    std::string lines;    // the pane's text afterwards
    std::string pending;  // what waits for its line's end
  } cases[] = {
      {{"abc", "def\n"}, "abcdef", ""},
      {{"x\r\ny\n"}, "x\r\n\r\ny", ""},
      {{"no end yet"}, "", "no end yet"},
      {{""}, "", ""},
  };
  GlobalOptions().OpenOutput = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Frame().SendMessage(QVOUTPUT_WRITE, 1, 0);  // cleared
    EXPECT_EQ(edit.GetText(), "");
    Frame().WriteOutputText("\n");  // ends what an earlier case left
    Frame().SendMessage(QVOUTPUT_WRITE, 1, 0);
    for (const std::string& w : c.writes) Frame().SendMessage(QVOUTPUT_WRITE, 0, LPARAM(w.c_str()));
    EXPECT_EQ(edit.GetText(), c.lines);
    EXPECT_EQ(Frame().PendingOutput(), c.pending);
  }
  EXPECT_FALSE(Frame().OutputPane()->IsPaneVisible());
  // With "OpenOutput" a hidden pane shows for the text, even an empty one.
  GlobalOptions().OpenOutput = 1;
  Frame().WriteOutputText("");
  EXPECT_TRUE(Frame().OutputPane()->IsPaneVisible());
}

TEST_F(PanelCommands, ShiftTabHidesEveryPanelAndBringsBackTheUsefulOnes) {
  OpenFont();
  OpenGlyphWindow(1);
  CTTFrame* layers = InstallPanel(kPanelEditLayers, true);
  CTTFrame* map = InstallPanel(kPanelFontMap, true);
  CTTFrame* hidden = InstallPanel(kPanelTransformation, false);
  ASSERT_TRUE(layers && map && hidden);
  struct Case {
    const char* what;
    bool fontWindowActive;
    bool layersBack;
  } cases[] = {{"glyph window active", false, true}, {"font window active", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layers->ShowWindow(SW_SHOWNA);
    Command(ID_SHIFT_TAB_KEY);
    EXPECT_FALSE(Visible(layers));
    EXPECT_FALSE(Visible(map));
    EXPECT_EQ(Frame().IsHiddenPanel(layers), 1);
    EXPECT_EQ(Frame().IsHiddenPanel(hidden), 0);
    for (CMDIChildWnd* child : Frame().GetChildren())
      if (::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) ==
          (c.fontWindowActive ? QVKIND_FONTWINDOW : QVKIND_GLYPHWINDOW))
        Frame().MDIActivate(child);
    RunUntilIdle();
    Command(ID_SHIFT_TAB_KEY);
    EXPECT_EQ(Visible(layers), c.layersBack);
    EXPECT_TRUE(Visible(map));
    EXPECT_FALSE(Visible(hidden));
    EXPECT_EQ(Frame().IsHiddenPanel(layers), 0);
  }
}

TEST_F(PanelCommands, ToolbarsMenuIsRebuiltUnlessCustomizing) {
  CMenu* window = nullptr;
  CMenu* menuBar = Frame().GetMenu();
  for (size_t k = 0; k < menuBar->Items().size(); ++k)
    if (menuBar->GetMenuString(UINT(k), MF_BYPOSITION) == "&Window") window = menuBar->GetSubMenu(int32_t(k));
  ASSERT_NE(window, nullptr);
  CMenu* toolbars = nullptr;
  for (size_t k = 0; k < window->Items().size(); ++k)
    if (window->GetMenuString(UINT(k), MF_BYPOSITION) == "Toolbars") toolbars = window->GetSubMenu(int32_t(k));
  ASSERT_NE(toolbars, nullptr);
  auto ids = [](CMenu& m) {
    std::vector<UINT> out;
    for (size_t k = 0; k < m.Items().size(); ++k) out.push_back(m.GetMenuItemID(int32_t(k)));
    return out;
  };
  // The customise dialog open: the menu stays as it is.
  Command(ID_TOOLS_CUSTOMIZE);
  ASSERT_NE(Frame().GetCustomizeDialog(), nullptr);
  const std::vector<UINT> before = ids(*toolbars);
  Frame().SendMessage(WM_INITMENUPOPUP, WPARAM(toolbars), 0);
  EXPECT_EQ(ids(*toolbars), before);
  Frame().GetCustomizeDialog()->ShowWindow(SW_HIDE);
  // Closed: built from the resource; user toolbar places only where a
  // toolbar exists; the Tools menu, which also holds Customize, is left.
  Frame().SendMessage(WM_INITMENUPOPUP, WPARAM(toolbars), 0);
  const std::vector<UINT> built = ids(*toolbars);
  for (UINT id : {ID_TOOLBARS_STATUS_BAR, ID_TOOLBARS_MACROCALL, ID_TOOLBARS_AUTO_HIDE, ID_TOOLS_CUSTOMIZE})
    EXPECT_NE(std::find(built.begin(), built.end(), id), built.end()) << id;
  // The frames' toolbars: not those a panel carries inside it.
  const size_t bars = size_t(std::count_if(CToolBar::GetAllToolBars().begin(), CToolBar::GetAllToolBars().end(),
                                           [](CToolBar* bar) {
                                             return dynamic_cast<CDialog*>(bar->GetParent()) == nullptr;
                                           }));
  const size_t places = size_t(std::count_if(built.begin(), built.end(), [](UINT id) {
    return id >= ID_USER_TOOLBAR_FIRST && id <= ID_USER_TOOLBAR_LAST;
  }));
  EXPECT_EQ(places, std::min<size_t>(bars, 10));
  const std::vector<UINT> menuBarIds = ids(*menuBar);
  CMenu* tools = nullptr;
  for (size_t k = 0; k < menuBar->Items().size(); ++k)
    if (menuBar->GetMenuString(UINT(k), MF_BYPOSITION) == "&Tools") tools = menuBar->GetSubMenu(int32_t(k));
  ASSERT_NE(tools, nullptr);
  const std::vector<UINT> toolsBefore = ids(*tools);
  Frame().SendMessage(WM_INITMENUPOPUP, WPARAM(tools), 0);
  EXPECT_EQ(ids(*tools), toolsBefore);
}

// The Fonts pane follows opens, glyph windows, selection queries and
// closes through the frame.
TEST_F(PanelCommands, FontsPaneFollowsTheFontsAndWindows) {
  WriteFont(fonts + "b.vfb", "Beta");
  CFontsDlg* panel = Frame().FontsPanel();
  ASSERT_NE(panel, nullptr);
  OpenFont();
  ASSERT_EQ(Frame().OpenFontFile((fonts + "b.vfb").c_str(), 0), 1);
  RunUntilIdle();
  EXPECT_NE(panel->DumpTree().find("[a.vfb]"), std::string::npos);
  EXPECT_NE(panel->DumpTree().find("[b.vfb]"), std::string::npos);
  EXPECT_EQ(panel->StatusText(), "Total Fonts: 2, Grouped by Family Name");
  // The font window just made is selected: its font is the panel's answer.
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQuerySelectedFont), 1);
  OpenGlyphWindow(0);
  const std::string withGlyph = panel->DumpTree();
  // Both fonts of one family; the glyph window under the first font, selected.
  EXPECT_EQ(std::count(withGlyph.begin(), withGlyph.end(), '\n'), 4) << withGlyph;
  EXPECT_NE(withGlyph.find("[a.vfb]\n    "), std::string::npos) << withGlyph;
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQuerySelectedFont), 0);
  // A closed font leaves the tree.
  ASSERT_EQ(Frame().SendMessage(QVFONT_CLOSE, 0, 1), 1);
  RunUntilIdle();
  EXPECT_EQ(panel->DumpTree().find("[a.vfb]"), std::string::npos);
  EXPECT_EQ(panel->StatusText(), "Total Fonts: 1, Grouped by Family Name");
}

// The Editing Layers panel shows beside a glyph window only, takes its
// words, and its words reach the window's view.
TEST_F(PanelCommands, EditingLayersFollowsTheGlyphWindow) {
  CTTFrame* frame = Frame().GetFloatingPanel(kPanelEditLayers);
  EditLayers* layers = Frame().LayersPanel();
  ASSERT_TRUE(frame != nullptr && layers != nullptr);
  OpenFont();
  EXPECT_FALSE(Visible(frame));
  OpenGlyphWindow(1);
  EXPECT_TRUE(Visible(frame));
  auto* glyphFrame = dynamic_cast<CEditFrame*>(Frame().MDIGetActive());
  ASSERT_TRUE(glyphFrame != nullptr && glyphFrame->GetCanvas() != nullptr);
  VIEWPORT& view = glyphFrame->GetCanvas()->m_view;
  EXPECT_EQ(layers->State().words[LAYERS_STATE::kLock], view.layers3);
  layers->ClickBox(1781, (view.layers & kPaintGuidelines) ? 0 : 1);  // guidelines shown or hidden
  EXPECT_EQ(layers->State().words[LAYERS_STATE::kPaint] & kLayersPaintManaged, view.layers & kLayersPaintManaged);
  layers->ClickBox(kLayersAllLock, 1);
  EXPECT_EQ(view.layers3, kLayersLockRows);
  EXPECT_EQ(uint32_t(GlobalOptions().LockStyleEx), kLayersLockRows);
  // Back to the font window (as the Fonts panel's Activate asks): hidden,
  // the flag kept.
  Frame().SendMessage(QVWINDOW_SETFONT, 0, 0);
  RunUntilIdle();
  EXPECT_FALSE(Visible(frame));
  EXPECT_TRUE(Frame().FloatingPanelState(kPanelEditLayers));
}

// The property panel through the main frame: no frame without a font; a
// node's page typed in and applied moves the node of the active glyph
// window as one undo step, which restores the glyph byte for byte.
TEST_F(PanelCommands, PropertyPanelEditsTheActiveGlyphAsOneUndoStep) {
  auto snapshot = [](const GLYPH& g) {
    BYTESTREAM s;
    s.growable = 1;
    g.WriteSnapshot(s);
    return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
  };
  Frame().SendMessage(QVPROPERTIES_SHOW, 1, 0);
  RunUntilIdle();
  PROPERTY_ROUTER* router = Frame().PropertyPanel();
  ASSERT_TRUE(router != nullptr);
  EXPECT_FALSE(router->frame);
  OpenFont();
  OpenGlyphWindow(1);
  auto* glyphFrame = dynamic_cast<CEditFrame*>(Frame().MDIGetActive());
  ASSERT_TRUE(glyphFrame != nullptr && glyphFrame->GetCanvas() != nullptr);
  GLYPH* g = glyphFrame->GetCanvas()->m_glyph;
  ASSERT_TRUE(g != nullptr && g->nodeCount > 1);
  Frame().SendMessage(QVPROPERTIES_SHOW, 1, 1);
  RunUntilIdle();
  ASSERT_TRUE(router->IsShown());
  CParentProperty* page = router->frame->panel()->Page(kPageNode);
  ASSERT_TRUE(page != nullptr && page->IsCreated());
  const std::vector<uint8_t> before = snapshot(*g);
  const SHORTPOINT at = g->GetNode(1)->Point(g->masterCount, 0, 0);
  ::SetWindowText(::GetDlgItem(page->GetSafeHwnd(), kNodeX), std::to_string(at.x + 7).c_str());
  Frame().SendMessage(QVPROPERTIES_SYNC, 1, 0);
  RunUntilIdle();
  EXPECT_EQ(g->GetNode(1)->Point(g->masterCount, 0, 0), SHORTPOINT(at.x + 7, at.y));
  glyphFrame->Undo();
  RunUntilIdle();
  EXPECT_EQ(snapshot(*g), before);
  EXPECT_FALSE(glyphFrame->CanUndo());
}

// The Font Map panel the frame makes: hidden at first, shown by its
// command, bound to the active window's font, its plane typed in hexadecimal.
TEST_F(PanelCommands, FontMapFollowsTheActiveFontAndItsPlaneField) {
  CMapDlg* panel = Frame().FontMapPanel();
  ASSERT_NE(panel, nullptr);
  CTTFrame* frame = Frame().GetFloatingPanel(kPanelFontMap);
  EXPECT_FALSE(Visible(frame));
  Command(ID_WINDOW_SHOW_FONT_MAP);
  EXPECT_TRUE(Visible(frame));
  EXPECT_EQ(panel->Map().GetFont(), nullptr);
  OpenFont();
  EXPECT_EQ(panel->Map().GetFont(), Fonts().GetFont(0));
  EXPECT_GT(panel->Map().Bits().CoveredCount(), 0);
  struct Case {
    const char* text;
    int32_t plane;
  } cases[] = {{"10", 16}, {"1", 1}, {"zz", 1}, {"", 1}, {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    panel->GetDlgItem(kMapPlaneField)->SetWindowText(c.text);
    RunUntilIdle();
    EXPECT_EQ(panel->Map().GetPlane(), c.plane);
  }
  // The spin stops at 9.
  auto* spin = dynamic_cast<CSpinButtonCtrl*>(panel->GetDlgItem(kMapPlaneSpin));
  ASSERT_NE(spin, nullptr);
  int32_t low = -1, high = -1;
  spin->GetRange32(&low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 9);
  // Closing the font leaves the map without one.
  Frame().CloseFont(0, true, true);
  RunUntilIdle();
  EXPECT_EQ(panel->Map().GetFont(), nullptr);
  // The close box hides it and clears its flag.
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(Visible(frame));
  EXPECT_FALSE(Frame().FloatingPanelState(kPanelFontMap));
}

// The places kept in the profile: a second start finds the panels, the
// Output pane and the main window where the first left them; a damaged
// value leaves the pane as made.
class PanelLayout : public AppTest {};

TEST_F(PanelLayout, PlacesComeBackAfterARestartAndDamageLeavesThePaneAsMade) {
  ASSERT_TRUE(Start());
  {
    CMacroOutputBar* output = Frame().OutputPane();
    ASSERT_TRUE(output->DockToFrame(CBRS_ALIGN_RIGHT));
    output->ShowPane(true, false, false);
    auto frame = std::make_unique<CTTFrame>();
    frame->hosted = std::make_unique<CDialog>(kStandInPanel);
    frame->hosted_template = kStandInPanel;
    ASSERT_TRUE(frame->Create("Map", WS_VISIBLE | WS_SYSMENU, RECT{210, 170, 0, 0}, &Frame()));
    Frame().SetFloatingPanel(kPanelFontMap, std::move(frame));
    Frame().SendMessage(WM_COMMAND, ID_WINDOW_SHOW_FONT_MAP, 0);  // hidden
    Frame().SendMessage(WM_COMMAND, ID_WINDOW_SHOW_FONT_MAP, 0);  // shown: the flag is set
    // The Fonts pane floats; the Editing Layers frame moves.
    CDockablePane* fonts = Frame().GetPane(ID_WINDOW_SHOW_FONTS);
    ASSERT_NE(fonts, nullptr);
    fonts->ShowPane(true, false, false);
    ASSERT_TRUE(fonts->FloatPane(POINT{300, 260}));
    CTTFrame* layers = Frame().GetFloatingPanel(kPanelEditLayers);
    ASSERT_NE(layers, nullptr);
    RECT was;
    layers->GetWindowRect(&was);
    layers->MoveWindow(420, 330, was.right - was.left, was.bottom - was.top);
    RunUntilIdle();
    Frame().SendMessage(WM_CLOSE);
    RunUntilIdle();
  }
  app->ExitInstance();
  app.reset();
  ASSERT_TRUE(Start());
  CMacroOutputBar* output = Frame().OutputPane();
  EXPECT_TRUE(output->IsPaneVisible());
  EXPECT_EQ(output->GetDockSide(), CBRS_ALIGN_RIGHT);
  EXPECT_TRUE(Frame().FloatingPanelState(kPanelFontMap));
  AppProfile& profile = Frame().Profile();
  EXPECT_EQ(profile.GetProfileInt("General", "MapFramePosX", -1), 210);
  EXPECT_EQ(profile.GetProfileInt("General", "MapFramePosY", -1), 170);
  CDockablePane* fonts = Frame().GetPane(ID_WINDOW_SHOW_FONTS);
  EXPECT_TRUE(fonts->IsPaneVisible());
  EXPECT_TRUE(fonts->IsFloating());
  EXPECT_EQ(fonts->GetFloatingRect().left, 300);
  EXPECT_EQ(fonts->GetFloatingRect().top, 260);
  RECT layersPlace;
  Frame().GetFloatingPanel(kPanelEditLayers)->GetWindowRect(&layersPlace);
  EXPECT_EQ(layersPlace.left, 420);
  EXPECT_EQ(layersPlace.top, 330);
  Frame().SendMessage(WM_CLOSE);
  RunUntilIdle();
  app->ExitInstance();
  app.reset();
  // A damaged value: the pane comes as the frame makes it.
  {
    AppProfile damaged(root + "config/Quorvin/");
    damaged.Load();
    damaged.Store().WriteBinary("Settings", "Pane-" + std::to_string(ID_WINDOW_SHOW_OUTPUT), std::string("\x01\x00", 2));
    damaged.Flush();
  }
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Frame().OutputPane()->IsPaneVisible());
  EXPECT_EQ(Frame().OutputPane()->GetDockSide(), CBRS_ALIGN_BOTTOM);
}

}  // namespace

namespace {

// Open Project reads the file as data: its fonts open and their windows
// go where the project says; a file with any other line opens nothing and
// the message names the line.
class OpenProject : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
    WriteFont(fonts + "b.vfb", "Beta");
  }
  int32_t OpenThroughFileOpen(const std::string& text) {
    test_files::WriteFile(fonts + "p.qvw", text);
    Frame().OpenFontFile((fonts + "p.qvw").c_str(), kOpenRemember);
    RunUntilIdle();
    return Fonts().Count();
  }
};

TEST_F(OpenProject, OpensItsFontsAndPlacesTheirWindows) {
  RECT client;
  ::GetWindowRect(Frame().GetClientWindow()->GetSafeHwnd(), &client);
  const int32_t x = client.left + 30, y = client.top + 40;
  const std::string text = "qv.Open(" + ProjectPathLiteral(fonts + "a.vfb") + ")\r\n" +
                           "qv.SetFontWindow(-1,  Rect(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                           std::to_string(x + 300) + ", " + std::to_string(y + 200) + "), 0)\r\n" +
                           "qv.Open(" + ProjectPathLiteral(fonts + "b.vfb") + ")\r\n";
  EXPECT_EQ(OpenThroughFileOpen(text), 2);
  EXPECT_TRUE(app_test::TakeMessages().empty());
  const HWND window = reinterpret_cast<HWND>(Frame().SendMessage(QVFRAME_QUERY, kQueryFontWindow, 0));
  ASSERT_NE(window, nullptr);
  RECT r;
  ::GetWindowRect(window, &r);
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(OpenProject, AForeignLineOpensNothingAndIsNamed) {
  struct Case {
    std::string text;
    const char* named;
  } cases[] = {
      {"qv.Open(" + ProjectPathLiteral(fonts + "a.vfb") + ")\nimport os\n", "line 2"},
      {"qv.SetFontWindow(-1,  Rect(0, 0, 10, 10), 0)\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(OpenThroughFileOpen(c.text), 0);
    const std::vector<std::string> messages = app_test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("p.qvw"), std::string::npos) << messages[0];
  }
}

}  // namespace
