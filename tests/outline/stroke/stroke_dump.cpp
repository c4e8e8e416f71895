// Helper of the stroke ink check (check_stroke_ink.py): reads glyph
// outlines (tests/support/outline_text.h) from standard input and prints,
// per glyph, "glyph NAME", then "expand" and the nodes of Expand Stroke
// with sizes 10 and 10 over every contour, "right" and the Parallel Path of
// every contour at +10, "left" the same with the reverse flag, each node as
// outline text (an open move node "M x y open"), and "end".
#include <iostream>
#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "outline/stroke/expand_stroke.h"
#include "tests/support/outline_text.h"

namespace {

void Print(const CONTOUR& c) {
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    auto p = [&](int32_t j) {
      const SHORTPOINT q = n->Point(c.masterCount, j, 0);
      return std::to_string(q.x) + " " + std::to_string(q.y);
    };
    if (n->IsType(nMOVE)) std::cout << "M " << p(0) << ((n->header & nOPEN) ? " open" : "") << '\n';
    else if (n->IsType(nLINE)) std::cout << "L " << p(0) << '\n';
    else if (n->IsType(nCURVE)) std::cout << "C " << p(1) << ' ' << p(2) << ' ' << p(0) << '\n';
  }
}

void Report(const std::string& name, const std::vector<std::string>& lines) {
  CONTOUR g(1);
  for (const std::string& line : lines)
    if (!AddOutlineTextNode(g, line)) std::cerr << "bad line in " << name << ": " << line << '\n';
  std::cout << "glyph " << name << "\nexpand\n";
  auto expanded = ExpandStrokeContours(g, 0, PackStrokeSize(10, 10), 1);
  if (expanded) Print(*expanded);
  for (int32_t side = 0; side < 2; side++) {
    std::cout << (side == 0 ? "right" : "left") << '\n';
    for (int32_t s = 0; s < g.nodeCount; s = g.GetContourEnd(s) + 1) {
      auto offset = ParallelPathContour(g, 0, s, PackStrokeSize(10, 10), side == 0 ? 0 : 2);
      if (offset) Print(*offset);
    }
  }
  std::cout << "end\n";
}

}  // namespace

int main() {
  ForEachOutlineTextGlyph(std::cin, Report);
  return 0;
}
