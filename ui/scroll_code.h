// Where a scroll bar's code moves its position: shared by the design
// position rows of the dialogs and the multiple-master panels.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/host/controls.h"

// Where a scroll code moves a bar's position within low..high (a line 1, a
// page `page`, the ends, the thumb's track); none for a code that moves
// nothing.
std::optional<int32_t> ScrollCodeValue(const CScrollBar& bar, UINT code, int32_t low, int32_t high, int32_t page = 5);
