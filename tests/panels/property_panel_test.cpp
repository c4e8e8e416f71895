// The property panel over a real glyph window: a test main frame routes
// QVPROPERTIES_SHOW and QVPROPERTIES_SYNC to a PROPERTY_ROUTER as the
// program's main frame does, and keeps an undo point for every
// QVGLYPH_SAVEUNDO in the font's buffer.
#include "panels/property_panel.h"

#include <gtest/gtest.h>

#include <Qt>
#include <memory>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/glyph/hints.h"
#include "panels/hint_page.h"
#include "panels/no_font_page.h"
#include "panels/node_page.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_profile.h"

namespace {

using Bytes = std::vector<uint8_t>;
using host_test::RunUntilIdle;

Bytes SnapshotOf(const GLYPH& g) {
  BYTESTREAM s;
  s.growable = 1;
  g.WriteSnapshot(s);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

class PropertiesMain : public host_test::RecordingMainFrame {
 public:
  PROPERTY_ROUTER router;

  CEditFrame* Active() { return dynamic_cast<CEditFrame*>(MDIGetActive()); }

 protected:
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVPROPERTIES_SHOW) {
      CEditFrame* active = Active();
      const int32_t glyph = active != nullptr ? active->GetCanvas()->m_glyphIndex : 0;
      router.Show(int32_t(wparam), lparam, active, fonts.empty() ? nullptr : fonts[0], glyph);
      return 0;
    }
    if (message == QVPROPERTIES_SYNC) {
      router.Sync(wparam == 1, Active());
      return 0;
    }
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

// Two contours: a box whose third node is a curve (nodes 0-3), and a
// triangle (nodes 4-6). Points of master m are shifted by 10 m in x.
GLYPH* TwoContours(int32_t masters) {
  GLYPH* g = new GLYPH(masters);
  g->SetName("a", 0);
  g->AddNode(rich_font::Node(masters, nMOVE, 100, 0).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 500, 0).Node());
  g->AddNode(rich_font::Node(masters, nCURVE, 500, 700).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 100, 700).Node());
  g->AddNode(rich_font::Node(masters, nMOVE, 200, 200).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 300, 200).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 300, 300).Node());
  for (int32_t m = 0; m < masters; ++m) g->advance[m] = SHORTPOINT(600, 0);
  // A horizontal hint (0, 20) and a vertical one (100, 30), shifted by 5 m.
  if (!g->hints) g->hints = std::make_unique<GLYPH_HINTS>(masters);
  std::vector<SHINT> h, v;
  for (int32_t m = 0; m < masters; ++m) {
    h.push_back(SHINT(5 * m, 20));
    v.push_back(SHINT(100 + 5 * m, 30));
  }
  g->hints->horizontalHints->Append(h.data(), 1);  // one element: a value per master
  g->hints->verticalHints->Append(v.data(), 1);
  return g;
}

std::unique_ptr<FONT> MakeFont(int32_t masters) {
  auto font = std::make_unique<FONT>(1);
  if (masters >= 2) font->design_space->AddAxis("Weight");
  font->design_space->master_count = masters;
  StrAssign(&font->info.full_name, "Test Sans");
  font->info.upm = 1000;
  WEIGHTVECTOR weights(masters);
  font->info.weight_vector.Copy(&weights);
  GLYPH* g = TwoContours(masters);
  font->glyphs->Append(&g, 1);
  font->MapIndexCells();
  return font;
}

class PropertyPanel : public host_test::HostTest {
 protected:
  void SetUp() override {
    host_test::HostTest::SetUp();
    GlobalOptions().EditZoomMode = 1;
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    profile = std::make_unique<Profile>(folder.Path());
    SetGlyphWindowProfile(profile.get(), "Werkal 5");
    ClearModalRequests();
  }
  void TearDown() override {
    main.Close();
    SetGlyphWindowProfile(nullptr, std::string());
    SetViewResources(nullptr);
    resources.reset();
    host_test::HostTest::TearDown();
  }
  void Open(int32_t masters = 1) {
    font = MakeFont(masters);
    main.fonts = {font.get()};
    main.keepsUndo = true;
    main.router.owner = &main;
    ASSERT_TRUE(main.Start());
    frame = new FGEDIT;
    frame->m_fontIndex = 0;
    ASSERT_TRUE(frame->Create("Glyph", &main));
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, 0, 0);
    RunUntilIdle();
    main.sent.clear();
  }
  GLYPH* Glyph() { return font->GetGlyph(0); }
  SHORTPOINT At(int32_t node, int32_t master = 0) { return Glyph()->GetNode(node)->Point(Glyph()->masterCount, 0, master); }
  void Show(int32_t kind, LPARAM object) {
    main.SendMessage(QVPROPERTIES_SHOW, WPARAM(kind), object);
    RunUntilIdle();
  }
  CPropertyPanel* Panel() { return main.router.frame ? main.router.frame->panel() : nullptr; }
  CNodeProp* NodePage() { return static_cast<CNodeProp*>(Panel()->Page(kPageNode)); }
  HWND Field(int32_t id) { return ::GetDlgItem(NodePage()->GetSafeHwnd(), id); }
  std::string Text(HWND window) {
    char buffer[256] = {};
    ::GetWindowText(window, buffer, int32_t(sizeof buffer));
    return buffer;
  }
  void Type(int32_t id, const std::string& text) { ::SetWindowText(Field(id), text.c_str()); }
  void Click(int32_t id) {
    ::SendMessage(Field(id), BM_SETCHECK, ::SendMessage(Field(id), BM_GETCHECK, 0, 0) ? 0 : 1, 0);
    ::SendMessage(NodePage()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(Field(id)));
    RunUntilIdle();
  }
  void Enter() {
    host_test::KeyOnFace(Field(kNodeX), Qt::Key_Return);
    RunUntilIdle();
  }
  bool CanUndo() { return font->undo->CanUndo(0); }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  test_files::TempFolder folder;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT> font;
  PropertiesMain main;
  FGEDIT* frame = nullptr;
};

TEST_F(PropertyPanel, ThePageShownFollowsThePickedElement) {
  Open();
  struct Case {
    int32_t kind;
    LPARAM object;
    bool shown;
    const char* caption;
    const char* label;
    int32_t x, y;
  } cases[] = {
      {1, 2, true, "Node Properties", "Bezier curve #3/7 [1]", 500, 700},
      {1, 4, true, "Node Properties", "Starting node #5/7 [2]", 200, 200},
      {1, 1, true, "Node Properties", "Straight line  #2/7 [1]", 500, 0},
      {18, 0, false, nullptr, nullptr, 0, 0},  // no page: the frame hides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Show(c.kind, c.object);
    ASSERT_TRUE(main.router.frame);
    EXPECT_EQ(main.router.IsShown(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), c.caption);
    EXPECT_EQ(Panel()->current_code, kPageNode);
    EXPECT_EQ(Glyph()->currentIndex, c.object);
    EXPECT_EQ(Text(Field(kNodeLabel)), c.label);
    EXPECT_EQ(Text(Field(kNodeX)), std::to_string(c.x));
    EXPECT_EQ(Text(Field(kNodeY)), std::to_string(c.y));
    EXPECT_FALSE(main.router.busy);
  }
  // A node-point request while the frame is hidden neither shows it nor
  // changes the glyph.
  const Bytes before = SnapshotOf(*Glyph());
  Show(17, 3);
  EXPECT_FALSE(main.router.IsShown());
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
}

TEST_F(PropertyPanel, WithoutAFontTheNoFontPageShowsOnlyInAnExistingFrame) {
  Open();
  main.fonts.clear();
  Show(1, 1);  // becomes kind 21, which makes no frame
  EXPECT_FALSE(main.router.frame);
  main.fonts = {font.get()};
  Show(1, 1);
  ASSERT_TRUE(main.router.IsShown());
  main.fonts.clear();
  Show(4, 0);
  ASSERT_TRUE(main.router.IsShown());
  EXPECT_EQ(Panel()->current_code, kPageNoFont);
  EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Properties");
  CParentProperty* page = Panel()->Page(kPageNoFont);
  ASSERT_TRUE(page->IsCreated());
  EXPECT_FALSE(NodePage()->IsCreated());  // only the page shown has a window
  EXPECT_EQ(Text(::GetDlgItem(page->GetSafeHwnd(), kNoFontScripting)), "Python is not installed");
}

TEST_F(PropertyPanel, TheContourNeighboursAreTheReferences) {
  Open();
  // The move node's previous node is its contour's last; the last node's
  // next is its contour's move node.
  Show(1, 4);
  EXPECT_EQ(NodePage()->prev_point, At(6));
  EXPECT_EQ(NodePage()->next_point, At(5));
  Show(1, 6);
  EXPECT_EQ(NodePage()->prev_point, At(5));
  EXPECT_EQ(NodePage()->next_point, At(4));
}

TEST_F(PropertyPanel, PreviousAndNextWrapAroundTheOutline) {
  struct Case {
    int32_t from;
    int32_t button;
    int32_t to;
  } cases[] = {
      {6, kNodeNext, 0},
      {0, kNodePrevious, 6},
      {3, kNodeNext, 4},  // across contours
      {4, kNodePrevious, 3},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Show(1, c.from);
    ::SendMessage(NodePage()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), LPARAM(Field(c.button)));
    RunUntilIdle();
    EXPECT_EQ(Glyph()->currentIndex, c.to);
    EXPECT_EQ(Text(Field(kNodeX)), std::to_string(At(c.to).x));
    EXPECT_EQ(Text(Field(kNodeY)), std::to_string(At(c.to).y));
  }
  EXPECT_FALSE(CanUndo());
}

TEST_F(PropertyPanel, SwitchingTheReferenceKeepsThePositionAndWritesNothing) {
  Open();
  Show(1, 5);  // (300, 200); previous (200, 200), next (300, 300)
  const Bytes before = SnapshotOf(*Glyph());
  Click(kNodeRelativeNext);
  EXPECT_EQ(Text(Field(kNodeX)), "0");
  EXPECT_EQ(Text(Field(kNodeY)), "-100");
  Enter();
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_FALSE(CanUndo());
  // An offset typed against the next node lands there.
  Type(kNodeY, "-40");
  Enter();
  EXPECT_EQ(At(5), SHORTPOINT(300, 260));
}

TEST_F(PropertyPanel, ApplyIsOneUndoStepThatRestoresTheGlyphByteForByte) {
  struct Case {
    const char* what;
    int32_t node;
    int32_t reference;  // 0 absolute, the radio clicked otherwise
    const char* x;
    const char* y;
    int32_t toggle;     // a box clicked, 0 none
    SHORTPOINT expected;
    uint16_t set, clear;  // header bits expected set and clear
  } cases[] = {
      {"absolute", 1, 0, "520", "10", 0, SHORTPOINT(520, 10), 0, 0},
      {"expression with comma", 1, 0, "500+2,0", "0", 0, SHORTPOINT(502, 0), 0, 0},
      // Relative to the previous node (100, 0): the offset typed lands there.
      {"relative to previous", 1, kNodeRelativePrevious, "30", "-5", 0, SHORTPOINT(130, -5), 0, 0},
      {"selected", 5, 0, nullptr, nullptr, kNodeSelected, SHORTPOINT(300, 200), nSELECTED, 0},
      {"fixed", 5, 0, nullptr, nullptr, kNodeFixed, SHORTPOINT(300, 200), 0x2000, 0},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(1, c.node);
    const Bytes before = SnapshotOf(*Glyph());
    ASSERT_FALSE(CanUndo());
    if (c.reference != 0) Click(c.reference);
    if (c.x != nullptr) Type(kNodeX, c.x);
    if (c.y != nullptr) Type(kNodeY, c.y);
    main.sent.clear();
    if (c.toggle != 0) Click(c.toggle);
    else Enter();
    EXPECT_EQ(At(c.node), c.expected);
    EXPECT_EQ(Glyph()->GetNode(c.node)->header & c.set, c.set);
    EXPECT_EQ(Glyph()->GetNode(c.node)->header & c.clear, 0);
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
    EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());  // one step only
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
}

// Node 2 is a curve: point 1 (503, 695) leaves node 1, point 2 (506, 690)
// enters node 2 at (500, 700).
TEST_F(PropertyPanel, ControlPointModeShowsAndMovesTheHandlesThatExist) {
  struct Case {
    int32_t node;
    bool offered;        // the mode's box is enabled
    int32_t relative;    // the radio checked in the mode
    const char* x;       // the offset shown
    const char* y;
    bool previousEnabled, nextEnabled;
    int32_t owner, part;  // the point the typed offset moves
    const char* typedX;
    SHORTPOINT expected;
  } cases[] = {
      {2, true, kNodeRelativePrevious, "6", "-10", true, false, 2, 2, "16", SHORTPOINT(516, 690)},
      {1, true, kNodeRelativeNext, "3", "695", false, true, 2, 1, "-7", SHORTPOINT(493, 695)},
      {5, false, 0, nullptr, nullptr, false, false, 0, 0, nullptr, SHORTPOINT(0, 0)},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    Show(1, c.node);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeBcpMode)), c.offered);
    if (!c.offered) continue;
    const Bytes before = SnapshotOf(*Glyph());
    const SHORTPOINT node = At(c.node);
    Click(kNodeBcpMode);
    EXPECT_TRUE(NodePage()->IsChecked(c.relative));
    EXPECT_EQ(Text(Field(kNodeX)), c.x);
    EXPECT_EQ(Text(Field(kNodeY)), c.y);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRelativePrevious)), c.previousEnabled);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRelativeNext)), c.nextEnabled);
    EXPECT_FALSE(::IsWindowVisible(Field(kNodeAbsolute)));
    EXPECT_FALSE(CanUndo());  // switching the mode wrote nothing
    Type(kNodeX, c.typedX);
    Enter();
    EXPECT_EQ(Glyph()->GetNode(c.owner)->Point(1, c.part, 0), c.expected);
    EXPECT_EQ(At(c.node), node);  // the node stays
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
  // A picked control point opens the page in the mode on that point.
  Show(1, 0);
  frame->GetCanvas()->SetCurrentElement(17, 2, 2, 0);
  RunUntilIdle();
  EXPECT_TRUE(NodePage()->IsChecked(kNodeBcpMode));
  EXPECT_TRUE(NodePage()->IsChecked(kNodeRelativePrevious));
  EXPECT_EQ(Text(Field(kNodeX)), "6");
}

TEST_F(PropertyPanel, RetractPutsAHandleOnItsNodeAsOneUndoStep) {
  struct Case {
    int32_t node;
    bool inEnabled, outEnabled;
    int32_t button;  // 0: none offered
    int32_t owner, part;
    SHORTPOINT onto;
  } cases[] = {
      {2, true, false, kNodeRetractIn, 2, 2, SHORTPOINT(500, 700)},
      {1, false, true, kNodeRetractOut, 2, 1, SHORTPOINT(500, 0)},
      {5, false, false, 0, 0, 0, SHORTPOINT(0, 0)},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    Show(1, c.node);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRetractIn)), c.inEnabled);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRetractOut)), c.outEnabled);
    if (c.button == 0) continue;
    const Bytes before = SnapshotOf(*Glyph());
    ::SendMessage(NodePage()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), LPARAM(Field(c.button)));
    RunUntilIdle();
    EXPECT_EQ(Glyph()->GetNode(c.owner)->Point(1, c.part, 0), c.onto);
    EXPECT_FALSE(::IsWindowEnabled(Field(c.button)));  // the page was filled again
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
}

TEST_F(PropertyPanel, APageWritesOnlyTheNodeItWasFilledFrom) {
  Open();
  Show(1, 6);
  Type(kNodeX, "250");
  // The outline lost its last nodes behind the page's back.
  Glyph()->DeleteNodes(5, 2);
  const Bytes shorter = SnapshotOf(*Glyph());
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), shorter);
  // Another node made current without the page being filled again.
  Glyph()->currentIndex = 1;
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), shorter);
  EXPECT_FALSE(CanUndo());
}

TEST_F(PropertyPanel, ApplyWithoutChangesRecordsNothing) {
  Open();
  Glyph()->GetNode(5)->header |= nSELECTED;  // also for a selected node
  for (int32_t node : {5, 2}) {
    SCOPED_TRACE(node);
    Show(1, node);
    main.sent.clear();
    const Bytes before = SnapshotOf(*Glyph());
    Enter();
    main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
    EXPECT_FALSE(CanUndo());
    EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
    EXPECT_TRUE(main.Of(QVGLYPH_CHANGED).empty());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
}

TEST_F(PropertyPanel, BadNumbersAreRefusedWithTheFieldNamed) {
  struct Case {
    int32_t field;
    const char* text;
    const char* named;
  } cases[] = {
      {kNodeX, "abc", "Horizontal position"},
      {kNodeX, "40000", "Horizontal position"},  // beyond a 16-bit coordinate
      {kNodeY, "3*", "Vertical position"},
      {kNodeY, "-32769", "Vertical position"},
  };
  Open();
  Show(1, 1);
  const Bytes before = SnapshotOf(*Glyph());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Show(1, 1);
    ClearModalRequests();
    host_test::AnswerNextModal(IDOK);
    Type(c.field, c.text);
    main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
    RunUntilIdle();
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_NE(GetModalRequests()[0].text.find(c.named), std::string::npos) << GetModalRequests()[0].text;
    EXPECT_EQ(::GetFocus(), Field(c.field));
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
    EXPECT_FALSE(CanUndo());
  }
}

TEST_F(PropertyPanel, AnotherElementAppliesThePendingEditFirst) {
  Open();
  Show(1, 1);
  Type(kNodeX, "480");
  Show(1, 5);  // the node page of another node: the edit of node 1 lands first
  EXPECT_EQ(At(1), SHORTPOINT(480, 0));
  EXPECT_EQ(Text(Field(kNodeX)), "300");
  // The glyph request of kind 22 switches without applying.
  Type(kNodeX, "999");
  Show(22, 0);
  EXPECT_EQ(At(5), SHORTPOINT(300, 200));
}

TEST_F(PropertyPanel, ALockedOutlineIsNotWritten) {
  Open();
  frame->GetCanvas()->m_view.layers3 |= 0x10;
  Show(1, 1);
  Type(kNodeX, "450");
  Enter();
  EXPECT_EQ(At(1), SHORTPOINT(500, 0));
  EXPECT_FALSE(CanUndo());
  EXPECT_EQ(Text(Field(kNodeX)), "450");  // the typed value stays until the next load
}

TEST_F(PropertyPanel, ABlendViewEditsTheFirstMasterOnly) {
  Open(2);
  frame->GetCanvas()->m_view.masterIndex = -1;
  Show(1, 1);
  EXPECT_EQ(Text(Field(kNodeX)), "500");
  const SHORTPOINT second = At(1, 1);
  Type(kNodeX, "450");
  Enter();
  EXPECT_EQ(At(1, 0), SHORTPOINT(450, 0));
  EXPECT_EQ(At(1, 1), second);
}

TEST_F(PropertyPanel, EscapeHidesTheFrameAndGivesTheCanvasTheFocus) {
  Open();
  Show(1, 1);
  ASSERT_TRUE(main.router.IsShown());
  main.sent.clear();
  host_test::KeyOnFace(Field(kNodeX), Qt::Key_Escape);
  RunUntilIdle();
  EXPECT_FALSE(main.router.IsShown());
  const auto notes = main.Of(QVFRAME_NOTIFY);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wparam, 2006u);
  // The next request shows it again.
  Show(1, 2);
  EXPECT_TRUE(main.router.IsShown());
}

// The panel as each page it has shows it: the node page of a curve node,
// the hint page, and the page without a font.
TEST_F(PropertyPanel, Goldens) {
  Open();
  Show(1, 2);
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_node.png"));
  Show(4, 0);
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_hint.png"));
  main.fonts.clear();
  Show(21, 0);
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_no_font.png"));
}

TEST_F(PropertyPanel, TheHintPageWritesTheHintShownAsOneUndoStep) {
  struct Case {
    int32_t kind;
    const char* label;
    const char* position;
    const char* width;
    const char* typedPosition;
    const char* typedWidth;
    SHINT expected;
  } cases[] = {
      {4, "Horizontal hint", "0", "20", "30", "20", SHINT(30, 20)},
      {5, "Vertical hint", "100", "30", "100", "-21", SHINT(100, -21)},
  };
  Open(2);
  frame->GetCanvas()->m_view.masterIndex = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Show(c.kind, 0);
    ASSERT_EQ(Panel()->current_code, kPageHint);
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Hint Properties");
    HWND page = Panel()->Page(kPageHint)->GetSafeHwnd();
    EXPECT_EQ(Text(::GetDlgItem(page, kHintLabel)), c.label);
    // Master 1 is shown: its values are 5 more.
    EXPECT_EQ(Text(::GetDlgItem(page, kHintPosition)), std::to_string(std::stoi(c.position) + 5));
    EXPECT_EQ(Text(::GetDlgItem(page, kHintWidth)), c.width);
    const Bytes before = SnapshotOf(*Glyph());
    // The same values write nothing.
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    EXPECT_FALSE(CanUndo());
    ::SetWindowText(::GetDlgItem(page, kHintPosition), c.typedPosition);
    ::SetWindowText(::GetDlgItem(page, kHintWidth), c.typedWidth);
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    auto* hints = c.kind == 4 ? Glyph()->hints->horizontalHints.get() : Glyph()->hints->verticalHints.get();
    EXPECT_EQ(hints->data[1], c.expected);
    EXPECT_EQ(hints->data[0], (c.kind == 4 ? SHINT(0, 20) : SHINT(100, 30)));  // master 0 kept
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
}

TEST_F(PropertyPanel, TheHintPageRefusesBadNumbersAndLockedHints) {
  Open();
  Show(4, 0);
  HWND page = Panel()->Page(kPageHint)->GetSafeHwnd();
  const Bytes before = SnapshotOf(*Glyph());
  ClearModalRequests();
  host_test::AnswerNextModal(IDOK);
  ::SetWindowText(::GetDlgItem(page, kHintWidth), "wide");
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("Hint width"), std::string::npos);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  frame->GetCanvas()->m_view.layers3 |= 0x1;
  ::SetWindowText(::GetDlgItem(page, kHintWidth), "40");
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_FALSE(CanUndo());
  // Picking a node applies the hint page first, once the lock is off.
  frame->GetCanvas()->m_view.layers3 &= ~0x1u;
  Show(1, 2);
  EXPECT_EQ(Glyph()->hints->horizontalHints->data[0], SHINT(0, 40));
  EXPECT_EQ(Panel()->current_code, kPageNode);
}

}  // namespace
