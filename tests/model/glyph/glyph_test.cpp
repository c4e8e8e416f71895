/*
 * Checks how GLYPH behaves across its lifecycle. The tests cover its initial state for 1, 2 and 4
 * masters, how FreeParts resets a fully populated glyph, and destruction with every part set. They
 * also cover the status bits that OnOutlineChanged, UpdateHintStatus and UpdateMaskStatus
 * maintain, the modified callback, name handling, Present queries by part-kind bits, reference
 * copies and kerning lookups. Fill and SetHints build the shared fixtures. Each test makes its own
 * glyph, so the only state shared between tests is the callbacks counter, which its test resets
 * before use.
 */
#include "model/glyph/glyph.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "model/glyph/anchors.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/hints.h"
#include "model/glyph/node_move_state.h"
#include "model/base/strings.h"
#include "tests/model/glyph/glyph_fixture.h"

using glyph_test::AddSquare;

namespace {

TEST(Glyph, StartsWithTheInitialValues) {
  // The three counts fall on both sides of kInlineMetricsMasters, so both the inline and the
  // separately allocated metrics paths run.
  for (int32_t masters : {1, 2, 4}) {
    SCOPED_TRACE(masters);
    GLYPH g(masters);
    EXPECT_EQ(g.masterCount, masters);
    // Later tests compare the status against this constructor value after masking out the bits
    // they exercise.
    EXPECT_EQ(g.status, 0xC0000004u);
    EXPECT_EQ(g.maskMetrics[0].x, -32000);
    EXPECT_EQ(g.maskMetrics[0].y, 0);
    EXPECT_EQ(g.maskMetrics[15], SHORTPOINT(0, 0));
    EXPECT_EQ(g.unicodeConsistent, 1);
    EXPECT_EQ(g.handleNode, -1);
    EXPECT_EQ(g.handlePart, 0);
    EXPECT_EQ(g.currentIndex, -1);
    EXPECT_EQ(g.currentKind, 0);
    EXPECT_EQ(g.windowSlot, -1);
    EXPECT_EQ(g.undoSlot, -1);
    EXPECT_EQ(g.modified, 0);
    EXPECT_EQ(g.name, nullptr);
    EXPECT_EQ(g.unicode, 0);
    EXPECT_EQ(g.unicodeList, nullptr);
    EXPECT_EQ(g.hints, nullptr);
    EXPECT_EQ(g.guides, nullptr);
    EXPECT_EQ(g.components, nullptr);
    EXPECT_EQ(g.anchors, nullptr);
    EXPECT_EQ(g.mask, nullptr);
    EXPECT_EQ(g.kernValues, nullptr);
    EXPECT_EQ(g.ttData, nullptr);
    EXPECT_EQ(g.ttProgram, nullptr);
    EXPECT_EQ(g.constraints, nullptr);
    EXPECT_TRUE(g.imageRect.IsEmpty());
    EXPECT_TRUE(g.cellBitmapRect.IsEmpty());
    EXPECT_EQ(g.maskWeights.Get().count, 1);
    EXPECT_EQ(g.maskWeights.Get().x[0], 1.0);
    EXPECT_EQ(g.bitmaps.count, 0);
    // One or two masters keep their metrics in the glyph record itself.
    if (masters <= GLYPH::kInlineMetricsMasters) {
      EXPECT_EQ(g.advance, g.inlineAdvance);
      EXPECT_EQ(g.vsb, g.inlineVsb);
    } else {
      // Beyond the inline limit, advance and vsb point to separate per-master arrays, and every
      // entry starts at zero.
      EXPECT_NE(g.advance, g.inlineAdvance);
      EXPECT_NE(g.vsb, g.inlineVsb);
      for (int32_t i = 0; i < masters; i++) {
        EXPECT_EQ(g.advance[i], SHORTPOINT(0, 0));
        EXPECT_EQ(g.vsb[i], 0);
      }
    }
  }
}

// A four-master glyph with a part of every kind.
void Fill(GLYPH& g) {
  // Sets at least one instance of each optional part, so FreeParts and the destructor each have
  // something to release. The name is longer than 15 characters, so it cannot live in nameBuffer.
  AddSquare(g, 0, 0, 100);
  g.SetName("a_rather_long_glyph_name", 0);
  g.SetNote("note");
  StrAssign(&g.customDict, "dict");
  g.unicodeList.reset(new int32_t[64]());
  g.hints = std::make_unique<GLYPH_HINTS>(g.masterCount);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  g.components->Append(&component, 1);
  g.anchors = std::make_unique<GLYPH_ANCHORS>();
  g.audit = std::make_unique<FA_LIST>();
  // The raw pointer goes into the audit list, so freeing it is left to the glyph;
  // DestroysAGlyphWithEveryPart checks this under the sanitizers.
  FA_BASE* problem = new FA_BASE();
  g.audit->Append(&problem, 1);
  int32_t right = 7;
  g.kernPairs.Append(&right, 1);
  // kernValues holds masterCount values per kerning pair, so At(0)[0] is pair 0 in master 0.
  g.kernValues = std::make_unique<EXARRAY<int16_t>>(g.masterCount);
  g.kernValues->At(0)[0] = 5;
  g.mask = std::make_unique<CONTOUR>(g.masterCount);
  AddSquare(*g.mask, 0, 0, 50);
  g.referenceCopy = std::make_unique<CONTOUR>(1);
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  g.ttProgram.reset(new uint8_t[3]{1, 2, 3});
  g.ttProgramLength = 3;
  g.customData.reset(new uint8_t[2]{9, 9});
  g.customDataLength = 2;
  g.sketch.reset(new uint8_t[4]());
  g.sketchLength = 4;
  g.cellBitmap.reset(new uint8_t[8]());
  g.cellBitmapSize = 8;
  g.cellBitmapRect = SHORTRECT(0, 0, 4, 4);
  g.constraints = std::make_unique<NODE_MOVE_STATE>();
  NOTE n;
  n.text = StrDup("pinned");
  g.notes.Edit().Append(&n, 1);
  g.image.Create(16, 4);
  g.imageRect = SHORTRECT(1, 2, 3, 4);
  GLYPH_BITMAP bitmap;
  bitmap.ppem = 12;
  g.bitmaps.Append(&bitmap, 1);
  int32_t glyphClass = 3;
  g.classes.Append(&glyphClass, 1);
  // Equal weights differ from the default single weight of 1.0, so the FreeParts test can tell
  // that they survived.
  g.maskWeights.Edit().SetEqual();
  // The status, window slot and reference point are set to values other than their defaults, so
  // their reset by FreeParts is visible.
  g.status = 0x12345678;
  g.windowSlot = 4;
  g.rpoint = SHORTPOINT(3, 3);
}

TEST(Glyph, FreePartsLeavesAnEmptyOneMasterGlyphButKeepsImageBitmapsClassesAndWeights) {
  GLYPH g(4);
  Fill(g);
  // The weights are copied before FreeParts, because the comparison afterwards must be against the
  // value the glyph held.
  const WEIGHTVECTOR weights = g.maskWeights.Get();
  g.FreeParts();

  // Dropping to one master brings advance and vsb back to inline storage, as the next two checks
  // confirm.
  EXPECT_EQ(g.masterCount, 1);
  EXPECT_EQ(g.nodeCount, 0);
  EXPECT_EQ(g.advance, g.inlineAdvance);
  EXPECT_EQ(g.vsb, g.inlineVsb);
  EXPECT_EQ(g.name, nullptr);
  EXPECT_EQ(g.note, nullptr);
  EXPECT_EQ(g.customDict, nullptr);
  EXPECT_EQ(g.unicodeList, nullptr);
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_EQ(g.guides, nullptr);
  EXPECT_EQ(g.components, nullptr);
  EXPECT_EQ(g.anchors, nullptr);
  EXPECT_EQ(g.audit, nullptr);
  EXPECT_EQ(g.kernValues, nullptr);
  EXPECT_EQ(g.kernPairs.count, 0);
  EXPECT_EQ(g.mask, nullptr);
  EXPECT_EQ(g.referenceCopy, nullptr);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.ttProgram, nullptr);
  EXPECT_EQ(g.ttProgramLength, 0);
  EXPECT_EQ(g.customData, nullptr);
  EXPECT_EQ(g.customDataLength, 0);
  EXPECT_EQ(g.sketch, nullptr);
  EXPECT_EQ(g.sketchLength, 0);
  EXPECT_EQ(g.cellBitmap, nullptr);
  EXPECT_EQ(g.cellBitmapSize, 0);
  EXPECT_TRUE(g.cellBitmapRect.IsEmpty());
  EXPECT_EQ(g.constraints, nullptr);
  EXPECT_EQ(g.notes.Get().count, 0);
  // The status returns to the constructor value, not to the 0x12345678 set by Fill.
  EXPECT_EQ(g.status, 0xC0000004u);
  EXPECT_EQ(g.windowSlot, -1);
  EXPECT_EQ(g.rpoint, SHORTPOINT(0, 0));

  EXPECT_TRUE(g.image.IsPresent());
  EXPECT_EQ(g.imageRect, SHORTRECT(1, 2, 3, 4));
  EXPECT_EQ(g.bitmaps.count, 1);
  EXPECT_EQ(g.classes.count, 1);
  EXPECT_EQ(g.maskWeights.Get().Equals(weights), 1);
}

TEST(Glyph, DestroysAGlyphWithEveryPart) {
  // Leak and double-free checks run under the sanitizers.
  GLYPH* g = new GLYPH(2);
  Fill(*g);
  delete g;
}

// Hints whose two horizontal hints overlap (or not) in master 0.
void SetHints(GLYPH& g, int32_t secondPosition) {
  // With one master, *At(i) is hint i in master 0. Hint 0 spans 0 to 50, so a second hint starting
  // at 30 overlaps it, one at 50 touches it, and one at 100 lies apart.
  g.hints = std::make_unique<GLYPH_HINTS>(g.masterCount);
  *g.hints->horizontalHints->At(0) = SHINT(0, 50);
  *g.hints->horizontalHints->At(1) = SHINT(secondPosition, 20);
}

TEST(Glyph, OnOutlineChangedDropsTrueTypeDataAndReplacementAndRecomputesStatus) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 10);
  SetHints(g, 100);
  g.hints->replaceTable.Append(std::array{REPLACERECORD(1, 0), REPLACERECORD(255, 2)}.data(), 2);
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  g.ttProgram.reset(new uint8_t[1]{7});
  g.ttProgramLength = 1;
  g.handleNode = 2;
  g.currentIndex = 1;
  g.currentKind = 1;
  g.currentPoint = 2;
  // Both hint status bits are set first, so the test can tell whether OnOutlineChanged recomputes
  // them or leaves them alone.
  g.status |= 0x30000000u;

  // While the mask is being edited, OnOutlineChanged keeps the TrueType data, the replacement
  // table, the status bits and the handle unchanged.
  g.maskEditing = 1;
  g.OnOutlineChanged();
  EXPECT_NE(g.ttData, nullptr);
  EXPECT_NE(g.ttProgram, nullptr);
  EXPECT_EQ(g.hints->replaceTable.count, 2);
  EXPECT_EQ(g.status & 0x30000000u, 0x30000000u);
  EXPECT_EQ(g.handleNode, 2);

  // With mask editing off, the same call drops the TrueType data and the table, clears both hint
  // bits and resets the handle and current element, but leaves currentPoint as it was.
  g.maskEditing = 0;
  g.OnOutlineChanged();
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.ttProgram, nullptr);
  EXPECT_EQ(g.ttProgramLength, 0);
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  EXPECT_EQ(g.status & 0x30000000u, 0u);
  EXPECT_EQ(g.status & ~0x30000000u, 0xC0000004u);
  EXPECT_EQ(g.handleNode, -1);
  EXPECT_EQ(g.currentIndex, -1);
  EXPECT_EQ(g.currentKind, 0);
  EXPECT_EQ(g.currentPoint, 2);  // left as it was
}

TEST(Glyph, HintStatusBits) {
  struct Case {
    const char* what;
    int32_t secondPosition;  // of the second horizontal hint; -1: no hints at all
    bool table;
    uint32_t expected;
  };
  // A replacement table gives 0x20000000 whether or not the hints overlap. Without a table,
  // overlapping or merely touching hints give 0x10000000, and hints that are apart or absent give
  // 0.
  const Case cases[] = {
      {"no hints", -1, false, 0},
      {"apart", 100, false, 0},
      {"apart with a table", 100, true, 0x20000000u},
      {"overlapping", 30, false, 0x10000000u},
      {"touching", 50, false, 0x10000000u},
      {"overlapping but in different groups", 30, true, 0x20000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPH g(1);
    AddSquare(g, 0, 0, 10);
    if (c.secondPosition >= 0) SetHints(g, c.secondPosition);
    if (c.table) {
      const REPLACERECORD records[] = {{1, 0}, {255, 2}, {1, 1}, {255, 4}};
      g.hints->replaceTable.Append(records, 4);
    }
    // Setting both bits before the update proves that UpdateHintStatus clears bits as well as sets
    // them.
    g.status |= 0x30000000u;
    g.UpdateHintStatus();
    EXPECT_EQ(g.status & 0x30000000u, c.expected);
    EXPECT_EQ(g.status & ~0x30000000u, 0xC0000004u);
  }
}

TEST(Glyph, HintOverlapTakesLinksAsTheHintsTheyStandFor) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);  // nodes at y 0, 0, 100, 100
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  *g.hints->horizontalHints->At(0) = SHINT(90, 30);
  g.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(1, 2);  // y 0 to 100
  g.hints->horizontalLinks->Append(&link, 1);
  // The link counts as a hint from y 0 to 100, and the hint at 90 with width 30 spans 90 to 120,
  // so they overlap. Moving the hint to 150 (150 to 180) removes the overlap.
  EXPECT_EQ(g.HintsOverlap(), 1);
  g.hints->horizontalHints->data[0] = SHINT(150, 30);
  EXPECT_EQ(g.HintsOverlap(), 0);

  // Links name nodes of the real outline, also while the mask is edited and
  // the node stream holds the mask (here from y 140 to 240).
  g.hints->horizontalHints->data[0] = SHINT(90, 30);
  g.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g.mask, 0, 140, 100);
  // After the swap the node stream holds the mask, yet both answers below stay the same, because
  // links are resolved against the real outline.
  g.SwapWithMask(0);
  ASSERT_EQ(g.maskEditing, 1);
  EXPECT_EQ(g.HintsOverlap(), 1);
  g.hints->horizontalHints->data[0] = SHINT(150, 30);
  EXPECT_EQ(g.HintsOverlap(), 0);
}

TEST(Glyph, MaskStatusBits) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 10);
  g.UpdateMaskStatus();
  EXPECT_EQ(g.status & 0x0C000000u, 0u);

  // A mask without nodes sets neither bit, the same as having no mask at all.
  g.mask = std::make_unique<CONTOUR>(1);  // a mask without nodes
  g.UpdateMaskStatus();
  EXPECT_EQ(g.status & 0x0C000000u, 0u);

  AddSquare(*g.mask, 5, 5, 20);
  g.UpdateMaskStatus();
  EXPECT_EQ(g.status & 0x0C000000u, 0x0C000000u);

  AddSquare(*g.mask, 50, 50, 20);  // two contours against one
  g.UpdateMaskStatus();
  // With a one-contour outline against a two-contour mask, only 0x08000000 remains set. With one
  // contour on each side, both bits were set.
  EXPECT_EQ(g.status & 0x0C000000u, 0x08000000u);
}

// A global counter, because onModified takes a plain function pointer;
// SetModifiedCallsBackOnlyOnAChange resets it before use.
int callbacks = 0;
void Count(GLYPH*) { callbacks++; }

TEST(Glyph, SetModifiedCallsBackOnlyOnAChange) {
  GLYPH g(1);
  callbacks = 0;
  g.onModified = Count;
  // Setting 0 on a glyph that is already unmodified is not a change, so no callback runs.
  g.SetModified(0);
  EXPECT_EQ(callbacks, 0);
  g.SetModified(1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(g.modified, 1);
  g.SetModified(1);
  EXPECT_EQ(callbacks, 1);
}

TEST(Glyph, SetNameAcceptsTheGlyphsOwnName) {
  // Lengths of 1, 15 and 26 characters cover both sides of the 16-byte nameBuffer, whose limit of
  // 15 characters leaves room for the terminator.
  for (const char* text : {"a", "fifteen_chars__", "a_name_longer_than_fifteen"}) {
    SCOPED_TRACE(text);
    GLYPH g(1);
    g.SetName(text, 0);
    EXPECT_STREQ(g.name, text);
    EXPECT_EQ(g.name == g.nameBuffer, std::strlen(text) < 16);
    g.SetName(g.name, 0);  // read after free before the mend; ASan would say so
    EXPECT_STREQ(g.name, text);
    g.SetName(nullptr, 0);
    EXPECT_EQ(g.name, nullptr);
  }
}

TEST(Glyph, PresentAnswersByPartKind) {
  GLYPH g(1);
  EXPECT_EQ(g.Present(0xFFFF), 0);
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  *g.hints->horizontalHints->At(0) = SHINT(0, 10);
  EXPECT_EQ(g.Present(0x0002), 1);
  EXPECT_EQ(g.Present(0x0004), 0);
  EXPECT_EQ(g.Present(0x0082), 0);  // the mask bit decides when nothing before it matched
  EXPECT_EQ(g.Present(0x0306), 1);

  g.ttProgram.reset(new uint8_t[1]);
  g.ttProgramLength = 0;
  // An allocated program of length 0 still counts as absent; the 0x1000 bit needs ttProgramLength
  // above zero.
  EXPECT_EQ(g.Present(0x1000), 0);
  g.ttProgramLength = 1;
  EXPECT_EQ(g.Present(0x1000), 1);

  // 0x4000: components, or else the real outline (the mask's while editing).
  EXPECT_EQ(g.Present(0x4000), 0);
  g.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g.mask, 0, 0, 10);
  g.maskEditing = 1;
  EXPECT_EQ(g.Present(0x4000), 1);
  EXPECT_EQ(g.Present(0x0001), 0);
  g.maskEditing = 0;
  EXPECT_EQ(g.Present(0x4000), 0);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  g.components->Append(&c, 1);
  EXPECT_EQ(g.Present(0x4000), 1);
  // A component list also answers for the 0x0020 bit.
  EXPECT_EQ(g.Present(0x0020), 1);
}

TEST(Glyph, ReferenceCopyIsOneMasterAndUnselected) {
  GLYPH g(2);
  AddSquare(g, 0, 0, 100);
  g.SelectAll();
  // The copy is taken from master 1, where AddSquare shifts the square by (10, 10). Node 1 at
  // (100, 0) therefore appears as (110, 10) in the copy's only master.
  g.MakeReferenceCopy(1, nullptr);
  ASSERT_NE(g.referenceCopy, nullptr);
  EXPECT_EQ(g.referenceCopy->masterCount, 1);
  EXPECT_EQ(g.referenceCopy->nodeCount, 4);
  EXPECT_EQ(glyph_test::P(*g.referenceCopy, 1, 0), SHORTPOINT(110, 10));
  EXPECT_EQ(g.referenceCopy->HasSelection(), 0);
  g.FreeReferenceCopy();
  EXPECT_EQ(g.referenceCopy, nullptr);
}

TEST(Glyph, KerningLookups) {
  GLYPH g(2);
  EXPECT_EQ(g.FindKerningPair(3), -1);
  const int32_t pairs[] = {3, 8};
  g.kernPairs.Append(pairs, 2);
  // A pair in kernPairs is not found while kernValues is missing, so every lookup goes through
  // both arrays.
  EXPECT_EQ(g.FindKerningPair(8), -1);  // no value array yet
  g.kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  const int16_t values[] = {10, 20, -40, -60};
  // Two pairs with two masters each give the layout pair 3: {10, 20} and pair 8: {-40, -60}.
  g.kernValues->Append(values, 2);
  EXPECT_EQ(g.FindKerningPair(8), 1);
  EXPECT_EQ(g.FindKerningPair(5), -1);
  WEIGHTVECTOR half(2);
  half.SetEqual();
  EXPECT_EQ(g.GetKerningValue(1, 1, nullptr), -60);
  // Master -1 blends with the given weights: (-40 + -60) / 2 = -50. Without weights, the next call
  // yields 0.
  EXPECT_EQ(g.GetKerningValue(1, -1, &half), -50);
  EXPECT_EQ(g.GetKerningValue(1, -1, nullptr), 0);
  // Pair index 2 is past the two stored pairs and index -1 is before them, so both give 0.
  EXPECT_EQ(g.GetKerningValue(2, 0, nullptr), 0);
  EXPECT_EQ(g.GetKerningValue(-1, 0, nullptr), 0);
}

}  // namespace
