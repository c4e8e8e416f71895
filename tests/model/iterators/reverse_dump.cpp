// Helper of the reversal cross-check (check_reverse_fonttools.py): reads
// outlines from standard input, reverses each and prints the result.
//
// Input, one outline per block:
//   outline
//   M x y [open] | L x y | C x1 y1 x2 y2 x y | O x y   (one node a line)
//   end
// Every point of master 1 is the master 0 point moved by (1000, -300).
// Output per outline: "outline", then one line per node of the reversed
// master 0 ("M x y open" | "L x y" | "C x1 y1 x2 y2 x y" | "O x y"), then
// "map" with the new index of every old node (-1: none), "masters" with 1
// when master 1 is still master 0 moved alike, and "end".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "model/outline/contour_reverse.h"
#include "tests/support/outline_text.h"

namespace {

constexpr int32_t kMasters = 2;
const SHORTPOINT kShift(1000, -300);

bool AddNode(CONTOUR& c, const std::string& line) {
  uint16_t header;
  std::vector<SHORTPOINT> pts;
  if (!ParseOutlineTextNode(line, header, pts)) return false;
  NODE_BUFFER b;
  b->Set(kMasters, header, nullptr);
  for (size_t j = 0; j < pts.size(); j++) {
    b->Point(kMasters, int32_t(j), 0) = pts[j];
    b->Point(kMasters, int32_t(j), 1) = pts[j] + kShift;
  }
  return c.AddNode(b.Node()) != nullptr;
}

void Print(const CONTOUR& c, const std::vector<int32_t>& map) {
  std::printf("outline\n");
  bool mastersAlike = true;
  const NODE* node = c.GetNode(0);
  for (int32_t i = 0; i < c.nodeCount; i++, node = node->Next(kMasters)) {
    auto p = [&](int32_t j) { return node->Point(kMasters, j, 0); };
    for (int32_t j = 0; j < node->PointCount(); j++)
      if (!(node->Point(kMasters, j, 1) == p(j) + kShift)) mastersAlike = false;
    switch (node->Type()) {
      case nMOVE:
        std::printf("M %d %d%s\n", p(0).x, p(0).y, (node->header & nOPEN) ? " open" : "");
        break;
      case nLINE:
        std::printf("L %d %d\n", p(0).x, p(0).y);
        break;
      case nOFF:
        std::printf("O %d %d\n", p(0).x, p(0).y);
        break;
      case nCURVE:
        std::printf("C %d %d %d %d %d %d\n", p(1).x, p(1).y, p(2).x, p(2).y, p(0).x, p(0).y);
        break;
      default:
        std::printf("? %04x\n", node->header);
    }
  }
  std::printf("map");
  for (int32_t v : map) std::printf(" %d", v);
  std::printf("\nmasters %d\nend\n", mastersAlike ? 1 : 0);
}

}  // namespace

int main() {
  std::string line;
  CONTOUR c(kMasters);
  while (std::getline(std::cin, line)) {
    if (line == "outline") {
      c.Clear();
    } else if (line == "end") {
      std::vector<int32_t> map(size_t(c.nodeCount), -1);
      contour_ops::ReverseNodes(c, map.data());
      if (c.error != 0) {
        std::fprintf(stderr, "reversal failed: error %d\n", c.error);
        return 1;
      }
      Print(c, map);
    } else if (!line.empty() && !AddNode(c, line)) {
      std::fprintf(stderr, "bad line: %s\n", line.c_str());
      return 1;
    }
  }
  return 0;
}
