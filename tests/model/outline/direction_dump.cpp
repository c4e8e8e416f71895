// Helper of the contour direction cross-check (check_direction_fonttools.py):
// reads glyph outlines from standard input and prints the direction our code
// finds for every contour.
//
// Input, one glyph per block:
//   glyph NAME
//   M x y | L x y | O x y | C x1 y1 x2 y2 x y   (one node a line)
//   end
// Output per glyph: "glyph NAME", "clockwise" followed by 1 or 0 for each
// contour (isContourClockwise, master 0), and "end".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "tests/support/outline_text.h"

namespace {

}  // namespace

int main() {
  std::string line;
  CONTOUR c(1);
  while (std::getline(std::cin, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      c.Clear();
      std::printf("%s\n", line.c_str());
    } else if (line == "end") {
      std::printf("clockwise");
      for (int32_t i = 0; i < c.nodeCount; i++)
        if (c.GetNode(i)->IsType(nMOVE)) std::printf(" %d", c.isContourClockwise(i, 0) ? 1 : 0);
      std::printf("\nend\n");
    } else if (!line.empty() && !AddOutlineTextNode(c, line)) {
      std::fprintf(stderr, "bad line: %s\n", line.c_str());
      return 1;
    }
  }
  return 0;
}
