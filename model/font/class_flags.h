// The per-class flags the font keeps beside its class texts, decoded from
// and encoded into the font's two flag blocks (FONT::class_flags for
// kerning classes, FONT::class_metrics_flags for metrics classes). One
// record per class, in the order of FONT::classes; block entries are
// matched to classes by name.
#pragma once
#include <cstdint>

struct CLASS_KERNING_FLAGS {
  uint16_t value;
  int32_t left;      // 0 or 1: the class applies as a pair's left glyph
  int32_t right;     // 0 or 1: ... as its right glyph
  int32_t keyGlyph;  // -1 for none; never stored
  uint16_t leftMark;
  uint16_t rightMark;
};

struct CLASS_METRICS_FLAGS {
  int32_t lsb;    // members take the left sidebearing
  int32_t rsb;    // ... the right sidebearing
  int32_t width;  // ... the advance width
  int32_t value;  // units, or percent of the key glyph's metric
  uint16_t active;
  uint16_t percent;  // 0: value in units; 1 or 2: in percent
  int32_t valid;     // 1 when decoded from a stored entry
  int32_t keyGlyph;  // -1 for none; never stored
};
