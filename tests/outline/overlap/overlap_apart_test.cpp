// The quick way through a run for outlines whose contours neither cross nor
// touch: it must be taken only where the sweeps would split nothing and link
// each edge to the next of its contour, and then give exactly their result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "outline/overlap/overlap.h"
#include "tests/outline/overlap/overlap_fixture.h"

using namespace overlap_test;

namespace {

// Every node of an outline with its kind and all its points.
std::string Nodes(const CONTOUR& c) {
  // Each node becomes its kind letter and master 0's points, with nOFF shown as Q and any other
  // non-move, non-curve kind as L, and a trailing space. So two outlines give equal strings only
  // when every node's kind and points match in the same order.
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    s += n->IsType(nMOVE) ? "M" : n->IsType(nCURVE) ? "C" : n->IsType(nOFF) ? "Q" : "L";
    // A curve node carries three points, its end point first and then its two handles. Every other
    // node carries one point.
    const int32_t points = n->IsType(nCURVE) ? 3 : 1;
    for (int32_t k = 0; k < points; k++) {
      const SHORTPOINT p = n->Point(1, k, 0);
      s += ' ' + std::to_string(p.x) + ',' + std::to_string(p.y);
    }
    s += ' ';
  }
  return s;
}

// Keeps the result code and the emitted kept and dropped sets as text, so a quick run and a swept
// run can be compared field by field. The -1 is replaced by Collect.
struct Outcome {
  int32_t code = -1;
  std::string kept;
  std::string dropped;
};

// Emits both sets into fresh one-master contours, so the text reflects only this engine's output.
Outcome Collect(OVERLAP& engine, int32_t code) {
  Outcome o;
  o.code = code;
  CONTOUR kept(1), dropped(1);
  EmitInto(engine, OVERLAP_SET::kept, kept);
  EmitInto(engine, OVERLAP_SET::dropped, dropped);
  o.kept = Nodes(kept);
  o.dropped = Nodes(dropped);
  return o;
}

// The run as callers make it (the quick way allowed).
Outcome Run(const CONTOUR& input, int32_t mode) {
  // RemoveOverlap chooses for itself whether to take the quick way, so this is the path that
  // callers take.
  OVERLAP engine;
  Feed(engine, input);
  return Collect(engine, engine.RemoveOverlap(mode));
}

// The same run through both sweeps.
Outcome Swept(const CONTOUR& input, int32_t mode) {
  // RunBothSweeps always goes through the sweeps, which makes it the reference that the quick way
  // must match exactly.
  OVERLAP engine;
  Feed(engine, input);
  return Collect(engine, RunBothSweeps(engine, mode));
}

// A fresh engine builds its edges and is then asked whether its contours stand apart. No state
// carries over from Run or Swept.
bool Apart(const CONTOUR& input) {
  OVERLAP engine;
  Feed(engine, input);
  engine.MakeEdges();
  return engine.ContoursApart();
}

// Whether or not the contours are apart, the result code and both emitted sets must match the
// sweeps in each of the three modes.
void ExpectSameAsSwept(const CONTOUR& input, const std::string& what) {
  for (int32_t mode : {0, OVERLAP_EVEN_ODD, OVERLAP_NORMALISE}) {
    const Outcome quick = Run(input, mode), swept = Swept(input, mode);
    EXPECT_EQ(quick.code, swept.code) << what << " mode " << mode;
    EXPECT_EQ(quick.kept, swept.kept) << what << " mode " << mode;
    EXPECT_EQ(quick.dropped, swept.dropped) << what << " mode " << mode;
  }
}

struct ApartRow {
  const char* name;
  std::string text;
  bool apart;
};

TEST(OverlapApart, TakenOnlyWhereNothingMeets) {
  // The diamond's upper right edge lies on x + y = 15. The clear cubic below reaches (9.5, 9.5) at
  // t = 0.5, where x + y is 19. The crossing cubic reaches (6, 6), where x + y is 12, so it enters
  // the diamond.
  const std::string kDiamond = "M 0 5, L 5 0, L 10 5, L 5 10,";
  const ApartRow rows[] = {
      {"two squares side by side", Rect(0, 0, 10, 10) + Rect(20, 0, 30, 10), true},
      {"a square in a square, both ways round", Rect(0, 0, 30, 30) + RectCw(10, 10, 20, 20), true},
      {"a square in a square the same way round", Rect(0, 0, 30, 30) + Rect(10, 10, 20, 20), true},
      {"a circle in a circle", Circle(50, 50, 40) + Circle(50, 50, 20), true},
      {"a point one unit off an edge, its lines' crossing beyond the box",
       Rect(0, 0, 10, 10) + "M 11 5, L 20 0, L 20 10,", true},
      {"quadratic runs",
       "M 0 0, Q 20 0, L 20 20, Q 0 20, L 0 0," + RectCw(7, 7, 13, 13), true},
      {"quadratic runs through the corners of a square inside",
       "M 0 0, Q 20 0, L 20 20, Q 0 20, L 0 0," + RectCw(5, 5, 15, 15), false},
      {"a crossing as near one end point as another",
       std::string("M 41 6, L 39 12, C 40 12 40 13 41 11,"), false},
      {"a spike whose sides meet only at its tip", std::string("M 0 0, L 100 1, L 0 2,"), true},
      {"a spike closing through the contour's start", std::string("M 100 1, L 0 2, L 0 0,"), true},
      {"a spike folded onto one line", std::string("M 0 0, L 100 0, L 50 0, L 50 10,"), false},
      {"squares meeting at a corner", Rect(0, 0, 10, 10) + Rect(10, 10, 20, 20), false},
      {"squares sharing an edge", Rect(0, 0, 10, 10) + Rect(10, 0, 20, 10), false},
      {"a point on an edge", Rect(0, 0, 10, 10) + "M 10 5, L 20 0, L 20 10,", false},
      {"crossing squares", Rect(0, 0, 10, 10) + Rect(5, 5, 15, 15), false},
      {"a figure eight", "M 0 0, L 10 10, L 10 0, L 0 10,", false},
      {"a contour through one point twice", "M 0 0, L 10 0, L 5 5, L 10 10, L 0 10, L 5 5,",
       false},
      {"a line folding back on itself", "M 0 0, L 10 0, L 5 0, L 5 5,", false},
      {"thrice the same square", Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10) + Rect(0, 0, 10, 10),
       false},
      {"an edge passing a third of a unit above a corner",
       std::string("M 0 0, L 30 1, L 30 20,") + "M 10 0, L 5 -10, L 15 -10,", false},
      {"a cubic bulging into a diamond's box, clear of the diamond",
       kDiamond + "M 20 8, C 8 8 8 8 8 20, L 20 20,", true},
      {"a quadratic bulging into a diamond's box, clear of the diamond",
       kDiamond + "M 20 8, Q 8 8, L 8 20, L 20 20,", true},
      {"a cubic bulging across a diamond's edge", kDiamond + "M 20 6, C 4 6 4 6 4 20, L 20 20,",
       false},
      {"a cubic starting at another contour's corner",
       Rect(0, 0, 10, 10) + "M 10 10, C 20 10 20 20 10 20, L 5 15,", false},
      {"a ring of quadratics inside a square",
       Rect(0, 0, 40, 40) +
           "M 10 20, Q 10 10, L 20 10, Q 30 10, L 30 20, Q 30 30, L 20 30, Q 10 30, L 10 20,",
       true},
      {"a hook around a square's corner, their boxes crossing",
       "M 0 0, L 30 0, L 30 10, L 10 10, L 10 30, L 0 30," + Rect(20, 20, 40, 40), true},
      {"a hook around a square's corner, the square's start within its box",
       "M 0 0, L 30 0, L 30 10, L 10 10, L 10 30, L 0 30," + Rect(20, 40, 40, 20), true},
      {"a bar poking into a square through one side",
       Rect(0, 0, 30, 30) + Rect(10, 10, 20, 40), false},
      {"a bar reaching a square's side from outside", Rect(0, 0, 30, 30) + Rect(10, 30, 20, 40),
       false},
      {"a cubic coming back to its contour's start",
       std::string("M 0 0, L 20 0, C 20 10 10 10 0 0, L -10 10, L -10 0,"), false},
  };
  // Each row gets its own contour, and both the apart answer and the equality with the sweeps are
  // checked for it.
  for (const ApartRow& row : rows) {
    CONTOUR input(1);
    AddNodes(input, row.text);
    EXPECT_EQ(Apart(input), row.apart) << row.name;
    ExpectSameAsSwept(input, row.name);
  }
}

// The early answer for contours that surely meet: a contour laid over a copy
// of itself moved a little is caught before any piece is compared (along x,
// or along y where both points along x lie outside), and contours that stay
// apart are never taken for meeting.
TEST(OverlapApart, CopiesMovedALittleSurelyMeet) {
  // An L shape whose box spans 0 to 30 each way. The square at 20 to 40 overlaps that box but lies
  // in the notch, away from both arms.
  const std::string kHook = "M 0 0, L 30 0, L 30 10, L 10 10, L 10 30, L 0 30,";
  const struct {
    const char* name;
    std::string text;
    bool meet;
  } rows[] = {
      {"a circle and the circle moved right and up", Circle(50, 50, 40) + Circle(56, 53, 40), true},
      {"a circle and the circle moved left and down", Circle(50, 50, 40) + Circle(44, 47, 40), true},
      {"a circle and the circle moved straight up", Circle(50, 50, 40) + Circle(50, 58, 40), true},
      {"a circle in a circle", Circle(50, 50, 40) + Circle(50, 50, 20), false},
      {"two squares side by side", Rect(0, 0, 10, 10) + Rect(20, 0, 30, 10), false},
      {"a hook around a square's corner", kHook + Rect(20, 20, 40, 40), false},
      {"circles apart, their boxes crossing", Circle(0, 0, 40) + Circle(60, 60, 40), false},
  };
  // Only FlattenInput runs before ContoursSurelyMeet, so the answer comes before any edges are
  // made.
  for (const auto& row : rows) {
    CONTOUR input(1);
    AddNodes(input, row.text);
    OVERLAP engine;
    Feed(engine, input);
    engine.FlattenInput();
    EXPECT_EQ(engine.ContoursSurelyMeet(), row.meet) << row.name;
  }
}

// Random outlines of small polygons and curves, many of them close together
// (near misses, touching points, nesting): wherever the quick way is taken
// the result is exactly the sweeps'.
TEST(OverlapApart, RandomOutlinesGiveTheSweepsResult) {
  // The fixed seed makes all 2000 outlines the same on every run. A failing outline also appears
  // in the message as its text.
  std::mt19937 random(21);
  // Centres fall between 0 and 60 and radii between 2 and 25, so contours in one outline often
  // cross, touch, nest or pass close by. Up to a quarter of the segments are curves.
  std::uniform_int_distribution<int> contours(1, 4), corners(3, 6), centre(0, 60), radius(2, 25),
      curved(0, 3);
  // One full turn in radians, so corners can fall anywhere on the circle.
  std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
  int32_t apart = 0, swept = 0;
  for (int run = 0; run < 2000; run++) {
    std::string text;
    for (int c = contours(random); c > 0; c--) {
      const int cx = centre(random), cy = centre(random), r = radius(random);
      std::vector<double> angles;
      for (int k = corners(random); k > 0; k--) angles.push_back(turn(random));
      // Sorting the angles puts the corners in order around the centre, so each contour on its own
      // does not cross itself. Reversing half of the lists mixes the winding directions.
      std::sort(angles.begin(), angles.end());
      if (random() & 1) std::reverse(angles.begin(), angles.end());
      // Points are rounded to whole units. A scale of 1.2 places handles outside the circle, so
      // that curves bulge beyond their corners.
      auto at = [&](double a, double scale) {
        char s[40];
        std::snprintf(s, sizeof s, "%ld %ld", std::lround(cx + scale * r * std::cos(a)),
                      std::lround(cy + scale * r * std::sin(a)));
        return std::string(s);
      };
      // The first corner starts the contour and every later one is joined to it by a line or a
      // cubic. The contour closes back to its start implicitly.
      for (size_t k = 0; k < angles.size(); k++) {
        if (k == 0) {
          text += "M " + at(angles[k], 1.0) + ",";
        } else if (curved(random) == 0) {
          // Handles sit 0.1 radians either side of the arc's middle. For corners at angles 0 and
          // 1, they sit at 0.4 and 0.6.
          const double mid = (angles[k - 1] + angles[k]) / 2;
          text += "C " + at(mid - 0.1, 1.2) + " " + at(mid + 0.1, 1.2) + " " + at(angles[k], 1.0) + ",";
        } else {
          text += "L " + at(angles[k], 1.0) + ",";
        }
      }
    }
    CONTOUR input(1);
    AddNodes(input, text);
    (Apart(input) ? apart : swept)++;
    ExpectSameAsSwept(input, text);
    // Stops at the first mismatch, so one bad outline does not flood the log with thousands of
    // failures.
    if (HasFailure()) break;
  }
  // Both ways are exercised.
  EXPECT_GT(apart, 200);
  // Requiring more than 200 of each out of 2000 runs guards against a generator that only ever
  // produces one kind of outline.
  EXPECT_GT(swept, 200);
}

}  // namespace
