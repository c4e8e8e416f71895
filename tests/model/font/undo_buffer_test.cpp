#include <gtest/gtest.h>

#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"

namespace {

// A font of glyphs whose mark colour stands for their state, with the steps
// an editor takes around the buffer.
struct UndoTest : ::testing::Test {
  FONT font{0};
  UNDO_BUFFER& buffer = *font.undo;

  void SetUp() override {
    for (int32_t i = 0; i < 6; i++) {
      GLYPH* glyph = new GLYPH(1);
      glyph->mark = uint16_t(100 * i);
      font.glyphs->Append(&glyph, 1);
    }
  }
  GLYPH* G(int32_t i) { return font.glyphs->data[i]; }
  int32_t Mark(int32_t i) { return G(i)->mark; }

  // Saves the glyph's state, then changes it to `mark`.
  void Edit(int32_t i, int32_t mark, int32_t kind = UNDO_KIND_PLAIN) {
    buffer.SaveState(&font, G(i), i, kind);
    G(i)->mark = uint16_t(mark);
  }
  // The caller's side of undo and redo: copy the restored glyph in.
  bool Apply(GLYPH* restored, int32_t i) {
    if (restored == nullptr) return false;
    G(i)->Assign(restored);
    delete restored;
    return true;
  }
  bool Undo(int32_t i, uint16_t* changes = nullptr) {
    return Apply(buffer.Undo(&font, G(i), i, changes), i);
  }
  bool Redo(int32_t i, uint16_t* changes = nullptr) {
    return Apply(buffer.Redo(&font, i, changes), i);
  }
  std::vector<int32_t> Glyphs() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < buffer.count; i++) out.push_back(buffer.records[i].glyph);
    return out;
  }
  int32_t Undone(int32_t i) const {
    const int32_t newest = buffer.FindLast(i);
    return newest >= 0 ? buffer.records[newest].undone : -99;
  }
};

TEST_F(UndoTest, UndoAndRedoWalkTheChain) {
  Edit(1, 101);
  Edit(1, 102);
  Edit(1, 103);
  EXPECT_EQ(buffer.count, 3);
  EXPECT_TRUE(buffer.CanUndo(1));
  EXPECT_FALSE(buffer.CanRedo(1));
  EXPECT_FALSE(buffer.CanUndo(2));

  // The first undo stores the present state, so the chain grows by one.
  ASSERT_TRUE(Undo(1));
  EXPECT_EQ(Mark(1), 102);
  EXPECT_EQ(buffer.count, 4);
  EXPECT_EQ(Undone(1), 1);
  ASSERT_TRUE(Undo(1));
  ASSERT_TRUE(Undo(1));
  EXPECT_EQ(Mark(1), 100);
  EXPECT_EQ(Undone(1), 3);
  EXPECT_FALSE(buffer.CanUndo(1));
  EXPECT_FALSE(Undo(1));
  EXPECT_EQ(Mark(1), 100);
  EXPECT_EQ(buffer.count, 4);

  for (int32_t expected : {101, 102, 103}) {
    EXPECT_TRUE(buffer.CanRedo(1));
    ASSERT_TRUE(Redo(1));
    EXPECT_EQ(Mark(1), expected);
  }
  EXPECT_EQ(Undone(1), 0);
  EXPECT_FALSE(buffer.CanRedo(1));
  EXPECT_FALSE(Redo(1));
  EXPECT_TRUE(buffer.CanUndo(1));
}

TEST_F(UndoTest, ImmediateRedoRestoresTheStateBeforeTheUndo) {
  Edit(2, 201);
  G(2)->SetName("beta", 0);
  ASSERT_TRUE(Undo(2));
  EXPECT_EQ(Mark(2), 200);
  ASSERT_TRUE(Redo(2));
  EXPECT_EQ(Mark(2), 201);
  EXPECT_STREQ(G(2)->name, "beta");
}

TEST_F(UndoTest, AChangeAfterUndoReusesTheRecordAndDropsRedo) {
  Edit(1, 101);
  Edit(1, 102);
  ASSERT_TRUE(Undo(1));  // shows 101, chain: 100, 101, 102(present)
  EXPECT_EQ(buffer.count, 3);
  Edit(1, 150);          // the record of 101 already holds the state before it
  EXPECT_EQ(buffer.count, 2);
  EXPECT_EQ(Undone(1), -1);
  EXPECT_FALSE(buffer.CanRedo(1));
  ASSERT_TRUE(Undo(1));
  EXPECT_EQ(Mark(1), 101);
  ASSERT_TRUE(Undo(1));
  EXPECT_EQ(Mark(1), 100);
  ASSERT_TRUE(Redo(1));
  ASSERT_TRUE(Redo(1));
  EXPECT_EQ(Mark(1), 150);
}

TEST_F(UndoTest, ASaveAfterEverythingWasRedoneStoresNothing) {
  Edit(3, 301);
  ASSERT_TRUE(Undo(3));
  ASSERT_TRUE(Redo(3));
  EXPECT_EQ(Undone(3), 0);
  const int32_t before = buffer.count;
  Edit(3, 302);
  EXPECT_EQ(buffer.count, before);
  EXPECT_EQ(Undone(3), -1);
  ASSERT_TRUE(Undo(3));
  EXPECT_EQ(Mark(3), 301);
}

TEST_F(UndoTest, SavesOfOtherGlyphsKeepRedoStates) {
  Edit(1, 101);
  ASSERT_TRUE(Undo(1));
  Edit(2, 201);
  Edit(4, 401);
  EXPECT_TRUE(buffer.CanRedo(1));
  ASSERT_TRUE(Redo(1));
  EXPECT_EQ(Mark(1), 101);
}

TEST_F(UndoTest, UndoOfAGlyphWithoutRecordsStoresItsStateAndRestoresNothing) {
  EXPECT_EQ(buffer.Undo(&font, G(0), 0, nullptr), nullptr);  // empty buffer
  EXPECT_EQ(buffer.count, 0);
  Edit(1, 101);
  EXPECT_FALSE(buffer.CanUndo(0));
  EXPECT_FALSE(Undo(0));
  ASSERT_EQ(buffer.count, 2);
  EXPECT_EQ(buffer.records[1].glyph, 0);
  EXPECT_EQ(buffer.records[1].kind, -1);
}

TEST_F(UndoTest, RestoredGlyphCarriesTheKindOfItsRecord) {
  Edit(1, 101, UNDO_KIND_MARGIN);
  GLYPH* restored = buffer.Undo(&font, G(1), 1, nullptr);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->undoSlot, UNDO_KIND_MARGIN);
  delete restored;
  restored = buffer.Redo(&font, 1, nullptr);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->undoSlot, -1);
  delete restored;
}

TEST_F(UndoTest, EveryKindButSelectionMarksTheGlyphModified) {
  const struct {
    int32_t kind;
    int32_t modified;
  } cases[] = {{UNDO_KIND_PLAIN, 1},     {UNDO_KIND_METRICS, 1},       {UNDO_KIND_MARGIN, 1},
               {UNDO_KIND_SELECTION, 0}, {UNDO_KIND_TRUETYPE_FIX, 1}};
  for (const auto& c : cases) {
    G(1)->SetModified(0);
    buffer.SaveState(&font, G(1), 1, c.kind);
    EXPECT_EQ(G(1)->modified, c.modified) << c.kind;
  }
  // Also while the glyph is below the top of its chain.
  ASSERT_TRUE(Undo(1));
  G(1)->SetModified(0);
  buffer.SaveState(&font, G(1), 1, UNDO_KIND_PLAIN);
  EXPECT_EQ(G(1)->modified, 1);
}

TEST_F(UndoTest, SavesWithoutIndexOrGlyphStoreNothing) {
  buffer.SaveState(&font, G(1), -1, UNDO_KIND_PLAIN);
  buffer.SaveState(&font, nullptr, 1, UNDO_KIND_PLAIN);
  EXPECT_EQ(buffer.count, 0);
  EXPECT_EQ(G(1)->modified, 0);
}

TEST_F(UndoTest, TheOldestRecordOfTheFontGoesFirst) {
  Edit(0, 1);  // glyph 0's two steps are the oldest records
  Edit(0, 2);
  for (int32_t i = 0; i < 254; i++) Edit(1 + i % 5, i);
  ASSERT_EQ(buffer.count, 256);
  Edit(2, 999);  // the 257th record drops glyph 0's first step
  ASSERT_EQ(buffer.count, 256);
  EXPECT_EQ(buffer.records[0].glyph, 0);
  EXPECT_EQ(buffer.records[255].glyph, 2);
  buffer.Forget(3, 0);  // room, so that undo keeps the present state
  ASSERT_TRUE(Undo(0));
  EXPECT_EQ(Mark(0), 1);
  EXPECT_FALSE(buffer.CanUndo(0));  // the step back to the first state is gone
  EXPECT_FALSE(Undo(0));
  EXPECT_EQ(Mark(0), 1);
}

TEST_F(UndoTest, MetricsWindowUndoesTheNewestMetricsChain) {
  EXPECT_FALSE(buffer.CanUndo(-2));
  Edit(1, 101, UNDO_KIND_METRICS);
  Edit(2, 201, UNDO_KIND_METRICS);
  Edit(2, 202, UNDO_KIND_METRICS);
  ASSERT_TRUE(buffer.CanUndo(-2));
  int32_t at = buffer.FindMetricsUndo();
  ASSERT_EQ(at, 2);
  const int32_t glyph = buffer.records[at].glyph;
  EXPECT_EQ(glyph, 2);
  ASSERT_TRUE(Undo(glyph));
  EXPECT_EQ(Mark(2), 201);
  // Glyph 2 is now one step down: its next metrics undo is its first record.
  EXPECT_EQ(buffer.FindMetricsUndo(), 1);
  EXPECT_EQ(buffer.FindMetricsRedo(), buffer.FindLast(2));
  EXPECT_TRUE(buffer.CanRedo(-2));
  ASSERT_TRUE(Undo(2));
  EXPECT_EQ(Mark(2), 200);
  // Glyph 2 is at the bottom: the walk moves on to glyph 1.
  at = buffer.FindMetricsUndo();
  ASSERT_GE(at, 0);
  EXPECT_EQ(buffer.records[at].glyph, 1);
}

TEST_F(UndoTest, MetricsUndoStopsAtAnotherKindAbove) {
  Edit(1, 101, UNDO_KIND_METRICS);
  Edit(2, 201, UNDO_KIND_METRICS);
  Edit(2, 202, UNDO_KIND_PLAIN);
  EXPECT_EQ(buffer.FindMetricsUndo(), -1);
  EXPECT_FALSE(buffer.CanUndo(-2));
}

TEST_F(UndoTest, APlainSaveBelowTheTopDropsTheMetricsRecords) {
  Edit(1, 101, UNDO_KIND_PLAIN);
  Edit(1, 102, UNDO_KIND_METRICS);
  Edit(1, 103, UNDO_KIND_METRICS);
  ASSERT_TRUE(Undo(1));
  Edit(1, 150, UNDO_KIND_PLAIN);
  for (int32_t i = 0; i < buffer.count; i++)
    EXPECT_FALSE(buffer.records[i].glyph == 1 && buffer.records[i].kind == UNDO_KIND_METRICS);
  EXPECT_EQ(buffer.FindMetricsUndo(), -1);
  EXPECT_TRUE(buffer.CanUndo(1));
}

TEST_F(UndoTest, AMetricsSaveBelowTheTopCountsMetricsRecords) {
  Edit(1, 101, UNDO_KIND_METRICS);
  Edit(1, 102, UNDO_KIND_METRICS);
  ASSERT_TRUE(Undo(1));  // records 100, 101, 102(present); shows 101
  Edit(1, 160, UNDO_KIND_METRICS);
  EXPECT_EQ(buffer.count, 2);
  EXPECT_EQ(Undone(1), -1);
  ASSERT_TRUE(Undo(1));
  EXPECT_EQ(Mark(1), 101);
}

TEST_F(UndoTest, ForgetAndDropMetricsRemoveByPosition) {
  Edit(1, 101, UNDO_KIND_METRICS);  // 0
  Edit(2, 201);                     // 1
  Edit(1, 102);                     // 2
  Edit(1, 103, UNDO_KIND_METRICS);  // 3
  EXPECT_FALSE(buffer.DropMetrics(2, -1));
  EXPECT_TRUE(buffer.DropMetrics(1, 2));  // only position 0
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{2, 1, 1}));
  EXPECT_EQ(buffer.records[2].kind, UNDO_KIND_METRICS);
  EXPECT_TRUE(buffer.DropMetrics(1, -1));
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{2, 1}));

  Edit(1, 104);
  Edit(2, 202);
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{2, 1, 1, 2}));
  buffer.Forget(1, 2);
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{2, 1, 2}));
  buffer.Forget(2, 0);
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{1}));
  buffer.Clear();
  EXPECT_EQ(buffer.count, 0);
  EXPECT_FALSE(buffer.CanUndo(1));
}

TEST_F(UndoTest, RecordsFollowTheirGlyphsThroughOrderChanges) {
  // Glyph i's first step restores mark 100 * i.
  for (int32_t i = 0; i < 6; i++) Edit(i, 100 * i + 1);
  struct Case {
    const char* name;
    void (*change)(UNDO_BUFFER&);
    std::vector<int32_t> oldIndex;  // by new index: the old glyph, -1 none
  };
  const Case cases[] = {
      {"remap",
       [](UNDO_BUFFER& b) {
         const int32_t table[] = {5, 4, 3, 2, 1, 0};
         b.RemapGlyphs(table, 6);
       },
       {5, 4, 3, 2, 1, 0}},
      {"swap", [](UNDO_BUFFER& b) { b.SwapGlyphs(1, 4); }, {0, 4, 2, 3, 1, 5}},
      {"remap or drop",
       [](UNDO_BUFFER& b) {
         const int32_t table[] = {-1, 0, 1, -1, 2, 3};
         b.RemapOrDropGlyphs(table, 6);
       },
       {1, 2, 4, 5, -1, -1}},
      {"delete range", [](UNDO_BUFFER& b) { b.DeleteGlyphRange(1, 3); }, {0, 4, 5, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    FONT copy{0};
    UNDO_BUFFER& b = *copy.undo;
    // A buffer of the same records, without touching the fixture's.
    for (int32_t i = 0; i < buffer.count; i++) {
      GLYPH* restored = ReadUndoSnapshot(nullptr, buffer.records[i].snapshot, buffer.records[i].length, nullptr);
      ASSERT_NE(restored, nullptr);
      b.SaveState(&copy, restored, buffer.records[i].glyph, UNDO_KIND_PLAIN);
      delete restored;
    }
    c.change(b);
    for (int32_t n = 0; n < 6; n++) {
      const int32_t old = c.oldIndex[size_t(n)];
      GLYPH present(1);
      GLYPH* restored = b.Undo(&copy, &present, n, nullptr);
      if (old < 0) {
        EXPECT_EQ(restored, nullptr) << c.name << " " << n;
      } else {
        ASSERT_NE(restored, nullptr) << c.name << " " << n;
        EXPECT_EQ(restored->mark, 100 * old) << c.name << " " << n;
      }
      delete restored;
    }
  }
}

TEST_F(UndoTest, RemapOrDropFreesTheRecordsOfRemovedGlyphs) {
  Edit(0, 1);
  Edit(1, 101);
  Edit(0, 2);
  const int32_t table[] = {-1, 0};
  buffer.RemapOrDropGlyphs(table, 2);
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{0}));
  // A table too short for a record's glyph drops that record too.
  Edit(5, 501);
  const int32_t shorter[] = {3};
  buffer.RemapOrDropGlyphs(shorter, 1);
  EXPECT_EQ(Glyphs(), (std::vector<int32_t>{3}));
}

TEST_F(UndoTest, UndoReportsTheFontContextChanges) {
  Edit(1, 101);
  font.measurement = 450;
  uint16_t changes = 0xffff;
  ASSERT_TRUE(Undo(1, &changes));
  EXPECT_EQ(changes, UNDO_CHANGED_MEASUREMENT);
  EXPECT_EQ(font.measurement, 300);
  ASSERT_TRUE(Redo(1, &changes));
  EXPECT_EQ(changes, UNDO_CHANGED_MEASUREMENT);
  EXPECT_EQ(font.measurement, 450);
}

// Damages the snapshot of a record so that it cannot be read.
void Damage(UNDO_RECORD& record) { record.length = 6; }

TEST_F(UndoTest, AFailedUndoLeavesTheChainAndTheFontAsTheyWere) {
  Edit(1, 101);
  Edit(1, 102);
  font.measurement = 444;
  Damage(buffer.records[1]);
  const std::vector<int32_t> before = Glyphs();
  uint16_t changes = 0xffff;
  EXPECT_FALSE(Undo(1, &changes));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Glyphs(), before);  // the present state was not kept either
  EXPECT_EQ(Undone(1), -1);
  EXPECT_EQ(Mark(1), 102);
  EXPECT_EQ(font.measurement, 444);
}

TEST_F(UndoTest, AFailedUndoBelowTheTopKeepsItsPlace) {
  Edit(1, 101);
  Edit(1, 102);
  ASSERT_TRUE(Undo(1));
  Damage(buffer.records[0]);
  EXPECT_FALSE(Undo(1));
  EXPECT_EQ(Undone(1), 1);
  EXPECT_EQ(Mark(1), 101);
  ASSERT_TRUE(Redo(1));
  EXPECT_EQ(Mark(1), 102);
}

TEST_F(UndoTest, AFailedRedoKeepsItsPlace) {
  Edit(1, 101);
  ASSERT_TRUE(Undo(1));
  Damage(buffer.records[1]);
  EXPECT_FALSE(Redo(1));
  EXPECT_EQ(Undone(1), 1);
  EXPECT_TRUE(buffer.CanRedo(1));
}

TEST_F(UndoTest, AFailedUndoInAFullBufferPutsTheDroppedRecordBack) {
  Edit(0, 1);
  for (int32_t i = 0; i < 254; i++) Edit(1 + i % 5, i);
  Edit(2, 999);
  ASSERT_EQ(buffer.count, 256);
  std::vector<const uint8_t*> snapshots;
  for (int32_t i = 0; i < buffer.count; i++) snapshots.push_back(buffer.records[i].snapshot);
  Damage(buffer.records[255]);
  EXPECT_FALSE(Undo(2));  // its push would drop record 0
  ASSERT_EQ(buffer.count, 256);
  for (int32_t i = 0; i < buffer.count; i++) EXPECT_EQ(buffer.records[i].snapshot, snapshots[size_t(i)]);
  EXPECT_EQ(buffer.records[0].glyph, 0);
  EXPECT_EQ(Undone(2), -1);
}

TEST(UndoBufferFont, TheFontOwnsItsBuffer) {
  FONT font(0);
  ASSERT_NE(font.undo, nullptr);
  EXPECT_EQ(font.undo->count, 0);
  GLYPH glyph(1);
  font.undo->SaveState(&font, &glyph, 0, UNDO_KIND_PLAIN);
  EXPECT_EQ(font.undo->count, 1);  // freed with the font (checked under ASan)
}

}  // namespace

namespace {

// A gesture that changes glyphs 1, 2 and 3 keeps one step: glyph 1's record
// holds the font context, the others join its group.
struct UndoGroupTest : UndoTest {
  // The font value the gesture changes beside the glyphs: a font guide.
  int32_t FontGuide() const { return font.guides->Guides(1)->data[0].position; }
  int32_t Gesture(int32_t a, int32_t b, int32_t c, int32_t to) {
    if (font.guides == nullptr) {
      font.guides = new GLYPH_GUIDES(1);
      const SHINT guide(0, 0);
      font.guides->Guides(1)->Append(&guide, 1);
      GUIDE_EXTRA* none = nullptr;
      font.guides->Extras(1).Append(&none, 1);
    }
    const int32_t group = buffer.NewGroup();
    buffer.SaveState(&font, G(a), a, UNDO_KIND_PLAIN);
    buffer.JoinGroup(a, group);
    G(a)->mark = uint16_t(to);
    font.guides->Guides(1)->data[0].position = int16_t(to);
    for (int32_t i : {b, c}) {
      buffer.SaveState(nullptr, G(i), i, UNDO_KIND_PLAIN);
      buffer.JoinGroup(i, group);
      G(i)->mark = uint16_t(to + i);
    }
    return group;
  }
};

TEST_F(UndoGroupTest, UndoAndRedoOfOneGlyphTakeTheWholeGesture) {
  Edit(2, 201);
  Gesture(1, 2, 3, 500);
  EXPECT_EQ((std::vector<int32_t>{500, 502, 503}), (std::vector<int32_t>{Mark(1), Mark(2), Mark(3)}));
  EXPECT_NE(0, buffer.NewGroup());
  EXPECT_NE(buffer.NewGroup(), buffer.NewGroup());
  EXARRAY<int32_t> others;
  ASSERT_TRUE(Apply(buffer.Undo(&font, G(1), 1, nullptr, &others), 1));
  EXPECT_EQ((std::vector<int32_t>{100, 201, 300}), (std::vector<int32_t>{Mark(1), Mark(2), Mark(3)}));
  EXPECT_EQ((std::vector<int32_t>{2, 3}), (std::vector<int32_t>(others.data, others.data + others.count)));
  EXPECT_EQ(0, FontGuide());
  // Glyph 2's own earlier step is not part of the gesture.
  others.RemoveAll();
  ASSERT_TRUE(Apply(buffer.Redo(&font, 1, nullptr, &others), 1));
  EXPECT_EQ((std::vector<int32_t>{500, 502, 503}), (std::vector<int32_t>{Mark(1), Mark(2), Mark(3)}));
  EXPECT_EQ(2, others.count);
  EXPECT_EQ(500, FontGuide());
  // Undone from another member, the step comes back everywhere too, the
  // font's guide with it; and so does the redo.
  ASSERT_TRUE(Undo(3));
  EXPECT_EQ((std::vector<int32_t>{100, 201, 300}), (std::vector<int32_t>{Mark(1), Mark(2), Mark(3)}));
  EXPECT_EQ(0, FontGuide());
  ASSERT_TRUE(Redo(2));
  EXPECT_EQ((std::vector<int32_t>{500, 502, 503}), (std::vector<int32_t>{Mark(1), Mark(2), Mark(3)}));
  EXPECT_EQ(500, FontGuide());
  ASSERT_TRUE(Undo(1));
  EXPECT_TRUE(Undo(2));
  EXPECT_EQ(200, Mark(2));
}

TEST_F(UndoGroupTest, AMemberEditedSinceKeepsItsLaterStep) {
  Gesture(1, 2, 3, 500);
  Edit(3, 777);
  ASSERT_TRUE(Undo(1));
  // Glyph 3's next step back is its own edit: it stays as it is.
  EXPECT_EQ((std::vector<int32_t>{100, 200, 777}), (std::vector<int32_t>{Mark(1), Mark(2), Mark(3)}));
  ASSERT_TRUE(Undo(3));
  EXPECT_EQ(503, Mark(3));
}

}  // namespace
