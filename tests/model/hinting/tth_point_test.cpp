/*
 * Tests the point-level hinting helpers, in units of 64 per pixel: grid rounding and RoundByCode,
 * pixel distances and stem fitting on TTH_POINT, width and centre rounding on TTH_RING, the
 * splitting of delta shifts into pieces, and the ordering done by CTTInstructionSorter. The sorter
 * is observed through a subclass that records its OnCycle and OnEmit calls.
 */
#include <gtest/gtest.h>

#include "model/hinting/tt_delta.h"
#include "model/hinting/tt_instruction_sorter.h"
#include "model/hinting/tth_point.h"

namespace {

TEST(HintingRounding, RoundsSymmetricallyAboutZero) {
  struct Case {
    int32_t (*round)(int32_t);
    int32_t in, out;
  };
  // The half grid lands on pixel centres (10 to 32, 64 to 96) and the double grid on multiples of
  // 32 (47 to 32, 48 to 64); plain grid rounding sends halves away from zero.
  const Case cases[] = {
      {RoundToHalfGrid, -10, -32}, {RoundToHalfGrid, 10, 32},   {RoundToHalfGrid, 64, 96},
      {RoundToDoubleGrid, 47, 32}, {RoundToDoubleGrid, 48, 64}, {RoundToDoubleGrid, -48, -64},
      {RoundUpToGrid, -1, -64},    {RoundUpToGrid, 1, 64},      {RoundUpToGrid, 64, 64},
      {RoundDownToGrid, -63, 0},   {RoundDownToGrid, 127, 64},  {RoundToGrid, 31, 0},
      {RoundToGrid, 32, 64},       {RoundToGrid, -32, -64},     {RoundToGrid, -31, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.round(c.in), c.out) << c.in;
  // The rounding codes of the commands.
  EXPECT_EQ(RoundByCode(40, -1), 40);
  // Traced from 40: code 1 gives 0, code 2 gives 64, codes 3 and 4 give 32, and code 9 gives the
  // same 64 as code 0.
  EXPECT_EQ(RoundByCode(40, 1), 0);
  EXPECT_EQ(RoundByCode(40, 2), 64);
  EXPECT_EQ(RoundByCode(40, 3), 32);
  EXPECT_EQ(RoundByCode(40, 4), 32);
  EXPECT_EQ(RoundByCode(40, 0), 64);
  EXPECT_EQ(RoundByCode(40, 9), 64);
  // Values at the ends of the range do not overflow.
  EXPECT_EQ(RoundUpToGrid(INT32_MAX), INT32_MAX);
  EXPECT_EQ(RoundUpToGrid(INT32_MIN + 1), INT32_MIN);
}

TEST(HintingPoint, PixelDistancesAndStemFitting) {
  TTH_POINT a, b;
  a.x = 70;   // 1.09 px
  b.x = 250;  // 3.9 px
  EXPECT_EQ(a.PixelDistanceOutX(b), 3);  // 64 .. 256
  EXPECT_EQ(a.PixelDistanceInX(b), 1);   // 128 .. 192
  EXPECT_EQ(a.PixelDistanceX(b), 3);     // 64 .. 256
  // A 1.2 pixel stem centred at 2.6 px: one pixel wide, odd, so centred on
  // the pixel centre 2.5 px.
  TTH_POINT l, r;
  l.x = 128;
  r.x = 205;
  // 77 units is 1.2 px, rounded to one pixel, so the stem is centred on 160: 160 - 32 = 128 and
  // 160 + 32 = 192.
  l.FitStemX(r, 77);
  EXPECT_EQ(l.x, 128);
  EXPECT_EQ(r.x, 192);
  TTH_RING ring({100, 100}, 130, -1);
  ring.RoundWidth();
  EXPECT_EQ(ring.width, 128);
  ring.CenterY();
  EXPECT_EQ(ring.y, 128);  // even width: on the grid
  // Whole pixels by ceil(v - 0.5): -1.5 px gives -2, 0.5 px gives 0.
  TTH_POINT h;
  h.x = -96;
  h.y = 32;
  EXPECT_EQ(h.ToIntPoint().x, -2);
  EXPECT_EQ(h.ToIntPoint().y, 0);
}

TEST(DeltaShifts, SplitIntoEntriesOfAtMostOnePixelAndNeverZero) {
  struct Case {
    int32_t shift;
    std::vector<int32_t> pieces;
  };
  const Case cases[] = {
      {0, {}},        {3, {3}},           {8, {8}},         {-8, {-8}},        {16, {8, 8}},
      {11, {8, 3}},   {-20, {-8, -8, -4}}, {9, {8, 1}},      {1000, std::vector<int32_t>(8, 8)},
  };
  for (const Case& c : cases) {
    int32_t pieces[kTTDeltaMaxPieces];
    const int32_t n = TTDeltaPieces(c.shift, pieces);
    EXPECT_EQ(std::vector<int32_t>(pieces, pieces + n), c.pieces) << c.shift;
    int32_t sum = 0;
    for (int32_t i = 0; i < n; i++) {
      EXPECT_NE(pieces[i], 0);
      sum += pieces[i];
    }
    // The movement is eight times the sum of the pieces, so 1000, cut to eight pieces of 8, moves
    // 512.
    EXPECT_EQ(sum * 8, TTDeltaMovement(c.shift));
  }
}

class RECORDING_SORTER : public CTTInstructionSorter {
 public:
  using CTTInstructionSorter::CTTInstructionSorter;
  void OnCycle(int32_t point) override { cycles.push_back(point); }
  void OnEmit(const INSTRUCTION& in) override { emitted.push_back(in.value); }
  std::vector<int32_t> cycles, emitted;
};

TEST(InstructionSorter, PlacesReferencesFirstAndReportsLoops) {
  {
    // The constructor takes the point count; 100 on point 0 refers to point 1, which 101 places
    // without a reference, so 101 is emitted first.
    RECORDING_SORTER s(2);
    s.AddSingleRefInstruction(100, 0, 1);
    s.AddSingleRefInstruction(101, 1, -1);
    s.Sort();
    EXPECT_EQ(s.emitted, (std::vector<int32_t>{101, 100}));
    s.emitted.clear();
    s.Sort();  // every list was emptied
    EXPECT_TRUE(s.emitted.empty());
  }
  {
    RECORDING_SORTER s(2);
    s.AddSingleRefInstruction(100, 0, 1);
    s.AddSingleRefInstruction(101, 1, 0);
    s.Sort();
    EXPECT_EQ(s.cycles, (std::vector<int32_t>{0}));
    EXPECT_EQ(s.emitted, (std::vector<int32_t>{101, 100}));
  }
  {
    RECORDING_SORTER s(1);
    s.AddPointInstruction(7, 0);
    s.AddSingleRefInstruction(8, 0, -1);
    s.Sort();
    EXPECT_EQ(s.emitted, (std::vector<int32_t>{8, 7}));  // kind 0 first
  }
  {
    RECORDING_SORTER s(2);
    // Point 5 lies outside the two points, so instruction 1 is dropped; instruction 2, which
    // refers to point 40, is still emitted.
    s.AddPointInstruction(1, 5);  // outside the points: nothing registered
    s.AddSingleRefInstruction(2, 0, 40);
    s.Sort();
    EXPECT_EQ(s.emitted, (std::vector<int32_t>{2}));
  }
}

}  // namespace
