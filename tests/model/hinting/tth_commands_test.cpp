#include <gtest/gtest.h>

#include "model/image/image.h"
#include "tests/model/hinting/hinting_fixture.h"

namespace {

using namespace hinting_test;

TEST(HintingCommands, FactoryMakesCommandsOnlyForTheTableCodes) {
  TTH_INTERPRETER in;
  TTH_BASIC_INTERPRETER basic;
  for (int32_t code : {0, 9, 10, 11, 12, 15, 16, 17, 18, 19, 24, -1, 255}) {
    EXPECT_EQ(in.NewCommand(code), nullptr) << code;
    EXPECT_EQ(basic.NewCommand(code), nullptr) << code;
  }
  struct Case {
    int32_t code, params, horizontal;
  };
  const Case cases[] = {{1, 2, 0},  {2, 2, 0},  {3, 4, 1},  {4, 4, 0},  {5, 3, 1},
                        {6, 3, 0},  {7, 2, 1},  {8, 2, 0},  {13, 4, 1}, {14, 4, 0},
                        {20, 4, 1}, {21, 4, 0}, {22, 4, 1}, {23, 4, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<TTH_COMMAND> command = in.NewCommand(c.code);
    ASSERT_NE(command, nullptr) << c.code;
    EXPECT_EQ(command->code, c.code);
    EXPECT_EQ(command->paramCount, c.params) << c.code;
    EXPECT_EQ(command->IsHorizontal(), c.horizontal) << c.code;
    EXPECT_EQ(command->IsVertical(), 1 - c.horizontal) << c.code;
    EXPECT_NE(dynamic_cast<TTH_BASIC_COMMAND*>(command.get()), nullptr);
    // The basic interpreter makes placeholders of the same shape, which
    // answer no direction.
    std::unique_ptr<TTH_COMMAND> placeholder = basic.NewCommand(c.code);
    EXPECT_EQ(placeholder->paramCount, c.params);
    EXPECT_EQ(placeholder->IsHorizontal(), 0);
    EXPECT_EQ(placeholder->IsVertical(), 0);
  }
  EXPECT_NE(dynamic_cast<TTH_COMMAND_MIDDLEDELTAH*>(in.NewCommand(20).get()), nullptr);
}

TEST(HintingCommands, PointQueriesAndShiftingFollowTheParameterKinds) {
  TTH_COMMAND_INTERPOLATEH ip(4, 1, 9, 2);
  ip.ShiftPoints(3);
  EXPECT_EQ((std::vector<int32_t>(ip.params, ip.params + 4)), (std::vector<int32_t>{7, 4, 12, 2}));
  EXPECT_EQ(ip.IsMovedPoint(7), 1);
  EXPECT_EQ(ip.IsReferencePoint(4), 1);
  EXPECT_EQ(ip.IsReferencePoint(12), 1);
  EXPECT_EQ(ip.IsReferencePoint(7), 0);

  TTH_COMMAND_SINGLELINKV link(2, 5, 0, -1);
  link.ShiftPoints(10);
  EXPECT_EQ((std::vector<int32_t>(link.params, link.params + 4)), (std::vector<int32_t>{12, 15, 0, -1}));
  EXPECT_EQ(link.IsReferencePoint(12), 1);
  EXPECT_EQ(link.IsMovedPoint(15), 1);
  EXPECT_EQ(link.IsMovedPoint(12), 0);

  TTH_COMMAND_DOUBLELINKH dl(3, 8, 1);
  dl.ShiftPoints(-1);
  EXPECT_EQ((std::vector<int32_t>(dl.params, dl.params + 3)), (std::vector<int32_t>{2, 7, 1}));
  EXPECT_EQ(dl.IsMovedPoint(2) + dl.IsMovedPoint(7), 2);

  TTH_COMMAND_MIDDLEDELTAH delta(6, -8, 12, 14);
  delta.ShiftPoints(1);
  EXPECT_EQ((std::vector<int32_t>(delta.params, delta.params + 4)), (std::vector<int32_t>{7, -8, 12, 14}));
  EXPECT_EQ(delta.IsMovedPoint(7), 0);  // deltas never count as placing a point
}

TEST(HintingPlaceholders, RemapStemZoneAndPointUse) {
  TTH_BASIC_INTERPRETER basic;
  auto make = [&](int32_t code, std::initializer_list<int32_t> params) {
    std::unique_ptr<TTH_COMMAND> c = basic.NewCommand(code);
    int32_t i = 0;
    for (int32_t p : params) c->params[i++] = p;
    return std::unique_ptr<TTH_EMPTY_COMMAND>(static_cast<TTH_EMPTY_COMMAND*>(c.release()));
  };
  const int32_t hmap[] = {3, -1, 0, 1, -1};
  const int32_t vmap[] = {2, 2};
  struct StemCase {
    int32_t code, stem, expected;
  };
  const StemCase stems[] = {
      {6, 4, -2},   // maps to -1: no stem, rounded
      {6, -1, -1},  // negative stems stay
      {6, 0, 3},    {4, 3, 1},   {3, 1, 2},
      {5, 7, -2},   // past the map
  };
  for (const StemCase& s : stems) {
    auto c = make(s.code, {1, 2, s.stem, 0});
    c->RemapStem(hmap, 5, vmap, 2);
    EXPECT_EQ(c->params[2], s.expected) << s.code << " " << s.stem;
  }
  auto missing = make(4, {1, 2, 0, 0});
  missing->RemapStem(nullptr, 0, vmap, 2);
  EXPECT_EQ(missing->params[2], -2);
  auto align = make(8, {1, 3});
  align->RemapStem(nullptr, 0, nullptr, 0);  // no stem parameter
  EXPECT_EQ(align->params[1], 3);

  const int32_t top[] = {1, -1};
  const int32_t bottom[] = {-1, 0};
  auto bz = make(2, {5, 0});
  bz->RemapZone(top, 2, bottom, 2);
  EXPECT_EQ(bz->code, 8);
  EXPECT_EQ(bz->params[0], 5);
  EXPECT_EQ(bz->params[1], 0);
  auto tz = make(1, {5, 0});
  tz->RemapZone(top, 2, bottom, 2);
  EXPECT_EQ(tz->code, 1);
  EXPECT_EQ(tz->params[1], 1);
  auto far = make(1, {5, 64});
  far->RemapZone(top, 2, bottom, 2);
  EXPECT_EQ(far->code, 8);

  auto link = make(3, {9, 12, 0, 0});
  EXPECT_EQ(link->UsesPoint(12), 1);
  EXPECT_EQ(link->UsesPoint(0), 0);  // the stem is not a point
  EXPECT_EQ(link->OnPointsDeleted(10, 2), 0);
  EXPECT_EQ(link->params[0], 9);
  EXPECT_EQ(link->params[1], 10);
  auto gone = make(3, {9, 11, 0, 0});
  EXPECT_EQ(gone->OnPointsDeleted(10, 2), 1);
}

TEST(HintingProgramBlock, FullInterpreterReadsRealCommands) {
  // count 3: interpolate y of 4 between 1 and 9 with three parameters, a
  // skipped code 9, align x of 5 rounded -1; separator and zero point 5, 5.
  const std::vector<uint8_t> bytes = {142, 14, 143, 140, 148, 9, 7, 144, 138, 139, 144, 144};
  TTH_INTERPRETER in;
  in.ReadProgram(bytes.data(), int32_t(bytes.size()), 0);
  ASSERT_EQ(in.commands.size(), 2u);
  EXPECT_NE(dynamic_cast<TTH_COMMAND_INTERPOLATEV*>(in.commands[0].get()), nullptr);
  EXPECT_EQ(Rows(in), (std::vector<std::vector<int32_t>>{{14, 4, 1, 9, -1}, {7, 5, -1}}));
  EXPECT_EQ(in.zero_point.x, 0);
  EXPECT_EQ(in.zero_point.y, 0);
  // Cut short inside the last command: what is missing reads 0.
  TTH_INTERPRETER cut;
  const std::vector<uint8_t> shorter = {140, 7, 144};
  cut.ReadProgram(shorter.data(), int32_t(shorter.size()), 0);
  EXPECT_EQ(Rows(cut), (std::vector<std::vector<int32_t>>{{7, 5, 0}}));
}

TEST(HintingProgramBlock, LoadResetAndSaveOnlyWhenChanged) {
  auto font = MakeFont(1000);
  GLYPH glyph(1);
  AddContour(glyph, {{0, 0}, {100, 0}, {100, 100}});
  TTH_INTERPRETER in(&glyph, font.get());
  Add(in, std::make_unique<TTH_COMMAND_ALIGNH>(0, -1));
  Add(in, std::make_unique<TTH_COMMAND_ALIGNV>(1, 0));
  Add(in, std::make_unique<TTH_COMMAND_SINGLELINKH>(0, 1, -1, 0));
  EXPECT_EQ(in.SaveProgram(&glyph), 1);
  ASSERT_NE(glyph.ttProgram, nullptr);
  const std::vector<uint8_t> first(glyph.ttProgram.get(), glyph.ttProgram.get() + glyph.ttProgramLength);
  // A second save of the same program leaves the glyph and its caches alone.
  glyph.ttData = std::make_unique<GLYPH_TTDATA>();
  const uint8_t* block = glyph.ttProgram.get();
  EXPECT_EQ(in.SaveProgram(&glyph), 0);
  EXPECT_EQ(glyph.ttProgram.get(), block);
  EXPECT_NE(glyph.ttData, nullptr);

  TTH_INTERPRETER other(&glyph, font.get());
  other.LoadProgram(&glyph);
  EXPECT_EQ(Rows(other), Rows(in));
  other.LoadProgram(nullptr);  // nothing happens
  EXPECT_EQ(other.commands.size(), 3u);
  other.ResetProgram(1);
  EXPECT_EQ(Rows(other), (std::vector<std::vector<int32_t>>{{8, 1, 0}}));
  // Saving a changed program drops the caches.
  EXPECT_EQ(other.SaveProgram(&glyph), 1);
  EXPECT_EQ(glyph.ttData, nullptr);
  // An empty program on a glyph without one changes nothing.
  GLYPH bare(1);
  TTH_INTERPRETER none(&bare, font.get());
  bare.ttData = std::make_unique<GLYPH_TTDATA>();
  EXPECT_EQ(none.SaveProgram(&bare), 0);
  EXPECT_EQ(bare.ttProgram, nullptr);
  EXPECT_NE(bare.ttData, nullptr);
  EXPECT_EQ(none.SaveProgram(nullptr), 0);
}

TEST(HintingState, PhantomPointsAndPoints) {
  auto font = MakeFont(2048);
  GLYPH empty(1);
  empty.advance[0].x = 1000;
  TTH_INTERPRETER in(&empty, font.get());
  ASSERT_EQ(in.base_outline.size(), 2u);
  EXPECT_EQ(in.base_outline[0].x, 0);
  EXPECT_EQ(in.base_outline[0].y, -40 * 64);
  EXPECT_EQ(in.base_outline[1].x, 1000 * 64);
  EXPECT_EQ(in.base_outline[1].y, -40 * 64);
  EXPECT_EQ(in.base_outline[0].mode, 0x11);
  // Without a font the phantom points lie 20 units down.
  TTH_INTERPRETER bare(&empty, nullptr);
  EXPECT_EQ(bare.base_outline[0].y, -20 * 64);

  GLYPH g(1);
  AddContour(g, {{10, 20}, {30, 40}});
  AddNode(g, nOFF, 50, 60);
  AddContour(g, {{70, 80}});
  TTH_INTERPRETER two(&g, font.get());
  ASSERT_EQ(two.outline.size(), 6u);
  EXPECT_EQ(two.outline[0].mode, 0x11);
  EXPECT_EQ(two.outline[1].mode, 0x01);
  EXPECT_EQ(two.outline[2].mode, 0x02);
  EXPECT_EQ(two.outline[3].mode, 0x11);
  EXPECT_EQ(two.outline[2].x, 50 * 64);
  // Scaled to 1024 ppem at 2048 upm: halves, rounded.
  two.SetPPM(1024);
  EXPECT_EQ(two.base_outline[0].x, 5 * 64);
  EXPECT_EQ(two.base_outline[1].y, 20 * 64);
}

TEST(HintingState, ZonesScaleToTheGridWithTheirDeltas) {
  auto font = MakeFont(1000);
  AddZone(font->ttinfo.bottom_zones, 0, 15);
  AddZone(font->ttinfo.top_zones, 700, 15);
  AddZone(font->ttinfo.top_zones, 850, 20);
  GLYPH g(1);
  TTH_INTERPRETER in(&g, font.get());
  in.SetPPM(12);
  EXPECT_EQ(in.bottom_zones[0].position, 0);
  EXPECT_EQ(in.bottom_zones[0].width, 0);
  EXPECT_EQ(in.top_zones[0].position, 512);
  EXPECT_EQ(in.top_zones[0].width, 0);
  // 850 units at 10 ppem is 8.5 pixels, 9 on the grid; +4 eighths round
  // up to 10 pixels, +3 stay at 9. Zone 2 counts the bottom zone first.
  font->ttinfo.SetZoneDelta(2, 10, 4);
  in.SetPPM(10);
  EXPECT_EQ(in.top_zones[1].position, 640);
  font->ttinfo.SetZoneDelta(2, 10, 3);
  in.SetPPM(10);
  EXPECT_EQ(in.top_zones[1].position, 576);
  in.SetPPM(11);  // no delta at this size
  EXPECT_EQ(in.top_zones[1].position, 576);  // 9.35 px
  // Widths are whole pixels, truncated: 20 units at 50 ppem is 1 pixel.
  in.SetPPM(50);
  EXPECT_EQ(in.top_zones[1].width, 1);
  EXPECT_EQ(in.base_top_zones[1].position, 850);
}

TEST(HintingState, StemWidthsFollowTheirRecords) {
  auto font = MakeFont(1000);
  AddStem(font->ttinfo.hstem_data, 80);                        // computed from the width
  AddStem(font->ttinfo.vstem_data, 80, {20, 31, 43, 56});       // explicit sizes
  GLYPH g(1);
  TTH_INTERPRETER in(&g, font.get());
  struct Case {
    int32_t ppm, h, v;
  };
  const Case cases[] = {{12, 1, 1}, {18, 1, 1}, {19, 2, 1}, {20, 2, 2}, {31, 2, 3},
                        {50, 4, 4}, {56, 4, 5}, {100, 8, 8}};
  for (const Case& c : cases) {
    in.SetPPM(c.ppm);
    EXPECT_EQ(in.hstems[0], c.h) << c.ppm;
    EXPECT_EQ(in.vstems[0], c.v) << c.ppm;
  }
  EXPECT_EQ(in.base_hstems[0], 80);
}

TEST(HintingRun, LinkDistanceRule) {
  TTH_INTERPRETER in;
  in.vstems = {2};
  in.hstems = {2};
  struct Case {
    int32_t d, stem, expected;
  };
  const Case cases[] = {
      {186, 0, 128},  // 2.9 px against a 2 px stem: the stem
      {205, 0, 192},  // 3.2 px: too far from it, rounded
      {19, -2, 64},   // at least a pixel
      {19, -1, 19},   // unrounded
      {-186, 0, 128}, // the caller puts the sign back
      {100, 5, 100},  // a stem the font lacks claims nothing
  };
  for (const Case& c : cases) EXPECT_EQ(in.LinkDistance(c.d, c.stem, 1), c.expected) << c.d;
}

TEST(HintingRun, EachCommandMovesItsPoint) {
  TTH_INTERPRETER in;
  // Single links: 0.3 pixel apart.
  SetPoints(in, {{10, 0}, {29, 0}, {-9, 0}});
  TTH_COMMAND_SINGLELINKH round(0, 1, -2, -1);
  round.Apply(in);
  EXPECT_EQ(in.outline[1].x, 74);  // one whole pixel from its base
  EXPECT_EQ(in.outline[1].state, TTH_TOUCHED_X);
  TTH_COMMAND_SINGLELINKH plain(0, 1, -1, -1);
  plain.Apply(in);
  EXPECT_EQ(in.outline[1].x, 29);
  TTH_COMMAND_SINGLELINKH negative(0, 2, -2, 0);
  negative.Apply(in);
  // A link of at least a pixel rounds its distance, not the point: the
  // compiled MDRP has no rounding step of its own.
  EXPECT_EQ(in.outline[2].x, -54);
  // Without a stem the rounding is a step of its own: 10 - 19 to the grid.
  TTH_COMMAND_SINGLELINKH unstemmed(0, 2, -1, 0);
  unstemmed.Apply(in);
  EXPECT_EQ(in.outline[2].x, 0);

  // Double link: p rounds by 10/64, q by 28/64, so p keeps its place and
  // q goes one stem (1 pixel) from it.
  SetPoints(in, {{10, 0}, {100, 0}});
  in.vstems = {1};
  TTH_COMMAND_DOUBLELINKH dl(0, 1, 0);
  dl.Apply(in);
  EXPECT_EQ(in.outline[0].x, 0);
  EXPECT_EQ(in.outline[1].x, 64);
  // With the points the other way round q keeps its place.
  SetPoints(in, {{100, 0}, {10, 0}});
  TTH_COMMAND_DOUBLELINKH back(1, 0, 0);
  back.Apply(in);
  EXPECT_EQ(in.outline[1].x, 0);
  EXPECT_EQ(in.outline[0].x, 64);

  // Aligns to zones: a zone 0 pixels tall takes the point to its place.
  SetPoints(in, {{0, 700}, {0, 100}});
  in.top_zones = {{512, 0}};
  in.bottom_zones = {{0, 1}};
  TTH_COMMAND_ALIGNTOP top;
  top.params[0] = 0;
  top.params[1] = 0;
  top.Apply(in);
  EXPECT_EQ(in.outline[0].y, 512);
  TTH_COMMAND_ALIGNBOTTOM bottom;
  bottom.params[0] = 1;
  bottom.params[1] = 0;
  bottom.Apply(in);
  EXPECT_EQ(in.outline[1].y, 128);  // a taller zone: rounded to the grid
  EXPECT_EQ(in.outline[1].state, TTH_TOUCHED_Y);
  // A zone the font lacks: rounded to the grid as the compiled program does.
  SetPoints(in, {{0, 100}});
  top.params[0] = 0;
  top.params[1] = 7;
  top.Apply(in);
  EXPECT_EQ(in.outline[0].y, 128);

  // Aligns by rounding code.
  SetPoints(in, {{40, 40}});
  TTH_COMMAND_ALIGNV av(0, 3);
  av.Apply(in);
  EXPECT_EQ(in.outline[0].y, 32);
  EXPECT_EQ(in.outline[0].x, 40);

  // Interpolation between moved references.
  SetPoints(in, {{0, 0}, {100, 0}, {200, 0}});
  in.outline[0].x = 64;
  in.outline[2].x = 192 + 64;
  TTH_COMMAND_INTERPOLATEH ip(1, 0, 2, -1);
  ip.Apply(in);
  EXPECT_EQ(in.outline[1].x, 160);
  // References with the same unhinted coordinate give no ratio: the point
  // keeps its unhinted distance from the second reference (the compiled
  // IP's rp1), below them as above.
  SetPoints(in, {{0, 50}, {0, 50}, {0, 10}, {0, 90}});
  in.outline[0].y = 60;
  in.outline[1].y = 80;
  in.outline[3].y = 95;
  TTH_COMMAND_INTERPOLATEV below(2, 0, 1, -1), above(3, 0, 1, -1);
  below.Apply(in);
  above.Apply(in);
  EXPECT_EQ(in.outline[2].y, 40);
  EXPECT_EQ(in.outline[3].y, 120);
  // A point whose unhinted coordinate is the first reference's goes onto it.
  SetPoints(in, {{0, 0}, {0, 100}, {0, 0}});
  in.outline[0].y = 64;
  TTH_COMMAND_INTERPOLATEV onFirst(2, 0, 1, -1);
  onFirst.Apply(in);
  EXPECT_EQ(in.outline[2].y, 64);
  // Unmoved references leave the point alone (apart from rounding).
  SetPoints(in, {{0, 0}, {70, 0}, {200, 0}});
  TTH_COMMAND_INTERPOLATEH still(1, 0, 2, 0);
  still.Apply(in);
  EXPECT_EQ(in.outline[1].x, 64);

  // A point index the outline lacks changes nothing.
  SetPoints(in, {{5, 5}});
  TTH_COMMAND_SINGLELINKH wild(0, 40, -2, 0);
  wild.Apply(in);
  TTH_COMMAND_INTERPOLATEH wild2(0, -1, 99, 0);
  wild2.Apply(in);
  EXPECT_EQ(in.outline[0].x, 5);
  EXPECT_EQ(in.outline[0].state, 0);
}

TEST(HintingRun, DeltasActAtTheirSizesOnly) {
  TTH_INTERPRETER in;
  auto run = [&](int32_t ppm, int32_t shift) {
    SetPoints(in, {{0, 640}}, ppm);
    TTH_COMMAND_MIDDLEDELTAH d(0, 0, 12, 14);
    std::unique_ptr<TTH_COMMAND> dv = in.NewCommand(21);
    dv->params[0] = 0;
    dv->params[1] = shift;
    dv->params[2] = 12;
    dv->params[3] = 14;
    dv->Apply(in);
    return in.outline[0].y;
  };
  EXPECT_EQ(run(12, -8), 576);
  EXPECT_EQ(run(13, -8), 576);
  EXPECT_EQ(run(14, -8), 576);
  EXPECT_EQ(run(15, -8), 640);
  EXPECT_EQ(run(11, -8), 640);
  // A shift over a pixel moves by the whole shift, as the compiled entries
  // of at most a pixel each add up to.
  EXPECT_EQ(run(12, 16), 640 + 128);
  EXPECT_EQ(run(12, 11), 640 + 88);
  EXPECT_EQ(run(12, 1000), 640 + 512);  // clamped to 8 pixels
  // A shift of 0 compiles to no entry: the point is not even touched, so
  // the interpolation of untouched points moves it as it moves the font's.
  EXPECT_EQ(run(12, 0), 640);
  EXPECT_EQ(in.outline[0].state, 0);
  run(12, 3);
  EXPECT_EQ(in.outline[0].state, TTH_TOUCHED_Y);
}

// A square of side 100 at 1000 ppem and 1000 upm: one unit a pixel.
class HintingRunGlyph : public ::testing::Test {
 protected:
  void SetUp() override {
    font = MakeFont(1000);
    glyph = std::make_unique<GLYPH>(1);
    glyph->advance[0].x = 300;
    AddContour(*glyph, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    AddContour(*glyph, {{200, 0}, {250, 0}, {250, 50}, {200, 50}});
    in = std::make_unique<TTH_INTERPRETER>(glyph.get(), font.get());
  }
  std::unique_ptr<FONT> font;
  std::unique_ptr<GLYPH> glyph;
  std::unique_ptr<TTH_INTERPRETER> in;
};

TEST_F(HintingRunGlyph, MiddleDeltasMoveTheContourFinalDeltasOnlyThePoint) {
  Add(*in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(1, 8, 20, 20));
  in->RunProgram(20, 0);
  // One touched point: the whole contour follows it; the other contour
  // has none and stays.
  for (int32_t p = 0; p < 4; p++) EXPECT_EQ(in->outline[size_t(p)].x, in->base_outline[size_t(p)].x + 64) << p;
  for (int32_t p = 4; p < 8; p++) EXPECT_EQ(in->outline[size_t(p)].x, in->base_outline[size_t(p)].x) << p;

  in->commands.clear();
  std::unique_ptr<TTH_COMMAND> final = in->NewCommand(22);
  final->params[0] = 1;
  final->params[1] = 8;
  final->params[2] = final->params[3] = 20;
  in->commands.push_back(std::move(final));
  in->RunProgram(20, 0);
  EXPECT_EQ(in->outline[1].x, in->base_outline[1].x + 64);
  EXPECT_EQ(in->outline[0].x, in->base_outline[0].x);
  EXPECT_EQ(in->outline[2].x, in->base_outline[2].x);
}

TEST_F(HintingRunGlyph, DeltasActWhereTheCompiledDeltasReach) {
  // Delta base 9: the compiled deltas reach 9 to 56 ppem.
  font->ttinfo.head_lowest_rec_ppem = 9;
  Add(*in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(1, 8, 8, 60));
  for (const auto& [ppm, moved] : {std::pair{8, false}, {9, true}, {56, true}, {57, false}}) {
    SCOPED_TRACE(ppm);
    in->RunProgram(ppm, 0);
    EXPECT_EQ(in->outline[1].x, in->base_outline[1].x + (moved ? 64 : 0));
  }
}

TEST(HintingRun, ZoneAlignsFollowTheZoneLimitOrTheCutIn) {
  // The cap-height zone at 1493 (29 units tall, under a pixel at these
  // sizes). With a zone limit (2048 / 48 = 42 units, a pixel from 49 ppem)
  // the point goes onto the zone below it and is only rounded from it;
  // without one the align is a MIAP with rounding, which leaves a point
  // further than the cut-in (68/64 pixel) from the zone to the grid.
  struct Case {
    int32_t zoneppm, ppm, y, expected;
  };
  const Case cases[] = {
      {48, 40, 1530, 29 * 64},  // onto the zone
      {48, 56, 1530, 42 * 64},  // 41.8 pixels, rounded; the zone is at 41
      {0, 20, 1530, 15 * 64},   // 14.9 pixels: within the cut-in of 15
      {0, 20, 1700, 17 * 64},   // 16.6 pixels: too far, rounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zoneppm) + " " + std::to_string(c.ppm) + " " + std::to_string(c.y));
    auto font = MakeFont(2048);
    font->ttinfo.zoneppm = uint16_t(c.zoneppm);
    font->ttinfo.stem_snap_precision = 68;
    AddZone(font->ttinfo.top_zones, 1493, 29);
    GLYPH g(1);
    AddContour(g, {{0, 0}, {100, c.y}, {200, 0}});
    TTH_INTERPRETER in(&g, font.get());
    AddCode(in, 1, {1, 0});
    in.RunProgram(c.ppm, 0);
    EXPECT_EQ(in.outline[1].y, c.expected);
  }
}

TEST_F(HintingRunGlyph, NothingRunsWhereTheFontTurnsInstructionsOff) {
  // Delta base 9 and instruction limit 40: outside 9..40 the compiled font
  // runs no instructions, and the points are only scaled (the advance
  // point still lands on the grid).
  font->ttinfo.head_lowest_rec_ppem = 9;
  font->ttinfo.codeppm = 40;
  Add(*in, std::make_unique<TTH_COMMAND_ALIGNH>(1, 2));  // x 100, rounded up
  for (const auto& [ppm, runs] : {std::pair{8, false}, {9, true}, {40, true}, {41, false}}) {
    SCOPED_TRACE(ppm);
    in->RunProgram(ppm, 0);
    EXPECT_EQ(in->outline[1].x, runs ? RoundUpToGrid(in->base_outline[1].x) : in->base_outline[1].x);
    EXPECT_EQ(in->outline[9].x % 64, 0);
  }
}

TEST_F(HintingRunGlyph, UntouchedPointsFollowTheirNeighbours) {
  // Points 4 and 5 (x 200 and 250) are placed; 6 (250) and 7 (200) lie on
  // them and move with them.
  Add(*in, std::make_unique<TTH_COMMAND_ALIGNH>(4, -1));
  Add(*in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(4, 8, 20, 20));
  Add(*in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(5, -8, 20, 20));
  in->RunProgram(20, 0);
  EXPECT_EQ(in->outline[4].x, in->base_outline[4].x + 64);
  EXPECT_EQ(in->outline[5].x, in->base_outline[5].x - 64);
  EXPECT_EQ(in->outline[6].x, in->base_outline[6].x - 64);
  EXPECT_EQ(in->outline[7].x, in->base_outline[7].x + 64);
  // In y nothing was touched.
  for (size_t p = 0; p < in->outline.size(); p++) EXPECT_EQ(in->outline[p].y, in->base_outline[p].y);
}

TEST(HintingRun, UntouchedInterpolationInsideAndOutsideTheReferences) {
  TTH_INTERPRETER in;
  // One contour: 0 and 2 touched, 1 between them, 3 beyond 2.
  SetPoints(in, {{0, 0}, {100, 0}, {200, 0}, {300, 0}});
  for (size_t i = 1; i < 4; i++) in.outline[i].mode = TTH_ON_CURVE;
  in.base_outline = in.outline;
  in.outline[0].x = 10;
  in.outline[0].state = TTH_TOUCHED_X;
  in.outline[2].x = 230;
  in.outline[2].state = TTH_TOUCHED_X;
  in.InterpolateUntouched(1);
  EXPECT_EQ(in.outline[1].x, 120);        // 10 + 220 / 2
  EXPECT_EQ(in.outline[3].x, 300 + 30);   // shifted like its nearer reference
  // The linear mode extrapolates.
  in.outline[1].x = 100;
  in.outline[3].x = 300;
  in.linear = 1;
  in.InterpolateUntouched(1);
  EXPECT_EQ(in.outline[3].x, 340);
}

TEST_F(HintingRunGlyph, QueriesAboutThePhantomPointsAndDirections) {
  EXPECT_EQ(in->MovesPhantomPoints(), 0);
  Add(*in, std::make_unique<TTH_COMMAND_ALIGNV>(2, 0));
  EXPECT_EQ(in->HasYCommands(), 1);
  EXPECT_EQ(in->HasYDeltas(), 0);
  Add(*in, std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(9, 8, 9, 12));  // the advance point
  EXPECT_EQ(in->MovesPhantomPoints(), 1);
}

TEST(HintingRun, ArithmeticFollowsTheTrueTypeRasteriser) {
  // Each case would land a 26.6 unit (or a pixel) away from where FreeType
  // puts the point with plain floating-point arithmetic on scaled points.
  // A font of 2048 units: at 9 ppem a unit is 0.28/64 pixel, at 24 ppem
  // 0.75/64.
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> points;  // one contour, font units
    std::vector<std::vector<int32_t>> program;
    int32_t ppm;
    size_t point;  // 3 and 4 the origin and advance points
    int32_t x;
    bool y = false;  // x is the point's y
  };
  const Case cases[] = {
      // 16 units are 4.5/64 pixel: halves round away from zero.
      {"scaled point", {{16, 0}, {100, 0}, {50, 50}}, {}, 9, 0, 5},
      // The advance, 365.6/64 pixel, is put on the grid before the program
      // runs.
      {"advance point", {{16, 0}, {100, 0}, {50, 50}}, {}, 9, 4, 384},
      // Untouched point 1 between 0 (at 0) and 2 (33/64 rounded to 64):
      // the ratio 64 / 118 units in 16.16, applied to its 2 units.
      {"untouched point", {{0, 0}, {2, 50}, {118, 0}}, {{7, 0, 0}, {7, 2, 0}}, 9, 1, 1},
      // IP measures from its rp1 (the second reference) in font units:
      // 64 + 64 x (1 - 118) / 118.
      {"interpolated point", {{0, 0}, {1, 50}, {118, 0}}, {{7, 0, 0}, {7, 2, 0}, {13, 1, 0, 2, -1}}, 9, 1, 1},
      // MDRP takes the font-unit distance (2 units, 1.5/64) scaled once.
      {"linked point", {{1, 0}, {3, 50}, {118, 0}}, {{3, 0, 1, -1, -1}}, 24, 1, 3},
      // A double link at a stem is a MIRP, whose cut-in compares the stem
      // (3 pixels at 36 ppem) with the scaled points' distance: 875 - 752
      // is 69/64 pixel off, so the link keeps its own length, rounded.
      {"double link at a stem", {{0, 668}, {0, 778}, {100, 700}}, {{6, 0, 1, 0}}, 36, 1, 896, true},
      // Without a stem it measures the points where they are: point 0
      // moved a pixel down first, so the link spans two pixels, not one.
      {"double link", {{0, 0}, {0, 100}, {100, 50}}, {{21, 0, -8, 20, 20}, {6, 0, 1, -1}}, 20, 1, 64, true},
  };
  auto font = MakeFont(2048);
  AddStem(font->ttinfo.hstem_data, 170, {19, 31, 43, 55});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPH g(1);
    g.advance[0].x = 1300;
    bool first = true;
    for (const auto& p : c.points) {
      AddNode(g, first ? nMOVE : nLINE, p.first, p.second);
      first = false;
    }
    TTH_INTERPRETER in(&g, font.get());
    for (const std::vector<int32_t>& row : c.program) {
      std::unique_ptr<TTH_COMMAND> command = in.NewCommand(row[0]);
      for (size_t i = 1; i < row.size(); i++) command->params[i - 1] = row[i];
      in.commands.push_back(std::move(command));
    }
    in.RunProgram(c.ppm, 0);
    ASSERT_EQ(in.outline.size(), 5u);
    EXPECT_EQ(c.y ? in.outline[c.point].y : in.outline[c.point].x, c.x);
  }
}

// What the preview hands the scan converter, kept by a stand-in scan.
struct SCANNED {
  TTH_SCAN_OUTLINE shape;
  int32_t width = 0, height = 0;
};
SCANNED gScanned;
bool KeepScan(const TTH_SCAN_OUTLINE& shape, IMAGE& image) {
  gScanned.shape = shape;
  gScanned.width = image.width;
  gScanned.height = image.height;
  return true;
}

TEST(HintingRun, RenderBitmapScansAsTheRasteriserRendersTheFont) {
  // 1024 units at 16 ppem: a unit is 1/64 pixel. A box from (32, 0) to
  // (160, 96): an edge on a pixel centre keeps that pixel inside, so the
  // rasteriser's image, and the scan, covers x 0..3 and y 0..2.
  auto font = MakeFont(1024);
  GLYPH g(1);
  g.advance[0].x = 200;
  AddContour(g, {{32, 0}, {160, 0}, {160, 96}, {32, 96}});
  const TTH_SCAN_FUNCTION installed = HintingScanFunction();
  SetHintingScanFunction(&KeepScan);
  struct Case {
    int32_t dropoutppm, ppm;
    bool highPrecision, dropouts;
  };
  const Case cases[] = {{255, 16, true, true}, {255, 23, true, true}, {255, 24, false, true},
                        {20, 20, true, true},  {20, 21, true, false}, {0, 16, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dropoutppm) + " " + std::to_string(c.ppm));
    font->ttinfo.dropoutppm = uint16_t(c.dropoutppm);
    TTH_INTERPRETER in(&g, font.get());
    in.RunProgram(c.ppm, 0);
    IMAGE image;
    int32_t bounds[4], metrics[2];
    ASSERT_EQ(in.RenderBitmap(image, bounds, metrics), 1);
    EXPECT_EQ(gScanned.shape.highPrecision, c.highPrecision);
    EXPECT_EQ(gScanned.shape.dropouts, c.dropouts);
    if (c.ppm != 16) continue;
    EXPECT_EQ(gScanned.width, 3);
    EXPECT_EQ(gScanned.height, 2);
    ASSERT_EQ(gScanned.shape.points.size(), 4u);
    EXPECT_EQ(gScanned.shape.points[0].x, 32);
    EXPECT_EQ(gScanned.shape.points[2].y, 96);
  }
  SetHintingScanFunction(installed);
}

TEST(HintingRun, CheckParametersDropsStemClaimsTheLengthDoesNotSupport) {
  auto font = MakeFont(1000);
  AddStem(font->ttinfo.vstem_data, 80);
  GLYPH g(1);
  AddContour(g, {{0, 0}, {82, 0}, {300, 0}, {301, 0}});
  TTH_INTERPRETER in(&g, font.get());
  in.SetPPM(20);
  TTH_COMMAND_SINGLELINKH near(0, 1, 0, 0), far(0, 2, 0, 0), tiny(2, 3, -2, 0);
  near.CheckParameters(in);
  far.CheckParameters(in);
  EXPECT_EQ(near.params[2], 0);
  EXPECT_EQ(far.params[2], -1);  // 300 against 80
  tiny.CheckParameters(in);      // 1 unit at 20 ppem is 1.28/64 px
  EXPECT_EQ(tiny.params[2], -1);
  TTH_COMMAND_DOUBLELINKH missing(0, 1, 3);
  missing.CheckParameters(in);
  EXPECT_EQ(missing.params[2], -1);
}

}  // namespace
