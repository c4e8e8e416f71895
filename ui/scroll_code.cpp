/*
 * Turns a scroll bar notification into the position it asks for: line and page steps and the ends
 * are held to low..high, the thumb codes take the bar's track position as it stands, and any other
 * code gives none.
 */
#include "ui/scroll_code.h"

#include <algorithm>

std::optional<int32_t> ScrollCodeValue(const CScrollBar& bar, UINT code, int32_t low, int32_t high, int32_t page) {
  int32_t value = bar.GetScrollPos();
  switch (code) {
    case SB_LINELEFT:
      if (value > low) value -= 1;
      break;
    case SB_LINERIGHT:
      if (value < high) value += 1;
      break;
    case SB_PAGELEFT: value = std::max(low, value - page); break;
    case SB_PAGERIGHT: value = std::min(high, value + page); break;
    case SB_LEFT: value = low; break;
    case SB_RIGHT: value = high; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: value = bar.GetTrackPos(); break;
    default: return std::nullopt;
  }
  return value;
}
