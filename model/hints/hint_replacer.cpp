// The hint replacement builder and the glyph's entry points to it.
#include "model/hints/hint_replacer.h"

#include <algorithm>
#include <cstdlib>

#include "model/glyph/glyph.h"
#include "model/outline/contour.h"

namespace {

// Each row holds 16 SHINT slots, one per master, so row i starts at i * kSlots whatever the
// glyph's master count.
constexpr int32_t kSlots = 16;

// Two rows overlap when their spans from position to position + width overlap in at least one of
// the first masters slots.
bool RowsOverlap(const SHINT* a, const SHINT* b, int32_t masters) {
  for (int32_t m = 0; m < masters; m++)
    if (RangesOverlap(a[m].position, a[m].position + a[m].width, b[m].position,
                      b[m].position + b[m].width))
      return true;
  return false;
}

// The glyph's rows of both directions, links resolved, widths as stored.
struct GATHERED {
  std::vector<SHINT> horizontal, vertical;
  int32_t h = 0, v = 0;

  // At least `least` rows are allocated even for a direction with fewer hints, so data() never
  // hands the builder a null pointer, which it would take as a direction without rows.
  explicit GATHERED(const GLYPH& glyph, int32_t least) {
    int32_t hc = 0, vc = 0;
    glyph.hints->CountHints(hc, vc);
    horizontal.resize(size_t(std::max(hc, least)) * kSlots);
    vertical.resize(size_t(std::max(vc, least)) * kSlots);
    glyph.hints->CollectHints(&glyph, horizontal.data(), vertical.data(), h, v, 0);
  }
};

}  // namespace

int32_t HintOverlapsAny(const SHINT* row, const SHINT* rows, int32_t count, int32_t masters) {
  for (int32_t i = 0; i < count; i++)
    if (RowsOverlap(row, rows + int64_t(i) * kSlots, masters)) return 1;
  return 0;
}

// The clamp makes a glyph with no masters still compare slot 0 and keeps every comparison within a
// row's 16 slots. A null row block counts as empty whatever count is passed.
HINT_REPLACER::HINT_REPLACER(GLYPH* glyph, const SHINT* horizontalRows, const SHINT* verticalRows,
                             int32_t horizontalCount, int32_t verticalCount)
    : glyph_(glyph),
      masters_(std::clamp(glyph->masterCount, 1, kSlots)),
      nodeCount_(glyph->nodeCount),
      set_(1, true),
      result_(1, true) {
  set_.step = 100;
  kinds_[0].rows = horizontalRows;
  kinds_[0].count = horizontalRows != nullptr ? horizontalCount : 0;
  kinds_[1].rows = verticalRows;
  kinds_[1].count = verticalRows != nullptr ? verticalCount : 0;
  // Which node lies on which hint, once: every relation below asks it.
  for (int32_t kind = 1; kind <= 2; kind++) {
    KIND_ROWS& k = Rows(kind);
    k.on.assign(size_t(nodeCount_) * size_t(k.count), 0);
    const NODE* node = glyph->GetNode(0);
    for (int32_t n = 0; n < nodeCount_; n++, node = node->Next(glyph->masterCount)) {
      for (int32_t i = 0; i < k.count; i++) {
        const SHINT* row = Row(kind, i);
        bool on = true;
        // A node lies on a hint only if, in every compared master, its y (kind 1) or x (kind 2)
        // equals one end of the hint. For position 100 and width 20, y = 120 matches and y = 110
        // does not.
        for (int32_t m = 0; m < masters_ && on; m++) {
          const SHORTPOINT& p = node->Point(glyph->masterCount, 0, m);
          const int32_t c = kind == 1 ? p.y : p.x;
          on = c == row[m].position || c == row[m].position + row[m].width;
        }
        k.on[size_t(n) * size_t(k.count) + size_t(i)] = on ? 1 : 0;
      }
    }
  }
}

bool HINT_REPLACER::LiesOn(int32_t node, int32_t kind, int32_t index) const {
  const KIND_ROWS& k = kinds_[kind - 1];
  if (node < 0 || node >= nodeCount_ || index < 0 || index >= k.count) return false;
  return k.on[size_t(node) * size_t(k.count) + size_t(index)] != 0;
}

bool HINT_REPLACER::Overlap(const SHINT* a, const SHINT* b) const {
  return RowsOverlap(a, b, masters_);
}

// A hint is present when a same-kind record names a row that, in any one master, has the same
// position and width, or the same span given from its far end: 100/20 matches 120/-20.
bool HINT_REPLACER::InSet(int32_t kind, int32_t index) const {
  const SHINT* row = Row(kind, index);
  for (int32_t r = 0; r < set_.count; r++) {
    if (set_.data[r].kind != kind) continue;
    const SHINT* other = Row(kind, set_.data[r].index);
    for (int32_t m = 0; m < masters_; m++) {
      if (other[m].position == row[m].position && other[m].width == row[m].width) return true;
      if (other[m].position + other[m].width == row[m].position &&
          other[m].width == -row[m].width)
        return true;
    }
  }
  return false;
}

int32_t HINT_REPLACER::OverlappingRecord(int32_t kind, int32_t index) const {
  const SHINT* row = Row(kind, index);
  for (int32_t r = 0; r < set_.count; r++)
    if (set_.data[r].kind == kind && Overlap(Row(kind, set_.data[r].index), row)) return r;
  return -1;
}

// Idle hints are those that no node from 0 up to rangeEnd_ lies on. The flags are rebuilt only
// when rangeEnd_ has changed since the last build, and idleEnd_ starting at -1 forces the first
// build.
bool HINT_REPLACER::IsIdle(int32_t kind, int32_t index) {
  if (idleEnd_ != rangeEnd_) {
    for (int32_t k = 1; k <= 2; k++) {
      const int32_t count = Rows(k).count;
      idle_[k - 1].assign(size_t(count), 1);
      for (int32_t n = 0; n < std::min(rangeEnd_, nodeCount_); n++)
        for (int32_t i = 0; i < count; i++)
          if (LiesOn(n, k, i)) idle_[k - 1][size_t(i)] = 0;
    }
    idleEnd_ = rangeEnd_;
  }
  return idle_[kind - 1][size_t(index)] != 0;
}

// Answers 0 only when the caller must start a new group. A conflict with an overlapping hint is
// settled only when resolving and when the examined node already lies on a same-kind hint in the
// set. In that case the record keeps its hint if an earlier node in the range uses it. Otherwise
// it switches to the new hint when a later node meets the new hint before the held one.
int32_t HINT_REPLACER::TryAdd(int32_t kind, int32_t index, bool resolve) {
  const int32_t o = OverlappingRecord(kind, index);
  if (o < 0) {
    REPLACERECORD record(kind, index);
    set_.Append(&record, 1);
    return 1;
  }
  bool onSetHint = false;
  for (int32_t r = 0; r < set_.count && !onSetHint; r++)
    if (set_.data[r].kind == kind && LiesOn(examined_, kind, set_.data[r].index)) onSetHint = true;
  if (!resolve || !onSetHint) return 0;
  const int32_t held = set_.data[o].index;
  for (int32_t n = examined_ - 1; n >= rangeFirst_; n--)
    if (LiesOn(n, kind, held)) return 1;
  for (int32_t n = examined_ + 1; n < rangeEnd_; n++) {
    if (LiesOn(n, kind, held)) break;
    if (LiesOn(n, kind, index)) {
      set_.data[o].index = index;
      break;
    }
  }
  return 1;
}

// Every hint that neither duplicates nor overlaps the set is added first, so a group carries as
// many hints as fit. The group-end record names the node where the next group starts. At a
// contour's end it holds the negated last walked node instead: walk_ = 12 gives -11, and readers
// take the absolute value.
void HINT_REPLACER::Flush(bool contourEnd) {
  for (int32_t kind = 1; kind <= 2; kind++)
    for (int32_t i = 0; i < Rows(kind).count; i++)
      if (!InSet(kind, i) && OverlappingRecord(kind, i) < 0) {
        REPLACERECORD record(kind, i);
        set_.Append(&record, 1);
      }
  result_.Append(set_.data, set_.count);
  REPLACERECORD point(REPLACERECORD::kGroupEnd, contourEnd ? -(walk_ - 1) : examined_);
  result_.Append(&point, 1);
  set_.RemoveAll();
}

// A hint that cannot join closes the group before this node, and the node is then checked again in
// the emptied set. That nested check never closes another group. Each kind's first hint meets no
// same-kind record, and any later conflict is settled because the node lies on that first hint.
void HINT_REPLACER::CheckNode(int32_t a, bool contourEnd) {
  examined_ = a;
  for (int32_t kind = 1; kind <= 2; kind++) {
    for (int32_t i = 0; i < Rows(kind).count; i++) {
      if (!LiesOn(a, kind, i) || InSet(kind, i)) continue;
      if (TryAdd(kind, i, true) == 0) {
        closed_ = true;
        Flush(contourEnd);
        rangeFirst_ = a;
        CheckNode(a, false);
        examined_ = a;
      }
    }
    for (int32_t i = 0; i < Rows(kind).count; i++)
      if (IsIdle(kind, i) && !InSet(kind, i)) TryAdd(kind, i, false);
  }
}

// Builds only set_ for nodes first to end - 1. A conflicting hint is dropped rather than splitting
// the group, and result_ is left untouched.
void HINT_REPLACER::BuildRange(int32_t first, int32_t end) {
  rangeFirst_ = first;
  rangeEnd_ = end;
  set_.RemoveAll();
  for (int32_t a = first; a < end; a++) {
    examined_ = a;
    for (int32_t kind = 1; kind <= 2; kind++)
      for (int32_t i = 0; i < Rows(kind).count; i++)
        if (LiesOn(a, kind, i) && !InSet(kind, i)) TryAdd(kind, i, true);
  }
  for (int32_t kind = 1; kind <= 2; kind++)
    for (int32_t i = 0; i < Rows(kind).count; i++)
      if (IsIdle(kind, i) && !InSet(kind, i)) TryAdd(kind, i, false);
}

void HINT_REPLACER::BuildForGlyph() {
  if (glyph_->hints == nullptr) return;
  glyph_->hints->ClearReplaceTable();
  rangeFirst_ = 1;
  rangeEnd_ = nodeCount_;
  contourStart_ = 0;
  closed_ = false;
  set_.RemoveAll();
  result_.RemoveAll();
  const NODE* node = glyph_->GetNode(0);
  for (walk_ = 0; walk_ < nodeCount_; walk_++, node = node->Next(glyph_->masterCount)) {
    const int32_t n = walk_;
    // Before a new contour starts, the finished contour's first node is checked again as that
    // contour's end.
    if (node->IsType(nMOVE) && n != contourStart_) {
      CheckNode(contourStart_, true);
      contourStart_ = n;
    }
    CheckNode(n, false);
  }
  // The last contour gets the same check unless it consists of one final node.
  if (nodeCount_ != contourStart_ + 1) CheckNode(contourStart_, true);
  // With no conflict the table stays cleared. Otherwise the last group is flushed and its trailing
  // group-end record is dropped, since that group runs to the glyph's end.
  if (closed_) {
    Flush(false);
    result_.Delete(result_.count - 1, 1);
    glyph_->hints->replaceTable.Assign(&result_);
  }
  glyph_->UpdateHintStatus();
}

// For [h0, v1, END 10, h2, END 20, h3] and k = 2, records 0 to 3 give way to one set rebuilt for
// nodes 0 to 19, leaving [merged..., END 20, h3]. When a neighbouring point is missing, the bounds
// fall back to record 0 and node 0, or to the last record and nodeCount_.
int32_t HINT_REPLACER::RemoveReplacePoint(int32_t k) {
  if (glyph_->hints == nullptr || k < 0) return 0;
  EXARRAY<REPLACERECORD>& table = glyph_->hints->replaceTable;
  if (k >= table.count || table.data[k].kind != REPLACERECORD::kGroupEnd) return 0;
  int32_t startRecord = 0, startNode = 0;
  for (int32_t r = k - 1; r >= 0; r--)
    if (table.data[r].kind == REPLACERECORD::kGroupEnd) {
      startRecord = r + 1;
      startNode = std::abs(table.data[r].index);
      break;
    }
  int32_t endRecord = table.count - 1, endNode = nodeCount_;
  for (int32_t r = k + 1; r < table.count; r++)
    if (table.data[r].kind == REPLACERECORD::kGroupEnd) {
      endRecord = r - 1;
      endNode = std::abs(table.data[r].index);
      break;
    }
  BuildRange(startNode, endNode);
  table.Delete(startRecord, endRecord - startRecord + 1);
  table.Insert(set_.data, startRecord, set_.count);
  return startRecord;
}

// With points at nodes 10 and 20 and a = 15, a group for nodes 15 to 19 is built and inserted
// behind END 15, just before END 20. The earlier group keeps its records.
int32_t HINT_REPLACER::AddReplacePoint(int32_t a) {
  if (glyph_->hints == nullptr || a < 0) return 0;
  EXARRAY<REPLACERECORD>& table = glyph_->hints->replaceTable;
  int32_t previous = 0;
  for (int32_t k = 0; k < table.count; k++) {
    if (table.data[k].kind != REPLACERECORD::kGroupEnd) continue;
    const int32_t c = std::abs(table.data[k].index);
    if (c == a) return k + 1;
    if (previous < a && a < c) {
      BuildRange(a, c);
      REPLACERECORD point(REPLACERECORD::kGroupEnd, a);
      table.Insert(&point, k, 1);
      table.Insert(set_.data, k + 1, set_.count);
      return k + 1;
    }
    previous = c;
  }
  if (table.count == 0) {
    BuildRange(0, a);
    table.Append(set_.data, set_.count);
  }
  BuildRange(a, nodeCount_);
  REPLACERECORD point(REPLACERECORD::kGroupEnd, a);
  table.Append(&point, 1);
  const int32_t first = table.count;
  table.Append(set_.data, set_.count);
  return first;
}

void GLYPH::AutoReplaceHints() {
  if (nodeCount == 0 || hints == nullptr) return;
  GATHERED rows(*this, 16);
  HINT_REPLACER replacer(this, rows.horizontal.data(), rows.vertical.data(), rows.h, rows.v);
  replacer.BuildForGlyph();
}

// With a table, each valid record's row is compared only with earlier same-kind rows since the
// last group-end record. Records of another kind, or with an index outside the gathered rows, are
// skipped. Without a table, each pair of same-kind rows is compared once.
int32_t GLYPH::HasHintConflicts() const {
  if (hints == nullptr) return 0;
  int32_t hc = 0, vc = 0;
  hints->CountHints(hc, vc);
  if (hc == 0 && vc == 0) return 0;
  const int32_t masters = std::clamp(masterCount, 1, kSlots);
  GATHERED rows(*this, 1);
  const EXARRAY<REPLACERECORD>& table = hints->replaceTable;
  if (table.count > 0) {
    std::vector<SHINT> group[2];
    for (int32_t r = 0; r < table.count; r++) {
      const REPLACERECORD& record = table.data[r];
      if (record.kind == REPLACERECORD::kGroupEnd) {
        group[0].clear();
        group[1].clear();
        continue;
      }
      if (record.kind != 1 && record.kind != 2) continue;
      const int32_t count = record.kind == 1 ? rows.h : rows.v;
      if (record.index < 0 || record.index >= count) continue;
      const SHINT* row = (record.kind == 1 ? rows.horizontal : rows.vertical).data() +
                         int64_t(record.index) * kSlots;
      std::vector<SHINT>& g = group[record.kind - 1];
      if (HintOverlapsAny(row, g.data(), int32_t(g.size() / kSlots), masters)) return 1;
      g.insert(g.end(), row, row + kSlots);
    }
    return 0;
  }
  for (int32_t kind = 1; kind <= 2; kind++) {
    const std::vector<SHINT>& all = kind == 1 ? rows.horizontal : rows.vertical;
    const int32_t count = kind == 1 ? rows.h : rows.v;
    for (int32_t i = 1; i < count; i++)
      if (HintOverlapsAny(all.data() + int64_t(i) * kSlots, all.data(), i, masters)) return 1;
  }
  return 0;
}
