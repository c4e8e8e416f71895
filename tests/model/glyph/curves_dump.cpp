// Helper of the independent check of the quadratic-to-cubic conversion
// (check_curves_fonttools.py): reads quadratic outlines from standard input,
//   glyph NAME
//   M x y | L x y | O x y   (a move, an on-curve point, an off-curve point)
//   end
// converts each glyph with GLYPH::ConvertToCurves and prints "glyph NAME",
// one "M x y", "L x y" or "C x1 y1 x2 y2 x y" line per node, and "end"
// ("failed" instead of the nodes when the conversion answered 0).
#include <iostream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "tests/support/outline_text.h"

namespace {

void Report(const std::string& name, const std::vector<std::string>& lines) {
  GLYPH g(1);
  for (const std::string& line : lines)
    if (!AddOutlineTextNode(g, line)) std::cerr << "bad line in " << name << ": " << line << '\n';
  std::cout << "glyph " << name << '\n';
  if (!g.ConvertToCurves()) {
    std::cout << "failed\nend\n";
    return;
  }
  for (int32_t i = 0; i < g.nodeCount; i++) {
    const NODE* n = g.GetNode(i);
    auto p = [&](int32_t j) {
      const SHORTPOINT q = n->Point(1, j, 0);
      return std::to_string(q.x) + ' ' + std::to_string(q.y);
    };
    switch (n->Type()) {
      case nMOVE: std::cout << "M " << p(0) << '\n'; break;
      case nLINE: std::cout << "L " << p(0) << '\n'; break;
      case nCURVE: std::cout << "C " << p(1) << ' ' << p(2) << ' ' << p(0) << '\n'; break;
      default: std::cout << "? " << p(0) << '\n';
    }
  }
  std::cout << "end\n";
}

}  // namespace

int main() {
  ForEachOutlineTextGlyph(std::cin, Report);
  return 0;
}
