// Helper of the independent curve-cut checks (check_curve_cuts_fonttools.py):
// reads glyph outlines (tests/support/outline_text.h) from standard input
// and prints, per glyph, "glyph NAME", then
//   "box xmin ymin xmax ymax" the box of the on-curve points after
//       GLYPH::AddExtremes with tolerance 0 ("box empty" without nodes),
//   "cuts x y x y ..." the nodes the knife from (x0, y0) to (x1, y1),
//       given on the glyph's line "knife x0 y0 x1 y1", made at its cuts,
// and "end".
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/iterators/break_iterator.h"
#include "model/iterators/split_iterators.h"
#include "tests/support/outline_text.h"

namespace {

void Report(const std::string& name, const std::vector<std::string>& lines) {
  GLYPH g(1);
  VECTOR knife;
  for (const std::string& line : lines) {
    if (line.rfind("knife ", 0) == 0) {
      std::istringstream in(line.substr(6));
      in >> knife.p0.x >> knife.p0.y >> knife.p1.x >> knife.p1.y;
    } else if (!AddOutlineTextNode(g, line)) {
      std::cerr << "bad line in " << name << ": " << line << '\n';
    }
  }
  std::cout << "glyph " << name << '\n';

  CONTOUR cut(1);
  BREAK_ITERATOR breaker(&cut);
  INTERSECT_ITERATOR cutter(&knife, &breaker, nullptr);
  g.Iterate(&cutter, 0, 0, 0);
  std::cout << "cuts";
  for (int32_t k = 0; k < breaker.breaks.count; k++) {
    const SHORTPOINT p = cut.GetNode(breaker.breaks.data[k])->Point(1, 0, 0);
    std::cout << ' ' << p.x << ' ' << p.y;
  }
  std::cout << '\n';

  g.AddExtremes(0, 0.0);
  if (g.nodeCount == 0) {
    std::cout << "box empty\n";
  } else {
    int32_t x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    for (int32_t i = 0; i < g.nodeCount; i++) {
      const SHORTPOINT p = g.GetNode(i)->Point(1, 0, 0);
      x0 = std::min<int32_t>(x0, p.x);
      y0 = std::min<int32_t>(y0, p.y);
      x1 = std::max<int32_t>(x1, p.x);
      y1 = std::max<int32_t>(y1, p.y);
    }
    std::cout << "box " << x0 << ' ' << y0 << ' ' << x1 << ' ' << y1 << '\n';
  }
  std::cout << "end\n";
}

}  // namespace

int main() {
  ForEachOutlineTextGlyph(std::cin, Report);
  return 0;
}
