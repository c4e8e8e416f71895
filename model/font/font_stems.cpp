// The standard stems a font derives from the hints and links of its glyphs
// (stem snap values, standard stem widths and TrueType stems), and the
// unification of the TrueType stems' pixel sizes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/base/progress.h"
#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"

namespace {

// Once 512 distinct widths are held, new widths are not stored, though they still count as
// samples.
constexpr int32_t kMaxEntries = 512;
constexpr int32_t kMaxSnaps = 12;

// Widths seen in one direction: each entry a count and the absolute width
// in every master; widths are matched in one master only.
class STEM_HISTOGRAM {
 public:
  struct ENTRY {
    int32_t count;
    int32_t widths[16];
  };

  // The lookup covers every absolute 16-bit width, so it needs no bounds check on the key.
  STEM_HISTOGRAM(int32_t master, int32_t masters)
      : master_(master), masters_(masters), byWidth_(new int16_t[65536]) {
    std::fill(byWidth_.get(), byWidth_.get() + 65536, int16_t(-1));
  }

  // One sample: the hint's widths per master (one SHINT per master).
  void Enter(const SHINT* perMaster) {
    samples_++;
    // Only the chosen master's width is the key. Samples that match there but differ in other
    // masters are merged into the entry, and the entry keeps the widths of its first sample.
    const int32_t key = std::abs(int32_t(perMaster[master_].width));
    const int16_t at = byWidth_[key];
    if (at >= 0) {
      entries_[size_t(at)].count++;
      return;
    }
    if (int32_t(entries_.size()) >= kMaxEntries) return;
    ENTRY entry{1, {}};
    for (int32_t m = 0; m < masters_; m++) entry.widths[m] = std::abs(int32_t(perMaster[m].width));
    byWidth_[key] = int16_t(entries_.size());
    entries_.push_back(entry);
  }

  int32_t samples() const { return samples_; }
  std::vector<ENTRY>& entries() { return entries_; }

 private:
  int32_t master_;
  int32_t masters_;
  int32_t samples_ = 0;
  std::vector<ENTRY> entries_;
  std::unique_ptr<int16_t[]> byWidth_;  // entry index by width in the master, -1 none
};

// Stores the most frequent widths as stem snap values (a width within the
// tolerance of one stored already is left out); answers the count.
int32_t PickSnaps(STEM_HISTOGRAM& histogram, int32_t most, int32_t master, int32_t masters,
                  PS_HINTING_SET& sets, bool horizontal) {
  auto& entries = histogram.entries();
  // The sort is stable, so widths with equal counts stay in the order they were first seen.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.count > b.count; });
  const int32_t tolerance = std::max(entries.empty() ? 1 : entries[0].widths[master] / 15, 1);
  // For example, 40 distinct widths with a limit of 12 take the top 8. With a top width of 90 the
  // tolerance is 6, so 94 is left out after 90 is stored. Fewer than 5 distinct widths give no
  // snaps.
  const int32_t take = std::min<int32_t>(most, int32_t(entries.size()) / 5);
  int32_t count = 0;
  for (int32_t k = 0; k < take; k++) {
    const int32_t w = entries[size_t(k)].widths[master];
    int32_t distance = 65536;
    for (int32_t s = 0; s < count; s++) {
      const int32_t stored = horizontal ? sets.masters[master].stem_snap_h[s]
                                        : sets.masters[master].stem_snap_v[s];
      distance = std::min(distance, std::abs(w - stored));
    }
    // The arrays hold 12 values.
    if (distance <= tolerance || count >= kMaxSnaps) continue;
    for (int32_t m = 0; m < masters; m++) {
      int32_t* snaps = horizontal ? sets.masters[m].stem_snap_h : sets.masters[m].stem_snap_v;
      snaps[count] = entries[size_t(k)].widths[m];
    }
    count++;
  }
  return count;
}

// True only when every master's width is one of the two ghost values.
bool IsGhost(const SHINT* row, int32_t masters) {
  for (int32_t m = 0; m < masters; m++)
    if (row[m].width != -20 && row[m].width != -21) return false;
  return true;
}

// Pointers to one pixel size field of all stems are sorted by value. Each run that stays within c
// / n of its smallest value c becomes the rounded root mean square. For n = 2, the values 20, 24
// and 30 form one run with a mean square of 1876 / 3 = 625, so all three become 25. A value alone
// in its run is unchanged.
void UnifyOneSize(EXARRAY<TT_STEM>& h, EXARRAY<TT_STEM>& v, int16_t TT_STEM::*size, int32_t n) {
  std::vector<int16_t*> values;
  for (int32_t i = 0; i < h.count; i++) values.push_back(&(h.data[i].*size));
  for (int32_t i = 0; i < v.count; i++) values.push_back(&(v.data[i].*size));
  std::stable_sort(values.begin(), values.end(), [](int16_t* a, int16_t* b) { return *a < *b; });
  size_t start = 0;
  while (start < values.size()) {
    const int32_t c = *values[start];
    size_t end = start + 1;
    while (end < values.size() && *values[end] - c <= c / n) end++;
    if (end - start >= 2) {
      int64_t squares = 0;
      for (size_t k = start; k < end; k++) squares += int64_t(*values[k]) * *values[k];
      const int64_t mean = squares / int64_t(end - start);
      const int16_t unified = int16_t(RoundToInt(std::sqrt(double(mean))));
      for (size_t k = start; k < end; k++) *values[k] = unified;
    }
    start = end;
  }
}

}  // namespace

// The divisor grows from 2 to 5, so the later size fields are grouped more tightly.
void TT_INFO::UnifyStemPpms() {
  if (hstem_data.count == 0 && vstem_data.count == 0) return;
  UnifyOneSize(hstem_data, vstem_data, &TT_STEM::ppm2, 2);
  UnifyOneSize(hstem_data, vstem_data, &TT_STEM::ppm3, 3);
  UnifyOneSize(hstem_data, vstem_data, &TT_STEM::ppm4, 4);
  UnifyOneSize(hstem_data, vstem_data, &TT_STEM::ppm5, 5);
}

// Matches exactly and returns the first index, or -1.
int32_t TT_INFO::FindHorizontalStem(int32_t width) const {
  for (int32_t i = 0; i < hstem_data.count; i++)
    if (hstem_data.data[i].width == width) return i;
  return -1;
}

int32_t TT_INFO::FindVerticalStem(int32_t width) const {
  for (int32_t i = 0; i < vstem_data.count; i++)
    if (vstem_data.data[i].width == width) return i;
  return -1;
}

void FONT::ComputeStandardStems(int32_t a, int32_t mostH, int32_t mostV, int32_t autohint) {
  // The counts are cleared first, so an out-of-range master leaves the font with no stem snaps.
  info.stem_snap_h_num = 0;
  info.stem_snap_v_num = 0;
  const int32_t masters = std::clamp(design_space->master_count, 1, 16);
  if (a < 0 || a >= masters) return;
  HINTING_PARAMS params;
  if (hinting_params != nullptr)
    params = *hinting_params;
  else
    params.FromOptions(GlobalOptions());

  STEM_HISTOGRAM horizontal(a, masters), vertical(a, masters);
  std::vector<SHINT> row(16);
  for (int32_t i = 0; i < GlyphCount(); i++) {
    if (autohint) {
      // A cancel stops the scan, but snaps are still picked from the samples gathered so far.
      if (ProgressIsCancelled()) break;
      if (i % 5 == 0) ProgressCallback(1, i);
    }
    GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;

    // Hints made for the measurement go again afterwards, and the glyph's
    // hint holder and status are as they were.
    bool autohinted = false;
    std::unique_ptr<GLYPH_HINTS> saved;
    uint32_t savedStatus = glyph->status;
    // When the glyph had no hints, saved stays empty and the hints are empty again after the
    // restore.
    if (autohint && !glyph->Present(0x306)) {
      if (glyph->hints != nullptr) {
        saved = std::make_unique<GLYPH_HINTS>(glyph->hints->masters);
        saved->Assign(glyph->hints.get());
      }
      glyph->Autohint(a, nullptr, 0, glyphs, info.upm, params);
      autohinted = true;
    }

    const GLYPH_HINTS* hints = glyph->hints.get();
    // A glyph is skipped when master a is beyond its hints or when it has more masters than the
    // font.
    if (hints != nullptr && a < hints->masters && glyph->masterCount <= masters) {
      const int32_t hm = hints->masters;
      const CONTOUR* outline = glyph->maskEditing ? glyph->mask.get() : glyph;
      const EXARRAY<SHINT>* vh = hints->verticalHints.get();
      for (int32_t k = 0; vh != nullptr && k < vh->count; k++) {
        // Each hint row holds multiplicity SHINTs, one per master. Rows with zero width in master
        // a are not counted.
        const SHINT* r = vh->data + int64_t(k) * vh->multiplicity;
        if (r[a].width != 0) vertical.Enter(r);
      }
      const EXARRAY<HLINK>* vl = hints->verticalLinks.get();
      for (int32_t k = 0; vl != nullptr && outline != nullptr && k < vl->count; k++) {
        // The row is cleared before each link, so values from the previous link cannot remain in
        // it.
        std::fill(row.begin(), row.end(), SHINT());
        if (vl->data[k].ToHints(outline, row.data(), 2) && row[size_t(a)].width != 0)
          vertical.Enter(row.data());
      }
      const EXARRAY<SHINT>* hh = hints->horizontalHints.get();
      for (int32_t k = 0; hh != nullptr && k < hh->count; k++) {
        const SHINT* r = hh->data + int64_t(k) * hh->multiplicity;
        if (r[a].width != 0 && !IsGhost(r, hm)) horizontal.Enter(r);
      }
      const EXARRAY<HLINK>* hl = hints->horizontalLinks.get();
      for (int32_t k = 0; hl != nullptr && outline != nullptr && k < hl->count; k++) {
        if (hl->data[k].second < 0) continue;
        std::fill(row.begin(), row.end(), SHINT());
        if (hl->data[k].ToHints(outline, row.data(), 1) && row[size_t(a)].width != 0)
          horizontal.Enter(row.data());
      }
    }
    if (autohinted) {
      glyph->hints = std::move(saved);
      glyph->status = savedStatus;
    }
  }
  if (autohint) ProgressSetPercent(100);

  // A direction needs more than 16 samples, or its snap count stays 0.
  if (horizontal.samples() > 16)
    info.stem_snap_h_num = PickSnaps(horizontal, mostH, a, masters, hinting_sets, true);
  if (vertical.samples() > 16)
    info.stem_snap_v_num = PickSnaps(vertical, mostV, a, masters, hinting_sets, false);

  for (int32_t m = 0; m < masters; m++) {
    PS_HINTING& h = hinting_sets.masters[m];
    // Index 0 keeps the most frequent width, and the rest are sorted upward; 88, 70, 96, 80
    // becomes 88, 70, 80, 96.
    if (info.stem_snap_h_num > 2) std::sort(h.stem_snap_h + 1, h.stem_snap_h + info.stem_snap_h_num);
    if (info.stem_snap_v_num > 2) std::sort(h.stem_snap_v + 1, h.stem_snap_v + info.stem_snap_v_num);
  }

  PS_HINTING& first = hinting_sets.masters[0];
  char name[64];
  for (int32_t k = 0; k < info.stem_snap_h_num; k++) {
    const int32_t w = first.stem_snap_h[k];
    // The standard stems come from master 0's first snap, the most frequent width.
    if (k == 0) first.std_hstem = w;
    // A TrueType stem is added only for a width not already present, so repeated runs do not
    // duplicate stems.
    if (ttinfo.FindHorizontalStem(w) >= 0) continue;
    TT_STEM stem;
    stem.Init(w, info.upm);
    std::snprintf(name, sizeof name, "Y: %d", int(w));
    std::snprintf(stem.name, sizeof stem.name, "%s", name);
    ttinfo.hstem_data.Append(&stem, 1);
  }
  for (int32_t k = 0; k < info.stem_snap_v_num; k++) {
    const int32_t w = first.stem_snap_v[k];
    if (k == 0) first.std_vstem = w;
    if (ttinfo.FindVerticalStem(w) >= 0) continue;
    TT_STEM stem;
    stem.Init(w, info.upm);
    std::snprintf(name, sizeof name, "X: %d", int(w));
    std::snprintf(stem.name, sizeof stem.name, "%s", name);
    ttinfo.vstem_data.Append(&stem, 1);
  }
  // The pixel sizes are unified over both the old and the new stems.
  ttinfo.UnifyStemPpms();
}
