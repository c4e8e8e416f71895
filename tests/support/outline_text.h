// Outlines as text, for the checks and benchmarks that load real fonts
// through fontTools (tests/support/outline_text.py writes them):
//   glyph NAME
//   M x y [open] | L x y | O x y | C x1 y1 x2 y2 x y   (one node a line)
//   end
// O (or Q) is an off-curve (quadratic) point; "open" marks an open contour.
// Header only: its users link the model already.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"

// The node one line describes: its header and its points in node order
// (the on-curve point, then a curve's two control points). False for a
// line that is no node.
inline bool ParseOutlineTextNode(const std::string& line, uint16_t& header, std::vector<SHORTPOINT>& points) {
  std::istringstream in(line);
  std::string kind;
  in >> kind;
  std::vector<int32_t> v;
  int32_t x;
  while (in >> x) v.push_back(x);
  if ((kind == "M" || kind == "L" || kind == "O" || kind == "Q") && v.size() == 2) {
    header = kind == "M" ? nMOVE : kind == "L" ? nLINE : nOFF;
    if (kind == "M" && line.find("open") != std::string::npos) header |= nOPEN;
    points = {SHORTPOINT(v[0], v[1])};
  } else if (kind == "C" && v.size() == 6) {
    header = nCURVE;
    points = {SHORTPOINT(v[4], v[5]), SHORTPOINT(v[0], v[1]), SHORTPOINT(v[2], v[3])};
  } else {
    return false;
  }
  return true;
}

// Appends the node one line describes, moved by shift, to a one-master
// outline; false for a line that is no node.
inline bool AddOutlineTextNode(CONTOUR& g, const std::string& line, SHORTPOINT shift = SHORTPOINT(0, 0)) {
  uint16_t header;
  std::vector<SHORTPOINT> points;
  if (!ParseOutlineTextNode(line, header, points)) return false;
  NODE_BUFFER b;
  b->Set(1, header, nullptr);
  for (size_t j = 0; j < points.size(); j++)
    b->Point(1, int32_t(j), 0) = SHORTPOINT(points[j].x + shift.x, points[j].y + shift.y);
  return g.AddNode(b.Node()) != nullptr;
}

// Hands each glyph block of the input to report: its name and its lines.
inline void ForEachOutlineTextGlyph(std::istream& in,
                                    const std::function<void(const std::string&, const std::vector<std::string>&)>& report) {
  std::string line, name;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      name = line.substr(6);
      lines.clear();
    } else if (line == "end") {
      report(name, lines);
    } else {
      lines.push_back(line);
    }
  }
}
