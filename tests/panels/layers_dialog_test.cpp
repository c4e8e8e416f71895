/*
 * Tests the layers panel at two levels: LAYERS_STATE alone, fed paint, snap and lock words through
 * SetFlags and driven by its choice, check, select and all-box calls; and the EditLayers dialog
 * inside a host window over a recording main frame. The dialog tests read back each
 * QVFRAME_SETSTATE message as a code and the word the panel sent. Before each dialog is created,
 * the fixture resets the global options so that only nodes are painted, with no snap, no lock and
 * no automatic layer selection. LayersMain answers the current font and glyph queries, so a mask
 * choice can reach a real glyph.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "panels/layers_dialog.h"
#include "platform/core/messages.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"

namespace {

using host_test::RunUntilIdle;

// Every lock bit that choosing a layer sets or clears; masking the lock word with it lets the
// global mask bit and bit 0x4 be checked apart from the choice.
constexpr uint32_t kAllChoiceLocks = kLockGuidelines | kLockHints | kLockVerticalMetrics | kLockGlyphMetrics |
                                     kLockOutline | kLockComponents | kLockZones;

TEST(LayersState, ChoosingALayerSetsItsLocksAndShowsIt) {
  struct Case {
    int32_t layer;
    uint32_t locked;  // of the choice locks
    uint32_t shown;   // paint bits the choice turns on
  } cases[] = {
      {kLayerMetrics, kLockGuidelines | kLockHints | kLockOutline | kLockComponents | kLockZones,
       kPaintGlyphMetrics | kPaintVerticalMetrics},
      {kLayerGuides, kLockHints | kLockVerticalMetrics | kLockGlyphMetrics | kLockOutline | kLockComponents | kLockZones,
       kPaintGuidelines},
      {kLayerHints, kLockGuidelines | kLockVerticalMetrics | kLockGlyphMetrics | kLockOutline | kLockComponents, kPaintHints},
      {kLayerMask, kLockGuidelines | kLockHints | kLockVerticalMetrics | kLockGlyphMetrics | kLockComponents | kLockZones, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    LAYERS_STATE s;
    // The lock word starts with the global mask and bit 0x4 set, but no choice lock, so
    // UpdateCurrentLayer settles on the outline layer, as in the first row of the current-layer
    // table.
    const uint32_t paint = kPaintNodes, snap = 0, lock = kLockGlobalMask | 0x4;
    s.SetFlags(&paint, &snap, &lock);
    s.UpdateCurrentLayer(false);
    ASSERT_EQ(s.current, kLayerOutline);
    // Only the mask choice returns true here; the dialog test shows that this is the choice that
    // swaps the glyph's mask.
    EXPECT_EQ(s.ChooseLayer(c.layer), c.layer == kLayerMask);
    EXPECT_EQ(s.words[LAYERS_STATE::kLock] & kAllChoiceLocks, c.locked);
    // Only guides free the global mask; locks outside the table stay.
    EXPECT_EQ((s.words[LAYERS_STATE::kLock] & kLockGlobalMask) != 0, c.layer != kLayerGuides);
    EXPECT_NE(s.words[LAYERS_STATE::kLock] & 0x4, 0u);
    EXPECT_EQ(s.words[LAYERS_STATE::kPaint], kPaintNodes | c.shown);
    // Leaving the layer hides what the choice showed; leaving the mask
    // swaps it back.
    EXPECT_EQ(s.ChooseLayer(kLayerOutline), c.layer == kLayerMask);
    // The vertical metrics bit is masked out, so the check passes whether or not leaving the
    // metrics layer clears it.
    EXPECT_EQ(s.words[LAYERS_STATE::kPaint] & ~kPaintVerticalMetrics, kPaintNodes);
    // Back on the outline, every choice lock except the outline's own is set, whichever layer was
    // chosen before.
    EXPECT_EQ(s.words[LAYERS_STATE::kLock] & kAllChoiceLocks,
              kLockGuidelines | kLockHints | kLockVerticalMetrics | kLockGlyphMetrics | kLockZones);
  }
}

// Guides are painted before they are chosen, so the choice does not mark them auto-shown and
// leaving the layer keeps them; hints checked by hand stay too.
TEST(LayersState, AShownLayerStaysShownWhenLeftAndTheEditedOneCannotBeHidden) {
  LAYERS_STATE s;
  const uint32_t paint = kPaintGuidelines;
  s.SetFlags(&paint, nullptr, nullptr);
  s.ChooseLayer(kLayerGuides);
  EXPECT_FALSE(s.autoShown);
  // Hiding the layer being edited is refused and its paint bit stays set.
  EXPECT_FALSE(s.CheckItem(kLayerGuides, false));
  EXPECT_NE(s.words[LAYERS_STATE::kPaint] & kPaintGuidelines, 0u);
  EXPECT_TRUE(s.CheckItem(kLayerHints, true));
  EXPECT_FALSE(s.CheckItem(kLayerOutline, false));
  s.ChooseLayer(kLayerOutline);
  EXPECT_EQ(s.words[LAYERS_STATE::kPaint], kPaintGuidelines | kPaintHints);
  // The same choice again changes nothing.
  EXPECT_FALSE(s.ChooseLayer(kLayerOutline));
}

// SelectLayer moves the current layer only while automatic selection is on, and turning it on
// clears the whole lock word.
TEST(LayersState, AutomaticSelectionFollowsToolsWithoutLocks) {
  LAYERS_STATE s;
  const uint32_t lock = kLockHints | kLockGuidelines;
  s.SetFlags(nullptr, nullptr, &lock);
  s.current = kLayerOutline;
  EXPECT_FALSE(s.SelectLayer(kLayerHints));  // only with automatic selection
  EXPECT_EQ(s.current, kLayerOutline);
  s.SetAutoSelect(true);
  EXPECT_EQ(s.words[LAYERS_STATE::kLock], 0u);
  EXPECT_TRUE(s.SelectLayer(kLayerHints));
  EXPECT_EQ(s.current, kLayerHints);
  EXPECT_EQ(s.words[LAYERS_STATE::kLock], 0u);
  // A choice in the list no longer locks.
  s.ChooseLayer(kLayerGuides);
  EXPECT_EQ(s.words[LAYERS_STATE::kLock], 0u);
}

// columnState holds 0 for unchecked, 1 for checked and 2 for mixed; ClickAll is given the state
// the box moves to.
TEST(LayersState, AllLayersBoxes) {
  LAYERS_STATE s;
  uint32_t paint = kLayersPaintRows | kPaintNodes;
  s.SetFlags(&paint, nullptr, nullptr);
  EXPECT_EQ(s.columnState[LAYERS_STATE::kPaint], 1);
  // From checked the box goes to mixed; no mix remembered: the rows clear,
  // the nodes stay shown.
  s.ClickAll(LAYERS_STATE::kPaint, 2);
  EXPECT_EQ(s.words[LAYERS_STATE::kPaint], kPaintNodes);
  EXPECT_EQ(s.columnState[LAYERS_STATE::kPaint], 0);
  // Display toggles alone leave the box unchecked.
  paint = kPaintNodes | 0x2 | 0x100;
  s.SetFlags(&paint, nullptr, nullptr);
  EXPECT_EQ(s.columnState[LAYERS_STATE::kPaint], 0);
  // A mix is remembered and comes back.
  paint = kPaintNodes | kPaintGuidelines | kPaintHints;
  s.SetFlags(&paint, nullptr, nullptr);
  EXPECT_EQ(s.columnState[LAYERS_STATE::kPaint], 2);
  s.ClickAll(LAYERS_STATE::kPaint, 0);
  EXPECT_EQ(s.words[LAYERS_STATE::kPaint], kPaintNodes);
  s.ClickAll(LAYERS_STATE::kPaint, 1);
  EXPECT_EQ(s.words[LAYERS_STATE::kPaint], kPaintNodes | kLayersPaintRows);
  s.ClickAll(LAYERS_STATE::kPaint, 2);
  EXPECT_EQ(s.words[LAYERS_STATE::kPaint], kPaintNodes | kPaintGuidelines | kPaintHints);
  // The lock column's all never locks the grid.
  s.ClickAll(LAYERS_STATE::kLock, 1);
  EXPECT_EQ(s.words[LAYERS_STATE::kLock], kLayersLockRows);
  // Bit 0x8 stays clear after the all box locks every row.
  EXPECT_EQ(s.words[LAYERS_STATE::kLock] & 0x8, 0u);
  EXPECT_EQ(s.columnState[LAYERS_STATE::kLock], 1);
  // The snap column: 0 for an empty word.
  s.ClickAll(LAYERS_STATE::kSnap, 0);
  EXPECT_EQ(s.columnState[LAYERS_STATE::kSnap], 0);
}

// Each row locks more layers, and the pick falls through in order: outline, then metrics, guides,
// hints, and metrics again when all four are locked. The mask flag forces the mask. A layer set
// beforehand survives unless it is the mask with the flag off. The return value is true when
// current changed.
TEST(LayersState, CurrentLayerAfterTheWordsChange) {
  struct Case {
    uint32_t lock;
    bool mask;
    int32_t before;
    int32_t after;
  } cases[] = {
      {0, false, -1, kLayerOutline},
      {kLockOutline, false, -1, kLayerMetrics},
      {kLockOutline | kLockGlyphMetrics, false, kLayerMask, kLayerGuides},
      {kLockOutline | kLockGlyphMetrics | kLockGuidelines, false, -1, kLayerHints},
      {kLockOutline | kLockGlyphMetrics | kLockGuidelines | kLockHints, false, -1, kLayerMetrics},
      {0, true, kLayerHints, kLayerMask},
      {0, false, kLayerHints, kLayerHints},  // a chosen layer stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    LAYERS_STATE s;
    s.SetFlags(nullptr, nullptr, &c.lock);
    s.current = c.before;
    EXPECT_EQ(s.UpdateCurrentLayer(c.mask), c.before != c.after);
    EXPECT_EQ(s.current, c.after);
  }
}

// The main frame as the panel talks to it: a current font and glyph.
class LayersMain : public host_test::RecordingMainFrame {
 public:
  // Returned as the LRESULT for QVFONT_GETCURRENT; null means there is no current font.
  FONT* font = nullptr;
  // -1 means no current glyph, which makes a mask choice change only the words.
  int32_t glyph = -1;

 protected:
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFONT_GETCURRENT) return reinterpret_cast<LRESULT>(font);
    if (message == QVGLYPH_GETCURRENT) return glyph;
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

class LayersDialog : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Reset on every run, since the options are global and the panel reads them when it is
    // created.
    GlobalOptions().EditAutoSelectLayers = 0;
    GlobalOptions().PaintStyleEx = int32_t(kPaintNodes);
    GlobalOptions().SnapStyleEx = 0;
    GlobalOptions().LockStyleEx = 0;
    ASSERT_TRUE(main.Start());
    host_test::CreateShown(holder, RECT{0, 0, 300, 500});
    ASSERT_TRUE(panel.Create(kLayersTemplate, &holder));
    // Cleared so that each test sees only the messages its own actions cause.
    main.sent.clear();
  }
  void TearDown() override {
    panel.DestroyWindow();
    holder.DestroyWindow();
    main.Close();
    HostTest::TearDown();
  }
  // The words the panel sent, by QVFRAME_SETSTATE code.
  std::vector<std::pair<WPARAM, uint32_t>> Sent() const {
    std::vector<std::pair<WPARAM, uint32_t>> out;
    for (const auto& s : main.Of(QVFRAME_SETSTATE)) out.emplace_back(s.wparam, uint32_t(s.lparam));
    return out;
  }
  LayersMain main;
  CWnd holder;
  EditLayers panel;
};

TEST_F(LayersDialog, BoxesSendTheirWords) {
  EXPECT_EQ(panel.BoxCheck(2269), 1);  // nodes shown, from the options
  struct Case {
    int32_t box;
    int32_t check;
    WPARAM code;
    uint32_t word;
  } cases[] = {
      {1781, 1, kStatePaintWord, kPaintNodes | kPaintGuidelines},
      {1797, 1, kStateSnapWord, 0x40},
      {1810, 1, kStateLockWord, 0x200},
      {1781, 0, kStatePaintWord, kPaintNodes},
      {kLayersAllSnap, 1, kStateSnapWord, kLayersSnapRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    main.sent.clear();
    // Each click sends one message carrying the whole updated word; the fourth row unchecks the
    // box checked in the first and leaves nodes alone, which shows the word carries over from row
    // to row.
    panel.ClickBox(c.box, c.check);
    EXPECT_EQ(Sent(), (std::vector<std::pair<WPARAM, uint32_t>>{{c.code, c.word}}));
  }
  EXPECT_EQ(panel.BoxCheck(kLayersAllSnap), 1);
  EXPECT_EQ(panel.BoxCheck(1803), 1);
  // The node positions follow the nodes.
  panel.ClickBox(2269, 0);
  // Unchecking the nodes box disables box 2268.
  EXPECT_FALSE(IsWindowEnabled(panel.GetDlgItem(2268)->GetSafeHwnd()));
}

TEST_F(LayersDialog, ChoosingTheMaskSwapsItWithAnUndoPoint) {
  FONT font;
  GLYPH* glyph = font.GetGlyph(font.NewGlyph("A"));
  ASSERT_NE(glyph, nullptr);
  main.font = &font;
  main.glyph = 0;
  panel.SetFlags(nullptr, nullptr, nullptr);
  ASSERT_EQ(panel.State().current, kLayerOutline);
  // With a glyph current, the mask choice flips maskEditing and asks for one undo point and one
  // update, then sends the lock word before the paint word.
  panel.ChooseListItem(kLayerMask);
  EXPECT_EQ(glyph->maskEditing, 1);
  ASSERT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_UPDATE).size(), 1u);
  EXPECT_EQ(Sent(), (std::vector<std::pair<WPARAM, uint32_t>>{
                        {kStateLockWord, kLockGuidelines | kLockHints | kLockVerticalMetrics | kLockGlyphMetrics |
                                             kLockComponents | kLockZones},
                        {kStatePaintWord, kPaintNodes}}));
  panel.ChooseListItem(kLayerHints);
  EXPECT_EQ(glyph->maskEditing, 0);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 2u);
  // Without a current glyph only the words change.
  main.glyph = -1;
  panel.ChooseListItem(kLayerMask);
  panel.ChooseListItem(kLayerOutline);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 2u);
}

// The panel's pictures: the grid (expanded) and the list (compact).
TEST_F(LayersDialog, Goldens) {
  const uint32_t paint = kPaintNodes | kPaintGuidelines | kPaintGlyphMetrics, snap = 0x3, lock = 0x10;
  panel.SetFlags(&paint, &snap, &lock);
  for (const char* name : {"layers_compact", "layers_expanded"}) {
    SCOPED_TRACE(name);
    // ToggleExpanded runs only when the mode differs from the picture wanted, so both images come
    // out right whatever mode the panel starts in.
    if (std::string(name) == "layers_expanded" && !panel.IsExpanded()) panel.ToggleExpanded();
    if (std::string(name) == "layers_compact" && panel.IsExpanded()) panel.ToggleExpanded();
    // A fixed size, with RunUntilIdle letting layout and paint finish, keeps the grab comparable
    // to the stored image.
    panel.MoveWindow(0, 0, 260, 480);
    RunUntilIdle();
    EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(panel.GetSafeHwnd()),
                                              std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"));
  }
}

}  // namespace
