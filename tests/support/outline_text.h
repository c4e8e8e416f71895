// Outlines as text, for the checks and benchmarks that load real fonts
// through fontTools (tests/support/outline_text.py writes them):
//   glyph NAME
//   M x y | L x y | C x1 y1 x2 y2 x y   (one node a line)
//   end
// Header only: its users link the model already.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"

// Appends the node one line describes to a one-master glyph; false for a
// line that is no node.
inline bool AddOutlineTextNode(GLYPH& g, const std::string& line) {
  std::istringstream in(line);
  std::string kind;
  in >> kind;
  std::vector<int32_t> v;
  int32_t x;
  while (in >> x) v.push_back(x);
  NODE_BUFFER b;
  if ((kind == "M" || kind == "L") && v.size() == 2) {
    b->Set(1, kind == "M" ? nMOVE : nLINE, nullptr);
    b->Point(1, 0, 0) = SHORTPOINT(v[0], v[1]);
  } else if (kind == "C" && v.size() == 6) {
    b->Set(1, nCURVE, nullptr);
    b->Point(1, 1, 0) = SHORTPOINT(v[0], v[1]);
    b->Point(1, 2, 0) = SHORTPOINT(v[2], v[3]);
    b->Point(1, 0, 0) = SHORTPOINT(v[4], v[5]);
  } else {
    return false;
  }
  return g.AddNode(b.Node()) != nullptr;
}
