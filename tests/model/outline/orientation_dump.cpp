// Helper of the contour orientation cross-check
// (check_orientation_fontforge.py): reads glyph outlines from standard
// input, gives them the directions their nesting calls for (outer
// contours clockwise) and prints each contour's direction.
//
// Input, one glyph per block:
//   glyph NAME
//   M x y | L x y | O x y | C x1 y1 x2 y2 x y   (one node a line)
//   end
// Output per glyph: "glyph NAME", "clockwise" followed by 1 or 0 for each
// contour, and "end".
#include <cstdio>
#include <iostream>
#include <string>

#include "model/glyph/glyph.h"
#include "model/outline/contour_orientation.h"
#include "tests/support/outline_text.h"

int main() {
  std::string line;
  GLYPH g(1);
  while (std::getline(std::cin, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      g.Clear();
      std::printf("%s\n", line.c_str());
    } else if (line == "end") {
      CorrectContourDirections(&g, 1);
      std::printf("clockwise");
      for (int32_t i = 0; i < g.nodeCount; i++)
        if (g.GetNode(i)->IsType(nMOVE)) std::printf(" %d", g.isContourClockwise(i, 0) ? 1 : 0);
      std::printf("\nend\n");
    } else if (!line.empty() && !AddOutlineTextNode(g, line)) {
      std::fprintf(stderr, "bad line: %s\n", line.c_str());
      return 1;
    }
  }
  return 0;
}
