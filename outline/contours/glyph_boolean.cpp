// The boolean operations on a glyph's outline: overlap removal, the
// intersection, the exclusive or and subtraction. Each master is resolved
// in its own engine, the given master first, and the other masters' results
// are fitted to the given master's result node for node
// (GLYPH::SetMasterFromOutline); the contours that took no part join
// afterwards. The result is built beside the glyph, which changes only when
// every step succeeded.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "outline/contours/outline_union.h"

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/simple_iterator.h"
#include "model/options/options.h"
#include "model/outline/contour_walk.h"
#include "outline/blend/contour_match.h"
#include "outline/overlap/overlap.h"

namespace {

enum class OPERATION { removeOverlap, intersection, exclusiveOr, subtract, unite };

constexpr int32_t kAllContours = 0x1000;

// The contours that take part and those set aside, all masters.
struct SPLIT {
  CONTOUR taking;
  CONTOUR aside;
  explicit SPLIT(int32_t masters) : taking(masters), aside(masters) {}
};

void SplitForOperation(const CONTOUR& outline, int32_t flags, SPLIT& split) {
  const bool all = (flags & kAllContours) != 0 || !outline.HasSelection();
  const bool notFillOpen = GlobalOptions().EditNotFillOpen != 0;
  contour_walk::ForEachContour(outline, [&](const contour_walk::Span& s) {
    bool selected = false;
    const NODE* node = s.move;
    for (int32_t i = s.first; i <= s.last; i++, node = node->Next(outline.masterCount))
      if (node->header & nSELECTED) selected = true;
    const bool open = s.move->IsType(nMOVE) && (s.move->header & nOPEN);
    const bool stays = (!all && !selected) || (open && notFillOpen);
    (stays ? split.aside : split.taking).AppendNodes(&outline, s.first, s.last - s.first + 1);
  });
}

// What one master's run needs: the outline taking part and, for a
// subtraction or a union, the other outline (its master, or its last).
struct INPUT {
  OPERATION operation;
  const CONTOUR* taking;
  const CONTOUR* cutter;
  int32_t mode;
};

// Runs one master and writes its result into target (every master of the
// target takes the same points). 0 or a code.
int32_t ResolveMaster(const INPUT& in, int32_t m, CONTOUR& target) {
  try {
    OVERLAP engine;
    engine.Begin();
    in.taking->Iterate(&engine, m, -1, 0);
    engine.End();
    int32_t code = 0;
    if (in.operation == OPERATION::subtract || in.operation == OPERATION::unite) {
      OVERLAP cut;
      cut.Begin();
      const int32_t k = std::min(m, in.cutter->masterCount - 1);
      in.cutter->Iterate(&cut, k, -1, 0);
      cut.End();
      code = in.operation == OPERATION::subtract ? engine.Subtract(cut, 0) : engine.Union(cut, 0);
    } else {
      code = engine.RemoveOverlap(in.operation == OPERATION::removeOverlap ? in.mode : 0);
    }
    if (code != 0) return code;
    SIMPLE_ITERATOR writer(&target);
    if (in.operation != OPERATION::intersection) engine.Emit(&writer, OVERLAP_SET::kept);
    if (in.operation == OPERATION::intersection || in.operation == OPERATION::exclusiveOr) {
      CONTOUR dropped(target.masterCount);
      SIMPLE_ITERATOR droppedWriter(&dropped);
      engine.Emit(&droppedWriter, OVERLAP_SET::dropped);
      if (in.operation == OPERATION::exclusiveOr) dropped.ReverseAllContours(nullptr);
      if (dropped.error != 0) return OVERLAP_NO_MEMORY;
      target.AppendNodes(&dropped, 0, dropped.nodeCount);
    }
    return target.error != 0 ? OVERLAP_NO_MEMORY : 0;
  } catch (const std::bad_alloc&) {
    return OVERLAP_NO_MEMORY;
  } catch (int code) {
    return code;
  }
}

// Every master resolved and fitted into out (masters outlines of all
// masters). 0 or a code; out is then undefined.
int32_t ResolveAllMasters(const INPUT& in, int32_t masters, int32_t master, CONTOUR& out) {
  try {
    GLYPH fitted(masters);
    const int32_t code = ResolveMaster(in, master, fitted);
    if (code != 0) return code;
    if (masters > 1) {
      // The given master stands at slot 0 while the others are fitted, so
      // that each is matched against its result alone.
      std::vector<int32_t> slotOf(static_cast<size_t>(masters));
      std::vector<int32_t> masterAt;
      masterAt.push_back(master);
      for (int32_t m = 0; m < masters; m++)
        if (m != master) masterAt.push_back(m);
      for (int32_t slot = 0; slot < masters; slot++) slotOf[size_t(masterAt[size_t(slot)])] = slot;
      for (int32_t slot = 1; slot < masters; slot++) {
        CONTOUR result(1);
        const int32_t resolved = ResolveMaster(in, masterAt[size_t(slot)], result);
        if (resolved != 0) return resolved;
        if (fitted.SetMasterFromOutline(&result, SHORTPOINT(GLYPH_NO_MASK_METRICS, 0), slot, 2) != 1)
          return OVERLAP_CANNOT_FIT;
        if (fitted.error != 0) return OVERLAP_NO_MEMORY;
      }
      fitted.PermuteMasters(slotOf.data());
    }
    out.TakeOver(&fitted);
    return 0;
  } catch (const std::bad_alloc&) {
    return OVERLAP_NO_MEMORY;
  } catch (int code) {
    return code;
  }
}

// 1 when outline holds saved's contours in some order with the same node
// types and points in every master.
bool SameContours(const CONTOUR& saved, const CONTOUR& outline) {
  if (saved.nodeCount != outline.nodeCount || saved.masterCount != outline.masterCount)
    return false;
  if (saved.nodeCount == 0) return true;
  CONTOUR_LIST savedList, outlineList;
  if (!MatchContours(savedList, outlineList, &saved, &outline, 0, 0)) return false;
  CONTOUR ordered(outline.masterCount);
  for (const auto& contour : outlineList) ordered.AppendNodes(contour.get(), 0, contour->nodeCount);
  return ordered.error == 0 && saved.EqualPoints(&ordered, -1, -1) != 0;
}

// Puts a finished result into the outline. On a glyph the links are held as
// hints across the change and the derived state goes; the connections
// follow master 0. Whatever may fail runs on a staged glyph and a copy of
// the hints first, so that a failure leaves the glyph as it was; the
// changes to the glyph itself allocate nothing.
void Commit(CONTOUR& outline, CONTOUR& result) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(&outline);
  if (glyph == nullptr || glyph->maskEditing) {
    result.CheckConnection(nullptr);
    outline.TakeOver(&result);
    return;
  }
  GLYPH staged(glyph->masterCount);
  staged.TakeOver(&result);
  staged.CheckConnection(nullptr);
  if (glyph->hints != nullptr) {
    staged.hints = std::make_unique<GLYPH_HINTS>(glyph->masterCount);
    staged.hints->Assign(glyph->hints.get());
    staged.hints->ClearReplaceTable();
    staged.hints->BeginLinksAsHints(glyph);
    staged.hints->EndLinksAsHints(&staged);
  }
  staged.UpdateHintStatus();
  constexpr uint32_t kHintBits = GLYPH_STATUS_HINTS_OVERLAP | GLYPH_STATUS_HINTS_REPLACED;
  glyph->status = (glyph->status & ~kHintBits) | (staged.status & kHintBits);
  glyph->hints.swap(staged.hints);
  glyph->TakeOver(&staged);
  glyph->ResetEditState();
  glyph->FreeCaches();
}

// The shared course of the three operations on the contours that take part.
int32_t RunOnParts(CONTOUR& outline, OPERATION operation, int32_t master, int32_t flags) {
  if (master < 0 || master >= outline.masterCount) return 0;
  try {
    SPLIT split(outline.masterCount);
    SplitForOperation(outline, flags, split);
    if (split.taking.error != 0 || split.aside.error != 0) return OVERLAP_NO_MEMORY;
    const INPUT in{operation, &split.taking, nullptr, flags & (OVERLAP_EVEN_ODD | OVERLAP_NORMALISE)};
    CONTOUR result(outline.masterCount);
    const int32_t code = ResolveAllMasters(in, outline.masterCount, master, result);
    if (code != 0) return code;
    split.aside.AppendNodes(&result, 0, result.nodeCount);
    if (split.aside.error != 0) return OVERLAP_NO_MEMORY;
    if (SameContours(outline, split.aside)) return 0;
    Commit(outline, split.aside);
    return 0;
  } catch (const std::bad_alloc&) {
    return OVERLAP_NO_MEMORY;
  }
}

// outline minus cutter (or joined with it) into result: the closed contours
// of outline (the open ones too while EditNotFillOpen is off) lose cutter's
// area or take it in; open contours set aside follow unchanged.
int32_t Combination(OPERATION operation, const CONTOUR& outline, const CONTOUR& cutter, int32_t master,
                    CONTOUR& result) {
  const bool notFillOpen = GlobalOptions().EditNotFillOpen != 0;
  SPLIT split(outline.masterCount);
  contour_walk::ForEachContour(outline, [&](const contour_walk::Span& s) {
    const bool open = s.move->IsType(nMOVE) && (s.move->header & nOPEN);
    (open && notFillOpen ? split.aside : split.taking)
        .AppendNodes(&outline, s.first, s.last - s.first + 1);
  });
  CONTOUR cut(cutter.masterCount);
  contour_walk::ForEachContour(cutter, [&](const contour_walk::Span& s) {
    const bool open = s.move->IsType(nMOVE) && (s.move->header & nOPEN);
    if (!(open && notFillOpen)) cut.AppendNodes(&cutter, s.first, s.last - s.first + 1);
  });
  if (split.taking.error != 0 || split.aside.error != 0 || cut.error != 0) return OVERLAP_NO_MEMORY;
  const INPUT in{operation, &split.taking, &cut, 0};
  const int32_t code = ResolveAllMasters(in, outline.masterCount, master, result);
  if (code != 0) return code;
  result.AppendNodes(&split.aside, 0, split.aside.nodeCount);
  return result.error != 0 ? OVERLAP_NO_MEMORY : 0;
}

}  // namespace

int32_t GLYPH::RemoveOverlap(int32_t master, int32_t flags) {
  return RunOnParts(*this, OPERATION::removeOverlap, master, flags);
}

int32_t CONTOUR::GetIntersection(int32_t master, int32_t flags) {
  return RunOnParts(*this, OPERATION::intersection, master, flags);
}

int32_t CONTOUR::Xor(int32_t master, int32_t flags) {
  return RunOnParts(*this, OPERATION::exclusiveOr, master, flags);
}

namespace {

int32_t CombineOutline(CONTOUR& outline, OPERATION operation, const CONTOUR* other, int32_t master) {
  if (other == nullptr || other->masterCount <= 0 || master < 0 || master >= outline.masterCount) return 0;
  try {
    CONTOUR result(outline.masterCount);
    const int32_t code = Combination(operation, outline, *other, master, result);
    if (code != 0) return code;
    Commit(outline, result);
    return 0;
  } catch (const std::bad_alloc&) {
    return OVERLAP_NO_MEMORY;
  }
}

}  // namespace

int32_t CONTOUR::SubtractOutline(const CONTOUR* other, int32_t master) {
  return CombineOutline(*this, OPERATION::subtract, other, master);
}

int32_t UniteOutline(CONTOUR& outline, const CONTOUR* other, int32_t master) {
  return CombineOutline(outline, OPERATION::unite, other, master);
}

int32_t GLYPH::SubtractContour(int32_t node, int32_t master) {
  if (data == nullptr || node < 0 || node >= nodeCount) return -1;
  if (master < 0 || master >= masterCount) return 0;
  try {
    const int32_t first = GetContourStart(node), last = GetContourEnd(node);
    CONTOUR cutter(masterCount), rest(masterCount);
    cutter.AppendNodes(this, first, last - first + 1);
    rest.AppendNodes(this, 0, first);
    rest.AppendNodes(this, last + 1, nodeCount - last - 1);
    if (cutter.error != 0 || rest.error != 0) return OVERLAP_NO_MEMORY;
    CONTOUR result(masterCount);
    const int32_t code = Combination(OPERATION::subtract, rest, cutter, master, result);
    if (code != 0) return code;
    Commit(*this, result);
    return 0;
  } catch (const std::bad_alloc&) {
    return OVERLAP_NO_MEMORY;
  }
}

int32_t GLYPH::RestoreIfUnchanged(int32_t, const CONTOUR* saved) {
  if (saved != nullptr && SameContours(*saved, *this)) {
    Copy(saved);
    return 1;
  }
  OnOutlineChanged();
  CheckConnection(nullptr);
  return 0;
}
