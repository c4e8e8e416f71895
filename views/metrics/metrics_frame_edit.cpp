// The metrics window's edits of the font: the bar's metrics, kerning and
// line values, the table's values and steps, the window's Undo and Redo
// of glyph steps, and copying one glyph's metrics to composites or class
// members. Every glyph change is announced to the main frame before
// (QVGLYPH_SAVEUNDO) and after (QVGLYPH_UPDATE) it happens.
#include <algorithm>
#include <cmath>
#include <memory>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "views/glyph/glyph_undo.h"
#include "views/metrics/metrics_frame.h"

namespace {

// Sends the message synchronously to the main window and waits for its answer; when there is no
// main window the message is dropped.
void SendToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  if (main != nullptr) ::SendMessage(main, message, wparam, lparam);
}

// An index outside the glyph's pairs does nothing. The value at the same index is removed only
// when the value array exists and reaches that far, so pairs and values stay parallel.
void RemovePair(GLYPH& glyph, int32_t pair) {
  if (pair < 0 || pair >= glyph.kernPairs.count) return;
  glyph.kernPairs.Delete(pair, 1, false);
  if (glyph.kernValues != nullptr && pair < glyph.kernValues->count) glyph.kernValues->Delete(pair, 1, false);
}

// Saturates instead of wrapping: 40000 gives 32767 and -40000 gives -32768.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A glyph whose mask stands in its outline's place is measured and changed
// on its own outline: the mask goes out for the change and back after.
class MASK_OUT {
 public:
  // Whether to swap is decided once, here, so the destructor swaps back exactly when the
  // constructor swapped, even if maskEditing changes in between. Copying is deleted so that no
  // second object can swap the glyph again.
  explicit MASK_OUT(GLYPH& glyph) : glyph_(glyph), swapped_(glyph.maskEditing != 0) {
    if (swapped_) glyph_.SwapWithMask(0);
  }
  ~MASK_OUT() {
    if (swapped_) glyph_.SwapWithMask(0);
  }
  MASK_OUT(const MASK_OUT&) = delete;
  MASK_OUT& operator=(const MASK_OUT&) = delete;

 private:
  GLYPH& glyph_;
  bool swapped_;
};

// Moves the glyph in master m and tells the main frame about every
// composite whose component moved back.
void ShiftGlyph(FONT& font, GLYPH& glyph, int32_t glyphIndex, int32_t m, int32_t d) {
  // ShiftAll reports in `changed` the glyphs it touched. The moved glyph itself is skipped because
  // every caller announces it after its own width change.
  EXARRAY<int32_t> changed;
  glyph.ShiftAll(m, SHORTPOINT(Clamp16(d), 0), 0, font.glyphs, &changed);
  for (int32_t i = 0; i < changed.count; i++)
    if (changed.data[i] != glyphIndex) SendToMain(QVGLYPH_UPDATE, WPARAM(changed.data[i]), LPARAM(&font));
}

// Null until SetCopyMetricsPrompt installs a dialog; while it is null, CopyToComposites and
// CopyToClass return without doing anything.
COPY_METRICS_PROMPT copyPrompt = nullptr;

// String-table ids for the copy dialogs' prompts and option caption, read through GetStringText.
constexpr uint32_t kStringCopyToComposites = 56140;
constexpr uint32_t kStringCopySidebearingsOnly = 56141;
constexpr uint32_t kStringCopyToClass = 56142;

// The text with each "%s" in turn replaced.
std::string Fill(std::string text, std::initializer_list<std::string> values) {
  // Values fill the "%s" slots in order, and values left over once no "%s" remains are ignored:
  // "Copy %s to %s" with {"A", "B"} gives "Copy A to B".
  for (const std::string& v : values) {
    const size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
  }
  return text;
}

}  // namespace

// Passing null uninstalls the dialog again.
void SetCopyMetricsPrompt(COPY_METRICS_PROMPT prompt) { copyPrompt = prompt; }

// Example: value 250 with 1000 units per em and 2048 TrueType units gives x = 122.07 and
// ceil(121.57) = 122. An x of 2.5 gives ceil(2.0) = 2. Clamping before the cast keeps extreme
// quotients inside int32.
int32_t StrikeoutToFontUnits(int32_t value, int32_t unitsPerEm, int32_t ttUnitsPerEm) {
  if (ttUnitsPerEm <= 0 || unitsPerEm <= 0) return value;
  const double x = double(value) * unitsPerEm / ttUnitsPerEm;
  return int32_t(std::clamp(std::ceil(x - 0.5), double(INT32_MIN), double(INT32_MAX)));
}

// Divides by the same ratio as StrikeoutToFontUnits: 122 with 1000/2048 gives 122 / 0.488 =
// 249.86, and ceil(249.36) = 250, so 250 survives the round trip. A non-positive unit count
// returns the value unchanged.
int32_t StrikeoutFromFontUnits(int32_t value, int32_t unitsPerEm, int32_t ttUnitsPerEm) {
  if (ttUnitsPerEm <= 0 || unitsPerEm <= 0) return value;
  const double r = double(unitsPerEm) / ttUnitsPerEm;
  return int32_t(std::clamp(std::ceil(value / r - 0.5), double(INT32_MIN), double(INT32_MAX)));
}

// In kerning mode a caret of -1 still gives item 0, the first glyph. Elsewhere a negative caret
// gives -1. Example: kerning caret 3 gives item 4, which is -1 when layoutCount is 4.
int32_t FPREVIEW::BarItem() const {
  if (view == nullptr) return -1;
  const int32_t item = view->mode == KERNING_MODE ? view->caret + 1 : view->caret;
  if (view->mode != KERNING_MODE && view->caret < 0) return -1;
  return item >= 0 && item < view->layoutCount ? item : -1;
}

// ---- The bar's values ----

void FPREVIEW::ApplyBarMetrics() {
  // Nothing happens during a drag. Only the first differing value is applied per call, in the
  // order left sidebearing, right sidebearing, advance width.
  if (view == nullptr || view->font == nullptr || view->dragging) return;
  FONT& font = *view->font;
  const int32_t item = BarItem();
  if (item < 0) return;
  LAYOUT_ITEM& it = view->layout[item];
  const int32_t g = it.glyphIndex;
  GLYPH* glyph = font.GetGlyph(g);
  if (glyph == nullptr) return;
  // The view's master is brought into the glyph's own range of masters.
  const int32_t m = std::clamp(view->currentMaster, 0, glyph->masterCount - 1);
  // Example: sidebearing 50 and bar 60 give d = 10. The outline moves right by 10 and the advance
  // goes from 500 to 510, so the right sidebearing is kept. Saving with referrers puts the
  // composites that move back into the same undo step.
  if (it.leftSidebearing != kMetricsNoSidebearing && it.leftSidebearing != bar.left_sidebearing) {
    // The composites whose components move back join the glyph's step.
    GLYPH_UNDO_GROUP(font).SaveWithReferrers(g);
    const int32_t d = bar.left_sidebearing - it.leftSidebearing;
    glyph->FreeHintedCache();
    {
      // The inner block ends the swap right after the shift, so the mask is back in place before
      // the width is written.
      MASK_OUT out(*glyph);
      ShiftGlyph(font, *glyph, g, m, d);
    }
    // The sum is formed in 64 bits before saturating, so a large d cannot overflow.
    glyph->advance[m].x = Clamp16(int64_t(glyph->advance[m].x) + d);
    it.advance += d;
    it.leftSidebearing = bar.left_sidebearing;
    // The bar's width moves with the item's width, so a later call does not take the unchanged
    // width as a new edit.
    bar.advance_width += d;
  } else if (it.rightSidebearing != kMetricsNoSidebearing && it.rightSidebearing != bar.right_sidebearing) {
    SendToMain(QVGLYPH_SAVEUNDO, WPARAM(g), 0);
    const int32_t d = bar.right_sidebearing - it.rightSidebearing;
    glyph->FreeHintedCache();
    glyph->advance[m].x = Clamp16(int64_t(glyph->advance[m].x) + d);
    it.advance += d;
    it.rightSidebearing = bar.right_sidebearing;
    bar.advance_width += d;
  } else if (it.advance != bar.advance_width) {
    SendToMain(QVGLYPH_SAVEUNDO, WPARAM(g), 0);
    const int32_t d = bar.advance_width - it.advance;
    glyph->FreeHintedCache();
    glyph->advance[m].x = Clamp16(bar.advance_width);
    // A glyph without ink keeps its no-sidebearing marker instead of getting arithmetic on it.
    if (it.rightSidebearing != kMetricsNoSidebearing) {
      it.rightSidebearing += d;
      bar.right_sidebearing += d;
    }
    it.advance = bar.advance_width;
  } else {
    return;
  }
  // After whichever branch ran, the font is marked, the bar shows its adjusted values and the main
  // frame redraws the glyph.
  font.SetModified(1);
  bar.ShowValues();
  SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(&font));
}

// Edits the pair formed by the caret item and the item after it.
void FPREVIEW::ApplyBarKerning() {
  if (view == nullptr || view->font == nullptr || view->dragging || view->caret < 0) return;
  SetPairKerning(view->caret, bar.kerning_value, 0);
}

void FPREVIEW::SetPairKerning(int32_t position, int32_t value, int32_t flag) {
  // The position needs a following item, so the last item has no pair.
  if (view == nullptr || view->font == nullptr || position < 0 || position + 1 >= view->layoutCount) return;
  FONT& font = *view->font;
  const int32_t l = view->layout[position].glyphIndex, r = view->layout[position + 1].glyphIndex;
  GLYPH* left = font.GetGlyph(l);
  if (left == nullptr || font.GetGlyph(r) == nullptr) return;
  const int32_t pair = left->FindKerningPair(r);
  // Removing a pair that does not exist returns before any undo record is saved.
  if (value == kMetricsNoPair && pair < 0) return;
  // Pairs are stored in the left glyph, so the left glyph is the one saved and announced.
  SendToMain(QVGLYPH_SAVEUNDO, WPARAM(l), UNDO_KIND_METRICS);
  if (value == kMetricsNoPair) {
    RemovePair(*left, pair);
  } else {
    const int32_t m = std::clamp(view->currentMaster, 0, left->masterCount - 1);
    // The value is saturated to ±32767 and set in the view's master, clamped to the left glyph's
    // masters.
    left->SetKerningPair(r, std::clamp(value, -32767, 32767), m, 0, nullptr);
  }
  font.SetModified(1);
  font.kerning_modified = 1;
  // The layout item takes the value passed, which is kMetricsNoPair after a removal.
  view->layout[position].kernX = value;
  SendToMain(QVGLYPH_UPDATE, WPARAM(l), LPARAM(&font));
  // A set flag adds bit 4 to the update bits, giving 12 instead of 8.
  OnUpdate(flag ? 12 : 8, 0);
}

// ---- Underline and strikeout ----

LINE_METRICS FPREVIEW::ReadLineMetrics() const {
  // Strikeout values are read raw, in TrueType units; without a font every value is 0.
  LINE_METRICS v;
  if (const FONT* font = GetFont()) {
    v.underline_position = font->info.underline_position;
    v.underline_thickness = font->info.underline_thickness;
    v.strikeout_position = font->ttinfo.os2_y_strikeout_position;
    v.strikeout_size = font->ttinfo.os2_y_strikeout_size;
  }
  return v;
}

// Also used by UndoStep and RedoStep to restore a stored step. It does nothing without a font.
void FPREVIEW::WriteLineMetrics(const LINE_METRICS& v) {
  FONT* font = GetFont();
  if (font == nullptr) return;
  font->info.underline_position = v.underline_position;
  font->info.underline_thickness = v.underline_thickness;
  font->ttinfo.os2_y_strikeout_position = v.strikeout_position;
  font->ttinfo.os2_y_strikeout_size = v.strikeout_size;
}

// Nothing happens unless underline or strikethrough is shown. Each pair of values is written only
// for the line that is shown.
void FPREVIEW::ApplyLineMetrics() {
  if (view == nullptr || view->font == nullptr || view->dragging) return;
  if (!view->underline && !view->strikethrough) return;
  FONT& font = *view->font;
  // The typed values are kept before clamping, so the bar redisplays only when clamping changed
  // one: a thickness of -5 becomes 0 and is shown again.
  const int32_t values[4] = {bar.underline_position, bar.underline_thickness, bar.strikethrough_position,
                             bar.strikethrough_thickness};
  bar.underline_position = std::clamp(bar.underline_position, -16000, 16000);
  bar.underline_thickness = std::clamp(bar.underline_thickness, 0, 16000);
  bar.strikethrough_position = std::clamp(bar.strikethrough_position, -16000, 16000);
  bar.strikethrough_thickness = std::clamp(bar.strikethrough_thickness, 0, 16000);
  if (values[0] != bar.underline_position || values[1] != bar.underline_thickness ||
      values[2] != bar.strikethrough_position || values[3] != bar.strikethrough_thickness)
    bar.ShowValues();
  // The underline casts to int16 cannot wrap, because the values were clamped to ±16000 above.
  const LINE_METRICS before = ReadLineMetrics();
  LINE_METRICS after = before;
  if (view->underline) {
    after.underline_position = int16_t(bar.underline_position);
    after.underline_thickness = int16_t(bar.underline_thickness);
  }
  // The bar shows strikeout values in font units, so they are converted back into the TrueType
  // units the font stores.
  if (view->strikethrough) {
    const int32_t upm = font.info.upm, ttUpm = font.ttinfo.head_units_per_em;
    after.strikeout_position = StrikeoutFromFontUnits(bar.strikethrough_position, upm, ttUpm);
    after.strikeout_size = StrikeoutFromFontUnits(bar.strikethrough_thickness, upm, ttUpm);
  }
  // An unchanged result adds no undo step and leaves the font unmarked.
  if (after == before) return;
  // One step of the window's Undo, and the font is modified.
  line_undo_.push_back(before);
  // A new edit discards the redo steps.
  line_redo_.clear();
  WriteLineMetrics(after);
  font.SetModified(1);
  view->Invalidate(0);
}

// ---- Table values ----

void FPREVIEW::EditTableValue(int32_t value, int32_t row, int32_t column) {
  // The typed value becomes a difference from the row's stored value: a row at -40 typed as -60
  // asks ChangeKerningRow for -20.
  if (current_table == &kerning_table) {
    if (row < 0 || row >= int32_t(kerning_rows.size())) return;
    ChangeKerningRow(value - kerning_rows[size_t(row)].value);
    return;
  }
  // Columns 1 to 3 are width, left and right, the same numbering as ChangeMetricsRow's kinds.
  if (row < 0 || row >= int32_t(metrics_rows.size()) || column < 1 || column > 3) return;
  const METRICS_ROW& r = metrics_rows[size_t(row)];
  const int32_t old = column == 1 ? r.width : column == 2 ? r.left : r.right;
  ChangeMetricsRow(value - old, column);
}

// Steps do nothing in preview or text mode. In the metrics table Ctrl steps the left sidebearing
// and a plain step changes the width.
void FPREVIEW::StepTableValue(int32_t d, int32_t ctrl) {
  if (view == nullptr || view->mode == PREVIEW_MODE || view->mode == TEXT_MODE) return;
  if (current_table == &kerning_table)
    ChangeKerningRow(d);
  else
    ChangeMetricsRow(d, ctrl ? 2 : 1);
}

// A zero step, or a row whose value is the no-sidebearing marker, changes nothing.
void FPREVIEW::ChangeMetricsRow(int32_t d, int32_t kind) {
  if (d == 0 || view == nullptr || view->font == nullptr) return;
  const int32_t row = SelectedRowIndex();
  if (row < 0 || row >= int32_t(metrics_rows.size())) return;
  const METRICS_ROW& r = metrics_rows[size_t(row)];
  const int32_t old = kind == 1 ? r.width : kind == 2 ? r.left : r.right;
  if (old == kMetricsNoSidebearing) return;
  const int32_t value = old + d;
  // When the bar shows an item, the value computed from the row is put into the bar and applied
  // through ApplyBarMetrics to the bar item's glyph, which keeps the layout and the bar in step.
  if (BarItem() >= 0 && view->caret >= 0) {
    (kind == 1 ? bar.advance_width : kind == 2 ? bar.left_sidebearing : bar.right_sidebearing) = value;
    ApplyBarMetrics();
    return;
  }
  FONT& font = *view->font;
  const int32_t g = r.glyph;
  GLYPH* glyph = font.GetGlyph(g);
  if (glyph == nullptr) return;
  const int32_t m = std::clamp(view->currentMaster, 0, glyph->masterCount - 1);
  // Only a left sidebearing change moves the outline, and with it the composites built on it, so
  // only that kind is saved with referrers.
  if (kind == 2)
    GLYPH_UNDO_GROUP(font).SaveWithReferrers(g);
  else
    SendToMain(QVGLYPH_SAVEUNDO, WPARAM(g), 0);
  {
    MASK_OUT out(*glyph);
    if (kind == 2) ShiftGlyph(font, *glyph, g, m, d);
  }
  // Width is set absolutely, and both sidebearing kinds add d to the advance: left +10 moves the
  // outline 10 and widens it 10, keeping the right side.
  if (kind == 1)
    glyph->advance[m].x = Clamp16(value);
  else
    glyph->advance[m].x = Clamp16(int64_t(glyph->advance[m].x) + d);
  font.SetModified(1);
  SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(&font));
}

void FPREVIEW::ChangeKerningRow(int32_t d) {
  if (view == nullptr) return;
  const int32_t row = SelectedRowIndex();
  if (row < 0 || row >= int32_t(kerning_rows.size())) return;
  const KERNING_ROW& r = kerning_rows[size_t(row)];
  const int32_t value = r.value + d;
  // With a caret the value goes to the pair at the caret, and the bar shows it.
  if (view->caret >= 0) {
    bar.kerning_value = value;
    SetPairKerning(view->caret, value, 0);
    return;
  }
  // Without a caret, the row's own pair in its left glyph is changed in the view's master.
  FONT* font = view->font;
  GLYPH* left = font != nullptr ? font->GetGlyph(r.left) : nullptr;
  if (left == nullptr) return;
  SendToMain(QVGLYPH_SAVEUNDO, WPARAM(r.left), UNDO_KIND_METRICS);
  const int32_t pair = left->FindKerningPair(r.right);
  if (pair < 0) return;
  const int32_t m = std::clamp(view->currentMaster, 0, left->masterCount - 1);
  left->SetKerningPair(r.right, std::clamp(value, -32767, 32767), m, 0, nullptr);
  // Every kerning edit leaves the kern feature to be made again.
  font->SetModified(1);
  font->kerning_modified = 1;
  SendToMain(QVGLYPH_UPDATE, WPARAM(r.left), LPARAM(font));
}

void FPREVIEW::DeleteKerningRow() {
  if (view == nullptr || view->font == nullptr) return;
  // With a caret the caret's pair is removed, and flag 1 refreshes the bar's metrics values too.
  if (view->caret >= 0) {
    SetPairKerning(view->caret, kMetricsNoPair, 1);
    return;
  }
  const int32_t row = SelectedRowIndex();
  if (row < 0 || row >= int32_t(kerning_rows.size())) return;
  const KERNING_ROW r = kerning_rows[size_t(row)];
  FONT& font = *view->font;
  GLYPH* left = font.GetGlyph(r.left);
  if (left == nullptr) return;
  const int32_t pair = left->FindKerningPair(r.right);
  if (pair < 0) return;
  SendToMain(QVGLYPH_SAVEUNDO, WPARAM(r.left), UNDO_KIND_METRICS);
  RemovePair(*left, pair);
  font.SetModified(1);
  font.kerning_modified = 1;
  SendToMain(QVGLYPH_UPDATE, WPARAM(r.left), LPARAM(&font));
}

// ---- Undo and Redo ----

bool FPREVIEW::CanUndoStep() const {
  // Text mode always offers Undo, for the text. Preview mode first offers pending line-metrics
  // steps. Metrics mode asks about the bar item's glyph. Every other case asks the buffer with -2
  // as it stands.
  if (view == nullptr) return false;
  if (view->mode == TEXT_MODE) return true;
  const FONT* font = view->font;
  if (font == nullptr || font->undo == nullptr) return false;
  if (view->mode == PREVIEW_MODE && !line_undo_.empty()) return true;
  if (view->mode == METRICS_MODE) {
    const int32_t item = BarItem();
    return item >= 0 && font->undo->CanUndo(view->layout[item].glyphIndex);
  }
  return font->undo->CanUndo(-2);
}

// There is no text-mode case here, and line-metrics redo is offered only in preview mode.
bool FPREVIEW::CanRedoStep() const {
  if (view == nullptr || view->font == nullptr || view->font->undo == nullptr) return false;
  if (view->mode == PREVIEW_MODE && !line_redo_.empty()) return true;
  if (view->mode == METRICS_MODE) {
    const int32_t item = BarItem();
    return item >= 0 && view->font->undo->CanRedo(view->layout[item].glyphIndex);
  }
  return view->font->undo->CanRedo(-2);
}

void FPREVIEW::UndoStep() {
  if (view == nullptr) return;
  if (view->mode == TEXT_MODE) {
    // The undo text is copied before SetTextW, which may store a new undo text and free the buffer
    // being read.
    std::u16string text(undo_text.get());
    SetTextW(text.c_str(), 0);
    return;
  }
  FONT* font = view->font;
  if (font == nullptr || font->undo == nullptr) return;
  // In preview mode, line-metrics steps come before glyph steps. The current values move to redo
  // so that Redo can restore them.
  if (view->mode == PREVIEW_MODE && !line_undo_.empty()) {
    line_redo_.push_back(ReadLineMetrics());
    WriteLineMetrics(line_undo_.back());
    line_undo_.pop_back();
    font->SetModified(1);
    view->Invalidate(0);
    return;
  }
  int32_t g = -1;
  // Metrics mode undoes the bar item's glyph; other modes undo the glyph of the record that
  // FindMetricsUndo finds.
  if (view->mode == METRICS_MODE) {
    const int32_t item = BarItem();
    if (item < 0) return;
    g = view->layout[item].glyphIndex;
  } else {
    const int32_t record = font->undo->FindMetricsUndo();
    if (record < 0) return;
    g = font->undo->records[record].glyph;
  }
  GLYPH* glyph = font->GetGlyph(g);
  if (glyph == nullptr) return;
  // Raised while the buffer's snapshot is applied and the updates are sent.
  undo_running = 1;
  EXARRAY<int32_t> others;
  // The returned glyph is owned here: it is copied into the font's glyph and then freed. `others`
  // lists further glyphs the step touched, and each is announced.
  std::unique_ptr<GLYPH> snapshot(font->undo->Undo(font, glyph, g, nullptr, &others));
  if (snapshot != nullptr) {
    glyph->Assign(snapshot.get());
    SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
  }
  for (int32_t i = 0; i < others.count; i++) SendToMain(QVGLYPH_UPDATE, WPARAM(others.data[i]), LPARAM(font));
  undo_running = 0;
}

// Mirrors UndoStep, without a text-mode branch: line steps come back in preview mode, else a glyph
// step through the buffer's Redo.
void FPREVIEW::RedoStep() {
  if (view == nullptr || view->font == nullptr || view->font->undo == nullptr) return;
  FONT* font = view->font;
  if (view->mode == PREVIEW_MODE && !line_redo_.empty()) {
    line_undo_.push_back(ReadLineMetrics());
    WriteLineMetrics(line_redo_.back());
    line_redo_.pop_back();
    font->SetModified(1);
    view->Invalidate(0);
    return;
  }
  int32_t g = -1;
  if (view->mode == METRICS_MODE) {
    const int32_t item = BarItem();
    if (item < 0) return;
    g = view->layout[item].glyphIndex;
  } else {
    const int32_t record = font->undo->FindMetricsRedo();
    if (record < 0) return;
    g = font->undo->records[record].glyph;
  }
  GLYPH* glyph = font->GetGlyph(g);
  if (glyph == nullptr) return;
  undo_running = 1;
  EXARRAY<int32_t> others;
  std::unique_ptr<GLYPH> snapshot(font->undo->Redo(font, g, nullptr, &others));
  if (snapshot != nullptr) {
    glyph->Assign(snapshot.get());
    SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
  }
  for (int32_t i = 0; i < others.count; i++) SendToMain(QVGLYPH_UPDATE, WPARAM(others.data[i]), LPARAM(font));
  undo_running = 0;
}

// ---- Copying metrics ----

void FPREVIEW::CopyMetricsToComposites(int32_t source, const EXARRAY<int32_t>& glyphs, int32_t sidebearingsOnly) {
  // Example: components at x 30 and 230 move to 0 and 200. The width becomes the source's 600;
  // with sidebearings only it becomes the composite's right edge, measured before the move, plus
  // the source's right sidebearing, so 520 + (600 - 560) = 560.
  FONT* font = GetFont();
  GLYPH* src = font != nullptr ? font->GetGlyph(source) : nullptr;
  if (src == nullptr) return;
  const int32_t m = std::clamp(view->currentMaster, 0, src->masterCount - 1);
  SHORTRECT box;
  src->GetBoundingBox(m, box, font->glyphs, 0, 0);
  const int32_t sr = box.right, sw = src->advance[m].x;
  // Every changed glyph is saved into this one group before it changes. The source and glyphs
  // lacking master m are skipped.
  GLYPH_UNDO_GROUP undo(*font);
  for (int32_t i = 0; i < glyphs.count; i++) {
    const int32_t c = glyphs.data[i];
    GLYPH* composite = font->GetGlyph(c);
    if (composite == nullptr || c == source || m >= composite->masterCount) continue;
    undo.Save(c);
    SHORTRECT cbox;
    composite->GetBoundingBox(m, cbox, font->glyphs, 0, 0);
    if (composite->components != nullptr && composite->components->count > 0) {
      const int32_t x0 = composite->components->data[0].shift[m].x;
      for (int32_t k = 0; k < composite->components->count; k++) {
        SHORTPOINT& o = composite->components->data[k].shift[m];
        o.x = Clamp16(int64_t(o.x) - x0);
      }
    }
    composite->advance[m].x = Clamp16(sidebearingsOnly ? int64_t(cbox.right) + (sw - sr) : sw);
    font->SetModified(1);
    SendToMain(QVGLYPH_UPDATE, WPARAM(c), LPARAM(font));
  }
}

// The output is cleared first, so a missing font or a bad class index leaves it empty. Members
// {10, 11, 12} with key place 1 give {10, 12}.
void FPREVIEW::CopyCandidates(int32_t classIndex, EXARRAY<int32_t>* out) const {
  out->RemoveAll();
  const FONT* font = GetFont();
  if (font == nullptr || classIndex < 0 || classIndex >= font->classes.count) return;
  EXARRAY<int32_t> members;
  const int32_t key = font->GetClassMembers(&members, font->classes.data[classIndex]);
  // The key glyph is skipped by its place among the members, whatever
  // else is ticked later.
  for (int32_t i = 0; i < members.count; i++)
    if (i != key) out->Append(&members.data[i], 1);
}

// Each member is shifted so its left ink edge meets the source's. Example: source left 40, member
// left 25, shift 15. With sidebearings only, a right edge of 300 with source width 600 and right
// 560 gives 300 + 15 + 40 = 355.
void FPREVIEW::CopyMetricsToMembers(int32_t source, const EXARRAY<int32_t>& glyphs, int32_t sidebearingsOnly) {
  FONT* font = GetFont();
  GLYPH* src = font != nullptr ? font->GetGlyph(source) : nullptr;
  if (src == nullptr) return;
  const int32_t m = std::clamp(view->currentMaster, 0, src->masterCount - 1);
  SHORTRECT box;
  src->GetBoundingBox(m, box, font->glyphs, 0, 0);
  const int32_t sl = box.left, sr = box.right, sw = src->advance[m].x;
  GLYPH_UNDO_GROUP undo(*font);
  for (int32_t i = 0; i < glyphs.count; i++) {
    const int32_t g = glyphs.data[i];
    GLYPH* member = font->GetGlyph(g);
    if (member == nullptr || g == source || m >= member->masterCount) continue;
    // The outline moves, so composites built on the member are saved too; ShiftGlyph announces
    // them.
    undo.SaveWithReferrers(g);
    {
      // The swap also covers measuring, so the box is the outline's own box.
      MASK_OUT out(*member);
      SHORTRECT gbox;
      member->GetBoundingBox(m, gbox, font->glyphs, 0, 0);
      const int32_t gl = gbox.left, gr = gbox.right;
      ShiftGlyph(*font, *member, g, m, sl - gl);
      // The moved glyph's right edge is gr + (sl - gl): its right
      // sidebearing becomes the source's.
      member->advance[m].x = Clamp16(sidebearingsOnly ? int64_t(gr) + (sl - gl) + (sw - sr) : sw);
    }
    font->SetModified(1);
    SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
  }
}

// The source is the bar's glyph and a caret is required. Candidates are the glyphs with the source
// as a direct component, each listed once because of the break.
void FPREVIEW::CopyToComposites() {
  FONT* font = GetFont();
  const int32_t item = BarItem();
  if (font == nullptr || item < 0 || view->caret < 0) return;
  const int32_t source = view->layout[item].glyphIndex;
  const GLYPH* src = font->GetGlyph(source);
  // Without an installed dialog the font scan is skipped too.
  if (src == nullptr || copyPrompt == nullptr) return;
  EXARRAY<int32_t> composites;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (i == source || g == nullptr || g->components == nullptr) continue;
    for (int32_t c = 0; c < g->components->count; c++)
      if (g->components->data[c].glyphIndex == source) {
        composites.Append(&i, 1);
        break;
      }
  }
  COPY_METRICS_CHOICE choice;
  choice.font = font;
  choice.candidates = &composites;
  // The prompt's "%s" takes the source's name through Cp1252ToUtf8, or an empty name when the
  // glyph has none.
  choice.prompt = Fill(std::string(GetStringText(kStringCopyToComposites)), {Cp1252ToUtf8(src->name ? src->name : "")});
  choice.option = std::string(GetStringText(kStringCopySidebearingsOnly));
  // On Cancel nothing changes; otherwise only the ticked glyphs are changed.
  if (!copyPrompt(this, choice)) return;
  CopyMetricsToComposites(source, choice.ticked, choice.sidebearingsOnly);
}

void FPREVIEW::CopyToClass(int32_t classIndex) {
  // The state message goes to the main frame before any check, so it is sent even when the copy
  // then stops.
  ToMain(QVFRAME_SETSTATE, 22, classIndex);
  FONT* font = GetFont();
  const int32_t item = BarItem();
  if (font == nullptr || item < 0 || view->caret < 0 || classIndex < 0 || classIndex >= font->classes.count) return;
  const int32_t source = view->layout[item].glyphIndex;
  const GLYPH* src = font->GetGlyph(source);
  if (src == nullptr || copyPrompt == nullptr) return;
  EXARRAY<int32_t> members;
  CopyCandidates(classIndex, &members);
  char name[256] = {};
  FONT::GetClassName(name, sizeof name, font->classes.data[classIndex]);
  COPY_METRICS_CHOICE choice;
  choice.font = font;
  choice.candidates = &members;
  // The first "%s" takes the source glyph's name and the second the class's name.
  choice.prompt = Fill(std::string(GetStringText(kStringCopyToClass)),
                       {Cp1252ToUtf8(src->name ? src->name : ""), Cp1252ToUtf8(name)});
  choice.option = std::string(GetStringText(kStringCopySidebearingsOnly));
  if (!copyPrompt(this, choice)) return;
  CopyMetricsToMembers(source, choice.ticked, choice.sidebearingsOnly);
}
