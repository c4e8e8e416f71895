// The metrics text view's scrolling, panning, text caret and focus. The
// scroll ranges and positions are the view's members (UpdateScrollBars);
// these handlers move the scale origin and the window's pixels with them.
#include <algorithm>

#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/cursors.h"
#include "render/view_flags.h"
#include "views/metrics/metrics_view.h"

// Gives the new position for a scroll-bar code. A line is a fiftieth of the range (at least 1) and
// a page a tenth (at least 10). With low 0 and high 1000, SB_LINEDOWN from 990 gives 1010, which
// the clamp brings back to 1000.
int32_t ScrollStep(UINT code, int32_t position, int32_t thumb, int32_t low, int32_t high) {
  const int32_t line = std::max(1, (high - low) / 50), page = std::max(10, (high - low) / 10);
  int32_t p = position;
  switch (code) {
    case SB_LINEUP: if (p > low) p -= line; break;
    case SB_LINEDOWN: if (p < high) p += line; break;
    case SB_PAGEUP: if (p > low) p -= page; break;
    case SB_PAGEDOWN: if (p < high) p += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = thumb; break;
    case SB_TOP: p = low; break;
    case SB_BOTTOM: p = high; break;
    default: break;
  }
  // The max keeps the clamp valid when high is below low; the result is then low.
  return std::clamp(p, low, std::max(low, high));
}

// The inverse of the position UpdateScrollBars gives an origin, so that
// the box and the origin always agree (right to left: the origin is the
// client width less 20 with the box at its maximum).
int32_t WPREVIEW::OriginXForPosition(int32_t p) const {
  const RECT c = ClientRect();
  // With client width 500 and horizontalMax 300, position 300 gives origin 480 and position 0
  // gives 780, so a smaller position puts the text further right.
  return rightToLeft ? (c.right - c.left) + horizontalMax - p - 20 : -p;
}

void WPREVIEW::ScrollArea(int32_t dx, int32_t dy) {
  if (!IsCreated() || (dx == 0 && dy == 0)) return;
  RECT text = TextArea();
  RECT kept{text.left, text.top, text.left + 8, text.bottom};
  // With the vertical metrics layer on, a sideways scroll leaves the leftmost 8 pixels of the text
  // area in place and repaints them, so they do not slide with the text.
  const bool marks = (view.layers & VF_VERTICAL_METRICS) && dx != 0;
  if (marks) text.left += 8;
  ScrollWindow(GetSafeHwnd(), -dx, -dy, &text, &text);
  if (dx != 0 && stripShown) {
    // The strip above the text area, ending at topMargin + 2, moves only sideways.
    RECT strip{text.left, topMargin + 2 - stripHeight - 1, text.right, topMargin + 2};
    ScrollWindow(GetSafeHwnd(), -dx, 0, &strip, &strip);
  }
  if (marks) InvalidateRect(&kept, FALSE);
}

void WPREVIEW::ScrollBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  if (horizontalBarShown) {
    // Each delta is cut to what its range allows, so the origin, the caret and the pixels all move
    // by the distance actually scrolled.
    const int32_t q = std::clamp(horizontalPos + dx, horizontalMin, std::max(horizontalMin, horizontalMax));
    dx = q - horizontalPos;
    horizontalPos = q;
    scaleMap->originX = OriginXForPosition(q);
  } else {
    dx = 0;
  }
  if (verticalBarShown) {
    const int32_t q = std::clamp(verticalPos + dy, 0, std::max(0, verticalRange));
    dy = q - verticalPos;
    verticalPos = q;
    scaleMap->originY -= dy;
  } else {
    dy = 0;
  }
  // At either end of the ranges, clamping can cancel the whole move; nothing is shifted or redrawn
  // then.
  if (dx == 0 && dy == 0) return;
  if (mode == TEXT_MODE && caret >= 0) {
    // The caret moves opposite to the scroll so it stays on the same glyph.
    textCaretX -= dx;
    textCaretY -= dy;
  }
  // Relayout runs before the pixels move, so the layout already uses the new origin when the
  // window is scrolled.
  Relayout();
  ScrollArea(dx, dy);
}

void WPREVIEW::ScrollToX(int32_t oldPos, int32_t newPos) {
  if (oldPos == newPos) return;
  scaleMap->originX = OriginXForPosition(newPos);
  if (mode == TEXT_MODE) textCaretX += oldPos - newPos;
  Relayout();
  ScrollArea(newPos - oldPos, 0);
  horizontalPos = newPos;
}

LRESULT WPREVIEW::OnVScrollMessage(WPARAM wparam, LPARAM) {
  if (!verticalBarShown) return 0;
  // The thumb position arrives as a signed 16-bit value in the high word.
  const int32_t q = ScrollStep(LOWORD(wparam), verticalPos, int16_t(HIWORD(wparam)), 0, verticalRange);
  const int32_t d = q - verticalPos;
  if (d != 0) {
    verticalPos = q;
    scaleMap->originY -= d;
    if (mode == TEXT_MODE && caret >= 0) textCaretY -= d;
    Relayout();
    ScrollArea(0, d);
    // Paints the uncovered band now rather than at the next paint.
    if (IsCreated()) UpdateWindow();
  }
  return 0;
}

LRESULT WPREVIEW::OnHScrollMessage(WPARAM wparam, LPARAM) {
  if (!horizontalBarShown) return 0;
  const int32_t q = ScrollStep(LOWORD(wparam), horizontalPos, int16_t(HIWORD(wparam)), horizontalMin, horizontalMax);
  ScrollToX(horizontalPos, q);
  if (IsCreated()) UpdateWindow();
  return 0;
}

bool WPREVIEW::EnsureVisible(int32_t index) {
  // Gives false without scrolling when the index is outside the layout or automatic scrolling is
  // off in the options.
  if (index < 0 || index >= layoutCount || !GlobalOptions().PreviewAutoScroll) return false;
  const LAYOUT_ITEM& it = layout[index];
  const RECT c = ClientRect();
  int32_t dx = 0, dy = 0;
  if (horizontalBarShown) {
    // Keeps a 20-pixel margin on each side. An item from x 5 to 40, with the client area starting
    // at 0, gives left -15 and so dx -15.
    const int32_t left = std::min(it.originX, it.endX) - 20, right = std::max(it.originX, it.endX) + 20;
    if (left < c.left)
      dx = left - c.left;
    else if (right > c.right)
      dx = right - c.right;
    // The text runs the other way in right-to-left text: the position grows leftwards.
    if (rightToLeft) dx = -dx;
  }
  if (verticalBarShown) {
    // The bottom is kept at least 10 pixels under the baseline, so a short descender still leaves
    // room.
    const int32_t top = it.ascenderY, bottom = std::max(it.baseline + 10, it.descenderY);
    if (top < topMargin + 2)
      dy = top - (topMargin + 2);
    else if (bottom > c.bottom - bottomMargin)
      dy = bottom - (c.bottom - bottomMargin);
  }
  if (dx == 0 && dy == 0) return false;
  const int32_t x = scaleMap->originX, y = scaleMap->originY;
  ScrollBy(dx, dy);
  // True only if the origin really moved, since ScrollBy may clamp the request to nothing.
  return x != scaleMap->originX || y != scaleMap->originY;
}

void WPREVIEW::RevealFirstChange() {
  // Skipped while a caret is placed. firstChanged is reset either way, so each change is revealed
  // at most once.
  if (firstChanged != -1 && caret < 0) EnsureVisible(firstChanged);
  firstChanged = -1;
}

// ---- Panning -------------------------------------------------------------------------

bool WPREVIEW::StartPanning(POINT point) {
  if (!horizontalBarShown && !verticalBarShown) return false;
  panning = 1;
  dragging = 1;
  panX = point.x;
  panY = point.y;
  if (IsCreated()) {
    SetCapture();
    SetCursor(LoadCursor(725));
  }
  return true;
}

void WPREVIEW::PanTo(POINT point) {
  // The content follows the pointer: dragging 10 pixels right scrolls by -10. The anchor then
  // moves to the pointer, so each call scrolls only by the latest movement.
  ScrollBy(horizontalBarShown ? -(point.x - panX) : 0, verticalBarShown ? -(point.y - panY) : 0);
  if (IsCreated()) UpdateWindow();
  panX = point.x;
  panY = point.y;
}

void WPREVIEW::EndPanning() {
  panning = 0;
  EndDrag();
}

// ---- Text caret and focus ----------------------------------------------------------

void WPREVIEW::PlaceTextCaret() {
  if (caret < 0 || caret >= layoutCount) return;
  const LAYOUT_ITEM& it = layout[caret];
  // The caret goes at the item's end when exactly one of caretAfter and right-to-left is set.
  // After a glyph in left-to-right text, that is endX.
  const bool atRight = (caretAfter != 0) != (rightToLeft != 0);
  textCaretX = atRight ? it.endX : it.originX;
  textCaretY = it.ascenderY;
  // After a final line break, the caret goes to the next line's start. The entry just past the
  // last item gives x, and the baseline difference moves y down.
  if (!rightToLeft && caretAfter && it.glyphIndex == kRunLineBreak && caret == layoutCount - 1) {
    textCaretX = layout[layoutCount].originX;
    textCaretY += layout[layoutCount].baseline - it.baseline;
  }
}

void WPREVIEW::ShowTextCaret() {
  if (mode != TEXT_MODE || font == nullptr || layoutCount == 0) return;
  if (!textCaretCreated) {
    textCaretCreated = 1;
    // The height is taken once, from the first item's ascender to its descender.
    textCaretHeight = layout[0].descenderY - layout[0].ascenderY;
  }
  if (!textCaretVisible && caret >= 0) {
    PlaceTextCaret();
    textCaretVisible = 1;
    InvalidateTextArea();
  }
}

void WPREVIEW::RecreateCaret() {
  if (!textCaretVisible || caret < 0 || layoutCount == 0) return;
  textCaretHeight = layout[0].descenderY - layout[0].ascenderY;
  PlaceTextCaret();
  InvalidateTextArea();
}

void WPREVIEW::OnSetFocus(CWnd*) { ShowTextCaret(); }

void WPREVIEW::OnKillFocus(CWnd*) {
  if (textCaretCreated) {
    textCaretCreated = textCaretVisible = 0;
    InvalidateTextArea();
  }
}
