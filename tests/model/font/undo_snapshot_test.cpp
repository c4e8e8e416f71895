/*
 * Round-trips glyphs and font state through the undo snapshot block. WriteUndoSnapshot turns a
 * glyph, plus the font's context when a font is given (guides, blue zones, vertical metrics, the
 * measurement line and the global mask), into a block the caller frees with delete[].
 * ReadUndoSnapshot builds a new glyph from that block, writes the context back into the font and
 * sets one bit in `changes` for each part that differed. The tests cover a glyph with every part
 * set, each context bit, contexts of another master count, and cut or damaged blocks, which must
 * return null, leave the font alone and report a reason and an offset. The last test keeps the
 * fuzz corpus seeds readable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glyph_test::AddSquare;

// Copies the written block into a vector and frees it with delete[]. A null block must come with
// length 0, and it yields an empty vector.
Bytes Snapshot(const FONT* font, const GLYPH* glyph) {
  int32_t length = -1;
  uint8_t* block = WriteUndoSnapshot(font, glyph, &length);
  if (block == nullptr) {
    EXPECT_EQ(length, 0);
    return {};
  }
  Bytes out(block, block + length);
  delete[] block;
  return out;
}

// Takes ownership of the glyph that ReadUndoSnapshot allocates; a null result becomes an empty
// pointer.
std::unique_ptr<GLYPH> Restore(FONT* font, const Bytes& bytes, uint16_t* changes = nullptr) {
  return std::unique_ptr<GLYPH>(
      ReadUndoSnapshot(font, bytes.data(), int32_t(bytes.size()), changes));
}

// Appends one guide in the given direction with one SHINT per master. The list is padded with
// default values or cut to the holder's master count. The extras list gets one entry for each
// guide, null when the guide has no name, so guide i and extra i stay paired.
void AddGuide(GLYPH_GUIDES& g, int32_t direction, std::vector<SHINT> perMaster,
              const char* name = nullptr) {
  perMaster.resize(size_t(g.masters));
  g.Guides(direction)->Append(perMaster.data(), 1);
  GUIDE_EXTRA* e = nullptr;
  if (name != nullptr) {
    e = new GUIDE_EXTRA;
    std::strncpy(e->name, name, GUIDE_EXTRA::kNameChars);
    e->colour = 0x112233;
  }
  g.Extras(direction).Append(&e, 1);
}

// Returns a heap copy of the bytes, used for glyph fields that own a block, such as the sketch and
// the custom data.
std::unique_ptr<uint8_t[]> Block(std::initializer_list<uint8_t> bytes) {
  auto block = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  return block;
}

// A two-master glyph with every part the undo snapshot carries beside the
// glyph snapshot.
std::unique_ptr<GLYPH> RichGlyph() {
  // Two masters give every per-master value a second copy that a round trip could lose or swap:
  // advances, hint pairs, kern values, mask metrics and weights, guide, anchor and note positions.
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 0, 0, 100);
  g->SetName("alpha", 0);
  g->advance[0] = SHORTPOINT(500, 0);
  g->advance[1] = SHORTPOINT(600, 0);
  // Nodes 1 to 3 get different combinations of the selection and flag bits, so the per-node
  // selection and flag words can be checked after restoring.
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(2)->header |= nFLAG1 | nFLAG2;
  g->GetNode(3)->header |= nFLAG2;
  g->modified = 1;
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 2);
  g->hints->horizontalLinks->Append(&link, 1);
  const SHINT hint[2] = {SHINT(10, 80), SHINT(20, 90)};
  g->hints->verticalHints->Append(hint, 1);
  const int32_t right = 9;
  g->kernPairs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  const int16_t values[2] = {-40, -60};
  g->kernValues->Append(values, 1);
  g->mask = std::make_unique<CONTOUR>(2);
  AddSquare(*g->mask, 10, 10, 50);
  g->mask->GetNode(0)->header |= nSELECTED;
  // The two masters get different weights, 0.25 and 0.75, so a swapped or dropped master would
  // change the result.
  g->maskWeights.Edit() = WEIGHTVECTOR(2);
  g->maskWeights.Edit().x[0] = g->maskWeights.Edit().y[0] = 0.25;
  g->maskWeights.Edit().x[1] = g->maskWeights.Edit().y[1] = 0.75;
  g->maskMetrics[0] = SHORTPOINT(450, 5);
  g->maskMetrics[1] = SHORTPOINT(550, -5);
  g->image.Create(20, 3);
  // Pixel bytes follow i × 37 modulo 256, so neighbouring bytes differ and a shifted or shortened
  // image copy fails the comparison.
  for (int32_t i = 0; i < g->image.size; i++) g->image.data[i] = uint8_t(i * 37);
  g->imageRect = SHORTRECT{-10, -20, 300, 400};
  g->status = 0xC0001235u;
  g->AddUnicode(0x41);
  // A code point above 0xFFFF checks that Unicode values come back whole.
  g->AddUnicode(0x1F600);
  GLYPH_BITMAP bitmap;
  bitmap.ppem = 12;
  bitmap.image = new IMAGE;
  bitmap.image->Create(9, 4);
  bitmap.image->data[0] = 0x80;
  g->bitmaps.Append(&bitmap, 1);
  g->note = StrDup("a note");
  g->customDict = StrDup("(dp0\nS'key'\np1\nI1\ns.");
  g->sketch = Block({3, 1, 4, 1, 5});
  g->sketchLength = 5;
  const int32_t classes[] = {3, 7, 250};
  g->classes.Append(classes, 3);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  g->anchors->glyphClass = 1;
  OTANCHOR anchor;
  std::strcpy(anchor.name, "top");
  anchor.x.value = 250;
  anchor.y.value = 700;
  anchor.positions[0] = {250, 700};
  anchor.positions[1] = {260, 720};
  anchor.colour = 4;
  anchor.extra = 77;
  g->anchors->anchors.Append(&anchor, 1);
  g->mark = 0xfedc;
  // The custom data includes 0 and 255, so byte values at both ends must survive.
  g->customData = Block({0, 255, 9});
  g->customDataLength = 3;
  g->rpoint = SHORTPOINT(12, -34);
  g->vsb[0] = 7;
  g->vsb[1] = -8;
  g->handleNode = 2;
  g->handlePart = 1;
  g->guides = std::make_unique<GLYPH_GUIDES>(2);
  AddGuide(*g->guides, 1, {SHINT(100, 0), SHINT(110, 0)});
  // Only this guide has a name, so it alone gets a GUIDE_EXTRA; the first guide keeps a null
  // extra.
  AddGuide(*g->guides, 2, {SHINT(30, 500), SHINT(40, 500)}, "stem");
  NOTE note;
  note.text = StrDup("check");
  note.positions[0] = {1, 2};
  note.positions[1] = {3, 4};
  g->notes.Edit().Append(&note, 1);
  return g;
}

TEST(UndoSnapshot, EveryGlyphPartSurvivesARoundTrip) {
  const std::unique_ptr<GLYPH> g = RichGlyph();
  const Bytes bytes = Snapshot(nullptr, g.get());
  ASSERT_FALSE(bytes.empty());
  const std::unique_ptr<GLYPH> r = Restore(nullptr, bytes);
  ASSERT_NE(r, nullptr);

  EXPECT_STREQ(r->name, "alpha");
  ASSERT_EQ(r->masterCount, 2);
  ASSERT_EQ(r->nodeCount, 4);
  EXPECT_EQ(r->advance[1].x, 600);
  // Besides the flags set above, each node keeps its nMOVE or nLINE type bits.
  EXPECT_EQ(r->GetNode(0)->header, nMOVE);
  EXPECT_EQ(r->GetNode(1)->header, nLINE | nSELECTED);
  EXPECT_EQ(r->GetNode(2)->header, nLINE | nFLAG1 | nFLAG2);
  EXPECT_EQ(r->GetNode(3)->header, nLINE | nFLAG2);
  EXPECT_EQ(r->modified, 1);
  ASSERT_NE(r->hints, nullptr);
  ASSERT_NE(r->hints->horizontalLinks, nullptr);
  ASSERT_EQ(r->hints->horizontalLinks->count, 1);
  EXPECT_EQ(r->hints->horizontalLinks->data[0], HLINK(0, 2));
  ASSERT_EQ(r->hints->verticalHints->count, 1);
  // Hints store one SHINT per master, so data[1] is the second master's value of hint 0; the kern
  // values below are laid out the same way.
  EXPECT_EQ(r->hints->verticalHints->data[1], SHINT(20, 90));
  ASSERT_EQ(r->kernPairs.count, 1);
  EXPECT_EQ(r->kernPairs.data[0], 9);
  ASSERT_NE(r->kernValues, nullptr);
  EXPECT_EQ(r->kernValues->data[1], -60);
  ASSERT_NE(r->mask, nullptr);
  EXPECT_EQ(r->mask->masterCount, 2);
  EXPECT_EQ(r->mask->nodeCount, 4);
  EXPECT_EQ(glyph_test::P(*r->mask, 2, 1), SHORTPOINT(70, 70));
  EXPECT_EQ(r->mask->GetNode(0)->header & nSELECTED, nSELECTED);
  EXPECT_EQ(r->mask->GetNode(1)->header & nSELECTED, 0);
  EXPECT_EQ(r->maskWeights.Get().count, 2);
  EXPECT_DOUBLE_EQ(r->maskWeights.Get().x[1], 0.75);
  EXPECT_EQ(r->maskMetrics[0], SHORTPOINT(450, 5));
  EXPECT_EQ(r->maskMetrics[1], SHORTPOINT(550, -5));
  ASSERT_EQ(r->image.width, 20);
  ASSERT_EQ(r->image.height, 3);
  EXPECT_EQ(Bytes(r->image.data, r->image.data + r->image.size),
            Bytes(g->image.data, g->image.data + g->image.size));
  EXPECT_EQ(r->imageRect.left, -10);
  EXPECT_EQ(r->imageRect.bottom, 400);
  EXPECT_EQ(r->status, 0xC0001235u);
  EXPECT_EQ(r->GetUnicode(0), 0x41);
  EXPECT_EQ(r->GetUnicode(1), 0x1F600);
  // GetUnicode returns 0xFFFF past the last stored value.
  EXPECT_EQ(r->GetUnicode(2), 0xFFFF);
  ASSERT_EQ(r->bitmaps.count, 1);
  EXPECT_EQ(r->bitmaps.data[0].ppem, 12);
  EXPECT_EQ(r->bitmaps.data[0].image->data[0], 0x80);
  EXPECT_STREQ(r->note, "a note");
  EXPECT_STREQ(r->customDict, "(dp0\nS'key'\np1\nI1\ns.");
  EXPECT_EQ(Bytes(r->sketch.get(), r->sketch.get() + r->sketchLength), (Bytes{3, 1, 4, 1, 5}));
  ASSERT_EQ(r->classes.count, 3);
  EXPECT_EQ(r->classes.data[2], 250);
  ASSERT_NE(r->anchors, nullptr);
  EXPECT_EQ(r->anchors->glyphClass, 1);
  ASSERT_EQ(r->anchors->anchors.count, 1);
  const OTANCHOR& a = r->anchors->anchors.data[0];
  EXPECT_STREQ(a.name, "top");
  EXPECT_EQ(a.positions[1].x, 260);
  EXPECT_EQ(a.positions[1].y, 720);
  EXPECT_EQ(a.colour, 4);
  EXPECT_EQ(a.extra, 77);
  EXPECT_EQ(r->mark, 0xfedc);
  EXPECT_EQ(Bytes(r->customData.get(), r->customData.get() + r->customDataLength), (Bytes{0, 255, 9}));
  EXPECT_EQ(r->rpoint, SHORTPOINT(12, -34));
  // The source glyph was never in mask editing, so the flag reads back as 0.
  EXPECT_EQ(r->maskEditing, 0);
  EXPECT_EQ(r->vsb[0], 7);
  EXPECT_EQ(r->vsb[1], -8);
  EXPECT_EQ(r->handleNode, 2);
  EXPECT_EQ(r->handlePart, 1);
  ASSERT_NE(r->guides, nullptr);
  ASSERT_EQ(r->guides->verticalExtras.count, 1);
  ASSERT_NE(r->guides->verticalExtras.data[0], nullptr);
  EXPECT_STREQ(r->guides->verticalExtras.data[0]->name, "stem");
  ASSERT_EQ(r->notes.Get().count, 1);
  EXPECT_STREQ(r->notes.Get().data[0].text, "check");
  EXPECT_EQ(r->notes.Get().data[0].positions[1].y, 4);

  // Nothing is lost or added on the way: a second snapshot is the same.
  EXPECT_EQ(Snapshot(nullptr, r.get()), bytes);
}

TEST(UndoSnapshot, AnEmptyGlyphRestoresWithoutTextsBlocksOrMaskAdvances) {
  GLYPH g(1);
  // The mask has no nodes and no mask metrics were set, so the restored metrics hold
  // GLYPH_NO_MASK_METRICS rather than zeros.
  g.mask = std::make_unique<CONTOUR>(1);
  const Bytes bytes = Snapshot(nullptr, &g);
  const std::unique_ptr<GLYPH> r = Restore(nullptr, bytes);
  ASSERT_NE(r, nullptr);
  // Absent texts and blocks come back as null with zero lengths, not as empty allocations.
  EXPECT_EQ(r->note, nullptr);
  EXPECT_EQ(r->customDict, nullptr);
  EXPECT_EQ(r->sketch, nullptr);
  EXPECT_EQ(r->sketchLength, 0);
  EXPECT_EQ(r->customData, nullptr);
  EXPECT_EQ(r->customDataLength, 0);
  EXPECT_EQ(r->anchors, nullptr);
  EXPECT_EQ(r->guides, nullptr);
  EXPECT_EQ(r->notes.Get().count, 0);
  EXPECT_EQ(r->GetUnicode(0), 0xFFFF);
  ASSERT_NE(r->mask, nullptr);
  EXPECT_EQ(r->maskMetrics[0].x, GLYPH_NO_MASK_METRICS);
  EXPECT_FALSE(r->image.IsPresent());
  // A second snapshot equals the first, so the absent parts are written the same way each time.
  EXPECT_EQ(Snapshot(nullptr, r.get()), bytes);
}

TEST(UndoSnapshot, AGlyphInMaskEditingStaysInIt) {
  const std::unique_ptr<GLYPH> g = RichGlyph();
  // SwapWithMask puts the mask's square at (10, 10) into the outline and moves the glyph's square
  // at (0, 0) into the mask. The snapshot keeps that arrangement instead of swapping back.
  g->SwapWithMask(0);
  ASSERT_EQ(g->maskEditing, 1);
  const std::unique_ptr<GLYPH> r = Restore(nullptr, Snapshot(nullptr, g.get()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->maskEditing, 1);
  EXPECT_EQ(glyph_test::P(*r, 0, 0), SHORTPOINT(10, 10));  // the mask is being edited
  ASSERT_NE(r->mask, nullptr);
  EXPECT_EQ(glyph_test::P(*r->mask, 0, 0), SHORTPOINT(0, 0));
}

TEST(UndoSnapshot, NoGlyphNoBlock) {
  int32_t length = -1;
  // A null glyph yields no block, and the −1 in length is overwritten with 0.
  EXPECT_EQ(WriteUndoSnapshot(nullptr, nullptr, &length), nullptr);
  EXPECT_EQ(length, 0);
  uint16_t changes = 0xffff;
  // A null block yields no glyph, and the 0xffff in changes is still cleared to 0.
  EXPECT_EQ(ReadUndoSnapshot(nullptr, nullptr, 0, &changes), nullptr);
  EXPECT_EQ(changes, 0);
}

// ---- Font context ----

// A two-master font with guides, zones, vertical metrics and a measurement
// line.
struct FontContextTest : ::testing::Test {
  FONT font{0};
  GLYPH glyph{2};

  void SetUp() override {
    // Adding one axis gives the two masters that the per-master guides and hinting values below
    // need.
    font.design_space->AddAxis("Weight");
    ASSERT_EQ(font.design_space->master_count, 2);
    font.guides = new GLYPH_GUIDES(2);
    AddGuide(*font.guides, 1, {SHINT(-250, 0), SHINT(-260, 0)}, "descender");
    AddGuide(*font.guides, 2, {SHINT(80, 1000), SHINT(90, 1000)});
    font.info.blue_values_num = 4;
    font.info.other_blues_num = 2;
    for (int32_t m = 0; m < 2; m++) {
      PS_HINTING& h = font.hinting_sets.masters[m];
      // Each master's values are offset by m, so a value restored into the wrong master would
      // show.
      const int32_t blues[] = {-15, 0, 500 + m, 515 + m};
      std::copy(blues, blues + 4, h.blue_values);
      h.other_blues[0] = -250 - m;
      h.other_blues[1] = -235 - m;
      h.ascender = 750 + m;
      h.descender = -250 - m;
      h.x_height = 500 + m;
      h.cap_height = 700 + m;
    }
    font.measurement = 320;
    font.global_mask = new CONTOUR(2);
    // The global mask is a four-node square, which the checks after each restore look for.
    AddSquare(*font.global_mask, 20, 30, 40);
    AddSquare(glyph, 0, 0, 10);
  }
  // Snapshots the fixture glyph together with the font's context.
  Bytes Take() { return Snapshot(&font, &glyph); }
};

TEST_F(FontContextTest, EachFontValueComesBackWithItsChangeBit) {
  struct Case {
    const char* what;
    void (*change)(FONT&);
    uint16_t bits;
  };
  // Each case changes font values and then restores the same bytes. The expected bits name the
  // parts that differed, and "nothing" expects 0, so a bit follows a real difference, not the mere
  // presence of a part.
  const Case cases[] = {
      {"nothing", [](FONT&) {}, 0},
      {"guide moved", [](FONT& f) { f.guides->Guides(1)->data[1].position = 0; }, UNDO_CHANGED_GUIDES},
      {"guide renamed", [](FONT& f) { std::strcpy(f.guides->horizontalExtras.data[0]->name, "x"); },
       UNDO_CHANGED_GUIDES},
      {"guide added", [](FONT& f) { AddGuide(*f.guides, 1, {SHINT(5, 0), SHINT(5, 0)}); },
       UNDO_CHANGED_GUIDES},
      {"guides removed",
       [](FONT& f) {
         // The pointer is nulled after delete, so the restore finds a font without guides.
         delete f.guides;
         f.guides = nullptr;
       },
       UNDO_CHANGED_GUIDES},
      {"blue value of master 1", [](FONT& f) { f.hinting_sets.masters[1].blue_values[3] = 530; },
       UNDO_CHANGED_ZONES},
      {"blue count", [](FONT& f) { f.info.blue_values_num = 2; }, UNDO_CHANGED_ZONES},
      {"other blue", [](FONT& f) { f.hinting_sets.masters[0].other_blues[1] = 0; }, UNDO_CHANGED_ZONES},
      {"other blues count", [](FONT& f) { f.info.other_blues_num = 0; }, UNDO_CHANGED_ZONES},
      {"ascender", [](FONT& f) { f.hinting_sets.masters[0].ascender = 1; }, UNDO_CHANGED_ZONES},
      {"descender", [](FONT& f) { f.hinting_sets.masters[1].descender = 1; }, UNDO_CHANGED_ZONES},
      {"x height", [](FONT& f) { f.hinting_sets.masters[1].x_height = 1; }, UNDO_CHANGED_ZONES},
      {"cap height", [](FONT& f) { f.hinting_sets.masters[0].cap_height = 1; }, UNDO_CHANGED_ZONES},
      {"measurement", [](FONT& f) { f.measurement = -5; }, UNDO_CHANGED_MEASUREMENT},
      {"measurement and zones",
       [](FONT& f) {
         // Two parts change at once, so both bits must be set together.
         f.measurement = 0;
         f.hinting_sets.masters[0].x_height = 0;
       },
       UNDO_CHANGED_MEASUREMENT | UNDO_CHANGED_ZONES},
      {"global mask node moved", [](FONT& f) { f.global_mask->GetNode(2)->Point(2, 0, 1).x = 7; },
       UNDO_CHANGED_GLOBAL_MASK},
      {"global mask emptied", [](FONT& f) { f.global_mask->DeleteNodes(0, f.global_mask->nodeCount); },
       UNDO_CHANGED_GLOBAL_MASK},
      {"global mask removed",
       [](FONT& f) {
         delete f.global_mask;
         f.global_mask = nullptr;
       },
       UNDO_CHANGED_GLOBAL_MASK},
  };
  // The bytes are taken once, before any case changes the font.
  const Bytes bytes = Take();
  for (const Case& c : cases) {
    // The cases run in order on the same font, and each relies on the previous restore having put
    // every value back. The checks below confirm that before the next case runs.
    c.change(font);
    uint16_t changes = 0xffff;
    ASSERT_NE(Restore(&font, bytes, &changes), nullptr) << c.what;
    EXPECT_EQ(changes, c.bits) << c.what;
    // The font holds the snapshot's values again.
    EXPECT_EQ(Take(), bytes) << c.what;
    ASSERT_NE(font.guides, nullptr);
    // Direction 1 guides keep their extras in horizontalExtras, so the first extra is the
    // descender guide's.
    EXPECT_STREQ(font.guides->horizontalExtras.data[0]->name, "descender");
    EXPECT_EQ(font.guides->Guides(1)->data[1].position, -260);
    EXPECT_EQ(font.info.blue_values_num, 4);
    // 516 is master 1's fourth blue value from SetUp (515 + 1), back after the case that set it to
    // 530.
    EXPECT_EQ(font.hinting_sets.masters[1].blue_values[3], 516);
    EXPECT_EQ(font.hinting_sets.masters[1].cap_height, 701);
    EXPECT_EQ(font.measurement, 320);
    ASSERT_NE(font.global_mask, nullptr);
    EXPECT_EQ(font.global_mask->nodeCount, 4);
  }
}

TEST_F(FontContextTest, ASnapshotWithoutAGlobalMaskRemovesTheFontsOne) {
  delete font.global_mask;
  font.global_mask = nullptr;
  const Bytes bytes = Take();
  font.global_mask = new CONTOUR(2);
  AddSquare(*font.global_mask, 0, 0, 5);
  uint16_t changes = 0;
  ASSERT_NE(Restore(&font, bytes, &changes), nullptr);
  // A snapshot taken without a global mask deletes the font's mask on restore and reports the
  // change.
  EXPECT_EQ(font.global_mask, nullptr);
  EXPECT_EQ(changes, UNDO_CHANGED_GLOBAL_MASK);
}

TEST_F(FontContextTest, ASnapshotWithoutGuidesRemovesTheFontsGuides) {
  delete font.guides;
  font.guides = nullptr;
  const Bytes bytes = Take();
  uint16_t changes = 0;
  // Guides with content: removed and reported.
  font.guides = new GLYPH_GUIDES(2);
  AddGuide(*font.guides, 1, {SHINT(1, 0), SHINT(1, 0)});
  ASSERT_NE(Restore(&font, bytes, &changes), nullptr);
  EXPECT_EQ(font.guides, nullptr);
  EXPECT_EQ(changes, UNDO_CHANGED_GUIDES);
  // An empty guide holder: removed quietly.
  font.guides = new GLYPH_GUIDES(2);
  // An empty holder shows no difference, so it is removed without a bit; changes is overwritten
  // with 0 although it held the earlier bit.
  ASSERT_NE(Restore(&font, bytes, &changes), nullptr);
  EXPECT_EQ(font.guides, nullptr);
  EXPECT_EQ(changes, 0);
}

TEST_F(FontContextTest, GuidesAreCreatedInAFontWithoutThem) {
  const Bytes bytes = Take();
  delete font.guides;
  font.guides = nullptr;
  uint16_t changes = 0;
  ASSERT_NE(Restore(&font, bytes, &changes), nullptr);
  EXPECT_EQ(changes, UNDO_CHANGED_GUIDES);
  ASSERT_NE(font.guides, nullptr);
  // The new holder takes the snapshot's master count.
  EXPECT_EQ(font.guides->masters, 2);
  EXPECT_EQ(font.guides->Guides(2)->data[1].position, 90);
}

TEST_F(FontContextTest, AContextOfAnotherMasterCountIsNotRestored) {
  const Bytes bytes = Take();
  // Another axis changes the font's master count, so the stored context no longer fits. It is
  // skipped whole: the font keeps the edits below and no bit is set, while the glyph is still
  // restored.
  font.design_space->AddAxis("Width");
  font.measurement = 1;
  font.hinting_sets.masters[0].ascender = 1;
  uint16_t changes = 0xffff;
  const std::unique_ptr<GLYPH> r = Restore(&font, bytes, &changes);
  ASSERT_NE(r, nullptr);  // the glyph still comes back
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(font.measurement, 1);
  EXPECT_EQ(font.hinting_sets.masters[0].ascender, 1);
}

TEST_F(FontContextTest, RestoringChangesNothingElseOfTheFont) {
  const Bytes bytes = Take();
  // Index 5 lies past the blue count of 4. The restore neither writes nor clears it, and it leaves
  // std_hstem and the family blues count alone too.
  font.hinting_sets.masters[0].blue_values[5] = 99;  // past the count in use
  font.hinting_sets.masters[0].std_hstem = 66;
  font.info.family_blues_num = 2;
  ASSERT_NE(Restore(&font, bytes), nullptr);
  EXPECT_EQ(font.hinting_sets.masters[0].blue_values[5], 99);
  EXPECT_EQ(font.hinting_sets.masters[0].std_hstem, 66);
  EXPECT_EQ(font.info.family_blues_num, 2);
  // Restoring returns a glyph but does not add it to the font.
  EXPECT_EQ(font.glyphs->count, 0);
}

TEST_F(FontContextTest, TheContextAloneRoundTrips) {
  BYTESTREAM stream;
  stream.OpenWrite(16);
  // The growable stream lets the context outgrow the 16 bytes it opens with.
  stream.growable = 1;
  WriteFontContext(&font, stream);
  ASSERT_FALSE(stream.IsOverrun());
  const Bytes written(stream.GetStart(), stream.GetStart() + stream.GetLength());
  font.measurement = 0;
  BYTESTREAM in;
  in.OpenRead(written.data(), int32_t(written.size()));
  uint16_t changes = 0;
  ASSERT_TRUE(ReadFontContext(&font, in, &changes));
  // Only the measurement differed from what was written, so only its bit is set.
  EXPECT_EQ(changes, UNDO_CHANGED_MEASUREMENT);
  EXPECT_EQ(font.measurement, 320);

  // A null font writes presence 0 only, and reading it stores nothing.
  BYTESTREAM none;
  none.OpenWrite(4);
  WriteFontContext(nullptr, none);
  EXPECT_EQ(none.GetLength(), 1);
  EXPECT_EQ(none.GetStart()[0], 0);
  in.OpenRead(none.GetStart(), 1);
  // A presence byte of 0 reads as success and sets no bit.
  EXPECT_TRUE(ReadFontContext(&font, in, &changes));
  EXPECT_EQ(changes, 0);
}

// ---- Damaged blocks ----

TEST_F(FontContextTest, AShortBlockRestoresNothingAndLeavesTheFontAlone) {
  std::unique_ptr<GLYPH> rich = RichGlyph();
  // The block holds the rich glyph and the font's context, so the cuts below fall in every part of
  // both.
  const Bytes bytes = Snapshot(&font, rich.get());
  // The font is then set apart from the snapshot, with another measurement and no guides, so
  // anything a cut block applied would show in the final comparison.
  font.measurement = 11;
  delete font.guides;
  font.guides = nullptr;
  const Bytes before = Take();
  for (size_t n = 0; n < bytes.size(); n++) {
    const Bytes cut(bytes.begin(), bytes.begin() + ptrdiff_t(n));
    // changes starts at 0xffff, so the check shows that the refusal cleared it.
    uint16_t changes = 0xffff;
    READ_ERROR error;
    // Every prefix shorter than the whole block, from empty upward, must be refused; the empty
    // prefix passes a null pointer.
    EXPECT_EQ(ReadUndoSnapshot(&font, n > 0 ? cut.data() : nullptr, int32_t(n), &changes, &error), nullptr)
        << n;
    EXPECT_EQ(changes, 0) << n;
    // Every refusal says why, and places the fault within the bytes given:
    // where the item the block ends in begins.
    EXPECT_TRUE(error.IsSet()) << n;
    EXPECT_NE(error.reason, 0u) << n;
    EXPECT_LE(error.offset, int64_t(n)) << n;
  }
  // All the refused reads together left the font exactly as before, so a failing restore writes
  // nothing.
  EXPECT_EQ(Take(), before);
}

TEST(UndoSnapshot, DamagedFieldsAreNamedWhereTheyLie) {
  // A glyph without masks, images, texts or anchors: after its glyph
  // snapshot come the selection and flags (one word each), modified, the
  // link, mask and image presence bytes, status, and the Unicode count.
  GLYPH plain(1);
  AddSquare(plain, 0, 0, 100);
  const Bytes bytes = Snapshot(nullptr, &plain);
  BYTESTREAM probe;
  // The probe walks the block with the reader's own reads to find field offsets: a leading byte,
  // the glyph snapshot, and then the fields named above.
  probe.OpenRead(bytes.data(), int32_t(bytes.size()));
  probe.ReadByte();
  GLYPH scratch(1);
  // ReadSnapshot returns 1 when the glyph snapshot is read whole.
  ASSERT_EQ(scratch.ReadSnapshot(probe), 1);
  probe.ReadInt();
  probe.ReadInt();
  // GetLength on a read stream gives the bytes consumed so far, used here as the offset of the
  // next field.
  const int32_t modifiedAt = probe.GetLength();
  probe.ReadInt();
  const int32_t presenceAt = probe.GetLength();
  probe.ReadByte();
  probe.ReadByte();
  probe.ReadByte();
  probe.ReadInt();
  const int32_t unicodeAt = probe.GetLength();
  ASSERT_EQ(bytes[size_t(unicodeAt)], 0);  // no Unicode values

  Bytes manyUnicodes = bytes;
  // 65 is more Unicode values than a glyph holds, so the count alone is refused.
  manyUnicodes[size_t(unicodeAt)] = 65;  // more than a glyph holds
  Bytes bigUnicodes = bytes;
  // 60 fits in a glyph but needs more bytes than follow; it gets the same reason at the same
  // offset.
  bigUnicodes[size_t(unicodeAt)] = 60;  // more than the bytes left
  const struct {
    const char* what;
    Bytes block;
    uint32_t reason;
    int64_t at;
  } cases[] = {
      {"65 Unicode values", manyUnicodes, kReasonUnicodeCount, unicodeAt},
      {"Unicode values past the end", bigUnicodes, kReasonUnicodeCount, unicodeAt},
      // modified and the link presence are read as one run of fields
      {"cut at the link presence", Bytes(bytes.begin(), bytes.begin() + presenceAt), kReasonUndoField, modifiedAt},
      {"cut in the selection", Bytes(bytes.begin(), bytes.begin() + modifiedAt - 2), kReasonNodeBits, modifiedAt - 2},
  };
  // Each damaged block must be refused with kReadErrorBadData, the expected reason and the offset
  // where the faulty item starts.
  for (const auto& c : cases) {
    READ_ERROR error;
    EXPECT_EQ(ReadUndoSnapshot(nullptr, c.block.data(), int32_t(c.block.size()), nullptr, &error), nullptr)
        << c.what;
    EXPECT_EQ(error.code, kReadErrorBadData) << c.what;
    EXPECT_EQ(error.reason, c.reason) << c.what;
    EXPECT_EQ(error.offset, c.at) << c.what;
  }
  // The sound block reads, and says nothing.
  READ_ERROR none;
  // The unaltered block reads and leaves the error unset.
  std::unique_ptr<GLYPH> back(ReadUndoSnapshot(nullptr, bytes.data(), int32_t(bytes.size()), nullptr, &none));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(none.IsSet());
  EXPECT_EQ(back->nodeCount, plain.nodeCount);
}

// The presence and guide flags are bytes, the other values integers.
void Put(BYTESTREAM& out, const std::vector<int32_t>& values) {
  // Indices 0 and 2 are the presence byte and the guides flag; every other value goes through
  // WriteInt.
  for (size_t i = 0; i < values.size(); i++) {
    if (i == 0 || i == 2)
      out.WriteByte(values[i]);
    else
      out.WriteInt(values[i]);
  }
}

TEST_F(FontContextTest, DamagedContextsAreRefused) {
  // A one-master context in the stream's own encoding: presence, masters,
  // no guides, blue count and values, other blues, four metrics, line, no
  // global mask.
  struct Case {
    const char* what;
    std::vector<int32_t> ints;
    uint32_t reason;
    int64_t at;
  };
  // Every value here takes one byte: the fault's offset is its index.
  const Case cases[] = {
      {"no masters", {1, 0, 0, 0, 0, 1, 2, 3, 4, 5}, kReasonMasterCount, 1},
      {"17 masters", {1, 17, 0, 0, 0, 1, 2, 3, 4, 5}, kReasonMasterCount, 1},
      {"blue count 16", {1, 1, 0, 16, 0, 1, 2, 3, 4, 5}, kReasonUndoContext, 3},
      {"negative blue count", {1, 1, 0, -2, 0, 1, 2, 3, 4, 5}, kReasonUndoContext, 3},
      {"other blues count 12", {1, 1, 0, 0, 12, 1, 2, 3, 4, 5}, kReasonUndoContext, 4},
      {"no measurement", {1, 1, 0, 0, 0, 1, 2, 3, 4}, kReasonUndoContext, 5},
      {"short blue values", {1, 1, 0, 4, 10, 20}, kReasonUndoContext, 3},
      {"guides cut short", {1, 1, 1, 3}, kReasonGuideCount, 3},
      {"no global mask byte", {1, 1, 0, 0, 0, 1, 2, 3, 4, 5}, kReasonUndoContext, 10},
  };
  // A one-master font, whose measurement of 77 shows whether any refused context wrote to it; the
  // sound one-master context below is taken by it.
  FONT one(0);
  one.measurement = 77;
  for (const Case& c : cases) {
    BYTESTREAM out;
    out.OpenWrite(64);
    Put(out, c.ints);
    BYTESTREAM in;
    in.OpenRead(out.GetStart(), out.GetLength());
    uint16_t changes = 0xffff;
    READ_CURSOR cursor(in);
    // Through a READ_CURSOR the error stays readable. A missing value is placed where its run
    // begins: the four metrics and the line form one run starting at index 5, and short blue
    // values are placed at their count, index 3.
    EXPECT_FALSE(ReadFontContext(&one, cursor, &changes)) << c.what;
    EXPECT_EQ(cursor.Error().reason, c.reason) << c.what;
    EXPECT_EQ(cursor.Error().offset, c.at) << c.what;
    EXPECT_EQ(changes, 0) << c.what;
    EXPECT_EQ(one.measurement, 77) << c.what;
    // Nothing of a refused context reaches the font, not even the values read before the fault.
    EXPECT_EQ(one.info.blue_values_num, 0) << c.what;
  }
  // The same context, sound, is taken.
  BYTESTREAM out;
  out.OpenWrite(64);
  Put(out, {1, 1, 0, 2, 10, 20, 0, 1, 2, 3, 4, 5});
  out.WriteByte(0);  // no global mask
  BYTESTREAM in;
  in.OpenRead(out.GetStart(), out.GetLength());
  EXPECT_TRUE(ReadFontContext(&one, in, nullptr));
  EXPECT_EQ(one.measurement, 5);
  EXPECT_EQ(one.info.blue_values_num, 2);
  EXPECT_EQ(one.hinting_sets.masters[0].blue_values[1], 20);
  EXPECT_EQ(one.hinting_sets.masters[0].cap_height, 4);
}

}  // namespace

namespace {

// The fuzz target's seeds stay whole snapshots of the current format, so
// that fuzzing starts from blocks that reach every part of the reader.
TEST(UndoSnapshotSeeds, EverySeedReadsInTheFuzzTargetsFont) {
  // Each named seed file is read from the source tree's undo snapshot corpus into a font given one
  // axis. A refused seed prints the reader's reason and offset.
  for (const char* name : {"empty_no_font", "mask-weights-write-back", "rich_two_masters", "square_font_context"}) {
    SCOPED_TRACE(name);
    // The file is opened in binary mode so its bytes arrive unchanged.
    std::ifstream in(std::string(QUORVIN_SOURCE_DIR) + "/fuzz/corpus/undo_snapshot/" + name, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FONT font(0);
    font.design_space->AddAxis("Weight");
    READ_ERROR error;
    std::unique_ptr<GLYPH> glyph(ReadUndoSnapshot(&font, bytes.data(), int32_t(bytes.size()), nullptr, &error));
    EXPECT_NE(glyph, nullptr) << "reason " << error.reason << " at " << error.offset;
  }
}

}  // namespace
