// Links and hints of a whole glyph turned into each other, around outline
// operations that renumber nodes, and laid out in rows.
#include <algorithm>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/glyph_links.h"

namespace {

constexpr int32_t kMaxMasters = kMaxLinkMasters;
using link_detail::AppendHintUnlessFound;
using link_detail::AppendLinkUnlessFound;
using link_detail::CopyHint;

}  // namespace

// Each link is resolved against the glyph's outline and appended as a hint unless an equal one
// exists, then that direction's link array is freed.
int32_t GLYPH_HINTS::ConvertLinksToHints(const GLYPH* glyph) {
  if (glyph == nullptr || glyph->maskEditing) return 0;
  if (!horizontalLinks && !verticalLinks) return 0;
  for (int32_t direction = 1; direction <= 2; direction++) {
    std::unique_ptr<EXARRAY<HLINK>>& links = direction == 1 ? horizontalLinks : verticalLinks;
    if (!links) continue;
    for (int32_t i = 0; i < links->count; i++) {
      SHINT buffer[kMaxMasters];
      links->data[i].ToHints(glyph, buffer, direction);
      AppendHintUnlessFound(*this, direction, buffer);
    }
    links.reset();
  }
  return 1;
}

int32_t GLYPH_HINTS::ConvertHintsToLinks(const GLYPH* glyph, int32_t firstHorizontal,
                                         int32_t firstVertical, int32_t master) {
  if (glyph == nullptr || glyph->maskEditing) return 0;
  bool converted = false;
  for (int32_t direction = 1; direction <= 2; direction++) {
    const int32_t start = direction == 1 ? firstHorizontal : firstVertical;
    EXARRAY<SHINT>* hints = Hints(direction);
    if (start < 0 || hints == nullptr) continue;
    int32_t i = start;
    // count is re-read on each pass because a conversion deletes the hint: starting at 4 with
    // hints 4 and 5, converting 4 moves 5 into index 4, and i stays at 4.
    while (i < hints->count) {
      SHINT buffer[kMaxMasters];
      CopyHint(*hints, i, buffer);
      HLINK link;
      if (link.FromHint(glyph, buffer, direction, master)) {
        AppendLinkUnlessFound(*this, direction, link);
        hints->Delete(i, 1, true);  // the next hint moves into its place
        converted = true;
      } else {
        i++;
      }
    }
  }
  // The replace table is cleared only when some hint became a link, and the return value says
  // whether any did.
  if (converted) ClearReplaceTable();
  return converted ? 1 : 0;
}

void GLYPH_HINTS::BeginLinksAsHints(const GLYPH* glyph) {
  if (glyph == nullptr || glyph->maskEditing) return;
  nestingDepth++;
  // The depth counts every call, but only the outermost one converts, and only when links exist.
  if (nestingDepth != 1 || (!horizontalLinks && !verticalLinks)) return;
  ClearReplaceTable();
  // The counts taken before conversion mark where the appended hints start: 4 horizontal hints and
  // 2 links save 4 and put the new hints at 4 and 5, which End converts back.
  savedHorizontalCount = horizontalHints->count;
  savedVerticalCount = verticalHints->count;
  ConvertLinksToHints(glyph);
}

void GLYPH_HINTS::EndLinksAsHints(const GLYPH* glyph) {
  if (glyph == nullptr || glyph->maskEditing) return;
  nestingDepth = std::max(nestingDepth - 1, 0);
  // Saved counts at -1, as reset below, mean no outermost Begin converted anything, so nothing is
  // given back.
  if (nestingDepth != 0 || (savedHorizontalCount < 0 && savedVerticalCount < 0)) return;
  // Master -1 makes FromHint match nodes in all masters, and hints that no longer meet nodes stay
  // hints.
  ConvertHintsToLinks(glyph, savedHorizontalCount, savedVerticalCount, -1);
  savedHorizontalCount = -1;
  savedVerticalCount = -1;
}

// GLYPH_HINTS: all hints and links in rows

void GLYPH_HINTS::CollectHints(const GLYPH* glyph, SHINT* horizontalRows, SHINT* verticalRows,
                               int32_t& horizontalCount, int32_t& verticalCount,
                               int32_t normalise) const {
  horizontalCount = 0;
  verticalCount = 0;
  if (glyph == nullptr) return;
  const CONTOUR* outline = glyph->maskEditing ? glyph->mask.get() : glyph;
  const int32_t masterCount = std::clamp(masters, 1, kMaxMasters);
  for (int32_t direction = 1; direction <= 2; direction++) {
    SHINT* rows = direction == 1 ? horizontalRows : verticalRows;
    int32_t& count = direction == 1 ? horizontalCount : verticalCount;
    if (rows == nullptr) continue;
    const EXARRAY<SHINT>* hints = Hints(direction);
    // Rows are kMaxMasters SHINTs wide, and hints come before links under one shared count, so
    // each array needs room for hints plus links rows.
    for (int32_t i = 0; hints != nullptr && i < hints->count; i++)
      CopyHint(*hints, i, rows + int64_t(count++) * kMaxMasters);
    const EXARRAY<HLINK>* links = Links(direction);
    for (int32_t i = 0; links != nullptr && i < links->count; i++) {
      SHINT* row = rows + int64_t(count++) * kMaxMasters;
      // The row is reset first, so an unresolved link or masters past the outline's count hold
      // default SHINTs.
      std::fill(row, row + kMaxMasters, SHINT());
      links->data[i].ToHints(outline, row, direction);
    }
    if (!normalise) continue;
    for (int32_t r = 0; r < count; r++) {
      SHINT* row = rows + int64_t(r) * kMaxMasters;
      const int32_t width = row[0].width;
      // Master 0's width decides the flip, which keeps the same edges with a positive width, for
      // example (300, -50) becomes (250, 50); horizontal widths of -20 and -21 are kept.
      if (width >= 0 || (direction == 1 && (width == -21 || width == -20))) continue;
      for (int32_t m = 0; m < masterCount; m++)
        row[m] = SHINT(row[m].position + row[m].width, -row[m].width);
    }
  }
}
