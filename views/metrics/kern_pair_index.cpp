// The pair index of the metrics text view (see kern_pair_index.h).
#include "views/metrics/kern_pair_index.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

// A negative count gives empty tables, so every later Want and Find is ignored; every glyph starts
// at -1, meaning not wanted.
void KERN_PAIR_INDEX::Clear(int32_t glyphCount) {
  first_.assign(size_t(std::max(glyphCount, 0)), -1);
  end_.assign(first_.size(), -1);
  wanted_.clear();
  entries_.clear();
}

void KERN_PAIR_INDEX::Want(int32_t glyph) {
  // Only a glyph still at -1 is queued, so wanted_ holds no duplicates and an already built glyph
  // is not queued again.
  if (glyph < 0 || size_t(glyph) >= first_.size() || first_[size_t(glyph)] != -1) return;
  first_[size_t(glyph)] = -2;
  wanted_.push_back(glyph);
}

void KERN_PAIR_INDEX::Build(const FONT& font) {
  // Every wanted glyph gets a run, even an empty one, so Indexed is true for it after Build.
  entries_.clear();
  for (int32_t g : wanted_) {
    const size_t start = entries_.size();
    const GLYPH* glyph = font.GetGlyph(g);
    // A glyph without values has no pairs (FindKerningPair agrees).
    if (glyph != nullptr && glyph->kernValues != nullptr) {
      const int32_t n = glyph->kernPairs.count;
      for (int32_t p = 0; p < n; p++) entries_.push_back({glyph->kernPairs.data[p], p});
      // The first of equal right glyphs is the one FindKerningPair finds.
      std::stable_sort(entries_.begin() + ptrdiff_t(start), entries_.end(),
                       [](const ENTRY& a, const ENTRY& b) { return a.right < b.right; });
    }
    // A glyph without values ends with first_ equal to end_, an empty run.
    first_[size_t(g)] = int32_t(start);
    end_[size_t(g)] = int32_t(entries_.size());
  }
}

// Both -1 (not wanted) and -2 (wanted, not yet built) fail here. For example, with a run of right
// glyphs [3, 7, 7, 9] and right 7, lower_bound stops at the first 7, whose pair number is the
// lower one.
int32_t KERN_PAIR_INDEX::Find(int32_t left, int32_t right) const {
  if (left < 0 || size_t(left) >= first_.size() || first_[size_t(left)] < 0) return -1;
  const auto begin = entries_.begin() + first_[size_t(left)];
  const auto end = entries_.begin() + end_[size_t(left)];
  const auto it = std::lower_bound(begin, end, right, [](const ENTRY& e, int32_t r) { return e.right < r; });
  return it != end && it->right == right ? it->pair : -1;
}
