// Simplify Path through the path fitting engine.

#include "outline/fitting/simplify_path.h"

#include "model/geometry/rounding.h"
#include "model/outline/node.h"

namespace {

// Appends what the engine replays as nodes of a one-master outline.
class CONTOUR_EMITTER : public FIT_EMITTER {
 public:
  explicit CONTOUR_EMITTER(CONTOUR& target) : target_(target) {}
  void MoveTo(double x, double y) override { Add(nMOVE, {{x, y}}); }
  void LineTo(double x, double y) override { Add(nLINE, {{x, y}}); }
  void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override {
    // The engine passes the two control points before the end point, but a curve node stores the
    // end point first and then the controls, the same order BuildFitPaths reads back.
    Add(nCURVE, {{x, y}, {c1x, c1y}, {c2x, c2y}});
  }

 private:
  struct XY {
    double x, y;
  };
  // Each node is built with one master and goes into master 0; engine coordinates are rounded to
  // whole units.
  void Add(uint16_t header, std::initializer_list<XY> points) {
    NODE_BUFFER b;
    b->Set(1, header, nullptr);
    int32_t j = 0;
    for (const XY& p : points) b->Point(1, j++, 0) = SHORTPOINT(RoundToInt(p.x), RoundToInt(p.y));
    target_.AddNode(b.Node());
  }
  CONTOUR& target_;
};

// A path is closed only when its move node lacked the open mark and at least one line or curve
// followed it, so a lone move is never closed.
void CloseIfNeeded(FIT_PATHSET* set, bool toClose, int32_t segments) {
  if (toClose && segments > 0) FitClosePath(set);
}

}  // namespace

FIT_PATHSET* BuildFitPaths(const CONTOUR& contour, int32_t master) {
  if (master < 0 || master >= contour.masterCount) return nullptr;
  FIT_PATHSET* set = FitNewPathSet();
  if (set == nullptr) return nullptr;
  const int32_t mc = contour.masterCount;
  bool toClose = false;
  int32_t segments = 0;
  const NODE* node = contour.GetNode(0);
  // Nodes are stored with all masterCount masters, so stepping and point reads use mc even though
  // only `master` is read.
  for (int32_t i = 0; i < contour.nodeCount; i++, node = node->Next(mc)) {
    auto pt = [&](int32_t j) { return node->Point(mc, j, master); };
    switch (node->Type()) {
      case nMOVE:
        CloseIfNeeded(set, toClose, segments);
        FitMoveTo(set, pt(0).x, pt(0).y);
        toClose = !(node->header & nOPEN);
        segments = 0;
        break;
      case nLINE:
        FitLineTo(set, pt(0).x, pt(0).y);
        segments++;
        break;
      case nCURVE:
        FitCurveTo(set, pt(1).x, pt(1).y, pt(2).x, pt(2).y, pt(0).x, pt(0).y);
        segments++;
        break;
      default:
        break;
    }
  }
  // Closes the last path, since no later move node will close it.
  CloseIfNeeded(set, toClose, segments);
  return set;
}

std::unique_ptr<CONTOUR> SimplifyPath(const CONTOUR& outline, bool simplify, bool extremes,
                                      int32_t mode, int32_t unitsPerEm, int32_t master,
                                      int32_t* error) {
  // Every return goes through FitReleaseAll, so each call is one engine run.
  FitBeginRun();
  std::unique_ptr<CONTOUR> out;
  FIT_PATHSET* set = BuildFitPaths(outline, master);
  FIT_PATHSET* result = nullptr;
  if (set != nullptr) {
    // Here the result is the input set itself, changed in place.
    if (extremes && !simplify) {
      FitInsertExtremes(set, true, true);
      result = set;
    } else {
      // The tolerance is unitsPerEm divided by a double, e.g. 1000 / 300 gives about 3.33 for mode
      // 3. Any mode outside 1..5 leaves result null.
      static constexpr double kDivisor[5] = {1000, 500, 300, 200, 0};
      if (mode >= 1 && mode <= 4)
        result = FitSimplify(set, unitsPerEm / kDivisor[mode - 1], 20, 16, extremes, extremes);
      else if (mode == 5)
        result = FitSimplifyAuto(set, extremes, extremes, false);
    }
  }
  // An engine error raised while emitting, or a broken contour, also discards the output.
  if (result != nullptr && FitError() == 0) {
    out = std::make_unique<CONTOUR>(1);
    CONTOUR_EMITTER emitter(*out);
    FitEmitPaths(result, emitter);
    out->CheckConnection(nullptr);
    if (FitError() != 0 || out->error != 0) out.reset();
  }
  if (error != nullptr) *error = FitError();
  FitReleaseAll();
  return out;
}

std::unique_ptr<CONTOUR> SimplifyAllMasters(const CONTOUR& outline, bool simplify, bool extremes,
                                            int32_t mode, int32_t unitsPerEm, int32_t* error) {
  if (error != nullptr) *error = 0;
  const int32_t mc = outline.masterCount;
  std::unique_ptr<CONTOUR> parts[16];
  for (int32_t m = 0; m < mc && m < 16; m++) {
    // The first master that fails stops the whole build, leaving its error code in error.
    parts[m] = SimplifyPath(outline, simplify, extremes, mode, unitsPerEm, m, error);
    if (!parts[m]) return nullptr;
  }
  if (mc == 1) return std::move(parts[0]);
  // Masters match only on node count and node type per index; other header bits are not compared.
  for (int32_t m = 1; m < mc; m++) {
    bool same = parts[m]->nodeCount == parts[0]->nodeCount;
    for (int32_t i = 0; same && i < parts[0]->nodeCount; i++)
      same = parts[m]->GetNode(i)->Type() == parts[0]->GetNode(i)->Type();
    if (!same) {
      if (error != nullptr) *error = SIMPLIFY_MASTERS_DIFFER;
      return nullptr;
    }
  }
  auto out = std::make_unique<CONTOUR>(mc);
  for (int32_t i = 0; i < parts[0]->nodeCount; i++) {
    const NODE* n0 = parts[0]->GetNode(i);
    NODE_BUFFER b;
    // Each combined node takes master 0's type, and its points for master m come from master m's
    // one-master result.
    b->Set(mc, uint16_t(n0->Type()), nullptr);
    for (int32_t m = 0; m < mc; m++)
      for (int32_t j = 0; j < n0->PointCount(); j++)
        b->Point(mc, j, m) = parts[m]->GetNode(i)->Point(1, j, 0);
    out->AddNode(b.Node());
  }
  out->CheckConnection(nullptr);
  return out;
}
