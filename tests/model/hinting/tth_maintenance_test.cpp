/*
 * Tests the upkeep operations of TTH_INTERPRETER on a hinting program: SortProgram, TestProgram,
 * MergeDeltas, the Find lookups, ReassignZones and ReassignStems, and AdaptProgram into a second
 * font. Each test fills commands through the fixture helpers Add and AddCode, or through
 * NewCommand. It then runs one operation and compares Rows, one vector per command holding its
 * code then its parameters, together with the problems list. SaveProgram and LoadProgram through a
 * GLYPH show what a stored program keeps.
 */
#include <gtest/gtest.h>

#include "tests/model/hinting/hinting_fixture.h"

namespace {

using namespace hinting_test;

using ROWS = std::vector<std::vector<int32_t>>;

// An interpreter over n one-point contours (enough points for sorting).
void Points(TTH_INTERPRETER& in, int32_t n) {
  // Each point is flagged both on-curve and contour start, so each forms a contour of its own;
  // sorting needs only valid point indices, not shapes.
  in.outline.assign(size_t(n), TTH_POINT{});
  for (TTH_POINT& p : in.outline) p.mode = TTH_ON_CURVE | TTH_CONTOUR_START;
  in.base_outline = in.outline;
}

TEST(HintingSort, RanksThenDependencies) {
  TTH_INTERPRETER in;
  Points(in, 12);
  // The expected rows show the codes these classes carry: ALIGNH 7, ALIGNV 8, SINGLELINKH 3,
  // MIDDLEDELTAH 20, INTERPOLATEH 13.
  Add(in, std::make_unique<TTH_COMMAND_SINGLELINKH>(3, 5, -1, 0));
  Add(in, std::make_unique<TTH_COMMAND_ALIGNV>(2, 0));
  Add(in, std::make_unique<TTH_COMMAND_SINGLELINKH>(1, 3, -1, 0));
  Add(in, std::make_unique<TTH_COMMAND_ALIGNH>(1, 0));
  AddCode(in, 23, {4, 8, 9, 9});
  AddCode(in, 1, {6, 0});
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(7, 8, 9, 9));
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(5, 8, 9, 9));
  Add(in, std::make_unique<TTH_COMMAND_INTERPOLATEH>(9, 5, 1, 0));
  in.SortProgram();
  // Traced: the ALIGNH row leads; the link 1 to 3 precedes the link 3 to 5, which precedes the
  // deltas on 5 and 7 and the INTERPOLATEH row; the ALIGNV row and the rows of codes 1 and 23 come
  // last.
  EXPECT_EQ(Rows(in), (ROWS{{7, 1, 0},
                            // the x run, point by point, each after the
                            // commands placing its references
                            {3, 1, 3, -1, 0},
                            {3, 3, 5, -1, 0},
                            {20, 5, 8, 9, 9},
                            {20, 7, 8, 9, 9},
                            {13, 9, 5, 1, 0},
                            {8, 2, 0},
                            {1, 6, 0},
                            {23, 4, 8, 9, 9}}));
  EXPECT_TRUE(in.problems.empty());
}

TEST(HintingSort, LoopsAreReportedWithTheirDirection) {
  for (int32_t horizontal : {1, 0}) {
    TTH_INTERPRETER in;
    Points(in, 8);
    // Code 3 is the SINGLELINKH code; the links 4 to 6 and 6 to 4 form a loop that no order can
    // resolve.
    AddCode(in, horizontal ? 3 : 4, {4, 6, -1, 0});
    AddCode(in, horizontal ? 3 : 4, {6, 4, -1, 0});
    in.SortProgram();
    ASSERT_EQ(in.problems.size(), 1u) << horizontal;
    EXPECT_EQ(in.problems[0].message, 57648);
    EXPECT_EQ(in.problems[0].horizontal, horizontal);
    // Either of the two commands may be the one reported, and neither is dropped.
    EXPECT_GE(in.problems[0].command, 0);
    EXPECT_LT(in.problems[0].command, 2);
    EXPECT_EQ(in.commands.size(), 2u);
  }
  // Commands naming points the glyph lacks are kept, after the others.
  TTH_INTERPRETER in;
  Points(in, 4);
  AddCode(in, 3, {1, 90, -1, 0});
  AddCode(in, 3, {0, 1, -1, 0});
  in.SortProgram();
  EXPECT_EQ(Rows(in), (ROWS{{3, 0, 1, -1, 0}, {3, 1, 90, -1, 0}}));
}

TEST(HintingCheck, ReportsConflictingCommands) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> program;  // code then parameters
    std::vector<std::vector<int32_t>> problems;  // message, command, direction
  };
  // A link from point 1 is reported unless an ALIGNH row (code 7) on point 1 precedes it, and a
  // code 4 link is reported even after that align; the rows of codes 8 and 2 on point 4 both get
  // the same message.
  const Case cases[] = {
      {"loose base", {{3, 1, 2, -1, 0}}, {{57646, 0, 1}}},
      {"aligned base", {{7, 1, 0}, {3, 1, 2, -1, 0}}, {}},
      {"two aligns y", {{8, 4, 0}, {2, 4, 0}}, {{57645, 0, 0}, {57645, 1, 0}}},
      {"double link moved", {{6, 1, 2, -1}, {8, 2, 0}}, {{57647, 0, 0}, {57645, 1, 0}}},
      {"link destination", {{8, 1, 0}, {4, 1, 2, -1, 0}, {8, 2, 0}},
       {{57649, 1, 0}, {57645, 2, 0}}},
      {"other direction", {{7, 1, 0}, {4, 1, 2, -1, 0}}, {{57646, 1, 0}}},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER in;
    for (const auto& row : c.program) {
      // row[0] selects the command and the remaining values fill params from index 0, so a row may
      // hold no more values than the command has parameters.
      std::unique_ptr<TTH_COMMAND> command = in.NewCommand(row[0]);
      for (size_t i = 1; i < row.size(); i++) command->params[i - 1] = row[i];
      in.commands.push_back(std::move(command));
    }
    EXPECT_EQ(in.TestProgram(), c.problems.empty() ? 0 : 1) << c.what;
    std::vector<std::vector<int32_t>> got;
    for (const TTH_PROBLEM& p : in.problems) got.push_back({p.message, p.command, p.horizontal});
    EXPECT_EQ(got, c.problems) << c.what;
  }
}

TEST(HintingDeltas, MergeSplitsMergesAndJoins) {
  TTH_INTERPRETER in;
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(7, 8, 12, 14));
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(7, 8, 15, 15));
  in.MergeDeltas();
  EXPECT_EQ(Rows(in), (ROWS{{20, 7, 8, 12, 15}}));

  // A shift of 16 at size 13 splits the joined range: sizes 12 and 14 to 15 keep shift 8, and size
  // 13 moves to the new row, which is placed last.
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(7, 16, 13, 13));
  in.MergeDeltas();
  EXPECT_EQ(Rows(in), (ROWS{{20, 7, 8, 12, 12}, {20, 7, 8, 14, 15}, {20, 7, 16, 13, 13}}));

  // Negative shifts keep the stronger (smaller) one; shift 0 goes; a range
  // given backwards keeps its first size; other commands stay in place.
  TTH_INTERPRETER neg;
  Add(neg, std::make_unique<TTH_COMMAND_ALIGNH>(1, 0));
  // Traced: -4 at size 10 and -12 at sizes 10 to 11 leave one row of -12 over 10 to 11, and the
  // ALIGNH row keeps its first place.
  AddCode(neg, 23, {3, -4, 10, 10});
  AddCode(neg, 23, {3, -12, 10, 11});
  AddCode(neg, 22, {2, 0, 9, 30});
  AddCode(neg, 22, {2, 5, 20, 18});
  neg.MergeDeltas();
  EXPECT_EQ(Rows(neg), (ROWS{{7, 1, 0}, {23, 3, -12, 10, 11}, {22, 2, 5, 20, 20}}));

  // A range reaching far sizes is bounded rather than split without end.
  TTH_INTERPRETER wide;
  Add(wide, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(1, 8, 9, 2000000000));
  wide.MergeDeltas();
  EXPECT_EQ(Rows(wide), (ROWS{{20, 1, 8, 9, 255}}));
}

TEST(HintingDeltas, ShiftZeroDisappearsOnSave) {
  auto font = MakeFont(1000);
  GLYPH g(1);
  AddContour(g, {{0, 0}, {10, 10}});
  TTH_INTERPRETER in(&g, font.get());
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(1, 0, 9, 12));
  Add(in, std::make_unique<TTH_COMMAND_ALIGNH>(0, 0));
  in.SaveProgram(&g);
  TTH_INTERPRETER back(&g, font.get());
  back.LoadProgram(&g);
  EXPECT_EQ(Rows(back), (ROWS{{7, 0, 0}}));
  // The delta is also gone from the interpreter that saved, so SaveProgram drops shift-0 deltas
  // from its own list as well.
  EXPECT_EQ(in.FindDelta(20, 1, 9, 12), -1);
}

TEST(HintingFind, ZonesStemsCommandsAndDeltas) {
  auto font = MakeFont(1000);
  AddZone(font->ttinfo.bottom_zones, 0, 15);
  AddZone(font->ttinfo.top_zones, 700, 20);
  AddStem(font->ttinfo.vstem_data, 80);
  AddStem(font->ttinfo.vstem_data, 100);
  AddStem(font->ttinfo.hstem_data, 50);
  GLYPH g(1);
  AddContour(g, {{0, 0}, {90, 0}, {90, 30}, {0, 200}});
  TTH_INTERPRETER in(&g, font.get());
  struct ZoneCase {
    int32_t y, zone;
  };
  // Bottom zone 0 with width 15 answers y from -17 to 2, and top zone 700 with width 20 answers
  // 698 to 722; top zones are numbered after the bottom one, and one unit further out gives -1.
  const ZoneCase zones[] = {{-17, 0}, {2, 0}, {3, -1}, {-18, -1}, {698, 1}, {722, 1}, {723, -1}};
  for (const ZoneCase& z : zones) EXPECT_EQ(in.FindZone(z.y), z.zone) << z.y;

  EXPECT_EQ(in.FindStem(1, 0, 1), 0);  // 90: nearer 80 (first of equals wins)
  EXPECT_EQ(in.FindStemByWidth(1, 91, 0), 1);
  EXPECT_EQ(in.FindStemByWidth(1, 0, 0), -1);
  EXPECT_EQ(in.FindStemByWidth(1, 400, 0), -1);  // too far from 100
  EXPECT_EQ(in.FindStem(0, 1, 2), 0);   // 30 against 50
  EXPECT_EQ(in.FindStem(0, 0, 3), -1);  // 200 against 50
  TTH_INTERPRETER none;
  EXPECT_EQ(none.FindStemByWidth(1, 50, 50), -1);

  Add(in, std::make_unique<TTH_COMMAND_ALIGNV>(2, 0));
  Add(in, std::make_unique<TTH_COMMAND_SINGLELINKV>(2, 3, -1, 0));
  AddCode(in, 1, {3, 0});
  Add(in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(1, 8, 9, 12));
  // The first argument 0 matches the vertical commands here: with -1 next, the link from 2 to 3 is
  // found, and with 1, the code 1 row on point 3.
  EXPECT_EQ(in.FindCommand(0, -1, 3), 1);
  EXPECT_EQ(in.FindCommand(0, 1, 3), 2);
  EXPECT_EQ(in.FindCommand(1, -1, 3), -1);
  EXPECT_EQ(in.FindReferencingCommand(0, -1, 2), 1);
  // The code 1 row counts as the align of point 3, while the ALIGNV on point 2 is not found with
  // first argument 1.
  EXPECT_EQ(in.FindAlign(0, 3), 2);
  EXPECT_EQ(in.FindAlign(1, 2), -1);
  EXPECT_EQ(in.FindDelta(20, 1, 9, 12), 3);
  // Shift argument 0 matches the delta whose shift is 8, and 4 does not; a last argument of 1 also
  // accepts a size just past 9 to 12, so 13 is accepted but 14 is not.
  EXPECT_EQ(in.FindCoveringDelta(20, 1, 0, 10, 11, 0), 3);
  EXPECT_EQ(in.FindCoveringDelta(20, 1, 4, 10, 11, 0), -1);  // another shift
  EXPECT_EQ(in.FindCoveringDelta(20, 1, 8, 13, 13, 1), 3);   // next to the range
  EXPECT_EQ(in.FindCoveringDelta(20, 1, 8, 14, 14, 1), -1);
  in.ResetAllDeltas();
  EXPECT_EQ(in.commands.size(), 3u);
}

TEST(HintingReassign, ZonesAndStemsFollowTheFont) {
  auto font = MakeFont(1000);
  AddZone(font->ttinfo.bottom_zones, 0, 15);
  AddZone(font->ttinfo.top_zones, 690, 20);
  AddStem(font->ttinfo.hstem_data, 50);
  GLYPH g(1);
  AddContour(g, {{0, 0}, {0, 700}, {0, 400}, {0, 450}});
  TTH_INTERPRETER in(&g, font.get());
  AddCode(in, 2, {0, 3});
  AddCode(in, 1, {1, 5});
  AddCode(in, 1, {2, 0});  // 400 lies in no top zone
  AddCode(in, 4, {2, 3, 7, -1});
  in.SetPPM(1000);
  // Traced: the code 2 row on point 0 (y 0) gets bottom zone 0; the code 1 row on point 1 (y 700,
  // within 690 plus 20) gets top zone 0; point 2 at 400 gets a code 8 row instead; points 2 and 3,
  // 50 apart in y, get horizontal stem 0.
  in.ReassignZones();
  in.ReassignStems();
  EXPECT_EQ(Rows(in), (ROWS{{2, 0, 0}, {1, 1, 0}, {8, 2, 0}, {4, 2, 3, 0, -1}}));
}

TEST(HintingAdapt, MapsStemsAndZonesIntoTheTargetFont) {
  auto source = MakeFont(1000);
  AddZone(source->ttinfo.bottom_zones, 0, 15);
  AddZone(source->ttinfo.top_zones, 700, 15);
  AddZone(source->ttinfo.top_zones, 500, 10);
  AddStem(source->ttinfo.vstem_data, 80, {20, 31, 43, 56});
  AddStem(source->ttinfo.hstem_data, 60);
  auto target = MakeFont(1000);
  AddZone(target->ttinfo.bottom_zones, 0, 15);  // the same
  AddZone(target->ttinfo.top_zones, 690, 20);   // overlaps 700..715
  AddStem(target->ttinfo.vstem_data, 80, {20, 31, 43, 56});

  GLYPH g(1);
  AddContour(g, {{0, 0}, {80, 0}, {80, 700}, {0, 500}});
  {
    TTH_INTERPRETER writer(&g, source.get());
    AddCode(writer, 2, {0, 0});
    AddCode(writer, 1, {2, 0});
    AddCode(writer, 1, {3, 1});
    AddCode(writer, 3, {0, 1, 0, -1});
    AddCode(writer, 4, {0, 3, 0, -1});
    AddCode(writer, 4, {0, 2, 64, -1});  // past the maps: the stem goes
    AddCode(writer, 1, {1, 70});         // a zone the source lacks
    writer.SaveProgram(&g);
  }
  // AdaptProgram reads the program stored in g with the source font, writes the adapted one back
  // into g and adds the missing zones and stems to the target font.
  TTH_INTERPRETER in(nullptr, target.get());
  in.AdaptProgram(source.get(), &g, nullptr);
  TTH_INTERPRETER back(&g, target.get());
  back.LoadProgram(&g);
  ROWS rows = Rows(back);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (ROWS{{1, 2, 0},   // the overlapping zone
                        {1, 3, 1},   // the new top zone
                        {2, 0, 0},   // the same bottom zone
                        {3, 0, 1, 0, -1},
                        {4, 0, 2, -2, -1},
                        {4, 0, 3, 0, -1},  // the new horizontal stem
                        {8, 1, 0}}));
  // Source top zone 700 with width 15 merges into the target zone 690, whose width grows from 20
  // to 25; the 500 zone is appended as top zone 1; vertical stem 80 maps onto the target's own 80,
  // and horizontal stem 60 is added.
  ASSERT_EQ(target->ttinfo.bottom_zones.count, 1);
  ASSERT_EQ(target->ttinfo.top_zones.count, 2);
  EXPECT_EQ(target->ttinfo.top_zones.data[0].position, 690);
  EXPECT_EQ(target->ttinfo.top_zones.data[0].width, 25);  // widened to 715
  EXPECT_EQ(target->ttinfo.top_zones.data[1].position, 500);
  EXPECT_STREQ(target->ttinfo.top_zones.data[1].name, "t: 1");
  EXPECT_EQ(target->ttinfo.vstem_data.count, 1);
  ASSERT_EQ(target->ttinfo.hstem_data.count, 1);
  EXPECT_EQ(target->ttinfo.hstem_data.data[0].width, 60);

  // Nothing without a source font or a stored program.
  GLYPH bare(1);
  in.AdaptProgram(source.get(), &bare, nullptr);
  in.AdaptProgram(nullptr, &g, nullptr);
  EXPECT_EQ(bare.ttProgram, nullptr);
}

}  // namespace
