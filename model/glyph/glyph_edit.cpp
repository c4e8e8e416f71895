// Edit state, part queries, kerning lookups and the whole-glyph shift.
#include <algorithm>
#include <cstdlib>

#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

// -1 marks no handle node and no current item.
void GLYPH::ResetEditState() {
  handleNode = -1;
  handlePart = 0;
  currentKind = 0;
  currentIndex = -1;
}

void GLYPH::ClearMask() { mask.reset(); }

namespace {

int32_t Count(const EXARRAY<SHINT>* a) { return a == nullptr ? 0 : a->count; }
int32_t Count(const EXARRAY<HLINK>* a) { return a == nullptr ? 0 : a->count; }

}  // namespace

// Returns 1 as soon as one requested kind is present. Bit 0x4000 is handled alone: components or a
// non-empty real outline. With 0x0080 set, the answer is the mask test alone and the bits after it
// are not looked at.
int32_t GLYPH::Present(uint32_t kinds) const {
  const bool hasComponents = components != nullptr && components->count > 0;
  if (kinds & 0x4000) {
    if (hasComponents) return 1;
    const CONTOUR* real = RealOutline();
    return real != nullptr && real->nodeCount > 0 ? 1 : 0;
  }
  if ((kinds & 0x0001) && nodeCount > 0) return 1;
  if ((kinds & 0x0040) && image.IsPresent()) return 1;
  if ((kinds & 0x0020) && hasComponents) return 1;
  if (kinds & 0x0080) return mask != nullptr ? 1 : 0;
  // Hint and link bits count only when a hints object exists.
  if (hints != nullptr) {
    if ((kinds & 0x0002) && Count(hints->horizontalHints.get()) > 0) return 1;
    if ((kinds & 0x0004) && Count(hints->verticalHints.get()) > 0) return 1;
    if ((kinds & 0x0100) && Count(hints->horizontalLinks.get()) > 0) return 1;
    if ((kinds & 0x0200) && Count(hints->verticalLinks.get()) > 0) return 1;
  }
  if ((kinds & 0x0008) && GuideCount(1) > 0) return 1;
  if ((kinds & 0x0010) && GuideCount(2) > 0) return 1;
  if ((kinds & 0x1000) && ttProgram != nullptr && ttProgramLength > 0) return 1;
  if ((kinds & 0x2000) && ttData != nullptr) return 1;
  return 0;
}

namespace {

struct Span {
  int32_t low;
  int32_t high;
};

// The width may be negative; the sum is taken in 32 bits and the ends are ordered. For example,
// position 100 with width -20 gives [80, 100].
Span ToSpan(const SHINT& h) {
  const int32_t a = h.position;
  const int32_t b = int32_t(h.position) + h.width;
  return {std::min(a, b), std::max(a, b)};
}

// True when two of the spans share a point (touching edges count).
bool AnyOverlap(EXARRAY<Span>& spans) {
  // After the sort by low end, each span is tested against every earlier one, since an earlier
  // span may reach past later ones. [10, 20] and [20, 30] overlap.
  std::sort(spans.data, spans.data + spans.count,
            [](const Span& a, const Span& b) { return a.low < b.low; });
  for (int32_t i = 1; i < spans.count; i++)
    for (int32_t j = 0; j < i; j++)
      if (spans.data[i].low <= spans.data[j].high) return true;
  return false;
}

}  // namespace

// Returns 1 when two hint or link spans of one direction overlap in any master. Without a replace
// table all items of a direction are tested together; with one, only items within the same group,
// up to each kGroupEnd record, plus the last group.
int32_t GLYPH::HintsOverlap() const {
  if (hints == nullptr || !Present(0x0306)) return 0;
  const int32_t masters = std::min(hints->masters, masterCount);
  EXARRAY<Span> spans;
  // The span of hint-or-link item `index` (hints first, then links) of a
  // direction in master m; false when it cannot be resolved.
  auto itemSpan = [&](int32_t direction, int32_t index, int32_t m, Span& out) {
    const EXARRAY<SHINT>* h = hints->Hints(direction);
    const EXARRAY<HLINK>* l = hints->Links(direction);
    const int32_t hintCount = Count(h);
    if (index < 0) return false;
    if (index < hintCount) {
      // Hint data holds multiplicity values per hint; a master beyond that is left out of the
      // test.
      if (m >= h->multiplicity) return false;
      out = ToSpan(h->data[int64_t(index) * h->multiplicity + m]);
      return true;
    }
    index -= hintCount;
    if (index >= Count(l)) return false;
    // Links name nodes of the real outline; one that does not resolve takes
    // no part in the test.
    SHINT perMaster[16];
    const CONTOUR* outline = RealOutline();
    if (outline == nullptr || m >= outline->masterCount ||
        !l->data[index].ToHints(outline, perMaster, direction))
      return false;
    out = ToSpan(perMaster[m]);
    return true;
  };
  for (int32_t m = 0; m < masters; m++) {
    for (int32_t direction = 1; direction <= 2; direction++) {
      const int32_t items = Count(hints->Hints(direction)) + Count(hints->Links(direction));
      if (hints->replaceTable.count == 0) {
        if (items < 2) continue;  // one span cannot overlap another
        spans.count = 0;
        for (int32_t i = 0; i < items; i++) {
          Span s;
          if (itemSpan(direction, i, m, s)) spans.Append(&s, 1);
        }
        if (AnyOverlap(spans)) return 1;
        continue;
      }
      spans.count = 0;
      // Records of the other direction are skipped, but every group end still closes the current
      // group.
      for (int32_t r = 0; r < hints->replaceTable.count; r++) {
        const REPLACERECORD& record = hints->replaceTable.data[r];
        if (record.kind == REPLACERECORD::kGroupEnd) {
          if (AnyOverlap(spans)) return 1;
          spans.count = 0;
          continue;
        }
        Span s;
        if (record.kind == direction && itemSpan(direction, record.index, m, s))
          spans.Append(&s, 1);
      }
      if (AnyOverlap(spans)) return 1;
    }
  }
  return 0;
}

// Linear search. Returns -1 whenever kernValues is absent, even when pairs exist.
int32_t GLYPH::FindKerningPair(int32_t rightGlyph) const {
  if (kernValues == nullptr) return -1;
  for (int32_t i = 0; i < kernPairs.count; i++)
    if (kernPairs.data[i] == rightGlyph) return i;
  return -1;
}

// Values are stored multiplicity per pair. Master -1 with weights blends; any other master outside
// the row gives 0.
int32_t GLYPH::GetKerningValue(int32_t pair, int32_t master, const WEIGHTVECTOR* weights) const {
  if (pair < 0 || kernValues == nullptr || pair >= kernValues->count) return 0;
  const int16_t* row = kernValues->data + int64_t(pair) * kernValues->multiplicity;
  if (weights != nullptr && master < 0)
    return int16_t(weights->BlendX(row, int32_t(sizeof(int16_t))));
  if (master < 0 || master >= kernValues->multiplicity) return 0;
  return row[master];
}

// For every glyph in the list whose components name this glyph, only the x of each shift moves
// back by the offset. Out-of-range component indices are skipped.
void GLYPH::ShiftReferringComponents(int32_t master, const SHORTPOINT* offsets,
                                     GLYPH_LIST* glyphs, EXARRAY<int32_t>* changed) {
  if (glyphs == nullptr) return;
  for (int32_t g = 0; g < glyphs->count; g++) {
    GLYPH* other = glyphs->data[g];
    if (other == nullptr || other->components == nullptr) continue;
    bool touched = false;
    for (int32_t c = 0; c < other->components->count; c++) {
      SEACDATA& component = other->components->data[c];
      if (component.glyphIndex < 0 || component.glyphIndex >= glyphs->count ||
          glyphs->data[component.glyphIndex] != this)
        continue;
      const int32_t masters = std::min(other->masterCount, SEACDATA::kMasters);
      for (int32_t k = 0; k < masters; k++) {
        if (master >= 0 && k != master) continue;
        component.shift[k].x = int16_t(component.shift[k].x - offsets[k].x);
      }
      touched = true;
    }
    if (touched) {
      other->SetModified(1);
      if (changed != nullptr) {
        bool listed = false;
        // changed receives each glyph index at most once.
        for (int32_t i = 0; i < changed->count; i++) listed |= changed->data[i] == g;
        if (!listed) changed->Append(&g, 1);
      }
    }
  }
}

// Master -1 shifts every master, while a master past the count does nothing. Flag 0x02 skips
// referring components and 0x01 skips the mask.
void GLYPH::ShiftAll(int32_t master, SHORTPOINT d, int32_t flags, GLYPH_LIST* glyphs,
                     EXARRAY<int32_t>* changed) {
  if (d.x == 0 && d.y == 0) return;
  if (master >= masterCount) return;
  auto taken = [&](int32_t k) { return master < 0 || k == master; };
  const int32_t masters = std::min(masterCount, 16);

  if (!(flags & 0x02)) {
    SHORTPOINT offsets[16];
    for (int32_t k = 0; k < 16; k++) offsets[k] = taken(k) ? d : SHORTPOINT(0, 0);
    ShiftReferringComponents(master, offsets, glyphs, changed);
  }

  OffsetNodes(master < 0 ? -1 : master, d, 0, -1);
  // rpoint moves by d whatever master was chosen.
  rpoint = rpoint + d;

  if (anchors != nullptr) {
    for (int32_t i = 0; i < anchors->anchors.count; i++) {
      OTANCHOR& a = anchors->anchors.data[i];
      for (int32_t k = 0; k < masters; k++) {
        if (!taken(k)) continue;
        // Anchor positions are 32-bit; wrap rather than overflow.
        a.positions[k].x = int32_t(uint32_t(a.positions[k].x) + uint32_t(int32_t(d.x)));
        a.positions[k].y = int32_t(uint32_t(a.positions[k].y) + uint32_t(int32_t(d.y)));
      }
      // The anchor's 16-bit values mirror master 0's position after the shift.
      a.x.value = int16_t(a.positions[0].x);
      a.y.value = int16_t(a.positions[0].y);
    }
    // Carets move horizontally only, and for every master.
    for (int32_t i = 0; i < anchors->carets.count; i++)
      anchors->carets.data[i].value = int16_t(anchors->carets.data[i].value + d.x);
  }

  if (components != nullptr) {
    for (int32_t c = 0; c < components->count; c++)
      for (int32_t k = 0; k < masters; k++)
        if (taken(k)) components->data[c].shift[k] = components->data[c].shift[k] + d;
  }

  // Guides move per chosen master; hints move only on the axis that moved.
  for (int32_t k = 0; k < masters; k++) {
    if (!taken(k)) continue;
    ShiftGuidesForGlyph(k, d);
    if (d.y != 0) {
      if (hints != nullptr) hints->ShiftHorizontalHints(d.y, 0, -1, k);
    }
    if (d.x != 0) {
      if (hints != nullptr) hints->ShiftVerticalHints(d.x, 0, -1, k);
    }
  }

  // The image rectangle moves whatever master was chosen, and only when it is not empty.
  if (!imageRect.IsEmpty()) imageRect.Offset(d.x, d.y);

  if (!(flags & 0x01) && mask != nullptr) mask->OffsetNodes(master < 0 ? -1 : master, d, 0, -1);
}
