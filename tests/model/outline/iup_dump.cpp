// Helper of the node interpolation cross-check (check_iup_fonttools.py):
// reads outlines whose nodes carry a touch and a move, and prints every
// node after InterpolateNodes.
//
// Input, one glyph per block:
//   glyph NAME
//   M|L|O x y touched dx dy   (one node a line; touched 1 or 0)
//   end
// Output per glyph: "glyph NAME", "x y" per node, "end".
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "model/outline/contour.h"
#include "model/outline/node_interpolate.h"

namespace {

void Add(CONTOUR& c, uint16_t header, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b->Set(1, header, nullptr);
  b->Point(1, 0, 0) = SHORTPOINT(x, y);
  c.AddNode(b.Node());
}

}  // namespace

int main() {
  std::string line;
  CONTOUR before(1), after(1);
  while (std::getline(std::cin, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      before.Clear();
      after.Clear();
      std::printf("%s\n", line.c_str());
    } else if (line == "end") {
      SHORTRECT changed;
      InterpolateNodes(0, &before, &after, changed, INTERPOLATE_FLAGS_ONLY);
      for (int32_t i = 0; i < after.nodeCount; i++) {
        const SHORTPOINT p = after.GetNode(i)->Point(1, 0, 0);
        std::printf("%d %d\n", p.x, p.y);
      }
      std::printf("end\n");
    } else if (!line.empty()) {
      std::istringstream in(line);
      std::string kind;
      int32_t x, y, touched, dx, dy;
      if (!(in >> kind >> x >> y >> touched >> dx >> dy)) {
        std::fprintf(stderr, "bad line: %s\n", line.c_str());
        return 1;
      }
      uint16_t header = kind == "M" ? nMOVE : kind == "O" ? nOFF : nLINE;
      if (!touched) header |= nFLAG1 | nFLAG2;
      Add(before, header, x, y);
      Add(after, header, x + (touched ? dx : 0), y + (touched ? dy : 0));
    }
  }
  return 0;
}
