/*
 * Checks how a glyph copies itself and its parts: Assign and the copy constructor,
 * ConstructFromMaster picking one master or blending by weights, CopyAttributes, PasteParts under
 * each paste flag, and SwapWithMask both entering or leaving mask editing and exchanging outline
 * and mask for good. Rich builds a source with a value in most parts, each per-master value
 * shifted by 10 per master, so a check can tell which master a result came from. Bar and Linked
 * build small one-master outlines for the paste and link cases. Each test calls the glyph and then
 * reads its public fields and nodes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/base/strings.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support/options_guard.h"

using glyph_test::AddSquare;
using glyph_test::Node;
using glyph_test::P;

namespace {

// A glyph of the given master count with a part of most kinds; its values
// differ per master (master m is shifted by 10 m).
std::unique_ptr<GLYPH> Rich(int32_t masters) {
  auto g = std::make_unique<GLYPH>(masters);
  // The square's node 1 is its lower right corner: (300, 0) in master 0 and (310, 10) in master 1,
  // as the checks of P(…, 1, …) below read.
  AddSquare(*g, 100, 0, 200);
  g->SetName("source", 0);
  g->SetNote("a note");
  StrAssign(&g->customDict, "dict");
  for (int32_t m = 0; m < masters; m++) {
    // Master 1 gets advance x 510 and vsb 30; master 3 gets 530 and 50. These are the numbers the
    // Assign checks expect.
    g->advance[m] = SHORTPOINT(500 + 10 * m, 1000);
    g->vsb[m] = int16_t(20 + 10 * m);
  }
  g->hints = std::make_unique<GLYPH_HINTS>(masters);
  // Hint 0 of master m sits at 100 + 10 m with width 40, so master 1 reads SHINT(110, 40).
  for (int32_t m = 0; m < masters; m++) g->hints->horizontalHints->At(0)[m] = SHINT(100 + 10 * m, 40);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  std::strcpy(anchor.name, "top");
  for (int32_t m = 0; m < masters; m++) anchor.positions[m] = {250 + 10 * m, 700};
  g->anchors->anchors.Append(&anchor, 1);
  // One kern pair toward glyph 3. Its per-master values of -40 - 20 m give -60 for master 1 and a
  // mean of -50 over two masters.
  const int32_t right = 3;
  g->kernPairs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(masters);
  for (int32_t m = 0; m < masters; m++) g->kernValues->At(0)[m] = int16_t(-40 - 20 * m);
  // The mask is its own contour of side 50. Its node 1 in master 1 is (60, 10), which
  // ConstructFromMaster checks.
  g->mask = std::make_unique<CONTOUR>(masters);
  AddSquare(*g->mask, 0, 0, 50);
  g->maskMetrics[0] = SHORTPOINT(444, 0);
  g->maskWeights.Edit().SetEqual();
  // The TrueType cache, program, custom data and sketch are raw blocks whose lengths are set by
  // hand. Several tests clear some of them to show what happens when the source has none.
  g->ttData = std::make_unique<GLYPH_TTDATA>();
  g->ttData->advanceWidth = 77;
  g->ttProgram.reset(new uint8_t[2]{1, 2});
  g->ttProgramLength = 2;
  g->customData.reset(new uint8_t[1]{5});
  g->customDataLength = 1;
  g->sketch.reset(new uint8_t[2]{6, 6});
  g->sketchLength = 2;
  NOTE note;
  note.text = StrDup("pinned");
  for (int32_t m = 0; m < masters; m++) note.positions[m] = {10 * m, 20};
  g->notes.Edit().Append(&note, 1);
  g->image.Create(16, 2);
  g->imageRect = SHORTRECT(0, 0, 100, 100);
  GLYPH_BITMAP bitmap;
  bitmap.ppem = 12;
  g->bitmaps.Append(&bitmap, 1);
  const int32_t glyphClass = 2;
  g->classes.Append(&glyphClass, 1);
  g->mark = 9;
  // Assign and a one-master ConstructFromMaster carry this status across. A blend from several
  // masters sets its own value, 0xC0000004, instead.
  g->status = 0x80000001u;
  g->rpoint = SHORTPOINT(5, 6);
  g->unicode = 0x41;
  g->unicodeConsistent = 0;
  // Assign copies modified as 3; ConstructFromMaster from two masters leaves it at 0.
  g->SetModified(3);
  return g;
}

TEST(GlyphAssign, SameMasterCountCopiesEveryPartKeepingOwnCustomDataButNotSketch) {
  auto source = Rich(2);
  // With the source's custom data and sketch removed, the test shows the two going different ways.
  // The target keeps its own custom data but loses its sketch.
  source->customData.reset();
  source->customDataLength = 0;
  source->sketch.reset();
  source->sketchLength = 0;

  GLYPH target(2);
  target.customData.reset(new uint8_t[3]{1, 2, 3});
  target.customDataLength = 3;
  target.sketch.reset(new uint8_t[1]{4});
  target.sketchLength = 1;
  // The source never sets windowSlot, so a target value of 8 shows that Assign leaves this field
  // alone.
  target.windowSlot = 8;
  target.Assign(source.get());

  EXPECT_EQ(target.customDataLength, 3);  // kept: the source has none
  EXPECT_EQ(target.sketch, nullptr);      // dropped
  EXPECT_EQ(target.sketchLength, 0);
  EXPECT_EQ(target.windowSlot, 8);        // not copied

  EXPECT_EQ(target.nodeCount, 4);
  EXPECT_EQ(P(target, 1, 1), SHORTPOINT(310, 10));
  EXPECT_STREQ(target.name, "source");
  EXPECT_STREQ(target.note, "a note");
  EXPECT_STREQ(target.customDict, "dict");
  // The strings, mask, note texts and image data must be separate copies. The NE checks on the
  // pointers make sure they are not shared with the source.
  EXPECT_NE(target.customDict, source->customDict);
  EXPECT_EQ(target.advance[1], SHORTPOINT(510, 1000));
  EXPECT_EQ(target.vsb[1], 30);
  ASSERT_NE(target.hints, nullptr);
  EXPECT_EQ(target.hints->horizontalHints->data[1], SHINT(110, 40));
  ASSERT_NE(target.anchors, nullptr);
  EXPECT_EQ(target.anchors->anchors.data[0].positions[1].x, 260);
  EXPECT_EQ(target.kernPairs.count, 1);
  ASSERT_NE(target.kernValues, nullptr);
  EXPECT_EQ(target.kernValues->data[1], -60);
  ASSERT_NE(target.mask, nullptr);
  EXPECT_NE(target.mask, source->mask);
  EXPECT_EQ(target.mask->nodeCount, 4);
  EXPECT_EQ(target.maskMetrics[0].x, 444);
  EXPECT_EQ(target.maskWeights.Get().Equals(source->maskWeights.Get()), 1);
  ASSERT_NE(target.ttData, nullptr);
  EXPECT_EQ(target.ttData->advanceWidth, 77);
  EXPECT_EQ(target.ttProgramLength, 2);
  ASSERT_EQ(target.notes.Get().count, 1);
  EXPECT_STREQ(target.notes.Get().data[0].text, "pinned");
  EXPECT_NE(target.notes.Get().data[0].text, source->notes.Get().data[0].text);
  EXPECT_TRUE(target.image.IsPresent());
  EXPECT_NE(target.image.data, source->image.data);
  EXPECT_EQ(target.imageRect, SHORTRECT(0, 0, 100, 100));
  EXPECT_EQ(target.bitmaps.count, 1);
  EXPECT_EQ(target.classes.count, 1);
  EXPECT_EQ(target.mark, 9);
  EXPECT_EQ(target.status, 0x80000001u);
  EXPECT_EQ(target.rpoint, SHORTPOINT(5, 6));
  EXPECT_EQ(target.unicode, 0x41);
  EXPECT_EQ(target.unicodeConsistent, 0);
  EXPECT_EQ(target.modified, 3);
}

TEST(GlyphAssign, AnotherMasterCountEmptiesTheTargetFirstAndMovesTheMetricsStorage) {
  auto four = Rich(4);
  four->customData.reset();
  four->customDataLength = 0;

  GLYPH g(1);
  g.customData.reset(new uint8_t[3]{1, 2, 3});
  g.customDataLength = 3;
  // A one-master glyph keeps its advances in the inline fields. Taking a four-master source moves
  // them to separate storage.
  EXPECT_EQ(g.advance, g.inlineAdvance);
  g.Assign(four.get());
  EXPECT_EQ(g.masterCount, 4);
  // Unlike the same-count case, a change of master count empties the target before copying. So its
  // own custom data goes even though the source has none.
  EXPECT_EQ(g.customData, nullptr);  // emptied with FreeParts
  EXPECT_NE(g.advance, g.inlineAdvance);
  EXPECT_EQ(g.advance[3], SHORTPOINT(530, 1000));
  EXPECT_EQ(g.vsb[3], 50);

  GLYPH one(1);
  AddSquare(one, 0, 0, 10);
  one.advance[0] = SHORTPOINT(321, 0);
  // The bare one-master source has no hints, mask, kern values or TrueType cache. Assigning it
  // clears each of these on the target, and the metrics return to the inline fields.
  g.Assign(&one);
  EXPECT_EQ(g.masterCount, 1);
  EXPECT_EQ(g.advance, g.inlineAdvance);
  EXPECT_EQ(g.vsb, g.inlineVsb);
  EXPECT_EQ(g.advance[0], SHORTPOINT(321, 0));
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_EQ(g.mask, nullptr);
  EXPECT_EQ(g.kernValues, nullptr);
  EXPECT_EQ(g.ttData, nullptr);

  // Two masters fit the inline fields: no block, and both masters' values
  // come across, from a glyph with a block and back to one.
  auto two = Rich(2);
  // Assigning the four-master glyph first makes the target hold separate storage. The next Assign
  // then has to move back from that storage.
  g.Assign(four.get());
  g.Assign(two.get());
  EXPECT_EQ(g.masterCount, 2);
  EXPECT_EQ(g.advance, g.inlineAdvance);
  EXPECT_EQ(g.vsb, g.inlineVsb);
  EXPECT_EQ(g.advance[1], two->advance[1]);
  EXPECT_EQ(g.vsb[1], two->vsb[1]);
  g.Assign(four.get());
  EXPECT_NE(g.advance, g.inlineAdvance);
  EXPECT_EQ(g.advance[3], SHORTPOINT(530, 1000));
}

// Assign drops the target's image when the source has none, and it also empties the rectangle.
// PasteParts with PASTE_IMAGE, further below, keeps the rectangle.
TEST(GlyphAssign, AnAbsentImageFreesTheTargetsAndEmptiesItsRectangle) {
  GLYPH target(1);
  target.image.Create(8, 8);
  target.imageRect = SHORTRECT(1, 1, 5, 5);
  GLYPH source(1);
  source.imageRect = SHORTRECT(2, 2, 3, 3);  // no image: its rectangle does not count
  target.Assign(&source);
  EXPECT_FALSE(target.image.IsPresent());
  EXPECT_TRUE(target.imageRect.IsEmpty());
}

// The source has 4 nodes, so handle node 6 points past them. Assign resets the handle to -1 and
// its part to 0, but it does not check currentIndex against the node count.
TEST(GlyphAssign, HandleNodePastTheNewOutlineIsCleared) {
  GLYPH target(1);
  AddSquare(target, 0, 0, 10);
  AddSquare(target, 50, 0, 10);
  target.handleNode = 6;
  target.handlePart = 2;
  target.currentIndex = 6;
  GLYPH source(1);
  AddSquare(source, 0, 0, 10);
  target.Assign(&source);
  EXPECT_EQ(target.handleNode, -1);
  EXPECT_EQ(target.handlePart, 0);
  EXPECT_EQ(target.currentIndex, 6);  // kept, as the copy leaves it
}

// A null source gives the same state as GLYPH(1). That includes the default mask metrics x of
// -32000, which the mask-metrics test below relies on as "none yet".
TEST(GlyphAssign, CopyConstructorOfNoneIsTheEmptyOneMasterGlyph) {
  GLYPH copy(static_cast<const GLYPH*>(nullptr));
  GLYPH fresh(1);
  EXPECT_EQ(copy.masterCount, 1);
  EXPECT_EQ(copy.status, fresh.status);
  EXPECT_EQ(copy.maskMetrics[0].x, -32000);
  EXPECT_EQ(copy.advance, copy.inlineAdvance);
  EXPECT_EQ(copy.nodeCount, 0);

  auto rich = Rich(2);
  GLYPH made(rich.get());
  EXPECT_EQ(made.masterCount, 2);
  EXPECT_EQ(made.nodeCount, 4);
}

TEST(GlyphFromMaster, OneMasterTakesExactlyThatMastersValues) {
  auto source = Rich(2);
  // Only master 1's shift and scale are set. Picking master 1 must move them into slot 0 of the
  // one-master result.
  SEACDATA component;
  component.glyphIndex = 5;
  component.shift[1] = SHORTPOINT(7, 8);
  component.scale[1] = {0.5, 0.25};
  source->components = std::make_unique<EXARRAY<SEACDATA>>();
  source->components->Append(&component, 1);

  // Picking master 1 gives node 1 (310, 10), advance 510, vsb 30, hint 110, kern -60, mask node
  // (60, 10), note x 10 and anchor x 260. Each is the master 1 value of Rich.
  std::unique_ptr<GLYPH> g(GLYPH::ConstructFromMaster(source.get(), 1, nullptr));
  EXPECT_EQ(g->masterCount, 1);
  EXPECT_EQ(P(*g, 1, 0), SHORTPOINT(310, 10));
  EXPECT_EQ(g->advance, g->inlineAdvance);
  EXPECT_EQ(g->advance[0], SHORTPOINT(510, 1000));
  EXPECT_EQ(g->vsb[0], 30);
  ASSERT_NE(g->hints, nullptr);
  EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(110, 40));
  ASSERT_NE(g->components, nullptr);
  EXPECT_EQ(g->components->data[0].glyphIndex, 5);
  EXPECT_EQ(g->components->data[0].shift[0], SHORTPOINT(7, 8));
  EXPECT_EQ(g->components->data[0].scale[0].x, 0.5);
  ASSERT_NE(g->kernValues, nullptr);
  EXPECT_EQ(g->kernValues->count, 1);
  EXPECT_EQ(g->kernValues->data[0], -60);
  ASSERT_NE(g->mask, nullptr);
  EXPECT_EQ(g->mask->masterCount, 1);
  EXPECT_EQ(P(*g->mask, 1, 0), SHORTPOINT(60, 10));
  EXPECT_EQ(g->maskMetrics[0].x, 444);
  EXPECT_STREQ(g->name, "source");
  ASSERT_EQ(g->notes.Get().count, 1);
  EXPECT_EQ(g->notes.Get().data[0].positions[0].x, 10);
  EXPECT_EQ(g->anchors->anchors.data[0].positions[0].x, 260);
  // Not taken from the source.
  EXPECT_EQ(g->ttData, nullptr);
  EXPECT_FALSE(g->image.IsPresent());
  EXPECT_EQ(g->bitmaps.count, 0);
  // A glyph made from one master of several does not take the source's TrueType cache, image,
  // bitmaps, status or modified value. The program and custom data lengths still come across.
  EXPECT_EQ(g->status, 0xC0000004u);
  EXPECT_EQ(g->modified, 0);
  EXPECT_EQ(g->ttProgramLength, 2);
  EXPECT_EQ(g->customDataLength, 1);
}

TEST(GlyphFromMaster, TheBlendIsTheRoundedMean) {
  auto source = Rich(2);
  // Master 1 apart by an odd amount so that the mean has a half: point x 300
  // and 311 give 305.5, rounded down to 305.
  NODE* n = source->GetNode(1);
  // This sets node 1's x in master 1 to 311 where Rich put 310. That makes the mean 305.5, which
  // shows how halves round.
  n->Point(2, 0, 1).x = 311;
  source->vsb[1] = 23;  // (20 + 23) / 2 = 21.5 -> 21
  SEACDATA component;
  component.glyphIndex = 2;
  component.shift[0] = SHORTPOINT(0, 0);
  component.shift[1] = SHORTPOINT(10, 21);
  // Master 0's scale is left unset. The expected 1.5 and 0.75 mean it counts as 1 in the blend: (1
  // + 2) / 2 and (1 + 0.5) / 2.
  component.scale[1] = {2.0, 0.5};
  source->components = std::make_unique<EXARRAY<SEACDATA>>();
  source->components->Append(&component, 1);

  // Equal weights over two masters make every value the mean. For example, y of node 1 is (0 + 10)
  // / 2 = 5 and advance x is (500 + 510) / 2 = 505.
  WEIGHTVECTOR half(2);
  half.SetEqual();
  std::unique_ptr<GLYPH> g(GLYPH::ConstructFromMaster(source.get(), -1, &half));
  EXPECT_EQ(P(*g, 1, 0), SHORTPOINT(305, 5));
  EXPECT_EQ(g->advance[0], SHORTPOINT(505, 1000));
  EXPECT_EQ(g->vsb[0], 21);
  // The shift is (0 + 10) / 2 = 5 and (0 + 21) / 2 = 10.5, which goes down to 10, like the 305.5
  // and 21.5 above.
  EXPECT_EQ(g->components->data[0].shift[0], SHORTPOINT(5, 10));
  EXPECT_EQ(g->components->data[0].scale[0].x, 1.5);
  EXPECT_EQ(g->components->data[0].scale[0].y, 0.75);
  // The kern value is (-40 + -60) / 2 = -50, and the note x is (0 + 10) / 2 = 5.
  EXPECT_EQ(g->kernValues->data[0], -50);
  EXPECT_EQ(g->notes.Get().data[0].positions[0].x, 5);

  // Without weights the blend stops before the components (and the rest).
  std::unique_ptr<GLYPH> bare(GLYPH::ConstructFromMaster(source.get(), -1, nullptr));
  EXPECT_EQ(bare->components, nullptr);
  EXPECT_EQ(bare->name, nullptr);
  // The metrics are not blended either, so the advance keeps the zero of a fresh glyph.
  EXPECT_EQ(bare->advance[0], SHORTPOINT(0, 0));
}

TEST(GlyphFromMaster, AOneMasterSourceIsCopiedWhole) {
  auto source = Rich(1);
  // Picking master 0 of a one-master source goes through Assign. So status and the TrueType cache
  // survive here, unlike the two-master case above.
  std::unique_ptr<GLYPH> g(GLYPH::ConstructFromMaster(source.get(), 0, nullptr));
  EXPECT_EQ(g->status, 0x80000001u);  // Assign takes the status too
  EXPECT_NE(g->ttData, nullptr);
  std::unique_ptr<GLYPH> none(GLYPH::ConstructFromMaster(nullptr, 0, nullptr));
  EXPECT_EQ(none->masterCount, 1);
  EXPECT_EQ(none->nodeCount, 0);
}

TEST(GlyphCopyAttributes, CopiesAdvanceWidthsAndHdmxOnly) {
  GLYPH source(2);
  source.advance[0] = SHORTPOINT(400, 900);
  source.advance[1] = SHORTPOINT(410, 910);
  source.ttData = std::make_unique<GLYPH_TTDATA>();
  source.ttData->hdmx = new uint8_t[2]{10, 11};
  source.ttData->hdmxCount = 2;
  GLYPH target(2);
  target.advance[1] = SHORTPOINT(1, 2);
  // Only advance x and the hdmx bytes come across. Master 0's y stays 0 rather than 900, and
  // master 1's y stays the target's own 2. The target gets a TrueType cache to hold the hdmx
  // bytes.
  target.CopyAttributes(&source);
  EXPECT_EQ(target.advance[0], SHORTPOINT(400, 0));
  EXPECT_EQ(target.advance[1], SHORTPOINT(410, 2));
  ASSERT_NE(target.ttData, nullptr);
  ASSERT_EQ(target.ttData->hdmxCount, 2);
  EXPECT_EQ(target.ttData->hdmx[1], 11);

  GLYPH other(1);
  other.CopyAttributes(&source);  // another master count: nothing
  EXPECT_EQ(other.advance[0], SHORTPOINT(0, 0));
  EXPECT_EQ(other.ttData, nullptr);
}

// A one-master outline from x = left to x = right, 100 high.
void Bar(GLYPH& g, int32_t left, int32_t right) {
  // Node 1 is the lower right corner (right, 0). The paste tests read its x to tell the target's
  // bar from a pasted outline.
  g.AddNode(Node(1, nMOVE, left, 0).Node());
  g.AddNode(Node(1, nLINE, right, 0).Node());
  g.AddNode(Node(1, nLINE, right, 100).Node());
  g.AddNode(Node(1, nLINE, left, 100).Node());
}

TEST(GlyphPasteParts, EachFlagCopiesItsPart) {
  struct Case {
    uint32_t flags;
    const char* what;
  };
  const Case cases[] = {
      {PASTE_OUTLINE, "outline and components"}, {PASTE_MASK, "mask"},
      {PASTE_GUIDES, "guides"},                  {PASTE_SKETCH, "sketch"},
      {PASTE_IMAGE, "image"},                    {PASTE_BITMAPS, "bitmaps"},
      {PASTE_MARK, "mark"},                      {PASTE_METRICS, "metrics"},
  };
  auto source = Rich(1);
  source->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 1;
  source->components->Append(&component, 1);
  // One horizontal guide at 400 with a null extra entry. PASTE_GUIDES must copy the guide and
  // accept the unnamed extra.
  source->guides = std::make_unique<GLYPH_GUIDES>(1);
  *source->guides->horizontalGuides->At(0) = SHINT(400, 0);
  GUIDE_EXTRA* unnamed = nullptr;
  source->guides->horizontalExtras.Append(&unnamed, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPH g(1);
    Bar(g, 0, 10);
    g.ttData = std::make_unique<GLYPH_TTDATA>();
    // Every case adds the same bits 0xFFFF0000, so the cases differ only by the named flag. Only
    // the part of that flag may show up.
    g.PasteParts(source.get(), c.flags | 0xFFFF0000u, -1, nullptr, nullptr, 0, 0);
    // The target bar's node 1 has x 10 and Rich's has x 300. With 4 nodes, an x of 300 shows that
    // the outline was replaced.
    EXPECT_EQ(g.nodeCount == 4 && P(g, 1, 0).x == 300, c.flags == PASTE_OUTLINE);
    EXPECT_EQ(g.components != nullptr, c.flags == PASTE_OUTLINE);
    // Pasting the outline drops the target's TrueType cache; no other flag touches it.
    EXPECT_EQ(g.ttData == nullptr, c.flags == PASTE_OUTLINE);
    EXPECT_EQ(g.mask != nullptr, c.flags == PASTE_MASK);
    EXPECT_EQ(g.maskMetrics[0].x == 444, c.flags == PASTE_MASK);
    EXPECT_EQ(g.sketchLength == 2, c.flags == PASTE_SKETCH);
    EXPECT_EQ(g.image.IsPresent(), c.flags == PASTE_IMAGE);
    EXPECT_EQ(g.bitmaps.count == 1, c.flags == PASTE_BITMAPS);
    EXPECT_EQ(g.guides != nullptr && g.guides->horizontalGuides->count == 1,
              c.flags == PASTE_GUIDES);
    EXPECT_EQ(g.mark == 9, c.flags == PASTE_MARK);
    // Advance 500 and vsb 20 are master 0 of Rich, so the metrics came from the source.
    EXPECT_EQ(g.advance[0].x == 500 && g.vsb[0] == 20, c.flags == PASTE_METRICS);
    EXPECT_EQ(g.hints, nullptr);  // hints are never pasted
  }
}

TEST(GlyphPasteParts, OutlineWithKeepProgramOnlyDropsTheHintedCache) {
  auto source = Rich(1);
  GLYPH g(1);
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  g.ttProgram.reset(new uint8_t[1]{1});
  g.ttProgramLength = 1;
  // With PASTE_KEEP_PROGRAM the target keeps its own 1-byte program instead of Rich's 2 bytes. The
  // hinted cache is still dropped because the outline changed.
  g.PasteParts(source.get(), PASTE_OUTLINE | PASTE_KEEP_PROGRAM, -1, nullptr, nullptr, 0, 0);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.ttProgramLength, 1);
  EXPECT_EQ(g.nodeCount, 4);
}

TEST(GlyphPasteParts, SourcesOfAnotherMasterCountOrNoneChangeNothing) {
  auto source = Rich(2);
  GLYPH g(1);
  // A two-master source into a one-master target is ignored, like a null source, even with all 16
  // low flags set.
  g.PasteParts(source.get(), 0xFFFF, -1, nullptr, nullptr, 0, 0);
  g.PasteParts(nullptr, 0xFFFF, -1, nullptr, nullptr, 0, 0);
  EXPECT_EQ(g.nodeCount, 0);
  EXPECT_EQ(g.mark, 0);
}

TEST(GlyphPasteParts, AbsentImageFreesTheTargetsButKeepsItsRectangle) {
  GLYPH source(1);
  GLYPH g(1);
  g.image.Create(8, 8);
  g.imageRect = SHORTRECT(1, 1, 5, 5);
  g.PasteParts(&source, PASTE_IMAGE, -1, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(g.image.IsPresent());
  EXPECT_EQ(g.imageRect, SHORTRECT(1, 1, 5, 5));
}

// The left case moves the box by 50 - 20 = 30, to 50..250, and the right bearing stays 80: advance
// 330. The right case keeps the box and sets the right bearing to 150: 220 + 150 = 370. Both: 250
// + 150 = 400.
TEST(GlyphPasteParts, Sidebearings) {
  // Source: box 50..450, advance 600 (left 50, right 150). Target: box
  // 20..220, advance 300 (left 20, right 80).
  struct Case {
    uint32_t flags;
    int32_t left;     // the target's box left afterwards
    int32_t advance;  // its advance afterwards
  };
  const Case cases[] = {
      {PASTE_LEFT_SIDEBEARING, 50, 330},
      {PASTE_RIGHT_SIDEBEARING, 20, 370},
      {PASTE_LEFT_SIDEBEARING | PASTE_RIGHT_SIDEBEARING, 50, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    GLYPH source(1);
    Bar(source, 50, 450);
    source.advance[0].x = 600;
    GLYPH g(1);
    Bar(g, 20, 220);
    g.advance[0].x = 300;
    g.hints = std::make_unique<GLYPH_HINTS>(1);
    *g.hints->verticalHints->At(0) = SHINT(20, 30);
    // The vertical hint at 20 starts on the box's left edge. So after the move it should sit where
    // the box left now is: 50 after a left paste, 20 after a right-only one.
    g.PasteParts(&source, c.flags, -1, nullptr, nullptr, 0, 0);
    SHORTRECT box;
    g.GetBoundingBox(0, box, nullptr, 0.0, 0);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(g.advance[0].x, c.advance);
    // The move takes the attached parts along.
    EXPECT_EQ(g.hints->verticalHints->data[0].position, c.left);
  }
}

TEST(GlyphPasteParts, SidebearingsAtAHeight) {
  // Source: a triangle on 50..450 with its apex at (250, 400), advance 600;
  // at height 200 it spans 150..350 (left 150, right 250). Target: box
  // 20..220 and 0..100, advance 300 (left 20, right 80).
  constexpr uint32_t L = PASTE_LEFT_SIDEBEARING;
  constexpr uint32_t R = PASTE_RIGHT_SIDEBEARING;
  constexpr uint32_t H = PASTE_AT_HEIGHT;
  struct Case {
    uint32_t flags;
    int32_t sourceHeight;
    int32_t targetHeight;
    int32_t left;     // the target's box left afterwards
    int32_t advance;  // its advance afterwards
  } cases[] = {
      {L | H, 200, 50, 150, 430},
      {R | H, 200, 50, 20, 470},
      {L | R | H, 200, 50, 150, 600},
      {L | R, 200, 50, 50, 400},    // without the flag the heights are not used
      {H, 200, 50, 20, 300},        // the height alone pastes nothing
      {L | H, 1000, 50, 50, 330},   // the line misses the source: its box counts
      {L | R | H, 200, 500, 150, 600},  // ... and the target: its box counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.sourceHeight) + " " +
                 std::to_string(c.targetHeight));
    GLYPH source(1);
    source.AddNode(Node(1, nMOVE, 50, 0).Node());
    source.AddNode(Node(1, nLINE, 450, 0).Node());
    source.AddNode(Node(1, nLINE, 250, 400).Node());
    source.advance[0].x = 600;
    GLYPH g(1);
    Bar(g, 20, 220);
    g.advance[0].x = 300;
    // Take L | H with heights 200 and 50. The source's left at y 200 is 150 and the bar's left at
    // y 50 is 20, so the bar moves 130 and the advance becomes 300 + 130 = 430. R | H keeps the
    // bar and gives 220 + (600 - 350) = 470.
    g.PasteParts(&source, c.flags, -1, nullptr, nullptr, c.sourceHeight, c.targetHeight);
    SHORTRECT box;
    g.GetBoundingBox(0, box, nullptr, 0.0, 0);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(g.advance[0].x, c.advance);
  }
}

TEST(GlyphPasteParts, SidebearingsAtAHeightMeasureComponentsInTheirOwnList) {
  // The source is a component of a bar 100..300 moved 50 right, in the
  // source's glyph list; the target list does not hold it.
  GLYPH bar(1);
  Bar(bar, 100, 300);
  GLYPH_LIST sourceGlyphs;
  GLYPH* entry = &bar;
  sourceGlyphs.Append(&entry, 1);
  GLYPH_LIST targetGlyphs;
  GLYPH source(1);
  source.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(50, 0);
  source.components->Append(&component, 1);
  source.advance[0].x = 500;
  GLYPH g(1);
  Bar(g, 0, 100);
  g.advance[0].x = 200;
  // The source's only contour is component 0, found in sourceGlyphs. The bar 100..300 shifted 50
  // spans 150..350, so the target bar 0..100 moves to 150..250 and takes a right bearing of 500 -
  // 350 = 150.
  g.PasteParts(&source, PASTE_LEFT_SIDEBEARING | PASTE_RIGHT_SIDEBEARING | PASTE_AT_HEIGHT, -1,
               &targetGlyphs, &sourceGlyphs, 50, 50);
  SHORTRECT box;
  g.GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box.left, 150);
  EXPECT_EQ(g.advance[0].x, 200 + 150 + (500 - 350) - (200 - 100));
}

TEST(GlyphPasteParts, AsComponentOnlyWithinOneGlyphList) {
  GLYPH source(1);
  Bar(source, 0, 10);
  GLYPH g(1);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&source, &g};
  glyphs.Append(entries, 2);
  GLYPH_LIST others;
  others.Append(entries, 2);
  // The two lists have the same entries but are different objects. So index 0 is not taken as
  // naming the source, and no component is added.
  g.PasteParts(&source, PASTE_AS_COMPONENT, 0, &glyphs, &others, 0, 0);
  EXPECT_EQ(g.components, nullptr);
  // A source index of -1 adds no component, even within one list.
  g.PasteParts(&source, PASTE_AS_COMPONENT, -1, &glyphs, &glyphs, 0, 0);
  EXPECT_EQ(g.components, nullptr);
  g.PasteParts(&source, PASTE_AS_COMPONENT, 0, &glyphs, &glyphs, 0, 0);
  ASSERT_NE(g.components, nullptr);
  EXPECT_EQ(g.components->data[0].glyphIndex, 0);
}

TEST(GlyphPasteParts, LeavesMaskEditingForTheCopyAndReentersIt) {
  auto source = Rich(1);
  GLYPH g(1);
  Bar(g, 0, 10);
  g.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g.mask, 0, 0, 5);
  // Entering mask editing puts the mask square into the node stream and moves the real outline
  // into mask. This is why P(g, 1, 0).x reads 5 afterward: it is node 1 of the mask square of side
  // 5.
  g.SwapWithMask(0);  // editing the mask: the node stream holds it
  ASSERT_EQ(g.maskEditing, 1);
  g.PasteParts(source.get(), PASTE_OUTLINE, -1, nullptr, nullptr, 0, 0);
  EXPECT_EQ(g.maskEditing, 1);
  // The real outline (in `mask` again) is the pasted one; the mask is kept.
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(P(*g.mask, 1, 0).x, 300);
  EXPECT_EQ(P(g, 1, 0).x, 5);
}

TEST(GlyphSwapWithMask, EnterAndLeaveRestoresBoth) {
  GLYPH g(2);
  AddSquare(g, 0, 0, 100);
  g.mask = std::make_unique<CONTOUR>(1);  // a one-master mask is widened on entry
  AddSquare(*g.mask, 7, 7, 10);
  g.ttData = std::make_unique<GLYPH_TTDATA>();
  // A handle is set so the test can show that entering mask editing clears it to -1.
  g.handleNode = 1;

  g.SwapWithMask(0);
  EXPECT_EQ(g.maskEditing, 1);
  EXPECT_EQ(g.handleNode, -1);
  EXPECT_EQ(g.masterCount, 2);
  EXPECT_EQ(P(g, 0, 1), SHORTPOINT(7, 7));  // master 0 copied into master 1
  EXPECT_EQ(P(*g.mask, 1, 1), SHORTPOINT(110, 10));
  g.OnOutlineChanged();  // suspended while editing the mask
  EXPECT_NE(g.ttData, nullptr);

  g.SwapWithMask(0);
  EXPECT_EQ(g.maskEditing, 0);
  EXPECT_EQ(P(g, 1, 1), SHORTPOINT(110, 10));
  EXPECT_EQ(P(*g.mask, 0, 1), SHORTPOINT(7, 7));
}

TEST(GlyphSwapWithMask, PermanentExchangeWithoutAMaskAndBack) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  // With no mask, a permanent exchange moves the outline into a new mask and leaves no nodes. It
  // does not start mask editing.
  g.SwapWithMask(1);
  EXPECT_EQ(g.maskEditing, 0);
  EXPECT_EQ(g.nodeCount, 0);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(g.mask->nodeCount, 4);
  g.SwapWithMask(1);
  EXPECT_EQ(g.nodeCount, 4);
  // After the second exchange the mask stays allocated, now empty, rather than becoming null.
  ASSERT_NE(g.mask, nullptr);  // present, without nodes
  EXPECT_EQ(g.mask->nodeCount, 0);
}

TEST(GlyphSwapWithMask, PermanentExchangeWhileEditingEndsEditingWhereItStands) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  g.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g.mask, 5, 5, 5);
  g.SwapWithMask(0);
  // A permanent exchange while editing ends the editing. The mask being edited stays as the
  // outline, and the original outline becomes the mask.
  g.SwapWithMask(1);
  EXPECT_EQ(g.maskEditing, 0);
  EXPECT_EQ(P(g, 0, 0), SHORTPOINT(5, 5));  // the former mask is now the outline
  EXPECT_EQ(P(*g.mask, 1, 0), SHORTPOINT(100, 0));
}

// A one-master glyph: the square 0..100 with a vertical link over its width
// (nodes 0 and 1) and a horizontal one over its height (nodes 1 and 2); the
// mask is a square 0..100 x 0..50 starting at its lower right corner.
std::unique_ptr<GLYPH> Linked() {
  auto g = std::make_unique<GLYPH>(1);
  AddSquare(*g, 0, 0, 100);
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  // Vertical link from node 0 (0, 0) to node 1 (100, 0): it spans x 0 to 100.
  const HLINK across(0, 1);
  g->hints->verticalLinks->Append(&across, 1);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  // Horizontal link from node 1 (100, 0) to node 2 (100, 100): it spans y 0 to 100.
  const HLINK up(1, 2);
  g->hints->horizontalLinks->Append(&up, 1);
  g->mask = std::make_unique<CONTOUR>(1);
  // The mask's nodes are 0 (100, 0), 1 (100, 50), 2 (0, 50) and 3 (0, 0). Only x 0 and 100 have
  // matching nodes here; y 100 does not.
  g->mask->AddNode(Node(1, nMOVE, 100, 0).Node());
  g->mask->AddNode(Node(1, nLINE, 100, 50).Node());
  g->mask->AddNode(Node(1, nLINE, 0, 50).Node());
  g->mask->AddNode(Node(1, nLINE, 0, 0).Node());
  return g;
}

TEST(GlyphSwapWithMask, PermanentExchangeCarriesLinksToTheNewOutline) {
  auto g = Linked();
  g->SwapWithMask(1);
  ASSERT_EQ(g->nodeCount, 4);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(100, 0));
  // The width link finds its edges on the new outline's nodes; the height
  // link has no node at y 100 there and stays a hint.
  ASSERT_NE(g->hints->verticalLinks, nullptr);
  ASSERT_EQ(g->hints->verticalLinks->count, 1);
  // Nodes 2 (0, 50) and 1 (100, 50) give the same x 0 and 100 as the old nodes 0 and 1. The lower
  // x comes first.
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(2, 1));
  EXPECT_EQ(g->hints->horizontalLinks, nullptr);
  ASSERT_EQ(g->hints->horizontalHints->count, 1);
  // The unmatched height link becomes the hint at position 0 with width 100. A nesting depth of 0
  // shows the conversion bracket was closed.
  EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(0, 100));
  EXPECT_EQ(g->hints->verticalHints->count, 0);
  EXPECT_EQ(g->hints->nestingDepth, 0);

  // And back: the link returns to the nodes it started on; what became a
  // hint stays one.
  g->SwapWithMask(1);
  EXPECT_EQ(P(*g, 1, 0), SHORTPOINT(100, 0));
  ASSERT_NE(g->hints->verticalLinks, nullptr);
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(0, 1));
  EXPECT_EQ(g->hints->horizontalHints->count, 1);
  EXPECT_EQ(g->hints->horizontalLinks, nullptr);
}

TEST(GlyphSwapWithMask, EndingMaskEditingForGoodCarriesLinksToTheEditedOutline) {
  auto g = Linked();
  g->SwapWithMask(0);  // editing the mask: links still name the real outline
  ASSERT_EQ(g->maskEditing, 1);
  // Entering mask editing does not convert the links, so they still name the real square's nodes 0
  // and 1.
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(0, 1));
  g->SwapWithMask(1);
  EXPECT_EQ(g->maskEditing, 0);
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(100, 0));  // the edited mask is the outline now
  EXPECT_EQ(P(*g->mask, 1, 0), SHORTPOINT(100, 0));
  ASSERT_NE(g->hints->verticalLinks, nullptr);
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(2, 1));
  EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(0, 100));
  EXPECT_EQ(g->hints->nestingDepth, 0);
  // A later bracket converts again.
  g->hints->BeginLinksAsHints(g.get());
  EXPECT_EQ(g->hints->verticalLinks, nullptr);
  g->hints->EndLinksAsHints(g.get());
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(2, 1));
}

TEST(GlyphSwapWithMask, EnteringAndLeavingMaskEditingLeavesLinksAlone) {
  auto g = Linked();
  g->SwapWithMask(0);
  g->SwapWithMask(0);
  EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(0, 1));
  EXPECT_EQ(g->hints->horizontalLinks->data[0], HLINK(1, 2));
  // Entering and leaving mask editing leaves every link on its nodes, and no hint is made.
  EXPECT_EQ(g->hints->horizontalHints->count, 0);
}

TEST(GlyphSwapWithMask, MaskMetricsOptionExchangesAdvances) {
  OptionsGuard guard;
  OPTIONS& options = *guard;
  // The options are changed only through the guard, for this test alone. With MaskMetrics set,
  // each swap exchanges the advances with maskMetrics.
  options.MaskMetrics = 1;
  GLYPH g(2);
  g.advance[0] = SHORTPOINT(500, 1000);
  g.advance[1] = SHORTPOINT(600, 1000);
  // The mask metrics still hold the default x of -32000, which means none yet. So the advances
  // stay as they are and are also stored as the mask's metrics, for both masters.
  g.SwapWithMask(0);  // no mask metrics yet: the advances stay and are stored
  EXPECT_EQ(g.advance[0], SHORTPOINT(500, 1000));
  EXPECT_EQ(g.maskMetrics[0], SHORTPOINT(500, 1000));
  EXPECT_EQ(g.maskMetrics[1], SHORTPOINT(600, 1000));
  g.advance[0].x = 300;  // the mask's own advance, edited
  // Leaving mask editing stores the edited 300 as the mask's advance and brings back the real 500.
  g.SwapWithMask(0);
  EXPECT_EQ(g.advance[0], SHORTPOINT(500, 1000));
  EXPECT_EQ(g.maskMetrics[0], SHORTPOINT(300, 1000));
}

}  // namespace
