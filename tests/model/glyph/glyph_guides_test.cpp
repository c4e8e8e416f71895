/*
 * Checks how GLYPH keeps, shifts, copies and drops its guides. AddGuide creates the GLYPH_GUIDES
 * object on first use and appends one guide to a direction. Count and GuideAt read the lists back,
 * and Count gives 0 when there is no guides object. Each test builds a fresh glyph, either through
 * WithGuides or by hand, so a shift in one case never reaches another. Here the width field of
 * each SHINT holds the slant, which is 0 for a flat guide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"

namespace {

// Gives the glyph guides for its master count and appends one guide per
// direction entry; every guide gets its (null) extras entry.
void AddGuide(GLYPH& g, int32_t direction, std::vector<SHINT> perMaster) {
  // The object is sized to the glyph's master count, so the assert below fails when a caller
  // passes a different number of per-master values.
  if (g.guides == nullptr) g.guides = std::make_unique<GLYPH_GUIDES>(g.masterCount);
  ASSERT_EQ(int32_t(perMaster.size()), g.guides->masters);
  // Appending one element adds one guide whose row holds a value for each master, the layout
  // GuideAt reads at i * multiplicity + master.
  g.guides->Guides(direction)->Append(perMaster.data(), 1);
  GUIDE_EXTRA* none = nullptr;
  g.guides->Extras(direction).Append(&none, 1);
}

int32_t Count(const GLYPH& g, int32_t direction) {
  return g.guides != nullptr ? g.guides->Guides(direction)->count : 0;
}

SHINT GuideAt(const GLYPH& g, int32_t direction, int32_t i, int32_t master) {
  const EXARRAY<SHINT>* list = g.guides->Guides(direction);
  return list->data[int64_t(i) * list->multiplicity + master];
}

// Two masters: horizontal guides (flat, slanted), vertical guides (flat,
// slanted).
std::unique_ptr<GLYPH> WithGuides() {
  auto g = std::make_unique<GLYPH>(2);
  AddGuide(*g, 1, {SHINT(100, 0), SHINT(110, 0)});
  AddGuide(*g, 1, {SHINT(300, 5000), SHINT(310, 5000)});
  AddGuide(*g, 2, {SHINT(200, 0), SHINT(210, 0)});
  AddGuide(*g, 2, {SHINT(400, -2500), SHINT(410, -2500)});
  return g;
}

TEST(GlyphGuides, PresenceFollowsTheGuidesOfEachDirection) {
  GLYPH empty(1);
  EXPECT_EQ(Count(empty, 1), 0);
  EXPECT_EQ(Count(empty, 2), 0);
  // Present answers 0 both with no guides object and with one that holds no guides; below, 0x8
  // turns on once a direction-1 guide exists while 0x10 stays off.
  EXPECT_EQ(empty.Present(0x8 | 0x10), 0);
  empty.guides = std::make_unique<GLYPH_GUIDES>(1);  // an object without guides
  EXPECT_EQ(empty.Present(0x8 | 0x10), 0);

  GLYPH g(1);
  AddGuide(g, 1, {SHINT(10, 0)});
  EXPECT_EQ(Count(g, 1), 1);
  EXPECT_EQ(Count(g, 2), 0);
  EXPECT_EQ(g.Present(0x8), 1);
  EXPECT_EQ(g.Present(0x10), 0);
}

TEST(GlyphGuides, FreePartsReleasesTheGuides) {
  auto g = WithGuides();
  g->FreeParts();
  EXPECT_EQ(g->guides, nullptr);
  EXPECT_EQ(Count(*g, 1), 0);
}

// Shifting the glyph moves a guide along its own axis; a slanted guide also
// keeps its line across the other axis: position - round(slant * d / 10000),
// halves rounded down. Only the master shifted changes.
TEST(GlyphGuides, ShiftAllMovesGuidesKeepingSlantedLines) {
  // Trace of the second case for master 1: horizontal guides gain dy = 10 (110 to 120, 310 to
  // 320), the flat vertical guide keeps 210, and the slanted one becomes 410 - round(-2500 * 10 /
  // 10000) = 410 + 3.
  struct Case {
    SHORTPOINT d;
    int32_t h0, h1, v0, v1;  // master 1's positions afterwards
  } cases[] = {
      {SHORTPOINT(40, 0), 110, 310 - 20, 210 + 40, 410 + 40},
      {SHORTPOINT(0, 10), 120, 320, 210, 410 + 3},  // -2500 * 10 / 10000 = -2.5 -> -3
      {SHORTPOINT(40, 10), 120, 320 - 20, 250, 450 + 3},
      {SHORTPOINT(-40, -10), 100, 300 + 20, 170, 370 - 2},  // 2.5 -> 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y);
    auto g = WithGuides();
    g->ShiftAll(1, c.d, 0, nullptr, nullptr);
    EXPECT_EQ(GuideAt(*g, 1, 0, 1).position, c.h0);
    EXPECT_EQ(GuideAt(*g, 1, 1, 1).position, c.h1);
    EXPECT_EQ(GuideAt(*g, 2, 0, 1).position, c.v0);
    EXPECT_EQ(GuideAt(*g, 2, 1, 1).position, c.v1);
    EXPECT_EQ(GuideAt(*g, 1, 1, 1).width, 5000);  // slants stay
    EXPECT_EQ(GuideAt(*g, 1, 0, 0).position, 100);  // master 0 untouched
    EXPECT_EQ(GuideAt(*g, 1, 1, 0).position, 300);
    EXPECT_EQ(GuideAt(*g, 2, 1, 0).position, 400);
  }
}

TEST(GlyphGuides, ShiftAllOfEveryMasterAndAtTheSixteenBitLimit) {
  auto g = WithGuides();
  // Master -1 shifts every master: master 0 goes from 100 to 107 and master 1 from 110 to 117.
  g->ShiftAll(-1, SHORTPOINT(0, 7), 0, nullptr, nullptr);
  EXPECT_EQ(GuideAt(*g, 1, 0, 0).position, 107);
  EXPECT_EQ(GuideAt(*g, 1, 0, 1).position, 117);

  GLYPH big(1);
  AddGuide(big, 1, {SHINT(32767, 0)});
  big.ShiftAll(0, SHORTPOINT(0, 1), 0, nullptr, nullptr);  // wraps, no overflow
  EXPECT_EQ(GuideAt(big, 1, 0, 0).position, -32768);
}

TEST(GlyphGuides, AssignCopiesOrDropsTheGuides) {
  auto source = WithGuides();
  GLYPH target(2);
  target.Assign(source.get());
  ASSERT_NE(target.guides, nullptr);
  // The target gets a distinct object with equal contents, so the later shift of the source leaves
  // the target's 100 in place.
  ASSERT_NE(target.guides, source->guides);
  EXPECT_EQ(target.guides->Equals(*source->guides), 1);
  source->ShiftAll(0, SHORTPOINT(5, 5), 0, nullptr, nullptr);  // the copy is its own
  EXPECT_EQ(GuideAt(target, 1, 0, 0).position, 100);

  GLYPH bare(2);
  // Assigning from a glyph without guides removes the target's guides instead of keeping the old
  // ones.
  target.Assign(&bare);
  EXPECT_EQ(target.guides, nullptr);
}

TEST(GlyphGuides, PasteGuidesCopiesOrDeletes) {
  auto source = WithGuides();
  GLYPH target(2);
  target.PasteParts(source.get(), PASTE_GUIDES, 0, nullptr, nullptr, 0, 0);
  ASSERT_NE(target.guides, nullptr);
  EXPECT_EQ(target.guides->Equals(*source->guides), 1);

  GLYPH bare(2);
  // Pasting guides from a glyph without any deletes the target's guides as well.
  target.PasteParts(&bare, PASTE_GUIDES, 0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(target.guides, nullptr);
}

TEST(GlyphGuides, ConstructFromMasterTakesThatMastersGuides) {
  auto source = WithGuides();
  // The returned one-master glyph is owned by the caller; its guides hold only master 1's entries,
  // slants included.
  std::unique_ptr<GLYPH> one(GLYPH::ConstructFromMaster(source.get(), 1, nullptr));
  ASSERT_NE(one->guides, nullptr);
  EXPECT_EQ(one->guides->masters, 1);
  EXPECT_EQ(Count(*one, 1), 2);
  EXPECT_EQ(GuideAt(*one, 1, 1, 0), SHINT(310, 5000));
  EXPECT_EQ(GuideAt(*one, 2, 1, 0), SHINT(410, -2500));

  GLYPH bare(2);
  std::unique_ptr<GLYPH> none(GLYPH::ConstructFromMaster(&bare, 0, nullptr));
  EXPECT_EQ(none->guides, nullptr);
}

}  // namespace
