/*
 * Checks how component records turn into glyphs and feed the glyph operations; each record names a
 * glyph by its index in a GLYPH_LIST and has a scale and shift per master. A component glyph
 * copies the referenced glyph's points and hints under each master's scale and shift. Decompose
 * appends those outlines after the glyph's own nodes: flag 1 drops the component list, flag 2
 * carries the hinting programs with their point numbers renumbered, and flag 4 keeps hints.
 * Bounding boxes include components one level deep, AddComponent refuses unusable glyphs and
 * copies a composite's own components, and ShiftAll moves every attached part and makes up for the
 * move in components that refer to the shifted glyph. Nodes, SetProgram and Program build outlines
 * and convert programs to and from rows of a command code and its parameters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/model/glyph/glyph_fixture.h"

using glyph_test::AddSquare;
using glyph_test::Node;
using glyph_test::P;

namespace {

// Builds a component record that refers to the glyph at index; every other field keeps its
// default, which the first test shows leaves the referenced points and hints unchanged.
SEACDATA Component(int32_t index) {
  SEACDATA c;
  c.glyphIndex = index;
  return c;
}

TEST(ComponentGlyph, IdentityGivesTheReferencedPointsAndHints) {
  GLYPH base(2);
  AddSquare(base, 10, 20, 100);
  base.hints = std::make_unique<GLYPH_HINTS>(2);
  // Hint 0 of master 1 is written through At(0)[1] and checked at data[1], so the component glyph
  // must keep the hints' per-master layout.
  base.hints->horizontalHints->At(0)[1] = SHINT(100, 21);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base};
  glyphs.Append(entries, 1);

  // Both masters of all four nodes must equal the base's, one for one.
  std::unique_ptr<GLYPH> g(Component(0).MakeGlyph(&glyphs));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->masterCount, 2);
  for (int32_t i = 0; i < 4; i++)
    for (int32_t k = 0; k < 2; k++) EXPECT_EQ(P(*g, i, k), P(base, i, k));
  EXPECT_EQ(g->hints->horizontalHints->data[1], SHINT(100, 21));
}

TEST(ComponentGlyph, ScalesAndShiftsPointsAndHintsPerMaster) {
  GLYPH base(1);
  // The one node sits at (3, 101) in the single master.
  base.AddNode(Node(1, nMOVE, 3, 101).Node());
  base.hints = std::make_unique<GLYPH_HINTS>(1);
  *base.hints->horizontalHints->At(0) = SHINT(100, 21);
  *base.hints->verticalHints->At(0) = SHINT(-3, 10);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base};
  glyphs.Append(entries, 1);
  SEACDATA c = Component(0);
  // Master 0 is halved on both axes and moved 1000 units right; the expectations below trace each
  // value.
  c.scale[0] = {0.5, 0.5};
  c.shift[0] = SHORTPOINT(1000, 0);

  std::unique_ptr<GLYPH> g(MakeComponentGlyph(c, &glyphs));
  // x: 1000 + round(1.5) = 1001 (halves down); y: round(50.5) = 50.
  EXPECT_EQ(P(*g, 0, 0), SHORTPOINT(1001, 50));
  // (100, 21) under 0.5: position 50, far edge round(60.5) = 60, width 10.
  EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(50, 10));
  // (-3, 10) under 0.5 with shift 1000: near round(-1.5) = -2, far round(3.5) = 3.
  EXPECT_EQ(g->hints->verticalHints->data[0], SHINT(998, 5));
}

TEST(ComponentGlyph, AGlyphInMaskEditingGivesItsRealOutline) {
  GLYPH base(1);
  AddSquare(base, 0, 0, 100);
  base.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*base.mask, 0, 0, 7);
  // After the swap the glyph is in mask editing and shows the 7-unit square; the component glyph
  // must still be built from the 100-unit outline and carry no mask.
  base.SwapWithMask(0);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base};
  glyphs.Append(entries, 1);
  std::unique_ptr<GLYPH> g(MakeComponentGlyph(Component(0), &glyphs));
  EXPECT_EQ(g->maskEditing, 0);
  EXPECT_EQ(g->mask, nullptr);
  EXPECT_EQ(P(*g, 1, 0).x, 100);
}

TEST(ComponentGlyph, NoneForAMissingListOrAnIndexOutsideIt) {
  GLYPH base(1);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base, nullptr};
  glyphs.Append(entries, 2);
  EXPECT_EQ(MakeComponentGlyph(Component(0), nullptr), nullptr);
  EXPECT_EQ(MakeComponentGlyph(Component(-1), &glyphs), nullptr);
  EXPECT_EQ(MakeComponentGlyph(Component(2), &glyphs), nullptr);
  // Index 1 lies inside the list, but its entry is null, which is refused like the indices outside
  // it.
  EXPECT_EQ(MakeComponentGlyph(Component(1), &glyphs), nullptr);
}

TEST(GlyphHasComponentOf, AnyComponentReferringToTheIndex) {
  GLYPH plain(1);
  // A glyph with no component list refers to nothing.
  EXPECT_FALSE(plain.HasComponentOf(0));
  GLYPH g(1);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  const SEACDATA parts[] = {Component(4), Component(7)};
  g.components->Append(parts, 2);
  EXPECT_TRUE(g.HasComponentOf(4));
  EXPECT_TRUE(g.HasComponentOf(7));
  EXPECT_FALSE(g.HasComponentOf(5));
  EXPECT_FALSE(g.HasComponentOf(-1));
}

TEST(GlyphDecompose, AppendsTheComponentsOutlinesAndWithFlagOneDropsThem) {
  GLYPH base(1);
  AddSquare(base, 0, 0, 10);
  base.hints = std::make_unique<GLYPH_HINTS>(1);
  base.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 2);
  base.hints->horizontalLinks->Append(&link, 1);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base};
  glyphs.Append(entries, 1);

  // Flags 0, 1 and 5 cover keeping and dropping the component list, with flag 4 also keeping
  // hints.
  for (int32_t flags : {0, 1, 5}) {
    SCOPED_TRACE(flags);
    GLYPH g(1);
    AddSquare(g, 500, 0, 10);
    g.components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA c = Component(0);
    c.shift[0] = SHORTPOINT(100, 0);
    g.components->Append(&c, 1);
    // A one-byte program is set so the test can see that decomposing without flag 2 drops it.
    g.ttProgram.reset(new uint8_t[1]{1});
    g.ttProgramLength = 1;
    EXPECT_EQ(g.Decompose(&glyphs, flags), 1);
    // The glyph's own 4 nodes come first and the base's 4 follow, making 8.
    EXPECT_EQ(g.nodeCount, 8);
    // Node 5 is the component's second node: its base position moved right by the record's shift
    // of 100.
    EXPECT_EQ(P(g, 5, 0), SHORTPOINT(110, 0));
    EXPECT_EQ(g.components == nullptr, (flags & 1) != 0);
    EXPECT_EQ(g.ttProgram, nullptr);
    if (flags & 4) {
      ASSERT_NE(g.hints, nullptr);
      ASSERT_NE(g.hints->horizontalLinks, nullptr);
      EXPECT_EQ(g.hints->horizontalLinks->data[0], HLINK(4, 6));  // offset by the own nodes
    } else {
      EXPECT_EQ(g.hints, nullptr);
    }
  }
  GLYPH plain(1);
  // A glyph without components has nothing to decompose and answers 0.
  EXPECT_EQ(plain.Decompose(&glyphs, 1), 0);
}

// A one-master glyph of n line nodes in one contour.
std::unique_ptr<GLYPH> Nodes(int32_t n) {
  auto g = std::make_unique<GLYPH>(1);
  // x steps by 10 per node and y alternates between 0 and 1, so no two nodes coincide.
  for (int32_t i = 0; i < n; i++) g->AddNode(Node(1, i == 0 ? nMOVE : nLINE, 10 * i, i % 2).Node());
  return g;
}

// Stores the commands (code, then parameters) as the glyph's program.
void SetProgram(GLYPH& g, const std::vector<std::vector<int32_t>>& rows) {
  TTH_BASIC_INTERPRETER program;
  for (const auto& row : rows) {
    // Each row's first number picks the command and the rest fill its parameters in order; a null
    // command stops the test.
    std::unique_ptr<TTH_COMMAND> command = program.NewCommand(row[0]);
    ASSERT_NE(command, nullptr);
    for (size_t i = 1; i < row.size(); i++) command->params[i - 1] = row[i];
    program.commands.push_back(std::move(command));
  }
  // The written program becomes the glyph's program, together with its length.
  g.ttProgram.reset(program.WriteProgram(g.ttProgramLength));
}

std::vector<std::vector<int32_t>> Program(const GLYPH& g) {
  TTH_BASIC_INTERPRETER program;
  // Reads the program back from the start and turns each command into a row of its code followed
  // by its parameters, the same shape SetProgram takes.
  program.ReadProgram(g.ttProgram.get(), g.ttProgramLength, 0);
  std::vector<std::vector<int32_t>> rows;
  for (const auto& c : program.commands) {
    std::vector<int32_t> row = {c->code};
    row.insert(row.end(), c->params, c->params + c->paramCount);
    rows.push_back(row);
  }
  return rows;
}

TEST(GlyphDecompose, FlagTwoCarriesTheProgramsOfUnscaledComponentsIntoAnEmptyGlyph) {
  // Components of 10 and 12 nodes; each program refers to its glyph's two
  // points past the outline.
  auto a = Nodes(10);
  // Point 3 lies inside a's 10-node outline, while 10 and 11 are its two points just past it.
  SetProgram(*a, {{7, 3, 0}, {3, 10, 11, -1, 0}});
  auto b = Nodes(12);
  // Likewise, 5 and the 0 after 12 lie inside b's 12-node outline, and 12 and 13 are past it.
  SetProgram(*b, {{8, 5, 0}, {13, 12, 0, 13, 2}});
  auto scaled = Nodes(4);
  // This component is scaled below, so its program must be left behind.
  SetProgram(*scaled, {{7, 1, 0}});
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {a.get(), b.get(), scaled.get()};
  glyphs.Append(entries, 3);

  auto composite = [&](bool withScaled) {
    auto g = std::make_unique<GLYPH>(1);
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    for (int32_t index : {0, 1}) {
      SEACDATA c = Component(index);
      g->components->Append(&c, 1);
    }
    if (withScaled) {
      SEACDATA c = Component(2);
      c.scale[0].x = 2.0;
      g->components->Append(&c, 1);
    }
    // The glyph's own program: a delta on its first point past the outline.
    SetProgram(*g, {{22, 0, 8, 9, 12}});
    return g;
  };

  auto g = composite(false);
  // Flags 0x03 drop the component list and carry the programs; the outline becomes 10 + 12 = 22
  // nodes.
  EXPECT_EQ(g->Decompose(&glyphs, 0x03), 1);
  EXPECT_EQ(g->nodeCount, 22);
  EXPECT_EQ(g->components, nullptr);
  // Points inside a component move by the nodes before it, so b's 5 and 0 become 15 and 10. Points
  // past a component's outline move to just past the new one, so 10 and 12 become 22, and 11 and
  // 13 become 23. The glyph's own point 0 was past its empty outline and becomes 22.
  EXPECT_EQ(Program(*g), (std::vector<std::vector<int32_t>>{{7, 3, 0},
                                                            {3, 22, 23, -1, 0},
                                                            {8, 15, 0},
                                                            {13, 22, 10, 23, 2},
                                                            {22, 22, 8, 9, 12}}));

  // A scaled component brings its outline but not its program.
  g = composite(true);
  g->Decompose(&glyphs, 0x02);
  // The scaled component's 4 nodes raise the outline to 26, so the carried points past it become
  // 26 and 27, while its own program row is absent.
  EXPECT_EQ(g->nodeCount, 26);
  EXPECT_EQ(Program(*g).size(), 5u);
  EXPECT_EQ(Program(*g)[1], (std::vector<int32_t>{3, 26, 27, -1, 0}));

  // A glyph with an outline of its own carries no component program; its
  // own keeps pointing past its outline.
  g = composite(false);
  // Four own nodes make the outline 4 + 10 + 12 = 26.
  AddSquare(*g, 0, 0, 10);
  SetProgram(*g, {{22, 4, 8, 9, 12}, {7, 1, 0}});
  g->Decompose(&glyphs, 0x02);
  EXPECT_EQ(g->nodeCount, 26);
  // Point 4 was just past the glyph's 4-node outline and becomes 26, just past the new one; point
  // 1, inside the glyph's own outline, stays.
  EXPECT_EQ(Program(*g), (std::vector<std::vector<int32_t>>{{22, 26, 8, 9, 12}, {7, 1, 0}}));

  // Without flag 2 the program is dropped.
  g = composite(false);
  g->Decompose(&glyphs, 0x01);
  // Both the program and its length are cleared.
  EXPECT_EQ(g->ttProgram, nullptr);
  EXPECT_EQ(g->ttProgramLength, 0);
}

TEST(GlyphBoundingBox, EmptyGlyphGivesTheEmptyRectangle) {
  GLYPH g(1);
  SHORTRECT box(1, 2, 3, 4);
  // The box starts out non-empty so the test shows that it is overwritten.
  g.GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_TRUE(box.IsEmpty());
}

TEST(GlyphBoundingBox, CurvesCountByTheirExtremesAndSlantShiftsByY) {
  GLYPH g(1);
  g.AddNode(Node(1, nMOVE, 0, 0).Node());
  NODE_BUFFER curve;
  curve.node.header = nCURVE;
  curve.points[0] = SHORTPOINT(100, 0);   // end
  curve.points[1] = SHORTPOINT(0, 100);   // first control point
  curve.points[2] = SHORTPOINT(100, 100); // second control point
  g.AddNode(curve.Node());
  SHORTRECT box;
  // At t = 0.5 the cubic's y is 3/8 · 100 + 3/8 · 100 = 75, its extreme.
  g.GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 75);  // the curve's top, not its control points

  GLYPH line(1);
  line.AddNode(Node(1, nMOVE, 0, 0).Node());
  line.AddNode(Node(1, nLINE, 0, 100).Node());
  // Slant 0.2 moves each point right by 0.2 · y, so the top end, (0, 100), reaches x = 20.
  line.GetBoundingBox(0, box, nullptr, 0.2, 0);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 20);
}

TEST(GlyphBoundingBox, ComponentsOneLevelDeepAndOutsideTheListSkipped) {
  GLYPH inner(1);
  // inner is reached only through middle, so it tests the depth limit.
  AddSquare(inner, 1000, 1000, 10);
  GLYPH middle(1);
  AddSquare(middle, -50, 0, 10);
  middle.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c0 = Component(0);
  middle.components->Append(&c0, 1);
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c1 = Component(1);
  SEACDATA c9 = Component(9);
  g.components->Append(&c1, 1);
  g.components->Append(&c9, 1);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&inner, &middle};
  glyphs.Append(entries, 2);

  SHORTRECT box;
  // middle's own square at x = -50 widens the box; its component inner and index 9, outside the
  // list, are skipped.
  g.GetBoundingBox(0, box, &glyphs, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(-50, 0, 100, 100));  // inner's square is not reached
  // Without a list, only the glyph's own square counts.
  g.GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box, SHORTRECT(0, 0, 100, 100));
}

TEST(GlyphBoundingBox, FlagOneMeasuresTheRealOutlineWhileEditingTheMask) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  g.mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g.mask, 0, 0, 5);
  g.SwapWithMask(0);
  SHORTRECT box;
  // Flag 0x0001 measures the swapped-out 100-unit outline; without it the shown 5-unit mask square
  // is measured.
  g.GetBoundingBox(0, box, nullptr, 0.0, 0x0001);
  EXPECT_EQ(box.right, 100);
  g.GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box.right, 5);
}

TEST(GlyphAddComponent, RefusesChecksAndAppends) {
  GLYPH plain(2);
  AddSquare(plain, 0, 0, 10);
  GLYPH composite(2);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c = Component(0);
  c.shift[1] = SHORTPOINT(5, 5);
  c.scale[1] = {2.0, 2.0};
  composite.components->Append(&c, 1);
  GLYPH both(2);
  AddSquare(both, 0, 0, 10);
  both.components = std::make_unique<EXARRAY<SEACDATA>>();
  both.components->Append(&c, 1);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&plain, &composite, &both, nullptr};
  glyphs.Append(entries, 4);

  GLYPH g(2);
  // Each refusal answers 0 and adds nothing. The cases are a glyph with both an outline and
  // components, a null entry, an index past the list, and no list.
  EXPECT_EQ(g.AddComponent(nullptr, 2, &glyphs, nullptr, 0), 0);  // outline and components
  EXPECT_EQ(g.AddComponent(nullptr, 3, &glyphs, nullptr, 0), 0);  // no glyph
  EXPECT_EQ(g.AddComponent(nullptr, 4, &glyphs, nullptr, 0), 0);  // outside
  EXPECT_EQ(g.AddComponent(nullptr, 0, nullptr, nullptr, 0), 0);
  // Flag 0x02 answers 1 yet leaves the component list absent.
  EXPECT_EQ(g.AddComponent(nullptr, 0, &glyphs, nullptr, 0x02), 1);
  EXPECT_EQ(g.components, nullptr);

  const SHORTPOINT at[2] = {SHORTPOINT(100, 0), SHORTPOINT(200, 0)};
  // Without a view, each master's position becomes that master's shift.
  EXPECT_EQ(g.AddComponent(nullptr, 0, &glyphs, at, 0), 1);
  // Adding a composite copies its own component, glyph 0, with the positions added to its shifts
  // and its scale kept.
  EXPECT_EQ(g.AddComponent(nullptr, 1, &glyphs, at, 0), 1);
  ASSERT_NE(g.components, nullptr);
  ASSERT_EQ(g.components->count, 2);
  EXPECT_EQ(g.components->data[0].glyphIndex, 0);
  EXPECT_EQ(g.components->data[0].shift[1], SHORTPOINT(200, 0));
  // The composite's own component, moved by the offsets.
  EXPECT_EQ(g.components->data[1].glyphIndex, 0);
  EXPECT_EQ(g.components->data[1].shift[1], SHORTPOINT(205, 5));
  EXPECT_EQ(g.components->data[1].scale[1].x, 2.0);
}

TEST(GlyphAddComponent, AViewCentresTheComponentOnTheFirstPosition) {
  GLYPH plain(2);
  AddSquare(plain, 0, 0, 101);  // master 0 centre (50, 50), master 1 (60, 60)
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&plain};
  glyphs.Append(entries, 1);
  SCALEMAP map;
  map.scaleX = 2.0;
  map.scaleY = 2.0;
  VIEWPORT view(0, nullptr, 0, &map, 0, 0);
  const SHORTPOINT at[2] = {SHORTPOINT(400, 600), SHORTPOINT(0, 0)};  // (200, 300) in font units
  GLYPH g(2);
  ASSERT_EQ(g.AddComponent(&view, 0, &glyphs, at, 0), 1);
  // The first position, (200, 300) in font units, less master 0's centre (50, 50) gives (150,
  // 250). Master 1 uses the same first position less its centre (60, 60), giving (140, 240), and
  // ignores its own (0, 0).
  EXPECT_EQ(g.components->data[0].shift[0], SHORTPOINT(150, 250));
  EXPECT_EQ(g.components->data[0].shift[1], SHORTPOINT(140, 240));
}

TEST(GlyphShiftAll, MovesTheOutlineAndItsPartsForOneMaster) {
  GLYPH g(2);
  AddSquare(g, 0, 0, 100);
  g.hints = std::make_unique<GLYPH_HINTS>(2);
  g.hints->horizontalHints->At(0)[0] = SHINT(10, 20);
  g.hints->verticalHints->At(0)[0] = SHINT(30, 20);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c = Component(0);
  g.components->Append(&c, 1);
  g.anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  g.anchors->anchors.Append(&anchor, 1);
  g.mask = std::make_unique<CONTOUR>(2);
  AddSquare(*g.mask, 0, 0, 5);
  g.imageRect = SHORTRECT(0, 0, 10, 10);

  // Only master 0 moves by (10, 20), and rpoint records the shift.
  g.ShiftAll(0, SHORTPOINT(10, 20), 0, nullptr, nullptr);
  EXPECT_EQ(P(g, 1, 0), SHORTPOINT(110, 20));
  EXPECT_EQ(P(g, 1, 1), SHORTPOINT(110, 10));  // master 1 stays
  EXPECT_EQ(g.rpoint, SHORTPOINT(10, 20));
  // Horizontal hints follow the y move (10 to 30), and vertical hints follow the x move (30 to
  // 40).
  EXPECT_EQ(g.hints->horizontalHints->data[0], SHINT(30, 20));
  EXPECT_EQ(g.hints->verticalHints->data[0], SHINT(40, 20));
  EXPECT_EQ(g.components->data[0].shift[0], SHORTPOINT(10, 20));
  EXPECT_EQ(g.components->data[0].shift[1], SHORTPOINT(0, 0));
  EXPECT_EQ(g.anchors->anchors.data[0].positions[0].x, 10);
  EXPECT_EQ(g.anchors->anchors.data[0].x.value, 10);
  EXPECT_EQ(g.anchors->anchors.data[0].y.value, 20);
  EXPECT_EQ(P(*g.mask, 1, 0), SHORTPOINT(15, 20));
  EXPECT_EQ(g.imageRect, SHORTRECT(10, 20, 20, 30));

  // A zero shift on all masters changes nothing.
  g.ShiftAll(-1, SHORTPOINT(0, 0), 0, nullptr, nullptr);
  EXPECT_EQ(P(g, 1, 0), SHORTPOINT(110, 20));
  // Master -1 shifts every master, so master 1 also moves, from 110 to 111.
  g.ShiftAll(-1, SHORTPOINT(1, 0), 0x01, nullptr, nullptr);
  EXPECT_EQ(P(g, 1, 1), SHORTPOINT(111, 10));
  EXPECT_EQ(P(*g.mask, 1, 0), SHORTPOINT(15, 20));  // flag 0x01 leaves the mask
}

TEST(GlyphShiftAll, ReferringComponentsKeepTheirHorizontalPlace) {
  GLYPH base(1);
  AddSquare(base, 0, 0, 10);
  GLYPH composite(1);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c = Component(0);
  c.shift[0] = SHORTPOINT(100, 100);
  composite.components->Append(&c, 1);
  composite.components->Append(&c, 1);
  GLYPH_LIST glyphs;
  GLYPH* entries[] = {&base, &composite};
  glyphs.Append(entries, 2);
  EXARRAY<int32_t> changed;

  // A zero shift marks no referring glyph.
  base.ShiftAll(-1, SHORTPOINT(0, 0), 0, &glyphs, &changed);
  EXPECT_EQ(changed.count, 0);
  base.ShiftAll(-1, SHORTPOINT(10, 20), 0, &glyphs, &changed);
  // Moving base right by 10 moves both of the composite's components left by 10, keeping their
  // horizontal place; the y shift of 20 is not made up for.
  EXPECT_EQ(composite.components->data[0].shift[0], SHORTPOINT(90, 100));
  EXPECT_EQ(composite.components->data[1].shift[0], SHORTPOINT(90, 100));
  ASSERT_EQ(changed.count, 1);
  // The composite is listed once, though two of its components changed.
  EXPECT_EQ(changed.data[0], 1);
  EXPECT_EQ(composite.modified, 1);
  // With flag 0x02, referring components are not adjusted.
  base.ShiftAll(-1, SHORTPOINT(10, 20), 0x02, &glyphs, &changed);
  EXPECT_EQ(composite.components->data[0].shift[0], SHORTPOINT(90, 100));
}

}  // namespace
