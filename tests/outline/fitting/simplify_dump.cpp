// Helper of the independent Simplify Path check (check_simplify_fonttools.py):
// reads cubic glyph outlines (tests/support/outline_text.h) from standard
// input and prints, per glyph, "glyph NAME", then for each mode 1 to 5 (with
// nodes at extremes, 1000 units per em) "mode M" followed by the result's
// nodes as outline text ("none" when there is no result), and "end".
#include <iostream>
#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "outline/fitting/simplify_path.h"
#include "tests/support/outline_text.h"

namespace {

void Report(const std::string& name, const std::vector<std::string>& lines) {
  CONTOUR g(1);
  for (const std::string& line : lines)
    if (!AddOutlineTextNode(g, line)) std::cerr << "bad line in " << name << ": " << line << '\n';
  std::cout << "glyph " << name << '\n';
  for (int32_t mode = 1; mode <= 5; mode++) {
    std::cout << "mode " << mode << '\n';
    int32_t error = 0;
    auto out = SimplifyPath(g, true, true, mode, 1000, 0, &error);
    if (!out) {
      std::cout << "none " << error << '\n';
      continue;
    }
    for (int32_t i = 0; i < out->nodeCount; i++) {
      const NODE* n = out->GetNode(i);
      auto p = [&](int32_t j) { return n->Point(1, j, 0); };
      switch (n->Type()) {
        case nMOVE: std::cout << "M " << p(0).x << ' ' << p(0).y << '\n'; break;
        case nLINE: std::cout << "L " << p(0).x << ' ' << p(0).y << '\n'; break;
        case nCURVE:
          std::cout << "C " << p(1).x << ' ' << p(1).y << ' ' << p(2).x << ' ' << p(2).y << ' '
                    << p(0).x << ' ' << p(0).y << '\n';
          break;
        default: break;
      }
    }
  }
  std::cout << "end\n";
}

}  // namespace

int main() {
  ForEachOutlineTextGlyph(std::cin, Report);
  return 0;
}
