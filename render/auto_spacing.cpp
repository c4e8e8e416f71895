/*
 * Runs automatic spacing and kerning over many glyphs as one undoable step. RUN_UNDO opens one
 * undo group per run, saves each glyph before its first change as both an undo record and a
 * private copy, and drops both for a glyph that ends up unchanged. KernPairs and AutoSpaceGlyphs
 * call the progress callback before each step and, on cancel, call PutBack so the font is as it
 * was before the run. AutoKernUnmeasured feeds KernPairs the pairs still marked
 * KERNING_TO_MEASURE, then clears whatever is left through DropUnmeasuredKerning.
 */
#include "render/auto_spacing.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "render/glyph_rasterizer.h"

namespace {

// The glyphs a run changed, saved as one undo step and kept as copies so
// that a cancelled run can put them back.
class RUN_UNDO {
 public:
  // group_ stays 0 without an undo buffer, and Save joins a group only when group_ is not 0.
  RUN_UNDO(FONT* font, int32_t kind) : font_(font), kind_(kind) {
    if (font_->undo != nullptr) group_ = font_->undo->NewGroup();
  }

  // Before a change of the glyph; once per glyph and run.
  void Save(int32_t index) {
    GLYPH* g = font_->GetGlyph(index);
    if (g == nullptr || saved_.count(index) != 0) return;
    SAVED s;
    s.copy = std::make_unique<GLYPH>(g->masterCount);
    s.copy->Assign(g);
    s.modified = g->modified;
    if (font_->undo != nullptr) {
      // SaveState may store no new snapshot. Comparing the newest snapshot before and after the
      // call tells whether this run owns a record it may later forget.
      const uint8_t* before = NewestSnapshot(index);
      font_->undo->SaveState(font_, g, index, kind_);
      const uint8_t* after = NewestSnapshot(index);
      if (after != nullptr && after != before) s.record = after;
      if (group_ != 0) font_->undo->JoinGroup(index, group_);
    }
    saved_.emplace(index, std::move(s));
  }

  bool IsSaved(int32_t index) const { return saved_.count(index) != 0; }

  // The glyph did not change after all: no undo record, no copy.
  void Unsave(int32_t index) {
    auto it = saved_.find(index);
    if (it == saved_.end()) return;
    // The glyph's modified flag goes back to its value when first saved, so a glyph that did not
    // really change does not show as edited.
    ForgetRecord(index, it->second);
    if (GLYPH* g = font_->GetGlyph(index)) g->SetModified(uint32_t(it->second.modified));
    saved_.erase(it);
  }

  // Every changed glyph as it was before the run.
  void PutBack() {
    // The map holds each glyph once, so each is restored from the copy taken before its first
    // change in this run.
    for (auto& [index, s] : saved_) {
      GLYPH* g = font_->GetGlyph(index);
      if (g == nullptr) continue;
      g->Assign(s.copy.get());
      g->SetModified(uint32_t(s.modified));
      ForgetRecord(index, s);
    }
    saved_.clear();
  }

 private:
  struct SAVED {
    std::unique_ptr<GLYPH> copy;
    const uint8_t* record = nullptr;  // the snapshot this run stored, when it did
    int32_t modified = 0;
  };

  const uint8_t* NewestSnapshot(int32_t index) const {
    const int32_t at = font_->undo->FindLast(index);
    return at >= 0 ? font_->undo->records[at].snapshot : nullptr;
  }

  // The run's record goes, unless the buffer already dropped it.
  void ForgetRecord(int32_t index, const SAVED& s) {
    if (font_->undo == nullptr || s.record == nullptr) return;
    const int32_t at = font_->undo->FindLast(index);
    // The record is forgotten only while it is still the newest one for the glyph, so a record the
    // buffer has since replaced or dropped is left alone.
    if (at >= 0 && font_->undo->records[at].snapshot == s.record) font_->undo->Forget(index, at);
  }

  FONT* font_;
  int32_t kind_;
  int32_t group_ = 0;
  std::map<int32_t, SAVED> saved_;
};

// The master's value of the pair, KERNING_TO_MEASURE standing for itself;
// none: -32768 - 1.
int32_t PairValue(const GLYPH* g, int32_t right, int32_t master) {
  const int32_t pair = g->FindKerningPair(right);
  // A missing pair, or a pair beyond the value rows, answers INT32_MIN, which the callers treat as
  // no value.
  if (pair < 0 || g->kernValues == nullptr || pair >= g->kernValues->count) return INT32_MIN;
  if (master < 0 || master >= g->kernValues->multiplicity) return INT32_MIN;
  // Rows are multiplicity values wide. For example, with 3 masters, pair 2 and master 1 read
  // element 2*3+1 = 7; the 64-bit product keeps large indexes from overflowing.
  return g->kernValues->data[int64_t(pair) * g->kernValues->multiplicity + master];
}

// A glyph's kerning pairs, kept so that the state before a change can be
// put back for the moment its undo record is taken.
struct KERNING_STATE {
  EXARRAY<int32_t> pairs;
  std::unique_ptr<EXARRAY<int16_t>> values;

  void Take(const GLYPH& g) {
    pairs.Assign(&g.kernPairs);
    values.reset();
    if (g.kernValues != nullptr) {
      values = std::make_unique<EXARRAY<int16_t>>(g.kernValues->multiplicity);
      values->Assign(g.kernValues.get());
    }
  }
  void Put(GLYPH& g) const {
    g.kernPairs.Assign(&pairs);
    if (values == nullptr) {
      g.kernValues.reset();
      return;
    }
    // The value array is built for one multiplicity, so a mismatch needs a new array before
    // copying.
    if (g.kernValues == nullptr || g.kernValues->multiplicity != values->multiplicity)
      g.kernValues = std::make_unique<EXARRAY<int16_t>>(values->multiplicity);
    g.kernValues->Assign(values.get());
  }
};

bool Step(const SPACING_PROGRESS& progress, int32_t done, int32_t total) {
  // Without a callback a run is never cancelled.
  return !progress || progress(done, total);
}

// Kerns the pairs; a cancelled run puts back what it did.
SPACING_RUN_RESULT KernPairs(FONT* font, const std::vector<KERN_PAIR_INDEXES>& pairs, const AUTOKERN_PARAMS& params,
                             int32_t master, const SPACING_PROGRESS& progress, GLYPH_PROFILE_CACHE* cache) {
  SPACING_RUN_RESULT result;
  // When the caller gives no cache, profiles are kept only for this run.
  GLYPH_PROFILE_CACHE own;
  if (cache == nullptr) cache = &own;
  RUN_UNDO undo(font, UNDO_KIND_METRICS);
  KERNING_STATE before, after;
  const int32_t total = int32_t(pairs.size());
  for (int32_t i = 0; i < total; i++) {
    if (!Step(progress, i, total)) {
      undo.PutBack();
      result.changed = 0;
      result.cancelled = true;
      return result;
    }
    const KERN_PAIR_INDEXES& p = pairs[size_t(i)];
    GLYPH* g = font->GetGlyph(p.left);
    if (g == nullptr) continue;
    // The undo record is taken only for a glyph the run changes: its pairs
    // before the change are put back for that moment.
    const bool saved = undo.IsSaved(p.left);
    // The pre-change pairs are needed only for the first change of a glyph; later pairs of a saved
    // glyph already have their record.
    if (!saved) before.Take(*g);
    const int32_t value = PairValue(g, p.right, master);
    GLYPH_RASTERIZER(g).AutoKern(p.right, params, master, font->glyphs, cache);
    // An unchanged value, including a pair AutoKern could not measure, takes no undo record and is
    // not counted.
    if (PairValue(g, p.right, master) == value) continue;
    // changed counts pairs, not glyphs.
    result.changed++;
    if (saved) continue;
    after.Take(*g);
    // The pre-change pairs go back for the moment of Save, so both the undo record and the copy
    // hold the glyph as it was, and then the kerned pairs are put back.
    before.Put(*g);
    undo.Save(p.left);
    after.Put(*g);
  }
  // This last call only reports completion; its answer is ignored.
  Step(progress, total, total);
  if (result.changed > 0) {
    font->kerning_modified = 1;
    font->SetModified(1);
  }
  return result;
}

}  // namespace

SPACING_RUN_RESULT AutoSpaceGlyphs(FONT* font, const std::vector<int32_t>& glyphs, const AUTOMETRICS_PARAMS& params,
                                   int32_t master, const SPACING_PROGRESS& progress) {
  SPACING_RUN_RESULT result;
  if (font == nullptr) return result;
  // An empty list means every glyph index of the font.
  std::vector<int32_t> list = glyphs;
  if (list.empty())
    for (int32_t i = 0; i < font->GlyphCount(); i++) list.push_back(i);
  RUN_UNDO undo(font, UNDO_KIND_PLAIN);
  const int32_t total = int32_t(list.size());
  for (int32_t i = 0; i < total; i++) {
    if (!Step(progress, i, total)) {
      undo.PutBack();
      result.changed = 0;
      result.cancelled = true;
      return result;
    }
    const int32_t index = list[size_t(i)];
    GLYPH* g = font->GetGlyph(index);
    // A glyph without this master is skipped and never saved.
    if (g == nullptr || master < 0 || master >= g->masterCount) continue;
    const int32_t modified = g->modified;
    const SHORTPOINT advance = g->advance[master];
    SHORTRECT box;
    g->GetBoundingBox(master, box, font->glyphs, 0.0, 0x0001);
    // Saving before the change is needed because whether anything changed is only known
    // afterwards.
    undo.Save(index);
    GLYPH_RASTERIZER(g).AutoSpacing(params, master, font->glyphs);
    SHORTRECT after;
    g->GetBoundingBox(master, after, font->glyphs, 0.0, 0x0001);
    // Only the advance width and the left edge of the box count as a change. For example, a glyph
    // whose advance stays 600 and whose box left stays 40 is unsaved.
    if (g->advance[master].x != advance.x || after.left != box.left) {
      result.changed++;
    } else {
      undo.Unsave(index);
      g->SetModified(uint32_t(modified));
    }
  }
  Step(progress, total, total);
  if (result.changed > 0) font->SetModified(1);
  return result;
}

SPACING_RUN_RESULT AutoKernPairs(FONT* font, const std::vector<KERN_PAIR_INDEXES>& pairs,
                                 const AUTOKERN_PARAMS& params, int32_t master, const SPACING_PROGRESS& progress,
                                 GLYPH_PROFILE_CACHE* cache) {
  // A null font answers an empty result, neither changed nor cancelled.
  if (font == nullptr) return {};
  return KernPairs(font, pairs, params, master, progress, cache);
}

SPACING_RUN_RESULT AutoKernUnmeasured(FONT* font, const AUTOKERN_PARAMS& params, int32_t master,
                                      const SPACING_PROGRESS& progress) {
  if (font == nullptr) return {};
  std::vector<KERN_PAIR_INDEXES> pairs;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || g->kernValues == nullptr) continue;
    // Only pairs that have a value row are checked.
    for (int32_t p = 0; p < g->kernPairs.count && p < g->kernValues->count; p++)
      if (PairValue(g, g->kernPairs.data[p], master) == KERNING_TO_MEASURE) pairs.push_back({i, g->kernPairs.data[p]});
  }
  SPACING_RUN_RESULT result = KernPairs(font, pairs, params, master, progress, nullptr);
  // The drop runs whether or not the run was cancelled, so no KERNING_TO_MEASURE value for this
  // master is left.
  if (DropUnmeasuredKerning(font, master) > 0) {
    font->kerning_modified = 1;
    font->SetModified(1);
  }
  return result;
}

int32_t DropUnmeasuredKerning(FONT* font, int32_t master) {
  int32_t dropped = 0;
  // A null font answers 0.
  for (int32_t i = 0; font != nullptr && i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || g->kernValues == nullptr) continue;
    const int32_t width = g->kernValues->multiplicity;
    // A master outside the value rows leaves the glyph alone.
    if (master < 0 || master >= width) continue;
    // Walking backwards keeps Delete from shifting pairs not yet visited.
    for (int32_t p = std::min(g->kernPairs.count, g->kernValues->count) - 1; p >= 0; p--) {
      int16_t* row = g->kernValues->data + int64_t(p) * width;
      if (row[master] != KERNING_TO_MEASURE) continue;
      row[master] = 0;
      dropped++;
      bool any = false;
      // A pair survives only if some master holds a real non-zero value. For example, with 2
      // masters, {KERNING_TO_MEASURE, 0} becomes {0, 0} and is deleted, while {KERNING_TO_MEASURE,
      // -40} becomes {0, -40} and stays.
      for (int32_t k = 0; k < width; k++) any = any || (row[k] != 0 && row[k] != KERNING_TO_MEASURE);
      if (!any) {
        g->kernPairs.Delete(p, 1);
        g->kernValues->Delete(p, 1);
      }
    }
  }
  return dropped;
}
