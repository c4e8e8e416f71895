// NODE_MOVE_STATE: what a drag of one point of a glyph's outline keeps
// between its start (CONTOUR::MoveNode) and each pointer move
// (CONTOUR::ConstrainPoint): the rule chosen, the nodes it adjusts and the
// factors it precomputed.
//
// The record names nodes by index only: the outline's node block moves when
// nodes are inserted or the block grows, so every node is fetched again at
// each move. Insertions and deletions shift the indexes; when a node the
// rule uses is deleted or mapped away, or has changed its type by the next
// move, the record is marked stale and later moves change nothing. The
// glyph owns it (GLYPH::constraints).
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "model/geometry/point.h"

class GLYPH;
class VIEWPORT;

// The vector divided by its length when that exceeds 0.1, else unchanged:
// every unit direction a drag's set-up computes.
inline __POINT<double, double> UnitVectorIfLong(double dx, double dy) {
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length > 0.1) return {dx / length, dy / length};
  return {dx, dy};
}

// Flags of CONTOUR::MoveNode (other bits are kept and ignored).
inline constexpr uint16_t MOVE_ALT = 0x0001;          // move alone, turn the opposite handle, arcs
inline constexpr uint16_t MOVE_SHIFT = 0x0002;        // slide along a fixed line
inline constexpr uint16_t MOVE_CTRL = 0x0004;         // drag the whole segment
inline constexpr uint16_t MOVE_INTERACTIVE = 0x0100;  // collapsed-handle tolerance 2
inline constexpr uint16_t MOVE_NEW_CURVE = 0x1000;    // the node was just drawn
inline constexpr uint16_t MOVE_ALL_MASTERS = 0x2000;  // dragged handle and mirror in every master

struct NODE_MOVE_STATE {
  GLYPH* glyph;
  int32_t pointIndex;    // the dragged point: 0, 1, 2, or 3 for a chord
  int32_t nodeIndex;     // the dragged node
  int32_t prevIndex;     // the node adjusted on the incoming side
  int32_t nextIndex;     // the node adjusted on the outgoing side
  int32_t masterCount;
  int32_t master;
  uint16_t flags;        // MOVE_* as adjusted by the set-up; callers may flip ALT and CTRL
  int32_t rule;          // 1 to 38
  int32_t segmentGrab;
  int32_t endGrab;
  int32_t curveGrab;
  int32_t tolerance;     // collapsed-handle tolerance in font units
  int32_t repaintFirst;
  int32_t repaintLast;
  int32_t repaintExtra1;
  int32_t repaintExtra2;
  int32_t grabKind;      // -1 point, 0 straight segment, 1 curve inside, 2 curve near an end
  double segmentFactor;
  double invWeightSecond;
  double invWeightFirst;
  double compSecond;
  double compFirst;
  double shareFirst;
  double shareSecond;
  double cross;
  SHORTPOINT base1;
  SHORTPOINT base2;
  SHORTPOINT grabPoint;
  SHORTPOINT anchorA;    // anchor points of the rule
  SHORTPOINT anchorB;
  double dirA[2];        // unit directions of the rule
  double dirB[2];
  double lenA;           // handle lengths of the rule
  double lenB;
  // 1 once a node the drag uses was deleted, mapped away or changed type:
  // no further move.
  int32_t stale;
  // Further nodes the rules reach besides the three above: the node after
  // the dragged one, the two before it and the one after nextIndex (-1 none).
  int32_t afterIndex;
  int32_t beforeIndex;
  int32_t before2Index;
  int32_t afterNextIndex;
  // Bit k set: watched node k (in the order of WatchedIndex) is used by the
  // rule; its type when the drag began.
  uint32_t watchMask;
  uint16_t watchType[7];

  static constexpr int32_t kWatched = 7;
  // The k-th node index the rule may use: node, prev, next, after, before,
  // before2, afterNext.
  int32_t* WatchedIndex(int32_t k);

  // Index upkeep for count nodes inserted or deleted at first, or a
  // renumbering through map (entries entries, negative: removed).
  void OnNodesInserted(int32_t first, int32_t count);
  void OnNodesDeleted(int32_t first, int32_t count);
  void RemapNodes(const int32_t* map, int32_t entries);

  // Records the types of the nodes the rule uses (end of the set-up).
  void Watch();
  // 1 while every node the rule uses is where and what it was.
  int32_t StillValid() const;

  // One pointer move to d: runs the rule, grows the view's bounds around
  // what it changed (outline/edit/node_move_rules.cpp). The reached point.
  SHORTPOINT& Apply(SHORTPOINT& out, VIEWPORT* view, SHORTPOINT d);

  // The rules' steps (outline/edit/node_move_rules.cpp); d may be replaced
  // by the point reached.
  void MovePoint(SHORTPOINT& d);
  void MoveWithHandles(SHORTPOINT& d);
  void MoveWithInHandle(SHORTPOINT& d);
  void MoveWithOutHandle(SHORTPOINT& d);
  void MoveClosedStart(SHORTPOINT& d);
  void MoveClosingNode(SHORTPOINT& d);
  void TurnPrevInHandle(SHORTPOINT& d);
  void TurnOutHandle(SHORTPOINT& d);
  void TurnInHandle(SHORTPOINT& d);
  void TurnNextOutHandle(SHORTPOINT& d);
  void AlignNextOutHandle();
  void AlignPrevInHandle();
  void MoveInHandleTurnOut(SHORTPOINT& d);
  void MoveOutHandleTurnIn(SHORTPOINT& d);
  void MoveInHandleMirror(SHORTPOINT& d);
  void MoveOutHandleMirror(SHORTPOINT& d);
  void MovePointOrHandle(SHORTPOINT& d);
  void SlideOnLine(SHORTPOINT& d);
  void SlideBetweenHandles(SHORTPOINT& d);
  void SlideClosedStart(SHORTPOINT& d);
  void DragCurveFree(SHORTPOINT& d);
  void DragCurveEndFixed(SHORTPOINT& d);
  void DragCurveStartFixed(SHORTPOINT& d);
  void DragCurveBothFixed(SHORTPOINT& d);
  void ArcThroughNode(SHORTPOINT& d);
  void ArcThroughStart(SHORTPOINT& d);
  void ArcNewCurve(SHORTPOINT& d);
  void RunRule(SHORTPOINT& d);
};

static_assert(std::is_trivially_copyable_v<NODE_MOVE_STATE>);
