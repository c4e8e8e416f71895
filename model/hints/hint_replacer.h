// Hint replacement: when hints of one direction overlap, a Type 1
// charstring cannot hold them at once. The builder splits the glyph's hints
// into groups free of overlaps and records in the glyph's replacement table
// from which node on each group is in force.
//
// Rows: one per hint or link of a direction (hints first, then links), 16
// SHINT slots per row, one per master.
#pragma once

#include <cstdint>
#include <vector>

#include "model/containers/exarray.h"
#include "model/glyph/hints.h"

class GLYPH;

// 1 when the row overlaps one of the rows in some master (touching ends
// count); masters slots are compared.
int32_t HintOverlapsAny(const SHINT* row, const SHINT* rows, int32_t count, int32_t masters);

class HINT_REPLACER {
 public:
  // The rows are the caller's; they stay alive while the builder is used.
  HINT_REPLACER(GLYPH* glyph, const SHINT* horizontalRows, const SHINT* verticalRows,
                int32_t horizontalCount, int32_t verticalCount);

  // Rebuilds the glyph's replacement table from its nodes and refreshes
  // its hint status.
  void BuildForGlyph();
  // Merges the groups on both sides of the replacement point at record k;
  // answers the record where the merged group begins (0 without hints or
  // for a negative index).
  int32_t RemoveReplacePoint(int32_t k);
  // Starts a group at node a; answers the record of its first hint (0
  // without hints or for a negative node). A node that is a replacement
  // point already changes nothing and answers the record after that point.
  int32_t AddReplacePoint(int32_t a);

 private:
  struct KIND_ROWS {
    const SHINT* rows;
    int32_t count;
    std::vector<uint8_t> on;  // node-major: on[node * count + hint]
  };

  GLYPH* glyph_;
  int32_t masters_;
  int32_t nodeCount_;
  bool closed_ = false;
  int32_t walk_ = 0;
  int32_t examined_ = 0;
  int32_t contourStart_ = 0;
  int32_t rangeFirst_ = 0;
  int32_t rangeEnd_ = 0;
  EXARRAY<REPLACERECORD> set_;
  EXARRAY<REPLACERECORD> result_;
  KIND_ROWS kinds_[2];
  std::vector<uint8_t> idle_[2];
  int32_t idleEnd_ = -1;

  KIND_ROWS& Rows(int32_t kind) { return kinds_[kind - 1]; }
  const SHINT* Row(int32_t kind, int32_t index) const {
    return kinds_[kind - 1].rows + int64_t(index) * 16;
  }
  bool LiesOn(int32_t node, int32_t kind, int32_t index) const;
  bool Overlap(const SHINT* a, const SHINT* b) const;
  bool InSet(int32_t kind, int32_t index) const;
  int32_t OverlappingRecord(int32_t kind, int32_t index) const;
  bool IsIdle(int32_t kind, int32_t index);
  int32_t TryAdd(int32_t kind, int32_t index, bool resolve);
  void Flush(bool contourEnd);
  void CheckNode(int32_t a, bool contourEnd);
  void BuildRange(int32_t first, int32_t end);
};
