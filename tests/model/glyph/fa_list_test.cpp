// An audit problem's mark: the point at its parameter on the segment that
// ends at its node, for the view's master or blend.
#include "model/glyph/fa_list.h"

#include <gtest/gtest.h>

#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"

namespace {

TEST(AuditProblem, MarkFollowsTheView) {
  // Two masters of one line segment: master 0 runs from (0, 0) to (100, 0), and master 1 from (0,
  // 100) to (300, 100).
  CONTOUR outline(2);
  NODE_BUFFER b;
  b.node.header = nMOVE;
  b.points[0] = SHORTPOINT(0, 0);
  b.points[1] = SHORTPOINT(0, 100);
  outline.AddNode(b.Node());
  b.node.header = nLINE;
  b.points[0] = SHORTPOINT(100, 0);
  b.points[1] = SHORTPOINT(300, 100);
  outline.AddNode(b.Node());
  // Equal weights make the blend the midpoint of the masters, (0, 50) to (200, 50), so t = 0.5
  // marks (100, 50).
  WEIGHTVECTOR half(2);
  half.SetEqual();

  // Node 0 is the move, so its segment is the closing one from the last node, (100, 0), back to
  // (0, 0); its midpoint is (50, 0).
  const struct {
    const char* what;
    int32_t node;
    double t;
    VIEWPORT view;
    bool outline;
    __POINT<int32_t, int32_t> mark;
  } cases[] = {
      {"master 0", 1, 0.25, VIEWPORT(0, nullptr, 0, nullptr, 0, 0), true, {25, 0}},
      {"master 1", 1, 0.5, VIEWPORT(1, nullptr, 0, nullptr, 0, 0), true, {150, 100}},
      {"blend", 1, 0.5, VIEWPORT(-1, &half, 0, nullptr, 0, 0), true, {100, 50}},
      {"closing segment of the move node", 0, 0.5, VIEWPORT(0, nullptr, 0, nullptr, 0, 0), true, {50, 0}},
      {"no node: unchanged", -1, 0.5, VIEWPORT(0, nullptr, 0, nullptr, 0, 0), true, {7, 7}},
      {"no outline: unchanged", 1, 0.5, VIEWPORT(0, nullptr, 0, nullptr, 0, 0), false, {7, 7}},
  };
  for (const auto& c : cases) {
    FA_BASE problem;
    problem.node = c.node;
    problem.t = c.t;
    // The mark starts at (7, 7) so the cases with no node or no outline can show it left
    // unchanged.
    problem.mark = {7, 7};
    problem.UpdatePoint(&c.view, c.outline ? &outline : nullptr);
    __POINT<int32_t, int32_t> got;
    problem.GetPoint(got);
    EXPECT_EQ(got.x, c.mark.x) << c.what;
    EXPECT_EQ(got.y, c.mark.y) << c.what;
  }
}

}  // namespace
