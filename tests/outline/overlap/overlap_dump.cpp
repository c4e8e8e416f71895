// Helper of the independent overlap check (check_overlap.py) and of the
// overlap benchmark: reads glyph outlines from standard input and prints what
// the engine makes of them.
//
// Input, one glyph per block:
//   glyph NAME
//   M x y | L x y | C x1 y1 x2 y2 x y | Q x y   (Q: one off-curve point of a
//                                                quadratic run)
//   end
// Output per glyph: "glyph NAME", then for each run a line "run KIND CODE"
// followed by the result's nodes in the same notation and "done". KIND:
//   asis       the overlaps of the glyph removed (kept set, non-zero rule)
//   moved      the glyph with a copy of itself moved by (31, 17), overlaps removed
//   union      the glyph united with the moved copy (kept set)
//   intersect  the parts covered by both (the union's dropped set)
//   subtract   the glyph minus the moved copy (kept set)
// "end" closes the glyph. With --time, no outlines are printed: one line
// "time NAME asis-us moved-us" per glyph, each the best of five runs. With
// --ways, the glyph as it is and with the moved copy is resolved under
// every mode both as callers run it and through the sweeps alone: one line
// "differ NAME KIND MODE" where the results differ, and at the end
// "ways RUNS APART" (the runs compared, those whose contours were apart).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/iterators/simple_iterator.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/overlap/overlap.h"
#include "tests/outline/overlap/overlap_fixture.h"
#include "tests/support/outline_text.h"

using overlap_test::Feed;
using overlap_test::RunBothSweeps;

namespace {

void Print(const char* kind, int32_t code, const CONTOUR& c) {
  std::cout << "run " << kind << ' ' << code << '\n';
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    const SHORTPOINT p = n->Point(1, 0, 0);
    if (n->IsType(nCURVE)) {
      const SHORTPOINT a = n->Point(1, 1, 0), b = n->Point(1, 2, 0);
      std::cout << "C " << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << ' ' << p.x << ' ' << p.y
                << '\n';
    } else {
      const char* k = n->IsType(nMOVE) ? "M" : (n->IsType(nOFF) ? "Q" : "L");
      std::cout << k << ' ' << p.x << ' ' << p.y << '\n';
    }
  }
  std::cout << "done\n";
}

int32_t RemoveInto(const CONTOUR& input, CONTOUR& out) {
  OVERLAP engine;
  Feed(engine, input);
  const int32_t code = engine.RemoveOverlap(0);
  SIMPLE_ITERATOR it(&out);
  engine.Emit(&it, OVERLAP_SET::kept);
  return code;
}

// The result as text: code, kept and dropped nodes.
std::string Outcome(OVERLAP& engine, int32_t code) {
  std::ostringstream text;
  text << code << ':';
  for (OVERLAP_SET set : {OVERLAP_SET::kept, OVERLAP_SET::dropped}) {
    CONTOUR c(1);
    SIMPLE_ITERATOR it(&c);
    engine.Emit(&it, set);
    for (int32_t i = 0; i < c.nodeCount; i++) {
      const NODE* n = c.GetNode(i);
      text << n->header;
      for (int32_t k = 0; k < (n->IsType(nCURVE) ? 3 : 1); k++)
        text << ' ' << n->Point(1, k, 0).x << ',' << n->Point(1, k, 0).y;
      text << ';';
    }
    text << '|';
  }
  return text.str();
}

int64_t waysRuns = 0, waysApart = 0;

void CompareWays(const std::string& name, const char* kind, const CONTOUR& input) {
  for (int32_t mode : {0, OVERLAP_EVEN_ODD, OVERLAP_NORMALISE, OVERLAP_EVEN_ODD | OVERLAP_NORMALISE}) {
    OVERLAP quick, swept, test;
    Feed(quick, input);
    const std::string a = Outcome(quick, quick.RemoveOverlap(mode));
    Feed(swept, input);
    const std::string b = Outcome(swept, RunBothSweeps(swept, mode));
    Feed(test, input);
    test.MakeEdges();
    waysRuns++;
    if (test.ContoursApart()) waysApart++;
    if (a != b) std::cout << "differ " << name << ' ' << kind << ' ' << mode << '\n';
  }
}

double BestMicroseconds(const CONTOUR& input) {
  double best = 1e300;
  for (int k = 0; k < 5; k++) {
    const auto t0 = std::chrono::steady_clock::now();
    CONTOUR out(1);
    RemoveInto(input, out);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  return best;
}

void Report(const std::string& name, const std::vector<std::string>& lines, bool timing, bool ways) {
  CONTOUR glyph(1), moved(1), both(1);
  for (const std::string& line : lines) {
    AddOutlineTextNode(glyph, line);
    AddOutlineTextNode(moved, line, SHORTPOINT(31, 17));
  }
  both.Copy(&glyph);
  both.AppendNodes(&moved, 0, moved.nodeCount);
  if (ways) {
    CompareWays(name, "asis", glyph);
    CompareWays(name, "moved", both);
    return;
  }
  if (timing) {
    std::cout << "time " << name << ' ' << BestMicroseconds(glyph) << ' ' << BestMicroseconds(both)
              << '\n';
    return;
  }
  std::cout << "glyph " << name << '\n';
  {
    CONTOUR out(1);
    const int32_t code = RemoveInto(glyph, out);
    Print("asis", code, out);
  }
  {
    CONTOUR out(1);
    const int32_t code = RemoveInto(both, out);
    Print("moved", code, out);
  }
  for (bool subtract : {false, true}) {
    OVERLAP a, b;
    Feed(a, glyph);
    Feed(b, moved);
    const int32_t code = subtract ? a.Subtract(b, 0) : a.Union(b, 0);
    CONTOUR kept(1), dropped(1);
    SIMPLE_ITERATOR keptIt(&kept), droppedIt(&dropped);
    a.Emit(&keptIt, OVERLAP_SET::kept);
    a.Emit(&droppedIt, OVERLAP_SET::dropped);
    Print(subtract ? "subtract" : "union", code, kept);
    if (!subtract) Print("intersect", code, dropped);
  }
  std::cout << "end\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool timing = argc > 1 && std::strcmp(argv[1], "--time") == 0;
  const bool ways = argc > 1 && std::strcmp(argv[1], "--ways") == 0;
  std::ios::sync_with_stdio(false);
  std::string line, name;
  std::vector<std::string> lines;
  bool inGlyph = false;
  while (std::getline(std::cin, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      name = line.substr(6);
      lines.clear();
      inGlyph = true;
    } else if (line == "end" && inGlyph) {
      Report(name, lines, timing, ways);
      inGlyph = false;
    } else if (inGlyph) {
      lines.push_back(line);
    }
  }
  if (ways) std::cout << "ways " << waysRuns << ' ' << waysApart << '\n';
  return 0;
}
