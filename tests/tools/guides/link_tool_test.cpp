// Link drags on a real glyph window: new links from the frame's commands,
// moving either end onto another node or into empty space, refusals,
// removal, a glyph change mid-drag and one undo step per gesture.
#include "platform/host/cursors.h"
#include "tests/tools/guides/guide_fixture.h"
#include "tools/guides/link_tool.h"

namespace guide_test {
namespace {

// The box "a": node 0 (100, 0), 1 (500, 0), 2 (500, 700), 3 (100, 700).
class LinkDrag : public GuideToolTest {
 protected:
  void SetUp() override {
    GuideToolTest::SetUp();
    // Sets the pointer's hit distance to nodes to 3 for every test here, so node hits below do not
    // depend on the global default.
    GlobalOptions().EditHitDistance = 3;
  }
  POINT NodeOnScreen(int32_t node) {
    // Uses master 0's point, mapped through the fixture's X and Y into canvas pixels.
    const SHORTPOINT p = Glyph()->GetNode(node)->Point(Glyph()->masterCount, 0, 0);
    return POINT{X(p.x), Y(p.y)};
  }
  void SetLinks(int32_t direction, std::initializer_list<HLINK> links) {
    auto array = std::make_unique<EXARRAY<HLINK>>();
    for (const HLINK& l : links) array->Append(&l, 1);
    (direction == 1 ? Hints().horizontalLinks : Hints().verticalLinks) = std::move(array);
  }
  std::vector<HLINK> Links(int32_t direction) {
    std::vector<HLINK> out;
    // A glyph with no hints has no links, and an empty list comes back.
    if (Glyph()->hints == nullptr) return out;
    const EXARRAY<HLINK>* a = Glyph()->hints->Links(direction);
    for (int32_t i = 0; a != nullptr && i < a->count; i++) out.push_back(a->data[i]);
    return out;
  }
  // Presses stack the drag of link `index` by `end`, or leave the bottom
  // tool current when the link cannot be dragged.
  void PressStarts(int32_t direction, int32_t index, int32_t end) {
    bottom->onPress = [=, this](int32_t, int32_t) {
      TOOL* t = guide_tools::MakeLinkDragTool(canvas, bottom, direction, index, end);
      // A null tool means the link cannot be dragged; the bottom tool stays current and the press
      // changes nothing.
      if (t != nullptr) canvas->m_tool = t;
    };
  }
  // The frame's new-link command with the pointer on node `first`.
  void NewLink(int32_t direction, int32_t first) {
    const POINT a = NodeOnScreen(first);
    // The pointer sits one pixel off the node when the command runs, then moves onto it. That
    // final move reaches the new waiting tool and lets it mark the node.
    Move(a.x - 1, a.y);
    frame->SendMessage(WM_COMMAND, direction == 1 ? ID_ADD_HORIZONTAL_LINK : ID_ADD_VERTICAL_LINK, 0);
    host_test::RunUntilIdle();
    Move(a.x, a.y);
  }
};

TEST_F(LinkDrag, ANewHorizontalLinkEndsOnANodeOrAsAGhost) {
  struct Case {
    POINT release;
    HLINK made;
  };
  const Case cases[] = {
      {NodeOnScreen(3), HLINK(0, 3)},   // onto node 3
      {POINT{120, 250}, HLINK(0, -1)},  // empty space above node 0
      {POINT{120, 330}, HLINK(0, -2)},  // below it
  };
  for (const Case& c : cases) {
    Glyph()->hints.reset();
    NewLink(1, 0);
    auto* tool = dynamic_cast<HLINKTOOL*>(canvas->m_tool);
    ASSERT_NE(tool, nullptr);
    // Until the press the tool only waits for a first node: it is inactive and shows the
    // first-node prompt.
    EXPECT_EQ(0, tool->active);
    EXPECT_EQ(kPromptFirstLinkNode, tool->GetPromptId());
    EXPECT_EQ(0, tool->target_node);  // the marker on the node under the pointer
    const POINT a = NodeOnScreen(0);
    Press(a.x, a.y);
    EXPECT_EQ(1, tool->active);
    // One intermediate move off the straight line is made before the final move, so the drag
    // passes through empty space first.
    Move((a.x + c.release.x) / 2 + 7, (a.y + c.release.y) / 2);
    Move(c.release.x, c.release.y);
    Release(c.release.x, c.release.y);
    EXPECT_EQ(std::vector<HLINK>{c.made}, Links(1)) << c.made.second;
    // Every case ends by returning to the bottom tool.
    EXPECT_EQ(canvas->m_tool, bottom);
  }
}

TEST_F(LinkDrag, ANewVerticalLinkDroppedInEmptySpaceAddsNothing) {
  NewLink(2, 0);
  const POINT a = NodeOnScreen(0);
  Press(a.x, a.y);
  Move(a.x + 30, a.y - 30);
  // A vertical link dropped in empty space adds nothing, unlike a horizontal one, which records -1
  // or -2.
  Release(a.x + 30, a.y - 30);
  EXPECT_TRUE(Links(2).empty());
  // Onto node 1 it is made.
  NewLink(2, 0);
  Press(a.x, a.y);
  const POINT b = NodeOnScreen(1);
  Move(b.x - 20, b.y);
  Move(b.x, b.y);
  Release(b.x, b.y);
  EXPECT_EQ(std::vector<HLINK>{HLINK(0, 1)}, Links(2));
}

TEST_F(LinkDrag, APressOffTheNodesEndsTheWaitingToolWithoutAChange) {
  const auto before = Bytes(0);
  NewLink(1, 0);
  // Clearing the sent messages means the undo count below covers only this press.
  main.sent.clear();
  Move(120, 200);
  Press(120, 200);
  Release(120, 200);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_TRUE(Links(1).empty());
  // The waiting tool releases mouse capture when it ends.
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(0u, Count(QVGLYPH_SAVEUNDO));
}

TEST_F(LinkDrag, AnEndDroppedInEmptySpaceMakesAGhostOnTheOtherNode) {
  struct Case {
    int32_t end;
    POINT release;
    HLINK after;
  };
  const Case cases[] = {
      {1, POINT{120, 250}, HLINK(0, -1)},  // the second end above node 0
      {0, POINT{120, 175}, HLINK(3, -2)},  // the first end below node 3
      {0, POINT{120, 75}, HLINK(3, -1)},   // the first end above node 3
  };
  for (const Case& c : cases) {
    SetLinks(1, {HLINK(0, 3)});
    PressStarts(1, 0, c.end);
    // End 0 starts on node 0 and end 1 on node 3.
    const POINT from = NodeOnScreen(c.end == 0 ? 0 : 3);
    Drag(from.x, from.y, c.release.x, c.release.y);
    EXPECT_EQ(std::vector<HLINK>{c.after}, Links(1)) << c.end << " " << c.release.y;
  }
}

TEST_F(LinkDrag, TheNodeThatStaysIsNoTarget) {
  SetLinks(1, {HLINK(0, 3)});
  PressStarts(1, 0, 1);
  const POINT b = NodeOnScreen(3);
  Move(b.x, b.y);
  Press(b.x, b.y);
  auto* tool = dynamic_cast<HLINKTOOL*>(canvas->m_tool);
  ASSERT_NE(tool, nullptr);
  const POINT a = NodeOnScreen(0);
  // The pointer comes from 20 pixels above, so it reaches node 0 through a move.
  Move(a.x, a.y - 20);
  Move(a.x, a.y);
  // Node 0 is the end that stays, so hovering it shows no target and the free cursor.
  EXPECT_EQ(-1, tool->target_node);
  EXPECT_EQ(tool->free_cursor, GetCursor());
  const POINT other = NodeOnScreen(1);
  Move(other.x, other.y);
  EXPECT_EQ(1, tool->target_node);
  EXPECT_EQ(tool->node_cursor, GetCursor());
  Release(other.x, other.y);
  EXPECT_EQ(std::vector<HLINK>{HLINK(0, 1)}, Links(1));
}

// A dragged end shows whether a release would join it to a node.
TEST_F(LinkDrag, TheCursorShowsWhetherTheEndIsOverANode) {
  struct Case {
    int32_t direction;
    uint32_t free, node;
  };
  // Each case gives the free-space cursor id and then the over-node cursor id; the ids differ
  // between horizontal and vertical links.
  for (const Case& k : {Case{1, 284, 20019}, Case{2, 20017, 20018}}) {
    SCOPED_TRACE(k.direction);
    Glyph()->hints.reset();
    NewLink(k.direction, 0);
    const POINT a = NodeOnScreen(0);
    Press(a.x, a.y);
    Move(a.x + 30, a.y - 30);
    EXPECT_EQ(GetCursorId(GetCursor()), k.free);
    const POINT b = NodeOnScreen(1);
    Move(b.x, b.y);
    EXPECT_EQ(GetCursorId(GetCursor()), k.node);
    Release(b.x, b.y);
  }
}

TEST_F(LinkDrag, AMoveOntoAnotherNodeIsOneUndoStep) {
  SetLinks(2, {HLINK(0, 1)});
  PressStarts(2, 0, 1);
  const auto before = Bytes(0);
  const POINT b = NodeOnScreen(1);
  const POINT c = NodeOnScreen(2);
  // Moving end 1 from node 1 to node 2 replaces the link's second node.
  Drag(b.x, b.y, c.x, c.y);
  EXPECT_EQ(std::vector<HLINK>{HLINK(0, 2)}, Links(2));
  EXPECT_EQ(1u, Count(QVGLYPH_SAVEUNDO));
  // A finished move reports 101 to the bottom tool, the same result a finished hint drag reports.
  EXPECT_EQ(std::vector<int32_t>{101}, bottom->results);
  const auto after = Bytes(0);
  frame->Undo();
  EXPECT_EQ(before, Bytes(0));
  // Redo must restore exactly the bytes the drag produced.
  frame->Redo();
  EXPECT_EQ(after, Bytes(0));
}

TEST_F(LinkDrag, AClickOnALinkEndKeepsTheLink) {
  SetLinks(1, {HLINK(0, 3)});
  PressStarts(1, 0, 1);
  const auto before = Bytes(0);
  const POINT b = NodeOnScreen(3);
  Move(b.x, b.y);
  Press(b.x, b.y);
  // A press and release on the same spot changes no bytes and ends the tool.
  Release(b.x, b.y);
  EXPECT_EQ(std::vector<HLINK>{HLINK(0, 3)}, Links(1));
  EXPECT_EQ(before, Bytes(0));
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(LinkDrag, AVerticalLinkNamingANegativeNodeCannotBeDragged) {
  SetLinks(2, {HLINK(0, -1)});
  PressStarts(2, 0, 1);
  const auto before = Bytes(0);
  const POINT a = NodeOnScreen(0);
  Move(a.x, a.y);
  Press(a.x, a.y);
  // The press stacks no tool and takes no capture, and the move and release after it change
  // nothing.
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(nullptr, GetCapture());
  Move(a.x + 30, a.y);
  Release(a.x + 30, a.y);
  EXPECT_EQ(before, Bytes(0));
  EXPECT_EQ(0u, Count(QVGLYPH_SAVEUNDO));
  EXPECT_FALSE(CanDragLink(canvas, 2, 0));
  // The vertical list has only index 0, so index 1 is out of range.
  EXPECT_FALSE(CanDragLink(canvas, 2, 1));  // no such link
  // Index -1 is refused for horizontal links too.
  EXPECT_TRUE(CanDragLink(canvas, 1, -1) == false);
}

TEST_F(LinkDrag, TheRightButtonDeletesTheLinkAndEmptiesTheReplacementTable) {
  SetLinks(1, {HLINK(0, 3), HLINK(1, 2)});
  const REPLACERECORD r(1, 0);
  Hints().replaceTable.Append(&r, 1);
  PressStarts(1, 0, 1);
  const auto before = Bytes(0);
  const POINT b = NodeOnScreen(3);
  Move(b.x, b.y);
  Press(b.x, b.y);
  Move(b.x + 20, b.y + 20);
  // A right press mid-drag deletes link 0, the drag's link, leaving (1, 2). It also empties the
  // replacement table and clears the edited horizontal link.
  RightPress(b.x + 20, b.y + 20);
  EXPECT_EQ(std::vector<HLINK>{HLINK(1, 2)}, Links(1));
  EXPECT_EQ(0, Hints().replaceTable.count);
  EXPECT_EQ(-1, Hints().editedHorizontalLink);
  EXPECT_EQ(canvas->m_tool, bottom);
  frame->Undo();
  EXPECT_EQ(before, Bytes(0));
}

TEST_F(LinkDrag, AGlyphChangeDuringTheDragEndsItAndChangesNeitherGlyph) {
  SetLinks(1, {HLINK(0, 3)});
  PressStarts(1, 0, 1);
  const auto a = Bytes(0, false), b = Bytes(1, false);
  const POINT from = NodeOnScreen(3);
  Move(from.x, from.y);
  Press(from.x, from.y);
  const POINT other = NodeOnScreen(1);
  Move(other.x, other.y);
  // Switching to glyph 1 while the button is down ends the drag at once and returns to the bottom
  // tool.
  frame->SendMessage(QVWINDOW_SETGLYPH, 1, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(nullptr, GetCapture());
  // The release after the switch reaches the bottom tool and changes nothing.
  Release(other.x, other.y);
  // The drag's undo point marked "a" modified; nothing else changed.
  EXPECT_EQ(1, font->GetGlyph(0)->modified);
  // The modified flag is reset so that the byte comparison checks only the glyph's content.
  font->GetGlyph(0)->modified = 0;
  EXPECT_EQ(a, Bytes(0, false));
  EXPECT_EQ(b, Bytes(1, false));
}

TEST_F(LinkDrag, TheStatusShowsTheBandsPositionAndWidth) {
  SetLinks(1, {HLINK(0, 3)});
  PressStarts(1, 0, 1);
  const POINT from = NodeOnScreen(3);
  Move(from.x, from.y);
  Press(from.x, from.y);
  // The band runs from node 0, which stays at y 0, up to the pointer at design y 400. The meter
  // shows this as the position 0 and height 400.
  Move(from.x + 30, Y(400));
  char textX[128] = {}, textY[128] = {};
  EXPECT_EQ(12u, canvas->m_tool->UpdateMeterInfo(nullptr, nullptr, textX, textY));
  EXPECT_STREQ("Y: 0", textX);
  EXPECT_STREQ("H: 400", textY);
  Release(from.x + 30, Y(400));
}

}  // namespace
}  // namespace guide_test
