// The marker tools on a real glyph canvas: notes, anchors and the
// reference point follow the pointer; a right press deletes a note or an
// anchor and puts the reference point back; every change has one undo
// point taken before it.
#include "tools/edit/marker_tools.h"

#include "platform/host/modal_script.h"
#include "tests/tools/edit/subtool_fixture.h"
#include "ui/note_dlg.h"

namespace subtool_test {
namespace {

// A tool stacked on the recording tool that notes the results handed down.
class ResultTool : public canvas_test::RecordingTool {
 public:
  using RecordingTool::RecordingTool;
  // Records the code before passing it to the base class, so a test can read which results reached
  // the tool below.
  int32_t OnToolResult(int32_t code, void* data) override {
    Add("result " + std::to_string(code));
    return TOOL::OnToolResult(code, data);
  }
};

// Reads note 0's position in master m through Get().
const __POINT<int32_t, int32_t>& NotePosition(GLYPH* g, int32_t m) { return g->notes.Get().data[0].positions[m]; }

TEST_F(SubToolTest, ANoteClickedOrNudgedKeepsItsPlaceWithoutUndo) {
  // Moves of at most 3 pixels count as a click.
  for (int32_t d : {0, 3}) {
    SCOPED_TRACE(d);
    mainWindow.Clear();
    // Each case stacks a fresh NOTETOOL, and building it marks note 0 as the edited note.
    canvas->m_tool = new NOTETOOL(canvas, canvas->m_tool, 0);
    EXPECT_EQ(canvas->m_rasterizer.editedNote, 0);
    Move(ScreenX(60 + d), ScreenY(60 - d));
    Up(ScreenX(60 + d), ScreenY(60 - d));
    EXPECT_EQ(NotePosition(A(), 0), (__POINT<int32_t, int32_t>{60, 60}));
    EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).empty());
    // The release clears the edited note again.
    EXPECT_EQ(canvas->m_rasterizer.editedNote, -1);
    // The click opens the note: it becomes the canvas's current note.
    EXPECT_EQ(canvas->m_currentNote, &A()->notes.Edit().data[0]);
  }
}

TEST_F(SubToolTest, ANoteDraggedMovesInItsMasterUnderOneUndoPoint) {
  const std::vector<uint8_t> before = Bytes(A());
  canvas->m_tool = new NOTETOOL(canvas, canvas->m_tool, 0);
  Move(ScreenX(70), ScreenY(75));
  Move(ScreenX(90), ScreenY(95));
  Up(ScreenX(90), ScreenY(95));
  EXPECT_EQ(NotePosition(A(), 0), (__POINT<int32_t, int32_t>{90, 95}));
  // Only the shown master's position moved; master 1 keeps (65, 60).
  EXPECT_EQ(NotePosition(A(), 1), (__POINT<int32_t, int32_t>{65, 60}));
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  ASSERT_TRUE(UndoGlyph(0));
  // The single undo point was taken before the first change, so undoing it restores every byte.
  EXPECT_EQ(Bytes(A()), before);
}

TEST_F(SubToolTest, ShiftKeepsANoteOrAnAnchorOnItsAxes) {
  for (int kind = 0; kind < 2; kind++) {
    SCOPED_TRACE(kind);
    if (kind == 0) canvas->m_tool = new NOTETOOL(canvas, canvas->m_tool, 0);
    else canvas->m_tool = new ANCHORTOOL(canvas, canvas->m_tool, 0);
    const SHORTPOINT start = kind == 0 ? SHORTPOINT(60, 60) : SHORTPOINT(80, 120);
    // Mostly right, a little up: only the horizontal move is kept.
    Move(ScreenX(start.x + 40), ScreenY(start.y + 6), MK_LBUTTON | MK_SHIFT);
    Up(ScreenX(start.x + 40), ScreenY(start.y + 6));
    // The 6-unit vertical part of the move is dropped, so y stays at its start.
    if (kind == 0) EXPECT_EQ(NotePosition(A(), 0), (__POINT<int32_t, int32_t>{start.x + 40, start.y}));
    else EXPECT_EQ(A()->anchors->anchors.data[0].positions[0], (__POINT<int32_t, int32_t>{start.x + 40, start.y}));
  }
}

TEST_F(SubToolTest, ARightPressDeletesANoteAfterAnUndoPointEvenBeforeAnyMove) {
  const std::vector<uint8_t> before = Bytes(A());
  // The deleted note is the canvas's current note, so that pointer must be cleared too.
  canvas->m_currentNote = &A()->notes.Edit().data[0];
  canvas->m_tool = new NOTETOOL(canvas, canvas->m_tool, 0);
  RightDown(ScreenX(60), ScreenY(60));
  EXPECT_EQ(A()->notes.Get().count, 0);
  EXPECT_EQ(canvas->m_currentNote, nullptr);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  EXPECT_EQ(Count(QVGLYPH_CHANGED), 1u);
  ASSERT_TRUE(UndoGlyph(0));
  EXPECT_EQ(Bytes(A()), before);
  // After a move the move's undo point covers the deletion too.
  mainWindow.Clear();
  canvas->m_tool = new NOTETOOL(canvas, canvas->m_tool, 0);
  Move(ScreenX(90), ScreenY(90));
  RightDown(ScreenX(90), ScreenY(90));
  EXPECT_EQ(A()->notes.Get().count, 0);
  // A deletion after a move adds no second undo point.
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
}

TEST_F(SubToolTest, ARightClickNearANoteShowsItReadOnlyUpToFourPixelsAway) {
  struct CASE {
    int32_t dx, dy;
    bool shown;
  } const cases[] = {{0, 0, true}, {4, 0, true}, {-5, 0, true}, {5, 0, false}, {0, 5, false}, {0, -5, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    ClearModalRequests();
    // Cancel is queued so that the dialog, if it opens, closes at once.
    host_test::AnswerNextModal(IDCANCEL);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(ScreenX(60) + c.dx, ScreenY(60) + c.dy));
    bool noteShown = false;
    for (const ModalRequest& r : GetModalRequests())
      if (r.templateId == kNoteDialogTemplate) noteShown = true;
    EXPECT_EQ(noteShown, c.shown);
    // An answer that no dialog used is dropped before the next case.
    ClearModalAnswers();
  }
  // Cancelling the read-only dialog leaves the note in place.
  EXPECT_EQ(A()->notes.Get().count, 1);
}

TEST_F(SubToolTest, AnAnchorDroppedInAnotherMasterKeepsItsSinglePositionOnMasterZero) {
  // The view shows master 1, so only that master's anchor position may move.
  canvas->m_view.masterIndex = 1;
  auto* below = new ResultTool(canvas, canvas->m_tool, &calls);
  canvas->m_tool = below;
  auto* tool = new ANCHORTOOL(canvas, below, 0);
  canvas->m_tool = tool;
  EXPECT_EQ(tool->start_position, SHORTPOINT(85, 120));
  EXPECT_EQ(canvas->m_rasterizer.editedAnchor, 0);
  // Records from building the stack are dropped, so front() is the first result of the drag.
  calls.clear();
  Move(ScreenX(100), ScreenY(140));
  Up(ScreenX(100), ScreenY(140));
  const OTANCHOR& a = A()->anchors->anchors.data[0];
  EXPECT_EQ(a.positions[1], (__POINT<int32_t, int32_t>{100, 140}));
  // Master 0's position and the anchor's single x and y stay at (80, 120), apart from the start
  // position (85, 120) checked above.
  EXPECT_EQ(a.positions[0], (__POINT<int32_t, int32_t>{80, 120}));
  EXPECT_EQ(a.x.value, 80);
  EXPECT_EQ(a.y.value, 120);
  EXPECT_EQ(canvas->m_rasterizer.editedAnchor, -1);
  // The finished tool takes itself off and leaves the tool below on top.
  EXPECT_EQ(canvas->m_tool, static_cast<TOOL*>(below));
  EXPECT_EQ(calls.front(), "result 103");
  // The edit tool records the anchor's undo point before it makes the tool.
  EXPECT_TRUE(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).empty());
}

TEST_F(SubToolTest, ARightPressDeletesTheAnchorAndTellsTheAnchorsPanel) {
  auto* below = new ResultTool(canvas, canvas->m_tool, &calls);
  canvas->m_tool = below;
  canvas->m_tool = new ANCHORTOOL(canvas, below, 0);
  calls.clear();
  RightDown(ScreenX(80), ScreenY(120));
  EXPECT_EQ(A()->anchors->anchors.count, 0);
  const auto notes = mainWindow.MessagesOf(QVFRAME_NOTIFY);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().wparam, 2015u);
  EXPECT_EQ(notes.back().lparam, reinterpret_cast<LPARAM>(frame.GetSafeHwnd()));
  EXPECT_EQ(calls.front(), "result 103");
  EXPECT_EQ(canvas->m_tool, static_cast<TOOL*>(below));
}

TEST_F(SubToolTest, TheReferencePointMovesLiveAndARightPressPutsItBack) {
  const std::vector<uint8_t> before = Bytes(A());
  canvas->m_tool = new ZEROTOOL(canvas, canvas->m_tool);
  Move(ScreenX(30), ScreenY(25));
  EXPECT_EQ(A()->rpoint, SHORTPOINT(30, 25));  // live, during the drag
  Move(ScreenX(44), ScreenY(33));
  // A double click during the drag changes nothing.
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ScreenX(44), ScreenY(33)));
  Up(ScreenX(44), ScreenY(33));
  EXPECT_EQ(A()->rpoint, SHORTPOINT(44, 33));
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  ASSERT_TRUE(UndoGlyph(0));
  EXPECT_EQ(Bytes(A()), before);

  // A second ZEROTOOL starts from the undone state.
  mainWindow.Clear();
  canvas->m_tool = new ZEROTOOL(canvas, canvas->m_tool);
  Move(ScreenX(70), ScreenY(70));
  RightDown(ScreenX(70), ScreenY(70));
  // The right press puts back the position from before the move and gives up the mouse capture.
  EXPECT_EQ(A()->rpoint, SHORTPOINT(10, 10));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SubToolTest, MarkersSnapToTheGrid) {
  canvas->m_view.layers |= 0x80000;  // the grid shown
  canvas->m_view.layers2 = 0x8;      // and snapped to
  // With a grid step of 50 both ways, (48, 102) snaps to the nearest multiples, (50, 100).
  canvas->m_view.extent = SHORTPOINT(50, 50);
  canvas->m_tool = new ZEROTOOL(canvas, canvas->m_tool);
  Move(ScreenX(48), ScreenY(102));
  Up(ScreenX(48), ScreenY(102));
  EXPECT_EQ(A()->rpoint, SHORTPOINT(50, 100));
}

}  // namespace
}  // namespace subtool_test
