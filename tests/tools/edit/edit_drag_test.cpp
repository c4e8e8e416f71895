// Outline drags of the edit tool through injected mouse input: the start
// threshold, one undo point per gesture (undo gives the glyph back byte for
// byte), snapping to where nodes stood, the Shift steps, magnetic ends,
// exact alignment at the release, click selection, the right button during
// a drag and the double clicks.
#include <functional>
#include <string>

#include "model/glyph/fa_list.h"
#include "tests/tools/edit/edit_fixture.h"

namespace edit_test {
namespace {

TEST_F(EditToolTest, NodeDragMovesTheNodeAndTakesOneUndoPoint) {
  GLYPH* g = Start({Square()});
  const Bytes before = SnapshotOf(*g);
  Drag(Px(500, 400), {Px(510, 400), Px(520, 380), Px(540, 380)});
  EXPECT_EQ(At(g, 2).x, 540);
  EXPECT_EQ(At(g, 2).y, 380);
  EXPECT_EQ(At(g, 1).x, 500);  // its neighbours stay
  ASSERT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  EXPECT_EQ(snapshots[0], before);  // taken before the first change
  EXPECT_EQ(Count(QVGLYPH_CHANGED), 1u);
  EXPECT_EQ(tool->active, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(g->referenceCopy, nullptr);

  const Bytes after = SnapshotOf(*g);
  // As the glyph window undoes and redoes: the state taken back is
  // assigned to the glyph.
  std::unique_ptr<GLYPH> undone(font->undo->Undo(font.get(), g, 0, nullptr));
  ASSERT_NE(undone, nullptr);
  g->Assign(undone.get());
  EXPECT_EQ(SnapshotOf(*g), before);
  std::unique_ptr<GLYPH> redone(font->undo->Redo(font.get(), 0, nullptr));
  ASSERT_NE(redone, nullptr);
  g->Assign(redone.get());
  EXPECT_EQ(SnapshotOf(*g), after);
}

TEST_F(EditToolTest, MovesWithinTwoPixelsOfThePressChangeNothing) {
  GLYPH* g = Start({Square()});
  const Bytes before = SnapshotOf(*g);
  const POINT p = Px(500, 400);
  Down(p);
  for (POINT q : {POINT{p.x + 2, p.y}, POINT{p.x - 2, p.y + 2}, POINT{p.x + 1, p.y - 2}})
    Move(q);
  EXPECT_EQ(SnapshotOf(*g), before);
  EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 0u);
  Move(POINT{p.x + 3, p.y});
  EXPECT_EQ(At(g, 2).x, 506);
  EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 1u);
  Up(POINT{p.x + 3, p.y});
}

TEST_F(EditToolTest, ADraggedPointSnapsToWhereNodesStoodBeforeTheDrag) {
  // Open polyline; the outline snap target holds node 0's old place.
  GLYPH* g = Start({{{{100, 100}, {300, 100}, {300, 300}}, {'l', 'l'}, true}});
  canvas->m_view.layers2 = 0x10;
  // Node 2 dragged to 4 units beside node 1's place (2 pixels away).
  Drag(Px(300, 300), {Px(300, 200), Px(304, 104)});
  EXPECT_EQ(At(g, 2).x, 300);
  EXPECT_EQ(At(g, 2).y, 100);
}

TEST_F(EditToolTest, ShiftLateStepsTheAngleShiftAtThePressDoesNot) {
  struct CASE {
    WPARAM atPress;
    WPARAM late;
    bool stepped;
  } cases[] = {{0, MK_SHIFT, true}, {MK_SHIFT, MK_SHIFT, false}, {0, 0, false}};
  for (const CASE& c : cases) {
    GLYPH* g = Start({{{{100, 100}, {300, 100}}, {'l'}, true}});
    // From (300, 100) to 60 right and 50 up: a 45-degree step makes the
    // offsets equal or one of them zero.
    Down(Px(300, 100), c.atPress);
    Move(Px(330, 120), c.atPress);
    Move(Px(360, 150), c.late);
    Up(Px(360, 150), c.late);
    const int32_t dx = At(g, 1).x - 300, dy = At(g, 1).y - 100;
    const bool stepped = dx == 0 || dy == 0 || dx == dy || dx == -dy;
    EXPECT_EQ(stepped, c.stepped) << "press " << c.atPress << " late " << c.late << ": " << dx << "," << dy;
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, AnOpenEndDroppedNearAnotherJoinsTheContours) {
  GLYPH* g = Start({{{{100, 100}, {300, 100}}, {'l'}, true}, {{{100, 300}, {300, 300}}, {'l'}, true}});
  ASSERT_EQ(g->CountContours(-1), 2);
  // The end of the first lands within 1.5 d (4 pixels) of the second's start.
  Drag(Px(300, 100), {Px(200, 200), Px(104, 296)});
  EXPECT_EQ(g->CountContours(-1), 1);
  EXPECT_EQ(g->nodeCount, 3);
  EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 1u);
}

TEST_F(EditToolTest, WithAltNothingSnapsOrJoins) {
  GLYPH* g = Start({{{{100, 100}, {300, 100}}, {'l'}, true}, {{{100, 300}, {300, 300}}, {'l'}, true}});
  Drag(Px(300, 100), {Px(200, 200), Px(104, 296)}, host_test::MK_ALT);
  SetKeyState(VK_MENU, false);
  EXPECT_EQ(g->CountContours(-1), 2);
}

TEST_F(EditToolTest, TheReleaseAlignsExactlyWithANodeOnTheSamePixelRow) {
  GLYPH* g = Start({{{{100, 101}, {300, 300}}, {'l'}, true}});
  // At half scale two font units share a pixel row: node 1 dropped on the
  // row of y 101 lands on the other unit of the row, then takes 101.
  const int32_t row = canvas->m_view.ToScreenY(101);
  Drag(Px(300, 300), {Px(300, 200), POINT{Px(300, 0).x, row}});
  EXPECT_EQ(At(g, 1).y, 101);
  EXPECT_EQ(At(g, 1).x, 300);
}

TEST_F(EditToolTest, ClicksSelect) {
  struct CASE {
    const char* name;
    uint16_t selectedBefore;  // bit i: node i selected
    int32_t node;
    WPARAM keys;
    uint16_t selectedAfter;
  } cases[] = {
      {"click clears the others", 0b0011, 2, 0, 0b0000},
      {"shift-click adds", 0b0001, 2, MK_SHIFT, 0b0101},
      {"shift-click removes", 0b0101, 2, MK_SHIFT, 0b0001},
  };
  for (const CASE& c : cases) {
    GLYPH* g = Start({Square()});
    for (int32_t i = 0; i < 4; ++i)
      if (c.selectedBefore & (1 << i)) g->GetNode(i)->header |= nSELECTED;
    host_test::Click(Hwnd(), Px(c.node == 2 ? 500 : 100, 400), host_test::Button::Left, c.keys);
    host_test::RunUntilIdle();
    uint16_t after = 0;
    for (int32_t i = 0; i < 4; ++i)
      if (g->GetNode(i)->header & nSELECTED) after |= uint16_t(1 << i);
    EXPECT_EQ(after, c.selectedAfter) << c.name;
    // Only a selection change, recorded as such.
    for (LPARAM kind : UndoKinds()) EXPECT_EQ(kind, 10003) << c.name;
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, ARightClickDuringADragDeletesTheDraggedPoint) {
  GLYPH* g = Start({Square()});
  Down(Px(500, 400));
  Move(Px(520, 420));
  Down(Px(520, 420), 0, host_test::Button::Right);
  Up(Px(520, 420), 0, host_test::Button::Right);
  Up(Px(520, 420));
  host_test::RunUntilIdle();
  EXPECT_EQ(g->nodeCount, 3);
  EXPECT_EQ(tool->active, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 1u);
}

TEST_F(EditToolTest, AChangeOfGlyphDuringADragEndsItUncommitted) {
  GLYPH* g = Start({Square()});
  Down(Px(500, 400));
  Move(Px(520, 420));
  ASSERT_EQ(tool->active, 1);
  tool->OnGlyphChanging(0);
  EXPECT_EQ(tool->active, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(g->constraints, nullptr);
  EXPECT_EQ(g->referenceCopy, nullptr);
  const Bytes now = SnapshotOf(*g);
  Move(Px(560, 460));
  Up(Px(560, 460));
  host_test::RunUntilIdle();
  EXPECT_EQ(SnapshotOf(*g), now);
  EXPECT_EQ(Count(QVGLYPH_CHANGED), 0u);
}

TEST_F(EditToolTest, DoubleClickOnANodeTogglesItsSmoothness) {
  GLYPH* g = Start({{{{100, 100}, {200, 200}, {300, 200}, {400, 100}, {500, 0}, {600, 0}, {700, 100}}, {'c', 'c'}, true}});
  ASSERT_EQ(g->GetNode(1)->header & nSMOOTH, 0);
  const DWORD t = host_test::InputClock() + 1000;
  host_test::Click(Hwnd(), Px(400, 100), host_test::Button::Left, 0, t);
  host_test::Click(Hwnd(), Px(400, 100), host_test::Button::Left, 0, t + 100);
  host_test::RunUntilIdle();
  EXPECT_NE(g->GetNode(1)->header & nSMOOTH, 0);
}

TEST_F(EditToolTest, DoubleClickOnASegmentSelectsTheContourAndTheNextDragMovesIt) {
  GLYPH* g = Start({Square(), {{{700, 0}, {800, 0}, {800, 100}}, {'l', 'l'}, false}});
  const DWORD t = host_test::InputClock() + 1000;
  host_test::Click(Hwnd(), Px(300, 0), host_test::Button::Left, 0, t);
  Down(Px(300, 0), 0, host_test::Button::Left, t + 100);
  host_test::RunUntilIdle();
  for (int32_t i = 0; i < 4; ++i) EXPECT_NE(g->GetNode(i)->header & nSELECTED, 0) << i;
  EXPECT_EQ(g->GetNode(4)->header & nSELECTED, 0);
  Move(Px(300, 100));
  Up(Px(300, 100));
  host_test::RunUntilIdle();
  EXPECT_EQ(At(g, 0).y, 100);
  EXPECT_EQ(At(g, 2).y, 500);
  EXPECT_EQ(At(g, 4).y, 0);
}

}  // namespace
}  // namespace edit_test

namespace edit_test {
namespace {

TEST_F(EditToolTest, APressOffEverythingDragsAMarqueeThatSelectsAsASelectionChange) {
  GLYPH* g = Start({Square()});
  GlobalOptions().EditUndoSelection = 1;
  // Around nodes 1 and 2 (the right side).
  Drag(Px(450, -50), {Px(470, 100), Px(550, 450)});
  uint16_t selected = 0;
  for (int32_t i = 0; i < 4; ++i)
    if (g->GetNode(i)->header & nSELECTED) selected |= uint16_t(1 << i);
  EXPECT_EQ(selected, 0b0110);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{10003});
  EXPECT_EQ(canvas->m_tool, tool);  // the marquee finished
}

}  // namespace
}  // namespace edit_test

namespace edit_test {
namespace {

TEST_F(EditToolTest, DoubleClicksOffTheOutline) {
  struct CASE {
    const char* name;
    POINT at;
    uint32_t layers;
    const char* expected;  // "master", "mask", "fill" or "none"
  } cases[] = {
      // Master 1 is the square moved 200 units up.
      {"another master's outline", Px(300, 600), 0, "master"},
      {"the mask's outline", Px(550, 200), VF_MASK, "mask"},
      {"inside the filled outline", Px(300, 300), VF_PREVIEW, "fill"},
      {"inside, the fill not shown", Px(300, 300), 0, "none"},
  };
  for (const CASE& c : cases) {
    GLYPH* g = Start({Square()}, 2);
    for (int32_t i = 0; i < 4; ++i) g->GetNode(i)->Point(2, 0, 1).y += 200;
    canvas->m_view.shownMasters = 0x3;
    canvas->m_view.layers |= c.layers;
    // A mask: the square moved 450 units right.
    g->mask = std::make_unique<CONTOUR>(2);
    g->mask->Copy(g);
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t m = 0; m < 2; ++m) g->mask->GetNode(i)->Point(2, 0, m).x += 450;
    g->UpdateMaskStatus();
    const DWORD t = host_test::InputClock() + 1000;
    host_test::Click(Hwnd(), c.at, host_test::Button::Left, 0, t);
    host_test::Click(Hwnd(), c.at, host_test::Button::Left, 0, t + 100);
    host_test::RunUntilIdle();
    std::string got = "none";
    for (const auto& e : frame.LogOf(QVFRAME_REQUEST))
      if (e.wparam == WPARAM(kFrameRequestMaster) && e.lparam == 1) got = "master";
    for (const auto& m : mainWindow.MessagesOf(WM_COMMAND))
      if (m.wparam == 33181) got = "mask";
    for (const auto& m : mainWindow.MessagesOf(QVPROPERTIES_SHOW))
      if (m.wparam == ELEMENT_GLYPH_FILL) got = "fill";
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 0u) << c.name;
    canvas->DeleteTools();
  }
}

// Every gesture that changes the outline takes exactly one undo point, and
// undoing it gives the glyph back byte for byte.
TEST_F(EditToolTest, EachGestureIsOneUndoStep) {
  struct CASE {
    const char* name;
    uint16_t selected;
    std::function<void(EditToolTest*)> gesture;
  };
  const CASE cases[] = {
      {"node drag", 0, [](EditToolTest* t) { t->Drag(Px(500, 400), {Px(520, 420), Px(560, 460)}); }},
      {"segment drag", 0, [](EditToolTest* t) { t->Drag(Px(300, 0), {Px(300, 40), Px(300, 80)}); }},
      {"selection drag", 0b0110,
       [](EditToolTest* t) { t->Drag(Px(500, 200), {Px(520, 200), Px(560, 220)}); }},
      {"drag then right click", 0,
       [](EditToolTest* t) {
         t->Down(Px(500, 400));
         t->Move(Px(520, 420));
         t->Down(Px(520, 420), 0, host_test::Button::Right);
         t->Up(Px(520, 420), 0, host_test::Button::Right);
         t->Up(Px(520, 420));
       }},
      {"double click on a node", 0,
       [](EditToolTest* t) {
         const DWORD time = host_test::InputClock() + 1000;
         host_test::Click(t->Hwnd(), Px(500, 400), host_test::Button::Left, 0, time);
         host_test::Click(t->Hwnd(), Px(500, 400), host_test::Button::Left, 0, time + 100);
         host_test::RunUntilIdle();
       }},
  };
  for (const CASE& c : cases) {
    GLYPH* g = Start({Square()});
    for (int32_t i = 0; i < 4; ++i)
      if (c.selected & (1 << i)) g->GetNode(i)->header |= nSELECTED;
    const Bytes before = SnapshotOf(*g);
    c.gesture(this);
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0}) << c.name;
    ASSERT_FALSE(snapshots.empty()) << c.name;
    EXPECT_EQ(snapshots[0], before) << c.name;
    std::unique_ptr<GLYPH> undone(font->undo->Undo(font.get(), g, 0, nullptr));
    ASSERT_NE(undone, nullptr) << c.name;
    g->Assign(undone.get());
    EXPECT_EQ(SnapshotOf(*g), before) << c.name;
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, AuditMarksFollowTheDrag) {
  // With the audit layer shown, every move audits the moved outline again:
  // the list after the drag is the audit of the outline as it now stands.
  // The drag bends the square's right side to a nearly vertical line.
  GLYPH* g = Start({Square()});
  canvas->m_view.layers |= VF_AUDIT;
  Down(Px(500, 400));
  Move(Px(530, 400));
  Move(Px(506, 400));
  ASSERT_NE(g->audit, nullptr);
  FA_LIST fresh;
  fresh.Audit(canvas->m_view.masterIndex, g, nullptr);
  ASSERT_GT(fresh.count, 0);
  ASSERT_EQ(g->audit->count, fresh.count);
  for (int32_t i = 0; i < fresh.count; i++) {
    EXPECT_EQ(g->audit->data[i]->node, fresh.data[i]->node);
    EXPECT_EQ(g->audit->data[i]->title, fresh.data[i]->title);
  }
  Up(Px(506, 400));
}

}  // namespace
}  // namespace edit_test
