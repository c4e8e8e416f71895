// Program runs over a font's glyphs: the messages the views get, the undo
// step, the question before large runs, Cancel, and the open fonts.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/geometric/geometric_actions.h"
#include "actions/metrics/metrics_actions.h"
#include "actions/run/program_run.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/modal_script.h"
#include "tests/actions/typed_action.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support/recording_window.h"
#include "tests/support_host/host_harness.h"
#include "ui/progress.h"

namespace {

using action_test::Box;
using action_test::Make;
using glyph_test::AddSquare;
using host_test::AnswerDialog;

// Id of the question asked before a large run; tests queue their answer under it with AnswerDialog
// before calling RunProgram.
constexpr uint32_t kQuestion = 555;

// Serializes the glyph with WriteUndoSnapshot and copies the number of bytes it reports, so two
// states of a glyph compare with ==. The unique_ptr frees the returned block with delete[].
std::vector<uint8_t> Bytes(const GLYPH* g) {
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block(WriteUndoSnapshot(nullptr, g, &length));
  return std::vector<uint8_t>(block.get(), block.get() + length);
}

class ProgramRun : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    SetMainWindow(main.GetHandle());
    // The main frame's part: a glyph saved for undo goes into its font's
    // buffer.
    main.OnMessage([this](const RecordingWindow::Message& m) {
      // wparam is the glyph index. The font member is read when the message arrives, so a case
      // that replaces the font saves into the new one. Without this handler no undo state would
      // exist.
      if (m.message == QVGLYPH_SAVEUNDO)
        font->undo->SaveState(font.get(), font->GetGlyph(int32_t(m.wparam)), int32_t(m.wparam), UNDO_KIND_PLAIN);
    });
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    HostTest::TearDown();
  }
  // n one-master squares, x 100 .. 400.
  void AddSquares(int32_t n) {
    // The font's glyph array takes each pointer. A later test deletes an entry and replaces it
    // directly.
    for (int32_t i = 0; i < n; i++) {
      GLYPH* g = new GLYPH(1);
      AddSquare(*g, 100, 0, 300);
      g->advance[0] = SHORTPOINT(500, 0);
      font->glyphs->Append(&g, 1);
    }
  }
  std::vector<int32_t> All() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < font->GlyphCount(); i++) out.push_back(i);
    return out;
  }
  // The first two fields move x and y: "5 0 0" takes the left edge from 100 to 105.
  static void AddShift(TRANSFORM_PROGRAM& program, const char* params) {
    program.push_back(Make<ACTION_SHIFT>(params));
  }
  int32_t Left(int32_t g) const { return Box(*font->GetGlyph(g), 0).left; }
  // QVFRAME_LOCKUI is left out, so the sequence does not depend on how often the interface is
  // locked.
  std::vector<UINT> Sequence() const {
    std::vector<UINT> out;
    for (const auto& m : main.Messages())
      if (m.message != QVFRAME_LOCKUI) out.push_back(m.message);
    return out;
  }

  RecordingWindow main;
  std::unique_ptr<FONT> font = std::make_unique<FONT>(0);
};

// Three shifts of 10 take the left edge to 130, yet the views see one batch for the glyph, with
// one SAVEUNDO and one BATCHITEM, not one set per action.
TEST_F(ProgramRun, OneGlyphThreeActionsTellsTheViewsOnceEach) {
  AddSquares(1);
  TRANSFORM_PROGRAM program;
  for (int32_t k = 0; k < 3; k++) AddShift(program, "10 0 0");
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), {0}, -1, true, nullptr}), kRunDone);
  EXPECT_EQ(Left(0), 130);
  EXPECT_EQ(Sequence(), (std::vector<UINT>{QVGLYPH_BATCHBEGIN, QVGLYPH_SAVEUNDO, QVGLYPH_BATCHITEM,
                                           QVGLYPH_BATCHEND}));
  EXPECT_NE(font->modified, 0);
}

// 31 glyphs get one BATCHITEM each and a BATCHEND. 32 and more get a single QVGLYPH_UPDATE with
// wparam -1 instead. 128 glyphs run without the question, while 129 (next test) ask. 500 glyphs
// ask and give up undo: no SAVEUNDO is sent and no older state is left.
TEST_F(ProgramRun, GlyphCountsChooseUpdatesUndoAndTheQuestion) {
  struct Case {
    int32_t glyphs;
    int32_t items;    // QVGLYPH_BATCHITEM messages
    bool wholeFont;   // ends with QVGLYPH_UPDATE -1 rather than BATCHEND
    bool asks;
    bool undoable;
  } cases[] = {
      {31, 31, false, false, true},
      {32, 0, true, false, true},
      {128, 0, true, false, true},
      {500, 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphs);
    // A fresh font for each case. The loop below saves glyphs 0, 100, 200 and so on, which is one
    // state for 31 glyphs and five for 500.
    font = std::make_unique<FONT>(0);
    AddSquares(c.glyphs);
    // An older state of each glyph, which a large run drops.
    for (int32_t g = 0; g < c.glyphs; g += 100) font->undo->SaveState(font.get(), font->GetGlyph(g), g, UNDO_KIND_PLAIN);
    // Only this case's messages and dialog requests are counted.
    main.Clear();
    ClearModalRequests();
    if (c.asks) AnswerDialog(kQuestion, IDOK);
    TRANSFORM_PROGRAM program;
    AddShift(program, "5 0 0");
    EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), All(), -1, true, nullptr}), kRunDone);
    EXPECT_EQ(Left(c.glyphs - 1), 105);
    EXPECT_EQ(int32_t(main.MessagesOf(QVGLYPH_BATCHITEM).size()), c.items);
    EXPECT_EQ(main.MessagesOf(QVGLYPH_BATCHEND).size(), c.wholeFont ? 0u : 1u);
    const auto updates = main.MessagesOf(QVGLYPH_UPDATE);
    ASSERT_EQ(updates.size(), c.wholeFont ? 1u : 0u);
    if (c.wholeFont) {
      EXPECT_EQ(updates[0].wparam, WPARAM(-1));
    }
    EXPECT_EQ(GetModalRequests().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(int32_t(main.MessagesOf(QVGLYPH_SAVEUNDO).size()), c.undoable ? c.glyphs : 0);
    EXPECT_EQ(font->undo->CanUndo(0), c.undoable);
  }
}

// 129 glyphs, one over 128, bring the question. Cancel returns kRunDeclined: no glyph moved,
// modified is still 0 and no message was sent at all, so the question comes before anything else.
TEST_F(ProgramRun, DecliningTheQuestionChangesNothing) {
  AddSquares(129);
  AnswerDialog(kQuestion, IDCANCEL);
  TRANSFORM_PROGRAM program;
  AddShift(program, "5 0 0");
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), All(), -1, true, nullptr}), kRunDeclined);
  for (int32_t g = 0; g < 129; g++) ASSERT_EQ(Left(g), 100);
  EXPECT_EQ(font->modified, 0);
  EXPECT_TRUE(main.Messages().empty());
}

// The width action on base glyph 0 changes composite glyph 1 too, though glyph 1 is not selected.
// One undo on glyph 2 must then bring back all four glyphs.
TEST_F(ProgramRun, OneUndoBringsBackEveryGlyphAndTheCompositesMovedBack) {
  // Glyph 0 is a base that glyph 1 places; 2 and 3 are plain squares.
  AddSquares(4);
  GLYPH* composite = font->GetGlyph(1);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA part;
  part.glyphIndex = 0;
  composite->components->Append(&part, 1);
  std::vector<std::vector<uint8_t>> before;
  for (int32_t g = 0; g < 4; g++) before.push_back(Bytes(font->GetGlyph(g)));
  TRANSFORM_PROGRAM program;
  program.push_back(Make<ACTION_WIDTH>("600 0 0"));  // centres the base: the composite moves back
  AddShift(program, "7 3 0");
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), {0, 2, 3}, -1, true, nullptr}), kRunDone);
  EXPECT_EQ(ActionUndoGroup(), 0);
  ASSERT_NE(Bytes(font->GetGlyph(1)), before[1]);
  EXARRAY<int32_t> others;
  // Undo hands back glyph 2's restored copy for the caller to place, so the test deletes the old
  // glyph and puts the copy in its slot. others lists 3 glyphs, the other three, and the loop
  // finds them restored without the test placing them.
  GLYPH* restored = font->undo->Undo(font.get(), font->GetGlyph(2), 2, nullptr, &others);
  ASSERT_NE(restored, nullptr);
  delete font->glyphs->data[2];
  font->glyphs->data[2] = restored;
  EXPECT_EQ(others.count, 3);
  for (int32_t g = 0; g < 4; g++) EXPECT_EQ(Bytes(font->GetGlyph(g)), before[size_t(g)]) << g;
}

// The first shift goes over every glyph before the second starts. Cancel set while glyph 20 is
// saved lets glyph 20 finish, stops before glyph 21, and the second shift reaches no glyph, so
// every bottom stays at 0. The run still sends its one whole-font update and leaves the progress
// depth at 0.
TEST_F(ProgramRun, CancelDuringTheFirstActionLeavesTheSecondUnapplied) {
  AddSquares(50);
  // Cancel is pressed while glyph 20 is being saved; the run stops before
  // the next glyph.
  main.OnMessage([this](const RecordingWindow::Message& m) {
    if (m.message == QVGLYPH_SAVEUNDO) {
      // Saves the state as the fixture's handler does, then sets the cancel flag on the progress
      // window if one is open.
      font->undo->SaveState(font.get(), font->GetGlyph(int32_t(m.wparam)), int32_t(m.wparam), UNDO_KIND_PLAIN);
      if (m.wparam == 20 && ProgressWindow() != nullptr) ProgressWindow()->m_cancelled = 1;
    }
  });
  TRANSFORM_PROGRAM program;
  AddShift(program, "5 0 0");
  AddShift(program, "0 9 0");
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), All(), -1, true, nullptr}), kRunCancelled);
  for (int32_t g = 0; g < 50; g++) {
    EXPECT_EQ(Left(g), g <= 20 ? 105 : 100) << g;
    const SHORTRECT box = Box(*font->GetGlyph(g), 0);
    EXPECT_EQ(std::min(box.top, box.bottom), 0) << g;
  }
  // The views are still told.
  EXPECT_EQ(main.MessagesOf(QVGLYPH_UPDATE).size(), 1u);
  EXPECT_EQ(ProgressDepth(), 0);
}

// With master 1, only master 1 moves 10 and master 0 stays. Master -1 then moves both, so master 1
// ends 20 past where it started.
TEST_F(ProgramRun, MasterArgumentReachesEveryAction) {
  GLYPH* g = new GLYPH(2);
  AddSquare(*g, 100, 0, 300);
  font->glyphs->Append(&g, 1);
  TRANSFORM_PROGRAM program;
  AddShift(program, "10 0 0");
  const int32_t left0 = Box(*g, 0).left;
  const int32_t left1 = Box(*g, 1).left;
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), {0}, 1, true, nullptr}), kRunDone);
  EXPECT_EQ(Box(*g, 0).left, left0);
  EXPECT_EQ(Box(*g, 1).left, left1 + 10);
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), {0}, -1, true, nullptr}), kRunDone);
  EXPECT_EQ(Box(*g, 0).left, left0 + 10);
  EXPECT_EQ(Box(*g, 1).left, left1 + 20);
}

// An empty program and an empty selection both give kRunNothing, with the font not modified and no
// message sent.
TEST_F(ProgramRun, NothingToRunTouchesNothing) {
  AddSquares(2);
  TRANSFORM_PROGRAM empty;
  EXPECT_EQ(RunProgram(empty, PROGRAM_RUN{font.get(), All(), -1, true, nullptr}), kRunNothing);
  TRANSFORM_PROGRAM program;
  AddShift(program, "5 0 0");
  EXPECT_EQ(RunProgram(program, PROGRAM_RUN{font.get(), {}, -1, true, nullptr}), kRunNothing);
  EXPECT_EQ(font->modified, 0);
  EXPECT_TRUE(main.Messages().empty());
}

// Cells 0 to 4 hold glyphs 2, none, 0, 3, 2. Glyphs come back sorted, once each, without the empty
// cell, so 0..4 gives 0, 2, 3. A first cell past the last, or below 0, gives none. A last cell
// past the end stops at cell 4, so 3..1000 reads glyphs 3 and 2 and returns 2, 3.
TEST_F(ProgramRun, CellsGiveTheirGlyphsOnceEachInGlyphOrder) {
  AddSquares(4);
  font->mode = 1;  // cells hold glyph indexes
  const int32_t cells[] = {2, 0xffff, 0, 3, 2};
  font->cells->count = 0;
  font->cells->Append(cells, 5);
  font->cells_valid = 1;
  const std::vector<uint32_t> none = {0};
  // Bit i of the first word selects cell i: here cells 1 and 3.
  const std::vector<uint32_t> someCells = {(1u << 1) | (1u << 3)};
  struct Case {
    int32_t first, last;
    const std::vector<uint32_t>* selection;
    std::vector<int32_t> glyphs;
  } cases[] = {
      {0, 4, nullptr, {0, 2, 3}},
      {0, 4, &none, {0, 2, 3}},        // no bit set: every cell of the range
      {0, 4, &someCells, {3}},         // the empty cell 1 gives nothing
      {3, 1000, nullptr, {2, 3}},      // past the last cell
      {2, 1, nullptr, {}},
      {-1, 4, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    EXPECT_EQ(GlyphsOfCells(*font, c.first, c.last, c.selection), c.glyphs);
  }
}

// One question covers both fonts in each call. Cancel leaves both fonts as they were. OK moves
// every master of the glyph in each font by 10, marks both fonts modified and sends one whole-font
// update per font.
TEST_F(ProgramRun, OpenFontsAskOnceThenEveryMasterOfEveryGlyphMoves) {
  FONT_LIST fonts;
  for (int32_t k = 0; k < 2; k++) {
    auto f = std::make_unique<FONT>(0);
    GLYPH* g = new GLYPH(2);
    AddSquare(*g, 100, 0, 300);
    f->glyphs->Append(&g, 1);
    f->undo->SaveState(f.get(), g, 0, UNDO_KIND_PLAIN);
    fonts.Add(f.release(), nullptr);
  }
  // Both fonts are built alike, so font 0's master 1 edge serves for font 1 as well.
  const int32_t left1 = Box(*fonts.GetFont(0)->GetGlyph(0), 1).left;
  TRANSFORM_PROGRAM program;
  AddShift(program, "10 0 0");
  AnswerDialog(kQuestion, IDCANCEL);
  EXPECT_EQ(RunProgramOnOpenFonts(program, fonts, nullptr), kRunDeclined);
  EXPECT_EQ(fonts.GetFont(0)->modified, 0);
  EXPECT_EQ(Box(*fonts.GetFont(0)->GetGlyph(0), 0).left, 100);

  AnswerDialog(kQuestion, IDOK);
  EXPECT_EQ(RunProgramOnOpenFonts(program, fonts, nullptr), kRunDone);
  for (int32_t k = 0; k < 2; k++) {
    SCOPED_TRACE(k);
    const GLYPH* g = fonts.GetFont(k)->GetGlyph(0);
    EXPECT_EQ(Box(*g, 0).left, 110);
    EXPECT_EQ(Box(*g, 1).left, left1 + 10);
    EXPECT_NE(fonts.GetFont(k)->modified, 0);
    EXPECT_FALSE(fonts.GetFont(k)->undo->CanUndo(0));  // older states would undo it in part
  }
  EXPECT_EQ(main.MessagesOf(QVGLYPH_UPDATE).size(), 2u);
}

}  // namespace
