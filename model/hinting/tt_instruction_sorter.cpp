/*
 * Keeps, for each outline point, a list of the instructions registered on it, ordered by kind, and
 * emits them depth first: every point a list's instructions reference is sorted before those
 * instructions reach OnEmit. Instructions live in one growing vector and the lists hold indexes
 * into it. A shared instruction sits in two lists but is emitted once, because its state becomes
 * 2.
 */
#include "model/hinting/tt_instruction_sorter.h"

// A negative point count becomes 0, so every later Add call is rejected.
CTTInstructionSorter::CTTInstructionSorter(int32_t points)
    : count_(points > 0 ? points : 0), lists_(size_t(points > 0 ? points : 0)) {}

int32_t CTTInstructionSorter::Append(int32_t value, int32_t kind, int32_t a, int32_t b) {
  instructions_.push_back({value, kind, a, b, 0});
  return int32_t(instructions_.size()) - 1;
}

void CTTInstructionSorter::AddPointInstruction(int32_t value, int32_t p) {
  if (p < 0 || p >= count_) return;
  Register(p, Append(value, 1, p, -1));
}

// Only the moved point p is range-checked; the references a and b are not, and SortPoint returns
// at once for a reference out of range.
void CTTInstructionSorter::AddLinkInstruction(int32_t value, int32_t p, int32_t a, int32_t b) {
  if (p < 0 || p >= count_) return;
  Register(p, Append(value, 0, a, b));
}

void CTTInstructionSorter::AddSingleRefInstruction(int32_t value, int32_t p, int32_t a) {
  if (p < 0 || p >= count_) return;
  Register(p, Append(value, 0, a, -1));
}

void CTTInstructionSorter::AddSharedInstruction(int32_t value, int32_t a, int32_t b) {
  if (a < 0 || a >= count_ || b < 0 || b >= count_) return;
  const int32_t i = Append(value, 2, a, b);
  Register(a, i);
  Register(b, i);
}

// Example: a list of kinds [0, 1, 2] given a new kind 1 meets index 1 and inserts there, ahead of
// the older kind 1; a new kind 3 ends with low at 3 and is appended; an empty list inserts at 0.
void CTTInstructionSorter::Register(int32_t point, int32_t instruction) {
  if (point < 0 || point >= count_) return;
  // The sorted insert: binary search by kind; a new entry goes in front of
  // the equal entry the search meets, else at the insertion point.
  std::vector<int32_t>& items = lists_[size_t(point)].items;
  const int32_t kind = instructions_[size_t(instruction)].kind;
  int32_t low = 0, high = int32_t(items.size()) - 1, at = int32_t(items.size());
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const int32_t k = instructions_[size_t(items[size_t(mid)])].kind;
    if (k == kind) {
      at = mid;
      break;
    }
    if (k < kind) low = mid + 1; else high = mid - 1;
    at = low;
  }
  items.insert(items.begin() + at, instruction);
}

void CTTInstructionSorter::SortPoint(int32_t p) {
  if (p < 0 || p >= count_) return;
  POINT_LIST& list = lists_[size_t(p)];
  if (list.items.empty()) return;
  // visiting is never reset, but a handled list is empty and returns above, so reaching here means
  // p was met again while its own references were being followed.
  if (list.visiting) {
    OnCycle(p);
    return;
  }
  list.visiting = 1;
  // The list may not change while its references are followed: a visited
  // point returns at once, and only emptied lists change.
  for (size_t n = 0; n < list.items.size(); n++) {
    INSTRUCTION* in = &instructions_[size_t(list.items[n])];
    for (int32_t which = 0; which < 2; which++) {
      const int32_t ref = which == 0 ? in->firstRef : in->secondRef;
      // State 1 marks the instruction whose reference is being followed, so a loop back to this
      // point does not follow it a second time.
      if (ref != -1 && ref != p && in->state == 0) {
        in->state = 1;
        SortPoint(ref);
        in = &instructions_[size_t(list.items[n])];
        in->state = 0;
      }
    }
  }
  for (size_t n = 0; n < list.items.size(); n++) {
    INSTRUCTION& in = instructions_[size_t(list.items[n])];
    if (in.state != 0) continue;
    in.state = 2;
    OnEmit(in);
  }
  list.items.clear();
}

void CTTInstructionSorter::Sort() {
  for (int32_t p = 0; p < count_; p++) SortPoint(p);
}
