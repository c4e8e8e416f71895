// NODE_MOVE_STATE: what a drag of one point of a glyph's outline keeps
// between its start and each pointer move (the rule chosen, the nodes it
// adjusts, the factors it precomputed).
//
// The record names nodes by index only: the outline's node block moves when
// nodes are inserted or the block grows, so a node is fetched again at each
// move. When a node the drag uses is deleted or renumbered away, the record
// is marked stale and later moves change nothing. The glyph owns it
// (GLYPH::constraints).
#pragma once

#include <cstdint>
#include <type_traits>

#include "model/geometry/point.h"

class GLYPH;

struct NODE_MOVE_STATE {
  GLYPH* glyph;
  int32_t pointIndex;    // the dragged point: 0, 1, 2, or 3 for a chord
  int32_t nodeIndex;     // the dragged node
  int32_t prevIndex;     // the node adjusted on the incoming side
  int32_t nextIndex;     // the node adjusted on the outgoing side
  int32_t masterCount;
  int32_t master;
  uint16_t flags;
  int32_t rule;          // 1 to 38
  int32_t segmentGrab;
  int32_t endGrab;
  int32_t curveGrab;
  int32_t tolerance;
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
  // 1 once a node the drag uses was deleted or mapped away: no further move.
  int32_t stale;

  // Index upkeep for count nodes inserted or deleted at first, or a
  // renumbering through map (entries entries, negative: removed).
  void OnNodesInserted(int32_t first, int32_t count);
  void OnNodesDeleted(int32_t first, int32_t count);
  void RemapNodes(const int32_t* map, int32_t entries);
};

static_assert(std::is_trivially_copyable_v<NODE_MOVE_STATE>);
