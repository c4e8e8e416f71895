// The kerning pairs of chosen left glyphs, indexed for lookup by right
// glyph. A glyph keeps its pairs as an unsorted list, so finding one pair
// is a walk over all of that glyph's pairs; the metrics text view looks up
// every adjacent pair of its text (and up to three class pairs each), so it
// indexes the pairs of the glyphs it needs once per rebuild: each left
// glyph's run of (right glyph, pair number) sorted by right glyph, found by
// binary search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FONT;
class GLYPH;
class WEIGHTVECTOR;

class KERN_PAIR_INDEX {
 public:
  // Forgets every glyph (no allocation is given back).
  void Clear(int32_t glyphCount);
  // Marks a left glyph to be indexed by the next Build; glyphs outside
  // the count given to Clear are ignored.
  void Want(int32_t glyph);
  // Indexes the pairs of every wanted glyph of the font.
  void Build(const FONT& font);
  // The pair number of (left, right) in the left glyph's list, or -1 (also
  // for a left glyph that was not wanted).
  int32_t Find(int32_t left, int32_t right) const;
  // Whether the left glyph's pairs are in the index.
  bool Indexed(int32_t left) const {
    return left >= 0 && size_t(left) < first_.size() && first_[size_t(left)] >= 0;
  }

 private:
  struct ENTRY {
    int32_t right;
    int32_t pair;
  };
  std::vector<int32_t> first_;  // per glyph: start of its run in entries_, -1 not wanted, -2 wanted
  std::vector<int32_t> end_;
  std::vector<int32_t> wanted_;
  std::vector<ENTRY> entries_;
};
