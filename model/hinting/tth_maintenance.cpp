/*
 * Keeps a hinting program in order and checks it. Commands are first sorted by a fixed rank per
 * code. Then each direction's run of links, interpolations and deltas is reordered by the point
 * dependencies a CTTInstructionSorter finds, and any cycles are recorded as problems. Deltas are
 * split into one command per size, merged per point and size, and joined back into ranges. Checks
 * flag aligned points that are moved elsewhere, and links whose base nothing moves or whose
 * destination something else moves. Lookups find commands, deltas, zones and stems in font units,
 * and AdaptProgram moves a glyph's program from a source font onto this interpreter's font by
 * remapping zone and stem indexes.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/hinting/tt_instruction_sorter.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/outline/node.h"

namespace {

// Processing rank of a code: the first key of program sorting.
int32_t Rank(int32_t code) {
  // Listed codes rank 10 onward in this order, code 0 ranks 9 and any other code ranks 0, so
  // unlisted codes sort first. Each direction's delta, link and interpolation have adjacent ranks,
  // which SortProgram relies on: 20, 3 and 13 rank 12 to 14, and 21, 4 and 14 rank 19 to 21.
  static const int32_t order[] = {7, 5, 20, 3, 13, 8, 1, 2, 6, 21, 4, 14, 22, 23};
  for (int32_t i = 0; i < 14; i++)
    if (order[i] == code) return 10 + i;
  return code == 0 ? 9 : 0;
}

bool IsDelta(int32_t code) { return code >= 20 && code <= 23; }

// The dependency order of one direction's commands.
class CTTHInstructionSorter : public CTTInstructionSorter {
 public:
  CTTHInstructionSorter(int32_t points, std::vector<int32_t>& order, int32_t start)
      : CTTInstructionSorter(points), order_(order), start_(start) {}
  // A point caught in a dependency cycle is reported by the value of the first instruction listed
  // for it, which SortProgram sets to that command's index; a point with no listed instruction
  // reports nothing.
  void OnCycle(int32_t point) override {
    const std::vector<int32_t>& items = lists_[size_t(point)].items;
    if (!items.empty()) loops.push_back(instructions_[size_t(items[0])].value);
  }
  void OnEmit(const INSTRUCTION& instruction) override {
    // Emitted commands fill order from start on, in emit order; a write past the end of order is
    // dropped, and written counts only the stored ones.
    if (size_t(start_ + written) >= order_.size()) return;
    order_[size_t(start_ + written)] = instruction.value;
    written++;
  }
  std::vector<int32_t> loops;
  int32_t written = 0;

 private:
  std::vector<int32_t>& order_;
  int32_t start_;
};

}  // namespace

void TTH_INTERPRETER::SortByKey(int32_t deltaOrder) {
  // params[5] is overwritten with each command's current index and serves as the last tie-break,
  // so commands with equal keys keep their present order.
  for (size_t i = 0; i < commands.size(); i++) commands[i]->params[5] = int32_t(i);
  if (deltaOrder == 0) {
    std::stable_sort(commands.begin(), commands.end(),
                     [](const std::unique_ptr<TTH_COMMAND>& a, const std::unique_ptr<TTH_COMMAND>& b) {
                       const int32_t ra = Rank(a->code), rb = Rank(b->code);
                       if (ra != rb) return ra < rb;
                       // Two deltas of code 20, or two of code 21, are ordered by point and then
                       // by shift.
                       if (a->code == b->code && (a->code == 20 || a->code == 21)) {
                         if (a->params[0] != b->params[0]) return a->params[0] < b->params[0];
                         return a->params[1] < b->params[1];
                       }
                       return a->params[5] < b->params[5];
                     });
    return;
  }
  // The deltas of each code are reordered among the places that code's
  // deltas hold, by point, shift and first size; every other command keeps
  // its place.
  for (int32_t code = 20; code <= 23; code++) {
    std::vector<size_t> slots;
    std::vector<std::unique_ptr<TTH_COMMAND>> items;
    for (size_t i = 0; i < commands.size(); i++)
      if (commands[i]->code == code) {
        slots.push_back(i);
        items.push_back(std::move(commands[i]));
      }
    std::stable_sort(items.begin(), items.end(),
                     [](const std::unique_ptr<TTH_COMMAND>& a, const std::unique_ptr<TTH_COMMAND>& b) {
                       for (int32_t k : {0, 1, 2})
                         if (a->params[k] != b->params[k]) return a->params[k] < b->params[k];
                       return false;
                     });
    for (size_t i = 0; i < slots.size(); i++) commands[slots[i]] = std::move(items[i]);
  }
}

void TTH_INTERPRETER::SortProgram() {
  if (commands.empty()) return;
  // The rank sort makes each direction's links, interpolations and deltas one contiguous run, so
  // the dependency order can be written over that run in place.
  SortByKey(0);
  const int32_t n = int32_t(commands.size());
  // The x pass (1) runs before the y pass; each pass permutes commands, so the y pass works on the
  // indexes the x pass left.
  for (int32_t horizontal = 1; horizontal >= 0; horizontal--) {
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) order[size_t(i)] = i;
    const int32_t link = horizontal ? 3 : 4, interpolate = horizontal ? 13 : 14,
                  delta = horizontal ? 20 : 21;
    // The sorter is created at the first fed command, whose index becomes start; a direction with
    // none of these codes is left unchanged.
    int32_t start = -1;
    std::vector<int32_t> fed;
    CTTHInstructionSorter* sorter = nullptr;
    std::unique_ptr<CTTHInstructionSorter> owner;
    for (int32_t i = 0; i < n; i++) {
      const TTH_COMMAND& c = *commands[size_t(i)];
      if (c.code != link && c.code != interpolate && c.code != delta) continue;
      if (start < 0) {
        start = i;
        owner = std::make_unique<CTTHInstructionSorter>(int32_t(base_outline.size()), order, start);
        sorter = owner.get();
      }
      fed.push_back(i);
      if (c.code == link)
        sorter->AddSingleRefInstruction(i, c.params[1], c.params[0]);
      else if (c.code == interpolate)
        sorter->AddLinkInstruction(i, c.params[0], c.params[1], c.params[2]);
      else
        sorter->AddPointInstruction(i, c.params[0]);
    }
    if (sorter == nullptr) continue;
    // The fed commands form one run (their ranks are adjacent); those naming
    // a point the glyph lacks are never emitted and follow in their order.
    std::vector<bool> emitted(static_cast<size_t>(n), false);
    sorter->Sort();
    // Emitted commands take the first places of the run and the unemitted ones follow in fed
    // order, so every place of the run is refilled exactly once.
    for (int32_t k = 0; k < sorter->written; k++) emitted[size_t(order[size_t(start + k)])] = true;
    int32_t at = start + sorter->written;
    for (int32_t i : fed)
      if (!emitted[size_t(i)]) order[size_t(at++)] = i;
    std::vector<std::unique_ptr<TTH_COMMAND>> moved(static_cast<size_t>(n));
    std::vector<int32_t> newIndex(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
      moved[size_t(i)] = std::move(commands[size_t(order[size_t(i)])]);
      // newIndex maps an old index to its new place, so the loops, which were found with pre-sort
      // indexes, name the command where it now stands.
      newIndex[size_t(order[size_t(i)])] = i;
    }
    commands = std::move(moved);
    for (int32_t loop : sorter->loops) problems.push_back({TTH_PROBLEM_LOOP, newIndex[size_t(loop)], horizontal});
  }
}

// Returns the first delta of this code on the point whose size range, widened by tolerance on both
// sides, holds first to last; shift 0 accepts any shift. Example: sizes 10 to 12 with tolerance 1
// cover 9 to 13. The bounds are computed in 64 bits so that a large tolerance cannot overflow.
int32_t TTH_INTERPRETER::FindCoveringDelta(int32_t code, int32_t point, int32_t shift, int32_t first,
                                           int32_t last, int32_t tolerance) const {
  for (size_t i = 0; i < commands.size(); i++) {
    const TTH_COMMAND& c = *commands[i];
    if (c.code != code || c.params[0] != point || (shift != 0 && c.params[1] != shift)) continue;
    if (int64_t(c.params[2]) - tolerance <= first && last <= int64_t(c.params[3]) + tolerance)
      return int32_t(i);
  }
  return -1;
}

// Needs the exact size range on the point and ignores the shift; returns -1 when none matches.
int32_t TTH_INTERPRETER::FindDelta(int32_t code, int32_t point, int32_t first, int32_t last) const {
  for (size_t i = 0; i < commands.size(); i++) {
    const TTH_COMMAND& c = *commands[i];
    if (c.code == code && c.params[0] == point && c.params[2] == first && c.params[3] == last)
      return int32_t(i);
  }
  return -1;
}

// The largest size a delta acts at. Merging splits a delta into one command
// per size, so the range must be bounded; a TrueType delta reaches at most
// 47 sizes above the font's delta base in any case.
static constexpr int32_t kTTHDeltaMaxPpm = 255;

// Example of the three steps for one point: shift 8 at sizes 12 to 14, plus shift 16 at size 13,
// ends as shift 8 at 12, shift 16 at 13 and shift 8 at 14.
void TTH_INTERPRETER::MergeDeltas() {
  // 1. One delta per size; none with shift 0.
  std::vector<std::unique_ptr<TTH_COMMAND>> split;
  for (std::unique_ptr<TTH_COMMAND>& c : commands) {
    if (!IsDelta(c->code)) {
      split.push_back(std::move(c));
      continue;
    }
    // A delta with shift 0 moves nothing and is dropped; the range is clamped to 0..255, and a
    // reversed range collapses to its first size.
    if (c->params[1] == 0) continue;
    const int32_t first = std::clamp(c->params[2], 0, kTTHDeltaMaxPpm);
    int32_t last = std::clamp(c->params[3], 0, kTTHDeltaMaxPpm);
    if (last < first) last = first;
    for (int32_t size = first; size <= last; size++) {
      std::unique_ptr<TTH_COMMAND> one = NewCommand(c->code);
      one->params[0] = c->params[0];
      one->params[1] = c->params[1];
      one->params[2] = one->params[3] = size;
      split.push_back(std::move(one));
    }
  }
  commands = std::move(split);
  // Deltas are sorted by point, shift and size, so for any point and size the lowest shift is kept
  // first.
  SortByKey(1);
  // 2. One delta per size: the kept one takes the stronger shift.
  std::vector<std::unique_ptr<TTH_COMMAND>> kept;
  auto covering = [&kept](const TTH_COMMAND& c, bool sameShift, int32_t tolerance) -> TTH_COMMAND* {
    for (std::unique_ptr<TTH_COMMAND>& k : kept) {
      if (k->code != c.code || k->params[0] != c.params[0]) continue;
      if (sameShift && k->params[1] != c.params[1]) continue;
      if (int64_t(k->params[2]) - tolerance <= c.params[2] && c.params[3] <= int64_t(k->params[3]) + tolerance)
        return k.get();
    }
    return nullptr;
  };
  for (std::unique_ptr<TTH_COMMAND>& c : commands) {
    TTH_COMMAND* k = IsDelta(c->code) ? covering(*c, false, 0) : nullptr;
    if (k == nullptr) {
      kept.push_back(std::move(c));
      continue;
    }
    // The kept shift's sign decides: a positive one grows to the larger shift, a negative one to
    // the smaller. With mixed signs the most negative shift wins, because sorting kept it first.
    // Example: kept 8, then 16, gives 16.
    k->params[1] = k->params[1] > 0 ? std::max(k->params[1], c->params[1]) : std::min(k->params[1], c->params[1]);
  }
  commands = std::move(kept);
  kept.clear();
  // Re-sorting makes each point's sizes for one shift ascend, so a run grows by one size at a
  // time.
  SortByKey(1);
  // 3. Runs of sizes with the same shift become one delta.
  for (std::unique_ptr<TTH_COMMAND>& c : commands) {
    if (!IsDelta(c->code)) {
      kept.push_back(std::move(c));
      continue;
    }
    if (c->params[1] == 0) continue;
    // Tolerance 1 lets a kept range take the next size. Example: 12 to 13 widens to 11 to 14, so
    // size 14 joins to give 12 to 14, while size 16 after 14 starts a new delta.
    TTH_COMMAND* k = covering(*c, true, 1);
    if (k == nullptr) {
      kept.push_back(std::move(c));
      continue;
    }
    k->params[2] = std::min(k->params[2], c->params[2]);
    k->params[3] = std::max(k->params[3], c->params[3]);
  }
  commands = std::move(kept);
}

// Returns the first command of that direction, other than except, that moves point, or -1; except
// keeps a command from finding itself.
int32_t TTH_INTERPRETER::FindCommand(int32_t horizontal, int32_t except, int32_t point) const {
  for (size_t i = 0; i < commands.size(); i++)
    if (int32_t(i) != except && commands[i]->IsHorizontal() == horizontal && commands[i]->IsMovedPoint(point) == 1)
      return int32_t(i);
  return -1;
}

// Works as FindCommand, but matches commands that use point as a reference.
int32_t TTH_INTERPRETER::FindReferencingCommand(int32_t horizontal, int32_t except, int32_t point) const {
  for (size_t i = 0; i < commands.size(); i++)
    if (int32_t(i) != except && commands[i]->IsHorizontal() == horizontal &&
        commands[i]->IsReferencePoint(point) == 1)
      return int32_t(i);
  return -1;
}

// Only code 7 counts in x, and codes 8, 1 and 2 in y; params[0] is the aligned point. Returns the
// first match, or -1.
int32_t TTH_INTERPRETER::FindAlign(int32_t horizontal, int32_t point) const {
  for (size_t i = 0; i < commands.size(); i++) {
    const TTH_COMMAND& c = *commands[i];
    if (c.params[0] != point) continue;
    if (horizontal ? c.code == 7 : (c.code == 8 || c.code == 1 || c.code == 2)) return int32_t(i);
  }
  return -1;
}

// Appends to problems without clearing them, so the result is also 1 when problems were already
// recorded, such as SortProgram's loops.
int32_t TTH_INTERPRETER::TestProgram() {
  for (size_t n = 0; n < commands.size(); n++) {
    const TTH_COMMAND& c = *commands[n];
    const int32_t i = int32_t(n);
    const int32_t h = c.IsHorizontal() ? 1 : 0;
    switch (c.code) {
      // Flags an aligned point that another command of the same direction also moves.
      case 1: case 2: case 7: case 8:
        if (FindCommand(h, i, c.params[0]) >= 0) problems.push_back({TTH_PROBLEM_ALIGNED_POINT, i, h});
        break;
      // A link needs its base (params[0]) moved by some other command, and its destination
      // (params[1]) moved by no other.
      case 3: case 4:
        if (FindCommand(h, i, c.params[0]) < 0) problems.push_back({TTH_PROBLEM_LOOSE_BASE, i, h});
        if (FindCommand(h, i, c.params[1]) >= 0) problems.push_back({TTH_PROBLEM_LINK_DESTINATION, i, h});
        break;
      // Neither of the two points may be moved by another command.
      case 5: case 6:
        if (FindCommand(h, i, c.params[0]) >= 0 || FindCommand(h, i, c.params[1]) >= 0)
          problems.push_back({TTH_PROBLEM_DOUBLE_LINK_MOVED, i, h});
        break;
      default:
        break;
    }
  }
  return problems.empty() ? 0 : 1;
}

// y is in font units. Bottom zones are searched first and span position minus width to position;
// top zones span position to position plus width; both get 2 units of slack. Top indexes follow
// the bottom ones: with 2 bottom zones, top zone 0 is returned as 2. Example: a bottom zone at 0
// with width 15 takes y from -17 to 2.
int32_t TTH_INTERPRETER::FindZone(int32_t y) const {
  for (size_t i = 0; i < base_bottom_zones.size(); i++) {
    const TTH_ZONE& z = base_bottom_zones[i];
    if (int64_t(z.position) - z.width - 2 <= y && y <= int64_t(z.position) + 2) return int32_t(i);
  }
  for (size_t i = 0; i < base_top_zones.size(); i++) {
    const TTH_ZONE& z = base_top_zones[i];
    if (int64_t(z.position) - 2 <= y && y <= int64_t(z.position) + z.width + 2)
      return int32_t(i + base_bottom_zones.size());
  }
  return -1;
}

// horizontal measures dx against the vertical stems; otherwise dy is measured against the
// horizontal stems. The nearest width wins, the first on ties. It is accepted only when it differs
// by no more than the smaller of the distance and the width, and the distance is not 0. Example:
// dx 80 with stems 70 and 120 gives the 70 stem (gap 10); dx 10 against 70 gives -1 (gap 60
// exceeds 10).
int32_t TTH_INTERPRETER::FindStemByWidth(int32_t horizontal, int32_t dx, int32_t dy) const {
  const std::vector<int32_t>& stems = horizontal ? base_vstems : base_hstems;
  const int64_t d = std::llabs(int64_t(horizontal ? dx : dy));
  int32_t best = -1;
  int64_t bestGap = 0;
  for (size_t i = 0; i < stems.size(); i++) {
    const int64_t gap = std::llabs(d - stems[i]);
    if (best < 0 || gap < bestGap) {
      best = int32_t(i);
      bestGap = gap;
    }
  }
  if (best < 0) return -1;
  const int64_t w = stems[size_t(best)];
  if (bestGap > std::min(d, w) || d == 0) return -1;
  return best;
}

int32_t TTH_INTERPRETER::FindStem(int32_t horizontal, int32_t p1, int32_t p2) const {
  int32_t dx = 0, dy = 0;
  // The distance comes from the glyph's nodes, in font units, when both nodes exist; otherwise it
  // comes from the scaled unhinted points converted back.
  const NODE* a = glyph != nullptr && p1 >= 0 ? glyph->GetNode(p1) : nullptr;
  const NODE* b = glyph != nullptr && p2 >= 0 ? glyph->GetNode(p2) : nullptr;
  if (a != nullptr && b != nullptr) {
    dx = int32_t(b->Points()[0].x) - a->Points()[0].x;
    dy = int32_t(b->Points()[0].y) - a->Points()[0].y;
  } else if (ValidPoint(p1) && ValidPoint(p2) && ppm > 0) {
    const TTH_POINT& u = base_outline[size_t(p1)];
    const TTH_POINT& v = base_outline[size_t(p2)];
    // 26.6 pixels back to font units.
    dx = int32_t((double(v.x) - u.x) * upm / ppm / 64);
    dy = int32_t((double(v.y) - u.y) * upm / ppm / 64);
  } else {
    return -1;
  }
  return FindStemByWidth(horizontal, std::abs(dx), std::abs(dy));
}

void TTH_INTERPRETER::ResetFinalDeltas(int32_t) {
  // The argument is ignored; codes 22 and 23 are removed, while 20 and 21 stay.
  DeleteWhere([](const TTH_COMMAND& c, int32_t) { return c.code == 22 || c.code == 23; }, 0);
}

void TTH_INTERPRETER::ResetAllDeltas(int32_t) {
  DeleteWhere([](const TTH_COMMAND& c, int32_t) { return IsDelta(c.code); }, 0);
}

// Code 1 searches the top zones and code 2 the bottom ones, without FindZone's slack. The first
// zone holding the point's y in font units becomes params[1]. When none does, the command is
// replaced by an align y of the same point.
void TTH_INTERPRETER::ReassignZones() {
  const int32_t n = int32_t(base_outline.size());
  for (std::unique_ptr<TTH_COMMAND>& c : commands) {
    if (c->code != 1 && c->code != 2) continue;
    const int32_t p = c->params[0];
    int32_t y = 0;
    // The last two points, an invalid index or a zero size leave y at 0, which then matches any
    // zone spanning 0.
    if (p >= 0 && p < n - 2 && ppm > 0) y = int32_t(double(base_outline[size_t(p)].y) * upm / ppm / 64);
    const std::vector<TTH_ZONE>& zones = c->code == 1 ? base_top_zones : base_bottom_zones;
    int32_t found = -1;
    for (size_t i = 0; i < zones.size() && found < 0; i++) {
      const TTH_ZONE& z = zones[i];
      const bool inside = c->code == 1 ? z.position <= y && y <= z.position + z.width
                                       : z.position - z.width <= y && y <= z.position;
      if (inside) found = int32_t(i);
    }
    if (found >= 0)
      c->params[1] = found;
    else
      c = std::make_unique<TTH_COMMAND_ALIGNV>(p, 0);
  }
}

void TTH_INTERPRETER::ReassignStems() {
  // Only links that carry a stem (params[2] >= 0) are looked up again, and the stem may become -1
  // when none fits; negative stems stay as they are.
  for (std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->code >= 3 && c->code <= 6 && c->params[2] >= 0)
      c->params[2] = FindStem(c->IsHorizontal(), c->params[0], c->params[1]);
}

namespace {

// Adapting maps source stems and zones by index; indexes from 64 on (or
// outside the source's lists) are not mapped: a stem becomes -2, a zone's
// align becomes an align y.
constexpr int32_t kAdaptMapSize = 64;

struct ZONE_TARGET {
  int32_t state = -1;  // -1 not looked up, -2 no zone, else mapped
  int32_t top = 0;     // the target zone's kind
  int32_t index = 0;   // within its kind
};

}  // namespace

// Reads the glyph's program under the source font into from, rewrites its zone and stem indexes
// for this interpreter's font, and saves the result back into the glyph. When nothing matches,
// zones and stems are added both to this interpreter's lists and to the font's tables. A glyph
// without a stored program is left alone.
void TTH_INTERPRETER::AdaptProgram(FONT* source, GLYPH* g, const EXARRAY<GLYPH*>* glyphs) {
  if (source == nullptr || g == nullptr || g->ttProgram == nullptr || g->ttProgramLength <= 0) return;
  TTH_INTERPRETER from;
  from.SetFont(source);
  from.SetGlyph(g, glyphs != nullptr ? glyphs : (font != nullptr ? font->glyphs : nullptr));
  from.LoadProgram(g);
  // vmap and hmap start at -2, meaning not looked up yet; once set, an entry holds a target stem
  // index.
  int32_t vmap[kAdaptMapSize], hmap[kAdaptMapSize];
  ZONE_TARGET zmap[kAdaptMapSize];
  std::fill(vmap, vmap + kAdaptMapSize, -2);
  std::fill(hmap, hmap + kAdaptMapSize, -2);
  const int32_t sourceBottoms = int32_t(from.base_bottom_zones.size());
  for (std::unique_ptr<TTH_COMMAND>& c : from.commands) {
    if (c->code == 1 || c->code == 2) {
      const bool top = c->code == 1;
      const std::vector<TTH_ZONE>& kinds = top ? from.base_top_zones : from.base_bottom_zones;
      const int32_t local = c->params[1];
      // z numbers source zones bottoms first, as FindZone does, and is the key into zmap.
      const int64_t z = int64_t(local) + (top ? sourceBottoms : 0);
      // A zone index outside its list, or a key of 64 or more, turns the align into an align y.
      if (local < 0 || local >= int32_t(kinds.size()) || z >= kAdaptMapSize) {
        c = std::make_unique<TTH_COMMAND_ALIGNV>(c->params[0], 0);
        continue;
      }
      ZONE_TARGET& m = zmap[z];
      if (m.state == -1) {
        const TTH_ZONE s = kinds[size_t(local)];
        int32_t match = 0;
        // Bottom targets are tried before top ones, and the first match is kept. Match 1 is an
        // equal zone, or one whose position is the source's far edge with the width negated, in
        // either kind. Match 2 is the same kind and position with the source narrower, and is
        // mapped as is. Match 3 is the same kind and position with the source not narrower, or
        // spans from position to position plus width that overlap; the target then grows.
        for (int32_t pass = 0; pass < 2 && match == 0; pass++) {
          std::vector<TTH_ZONE>& targets = pass == 0 ? base_bottom_zones : base_top_zones;
          const bool targetTop = pass == 1;
          for (size_t i = 0; i < targets.size() && match == 0; i++) {
            TTH_ZONE& t = targets[i];
            const bool same = (t.position == s.position && t.width == s.width) ||
                              (t.position == s.position + s.width && t.width == -s.width);
            if (same) {
              match = 1;
            } else if (targetTop == top && t.position == s.position) {
              match = std::abs(int32_t(s.width)) < std::abs(int32_t(t.width)) ? 2 : 3;
            } else if (targetTop == top) {
              const int32_t a0 = std::min(t.position, int16_t(t.position + t.width)),
                            a1 = std::max(t.position, int16_t(t.position + t.width));
              const int32_t b0 = std::min(s.position, int16_t(s.position + s.width)),
                            b1 = std::max(s.position, int16_t(s.position + s.width));
              if (a0 <= b1 && b0 <= a1) match = 3;
            }
            if (match == 0) continue;
            m = {1, targetTop ? 1 : 0, int32_t(i)};
            if (match == 3) {
              // The target zone grows to cover both.
              if (top) {
                const int32_t low = std::min(t.position, s.position);
                const int32_t high = std::max(t.position + t.width, s.position + s.width);
                t.position = int16_t(low);
                t.width = int16_t(high - low);
              } else {
                const int32_t high = std::max(t.position, s.position);
                const int32_t low = std::min(t.position - t.width, s.position - s.width);
                t.position = int16_t(high);
                t.width = int16_t(high - low);
              }
              // The font's zone at the same index gets the grown values, so its table keeps
              // matching this interpreter's list.
              if (font != nullptr) {
                EXARRAY<TT_ZONE>& list = targetTop ? font->ttinfo.top_zones : font->ttinfo.bottom_zones;
                if (int32_t(i) < list.count) {
                  list.data[i].position = t.position;
                  list.data[i].width = t.width;
                }
              }
            }
          }
        }
        // With no match, the source zone is added to this interpreter's list of its own kind and,
        // when there is a font, to the font's table under a name built from the table's count. A
        // list already holding 12 zones takes no more, and the align turns into an align y.
        if (match == 0) {
          std::vector<TTH_ZONE>& mine = top ? base_top_zones : base_bottom_zones;
          if (mine.size() >= 12) {
            m.state = -2;
          } else {
            mine.push_back(s);
            if (font != nullptr) {
              EXARRAY<TT_ZONE>& list = top ? font->ttinfo.top_zones : font->ttinfo.bottom_zones;
              TT_ZONE zone{};
              zone.position = s.position;
              zone.width = s.width;
              std::snprintf(zone.name, sizeof zone.name, top ? "t: %d" : "b: %d", int(list.count));
              list.Append(&zone, 1);
            }
            m = {1, top ? 1 : 0, int32_t(mine.size()) - 1};
          }
        }
      }
      if (m.state == -2) {
        c = std::make_unique<TTH_COMMAND_ALIGNV>(c->params[0], 0);
        continue;
      }
      // A zone matched across kinds takes the align of the target's kind.
      if (m.top != (top ? 1 : 0)) {
        // The new command of the other align code receives only the point; its zone is set from
        // m.index just below.
        std::unique_ptr<TTH_COMMAND> other = NewCommand(m.top ? 1 : 2);
        other->params[0] = c->params[0];
        c = std::move(other);
      }
      c->params[1] = m.index;
    } else if (c->code >= 3 && c->code <= 6 && c->params[2] >= 0) {
      // Codes 3 and 5 use vmap and the font's vertical stems; 4 and 6 use hmap and the horizontal
      // stems. A stem index of 64 or more, or one without a source record, becomes -2.
      const bool x = c->code == 3 || c->code == 5;
      int32_t* map = x ? vmap : hmap;
      const int32_t s = c->params[2];
      const TT_STEM* record = from.StemRecord(x ? 0 : 1, s);
      if (s >= kAdaptMapSize || record == nullptr) {
        c->params[2] = -2;
        continue;
      }
      if (map[s] == -2) {
        const EXARRAY<TT_STEM>* targets =
            font != nullptr ? (x ? &font->ttinfo.vstem_data : &font->ttinfo.hstem_data) : nullptr;
        // Takes the first target stem whose width and ppm2 to ppm5 are all equal. If none matches,
        // the record is appended to this interpreter's list and the font's table, and its new
        // index in that list is used.
        for (int32_t i = 0; targets != nullptr && i < targets->count && map[s] == -2; i++) {
          const TT_STEM& t = targets->data[i];
          if (t.width == record->width && t.ppm2 == record->ppm2 && t.ppm3 == record->ppm3 &&
              t.ppm4 == record->ppm4 && t.ppm5 == record->ppm5)
            map[s] = i;
        }
        if (map[s] == -2) {
          std::vector<int32_t>& mine = x ? base_vstems : base_hstems;
          mine.push_back(record->width);
          map[s] = int32_t(mine.size()) - 1;
          if (font != nullptr) {
            EXARRAY<TT_STEM>& list = x ? font->ttinfo.vstem_data : font->ttinfo.hstem_data;
            list.Append(record, 1);
          }
        }
      }
      c->params[2] = map[s];
    }
  }
  // from holds the rewritten commands, so saving from it stores the adapted program in the glyph.
  from.SaveProgram(g);
}
