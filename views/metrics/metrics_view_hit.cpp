// The metrics text view's hit tests: what lies under a point.
#include <algorithm>
#include <cstdlib>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "render/view_flags.h"
#include "views/metrics/metrics_view.h"

namespace {

// Takes the low 16 bits of the packed point and sign-extends them through int16_t, so a point left
// of the window comes back negative: a low word of 0xFFF6 gives -10, not 65526.
int32_t PointX(LPARAM p) { return int16_t(uint32_t(p) & 0xFFFF); }
// Same as PointX for the high word, so a point above the window gives a negative y.
int32_t PointY(LPARAM p) { return int16_t((uint32_t(p) >> 16) & 0xFFFF); }

// Handles answer within 4 pixels.
bool NearHandle(int32_t x, int32_t handle) { return std::abs(int64_t(x) - handle) < 5; }

}  // namespace

// The marker box is 11 pixels wide, centred on the item's midpoint, and runs from 10 to 22 pixels
// below its baseline. For example, originX 100 and endX 140 give centre 120, so x from 115 to 125
// hits. The sum is taken in 64 bits so large coordinates cannot overflow.
int32_t WPREVIEW::MarkerHit(int32_t index, int32_t x, int32_t y) const {
  const LAYOUT_ITEM& it = layout[index];
  const int32_t centre = int32_t((int64_t(it.originX) + it.endX) / 2);
  return x >= centre - 5 && x <= centre + 5 && y >= it.baseline + 10 && y <= it.baseline + 22;
}

// True only when references are shown, lockDependences is 2, the slot at index has SLOT_CLASS_LEFT
// and the next slot has SLOT_CLASS_RIGHT. The range checks come before sequence is indexed.
// Callers use it to withhold the kerning handle of such a pair.
bool WPREVIEW::ClassKernedAndLocked(int32_t index) const {
  return showReferences && lockDependences == 2 && index >= 0 && index < layoutCount &&
         (sequence[index].flags & SLOT_CLASS_LEFT) && index + 1 < layoutCount &&
         (sequence[index + 1].flags & SLOT_CLASS_RIGHT);
}

// Tries the regions in a fixed order (the empty band, the table, the caret's handles and markers,
// then any glyph) and the first match wins. It returns an item index and writes the part code
// through code when code is not null.
int32_t WPREVIEW::HitTest(LPARAM point, int32_t* code, int32_t extend) {
  const int32_t x = PointX(point), y = PointY(point);
  auto answer = [&](int32_t c, int32_t index) {
    if (code != nullptr) *code = c;
    return index;
  };
  // 1. Below the handles of the last line.
  const int32_t lastBaseline = layoutCount > 0 ? layout[layoutCount - 1].baseline : scaleMap->originY;
  // The empty band starts 9 pixels below the last line's handles and ends at bottomMargin. With no
  // items it is measured from scaleMap->originY, and it is never tested in TEXT_MODE.
  if (mode != TEXT_MODE && y < bottomMargin && y >= lastBaseline + handleDepth + 9) return answer(HIT_NOTHING, -1);
  // 2. The metrics table.
  if (tableShown && y > tableY && y < tableY + kTableHeight) {
    int32_t tx = x;
    const bool kerningRow =
        mode == KERNING_MODE && y > tableY + 4 * labelRowHeight && y < tableY + 5 * labelRowHeight;
    if (kerningRow) tx += 26;
    // Columns start 30 pixels in. The tx < 30 test below is needed because integer division
    // truncates toward zero, so tx from 1 to 29 would otherwise also give firstTableColumn.
    const int32_t column = (tx - 30) / kTableColumnWidth + firstTableColumn;
    if (tx < 30 || column < 0 || column >= layoutCount || layout[column].glyphIndex < 0)
      return answer(HIT_NOTHING, -1);
    // In KERNING_MODE a column stands for the right glyph of a pair, so the left glyph's index is
    // reported. The first column has no pair to its left.
    if (mode == KERNING_MODE) return column > 0 ? answer(HIT_TABLE, column - 1) : answer(HIT_NOTHING, -1);
    return answer(HIT_TABLE, column);
  }
  // 3. Around the caret.
  if (mode != TEXT_MODE && caret >= 0 && caret < layoutCount) {
    const LAYOUT_ITEM& it = layout[caret];
    // The zone runs from the ascender down to whichever is lower: the bottom of the handle row or
    // the descender.
    const int32_t zoneBottom = std::max(it.baseline + 10 + handleDepth, it.descenderY);
    if (y >= it.ascenderY && y < zoneBottom) {
      const int32_t x0 = it.originX, x1 = it.endX;
      const bool lineStart = IsLineStart(caret) != 0;
      if (mode == METRICS_MODE) {
        // A line's start edge offers no handle: the left handle is missing at the start of a
        // left-to-right line, and the right handle at the start of a right-to-left line.
        if (NearHandle(x, x0) && !(!rightToLeft && lineStart)) return answer(HIT_LEFT_HANDLE, caret);
        if (NearHandle(x, x1) && !(rightToLeft && lineStart)) return answer(HIT_RIGHT_HANDLE, caret);
        const bool related = leftKeyedClasses.count || rightKeyedClasses.count || leftMemberClasses.count ||
                             rightMemberClasses.count;
        if (related && MarkerHit(caret, x, y)) return answer(HIT_LEFT_MARKER, caret);
        if (x > x0 && x < x1) return answer(HIT_BODY, caret);
      } else if (mode == KERNING_MODE) {
        // The kerning handle sits past the item's end edge by the kern in pixels, or before its
        // origin when right-to-left. For example, kernX -50 with scaleX 0.2 gives k -10, which
        // puts a left-to-right handle 10 pixels left of endX.
        const int32_t k = RoundToInt(double(it.kernX) * scaleMap->scaleX);
        const int32_t handle = rightToLeft ? x0 - k : x1 + k;
        if (!ClassKernedAndLocked(caret) && NearHandle(x, handle)) return answer(HIT_RIGHT_HANDLE, caret);
        // Markers and the next body are tested only when the pair does not cross a line end. Each
        // marker needs class flag 1 or 2, or a class key that differs from the glyph itself.
        if (!IsLineEnd(caret, 0) && caret + 1 < layoutCount) {
          const int32_t l = it.glyphIndex, r = layout[caret + 1].glyphIndex;
          if (MarkerHit(caret, x, y) && (HasClassFlag(l, 1) || ClassKey(l, 0) != l))
            return answer(HIT_LEFT_MARKER, caret);
          if (MarkerHit(caret + 1, x, y) && (HasClassFlag(r, 2) || ClassKey(r, 1) != r))
            return answer(HIT_RIGHT_MARKER, caret);
          if (x > x1 && x < layout[caret + 1].endX) return answer(HIT_BODY, caret + 1);
        }
      }
    }
  }
  // 4.
  return answer(HIT_BODY, PositionFromPoint(point, -1, extend));
}

// Scans the items in order. When line >= 0 only items of that line count; otherwise only items
// whose ascender-to-descender band contains y count. caretAfter is reset to 0 and becomes 1 only
// when the point lies beyond a line's last glyph or below the last item in TEXT_MODE. Returns -1
// when nothing matches.
int32_t WPREVIEW::PositionFromPoint(LPARAM point, int32_t line, int32_t extend) {
  const int32_t x = PointX(point), y = PointY(point);
  caretAfter = 0;
  const int32_t clientRight = ClientRect().right;
  for (int32_t i = 0; i < layoutCount; i++) {
    const LAYOUT_ITEM& it = layout[i];
    const bool glyph = it.glyphIndex >= 0;
    const bool breakItem = it.glyphIndex == kRunLineBreak;
    if (!glyph && !(mode == TEXT_MODE && breakItem)) continue;
    if (line >= 0 ? it.line != line : !(y >= it.ascenderY && y < it.descenderY)) continue;
    const bool lineEnd = breakItem || i == layoutCount - 1 || IsLineEnd(i, 1);
    if (mode == TEXT_MODE) {
      const int32_t m = int32_t((int64_t(it.originX) + it.endX) / 2);
      if (IsLineStart(i)) {
        if (!rightToLeft ? (x >= 0 && x <= m) : (x >= m && x <= clientRight)) return i;
        if (lineEnd && (!rightToLeft ? x > m : x < m)) {
          caretAfter = glyph;
          return i;
        }
        continue;
      }
      const LAYOUT_ITEM& prev = layout[i - 1];
      // Every item after the first one on a line owns the caret slot between the two origin
      // midpoints and the two end midpoints. For example, prev 100..140 and this 140..180 give lo
      // 120 and hi 160. The swap orders them for right-to-left lines.
      int32_t lo = int32_t((int64_t(it.originX) + prev.originX) / 2);
      int32_t hi = int32_t((int64_t(it.endX) + prev.endX) / 2);
      if (lo > hi) std::swap(lo, hi);
      if (x >= lo && x <= hi) return i;
      // Beyond the line's end edge the item is returned with caretAfter set only for a glyph, so a
      // break item keeps the caret in front of the break.
      if (lineEnd && (!rightToLeft ? x > hi : x < lo)) {
        caretAfter = glyph;
        return i;
      }
      continue;
    }
    if (x > it.originX && x < it.endX) return i;
    // Outside TEXT_MODE a point must lie strictly inside the item. extend also lets a point past
    // the line's end edge pick that line's last item.
    if (extend && lineEnd && (!rightToLeft ? x >= it.endX : x <= it.originX)) return i;
  }
  if (mode == TEXT_MODE && layoutCount > 0 && y >= layout[layoutCount - 1].descenderY) {
    caretAfter = 1;
    return layoutCount - 1;
  }
  return -1;
}

// Finds the caret's x, then asks PositionFromPoint for the item at that x on the target line, with
// extend set. caretAfter is saved and restored so this only queries, and the after value it found
// is handed out through after.
int32_t WPREVIEW::PositionOnOtherLine(int32_t delta, int32_t* after) {
  if (after != nullptr) *after = caretAfter;
  if (caret < 0 || caret >= layoutCount) return -1;
  const LAYOUT_ITEM& it = layout[caret];
  // A caret placed after a line break shows on the following line, which is why one line is added
  // to the target.
  const bool finalBreak = mode == TEXT_MODE && caretAfter && it.glyphIndex == kRunLineBreak;
  int32_t x;
  if (mode == TEXT_MODE) {
    if (finalBreak && caret == layoutCount - 1)
      x = layout[layoutCount].originX;
    else
      x = (caretAfter != 0) != (rightToLeft != 0) ? it.endX : it.originX;
  } else {
    x = int32_t((int64_t(it.originX) + it.endX) / 2);
  }
  const int32_t lastLine = layout[layoutCount - 1].line;
  int32_t target = it.line + (finalBreak ? 1 : 0) + delta;
  // Moving below the last line, when the text ends in a break, puts the caret after that final
  // break.
  if (mode == TEXT_MODE && target > lastLine && layout[layoutCount - 1].glyphIndex == kRunLineBreak) {
    if (after != nullptr) *after = 1;
    return layoutCount - 1;
  }
  target = std::clamp(target, 0, lastLine);
  const int32_t saved = caretAfter;
  // Only x is packed, with y left at 0, because PositionFromPoint ignores y when a line is given.
  // x is clamped to the 16-bit range before the pack.
  const LPARAM p = LPARAM(uint32_t(uint16_t(int16_t(std::clamp(x, -32768, 32767)))));
  const int32_t found = PositionFromPoint(p, target, 1);
  if (after != nullptr) *after = caretAfter;
  caretAfter = saved;
  return found;
}

// Returns the first horizontal guide whose height, measured from the caret line's baseline, is
// within EditHitDistance pixels of the point's y. Guides that have a width, a hidden guide layer,
// bit 2 of lockStyle, and a font or guide set that is missing all give -1.
int32_t WPREVIEW::HitGuide(LPARAM point) const {
  if (!(view.layers & VF_GUIDELINES) || font == nullptr || font->guides == nullptr || (lockStyle & 2)) return -1;
  const EXARRAY<SHINT>* guides = font->guides->horizontalGuides.get();
  if (guides == nullptr || guides->count == 0) return -1;
  const int32_t masters = std::max(guides->multiplicity, 1);
  const int32_t m = std::clamp(currentMaster, 0, masters - 1);
  const int32_t y = PointY(point), b = CaretLineBaseline();
  const int32_t distance = GlobalOptions().EditHitDistance;
  for (int32_t i = 0; i < guides->count; i++) {
    // Guides are stored interleaved per master: guide i of master m is at i*masters+m. With 2
    // masters, guide 3 of master 1 is data[7].
    const SHINT& g = guides->data[int64_t(i) * masters + m];
    if (g.width != 0) continue;
    if (std::abs(int64_t(b) + RoundToInt(g.position * scaleMap->scaleY) - y) <= distance) return i;
  }
  return -1;
}

// The measurement line is tested first, then ascender, descender, x-height and cap-height in that
// order, and the first within EditHitDistance wins. The result is LINE_MEASUREMENT or
// LINE_ASCENDER plus the position in that order.
int32_t WPREVIEW::HitMetricsLine(LPARAM point) const {
  if ((lockStyle & 0x400) || font == nullptr) return -1;
  const int32_t y = PointY(point), b = CaretLineBaseline();
  const int32_t distance = GlobalOptions().EditHitDistance;
  auto near = [&](int32_t value) {
    return std::abs(int64_t(b) + RoundToInt(value * scaleMap->scaleY) - y) <= distance;
  };
  if (measurementLine && near(font->measurement)) return LINE_MEASUREMENT;
  if (view.layers & VF_VERTICAL_METRICS) {
    // The master index is clamped to 0..15 before masters is indexed.
    const PS_HINTING& h = font->hinting_sets.masters[std::clamp(currentMaster, 0, 15)];
    const int32_t values[4] = {h.ascender, h.descender, h.x_height, h.cap_height};
    for (int32_t i = 0; i < 4; i++)
      if (near(values[i])) return LINE_ASCENDER + i;
  }
  return -1;
}
