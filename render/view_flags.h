// VIEW_FLAGS: the bits of a VIEWPORT's flags word (`layers`) that choose the
// glyph layers and details the painters draw. Each painter tests its own
// bits and returns at once when its layer is off.
#pragma once

#include <cstdint>

enum VIEW_FLAGS : uint32_t {
  VF_NODES = 0x1,
  VF_VECTORS = 0x2,
  VF_CONNECTIONS = 0x4,
  VF_SELECTION = 0x10,
  VF_DIRECTION = 0x40,
  VF_BITMAP = 0x80,
  VF_PREVIEW = 0x100,
  VF_NO_OUTLINE = 0x200,
  VF_NO_COMPONENTS = 0x400,
  VF_METRICS = 0x800,
  VF_VERTICAL_METRICS = 0x1000,
  VF_TEMPLATE = 0x2000,
  VF_GLYPH_GROUPS = 0x4000,
  VF_NEIGHBORS = 0x8000,
  VF_HINTS = 0x10000,
  VF_GUIDELINES = 0x40000,
  VF_GRID = 0x80000,
  VF_MASK = 0x100000,
  VF_BLUES = 0x200000,
  VF_AUDIT = 0x400000,
  VF_ANCHORS = 0x800000,
  VF_NOTHING = 0x1000000,
  VF_NO_LINKS = 0x2000000,
  VF_POSITIONS = 0x4000000,
  VF_COMPONENT = 0x8000000,
  VF_OPEN_ENDS = 0x10000000,
  VF_CLOSEPATH = 0x20000000,
  VF_NO_LABELS = 0x40000000,
  VF_MARKS_ONLY = 0x80000000,
};

// What a view command stores into the option PaintStyleEx: the word
// without VF_NOTHING and VF_NO_OUTLINE.
inline constexpr uint32_t kStoredViewFlagsMask = 0xFEFFFDFF;

// The word of the preview controls that want node marks only.
inline constexpr uint32_t kMarksOnlyViewFlags = VF_MARKS_ONLY | VF_NO_COMPONENTS | VF_NODES;

// The word a view command leaves: one bit toggled.
inline constexpr uint32_t ToggleViewFlag(uint32_t word, uint32_t bit) { return word ^ bit; }
