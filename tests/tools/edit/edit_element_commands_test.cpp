// The edit tool's node and contour commands of the element menus: the
// right button picks node N, the menu loop ends, the command arrives. Each
// change is one undo point that undoes to the glyph as it was; a node
// command without a node does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tools/edit/edit_fixture.h"

namespace {

using namespace edit_test;

// Two closed contours: a square of lines and a contour with a curve.
std::vector<CONTOUR_SPEC> TwoContours() {
  return {Square(), {{{600, 0}, {650, 200}, {750, 200}, {800, 0}, {700, -100}}, {'c', 'l'}, false}};
}

class EditElementCommands : public EditToolTest {
 public:
  // The NODE menu over node n (a right click on it), then the command.
  void OnNode(int32_t n, UINT id) {
    const SHORTPOINT p = At(Glyph(), n);
    tool->WantsRButton(0, Px(p.x, p.y).x, Px(p.x, p.y).y);
    tool->OnExitMenuLoop();
    tool->DoCommand(id, 0);
    host_test::RunUntilIdle();
  }
};

TEST_F(EditElementCommands, NodeCommandsChangeNAloneOrTheSelection) {
  struct Case {
    const char* name;
    std::vector<int32_t> selected;
    int32_t node;
    UINT id;
    std::function<void(GLYPH*)> check;
  } cases[] = {
      {"Smooth on an unselected node leaves the selected ones", {0, 1}, 5, 40141,
       [](GLYPH* g) {
         EXPECT_NE(g->GetNode(5)->header & nSMOOTH, 0);
         EXPECT_EQ(g->GetNode(0)->header & nSMOOTH, 0);
       }},
      {"Smooth on a selected node smooths every selected node", {0, 1}, 1, 40141,
       [](GLYPH* g) {
         EXPECT_NE(g->GetNode(0)->header & nSMOOTH, 0);
         EXPECT_NE(g->GetNode(1)->header & nSMOOTH, 0);
         EXPECT_EQ(g->GetNode(5)->header & nSMOOTH, 0);
       }},
      {"Fixed toggles bit 0x2000 on N though it is selected", {5}, 5, 40142,
       [](GLYPH* g) { EXPECT_EQ(g->GetNode(5)->header & 0x2000, 0x2000); }},
      {"Remove clears the vertical mark only", {}, 2, 40187,
       [](GLYPH* g) { EXPECT_EQ(g->GetNode(2)->header & 0x300, 0x100); }},
      {"Duplicate Node adds one node after N", {}, 2, 40190,
       [](GLYPH* g) {
         EXPECT_EQ(g->nodeCount, 8);
         EXPECT_EQ(At(g, 3), At(g, 2));
       }},
      {"Make Node First starts the square at N", {}, 2, 40158,
       [](GLYPH* g) { EXPECT_EQ(At(g, 0), SHORTPOINT(500, 400)); }},
      {"the curve contour moves first", {}, 5, 40160,
       [](GLYPH* g) { EXPECT_EQ(At(g, 0), SHORTPOINT(600, 0)); }},
      {"Delete Contour takes N's contour", {}, 5, 40161, [](GLYPH* g) { EXPECT_EQ(g->nodeCount, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH* g = Start(TwoContours());
    g->GetNode(2)->header |= 0x300;
    for (int32_t n : c.selected) g->GetNode(n)->header |= nSELECTED;
    const Bytes before = SnapshotOf(*Glyph());
    OnNode(c.node, c.id);
    c.check(Glyph());
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0], before);
    EXPECT_EQ(Count(QVGLYPH_CHANGED), 1u);
  }
}

// From the SELECTION menu every contour holding a selected node turns
// round once, however many of its nodes are selected.
TEST_F(EditElementCommands, ReverseContoursFromTheSelectionTurnsEachOnce) {
  GLYPH* g = Start(TwoContours());
  const bool before[2] = {g->isContourClockwise(0, 0) != 0, g->isContourClockwise(4, 0) != 0};
  for (int32_t n : {0, 1, 2, 5}) g->GetNode(n)->header |= nSELECTED;
  tool->element_kind = ELEMENT_SELECTION;
  tool->element_index = 1;
  tool->OnExitMenuLoop();
  tool->DoCommand(40162, 0);
  EXPECT_NE(Glyph()->isContourClockwise(0, 0) != 0, before[0]);
  EXPECT_NE(Glyph()->isContourClockwise(Glyph()->GetContourEnd(0) + 1, 0) != 0, before[1]);
  EXPECT_EQ(UndoKinds().size(), 1u);
}

TEST_F(EditElementCommands, NodeCommandsWithoutANodeDoNothing) {
  Start(TwoContours());
  const Bytes before = SnapshotOf(*Glyph());
  for (UINT id : {40140u, 40141u, 40142u, 40145u, 40146u, 40187u, 40190u, 40191u, 40194u, 40158u, 40160u, 40161u,
                  40162u, 40177u, 40148u, 40149u}) {
    SCOPED_TRACE(id);
    tool->element_kind = ELEMENT_NONE;
    tool->element_index = -1;
    tool->context_kind = ELEMENT_NODE;
    tool->DoCommand(id, 0);
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
}

// Cancel leaves the node the menu was opened on current.
TEST_F(EditElementCommands, CancelKeepsTheNodeCurrent) {
  Start(TwoContours());
  OnNode(2, 40500);
  EXPECT_EQ(Glyph()->currentIndex, 2);
  EXPECT_EQ(Glyph()->currentKind, 17);
  EXPECT_TRUE(UndoKinds().empty());
}

}  // namespace
