#include "model/outline/contour_reverse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;

struct ReverseCase {
  const char* name;
  void (*build)(CONTOUR&);
  Nodes_ reversed;
  std::vector<int32_t> map;  // -1: the node has no new node
};

TEST(ReverseNodes, ReversesContoursAndMapsNodes) {
  const std::vector<ReverseCase> cases = {
      {"lines",
       [](CONTOUR& c) {
         M(c, 0, 0);
         L(c, 100, 0);
         L(c, 100, 100);
       },
       {"0011:100,100", "0001:100,0", "0001:0,0"},
       {2, 1, 0}},
      {"a curve swaps its handles",
       [](CONTOUR& c) {
         M(c, 0, 0);
         C(c, 30, 40, 70, 40, 100, 0);
       },
       {"0011:100,0", "0023:0,0;70,40;30,40"},
       {1, 0}},
      {"two contours come back in reverse order, each with its mark",
       [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         L(c, 10, 0);
         M(c, 50, 50);
         L(c, 60, 50);
         L(c, 60, 60);
       },
       {"0011:60,60", "0001:60,50", "0001:50,50", "8011:10,0", "0001:0,0"},
       {4, 3, 2, 1, 0}},
      {"a quadratic contour closed by a line loses the line",
       [](CONTOUR& c) {
         M(c, 0, 0);
         O(c, 100, 0);
         O(c, 100, 100);
         L(c, 0, 0);
       },
       {"0011:0,0", "0041:100,100", "0041:100,0"},
       {-1, 2, 1, 0}},
      {"a contour ending on an off-curve point starts again at its start",
       [](CONTOUR& c) {
         M(c, 0, 0);
         O(c, 100, 0);
         O(c, 100, 100);
       },
       {"0011:0,0", "0041:100,100", "0041:100,0"},
       {0, 2, 1}},
      {"a line before the closing run becomes the node after the run",
       [](CONTOUR& c) {
         M(c, 0, 0);
         L(c, 50, 0);
         O(c, 100, 50);
         O(c, 50, 100);
       },
       {"0011:0,0", "0041:50,100", "0041:100,50", "0001:50,0", "0001:0,0"},
       {4, 3, 2, 1}},
      {"a run between lines",
       [](CONTOUR& c) {
         M(c, 0, 0);
         L(c, 100, 0);
         O(c, 150, 50);
         L(c, 100, 100);
       },
       {"0011:100,100", "0041:150,50", "0001:100,0", "0001:0,0"},
       {3, 2, 1, 0}},
  };
  for (const ReverseCase& k : cases) {
    for (int32_t masters : {1, 4}) {
      CONTOUR c(masters);
      k.build(c);
      std::vector<int32_t> map(size_t(c.nodeCount), -1);
      contour_ops::ReverseNodes(c, map.data());
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(Nodes(c), k.reversed) << k.name;
      EXPECT_EQ(map, k.map) << k.name;
      // Every master is reversed alike.
      CONTOUR one(1);
      k.build(one);
      contour_ops::ReverseNodes(one, nullptr);
      for (int32_t m = 0; m < masters; m++) {
        CONTOUR master(1);
        master.CopyFromMaster(&c, m);
        const IP back = IP() - MasterOffset(m);
        master.OffsetNodes(0, SHORTPOINT(back.x, back.y), 0, -1);
        EXPECT_EQ(Nodes(master), Nodes(one)) << k.name << ", master " << m;
      }
    }
  }
}

// Each contour keeps its own open mark, also where the contour is a lone
// move node, was closed by its quadratic run, or ended on an off-curve
// point after a line.
TEST(ReverseNodes, MarksStayWithTheirContours) {
  CONTOUR c(1);
  M(c, 0, 0);          // A: unmarked lines
  L(c, 10, 0);
  M(c, 20, 0, nOPEN);  // B: a lone marked move node
  M(c, 30, 0);         // C: unmarked, closed by its run on the start
  O(c, 40, 0);
  O(c, 40, 10);
  L(c, 30, 0);
  M(c, 50, 0, nOPEN);  // D: marked, a line then a run back to the start
  L(c, 60, 0);
  O(c, 60, 10);
  O(c, 50, 10);
  M(c, 70, 0);         // E: unmarked lines
  L(c, 80, 0);
  contour_ops::ReverseNodes(c, nullptr);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:80,0", "0001:70,0",                             // E
                              "8011:50,0", "0041:50,10", "0041:60,10", "0001:60,0",  // D
                              "0001:50,0",
                              "0011:30,0", "0041:40,10", "0041:40,0",  // C
                              "8011:20,0",                             // B
                              "0011:10,0", "0001:0,0"}));              // A
}

TEST(ReverseNodes, NewMoveNodesTakeTheLastNodesSelectionAndAlignment) {
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 0, 50, 50, 100, 100, 100);
  L(c, 100, 0);
  c.GetNode(0)->header |= nSELECTED;
  c.GetNode(1)->header |= nSMOOTH | 0x0100;
  c.GetNode(2)->header |= nSELECTED | nFIXED;
  contour_ops::ReverseNodes(c, nullptr);
  // Old node 2's selection and alignment go to the new move node, old node
  // 1's to the node at its point; the curve keeps its flag 0x100.
  EXPECT_EQ(Nodes(c), (Nodes_{"3411:100,0", "1001:100,100", "0523:0,0;50,100;0,50"}));
}

TEST(ReverseNodes, TwiceGivesTheOutlineBack) {
  CONTOUR c(2);
  M(c, 0, 0);
  L(c, 100, 0);
  C(c, 150, 0, 150, 100, 100, 100);
  O(c, 50, 150);
  L(c, 0, 100);
  M(c, 200, 0, nOPEN);
  C(c, 250, 50, 300, 50, 350, 0);
  CONTOUR original(2);
  original.Copy(&c);
  contour_ops::ReverseNodes(c, nullptr);
  EXPECT_NE(Nodes(c), Nodes(original));
  contour_ops::ReverseNodes(c, nullptr);
  EXPECT_EQ(Nodes(c), Nodes(original));
  EXPECT_EQ(Nodes(c, 1), Nodes(original, 1));

  CONTOUR empty(1);
  contour_ops::ReverseNodes(empty, nullptr);
  EXPECT_EQ(empty.nodeCount, 0);
}

// A curve node between two curves, and the start of a closed contour of
// curves.
TEST(DetectAlignment, FromTheGeometryOfOneMaster) {
  struct Case {
    const char* name;
    IP in;   // into the junction node
    IP out;  // out of it
    uint16_t bits;
  };
  const Case cases[] = {
      {"vertical tangent", IP(0, 50), IP(0, 40), nFIXED},
      {"slanted, collinear", IP(30, 40), IP(60, 80), nSMOOTH},
      {"a corner", IP(30, 40), IP(40, -30), 0},
      {"short incoming, slanted", IP(0, 0), IP(60, 80), 0},
  };
  for (const Case& k : cases) {
    CONTOUR c(2);
    M(c, 0, 0);
    const IP j(200, 200);
    C(c, 0, 100, j.x - k.in.x, j.y - k.in.y, j.x, j.y);
    C(c, j.x + k.out.x, j.y + k.out.y, 400, 100, 400, 0);
    c.GetNode(2)->header |= nSMOOTH;  // stale bits are cleared
    contour_ops::DetectAlignment(c, 0);
    EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, k.bits) << k.name;
    EXPECT_EQ(c.GetNode(2)->header & nALIGNMENT, 0) << k.name;
    EXPECT_EQ(c.GetNode(0)->header & nALIGNMENT, 0) << k.name;
  }
}

TEST(DetectAlignment, LinesMeetingCurvesAndClosedStarts) {
  CONTOUR c(1);
  M(c, 0, 0);                       // 0: closed explicitly by a line: no bits
  C(c, 0, 50, 50, 100, 100, 100);   // 1: into a line along x
  L(c, 200, 100);                   // 2: into a curve along x
  C(c, 300, 100, 300, -50, 0, -50); // 3: into a line at an angle
  L(c, 0, 0);                       // 4
  M(c, 500, 500);                   // 5: two straight segments
  L(c, 600, 500);                   // 6
  L(c, 600, 600);                   // 7
  contour_ops::DetectAlignment(c, 0);
  std::vector<uint16_t> bits;
  for (int32_t i = 0; i < c.nodeCount; i++) bits.push_back(c.GetNode(i)->header & nALIGNMENT);
  EXPECT_EQ(bits, (std::vector<uint16_t>{0, nSMOOTH, nSMOOTH, 0, 0, 0, 0, 0}));

  // A contour closed explicitly by a curve meeting its first curve along y.
  CONTOUR d(1);
  M(d, 0, 0);
  C(d, 0, 50, 50, 100, 100, 100);
  C(d, 150, 100, 0, -50, 0, 0);
  contour_ops::DetectAlignment(d, 0);
  EXPECT_EQ(d.GetNode(0)->header & nALIGNMENT, nFIXED);
  EXPECT_EQ(d.GetNode(2)->header & nALIGNMENT, nFIXED);
  EXPECT_EQ(d.GetNode(1)->header & nALIGNMENT, nFIXED);  // along x into the second curve

  // The implicit closing segment lines up with the first curve.
  CONTOUR e(1);
  M(e, 0, 0);
  C(e, 50, 50, 100, 50, 100, 0);
  L(e, -100, -100);
  contour_ops::DetectAlignment(e, 0);
  EXPECT_EQ(e.GetNode(0)->header & nALIGNMENT, nSMOOTH);

  // Other masters and a negative master change nothing.
  CONTOUR f(1);
  f.Copy(&d);
  f.GetNode(1)->header &= uint16_t(~nALIGNMENT);
  contour_ops::DetectAlignment(f, -1);
  contour_ops::DetectAlignment(f, 1);
  EXPECT_EQ(f.GetNode(1)->header & nALIGNMENT, 0);
}

TEST(UpdateAlignmentAt, OneNode) {
  CONTOUR c(1);
  M(c, 0, 0);
  L(c, 100, 0);                    // 1: line into a curve leaving along x
  C(c, 150, 0, 200, 50, 200, 100); // 2: into a line at another angle
  L(c, 0, 100);                    // 3
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, 1), 1);
  EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, nSMOOTH);
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, 1), 0);
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, 2), 0);
  c.GetNode(2)->header |= nSMOOTH;
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, 2), 1);
  EXPECT_EQ(c.GetNode(2)->header & nALIGNMENT, 0);
  // A line whose next node is not a curve is left as it is.
  c.GetNode(3)->header |= nSMOOTH;
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, 3), 0);
  EXPECT_EQ(c.GetNode(3)->header & nALIGNMENT, nSMOOTH);
  // Nodes and masters the outline lacks.
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, 4), 0);
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 1, 1), 0);
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(c, 0, -1), 0);

  // A curve closing the contour on its start makes the move node smooth too.
  CONTOUR d(1);
  M(d, 0, 0);
  C(d, 30, 40, 100, 100, 100, 0);
  C(d, 100, -100, -60, -80, 0, 0);
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(d, 0, 2), 1);
  EXPECT_EQ(d.GetNode(2)->header & nALIGNMENT, nSMOOTH);
  EXPECT_EQ(d.GetNode(0)->header & nALIGNMENT, nSMOOTH);

  // The ends of an open contour lose their bits.
  CONTOUR e(1);
  M(e, 0, 0, nOPEN);
  L(e, 10, 0);
  e.GetNode(0)->header |= nSMOOTH;
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(e, 0, 0), 1);
  EXPECT_EQ(e.GetNode(0)->header & nALIGNMENT, 0);
  EXPECT_EQ(contour_ops::UpdateAlignmentAt(e, 0, 0), 0);
}

void ThreeContours(CONTOUR& c, bool curves) {
  for (int32_t k = 0; k < 3; k++) {
    M(c, 1000 * k, 0);
    if (curves)
      C(c, 1000 * k + 30, 40, 1000 * k + 70, 40, 1000 * k + 100, 0);
    else
      L(c, 1000 * k + 100, 0);
    L(c, 1000 * k + 100, 100);
  }
}

TEST(IsCompatible, ByContoursAndNodeKinds) {
  CONTOUR lines(1), curves(2), fewer(1), empty(1), empty2(4);
  ThreeContours(lines, false);
  ThreeContours(curves, true);
  M(fewer, 0, 0);
  L(fewer, 5, 5);
  using contour_ops::IsCompatible;
  EXPECT_EQ(IsCompatible(lines, nullptr, 0), 0);
  EXPECT_EQ(IsCompatible(empty, &empty2, 3), 1);
  EXPECT_EQ(IsCompatible(lines, &empty, 0), 0);
  EXPECT_EQ(IsCompatible(lines, &curves, 0), 1);
  EXPECT_EQ(IsCompatible(lines, &curves, 2), 1);
  EXPECT_EQ(IsCompatible(lines, &fewer, 0), 0);
  EXPECT_EQ(IsCompatible(lines, &curves, 1), 1);  // a line may pair with a curve
  EXPECT_EQ(IsCompatible(lines, &fewer, 1), 0);

  CONTOUR withOff(1);
  withOff.Copy(&lines);
  NODE_BUFFER off;
  off->Set(1, nOFF, nullptr);
  withOff.DeleteNode(5);
  withOff.InsertNode(off.Node(), 5);
  EXPECT_EQ(IsCompatible(lines, &withOff, 0), 1);
  EXPECT_EQ(IsCompatible(lines, &withOff, 1), 0);
  EXPECT_EQ(IsCompatible(withOff, &withOff, 1), 0);

  CONTOUR shifted(1);  // the second contour's move node one place later
  M(shifted, 0, 0);
  L(shifted, 100, 0);
  L(shifted, 100, 100);
  M(shifted, 1000, 0);
  L(shifted, 1100, 0);
  L(shifted, 1100, 100);
  L(shifted, 1000, 100);
  M(shifted, 2000, 0);
  L(shifted, 2100, 0);
  EXPECT_EQ(IsCompatible(lines, &shifted, 0), 1);
  EXPECT_EQ(IsCompatible(lines, &shifted, 1), 0);
}

// A segment of chord 4 (a curve, so that its control polygon is not
// short) opposite a line of chord 40 passes; of chord 41 it fails.
TEST(IsCompatible, ShortChordOppositeALongOne) {
  auto build = [](CONTOUR& c, int32_t width, bool curve) {
    M(c, 0, 0);
    if (curve)
      C(c, 0, 3, width, 3, width, 0);
    else
      L(c, width, 0);
    L(c, width, -200);
    L(c, -100, -200);
  };
  for (int32_t masters : {1, 2}) {
    CONTOUR small(masters), forty(1), fortyOne(1);
    build(small, 4, true);
    build(forty, 40, true);
    build(fortyOne, 41, true);
    EXPECT_EQ(contour_ops::IsCompatible(small, &forty, 3), 1);
    EXPECT_EQ(contour_ops::IsCompatible(forty, &small, 3), 1);
    EXPECT_EQ(contour_ops::IsCompatible(small, &fortyOne, 3), 0);
    EXPECT_EQ(contour_ops::IsCompatible(fortyOne, &small, 3), 0);
    EXPECT_EQ(contour_ops::IsCompatible(small, &fortyOne, 1), 1);
  }
}

TEST(IsCompatible, ShapeAndTangents) {
  auto bulge = [](CONTOUR& c, int32_t height) {
    M(c, 0, 0);
    C(c, 0, height, 1000, height, 1000, 0);
    L(c, 1000, -1000);
    L(c, 0, -1000);
  };
  CONTOUR up(1), up2(2), down(1);
  bulge(up, 800);
  bulge(up2, 700);
  bulge(down, -800);
  EXPECT_EQ(contour_ops::IsCompatible(up, &up2, 3), 1);
  EXPECT_EQ(contour_ops::IsCompatible(up, &down, 3), 0);
  EXPECT_EQ(contour_ops::IsCompatible(up, &down, 1), 1);

  // A smooth junction opposite a sharp corner.
  auto junction = [](CONTOUR& c, int32_t hx, int32_t hy) {
    M(c, 0, 0);
    L(c, 500, 0);
    C(c, 500 + hx, hy, 1000, 200, 1000, 500);
    L(c, 0, 500);
  };
  CONTOUR smooth(1), sharp(1);
  junction(smooth, 300, 0);
  junction(sharp, 0, 300);
  EXPECT_EQ(contour_ops::IsCompatible(smooth, &sharp, 1), 1);
  EXPECT_EQ(contour_ops::IsCompatible(smooth, &sharp, 3), 0);
  EXPECT_EQ(contour_ops::IsCompatible(smooth, &smooth, 3), 1);
}

TEST(ClosingNodes, RemoveClosingNodes) {
  CONTOUR c(2);
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 100, 100);
  C(c, 67, 67, 33, 33, 0, 0);  // straight, back on the start
  M(c, 500, 0);
  L(c, 600, 0);
  C(c, 600, 100, 500, 100, 500, 0);  // bent: stays
  M(c, 800, 0);
  L(c, 900, 0);
  L(c, 800, 0);
  EXPECT_EQ(contour_ops::RemoveClosingNodes(c), 1);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,0", "0001:100,0", "0001:100,100", "0011:500,0",
                              "0001:600,0", "0023:500,0;600,100;500,100", "0011:800,0",
                              "0001:900,0"}));
  EXPECT_EQ(contour_ops::RemoveClosingNodes(c), 0);

  // Only where the node lies on the start in every master.
  CONTOUR d(2);
  M(d, 0, 0);
  L(d, 100, 0);
  L(d, 0, 0);
  d.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(1, 2);
  EXPECT_EQ(contour_ops::RemoveClosingNodes(d), 0);
  EXPECT_EQ(d.nodeCount, 3);
}

TEST(ClosingNodes, RemoveClosingLinesComparesMasterZero) {
  CONTOUR c(2);
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 0, 0);
  c.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(5, 5);  // differs only in master 1
  M(c, 500, 0);
  L(c, 600, 0);
  L(c, 600, 100);
  M(c, 900, 0);
  contour_ops::RemoveClosingLines(c);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,0", "0001:100,0", "0011:500,0", "0001:600,0",
                              "0001:600,100", "0011:900,0"}));
}

TEST(FlatCurves, CurveToLineAndConvertFlatCurves) {
  auto build = [](CONTOUR& c) {
    M(c, 0, 0);
    C(c, 0, 0, 10, 0, 10, 0);     // degenerate
    C(c, 20, 20, 30, 0, 30, 0);   // a real curve
    C(c, 30, 0, 40, 5, 40, 5);    // degenerate
  };
  CONTOUR c(2);
  build(c);
  c.GetNode(1)->header |= nSELECTED | nSMOOTH;
  EXPECT_EQ(contour_ops::CurveToLine(c, 1), 1);
  EXPECT_EQ(Nodes(c)[1], "0401:10,0");
  EXPECT_EQ(Nodes(c, 1)[1], "0401:1010,-300");  // master 1 is shifted
  EXPECT_EQ(contour_ops::CurveToLine(c, 2), 0);
  EXPECT_EQ(contour_ops::CurveToLine(c, 0), 0);
  EXPECT_EQ(contour_ops::CurveToLine(c, 9), 0);

  CONTOUR d(2);
  build(d);
  d.GetNode(1)->header |= nSELECTED | nSMOOTH;
  contour_ops::ConvertFlatCurves(d);
  EXPECT_EQ(Nodes(d), (Nodes_{"0011:0,0", "0001:10,0", "0023:30,0;20,20;30,0", "0001:40,5"}));

  // Degenerate in one master only: a curve still.
  CONTOUR e(2);
  build(e);
  e.GetNode(1)->Point(2, 1, 1) = SHORTPOINT(3, 3);
  EXPECT_EQ(contour_ops::CurveToLine(e, 1), 0);
  CONTOUR f(2);
  M(f, 0, 0);
  C(f, 20, 20, 30, 0, 30, 0);
  const uint8_t* before = f.data;
  contour_ops::ConvertFlatCurves(f);
  EXPECT_EQ(f.data, before);  // nothing changed: the block is the same
}

}  // namespace
