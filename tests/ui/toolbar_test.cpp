/*
 * Tests the program's toolbar class and its custom buttons. It covers the stored byte form of
 * picture and combo buttons, saving and reloading a bar, and combo item rules and linking. It also
 * covers the delayed re-layout of a glyph window's child after a bar moves or docks, reset
 * notifications, lookup helpers, command routing for a bar inside an ordinary window, picture
 * turning on vertical bars and free client-rect accounting. Most tests build an Mdi frame whose
 * CountingChild shows through its layouts counter when a bar triggers RecalcLayout. Timing checks
 * run the message loop for set spans with RunFor.
 */
#include "ui/qv_toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "tests/support_host/host_harness.h"
#include "ui/qv_frames.h"

namespace {

using host_test::HostTest;
using host_test::MouseDown;
using host_test::MouseUp;
using host_test::RunFor;
using host_test::RunUntilIdle;

constexpr UINT ID_ZOOM_COMBO = 1202;
constexpr UINT ID_ZOOM_IN = 32851;
constexpr UINT ID_ZOOM_OUT = 32852;

// Packs each value as four bytes, low byte first. Le({1}) is 01 00 00 00, and Le({258}) is 02 01
// 00 00, which matches how Serialize writes 32-bit fields.
std::string Le(std::vector<uint32_t> values) {
  std::string out;
  for (uint32_t v : values)
    for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xFF);
  return out;
}

// A glyph-window-like child that counts its re-layouts.
class CountingChild : public CQVMDIChildWnd {
 public:
  int32_t layouts = 0;
  // Counts each call before delegating, so a test can see how many times a bar move or dock made
  // the child lay itself out again.
  RECT RecalcLayout() override {
    ++layouts;
    return CQVMDIChildWnd::RecalcLayout();
  }
};

struct Mdi {
  CMDIFrameWnd frame;
  CWnd view;  // outlives the child that shows it
  CountingChild child;

  // Creates the frame, then the MDI child inside it at 20,30 to 420,330, then the view with id
  // 0xE900 as the child's client window. RunUntilIdle lets the first layouts finish.
  Mdi() {
    EXPECT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 800, 600}));
    frame.ShowWindow(SW_SHOW);
    RECT place{20, 30, 420, 330};
    EXPECT_TRUE(child.Create("Glyph", &frame, nullptr, &place));
    EXPECT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &child, 0xE900));
    child.SetClientWindow(&view);
    RunUntilIdle();
  }
};

// A bar of the glyph window: re-lays its child out after every move.
std::unique_ptr<CQVToolBar> GlyphBar(CFrameWnd& frame, UINT id) {
  // m_showInList 0 keeps the bar off the toolbar list. m_relayoutAfterMove 1 is the switch that
  // makes a move schedule the child's delayed re-layout, as the move tests show.
  auto bar = std::make_unique<CQVToolBar>();
  bar->m_showInList = 0;
  bar->m_relayoutAfterMove = 1;
  EXPECT_TRUE(bar->Create(&frame, id));
  EXPECT_TRUE(bar->LoadById(251));
  return bar;
}

class ToolbarTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The program's button classes are registered before each test creates or loads a bar.
    RegisterProgramToolBarButtons();
  }
};

TEST_F(ToolbarTest, ButtonsWithDataStoreTheirFieldsAfterTheGenericOnes) {
  // The arguments here are the command, a second value, the style, width 100, linked 1 and unique
  // 0. Serialize writes linked, width, style and unique in that order.
  CQVToolbarComboBoxButton combo(ID_ZOOM_COMBO, 3, CBS_DROPDOWNLIST, 100, 1, 0);
  std::string bytes;
  combo.Serialize(bytes);
  EXPECT_EQ(bytes, Le({1, 100, CBS_DROPDOWNLIST, 0}));  // linked, width, style, unique

  // The icon's stored form is its id followed by its width and height, each four bytes.
  CToolBar::Button icon = CQVToolBarPictureControl::MakeIcon(258, 32, 32);
  bytes.clear();
  icon.object->Serialize(bytes);
  EXPECT_EQ(bytes, Le({258, 32, 32}));  // icon id, width, height

  // A width of 0 is the default 150.
  EXPECT_EQ(CQVToolbarComboBoxButton(ID_ZOOM_COMBO, 0).m_width, 150);
}

TEST_F(ToolbarTest, StoredBarComesBackWithItsButtonClassesAndAnEmptyCombo) {
  Mdi m;
  CQVToolBar bar;
  ASSERT_TRUE(bar.Create(&m.child, 35013));
  ASSERT_TRUE(bar.LoadById(251));
  CToolBar::Button icon = CQVToolBarPictureControl::MakeIcon(258, 32, 32);
  // Resource 251 lists 32944 twice, so ReplaceButton swaps both and returns 2. Inserting the combo
  // at 1 then brings the bar to five buttons.
  ASSERT_EQ(bar.ReplaceButton(32944, icon), 2);
  CQVToolbarComboBoxButton zoom(ID_ZOOM_COMBO, -1, CBS_DROPDOWNLIST, 100, 0, 1);
  bar.InsertButton(zoom.MakeButton(), 1);
  ASSERT_NE(GetComboButton(bar, 1), nullptr);
  GetComboButton(bar, 1)->AddItem("Fit");
  // The saved form keeps each button's class and combo settings. As the checks below show, it does
  // not keep the combo's items.
  std::string stored = bar.SaveButtons();

  CQVToolBar again;
  ASSERT_TRUE(again.Create(&m.child, 35014));
  ASSERT_TRUE(again.LoadButtons(stored));
  ASSERT_EQ(again.GetCount(), 5);
  // Button 0 comes back as a picture object with its icon fields and its disabled style.
  auto* picture = dynamic_cast<CQVToolBarPictureControl*>(again.GetButton(0)->object.get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->m_iconId, 258);
  EXPECT_EQ(picture->m_iconWidth, 32);
  EXPECT_TRUE(again.GetButton(0)->style & TBBS_DISABLED);
  CQVToolbarComboBoxButton* combo = GetComboButton(again, 1);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->m_width, 100);
  EXPECT_EQ(combo->m_unique, 1);
  // Its window fills it again.
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_TRUE(again.GetButton(1)->comboItems.empty());
  // Position 3 is ID_ZOOM_IN because the combo inserted at 1 pushed the resource's third button
  // from 2 to 3.
  EXPECT_EQ(again.GetItemID(3), ID_ZOOM_IN);

  // A stored form cut anywhere, or naming an unknown class, changes nothing.
  for (size_t cut = 0; cut < stored.size(); cut += 7) {
    // Every seventh prefix length, starting with the empty string, must be rejected and leave the
    // five loaded buttons in place, so loading is all or nothing.
    EXPECT_FALSE(again.LoadButtons(stored.substr(0, cut))) << cut;
    EXPECT_EQ(again.GetCount(), 5) << cut;
  }
  std::string unknown = stored;
  // Overwriting the first three letters of the stored class name makes it name a class no button
  // uses.
  unknown.replace(unknown.find("CQVToolBarPictureControl"), 3, "XYZ");
  EXPECT_FALSE(again.LoadButtons(unknown));
}

// Adds '100 %' a second time. Without unique a new row at index 1 appears; with unique the
// existing row 0 is returned. Either way the returned row becomes the selection and the button's
// text.
TEST_F(ToolbarTest, ComboAddsItemsOnceWhenUniqueAndMakesThemCurrent) {
  Mdi m;
  struct Case {
    int32_t unique;
    size_t items;
  } cases[] = {{0, 2}, {1, 1}};
  UINT id = 40100;
  for (const Case& c : cases) {
    CQVToolBar bar;
    ASSERT_TRUE(bar.Create(&m.child, id++));
    const UINT ids[] = {ID_ZOOM_COMBO, ID_ZOOM_IN};
    bar.SetButtons(ids, 2);
    ASSERT_EQ(PlaceComboButton(bar, CQVToolbarComboBoxButton(ID_ZOOM_COMBO, -1, CBS_DROPDOWNLIST, 0, 0, c.unique)), 1);
    CQVToolbarComboBoxButton* combo = GetComboButton(bar, 0);
    combo->AddItem("100 %", 7);
    // Clearing the selection first proves that the later AddItem itself makes its row current.
    bar.SetComboSelection(0, -1);
    EXPECT_EQ(combo->AddItem("100 %", 8), int32_t(c.items) - 1) << c.unique;
    EXPECT_EQ(bar.GetButton(0)->comboItems.size(), c.items) << c.unique;
    EXPECT_EQ(bar.GetComboSelection(0), int32_t(c.items) - 1) << c.unique;
    EXPECT_EQ(bar.GetButton(0)->text, "100 %") << c.unique;
  }
}

// Both bars start on item 0. The scripted answer picks the third row of the dropped list, so
// DropDownCombo returns index 2. Only a linked combo passes that choice on to the other bar's
// combo for the same command.
TEST_F(ToolbarTest, ChosenItemReachesTheOtherCombosOfTheCommandOnlyWhenLinked) {
  Mdi m;
  for (int32_t linked : {0, 1}) {
    CQVToolBar one, two;
    ASSERT_TRUE(one.Create(&m.child, 40110));
    ASSERT_TRUE(two.Create(&m.child, 40111));
    for (CQVToolBar* bar : {&one, &two}) {
      const UINT ids[] = {ID_ZOOM_COMBO};
      bar->SetButtons(ids, 1);
      PlaceComboButton(*bar, CQVToolbarComboBoxButton(ID_ZOOM_COMBO, -1, CBS_DROPDOWNLIST, 0, linked, 0));
      for (const char* text : {"Fit", "100 %", "200 %"}) GetComboButton(*bar, 0)->AddItem(text);
      bar->SetComboSelection(0, 0);
    }
    host_test::AnswerNextModal(3);  // the third item of the list
    EXPECT_EQ(one.DropDownCombo(0), 2);
    EXPECT_EQ(two.GetComboSelection(0), linked ? 2 : 0) << linked;
    EXPECT_EQ(GetComboButton(two, 0)->GetText(), linked ? "200 %" : "Fit") << linked;
  }
}

TEST_F(ToolbarTest, TwoMovesWithinTheDelayLayTheChildOutOnce) {
  Mdi m;
  std::unique_ptr<CQVToolBar> bar = GlyphBar(m.child, 35014);
  // RunFor(150) lets the creation layouts pass before the counter is reset.
  RunFor(150);  // the layouts of its creation are over
  m.child.layouts = 0;
  bar->MoveWindow(10, 40, 120, 30);
  bar->MoveWindow(12, 44, 120, 30);
  // Two moves in a row leave one pending bar and no layout yet. After 250 ms exactly one layout
  // has run and the pending slot is empty.
  EXPECT_EQ(CQVToolBar::GetPendingBar(), bar.get());
  EXPECT_EQ(m.child.layouts, 0);
  RunFor(250);
  EXPECT_EQ(m.child.layouts, 1);
  EXPECT_EQ(CQVToolBar::GetPendingBar(), nullptr);
  // A bar without the switch schedules nothing.
  CQVToolBar still;
  ASSERT_TRUE(still.Create(&m.child, 35015));
  RunFor(150);
  m.child.layouts = 0;
  still.MoveWindow(5, 5, 50, 30);
  EXPECT_EQ(CQVToolBar::GetPendingBar(), nullptr);
  RunFor(150);
  EXPECT_EQ(m.child.layouts, 0);
}

TEST_F(ToolbarTest, PendingBarThatGoesBeforeItsTimerLeavesNothingBehind) {
  Mdi m;
  std::unique_ptr<CQVToolBar> bar = GlyphBar(m.child, 35014);
  RunFor(150);
  bar->MoveWindow(10, 40, 120, 30);
  ASSERT_EQ(CQVToolBar::GetPendingBar(), bar.get());
  // Destroying the pending bar clears the static pending pointer. No layout fires afterwards, and
  // the next bar can take the slot.
  bar.reset();
  EXPECT_EQ(CQVToolBar::GetPendingBar(), nullptr);
  m.child.layouts = 0;
  RunFor(200);
  EXPECT_EQ(m.child.layouts, 0);
  // The next bar schedules again.
  std::unique_ptr<CQVToolBar> next = GlyphBar(m.child, 35016);
  RunFor(150);
  next->MoveWindow(30, 40, 120, 30);
  EXPECT_EQ(CQVToolBar::GetPendingBar(), next.get());
}

TEST_F(ToolbarTest, DockingOnAnotherSideLaysTheChildOutNowAndAgainLater) {
  Mdi m;
  std::unique_ptr<CQVToolBar> bar = GlyphBar(m.child, 35014);
  RunFor(150);
  m.child.layouts = 0;
  // Docking on the left lays the child out at once, at least one time, and the delayed pass adds
  // exactly one more.
  ASSERT_TRUE(bar->DockTo(CBRS_ALIGN_LEFT));
  int32_t now = m.child.layouts;
  EXPECT_GE(now, 1);
  RunFor(250);
  EXPECT_EQ(m.child.layouts, now + 1);
}

// Dragged by its free area and dropped near the child's left edge, a bar
// docks there: the child lays itself out at the drop and again 100 ms later.
// Dropped on its own side it lays out once; a press on a button drags
// nothing.
TEST_F(ToolbarTest, DraggedBarDocksWhereDroppedAndLaysTheChildOut) {
  Mdi m;
  std::unique_ptr<CQVToolBar> bar = GlyphBar(m.child, 35017);
  RunFor(150);
  const HWND w = bar->GetSafeHwnd();
  RECT first = bar->GetItemRect(0);
  // A press two pixels inside the first button starts no drag.
  MouseDown(w, POINT{first.left + 2, first.top + 2});
  RunUntilIdle();
  EXPECT_FALSE(bar->IsDragging());
  MouseUp(w, POINT{first.left + 2, first.top + 2});
  RunUntilIdle();

  RECT client;
  bar->GetClientRect(&client);
  // The press point is 3 pixels in from the right edge and halfway down the bar.
  const POINT free{client.right - 3, client.bottom / 2};
  m.child.layouts = 0;
  MouseDown(w, free);
  RunUntilIdle();
  EXPECT_TRUE(bar->IsDragging());
  // Dropping the bar on its own side keeps it horizontal and costs one layout. The delayed pass
  // adds none.
  MouseUp(w, POINT{client.right / 2, free.y});  // still along the top
  RunUntilIdle();
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_FALSE(bar->IsVertical());
  EXPECT_EQ(m.child.layouts, 1);
  RunFor(250);
  EXPECT_EQ(m.child.layouts, 1);

  MouseDown(w, free);
  RunUntilIdle();
  // The drop point is given in the child's client coordinates and then mapped into the bar's,
  // since MouseUp takes bar coordinates.
  POINT nearLeft{4, 150};  // in the child's client area, by its left edge
  ::MapWindowPoints(m.child.GetSafeHwnd(), w, &nearLeft, 1);
  MouseUp(w, nearLeft);
  RunUntilIdle();
  EXPECT_TRUE(bar->IsVertical());
  const int32_t dropped = m.child.layouts;
  // Moving to the left side lays the child out at least three times at the drop, then once more
  // after the delay.
  EXPECT_GE(dropped, 3);
  RunFor(250);
  EXPECT_EQ(m.child.layouts, dropped + 1);
}

// The window a bar tells of its reset.
class ResetListener : public CWnd {
 public:
  std::vector<WPARAM> resets;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The reset message comes from a call, not a constant, so it is compared in an if. wparam
    // carries the bar's id.
    if (message == GetResetToolBarMessage()) resets.push_back(wparam);
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

TEST_F(ToolbarTest, ResetTellsTheTopLevelWindowEvenWhenNothingIsRestored) {
  ResetListener top;
  host_test::CreateShown(top, RECT{0, 0, 300, 200});
  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, "Pane", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &top, 7));
  CQVToolBar loaded, empty;
  ASSERT_TRUE(loaded.CreateIn(0, RECT{2, 2, 2, 4}, &pane, 300));
  ASSERT_TRUE(loaded.LoadById(251));
  ASSERT_TRUE(empty.CreateIn(0, RECT{2, 2, 2, 4}, &pane, 301));
  loaded.RemoveButton(0);
  // After one button is removed, restoring reloads the resource's four buttons. The empty bar has
  // nothing to restore and returns false. Yet both bars send their ids, 300 then 301, to the
  // top-level window rather than to the pane.
  EXPECT_TRUE(loaded.RestoreOriginalState());
  EXPECT_EQ(loaded.GetCount(), 4);
  EXPECT_FALSE(empty.RestoreOriginalState());
  EXPECT_EQ(top.resets, (std::vector<WPARAM>{300, 301}));

  // The switches: a bar that may not be restored offers no reset though it
  // knows its resource; one whose pane cannot float is never listed.
  struct Case {
    int32_t restorable, listed;
    uint32_t paneStyle;
    bool canRestore, onList;
  } cases[] = {
      {1, 1, AFX_CBRS_FLOAT, true, true},
      {0, 1, AFX_CBRS_FLOAT, false, true},
      {1, 1, 0, true, false},
      {1, 0, AFX_CBRS_FLOAT, true, false},
  };
  // CanBeRestored follows only the restorable switch. AllowShowOnList needs both m_showInList and
  // AFX_CBRS_FLOAT in the pane style.
  for (const Case& c : cases) {
    loaded.SetCanBeRestored(c.restorable);
    loaded.m_showInList = c.listed;
    loaded.SetPaneStyle(c.paneStyle);
    EXPECT_EQ(loaded.CanBeRestored(), c.canRestore);
    EXPECT_EQ(loaded.AllowShowOnList(), c.onList);
  }
  // The empty bar, built without a resource, reports that it cannot be restored.
  EXPECT_FALSE(empty.CanBeRestored());
}

TEST_F(ToolbarTest, ButtonsAreFoundByCommandFirstPositionFirst) {
  Mdi m;
  CQVToolBar bar;
  ASSERT_TRUE(bar.Create(&m.child, 35013));
  ASSERT_TRUE(bar.LoadById(251));
  RECT r{-1, -1, -1, -1};
  // GetButtonRectById returns the first of the two positions. A miss returns false and leaves the
  // rectangle unchanged.
  ASSERT_TRUE(bar.GetButtonRectById(32944, &r));  // listed twice
  RECT first = bar.GetItemRect(0);
  EXPECT_EQ(r.left, first.left);
  EXPECT_EQ(r.right, first.right);
  RECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(bar.GetButtonRectById(999, &untouched));
  EXPECT_EQ(untouched.left, 1);

  // A failed LoadById of an unknown resource leaves the bar still findable, with ID_ZOOM_OUT at
  // position 3.
  EXPECT_FALSE(bar.LoadById(9999));  // no such resource
  int32_t position = -5;
  EXPECT_EQ(FindToolBarOfCommand(ID_ZOOM_OUT, &position), &bar);
  EXPECT_EQ(position, 3);
  position = -5;
  // On a miss the position out-parameter is not written, so -5 survives.
  EXPECT_EQ(FindToolBarOfCommand(999, &position), nullptr);
  EXPECT_EQ(position, -5);
  std::vector<CToolBar*> all = GetAllToolBars();
  ASSERT_FALSE(all.empty());
  // The newest bar is last in GetAllToolBars. An index equal to the size, or below zero, gives
  // null.
  EXPECT_EQ(GetToolBarByIndex(int32_t(all.size()) - 1), &bar);
  EXPECT_EQ(GetToolBarByIndex(int32_t(all.size())), nullptr);
  EXPECT_EQ(GetToolBarByIndex(-1), nullptr);
}

// A page with a bar: its own handlers set the buttons, not the main frame's.
class BarPage : public CWnd {
 public:
  bool zoomInOn = false;

 protected:
  void OnUpdateZoomIn(CCmdUI* ui) { ui->Enable(zoomInOn); }
  void OnZoomIn() { ++zoomIns; }
  DECLARE_MESSAGE_MAP()

 public:
  int32_t zoomIns = 0;
};
BEGIN_MESSAGE_MAP(BarPage, CWnd)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
  ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
END_MESSAGE_MAP()

TEST_F(ToolbarTest, BarInsideAWindowTakesItsStatesAndCommandsFromThatWindow) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Main", RECT{0, 0, 500, 400}));
  BarPage page;
  ASSERT_TRUE(page.Create(nullptr, "Page", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &frame, 9));
  frame.ShowWindow(SW_SHOW);
  CQVToolBar bar;
  ASSERT_TRUE(bar.CreateIn(0, RECT{2, 2, 2, 4}, &page, 300));
  ASSERT_TRUE(bar.LoadById(251));
  bar.AdjustLayout();
  // UpdateAllButtons asks the page's update handler, so ID_ZOOM_IN's disabled style follows
  // zoomInOn. The idle update that follows keeps the page's answer rather than the main frame's.
  int32_t in = bar.CommandToIndex(ID_ZOOM_IN);
  for (bool on : {false, true}) {
    page.zoomInOn = on;
    EXPECT_EQ(bar.UpdateAllButtons(), 4);
    EXPECT_EQ((bar.GetButtonStyle(in) & TBBS_DISABLED) == 0, on);
    RunIdleUpdate();
    EXPECT_EQ((bar.GetButtonStyle(in) & TBBS_DISABLED) == 0, on);
  }
  // Pressing the button routes ID_ZOOM_IN to the page's handler.
  bar.PressButton(in);
  EXPECT_EQ(page.zoomIns, 1);
  // The bar is as long as its buttons inside the page.
  RECT r;
  bar.GetClientRect(&r);
  // The bar's client width ends 2 pixels past the right edge of its fourth item.
  EXPECT_EQ(r.right, bar.GetItemRect(3).right + 2);
}

TEST_F(ToolbarTest, PictureTurnedOnAVerticalBarStaysTurned) {
  Mdi m;
  CQVToolBar bar;
  // Created on the left, the bar is vertical, so its first draw turns the picture. Docking at the
  // top afterwards keeps the same bitmap and the turned flag.
  ASSERT_TRUE(bar.Create(&m.child, 35013, CBRS_ALIGN_LEFT));
  ASSERT_TRUE(bar.LoadById(251));
  bar.ReplaceButton(32944, CQVToolBarPictureControl::MakeIcon(258, 32, 32));
  bar.Invalidate();
  RunUntilIdle();  // drawn once, standing
  auto* picture = dynamic_cast<CQVToolBarPictureControl*>(bar.GetButton(0)->object.get());
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetPicture(), nullptr);
  EXPECT_TRUE(picture->IsPictureTurned());
  // Turned by 270 degrees: the icon's pixel (x, y) is at (y, 31 - x).
  const ImageResource* icon = GetIconImage(LoadIcon(258));
  ASSERT_NE(icon, nullptr);
  DIBSECTION d;
  ASSERT_EQ(GetObject(picture->GetPicture(), sizeof d, &d), int32_t(sizeof d));
  auto* bits = static_cast<const uint32_t*>(d.dsBm.bmBits);
  // Opaque pixels of the node, the page and its frame, and a clear corner.
  for (POINT p : {POINT{23, 8}, POINT{8, 8}, POINT{4, 2}, POINT{1, 1}}) {
    // Turning puts source pixel (x, y) at row 31 - x, column y of the 32-wide picture, so (23, 8)
    // lands at row 8, column 8. Alpha, the top byte, must match for every pixel; the whole value
    // must match only where alpha is 255.
    uint32_t source = icon->pixels[size_t(p.y) * 32 + size_t(p.x)];
    uint32_t turned = bits[size_t(31 - p.x) * 32 + size_t(p.y)];
    EXPECT_EQ(turned >> 24, source >> 24) << p.x << "," << p.y;
    if ((source >> 24) == 255) EXPECT_EQ(turned, source) << p.x << "," << p.y;
  }
  HBITMAP kept = picture->GetPicture();
  ASSERT_TRUE(bar.DockTo(CBRS_ALIGN_TOP));
  RunUntilIdle();
  picture = dynamic_cast<CQVToolBarPictureControl*>(bar.GetButton(0)->object.get());
  EXPECT_EQ(picture->GetPicture(), kept);
  EXPECT_TRUE(picture->IsPictureTurned());
}

TEST_F(ToolbarTest, FreeClientRectCountsEachRowOfToolbarsOnce) {
  Mdi m;
  CQVToolBar first, second, left, hidden;
  ASSERT_TRUE(first.Create(&m.child, 35013));
  ASSERT_TRUE(first.LoadById(251));
  ASSERT_TRUE(second.Create(&m.child, 35014));
  ASSERT_TRUE(second.LoadById(251));
  second.DockInRowOf(&first);
  ASSERT_TRUE(left.Create(&m.child, 35015, CBRS_ALIGN_LEFT));
  ASSERT_TRUE(left.LoadById(251));
  ASSERT_TRUE(hidden.Create(&m.child, 35016, CBRS_ALIGN_BOTTOM));
  ASSERT_TRUE(hidden.LoadById(251));
  hidden.ShowWindow(SW_HIDE);
  m.child.RecalcLayout();
  RECT client, free;
  m.child.GetClientRect(&client);
  m.child.GetFreeClientRect(&free);
  // first and second share one row, so the top inset is a single thickness. The hidden bottom bar
  // takes no room.
  EXPECT_EQ(free.top, client.top + first.GetThickness());  // one row for two bars
  EXPECT_EQ(free.left, client.left + left.GetThickness());
  EXPECT_EQ(free.bottom, client.bottom);  // the hidden bar takes nothing
  EXPECT_EQ(free.right, client.right);
  // The two bars sit side by side in their row.
  RECT a, b;
  first.GetWindowRect(&a);
  second.GetWindowRect(&b);
  EXPECT_EQ(a.top, b.top);
  // In the shared row, second starts exactly where first ends.
  EXPECT_EQ(b.left, a.right);
  // A bar floating in its own mini frame takes no room either.
  ASSERT_TRUE(left.FloatBar(POINT{700, 100}));
  m.child.GetFreeClientRect(&free);
  EXPECT_EQ(free.left, client.left);
  EXPECT_EQ(free.top, client.top + first.GetThickness());
}

TEST_F(ToolbarTest, RemovePaneTakesTheBarOutAndDestroysItsWindow) {
  Mdi m;
  // RemovePane with a bar destroys the bar's window and drops it from the child's control-bar
  // list, so the top of the free area moves up.
  RemovePane(&m.child, nullptr);  // nothing happens
  CQVToolBar bar;
  ASSERT_TRUE(bar.Create(&m.child, 35013));
  ASSERT_TRUE(bar.LoadById(251));
  m.child.RecalcLayout();
  RECT before;
  m.child.GetFreeClientRect(&before);
  RemovePane(&m.child, &bar);
  EXPECT_FALSE(bar.IsCreated());
  RECT after;
  m.child.GetFreeClientRect(&after);
  EXPECT_LT(after.top, before.top);
  EXPECT_TRUE(std::find(m.child.GetControlBars().begin(), m.child.GetControlBars().end(), &bar) ==
              m.child.GetControlBars().end());
}

}  // namespace
