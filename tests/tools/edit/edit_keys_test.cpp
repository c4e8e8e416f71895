// The edit tool's keys through the harness: arrow moves of the selection
// and of the current point, one undo point per held run, the page keys and
// Tab walking the nodes and handles.
#include <gtest/gtest.h>

#include <Qt>

#include "model/options/options.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/edit/edit_fixture.h"
#include "tools/shape/component_tool.h"

namespace {

using namespace edit_test;

class EditKeys : public EditToolTest {
 public:
  void TearDown() override {
    for (int key : {VK_SHIFT, VK_CONTROL, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) SetKeyState(key, false);
    EditToolTest::TearDown();
  }
  void Press(int qtKey, WPARAM keys = 0, bool repeat = false) {
    host_test::KeyDown(Hwnd(), qtKey, keys, "", repeat);
    host_test::RunUntilIdle();
  }
  void Release(int qtKey) {
    host_test::KeyUp(Hwnd(), qtKey);
    host_test::RunUntilIdle();
  }
  OptionsGuard options;
};

TEST_F(EditKeys, ArrowsMoveTheSelectionByTheModifiersStep) {
  struct Case {
    const char* name;
    int modifier;  // VK_ key held, 0 none
    WPARAM keys;
    int32_t step;
  } cases[] = {
      {"plain", 0, 0, 1},
      {"Shift", VK_SHIFT, MK_SHIFT, 7},
      {"Ctrl", VK_CONTROL, MK_CONTROL, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalOptions().Shift10 = 7;
    GLYPH* g = Start({Square()});
    g->SelectAll();
    if (c.modifier != 0) SetKeyState(c.modifier, true);
    Press(Qt::Key_Left, c.keys);
    Press(Qt::Key_Up, c.keys);
    if (c.modifier != 0) SetKeyState(c.modifier, false);
    Release(Qt::Key_Left);
    Release(Qt::Key_Up);
    EXPECT_EQ(At(Glyph(), 0), SHORTPOINT(int16_t(100 - c.step), int16_t(c.step)));
    EXPECT_EQ(At(Glyph(), 2), SHORTPOINT(int16_t(500 - c.step), int16_t(400 + c.step)));
    EXPECT_EQ(Count(QVGLYPH_CHANGED), 2u);
  }
}

// A held key (repeats without a release) records one undo point; a new
// press after the release records another, and undo takes back each run.
TEST_F(EditKeys, AHeldRunIsOneUndoPoint) {
  GLYPH* g = Start({Square()});
  g->SelectAll();
  const Bytes before = SnapshotOf(*Glyph());
  Press(Qt::Key_Right);
  Press(Qt::Key_Right, 0, true);
  Press(Qt::Key_Right, 0, true);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  EXPECT_EQ(At(Glyph(), 0), SHORTPOINT(103, 0));
  Release(Qt::Key_Right);
  Press(Qt::Key_Right);
  EXPECT_EQ(UndoKinds().size(), 2u);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0], before);
}

TEST_F(EditKeys, ALockedOutlineMovesNothingAndRecordsNothing) {
  GLYPH* g = Start({Square()});
  g->SelectAll();
  canvas->m_view.layers3 = 0x10;
  const Bytes before = SnapshotOf(*Glyph());
  Press(Qt::Key_Left);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(SnapshotOf(*Glyph()), before);
  EXPECT_EQ(tool->key_undo_saved, 1);
  Release(Qt::Key_Left);
  EXPECT_EQ(tool->key_undo_saved, 0);
}

// With Up held, Left moves straight left the first time and diagonally on
// the repeats; releasing every arrow clears the hold.
TEST_F(EditKeys, AHeldArrowJoinsTheNextOnItsRepeats) {
  GLYPH* g = Start({Square()});
  g->SelectAll();
  SetKeyState(VK_UP, true);
  Press(Qt::Key_Left);
  EXPECT_EQ(At(Glyph(), 0), SHORTPOINT(99, 0));
  EXPECT_EQ(tool->arrow_held, 1);
  Press(Qt::Key_Left, 0, true);
  EXPECT_EQ(At(Glyph(), 0), SHORTPOINT(98, 1));
  SetKeyState(VK_UP, false);
  Release(Qt::Key_Left);
  EXPECT_EQ(tool->arrow_held, 0);
}

// Without a selection the arrows move the current point by the drag rules.
TEST_F(EditKeys, WithoutASelectionTheCurrentNodeMoves) {
  Start({Square()});
  canvas->SetCurrentElement(17, 2, 0, 0);
  Press(Qt::Key_Down);
  EXPECT_EQ(At(Glyph(), 2), SHORTPOINT(500, 399));
  EXPECT_EQ(At(Glyph(), 1), SHORTPOINT(500, 0));
  EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 1u);
}

TEST_F(EditKeys, PageKeysWalkTheNodesRound) {
  struct Case {
    const char* name;
    int32_t current;  // -1 none
    int qtKey;
    int32_t expected;
  } cases[] = {
      {"Page Down on the last node", 3, Qt::Key_PageDown, 0},
      {"Page Up on node 0", 0, Qt::Key_PageUp, 3},
      {"Page Down without a current node", -1, Qt::Key_PageDown, 0},
      {"Page Up without a current node", -1, Qt::Key_PageUp, 0},
      {"Page Down in the middle", 1, Qt::Key_PageDown, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({Square()});
    if (c.current >= 0) canvas->SetCurrentElement(17, c.current, 0, 0);
    Press(c.qtKey);
    EXPECT_EQ(Glyph()->currentIndex, c.expected);
    EXPECT_EQ(Glyph()->currentKind, 17);
    EXPECT_TRUE(UndoKinds().empty());
  }
}

// Tab cycles a curve node's on-curve point, incoming and outgoing handles;
// on a line node between lines it stays.
TEST_F(EditKeys, TabCyclesTheHandlesThatExist) {
  CONTOUR_SPEC s{{{0, 0}, {100, 200}, {300, 200}, {400, 0}, {400, -100}}, {'c', 'l'}, false};
  Start({s});
  canvas->SetCurrentElement(17, 1, 0, 0);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Glyph()->currentIndex, 1);
  EXPECT_EQ(Glyph()->currentPoint, 2);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Glyph()->currentPoint, 0);
  EXPECT_EQ(Glyph()->currentIndex, 1);
  canvas->SetCurrentElement(17, 2, 0, 0);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Glyph()->currentIndex, 2);
  EXPECT_EQ(Glyph()->currentPoint, 0);
}

// The element commands' states: node commands need node N; the connection
// commands follow N's selection and kind.
TEST_F(EditKeys, ElementCommandStatesFollowNodeN) {
  CONTOUR_SPEC s{{{0, 0}, {100, 200}, {300, 200}, {400, 0}, {400, -100}}, {'c', 'l'}, false};
  GLYPH* g = Start({s});
  g->GetNode(1)->header |= nSMOOTH;
  struct Case {
    const char* name;
    int32_t element;
    bool selectN;
    UINT id;
    int32_t enable, check;
  } cases[] = {
      {"no node: smooth", -1, false, 40141, 0, 0},
      {"no node: break", -1, false, 40156, 0, 0},
      {"no node: make first", -1, false, 40158, 0, 0},
      {"no node: select node", -1, false, 40149, 0, 0},
      {"no node: add anchor", -1, false, 40176, 0, 0},
      {"smooth curve node: smooth", 1, false, 40141, 1, 1},
      {"smooth curve node: sharp", 1, false, 40140, 1, 0},
      {"selected: smooth enabled, unchecked", 1, true, 40141, 1, 0},
      {"line between lines: sharp off", 2, false, 40140, 0, 0},
      {"node 0 is first", 0, false, 40158, 0, 0},
      {"node 2 is not first", 2, false, 40158, 1, 0},
      {"select node checked", 1, true, 40149, 1, 1},
      {"one selected: align points off", 1, true, 40193, 0, 0},
      {"an unlisted command stays on", 1, false, 40151, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->DeselectAll();
    if (c.selectN) g->GetNode(c.element)->header |= nSELECTED;
    tool->element_index = c.element;
    int32_t enable = -1, check = -1;
    tool->OnUpdateToolCommand(c.id, &enable, &check);
    EXPECT_EQ(enable, c.enable);
    EXPECT_EQ(check, c.check);
  }
}

// Without nodes, Page Up and Page Down hand a glyph of components to the
// component tool on its last and first component.
TEST_F(EditKeys, PageKeysOnAGlyphOfComponentsStartTheComponentTool) {
  const struct {
    int key;
    int32_t component;
  } cases[] = {{Qt::Key_PageUp, 2}, {Qt::Key_PageDown, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    GLYPH* g = Start({});
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    for (int32_t i = 0; i < 3; i++) {
      SEACDATA component;
      component.shift[0] = SHORTPOINT(int16_t(100 * i), 0);
      g->components->Append(&component, 1);
    }
    Press(c.key);
    auto* components = dynamic_cast<SEACTOOL*>(canvas->m_tool);
    ASSERT_NE(components, nullptr);
    EXPECT_EQ(components->selection, std::vector<int32_t>{c.component});
    EXPECT_TRUE(UndoKinds().empty());
  }
}

}  // namespace
