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
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "panels/anchor_page.h"
#include "panels/baseline_page.h"
#include "panels/component_page.h"
#include "panels/glyph_page.h"
#include "panels/guide_page.h"
#include "panels/hint_page.h"
#include "panels/line_page.h"
#include "panels/link_page.h"
#include "panels/metrics_page.h"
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

// Writes the glyph's whole snapshot into a growable stream and copies out the bytes. Comparing two
// such vectors checks the entire glyph before and after an edit or an undo, not just the fields a
// test looks at.
Bytes SnapshotOf(const GLYPH& g) {
  BYTESTREAM s;
  // Set before writing, so the stream can grow to hold a snapshot of any size.
  s.growable = 1;
  g.WriteSnapshot(s);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

// The fixture's main frame. It owns the PROPERTY_ROUTER that every test drives, and Open makes
// this frame the router's owner before Start.
class PropertiesMain : public host_test::RecordingMainFrame {
 public:
  PROPERTY_ROUTER router;

  // Yields null when no MDI child is active or the active child is not a CEditFrame, so callers
  // below must handle null.
  CEditFrame* Active() { return dynamic_cast<CEditFrame*>(MDIGetActive()); }

 protected:
  // Both property messages are answered here and never reach the recording base class.
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVPROPERTIES_SHOW) {
      CEditFrame* active = Active();
      // The glyph index comes from the active canvas. It falls back to 0 when no edit frame is
      // active.
      const int32_t glyph = active != nullptr ? active->GetCanvas()->m_glyphIndex : 0;
      // An empty fonts list passes a null font. The no-font tests clear main.fonts to reach that
      // path.
      router.Show(int32_t(wparam), lparam, active, fonts.empty() ? nullptr : fonts[0], glyph);
      return 0;
    }
    if (message == QVPROPERTIES_SYNC) {
      // wparam 1 becomes true and any other value false. The tests send 0 or 1.
      router.Sync(wparam == 1, Active());
      return 0;
    }
    // The query with wparam 12 is answered with the active edit frame. All other messages fall
    // through to the recording base class, whose record the tests read through Of and clear
    // through sent.
    if (message == QVFRAME_QUERY && wparam == 12) return reinterpret_cast<LRESULT>(Active());
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

// Two contours: a box whose third node is a curve (nodes 0-3), and a
// triangle (nodes 4-6). Points of master m are shifted by 10 m in x.
GLYPH* TwoContours(int32_t masters) {
  // Every node carries one point per master. The masters count given here must match the font's
  // master count set in MakeFont.
  GLYPH* g = new GLYPH(masters);
  g->SetName("a", 0);
  // Nodes are appended in outline order, so their indices match the comment above. Each contour
  // starts with an nMOVE node: node 0 starts the box and node 4 the triangle.
  g->AddNode(rich_font::Node(masters, nMOVE, 100, 0).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 500, 0).Node());
  g->AddNode(rich_font::Node(masters, nCURVE, 500, 700).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 100, 700).Node());
  g->AddNode(rich_font::Node(masters, nMOVE, 200, 200).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 300, 200).Node());
  g->AddNode(rich_font::Node(masters, nLINE, 300, 300).Node());
  // The advance is 600 on every master. The metrics and glyph-page expectations build their
  // sidebearings from this value.
  for (int32_t m = 0; m < masters; ++m) g->advance[m] = SHORTPOINT(600, 0);
  // A horizontal hint (0, 20) and a vertical one (100, 30), shifted by 5 m.
  if (!g->hints) g->hints = std::make_unique<GLYPH_HINTS>(masters);
  std::vector<SHINT> h, v;
  for (int32_t m = 0; m < masters; ++m) {
    h.push_back(SHINT(5 * m, 20));
    v.push_back(SHINT(100 + 5 * m, 30));
  }
  // One hint is appended, holding one SHINT per master. A test reads master m's value at data[m];
  // with two masters, data[1] of the horizontal hint is (5, 20).
  g->hints->horizontalHints->Append(h.data(), 1);  // one element: a value per master
  g->hints->verticalHints->Append(v.data(), 1);
  return g;
}

std::unique_ptr<FONT> MakeFont(int32_t masters) {
  auto font = std::make_unique<FONT>(1);
  // A design axis is added only for two or more masters. A one-master font has master_count 1 and
  // no axis.
  if (masters >= 2) font->design_space->AddAxis("Weight");
  font->design_space->master_count = masters;
  StrAssign(&font->info.full_name, "Test Sans");
  font->info.upm = 1000;
  WEIGHTVECTOR weights(masters);
  // The weight vector gets one weight per master, matching master_count above.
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
    // View resources are installed globally before Open creates any glyph window. TearDown
    // uninstalls and frees them in reverse order.
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    profile = std::make_unique<Profile>(folder.Path());
    // The glyph window profile is stored in the fixture's temporary folder.
    SetGlyphWindowProfile(profile.get(), "Werkal 5");
    // Cleared so that the modal counts checked in the refusal tests start from zero.
    ClearModalRequests();
  }
  void TearDown() override {
    // The main frame, and with it the glyph window, is closed first. Only then are the profile and
    // view resources that the window was created with cleared.
    main.Close();
    SetGlyphWindowProfile(nullptr, std::string());
    SetViewResources(nullptr);
    resources.reset();
    host_test::HostTest::TearDown();
  }
  void Open(int32_t masters = 1) {
    // Each Open builds a fresh font that the fixture owns. main.fonts only holds a raw pointer to
    // it.
    font = MakeFont(masters);
    main.fonts = {font.get()};
    main.keepsUndo = true;
    main.router.owner = &main;
    // The router's owner and the undo setting are in place before Start, so they hold from the
    // first message the frame handles.
    ASSERT_TRUE(main.Start());
    frame = new FGEDIT;
    frame->m_fontIndex = 0;
    // m_fontIndex 0 is set before Create, and it selects fonts[0]. The font is then set and glyph
    // 0 chosen, each by a message to the frame.
    ASSERT_TRUE(frame->Create("Glyph", &main));
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, 0, 0);
    RunUntilIdle();
    // Messages sent while opening are dropped, so a test that counts QVGLYPH_SAVEUNDO,
    // QVFONT_CHANGED or QVFRAME_NOTIFY sees only the ones its own steps sent.
    main.sent.clear();
  }
  GLYPH* Glyph() { return font->GetGlyph(0); }
  // Reads part 0, the node's own point, for one master. The control-point tests read parts 1 and 2
  // to get the handles.
  SHORTPOINT At(int32_t node, int32_t master = 0) { return Glyph()->GetNode(node)->Point(Glyph()->masterCount, 0, master); }
  void Show(int32_t kind, LPARAM object) {
    // Sent through the main frame so it goes through Answer like a real request. RunUntilIdle lets
    // queued work finish before the test reads the panel.
    main.SendMessage(QVPROPERTIES_SHOW, WPARAM(kind), object);
    RunUntilIdle();
  }
  // Null until the router has made its frame. The first request for an element is what creates it.
  CPropertyPanel* Panel() { return main.router.frame ? main.router.frame->panel() : nullptr; }
  CNodeProp* NodePage() { return static_cast<CNodeProp*>(Panel()->Page(kPageNode)); }
  HWND Field(int32_t id) { return ::GetDlgItem(NodePage()->GetSafeHwnd(), id); }
  std::string Text(HWND window) {
    // Window texts longer than 255 characters would be cut; every text read here is far shorter.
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
    // A Return key on the X field is how these tests apply the node page, just as typing and
    // pressing Enter would.
    host_test::KeyOnFace(Field(kNodeX), Qt::Key_Return);
    RunUntilIdle();
  }
  // Asks the font's undo buffer about glyph 0. Tests that also touch glyph 1 check that one with
  // CanUndo(1).
  bool CanUndo() { return font->undo->CanUndo(0); }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  test_files::TempFolder folder;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT> font;
  // Declared after font, so it is destroyed before it. The raw pointer in main.fonts never
  // outlives the font it points to.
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
  // The node label reads "#index+1/node count [contour]". Node 2 gives "#3/7 [1]", and node 4, the
  // triangle's move node, gives "#5/7 [2]". The X and Y fields show absolute positions on master
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Show(c.kind, c.object);
    ASSERT_TRUE(main.router.frame);
    EXPECT_EQ(main.router.IsShown(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), c.caption);
    EXPECT_EQ(Panel()->current_code, kPageNode);
    // Showing a node also makes it the glyph's current element.
    EXPECT_EQ(Glyph()->currentIndex, c.object);
    EXPECT_EQ(Text(Field(kNodeLabel)), c.label);
    EXPECT_EQ(Text(Field(kNodeX)), std::to_string(c.x));
    EXPECT_EQ(Text(Field(kNodeY)), std::to_string(c.y));
    EXPECT_FALSE(main.router.busy);
  }
  // A node-point request while the frame is hidden neither shows it nor
  // changes the glyph.
  const Bytes before = SnapshotOf(*Glyph());
  // Kind 17 is the node-point request. With the frame hidden by kind 18 above, it must neither
  // show the frame nor write to the glyph.
  Show(17, 3);
  EXPECT_FALSE(main.router.IsShown());
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
}

TEST_F(PropertyPanel, WithoutAFontTheNoFontPageShowsOnlyInAnExistingFrame) {
  Open();
  main.fonts.clear();
  // With no font the request never reaches a page, so no frame exists yet to show the no-font page
  // in.
  Show(1, 1);  // becomes kind 21, which makes no frame
  EXPECT_FALSE(main.router.frame);
  main.fonts = {font.get()};
  Show(1, 1);
  ASSERT_TRUE(main.router.IsShown());
  main.fonts.clear();
  // The frame now exists, so a kind-4 request with the font list cleared lands on the no-font page
  // under the plain caption.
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
  // Node 4 at (200, 200) starts the triangle. Its previous node is node 6 at (300, 300) and its
  // next is node 5 at (300, 200).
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
  // Moving between nodes writes nothing, so no undo point may exist after all four cases.
  EXPECT_FALSE(CanUndo());
}

TEST_F(PropertyPanel, SwitchingTheReferenceKeepsThePositionAndWritesNothing) {
  Open();
  Show(1, 5);  // (300, 200); previous (200, 200), next (300, 300)
  const Bytes before = SnapshotOf(*Glyph());
  Click(kNodeRelativeNext);
  // The offsets are node 5 minus next node 6: 300 − 300 = 0 and 200 − 300 = −100.
  EXPECT_EQ(Text(Field(kNodeX)), "0");
  EXPECT_EQ(Text(Field(kNodeY)), "-100");
  // Enter with the shown offsets puts the node back where it already is. Neither the glyph bytes
  // nor the undo buffer may change.
  Enter();
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_FALSE(CanUndo());
  // An offset typed against the next node lands there.
  Type(kNodeY, "-40");
  Enter();
  // The typed offset −40 is added to the next node's y of 300, giving 260. The x offset 0 keeps
  // 300.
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
  // The comma case reads its comma as a decimal point: 500+2,0 is 500 + 2.0 = 502. The fixed case
  // expects header bit 0x2000 to be set after the box is clicked.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case undoes its own step at the end, so the next case starts with an empty undo buffer.
    // The ASSERT below relies on this.
    Show(1, c.node);
    const Bytes before = SnapshotOf(*Glyph());
    ASSERT_FALSE(CanUndo());
    // The reference radio is clicked before typing, so the typed values are read as offsets from
    // that node. In the previous-node case, (100, 0) plus (30, −5) gives (130, −5).
    if (c.reference != 0) Click(c.reference);
    if (c.x != nullptr) Type(kNodeX, c.x);
    if (c.y != nullptr) Type(kNodeY, c.y);
    // Cleared after typing, so that only the messages of the apply itself are counted below.
    main.sent.clear();
    // Ticking a box applies it at once, with no Enter needed.
    if (c.toggle != 0) Click(c.toggle);
    else Enter();
    EXPECT_EQ(At(c.node), c.expected);
    // Every bit in set must be on and every bit in clear off; a mask of 0 checks nothing.
    EXPECT_EQ(Glyph()->GetNode(c.node)->header & c.set, c.set);
    EXPECT_EQ(Glyph()->GetNode(c.node)->header & c.clear, 0);
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
    EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    // Nothing is left after one undo, which proves the apply was recorded as exactly one step.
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
    // The mode is offered only to nodes that have a handle. Node 5 lies between two straight
    // lines, so its box is disabled and the case stops here.
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeBcpMode)), c.offered);
    if (!c.offered) continue;
    const Bytes before = SnapshotOf(*Glyph());
    const SHORTPOINT node = At(c.node);
    Click(kNodeBcpMode);
    // The radio follows which handle exists. Node 2's handle enters it, so Previous is checked;
    // node 1's handle leaves it toward the next node, so Next is checked.
    EXPECT_TRUE(NodePage()->IsChecked(c.relative));
    // The shown offsets are handle minus node. For node 2: (506, 690) − (500, 700) = (6, −10). For
    // node 1: (503, 695) − (500, 0) = (3, 695).
    EXPECT_EQ(Text(Field(kNodeX)), c.x);
    EXPECT_EQ(Text(Field(kNodeY)), c.y);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRelativePrevious)), c.previousEnabled);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRelativeNext)), c.nextEnabled);
    EXPECT_FALSE(::IsWindowVisible(Field(kNodeAbsolute)));
    EXPECT_FALSE(CanUndo());  // switching the mode wrote nothing
    Type(kNodeX, c.typedX);
    Enter();
    // The handle leaving node 1 is stored as part 1 of node 2, so owner is 2 in both cases. Typed
    // x 16 gives 500 + 16 = 516, and −7 gives 500 − 7 = 493.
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
  // Picking part 2 of node 2 through the canvas, element kind 17, opens the node page already in
  // control-point mode on that handle.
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
    // Retract In is enabled only when a handle enters the node, and Retract Out only when one
    // leaves it. Node 5 has neither.
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRetractIn)), c.inEnabled);
    EXPECT_EQ(::IsWindowEnabled(Field(kNodeRetractOut)), c.outEnabled);
    if (c.button == 0) continue;
    const Bytes before = SnapshotOf(*Glyph());
    ::SendMessage(NodePage()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), LPARAM(Field(c.button)));
    RunUntilIdle();
    // The handle lands on the node it belongs to. Part 2 of node 2 goes to (500, 700); part 1 of
    // node 2, which leaves node 1, goes to (500, 0).
    EXPECT_EQ(Glyph()->GetNode(c.owner)->Point(1, c.part, 0), c.onto);
    // After the retract the handle sits on its node. The page is filled again and now disables the
    // button it just used.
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
  // The sync must write the typed 250 nowhere, since the node the page was filled from is gone.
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
  // Node 5 is marked selected before the page is shown, so an unchanged apply is checked for a
  // selected line node and for the curve node 2.
  Glyph()->GetNode(5)->header |= nSELECTED;  // also for a selected node
  for (int32_t node : {5, 2}) {
    SCOPED_TRACE(node);
    Show(1, node);
    main.sent.clear();
    const Bytes before = SnapshotOf(*Glyph());
    Enter();
    // A panel sync after the Enter writes nothing either. Neither call may record an undo point or
    // send a change message.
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
    // The page is filled again in each case, so the bad text from the case before is gone.
    Show(1, 1);
    ClearModalRequests();
    // Each refusal shows one message box. The prepared answer lets it close without waiting for
    // input.
    host_test::AnswerNextModal(IDOK);
    Type(c.field, c.text);
    main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
    RunUntilIdle();
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_NE(GetModalRequests()[0].text.find(c.named), std::string::npos) << GetModalRequests()[0].text;
    // After the refusal, focus goes back to the field that held the bad number.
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
  // With bit 0x10 set in the canvas view's layers3, the Enter below leaves node 1 at (500, 0) and
  // records nothing.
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
  // Master index −1 is the blend view. The field shows master 0's 500; master 1's node lies at
  // 510, from the 10 m shift.
  frame->GetCanvas()->m_view.masterIndex = -1;
  Show(1, 1);
  EXPECT_EQ(Text(Field(kNodeX)), "500");
  // Master 1's point is kept so the test can show that writing in the blend view changes master 0
  // only.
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
  // Escape sends exactly one QVFRAME_NOTIFY, and its wparam is 2006.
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
  // The grabbed frame window is compared with a stored image in the QUORVIN_TEST_DATA folder.
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_node.png"));
  Show(4, 0);
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_hint.png"));
  // The frame already exists here, so kind 21 with the font list empty shows the no-font page in
  // it.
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
  // With master 1 shown, the page reads and writes the second per-master value, data[1]. A hint's
  // position there is 5 more, while its width is the same.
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
    // Master 1's hint takes exactly the typed values, e.g. position 30 and width 20 for the
    // horizontal hint.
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
  // "wide" is not a number. The refusal names "Hint width" and leaves the glyph unchanged.
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("Hint width"), std::string::npos);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  // With bit 0x1 set in layers3, even the valid width 40 is not written by a sync.
  frame->GetCanvas()->m_view.layers3 |= 0x1;
  ::SetWindowText(::GetDlgItem(page, kHintWidth), "40");
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_FALSE(CanUndo());
  // Picking a node applies the hint page first, once the lock is off.
  frame->GetCanvas()->m_view.layers3 &= ~0x1u;
  Show(1, 2);
  // The pending width 40 is still in the field. The node request applies it to master 0's
  // horizontal hint, (0, 20) becoming (0, 40), before switching to the node page.
  EXPECT_EQ(Glyph()->hints->horizontalHints->data[0], SHINT(0, 40));
  EXPECT_EQ(Panel()->current_code, kPageNode);
}

// ---- Metrics, selection and line pages ----

class PropertyPages : public PropertyPanel {
 protected:
  // Looks up a control on any page by page code, where the node-page helpers above only reach the
  // node page.
  HWND PageField(int32_t code, int32_t id) { return ::GetDlgItem(Panel()->Page(code)->GetSafeHwnd(), id); }
  std::string PageText(int32_t code, int32_t id) { return Text(PageField(code, id)); }
  void TypeIn(int32_t code, int32_t id, const std::string& text) { ::SetWindowText(PageField(code, id), text.c_str()); }
  // Undo takes back exactly one step, which gives the glyph back byte
  // for byte.
  void UndoOneStep(const Bytes& before) {
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
  // A drop-down list's entry chosen as the user does.
  void Choose(int32_t code, int32_t id, int32_t index) {
    HWND box = PageField(code, id);
    ::SendMessage(box, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessage(Panel()->Page(code)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(box));
    RunUntilIdle();
  }
  // Glyph 1 places glyph 0 as its component.
  void AddComposite() {
    // Glyph 1 holds one SEACDATA placing glyph 0. Its shift is whatever the default SEACDATA
    // holds, and the metrics test expects it to become −shift.
    GLYPH* composite = new GLYPH(1);
    composite->SetName("b", 0);
    composite->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA component;
    component.glyphIndex = 0;
    composite->components->Append(&component, 1);
    font->glyphs->Append(&composite, 1);
    // The name index is invalidated once the glyph list has grown.
    font->InvalidateNameIndex();
  }
  int32_t RightEdge() {
    SHORTRECT box;
    // The right edge is taken from master 0's bounding box, read with the font's glyph list.
    Glyph()->GetBoundingBox(0, box, font->glyphs, 0, 0);
    return box.right;
  }
};

TEST_F(PropertyPages, TheMetricsPageAppliesOneUndoStepHoldingTheComposites) {
  struct Case {
    const char* what;
    int32_t field;
    const char* typed;
    int32_t shift;    // of the outline, and back in the composite
    int32_t advance;  // expected after Apply
  } cases[] = {
      {"left sidebearing 20 larger", kMetricsLsb, "120", 20, 620},
      {"left sidebearing as an expression", kMetricsLsb, "100-30", -30, 570},
      {"right sidebearing", kMetricsRsb, "", 0, 650},  // typed: 50 more than shown
      {"advance width", kMetricsAdvance, "640", 0, 640},
  };
  Open();
  AddComposite();
  // The right sidebearing is computed from the bounding box, and every expectation below is built
  // on it.
  const int32_t rsb = 600 - RightEdge();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(6, 0);
    ASSERT_EQ(Panel()->current_code, kPageMetrics);
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Metrics Properties");
    EXPECT_EQ(PageText(kPageMetrics, kMetricsLsb), "100");
    EXPECT_EQ(PageText(kPageMetrics, kMetricsRsb), std::to_string(rsb));
    EXPECT_EQ(PageText(kPageMetrics, kMetricsAdvance), "600");
    const Bytes before = SnapshotOf(*Glyph());
    const Bytes compositeBefore = SnapshotOf(*font->GetGlyph(1));
    // The right-sidebearing case types rsb + 50. The outline stays in place and the advance grows
    // by 50, from 600 to 650.
    const std::string typed = c.field == kMetricsRsb ? std::to_string(rsb + 50) : c.typed;
    TypeIn(kPageMetrics, c.field, typed);
    // The fields follow each other while typing: the right sidebearing
    // stays when the left one changes, the advance follows both.
    EXPECT_EQ(PageText(kPageMetrics, kMetricsAdvance), std::to_string(c.advance));
    // For a left sidebearing of 120: shift 20 and advance 620, so the right field shows rsb + 620
    // − 600 − 20 = rsb, which is unchanged.
    EXPECT_EQ(PageText(kPageMetrics, kMetricsRsb), std::to_string(rsb + c.advance - 600 - c.shift));
    main.sent.clear();
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    EXPECT_EQ(At(0), SHORTPOINT(100 + c.shift, 0));
    EXPECT_EQ(Glyph()->advance[0].x, c.advance);
    // The composite's component shift becomes −shift. Moving glyph 0's outline by +20 sets the
    // placement to −20, so the composite looks the same.
    EXPECT_EQ(font->GetGlyph(1)->components->data[0].shift[0].x, -c.shift);  // the composite stays
    // A move of the outline also touches the composite, so two QVGLYPH_SAVEUNDO messages are sent;
    // a change of advance alone sends one.
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), c.shift != 0 ? 2u : 1u);
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    // Glyph 1's buffer is empty after one undo of glyph 0, so the composite's change went back in
    // that same step.
    EXPECT_FALSE(font->undo->CanUndo(1));  // the composite went back with the same step
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
    EXPECT_EQ(SnapshotOf(*font->GetGlyph(1)), compositeBefore);
  }
}

TEST_F(PropertyPages, TheMetricsPageWritesNothingUnchangedOrRefused) {
  Open();
  // Kind 7 also opens the metrics page, which the TypeIn calls below rely on.
  Show(7, 0);
  const Bytes before = SnapshotOf(*Glyph());
  main.sent.clear();
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  // A value typed back to what it was.
  TypeIn(kPageMetrics, kMetricsAdvance, "610");
  // The advance is typed back to its old value of 600, so the sync has nothing to write. The
  // SAVEUNDO check below covers both syncs.
  TypeIn(kPageMetrics, kMetricsAdvance, "600");
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  // A sidebearing that would push the outline beyond 16-bit coordinates.
  ClearModalRequests();
  host_test::AnswerNextModal(IDOK);
  // A left sidebearing of 32700 shifts the outline by 32600. The node at x 500 would reach 33100,
  // beyond 32767, so the value is refused.
  TypeIn(kPageMetrics, kMetricsLsb, "32700");
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("Left sidebearing"), std::string::npos);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_FALSE(CanUndo());
}

TEST_F(PropertyPages, AnEmptyGlyphOffersOnlyItsAdvanceWidth) {
  Open();
  // Every node is deleted, so the glyph has no outline to measure.
  Glyph()->DeleteNodes(0, Glyph()->nodeCount);
  Show(6, 0);
  EXPECT_EQ(PageText(kPageMetrics, kMetricsLsb), "0");
  EXPECT_EQ(PageText(kPageMetrics, kMetricsRsb), "0");
  EXPECT_EQ(PageText(kPageMetrics, kMetricsAdvance), "600");
  EXPECT_FALSE(::IsWindowEnabled(PageField(kPageMetrics, kMetricsLsb)));
  EXPECT_FALSE(::IsWindowEnabled(PageField(kPageMetrics, kMetricsRsb)));
  TypeIn(kPageMetrics, kMetricsAdvance, "450");
  // The right-sidebearing field is disabled and does not follow the advance. It keeps showing 0.
  EXPECT_EQ(PageText(kPageMetrics, kMetricsRsb), "0");  // disabled: not followed
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_EQ(Glyph()->advance[0].x, 450);
}

TEST_F(PropertyPages, TheSelectionPageCountsNodesAndContours) {
  struct Case {
    std::vector<int32_t> selected;
    const char* count;
    const char* contours;
    const char* low;
    const char* high;
  } cases[] = {
      {{}, "No nodes selected", "Contours selected: 0", "", ""},
      {{5}, "One node selected", "Contours selected: 1", " (300, 200)", " (300, 200)"},
      {{0, 1, 5}, "3 nodes selected", "Contours selected: 2", " (100, 0)", " (500, 200)"},
      {{4, 6}, "2 nodes selected", "Contours selected: 1", " (200, 200)", " (300, 300)"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The selection is cleared before each case, so only that case's nodes are selected.
    Glyph()->DeselectAll();
    for (int32_t n : c.selected) Glyph()->GetNode(n)->header |= nSELECTED;
    Show(11, 0);
    ASSERT_EQ(Panel()->current_code, kPageSelection);
    EXPECT_EQ(PageText(kPageSelection, kSelectionCount), c.count);
    EXPECT_EQ(PageText(kPageSelection, kSelectionContours), c.contours);
    // Low and high are the corners of the selected nodes' box. Nodes 0, 1 and 5 span x 100 to 500
    // and y 0 to 200, giving (100, 0) and (500, 200). The texts start with a space and are empty
    // when nothing is selected.
    EXPECT_EQ(PageText(kPageSelection, kSelectionLow), c.low);
    EXPECT_EQ(PageText(kPageSelection, kSelectionHigh), c.high);
  }
}

TEST_F(PropertyPages, DeselectEmptiesTheSelectionAndEnterChangesNothing) {
  Open();
  for (int32_t n : {1, 5}) Glyph()->GetNode(n)->header |= nSELECTED;
  Show(11, 0);
  const Bytes before = SnapshotOf(*Glyph());
  // A Return key on the Deselect button leaves the glyph byte for byte as it was.
  host_test::KeyOnFace(PageField(kPageSelection, kSelectionDeselect), Qt::Key_Return);
  RunUntilIdle();
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  // A locked outline keeps its selection.
  frame->GetCanvas()->m_view.layers3 |= 0x10;
  ::SendMessage(Panel()->Page(kPageSelection)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kSelectionDeselect, BN_CLICKED),
                LPARAM(PageField(kPageSelection, kSelectionDeselect)));
  RunUntilIdle();
  // With bit 0x10 of layers3 set, Deselect keeps both selected nodes.
  EXPECT_EQ(Glyph()->CountSelected(nullptr), 2);
  frame->GetCanvas()->m_view.layers3 &= ~0x10u;
  main.sent.clear();
  ::SendMessage(Panel()->Page(kPageSelection)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kSelectionDeselect, BN_CLICKED),
                LPARAM(PageField(kPageSelection, kSelectionDeselect)));
  RunUntilIdle();
  // Deselect clears the selection without recording an undo step. It then asks for the glyph page,
  // with wparam 0 and the canvas as lparam.
  EXPECT_EQ(Glyph()->CountSelected(nullptr), 0);
  EXPECT_FALSE(CanUndo());
  const auto shows = main.Of(QVPROPERTIES_SHOW);
  ASSERT_FALSE(shows.empty());
  EXPECT_EQ(shows.back().wparam, 0u);  // on to the glyph page
  EXPECT_EQ(shows.back().lparam, reinterpret_cast<LPARAM>(frame->GetCanvas()));
}

TEST_F(PropertyPages, TheLinePageWritesTheLineAsOneUndoStep) {
  struct Case {
    int32_t index;
    const char* label;
    LPARAM changed;  // QVFONT_CHANGED's lparam
  } cases[] = {
      {0, "Measurement Line", 16},
      {2, "Ascender", 0},
      {3, "Descender", 0},
      {4, "x height", 0},
      {5, "Caps height", 0},
  };
  Open(2);
  // Master m's values differ by m, so a value read from the wrong master shows up in the
  // comparisons.
  font->measurement = 300;
  for (int32_t m = 0; m < 2; ++m) {
    PS_HINTING& h = font->hinting_sets.masters[m];
    h.ascender = 750 + m;
    h.descender = -250 - m;
    h.x_height = 500 + m;
    h.cap_height = 700 + m;
  }
  frame->GetCanvas()->m_view.masterIndex = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Kind 23 selects a line by its lparam index: 0 is the measurement line and 2 to 5 are the
    // per-master lines.
    Show(23, c.index);
    ASSERT_EQ(Panel()->current_code, kPageLine);
    EXPECT_EQ(PageText(kPageLine, kLineLabel), c.label);
    // Points at the stored value of the line for master 1, the master shown; other points at
    // master 0's.
    int32_t* shown = LineValue(font.get(), c.index, 1);
    int32_t* other = LineValue(font.get(), c.index, 0);
    const int32_t was = *shown, otherWas = *other;
    EXPECT_EQ(PageText(kPageLine, kLinePosition), std::to_string(was));
    main.sent.clear();
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);  // unchanged: nothing
    EXPECT_FALSE(CanUndo());
    // The page evaluates the expression, e.g. "751+12" gives 763 for master 1's ascender.
    TypeIn(kPageLine, kLinePosition, std::to_string(was) + "+12");
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);  // spent until the next load
    EXPECT_EQ(*shown, was + 12);
    // The measurement line is one value for every master; the others
    // belong to the master shown.
    EXPECT_EQ(*other, c.index == 0 ? was + 12 : otherWas);
    const auto changes = main.Of(QVFONT_CHANGED);
    ASSERT_EQ(changes.size(), 1u);
    // QVFONT_CHANGED carries lparam 16 for the measurement line and 0 for the per-master lines.
    EXPECT_EQ(changes[0].lparam, c.changed);
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    // One undo brings back both masters' values, including the measurement line that both share.
    EXPECT_EQ(*shown, was);
    EXPECT_EQ(*other, otherWas);
  }
}

// ---- Glyph page ----

TEST(GlyphPageUnicodes, TokensAreHexValuesWithoutRepeats) {
  struct Case {
    const char* text;
    std::vector<int32_t> values;
  } cases[] = {
      {"41 42,43;zz 41", {0x41, 0x42, 0x43}},
      {"  ,;", {}},
      {"1F600 110000 -5 e9", {0x1F600, 0xE9}},  // beyond the code points, or signed: skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Spaces, commas and semicolons separate tokens. "zz" is not hex and is skipped, and the
    // second 41 is a repeat and is dropped. First-seen order is kept.
    EXPECT_EQ(ParseUnicodeField(c.text), c.values);
  }
  // At most 64 values, read from the first 512 characters.
  std::string many;
  // Two hundred decimal strings, each read as a hex token, are parsed; only the first 64 values
  // are kept.
  for (int32_t v = 0x100; v < 0x100 + 200; ++v) many += std::to_string(v) + " ";
  EXPECT_EQ(ParseUnicodeField(many).size(), 64u);
  // The 41 starts after the first 512 characters, which are all spaces, so nothing is read.
  EXPECT_TRUE(ParseUnicodeField(std::string(512, ' ') + "41").empty());
}

class GlyphPage : public PropertyPages {
 protected:
  // Glyph 1, "b", holds U+0042.
  void OpenWithNeighbour() {
    Open();
    GLYPH* other = new GLYPH(1);
    other->SetName("b", 0);
    // The neighbour holds U+0042 so that the glyph page can try to take its name or its value.
    other->AddUnicode(0x42);
    font->glyphs->Append(&other, 1);
    font->InvalidateNameIndex();
    ShowGlyph();
  }
  // The glyph page shows in a frame made by an element's request.
  void ShowGlyph() {
    // The frame is made only by an element's request, so node 0 is shown first when no frame
    // exists yet.
    if (!main.router.frame) Show(1, 0);
    Show(0, 0);
    ASSERT_EQ(Panel()->current_code, kPageGlyph);
  }
  void Press(int32_t id) {
    ::SendMessage(Panel()->Page(kPageGlyph)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  LPARAM(PageField(kPageGlyph, id)));
    RunUntilIdle();
  }
  void ChooseClass(int32_t index) { Choose(kPageGlyph, kGlyphClass, index); }
  bool ApplyEnabled() { return ::IsWindowEnabled(PageField(kPageGlyph, kGlyphApply)) != 0; }
  void UndoOnce(const Bytes& before, const Bytes& neighbourBefore) {
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    // Glyph 1's buffer must also be empty after one undo of glyph 0.
    EXPECT_FALSE(font->undo->CanUndo(1));
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
    EXPECT_EQ(SnapshotOf(*font->GetGlyph(1)), neighbourBefore);
  }
};

TEST_F(GlyphPage, ShowsTheGlyphAndItsStatistics) {
  Open();
  Glyph()->AddUnicode(0x61);
  ShowGlyph();
  const struct {
    int32_t id;
    std::string text;
  } fields[] = {
      {kGlyphName, "a"},
      {kGlyphUnicodes, "0061"},
      {kGlyphNodes, " 7"},
      {kGlyphContours, " 2"},
      {kGlyphComponentCount, " 0"},
      {kGlyphLsb, " 100"},
      {kGlyphRsb, " " + std::to_string(600 - RightEdge())},
      {kGlyphAdvance, " 600"},
      {kGlyphLowCorner, " (100, 0)"},
  };
  // The statistics fields start with a space. The right sidebearing is 600 minus the bounding
  // box's right edge, as on the metrics page.
  for (const auto& f : fields) EXPECT_EQ(PageText(kPageGlyph, f.id), f.text) << f.id;
  EXPECT_FALSE(::IsWindowEnabled(PageField(kPageGlyph, kGlyphComponents)));  // not a ligature
}

TEST_F(GlyphPage, ApplyRenamesWithTheParsedValuesAsOneUndoStep) {
  OpenWithNeighbour();
  const Bytes before = SnapshotOf(*Glyph());
  const Bytes neighbourBefore = SnapshotOf(*font->GetGlyph(1));
  TypeIn(kPageGlyph, kGlyphName, "A");
  // Parsed as 0x41, 0x43 and 0x44; the "zz" token and the repeated 41 are dropped.
  TypeIn(kPageGlyph, kGlyphUnicodes, "41 43,44;zz 41");
  ASSERT_TRUE(ApplyEnabled());
  main.sent.clear();
  Press(kGlyphApply);
  EXPECT_STREQ(Glyph()->name, "A");
  // 0x41 is found at position 0, the first value.
  EXPECT_EQ(Glyph()->FindUnicode(0x41), 0);
  EXPECT_GE(Glyph()->FindUnicode(0x43), 0);
  EXPECT_GE(Glyph()->FindUnicode(0x44), 0);
  EXPECT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  UndoOnce(before, neighbourBefore);
  // Applying what the glyph already has records nothing.
  ShowGlyph();
  Press(kGlyphApply);
  EXPECT_FALSE(CanUndo());
}

TEST_F(GlyphPage, TakingAnotherGlyphsNameOrValueNeedsReplaceAndIsOneStep) {
  struct Case {
    const char* what;
    const char* name;
    const char* values;
  } cases[] = {
      {"name", "b", ""},
      {"value", "a", "42"},
  };
  OpenWithNeighbour();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowGlyph();
    const Bytes before = SnapshotOf(*Glyph());
    const Bytes neighbourBefore = SnapshotOf(*font->GetGlyph(1));
    TypeIn(kPageGlyph, kGlyphName, c.name);
    TypeIn(kPageGlyph, kGlyphUnicodes, c.values);
    // The name "b" or the value 42 already belongs to glyph 1, so Apply is disabled and a press of
    // it records nothing.
    EXPECT_FALSE(ApplyEnabled());
    Press(kGlyphApply);  // refused while disabled
    EXPECT_FALSE(CanUndo());
    // The box is checked first and then a click is sent, so the page sees the new state and
    // enables Apply.
    Panel()->Page(kPageGlyph)->SetChecked(kGlyphReplace, true);
    Press(kGlyphReplace);
    ASSERT_TRUE(ApplyEnabled());
    Press(kGlyphApply);
    EXPECT_STREQ(Glyph()->name, c.name);
    const GLYPH* other = font->GetGlyph(1);
    // When the name is taken, glyph 1 gets a new unique name and keeps its value. When the value
    // is taken, it moves from glyph 1 to glyph 0.
    if (std::string(c.name) == "b") {
      EXPECT_STRNE(other->name, "b");  // a new unique name
      EXPECT_GE(other->FindUnicode(0x42), 0);
    } else {
      EXPECT_STREQ(other->name, "b");
      EXPECT_LT(other->FindUnicode(0x42), 0);  // the value moved
      EXPECT_GE(Glyph()->FindUnicode(0x42), 0);
    }
    // One undo gives both glyphs back as they were.
    UndoOnce(before, neighbourBefore);
    // Replace is unchecked again and the page told, so the next case starts with it off.
    Panel()->Page(kPageGlyph)->SetChecked(kGlyphReplace, false);
    Press(kGlyphReplace);
  }
}

TEST_F(GlyphPage, LigatureCaretsSplitTheAdvanceAndGoWithTheClass) {
  Open();
  ShowGlyph();
  const Bytes before = SnapshotOf(*Glyph());
  // Entry 2 of the class list offers a component count, shown as 2, and enables its field.
  ChooseClass(2);
  EXPECT_EQ(PageText(kPageGlyph, kGlyphComponents), "2");
  EXPECT_TRUE(::IsWindowEnabled(PageField(kPageGlyph, kGlyphComponents)));
  // Three components over an advance of 600 give two carets, at 600 / 3 = 200 and at 400.
  TypeIn(kPageGlyph, kGlyphComponents, "3");
  // A switch to another element applies class and note.
  TypeIn(kPageGlyph, kGlyphNote, "check the join");
  // Showing another element applies the class, the count and the note together.
  Show(1, 1);
  ASSERT_TRUE(Glyph()->anchors);
  EXPECT_EQ(Glyph()->anchors->glyphClass, 2);
  ASSERT_EQ(Glyph()->anchors->carets.count, 2);
  EXPECT_EQ(Glyph()->anchors->carets.data[0].value, 200);
  EXPECT_EQ(Glyph()->anchors->carets.data[1].value, 400);
  EXPECT_STREQ(Glyph()->note, "check the join");
  const Bytes ligature = SnapshotOf(*Glyph());
  UndoOneStep(before);
  // Redo brings back the ligature state byte for byte.
  frame->Redo();
  RunUntilIdle();
  EXPECT_EQ(SnapshotOf(*Glyph()), ligature);
  // Back to Simple: no carets. A count beyond 100 is held to 100.
  const struct {
    int32_t glyphClass;
    const char* count;
    int32_t carets;
  } steps[] = {{1, "", 0}, {2, "500", 99}};
  for (const auto& step : steps) {
    ShowGlyph();
    ChooseClass(step.glyphClass);
    if (*step.count != 0) TypeIn(kPageGlyph, kGlyphComponents, step.count);
    EXPECT_TRUE(ApplyEnabled());
    Press(kGlyphApply);
    EXPECT_EQ(Glyph()->anchors->glyphClass, step.glyphClass);
    EXPECT_EQ(Glyph()->anchors->carets.count, step.carets);
  }
}

// ---- Guide pages ----

class GuidePage : public PropertyPages {
 protected:
  // A horizontal guide at 300 in the glyph and one at 500 in the font.
  void OpenWithGuides() {
    Open();
    Glyph()->guides = std::make_unique<GLYPH_GUIDES>(1);
    SHINT own(300, 0), shared(500, 0);
    Glyph()->guides->horizontalGuides->Append(&own, 1);
    // The font's guides are created with new and assigned to a raw pointer.
    font->guides = new GLYPH_GUIDES(1);
    font->guides->horizontalGuides->Append(&shared, 1);
  }
  SHINT& GuideOf(int32_t code) {
    // The page code picks the glyph's own guides or the font's.
    GLYPH_GUIDES* g = code == kPageGuide ? Glyph()->guides.get() : font->guides;
    return g->horizontalGuides->data[0];
  }
  GUIDE_EXTRA* ExtraOf(int32_t code) {
    GLYPH_GUIDES* g = code == kPageGuide ? Glyph()->guides.get() : font->guides;
    // Extras exist only once a guide has a name. Null means no record was made.
    return g->horizontalExtras.count > 0 ? g->horizontalExtras.data[0] : nullptr;
  }
};

TEST_F(GuidePage, ApplyWritesPositionSlantAndNameAsOneUndoStep) {
  struct Case {
    int32_t kind;
    int32_t code;
    const char* position;
    const char* slant;
    const char* name;
    SHINT expected;
    bool record;
  } cases[] = {
      {2, kPageGuide, "320", "0.0", "", SHINT(320, 0), false},
      {2, kPageGuide, "300", "60", "", SHINT(300, 10000), false},  // held to 45 degrees
      {2, kPageGuide, "300", "12,5", "", SHINT(300, 2217), false},
      {2, kPageGuide, "300", "0.0", "x height", SHINT(300, 0), true},
      {15, kPageGlobalGuide, "480", "0.0", "", SHINT(480, 0), false},
  };
  // The slant is stored in the guide's second field. The expected values agree with 10000 × tan of
  // the angle: 45° gives 10000, "12,5" read as 12.5° gives 2217, and 60 is held to 45.
  OpenWithGuides();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slant) + " " + c.name);
    Show(c.kind, 0);
    ASSERT_EQ(Panel()->current_code, c.code);
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Guide Properties");
    EXPECT_EQ(PageText(c.code, kGuideLabel), "Horizontal guideline");
    // A level guide shows a slant of 0.0.
    EXPECT_EQ(PageText(c.code, kGuideSlant), "0.0");
    const SHINT was = GuideOf(c.code);
    EXPECT_EQ(PageText(c.code, kGuidePosition), std::to_string(was.position));
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);  // unchanged: nothing
    EXPECT_FALSE(CanUndo());
    TypeIn(c.code, kGuidePosition, c.position);
    TypeIn(c.code, kGuideSlant, c.slant);
    TypeIn(c.code, kGuideName, c.name);
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    EXPECT_EQ(GuideOf(c.code), c.expected);
    // A name record is made only when a name is typed.
    ASSERT_EQ(ExtraOf(c.code) != nullptr, c.record);
    if (c.record) {
      EXPECT_STREQ(ExtraOf(c.code)->name, c.name);
      // A newly made record has colour −1.
      EXPECT_EQ(ExtraOf(c.code)->colour, -1);
    }
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(GuideOf(c.code), was);  // the font's guides come back with the glyph's step
    // The undo also removes the name record.
    EXPECT_EQ(ExtraOf(c.code), nullptr);
  }
}

TEST_F(GuidePage, NoSlantOrLockedGuidesWriteNothing) {
  OpenWithGuides();
  Show(2, 0);
  const Bytes before = SnapshotOf(*Glyph());
  TypeIn(kPageGuide, kGuidePosition, "350");
  TypeIn(kPageGuide, kGuideSlant, "steep");
  // "steep" is not a number. The sync writes nothing, not even the valid position 350.
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  TypeIn(kPageGuide, kGuideSlant, "0");
  // The slant is valid now, but bit 0x2 of layers3 is set, so the sync still writes nothing.
  frame->GetCanvas()->m_view.layers3 |= 0x2;
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_FALSE(CanUndo());
}

// ---- Link page ----

TEST_F(PropertyPages, TheLinkPageLimitsNodesAndWritesOneUndoStep) {
  struct Case {
    int32_t kind;
    const char* label;
    const char* node1;
    const char* node2;
    bool ghost;
    HLINK expected;
    bool written;
  } cases[] = {
      {12, "Horizontal link", "5", "3", false, HLINK(3, 5), false},  // the same link either way round
      {12, "Horizontal link", "1000", "-4", false, HLINK(6, 0), true},
      {12, "Horizontal link", "2", "0", true, HLINK(2, -1), true},
      {13, "Vertical link", "1", "4", false, HLINK(1, 4), true},
  };
  Open();
  // The glyph starts with a horizontal link (3, 5) and a vertical link (0, 2). Each page shows the
  // first link of its kind.
  const HLINK horizontal(3, 5), vertical(0, 2);
  for (auto* links : {&Glyph()->hints->horizontalLinks, &Glyph()->hints->verticalLinks})
    if (!*links) *links = std::make_unique<EXARRAY<HLINK>>();
  Glyph()->hints->horizontalLinks->Append(&horizontal, 1);
  Glyph()->hints->verticalLinks->Append(&vertical, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node1) + " " + c.node2);
    Show(c.kind, 0);
    ASSERT_EQ(Panel()->current_code, kPageLink);
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Link Properties");
    EXPECT_EQ(PageText(kPageLink, kLinkLabel), c.label);
    // The ghost box is enabled only for horizontal links, kind 12.
    EXPECT_EQ(::IsWindowEnabled(PageField(kPageLink, kLinkGhost)) != 0, c.kind == 12);
    EXPECT_FALSE(Panel()->Page(kPageLink)->IsChecked(kLinkGhost));
    const Bytes before = SnapshotOf(*Glyph());
    TypeIn(kPageLink, kLinkNode1, c.node1);
    TypeIn(kPageLink, kLinkNode2, c.node2);
    // In the cases, 1000 and −4 are held to the node range 0 to 6 of the seven nodes, giving (6,
    // 0). A ghost link stores −1 as its second node.
    Panel()->Page(kPageLink)->SetChecked(kLinkGhost, c.ghost);
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    auto* links = c.kind == 12 ? Glyph()->hints->horizontalLinks.get() : Glyph()->hints->verticalLinks.get();
    if (!c.written) {
      EXPECT_FALSE(CanUndo());
      EXPECT_EQ(SnapshotOf(*Glyph()), before);
      continue;
    }
    EXPECT_EQ(links->data[0], c.expected);
    UndoOneStep(before);
  }
  // A glyph without nodes gets no link written.
  Glyph()->DeleteNodes(0, Glyph()->nodeCount);
  Show(12, 0);
  const Bytes empty = SnapshotOf(*Glyph());
  TypeIn(kPageLink, kLinkNode1, "1");
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), empty);
  EXPECT_FALSE(CanUndo());
}

// ---- Baseline page ----

class BaselinePage : public PropertyPages {
 protected:
  void TearDown() override {
    // base_from is static on CPropBase, and ChooseFrom changes it. Resetting it stops one test's
    // choice from reaching the next.
    CPropBase::base_from = 0;
    PropertyPages::TearDown();
  }
  void ChooseFrom(int32_t index) { Choose(kPageBaseline, kBaselineFrom, index); }
};

TEST_F(BaselinePage, ANewBaselineMovesTheMasterAsOneUndoStep) {
  Open();
  Show(8, 0);
  ASSERT_EQ(Panel()->current_code, kPageBaseline);
  EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Baseline Properties");
  EXPECT_EQ(PageText(kPageBaseline, kBaselinePosition), "0");
  SHORTRECT box;
  Glyph()->GetBoundingBox(0, box, font->glyphs, 0, 0);
  // The top is taken from box.bottom of master 0's bounding box.
  const int32_t top = box.bottom;
  // From the top of the glyph the baseline lies that far below.
  ChooseFrom(1);
  // Measured from the top, position 0 of the glyph's frame lies top units below, so the field
  // shows −top.
  EXPECT_EQ(PageText(kPageBaseline, kBaselinePosition), std::to_string(-top));
  EXPECT_FALSE(CanUndo());
  const Bytes before = SnapshotOf(*Glyph());
  // Raising the baseline by 50 moves the outline down by 50, so node 0 goes from (100, 0) to (100,
  // −50).
  TypeIn(kPageBaseline, kBaselinePosition, std::to_string(-top + 50));  // the baseline 50 higher
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_EQ(At(0), SHORTPOINT(100, -50));
  // The new baseline is 0: the top now stands 50 lower.
  EXPECT_EQ(PageText(kPageBaseline, kBaselinePosition), std::to_string(-(top - 50)));
  UndoOneStep(before);
}

TEST_F(BaselinePage, AVerticalMetricsLineAtItsPlaceRecordsNothing) {
  Open();
  Show(9, 0);
  ASSERT_EQ(Panel()->current_code, kPageBaseline);
  EXPECT_EQ(PageText(kPageBaseline, kBaselinePosition), "0");
  // "0+0" evaluates to 0, which is the line's place already, so nothing is recorded.
  TypeIn(kPageBaseline, kBaselinePosition, "0+0");
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_FALSE(CanUndo());
  const Bytes before = SnapshotOf(*Glyph());
  TypeIn(kPageBaseline, kBaselinePosition, "800");
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  // Kind 9 writes the vertical advance: 800 lands in advance[0].y.
  EXPECT_EQ(Glyph()->advance[0].y, 800);
  ASSERT_TRUE(CanUndo());
  frame->Undo();
  RunUntilIdle();
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  // Locked glyph metrics write nothing.
  frame->GetCanvas()->m_view.layers3 |= 0x20;
  Show(9, 0);
  TypeIn(kPageBaseline, kBaselinePosition, "900");
  main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
}

// ---- Goldens of the other pages ----

TEST_F(PropertyPages, GoldensOfEachPageKind) {
  struct Case {
    int32_t kind;
    LPARAM object;
    const char* file;
  } cases[] = {
      {0, 0, "property_glyph.png"},   {6, 0, "property_metrics.png"}, {11, 0, "property_selection.png"},
      {23, 2, "property_line.png"},   {2, 0, "property_guide.png"},   {12, 0, "property_link.png"},
      {8, 0, "property_baseline.png"},
  };
  Open();
  // A guide, a link and two selected nodes are added so that each page kind has content to draw.
  Glyph()->guides = std::make_unique<GLYPH_GUIDES>(1);
  const SHINT guide(300, 0);
  Glyph()->guides->horizontalGuides->Append(&guide, 1);
  if (!Glyph()->hints->horizontalLinks) Glyph()->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(3, 5);
  Glyph()->hints->horizontalLinks->Append(&link, 1);
  for (int32_t n : {0, 5}) Glyph()->GetNode(n)->header |= nSELECTED;
  Show(1, 0);  // the frame is made by an element's request
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The line case asks for index 2, whose page the golden image records.
    Show(c.kind, c.object);
    RunUntilIdle();
    EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                              std::string(QUORVIN_TEST_DATA) + "/" + c.file));
  }
}

TEST_F(GuidePage, NodesOnAMovedGuideFollowItInTheSameUndoStep) {
  struct Case {
    int32_t kind;  // 2 the glyph's guide, 15 the font's
    uint16_t mode;
    const char* position;
    int32_t y;  // of nodes 4 and 5 afterwards (on the guide at 200 before)
  } cases[] = {
      {2, 2, "230", 230},
      {2, 2, "260", 200},  // beyond the tracking distance
      {2, 0, "230", 200},  // tracking off
      {15, 2 | 4, "170", 170},
  };
  OpenWithGuides();
  // Both guides are put at y 200, where nodes 4 and 5 lie; node 6 is at 300.
  GuideOf(kPageGuide).position = 200;
  GuideOf(kPageGlobalGuide).position = 200;
  // With a tracking distance of 50, a move to 230 is 30 away and the nodes follow, while 260 is 60
  // away and they stay. Mode 0 leaves them in both cases, and the font guide's case uses mode 2|4.
  GlobalOptions().TrackingDistance = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + " mode " + std::to_string(c.mode));
    GlobalOptions().TrackingMode = c.mode;
    Show(c.kind, 0);
    const Bytes before = SnapshotOf(*Glyph());
    const int32_t code = c.kind == 2 ? kPageGuide : kPageGlobalGuide;
    TypeIn(code, kGuidePosition, c.position);
    main.SendMessage(QVPROPERTIES_SYNC, 1, 0);
    EXPECT_EQ(At(4).y, c.y);
    EXPECT_EQ(At(5).y, c.y);
    EXPECT_EQ(At(6).y, 300);  // off the guide
    // The nodes and the guide come back together with a single undo.
    UndoOneStep(before);
    EXPECT_EQ(GuideOf(code).position, 200);
  }
}


// ---- Anchors page ----

class AnchorsPage : public PropertyPages {
 protected:
  // "top" at (250 + 100 m, 700) and "bottom" at (250, -10) on master m.
  void OpenWithAnchors(int32_t masters = 1) {
    Open(masters);
    Glyph()->anchors = std::make_unique<GLYPH_ANCHORS>();
    const char* names[] = {"top", "bottom"};
    for (int32_t a = 0; a < 2; ++a) {
      OTANCHOR anchor;
      // The name is written with snprintf into the fixed buffer, bounded by its size.
      std::snprintf(anchor.name, sizeof anchor.name, "%s", names[a]);
      for (int32_t m = 0; m < masters; ++m)
        anchor.positions[m] = a == 0 ? __POINT<int32_t, int32_t>(250 + 100 * m, 700) : __POINT<int32_t, int32_t>(250, -10);
      // The 16-bit x and y are copies of master 0's position, which the Anchors text checks after
      // every write.
      anchor.x.value = int16_t(anchor.positions[0].x);
      anchor.y.value = int16_t(anchor.positions[0].y);
      Glyph()->anchors->anchors.Append(&anchor, 1);
    }
  }
  CPropAnchors* Page() { return static_cast<CPropAnchors*>(Panel()->Page(kPageAnchors)); }
  // Every anchor as text: name, each master's position, the 16-bit copy.
  std::string Anchors() {
    std::string text;
    for (int32_t a = 0; a < Glyph()->anchors->anchors.count; ++a) {
      const OTANCHOR& anchor = Glyph()->anchors->anchors.data[a];
      text += std::string(anchor.name) + ":";
      for (int32_t m = 0; m < Glyph()->masterCount; ++m)
        text += std::to_string(anchor.positions[m].x) + "," + std::to_string(anchor.positions[m].y) + " ";
      text += std::to_string(anchor.x.value) + "," + std::to_string(anchor.y.value) + ";";
    }
    return text;
  }
  std::string Cell(int32_t row, int32_t column) { return Page()->list.GetItemText(row, column); }
  void PickRow(int32_t row) {
    // Row −1 clears the selection on every row first, so exactly one row ends up selected and
    // focused.
    Page()->list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    Page()->list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RunUntilIdle();
  }
  // Undo takes back one step, which gives the anchors and the rest of the
  // glyph back.
  void UndoAnchorStep(const std::string& anchors, const Bytes& glyph) {
    ASSERT_TRUE(CanUndo());
    frame->Undo();
    RunUntilIdle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(Anchors(), anchors);
    EXPECT_EQ(SnapshotOf(*Glyph()), glyph);
  }
};

TEST_F(AnchorsPage, TypedPositionsShowAtOnceAndLandOnEnterARowChangeOrTheApply) {
  enum Way { kEnter, kOtherRow, kPanelApply };
  struct Case {
    Way way;
    bool locked;
  } cases[] = {{kEnter, false}, {kOtherRow, false}, {kPanelApply, false},
               {kEnter, true},  {kOtherRow, true},  {kPanelApply, true}};
  OpenWithAnchors();
  for (const Case& c : cases) {
    SCOPED_TRACE(int32_t(c.way) * 10 + int32_t(c.locked));
    // layers3 is assigned rather than or-ed, so only the locked cases have 0x100 set and the
    // others start clear.
    frame->GetCanvas()->m_view.layers3 = c.locked ? 0x100 : 0;
    Show(19, 0);
    ASSERT_EQ(Panel()->current_code, kPageAnchors);
    EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Anchors Properties");
    ASSERT_EQ(Page()->list.GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), "top");
    EXPECT_EQ(Cell(1, 1), "(250, -10)");
    EXPECT_EQ(PageText(kPageAnchors, kAnchorX), "250");
    const std::string anchors = Anchors();
    const Bytes glyph = SnapshotOf(*Glyph());
    TypeIn(kPageAnchors, kAnchorX, "260");
    TypeIn(kPageAnchors, kAnchorY, "-720");
    // The list cell follows the typing, but the anchor data stays as it was until one of the three
    // ways applies it.
    EXPECT_EQ(Cell(0, 1), "(260, -720)");  // shown at once, not yet written
    EXPECT_EQ(Anchors(), anchors);
    switch (c.way) {
      case kEnter: host_test::KeyOnFace(PageField(kPageAnchors, kAnchorX), Qt::Key_Return); break;
      case kOtherRow: PickRow(1); break;
      case kPanelApply: main.SendMessage(QVPROPERTIES_SYNC, 0, 0); break;
    }
    RunUntilIdle();
    if (c.locked) {
      EXPECT_EQ(Anchors(), anchors);
      EXPECT_FALSE(CanUndo());
    } else {
      // Both master 0's position and the 16-bit copy become 260, −720.
      EXPECT_EQ(Anchors(), "top:260,-720 260,-720;bottom:250,-10 250,-10;");
      UndoAnchorStep(anchors, glyph);
    }
    if (c.way == kOtherRow) {
      // Picking row 1 makes anchor 1 the glyph's current element of kind 19, and the page shows
      // its y of −10.
      EXPECT_EQ(Glyph()->currentKind, 19);
      EXPECT_EQ(Glyph()->currentIndex, 1);
      EXPECT_EQ(PageText(kPageAnchors, kAnchorY), "-10");
    }
  }
}

TEST_F(AnchorsPage, AFinishedRenamingStoresTheNameACancelledOneNothing) {
  struct Case {
    const char* typed;  // null: cancelled
    bool locked;
    const char* stored;
  } cases[] = {
      {"apex", false, "apex"},
      {nullptr, false, "top"},
      {"apex", true, "top"},
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopq", false,
       "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk"},  // cut to 63
  };
  OpenWithAnchors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed != nullptr ? c.typed : "cancelled");
    frame->GetCanvas()->m_view.layers3 = c.locked ? 0x100 : 0;
    Show(19, 0);
    const std::string anchors = Anchors();
    const Bytes glyph = SnapshotOf(*Glyph());
    ::SetFocus(Page()->list.GetSafeHwnd());
    // F2 on the focused list starts the label edit. EndLabelEdit with null cancels it.
    host_test::KeyOnFace(Page()->list.GetSafeHwnd(), Qt::Key_F2);
    RunUntilIdle();
    Page()->list.EndLabelEdit(c.typed);
    RunUntilIdle();
    EXPECT_STREQ(Glyph()->anchors->anchors.data[0].name, c.stored);
    // "top" still stored means nothing was written, so no undo point may exist. In the long-name
    // case, 69 typed characters are cut to their first 63.
    if (std::string(c.stored) == "top") {
      EXPECT_FALSE(CanUndo());
    } else {
      UndoAnchorStep(anchors, glyph);
    }
  }
}

TEST_F(AnchorsPage, ABlendViewShowsBlendedPositionsAndChangesOnlyNames) {
  OpenWithAnchors(2);
  WEIGHTVECTOR half(2);
  // Equal weights blend top's x of 250 and 350 to 300.
  half.SetEqual();
  frame->GetCanvas()->m_view.masterIndex = -1;
  frame->GetCanvas()->m_view.weights = &half;
  Show(19, 0);
  EXPECT_EQ(Cell(0, 1), "(300, 700)");
  EXPECT_EQ(PageText(kPageAnchors, kAnchorX), "300");
  const std::string anchors = Anchors();
  TypeIn(kPageAnchors, kAnchorX, "400");
  // Position edits in the blend view write nothing.
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  EXPECT_EQ(Anchors(), anchors);
  EXPECT_FALSE(CanUndo());
  Page()->list.EditLabel(0);
  Page()->list.EndLabelEdit("apex");
  RunUntilIdle();
  // Only the name changes. The master positions and the 16-bit copy 250, 700 stay.
  EXPECT_EQ(Anchors(), "apex:250,700 350,700 250,700;bottom:250,-10 250,-10 250,-10;");
  // The view's weights point at a local vector, so the pointer is reset before that vector goes
  // out of scope.
  frame->GetCanvas()->m_view.weights = nullptr;
}

TEST_F(AnchorsPage, Golden) {
  OpenWithAnchors();
  Show(19, 1);
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_anchors.png"));
}

// ---- Component page ----

class ComponentPage : public PropertyPages {
 protected:
  // Glyph 0 ("a") places glyph 1 ("b") shifted by (10, 20) at 100 % by
  // 50 %; the font's other glyphs are listed or not by their names and
  // whether they have components.
  void OpenWithComponent(int32_t masters = 1) {
    Open(masters);
    // Appended after glyph 0 at indices 1 to 8: b 1, uni0041 2, _part 3, c 4, .notdef 5, null0 6,
    // d 7, uni00 8.
    for (const char* name : {"b", "uni0041", "_part", "c", ".notdef", "null0", "d", "uni00"}) {
      GLYPH* g = new GLYPH(masters);
      g->SetName(name, 0);
      font->glyphs->Append(&g, 1);
    }
    Glyph()->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA placed;
    placed.glyphIndex = 1;
    for (int32_t m = 0; m < masters; ++m) {
      // Master m's shift is (10 + m, 20). The scale (1.0, 0.5) shows as 100.0 and 50.0.
      placed.shift[m] = SHORTPOINT(10 + m, 20);
      placed.scale[m] = __POINT<double, double>(1.0, 0.5);
    }
    Glyph()->components->Append(&placed, 1);
    // Glyph 4, "c", places "b", which makes it a composite that the list leaves out.
    GLYPH* composite = font->GetGlyph(4);  // "c" places "b"
    composite->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA other;
    other.glyphIndex = 1;
    composite->components->Append(&other, 1);
    font->InvalidateNameIndex();
  }
  CPropComponent* Page() { return static_cast<CPropComponent*>(Panel()->Page(kPageComponent)); }
  SEACDATA& Placed() { return Glyph()->components->data[0]; }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (int32_t row = 0; row < Page()->glyphs.GetCount(); ++row) {
      std::string name;
      Page()->glyphs.GetLBText(row, &name);
      names.push_back(name);
    }
    return names;
  }
  void ClickApply() {
    ::SendMessage(Page()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kComponentApply, BN_CLICKED),
                  LPARAM(PageField(kPageComponent, kComponentApply)));
    RunUntilIdle();
  }
};

TEST(ComponentNames, OfferedNames) {
  struct Case {
    const char* name;
    bool offered;
  } cases[] = {{"A", true}, {"", false}, {"_hidden", false}, {".notdef", false}, {".null", false},
               {"nullx", false}, {"uni0041", false}, {"uni00e9.sc", false}, {"uni00", true},
               {"uniG041", true}, {"union", true}, {"a.null", true}};
  // Names starting uni with four hex digits are refused, even with a suffix, while uni00, uniG041
  // and union pass. A name beginning with null is refused, but a.null passes.
  for (const Case& c : cases) EXPECT_EQ(IsOfferedComponentName(c.name), c.offered) << c.name;
}

TEST_F(ComponentPage, LoadShowsTheComponentOnTheViewsMaster) {
  OpenWithComponent();
  Show(10, 0);
  ASSERT_EQ(Panel()->current_code, kPageComponent);
  EXPECT_EQ(Text(main.router.frame->GetSafeHwnd()), "Component Properties");
  // Glyph 0 ("a") and composite "c" are left out, as are the names IsOfferedComponentName refuses.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"b", "d", "uni00"}));
  EXPECT_EQ(PageText(kPageComponent, kComponentGlyph), "b");
  EXPECT_EQ(PageText(kPageComponent, kComponentShiftX), "10");
  EXPECT_EQ(PageText(kPageComponent, kComponentShiftY), "20");
  EXPECT_EQ(PageText(kPageComponent, kComponentScaleX), "100.0");
  EXPECT_EQ(PageText(kPageComponent, kComponentScaleY), "50.0");
  // Leaving the page or a field writes nothing.
  TypeIn(kPageComponent, kComponentShiftX, "99");
  // A panel sync does not write the component page. Only Apply or Enter does.
  main.SendMessage(QVPROPERTIES_SYNC, 0, 0);
  EXPECT_EQ(Placed().shift[0], SHORTPOINT(10, 20));
  EXPECT_FALSE(CanUndo());
}

TEST_F(ComponentPage, ApplyWritesOneUndoStepOrNothing) {
  struct Case {
    const char* glyph;
    const char* shiftX;
    const char* scaleX;
    bool changes;
    int32_t glyphIndex;
    int32_t x;
    double sx;
    const char* shownScale;  // after the next load
  } cases[] = {
      {"d", "10", "150,5", true, 7, 10, 1.505, "150.5"},  // a decimal comma
      {"b", "10+5", "100.0", true, 1, 15, 1.0, "100.0"},  // an expression
      {"b", "10", "much", false, 1, 10, 1.0, "100.0"},    // no number: 100 %
      {"b", "10", "100.0", false, 1, 10, 1.0, "100.0"},   // unchanged
      {"a", "30", "100.0", false, 1, 10, 1.0, "100.0"},   // the glyph itself
      {"c", "30", "100.0", false, 1, 10, 1.0, "100.0"},   // a composite
      {"zz", "30", "100.0", false, 1, 10, 1.0, "100.0"},  // no such glyph
      {"b", "40000", "120", false, 1, 10, 1.0, "100.0"},  // a shift beyond 16 bits is refused
  };
  OpenWithComponent();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.glyph) + " " + c.shiftX + " " + c.scaleX);
    ClearModalRequests();
    Show(10, 0);
    const Bytes before = SnapshotOf(*Glyph());
    // Only the 40000 case expects a modal. The others must show none.
    const bool refused = std::string(c.shiftX) == "40000";
    if (refused) host_test::AnswerNextModal(IDOK);
    ::SetWindowText(Page()->glyphs.GetSafeHwnd(), c.glyph);
    TypeIn(kPageComponent, kComponentShiftX, c.shiftX);
    TypeIn(kPageComponent, kComponentScaleX, c.scaleX);
    ClickApply();
    ASSERT_EQ(GetModalRequests().size(), refused ? 1u : 0u);
    if (refused) EXPECT_NE(GetModalRequests()[0].text.find("Component X position"), std::string::npos);
    EXPECT_EQ(Placed().glyphIndex, c.glyphIndex);
    EXPECT_EQ(Placed().shift[0], SHORTPOINT(c.x, 20));
    EXPECT_DOUBLE_EQ(Placed().scale[0].x, c.sx);
    EXPECT_DOUBLE_EQ(Placed().scale[0].y, 0.5);
    // Filling the page again shows the stored scale, e.g. 150.5 after the decimal-comma case.
    Show(10, 0);
    EXPECT_EQ(PageText(kPageComponent, kComponentScaleX), c.shownScale);
    if (c.changes) {
      UndoOneStep(before);
    } else {
      EXPECT_FALSE(CanUndo());
    }
  }
}

TEST_F(ComponentPage, EnterAppliesAndGivesTheCanvasTheFocus) {
  OpenWithComponent();
  Show(10, 0);
  const Bytes before = SnapshotOf(*Glyph());
  TypeIn(kPageComponent, kComponentShiftY, "-40");
  main.sent.clear();
  host_test::KeyOnFace(PageField(kPageComponent, kComponentShiftY), Qt::Key_Return);
  RunUntilIdle();
  EXPECT_EQ(Placed().shift[0], SHORTPOINT(10, -40));
  const auto notes = main.Of(QVFRAME_NOTIFY);
  ASSERT_FALSE(notes.empty());
  // Enter sends QVFRAME_NOTIFY with wparam 2006, the same as Escape on the node page.
  EXPECT_EQ(notes.back().wparam, 2006u);
  UndoOneStep(before);
}

TEST_F(ComponentPage, TheListFollowsTheGlyphsOfTheFontShown) {
  OpenWithComponent();
  Show(10, 0);
  // A glyph added after the list was made, and placed by the component.
  GLYPH* added = new GLYPH(1);
  added->SetName("e", 0);
  font->glyphs->Append(&added, 1);
  font->InvalidateNameIndex();
  // Glyph "e" was added after the list was made. Placing it and showing the page again rebuilds
  // the list with it.
  Placed().glyphIndex = font->GlyphCount() - 1;
  Show(10, 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"b", "d", "e", "uni00"}));
  EXPECT_EQ(PageText(kPageComponent, kComponentGlyph), "e");
  // A component placing an unlisted glyph shows its name.
  Placed().glyphIndex = 2;
  Show(10, 0);
  EXPECT_EQ(PageText(kPageComponent, kComponentGlyph), "uni0041");
}

TEST_F(ComponentPage, Golden) {
  OpenWithComponent();
  Show(10, 0);
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(main.router.frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/property_component.png"));
}

TEST_F(ComponentPage, ABlendViewEditsTheFirstMaster) {
  OpenWithComponent(2);
  frame->GetCanvas()->m_view.masterIndex = -1;
  Show(10, 0);
  EXPECT_EQ(PageText(kPageComponent, kComponentShiftX), "10");
  const Bytes before = SnapshotOf(*Glyph());
  TypeIn(kPageComponent, kComponentShiftX, "70");
  ClickApply();
  EXPECT_EQ(Placed().shift[0], SHORTPOINT(70, 20));
  // Master 1 keeps its shift of (11, 20), because the blend view writes master 0 only.
  EXPECT_EQ(Placed().shift[1], SHORTPOINT(11, 20));
  UndoOneStep(before);
}

}  // namespace
