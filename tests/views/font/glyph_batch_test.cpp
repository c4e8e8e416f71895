// The font window's per-glyph commands on a real window: the messages of
// the driver for each batch size, the large-selection question, Cancel in
// the progress window, one change per glyph however many cells show it,
// undo of every touched glyph, and the commands' enabled states.
#include <memory>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/hints.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/msg_dialogs.h"
#include "ui/progress.h"
#include "views/font/glyph_batch.h"
#include "views/glyph/edit_commands.h"
#include "views/glyph/glyph_undo.h"
#include "outline/fitting/simplify_path.h"
#include "outline/stroke/change_weight.h"

namespace font_frame_test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes SnapshotOf(const GLYPH* g) {
  BYTESTREAM s;
  s.growable = 1;
  EXPECT_EQ(g->WriteSnapshot(s), 1);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

std::vector<Bytes> SnapshotsOf(const FONT& font) {
  std::vector<Bytes> out;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) out.push_back(SnapshotOf(font.GetGlyph(i)));
  return out;
}

bool HasPoint(const GLYPH* g, int32_t x, int32_t y) {
  for (int32_t i = 0; i < g->nodeCount; ++i)
    if (g->GetNode(i)->Points()[0] == SHORTPOINT(x, y)) return true;
  return false;
}

bool Enabled(FCHART* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(ui.DoUpdate(frame, 0));
  return ui.m_enabled;
}

// n boxes named g0, g1, ..., each a little wider than the one before, so
// that a flip about the box's centre changes every point.
std::unique_ptr<FONT> Boxes(int32_t n) {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = "g" + std::to_string(i);
    glyphs.push_back(Box(name.c_str(), {}, 10, 0, 100 + i, 300));
  }
  // A point off the box's axis, so that the flip moves it.
  for (GLYPH* g : glyphs) g->AddNode(rich_font::Node(1, nLINE, 30, 20).Node());
  return MakeFont("Boxes", glyphs);
}

class GlyphBatchTest : public FontFrameTest {
 protected:
  void SetUp() override {
    FontFrameTest::SetUp();
    main.keepsUndo = true;
    // The progress depth at each undo point; Cancel pressed at the chosen one.
    main.onAnswer = [this](UINT message, WPARAM, LPARAM) {
      if (message != QVGLYPH_SAVEUNDO) return;
      depthAtUndo.push_back(ProgressDepth());
      if (++undoPoints == cancelAfterUndoPoints && ProgressWindow() != nullptr)
        ProgressWindow()->Control<CButton>(IDC_PROGRESS_CANCEL)->Click();
    };
  }
  void TearDown() override {
    ProgressDestroy();
    FontFrameTest::TearDown();
  }
  // Opens a font window on the font with every cell selected.
  FCHART* OpenAllSelected(std::unique_ptr<FONT> font) {
    FCHART* frame = Open(AddFont(std::move(font)));
    frame->GetChart()->SelectRange(0, frame->GetChart()->cell_count - 1);
    return frame;
  }
  std::vector<std::pair<UINT, int32_t>> BatchLog() const {
    std::vector<std::pair<UINT, int32_t>> out;
    for (const Sent& s : main.sent)
      if (s.message == QVGLYPH_SAVEUNDO || s.message == QVGLYPH_BATCHBEGIN || s.message == QVGLYPH_BATCHEND ||
          s.message == QVGLYPH_BATCHITEM || s.message == QVGLYPH_UPDATE)
        out.push_back({s.message, int32_t(s.wparam)});
    return out;
  }
  int32_t cancelAfterUndoPoints = -1;
  int32_t undoPoints = 0;
  std::vector<int32_t> depthAtUndo;
};

// The log the driver should write for n glyphs that all qualify.
std::vector<std::pair<UINT, int32_t>> ExpectedLog(int32_t n) {
  std::vector<std::pair<UINT, int32_t>> out;
  if (n >= kBatchProgressFrom) out.push_back({QVGLYPH_BATCHBEGIN, 0});
  for (int32_t i = 0; i < n; ++i) {
    if (n <= kBatchUndoLimit) out.push_back({QVGLYPH_SAVEUNDO, i});
    if (n < kBatchWholeUpdateFrom) out.push_back({QVGLYPH_BATCHITEM, i});
  }
  if (n >= kBatchWholeUpdateFrom) out.push_back({QVGLYPH_UPDATE, -1});
  if (n >= kBatchProgressFrom) out.push_back({QVGLYPH_BATCHEND, 0});
  return out;
}

TEST_F(GlyphBatchTest, EachBatchSizeSendsItsMessagesAndUndoRestoresEveryGlyph) {
  struct Case {
    int32_t glyphs;
    bool progress;
  } cases[] = {{4, false}, {31, true}, {32, true}, {40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphs);
    fonts.clear();
    main.fonts.clear();
    FCHART* frame = OpenAllSelected(Boxes(c.glyphs));
    FONT* font = frame->GetFont();
    const std::vector<Bytes> before = SnapshotsOf(*font);
    main.sent.clear();
    depthAtUndo.clear();
    frame->SendMessage(WM_COMMAND, ID_BATCH_HMIRROR, 0);
    EXPECT_EQ(BatchLog(), ExpectedLog(c.glyphs));
    ASSERT_EQ(depthAtUndo.size(), size_t(c.glyphs));
    EXPECT_EQ(depthAtUndo[0], c.progress ? 1 : 0);
    EXPECT_EQ(ProgressDepth(), 0);
    EXPECT_EQ(font->modified, 1);
    for (int32_t i = 0; i < c.glyphs; ++i) {
      EXPECT_NE(SnapshotOf(font->GetGlyph(i)), before[size_t(i)]) << i;
      EXPECT_EQ(font->GetGlyph(i)->modified, 1);
    }
    // The flipped box keeps its extent: x' = left + right - x about the centre.
    EXPECT_TRUE(HasPoint(font->GetGlyph(0), 10 + 100 - 30, 20));
    EXPECT_TRUE(Enabled(frame, ID_EDIT_UNDO));
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(SnapshotsOf(*font), before);
    frame->DestroyWindow();
  }
}

TEST_F(GlyphBatchTest, AboveTheUndoLimitTheUserIsAskedAndNoSnapshotsAreKept) {
  FCHART* frame = OpenAllSelected(Boxes(200));
  FONT* font = frame->GetFont();
  // An older step of glyph 7 is dropped when the batch runs.
  font->undo->SaveState(font, font->GetGlyph(7), 7, 0);
  ASSERT_TRUE(font->undo->CanUndo(7));
  const std::vector<Bytes> before = SnapshotsOf(*font);
  // No: nothing changes and nothing is sent.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_BATCH_VMIRROR, 0);
  EXPECT_TRUE(BatchLog().empty());
  EXPECT_EQ(SnapshotsOf(*font), before);
  EXPECT_TRUE(font->undo->CanUndo(7));
  // Yes: every glyph changes, without undo points.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  frame->SendMessage(WM_COMMAND, ID_BATCH_VMIRROR, 0);
  EXPECT_EQ(BatchLog(), ExpectedLog(200));
  EXPECT_FALSE(font->undo->CanUndo(7));
  EXPECT_NE(SnapshotOf(font->GetGlyph(199)), before[199]);
  frame->DestroyWindow();
}

TEST_F(GlyphBatchTest, CancelStopsAfterTheGlyphInHandAndKeepsTheDoneOnesUndoable) {
  FCHART* frame = OpenAllSelected(Boxes(40));
  FONT* font = frame->GetFont();
  const std::vector<Bytes> before = SnapshotsOf(*font);
  cancelAfterUndoPoints = 10;
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_BATCH_REVERSE_ALL, 0);
  cancelAfterUndoPoints = -1;
  // Ten glyphs changed, the batch closed normally.
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 10u);
  EXPECT_EQ(main.Of(QVGLYPH_BATCHBEGIN).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_BATCHEND).size(), 1u);
  EXPECT_EQ(ProgressDepth(), 0);
  for (int32_t i = 0; i < 40; ++i)
    EXPECT_EQ(SnapshotOf(font->GetGlyph(i)) == before[size_t(i)], i >= 10) << i;
  frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  EXPECT_EQ(SnapshotsOf(*font), before);
  frame->DestroyWindow();
}

TEST_F(GlyphBatchTest, AGlyphShownInTwoSelectedCellsChangesOnce) {
  // "A" carries U+0041 and U+0061: two cells of the code page.
  FCHART* frame = Open(AddFont(MakeFont("Two", {Box("A", {0x41, 0x61}, 10, 0, 200, 300), Box("B", {0x42})})));
  FONT* font = frame->GetFont();
  font->GetGlyph(0)->AddNode(rich_font::Node(1, nLINE, 30, 20).Node());
  frame->SendMessage(WM_COMMAND, ID_FONT_MODE_PAGES, 0);
  host_test::RunUntilIdle();
  ASSERT_EQ(font->mode, kModePages);
  CFontChart* chart = frame->GetChart();
  chart->ClearSelection();
  int32_t cells = 0;
  for (int32_t c = 0; c < chart->cell_count; ++c)
    if (font->CellToGlyph(c) == 0) {
      chart->SetSelected(c, true);
      ++cells;
    }
  ASSERT_EQ(cells, 2);
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_BATCH_HMIRROR, 0);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_BATCHITEM).size(), 1u);
  EXPECT_TRUE(HasPoint(font->GetGlyph(0), 10 + 200 - 30, 20));
  frame->DestroyWindow();
}

TEST_F(GlyphBatchTest, CommandsAreEnabledByThePartsOfTheSelectedGlyphs) {
  // 0: a box; 1: no nodes, a mask and a horizontal hint; 2: a box in its
  // exchanged state (its nodes in the mask's place, no mask in the
  // outline's); 3: a composite.
  GLYPH* bare = new GLYPH(1);
  bare->SetName("bare", 0);
  bare->mask = std::make_unique<CONTOUR>(1);
  bare->hints = std::make_unique<GLYPH_HINTS>(1);
  bare->hints->horizontalHints = std::make_unique<EXARRAY<SHINT>>();
  SHINT hint(100, 50);
  bare->hints->horizontalHints->Append(&hint, 1);
  GLYPH* swapped = Box("swapped", {});
  swapped->SwapWithMask(0);
  ASSERT_EQ(swapped->maskEditing, 1);
  GLYPH* composite = new GLYPH(1);
  composite->SetName("composite", 0);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  composite->components->Append(&component, 1);
  FCHART* frame = Open(AddFont(MakeFont("Parts", {Box("box", {}), bare, swapped, composite})));
  CFontChart* chart = frame->GetChart();
  struct Case {
    UINT id;
    std::vector<bool> enabledOn;  // with nothing selected, then with each glyph alone
  } cases[] = {
      {ID_BATCH_HMIRROR, {false, true, false, true, false}},
      {ID_BATCH_REVERSE_ALL, {false, true, false, true, false}},
      {ID_BATCH_MASK_CLEAR, {false, false, true, false, false}},
      {ID_BATCH_EXCHANGE_MASK, {false, true, true, true, false}},
      {ID_BATCH_DECOMPOSE, {false, false, false, false, true}},
      {ID_BATCH_HINTS_REMOVE_H, {false, false, true, false, false}},
      {ID_BATCH_HINTS_REMOVE_V, {false, false, false, false, false}},
      {ID_BATCH_TO_SPLINES, {false, false, false, false, false}},
      {32816 /* autohinting: not in the program yet */, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    chart->ClearSelection();
    EXPECT_EQ(Enabled(frame, c.id), c.enabledOn[0]);
    for (int32_t g = 0; g < 4; ++g) {
      chart->ClearSelection();
      chart->SetSelected(g, true);
      EXPECT_EQ(Enabled(frame, c.id), c.enabledOn[size_t(g) + 1]) << g;
    }
  }
  frame->DestroyWindow();
}

TEST_F(GlyphBatchTest, HorizontalHintRemovalKeepsTheVerticalHintsAndTheRecord) {
  GLYPH* g = Box("hinted", {});
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  g->hints->horizontalHints = std::make_unique<EXARRAY<SHINT>>();
  g->hints->verticalHints = std::make_unique<EXARRAY<SHINT>>();
  SHINT hint(100, 50);
  g->hints->horizontalHints->Append(&hint, 1);
  g->hints->verticalHints->Append(&hint, 1);
  GLYPH* onlyVertical = Box("vertical", {});
  onlyVertical->hints = std::make_unique<GLYPH_HINTS>(1);
  onlyVertical->hints->verticalHints = std::make_unique<EXARRAY<SHINT>>();
  onlyVertical->hints->verticalHints->Append(&hint, 1);
  FCHART* frame = OpenAllSelected(MakeFont("Hints", {g, onlyVertical}));
  FONT* font = frame->GetFont();
  const Bytes untouched = SnapshotOf(font->GetGlyph(1));
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_BATCH_HINTS_REMOVE_H, 0);
  ASSERT_NE(font->GetGlyph(0)->hints, nullptr);
  EXPECT_EQ(font->GetGlyph(0)->hints->horizontalHints->count, 0);
  EXPECT_EQ(font->GetGlyph(0)->hints->verticalHints->count, 1);
  // The glyph with vertical hints only fails the test: no undo point, unchanged.
  EXPECT_EQ(SnapshotOf(font->GetGlyph(1)), untouched);
  ASSERT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO)[0].wparam, 0u);
  // Both directions: the record goes.
  frame->SendMessage(WM_COMMAND, ID_BATCH_HINTS_REMOVE, 0);
  EXPECT_EQ(font->GetGlyph(0)->hints, nullptr);
  EXPECT_EQ(font->GetGlyph(1)->hints, nullptr);
  frame->DestroyWindow();
}

// The dialogs of Change Weight and Clean Up Paths, faked: each records the
// glyph it was shown and answers with its settings, or cancels.
int32_t promptCalls = 0;
int32_t promptGlyph = -2;
bool promptAccepts = true;

bool FakeWeight(CWnd*, FONT*, int32_t glyph, CHANGE_WEIGHT_SETTINGS& settings) {
  ++promptCalls;
  promptGlyph = glyph;
  settings.amount = 20;
  settings.keepHeight = 0;
  settings.keepWidth = 0;
  return promptAccepts;
}

bool FakeCleanUp(CWnd*, FONT*, int32_t glyph, CLEAN_UP_SETTINGS& settings) {
  ++promptCalls;
  promptGlyph = glyph;
  settings.simplify = 1;
  settings.insertExtremes = 0;
  settings.precision = 4;
  return promptAccepts;
}

// A box from (0, 0) to (400, 400) with nine nodes along each edge.
GLYPH* DenseBox(const char* name) {
  GLYPH* g = new GLYPH(1);
  g->SetName(name, 0);
  const int32_t corners[5][2] = {{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}};
  for (int32_t e = 0; e < 4; e++)
    for (int32_t k = 0; k < 10; k++) {
      const int32_t x = corners[e][0] + (corners[e + 1][0] - corners[e][0]) * k / 10;
      const int32_t y = corners[e][1] + (corners[e + 1][1] - corners[e][1]) * k / 10;
      g->AddNode(rich_font::Node(1, e == 0 && k == 0 ? nMOVE : nLINE, x, y).Node());
    }
  g->advance[0] = SHORTPOINT(500, 0);
  return g;
}

class OutlineDialogBatch : public GlyphBatchTest {
 protected:
  void SetUp() override {
    GlyphBatchTest::SetUp();
    promptCalls = 0;
    promptGlyph = -2;
    promptAccepts = true;
  }
  void TearDown() override {
    SetChangeWeightPrompt(nullptr);
    SetCleanUpPrompt(nullptr);
    GlyphBatchTest::TearDown();
  }
  static SHORTRECT BoxOf(const GLYPH* g) {
    SHORTRECT r;
    g->GetBoundingBox(0, r, nullptr, 0.0, 0);
    return r;
  }
};

TEST_F(OutlineDialogBatch, DisabledWithoutTheirDialogs) {
  FCHART* frame = OpenAllSelected(MakeFont("Boxes", {Box("a", {}), Box("b", {})}));
  EXPECT_FALSE(Enabled(frame, ID_BATCH_CHANGE_WEIGHT));
  EXPECT_FALSE(Enabled(frame, ID_BATCH_CLEAN_UP));
  SetChangeWeightPrompt(FakeWeight);
  SetCleanUpPrompt(FakeCleanUp);
  EXPECT_TRUE(Enabled(frame, ID_BATCH_CHANGE_WEIGHT));
  EXPECT_TRUE(Enabled(frame, ID_BATCH_CLEAN_UP));
  frame->GetChart()->ClearSelection();
  EXPECT_FALSE(Enabled(frame, ID_BATCH_CHANGE_WEIGHT));
  frame->DestroyWindow();
}

TEST_F(OutlineDialogBatch, ChangeWeightAsksOnceThenChangesEverySelectedGlyph) {
  SetChangeWeightPrompt(FakeWeight);
  FCHART* frame = OpenAllSelected(MakeFont("Boxes", {Box("a", {}, 50, 0, 450, 650), Box("b", {}, 0, 0, 300, 300)}));
  FONT* font = frame->GetFont();
  frame->GetChart()->current_cell = 1;
  // Cancel in the dialog changes nothing.
  promptAccepts = false;
  const std::vector<Bytes> before = SnapshotsOf(*font);
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_BATCH_CHANGE_WEIGHT, 0);
  EXPECT_EQ(promptCalls, 1);
  EXPECT_EQ(SnapshotsOf(*font), before);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  promptAccepts = true;
  frame->SendMessage(WM_COMMAND, ID_BATCH_CHANGE_WEIGHT, 0);
  EXPECT_EQ(promptCalls, 2);
  EXPECT_EQ(promptGlyph, 1);
  // Each outline grows by half the amount on every side.
  EXPECT_EQ(BoxOf(font->GetGlyph(0)), SHORTRECT(40, -10, 460, 660));
  EXPECT_EQ(BoxOf(font->GetGlyph(1)), SHORTRECT(-10, -10, 310, 310));
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 2u);
  frame->DestroyWindow();
}

TEST_F(OutlineDialogBatch, CleanUpSimplifiesEverySelectedGlyphKeepingItsShape) {
  SetCleanUpPrompt(FakeCleanUp);
  FCHART* frame = OpenAllSelected(MakeFont("Dense", {DenseBox("a"), DenseBox("b")}));
  FONT* font = frame->GetFont();
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_BATCH_CLEAN_UP, 0);
  EXPECT_EQ(promptCalls, 1);
  for (int32_t i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    const GLYPH* g = font->GetGlyph(i);
    EXPECT_LT(g->nodeCount, 40);
    const SHORTRECT box = BoxOf(g);
    EXPECT_NEAR(box.left, 0, 1);
    EXPECT_NEAR(box.top, 0, 1);  // the lowest y
    EXPECT_NEAR(box.right, 400, 1);
    EXPECT_NEAR(box.bottom, 400, 1);
  }
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 2u);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace font_frame_test
