// Glyphs of several masters for the boolean operations' tests: outlines
// from text per master, the whole state of a glyph as bytes, and checks of a
// result's fill against the input's.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "tests/outline/overlap/overlap_fixture.h"

namespace boolean_test {

using overlap_test::Polygon;
using overlap_test::Pt;

// Appends nodes whose master m comes from texts[m] (every text of the same
// node kinds; see overlap_test::AddNodes).
inline void AddMasters(CONTOUR& c, const std::vector<std::string>& texts) {
  const int32_t mc = c.masterCount;
  std::vector<std::unique_ptr<CONTOUR>> parts;
  for (const std::string& text : texts) {
    parts.push_back(std::make_unique<CONTOUR>(1));
    overlap_test::AddNodes(*parts.back(), text);
  }
  ASSERT_EQ(int32_t(texts.size()), mc);
  for (int32_t i = 0; i < parts[0]->nodeCount; i++) {
    NODE_BUFFER b;
    const NODE* first = parts[0]->GetNode(i);
    b->Set(mc, first->header, nullptr);
    for (int32_t m = 0; m < mc; m++) {
      ASSERT_EQ(parts[size_t(m)]->nodeCount, parts[0]->nodeCount);
      const NODE* n = parts[size_t(m)]->GetNode(i);
      for (int32_t j = 0; j < n->PointCount(); j++) b->Point(mc, j, m) = n->Point(1, j, 0);
    }
    ASSERT_NE(c.AddNode(b.Node()), nullptr);
  }
}

// The text with every number scaled by (num / den), rounded toward zero: a
// master drawn larger.
inline std::string Scaled(const std::string& text, int num, int den) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if ((text[i] == '-' && i + 1 < text.size() && isdigit(uint8_t(text[i + 1]))) ||
        isdigit(uint8_t(text[i]))) {
      size_t used = 0;
      const long v = std::stol(text.substr(i), &used);
      out += std::to_string(v * num / den);
      i += used;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Everything a failed operation must leave as it was: the node block
// (points of every master, selection and flags), the mask's block, the
// snapshot (hints, links, metrics, parts) and the edit state.
inline std::vector<uint8_t> State(const GLYPH& g) {
  std::vector<uint8_t> out;
  auto add = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  if (g.data != nullptr) add(g.data, g.used);
  add(&g.nodeCount, sizeof g.nodeCount);
  if (g.mask && g.mask->data != nullptr) add(g.mask->data, g.mask->used);
  BYTESTREAM s;
  s.growable = 1;
  g.WriteSnapshot(s);
  add(s.GetStart(), size_t(s.GetLength()));
  add(&g.handleNode, sizeof g.handleNode);
  add(&g.currentIndex, sizeof g.currentIndex);
  add(&g.mark, sizeof g.mark);
  return out;
}

// The outline of one master as polygons (curves cut into straight steps).
inline std::vector<Polygon> MasterPolygons(const CONTOUR& c, int32_t m) {
  return overlap_test::Polygons(c, m);
}

// Grid points, away from both inputs' boundaries, where the result's
// non-zero fill differs from rule(winding of a, winding of b).
template <class Rule>
int BooleanMismatches(const std::vector<Polygon>& a, const std::vector<Polygon>& b,
                      const std::vector<Polygon>& result, Rule rule, int samples = 50) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto* set : {&a, &b})
    for (const Polygon& poly : *set)
      for (Pt p : poly) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
  if (x0 > x1) return 0;
  int bad = 0;
  for (int i = 0; i <= samples; i++)
    for (int j = 0; j <= samples; j++) {
      const Pt p{x0 - 3 + (x1 - x0 + 6) * (i + 0.317) / samples,
                 y0 - 3 + (y1 - y0 + 6) * (j + 0.283) / samples};
      if (overlap_test::DistanceToOutline(a, p) < 2 || overlap_test::DistanceToOutline(b, p) < 2)
        continue;
      const int wa = overlap_test::Winding(a, p), wb = overlap_test::Winding(b, p);
      if (rule(wa, wb) != (overlap_test::Winding(result, p) != 0)) bad++;
    }
  return bad;
}

// The nodes first .. last of an outline as bytes (headers and every master).
inline std::vector<uint8_t> NodeBytes(const CONTOUR& c, int32_t first, int32_t last) {
  std::vector<uint8_t> out;
  for (int32_t i = first; i <= last; i++) {
    const NODE* n = c.GetNode(i);
    const auto* b = reinterpret_cast<const uint8_t*>(n);
    out.insert(out.end(), b, b + n->Size(c.masterCount));
  }
  return out;
}

}  // namespace boolean_test
