// The program runs over one font's glyphs and over the open fonts.
#include "actions/run/program_run.h"

#include <algorithm>
#include <string>

#include "actions/core/action_base.h"
#include "actions/core/param_text.h"
#include "files/font_list.h"
#include "model/base/progress.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "ui/msg_dialogs.h"
#include "ui/progress.h"

namespace {

// String-table ids of the run's texts. The two "not undoable" texts are given the count of glyphs
// or fonts through FormatFields in Confirm; the others fill the question's line, the two buttons
// and the progress window's title and text.
constexpr uint32_t kTextGlyphsNotUndoable = 61327;
constexpr uint32_t kTextContinue = 61328;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;
constexpr uint32_t kTextFontsNotUndoable = 56180;
constexpr uint32_t kTextTitle = 59584;
constexpr uint32_t kTextWorking = 59570;
// The progress window is shown for more glyphs than this.
constexpr int32_t kProgressAbove = 2;

// The fallback parent whenever a caller passes a null CWnd, both for the question and for the
// progress window.
CWnd* MainWindow() { return CWnd::FromHandle(GetMainWindow()); }

// SendMessage does not return until the main window has handled the message, so a view update or
// undo save is finished before the run goes on to the next glyph. The font pointer travels as the
// LPARAM.
LRESULT ToMain(UINT message, WPARAM wparam, const FONT* font) {
  return SendMessage(GetMainWindow(), message, wparam, reinterpret_cast<LPARAM>(font));
}

// "&Yes" / "&No" with the count in the first text.
bool Confirm(CWnd* parent, uint32_t text, int32_t count) {
  // Only the OK button, which is labelled Yes, counts as agreement; closing the dialog any other
  // way returns false and the run changes nothing.
  CMsgDlg dialog(parent != nullptr ? parent : MainWindow(), IDD_MSG_PLAIN);
  dialog.m_text = FormatFields(GetStringText(text), {count});
  dialog.m_question = std::string(GetStringText(kTextContinue));
  dialog.m_okText = std::string(GetStringText(kTextYes));
  dialog.m_cancelText = std::string(GetStringText(kTextNo));
  return dialog.DoModal() == IDOK;
}

// The shared progress window over `parent` for one run, given back to the
// main window at its end.
class RUN_PROGRESS {
 public:
  // The progress window is shared, so whatever window exists is destroyed and a new one is made
  // over the run's parent. The 64-bit work count is clamped to INT32_MAX because the range is
  // 32-bit.
  RUN_PROGRESS(CWnd* parent, int64_t total) {
    ProgressDestroy();
    ProgressCreate(parent != nullptr ? parent : MainWindow());
    ProgressBegin();
    ProgressSetTitleId(kTextTitle);
    ProgressSetTextId(kTextWorking);
    ProgressSetRange(0, int32_t(std::min<int64_t>(total, INT32_MAX)));
  }
  // Rebuilds the shared window over the main window, so code after the run finds it there again.
  // This also happens on an early return or a cancel.
  ~RUN_PROGRESS() {
    ProgressEnd();
    ProgressDestroy();
    ProgressCreate(MainWindow());
  }
  RUN_PROGRESS(const RUN_PROGRESS&) = delete;
  RUN_PROGRESS& operator=(const RUN_PROGRESS&) = delete;
  // At every step-th item: the queue runs and the position shows the item.
  // True when the user cancelled (looked at for every item).
  static bool Step(int64_t counter, int64_t step) {
    // Example with step 10: counters 0, 10 and 20 pump the queue and show positions 1, 11 and 21.
    // ProgressIsCancelled is still checked on every item, so a click that arrived during an
    // earlier pump stops the run at the very next item.
    if (counter % step == 0) {
      ProgressPump();
      ProgressSetPos(int32_t(std::min<int64_t>(counter + 1, INT32_MAX)));
      ProgressPump();
    }
    return ProgressIsCancelled() != 0;
  }
};

// The run's undo group for the composites the actions move back; none again
// when the run ends.
class RUN_UNDO_GROUP {
 public:
  // Sets the global group that actions read through ActionUndoGroup(). The destructor puts 0 back
  // on every exit path, so actions applied later outside a run do not join a finished step.
  explicit RUN_UNDO_GROUP(int32_t group) { ActionUndoGroup() = group; }
  ~RUN_UNDO_GROUP() { ActionUndoGroup() = 0; }
  RUN_UNDO_GROUP(const RUN_UNDO_GROUP&) = delete;
  RUN_UNDO_GROUP& operator=(const RUN_UNDO_GROUP&) = delete;
};

// Keeps the wait cursor up for exactly the scope of the object, including a cancel that breaks out
// of the loops.
struct WAIT_CURSOR {
  WAIT_CURSOR() { BeginWaitCursor(); }
  ~WAIT_CURSOR() { EndWaitCursor(); }
};

}  // namespace

// Example: with 300 cells and last 1000, last becomes 299. Cells are mapped through CellToGlyph
// into a flag per glyph index, so if cells 5 and 9 both give glyph 3 and cell 7 gives glyph 1, the
// result is {1, 3}. A cell whose glyph is outside 0..GlyphCount()-1 gives nothing.
std::vector<int32_t> GlyphsOfCells(const FONT& font, int32_t first, int32_t last,
                                   const std::vector<uint32_t>* selection) {
  std::vector<int32_t> out;
  if (font.cells != nullptr) last = std::min(last, font.cells->count - 1);
  if (first < 0 || last < first) return out;
  bool any = false;
  if (selection != nullptr)
    for (uint32_t word : *selection) any = any || word != 0;
  // Only called when `any` is true, which needs a non-null selection. Words past the end of the
  // vector read as unselected.
  const auto selected = [&](int32_t cell) {
    const size_t word = size_t(cell) / 32;
    return word < selection->size() && ((*selection)[word] >> (cell % 32) & 1u) != 0;
  };
  std::vector<bool> chosen(size_t(std::max(font.GlyphCount(), 0)), false);
  for (int32_t cell = first; cell <= last; cell++) {
    if (any && !selected(cell)) continue;
    const int32_t g = font.CellToGlyph(cell);
    if (g >= 0 && g < font.GlyphCount()) chosen[size_t(g)] = true;
  }
  for (size_t g = 0; g < chosen.size(); g++)
    if (chosen[g]) out.push_back(int32_t(g));
  return out;
}

// Borrows the raw pointers for the call only; the program keeps ownership and must outlive the
// run.
PROGRAM_RUN_RESULT RunProgram(const TRANSFORM_PROGRAM& program, const PROGRAM_RUN& run) {
  std::vector<ACTION_BASE*> actions;
  for (const auto& action : program) actions.push_back(action.get());
  return RunActions(actions, run);
}

PROGRAM_RUN_RESULT RunActions(const std::vector<ACTION_BASE*>& program, const PROGRAM_RUN& run) {
  FONT* font = run.font;
  const int32_t n = int32_t(run.glyphs.size());
  if (font == nullptr || program.empty() || n == 0) return kRunNothing;
  // Nothing is marked modified before the user agreed.
  if (n > kLargestUndoRun && !Confirm(run.parent, kTextGlyphsNotUndoable, n)) return kRunDeclined;
  // One work item is one action on one glyph. Example: 1000 glyphs (already agreed to) × 3 actions
  // = 3000 items, so step = max(10, 15) = 15. For 50 × 2 = 100 items, step = max(10, 0) = 10.
  const int64_t work = int64_t(n) * int64_t(program.size());
  const int64_t step = std::max<int64_t>(10, work / 200);
  // Undo is kept only for runs within kLargestUndoRun and when the font has a buffer; otherwise
  // the group is 0 and the history of each glyph is forgotten below.
  const bool keepUndo = n <= kLargestUndoRun && font->undo != nullptr;
  const RUN_UNDO_GROUP group(keepUndo ? font->undo->NewGroup() : 0);
  std::unique_ptr<RUN_PROGRESS> progress;
  // With two glyphs or fewer there is no progress window, so Step is never called and such a run
  // cannot be cancelled.
  if (n > kProgressAbove) progress = std::make_unique<RUN_PROGRESS>(run.parent, work);
  font->SetModified(1);
  ToMain(QVGLYPH_BATCHBEGIN, 0, font);
  PROGRAM_RUN_RESULT result = kRunDone;
  {
    const WAIT_CURSOR wait;
    int64_t counter = 0;
    // Each action goes over every glyph before the next action starts. A cancel breaks the glyph
    // loop, and the result test here stops the remaining actions.
    for (size_t a = 0; a < program.size() && result == kRunDone; a++) {
      ACTION_BASE* action = program[a];
      const bool first = a == 0;
      const bool last = a + 1 == program.size();
      for (int32_t g : run.glyphs) {
        if (progress != nullptr && RUN_PROGRESS::Step(counter, step)) {
          result = kRunCancelled;
          break;
        }
        counter++;
        GLYPH* glyph = font->GetGlyph(g);
        // A missing glyph still counts toward the progress.
        if (glyph == nullptr) continue;
        // Everything for undo, the modified flags and the mask swap happens once per glyph, before
        // the first action changes that glyph.
        if (first) {
          if (keepUndo) {
            // A composite an earlier glyph moved back is saved already.
            if (!SavedForRunUndo(font, g)) ToMain(QVGLYPH_SAVEUNDO, WPARAM(g), nullptr);
            font->undo->JoinGroup(g, ActionUndoGroup());
          } else if (font->undo != nullptr) {
            font->undo->Forget(g, 0);
          }
          font->SetModified(1);
          glyph->SetModified(1);
          if (run.leaveMaskEditing && glyph->maskEditing != 0) glyph->SwapWithMask(0);
        }
        if (action != nullptr) action->Apply(glyph, font, run.master);
        // Example: 5 glyphs × 3 actions = 15 < 32, so each glyph's views are told after its last
        // action. With 20 × 2 = 40, no per-glyph message is sent and one whole-font update follows
        // instead.
        if (last && work < kPerGlyphUpdateRun) ToMain(QVGLYPH_BATCHITEM, WPARAM(g), font);
      }
    }
  }
  // The same work test that chose per-glyph items picks the closing message. It is sent after a
  // cancel too, because the changes made so far stay.
  if (work < kPerGlyphUpdateRun) ToMain(QVGLYPH_BATCHEND, 0, font);
  else ToMain(QVGLYPH_UPDATE, WPARAM(-1), font);
  return result;
}

// There is no undo across fonts, so the question is always asked and a progress window is always
// shown. Each font gets one whole-view update after all its actions have run; cancel is polled per
// item and again between fonts.
PROGRAM_RUN_RESULT RunProgramOnOpenFonts(const TRANSFORM_PROGRAM& program, FONT_LIST& fonts, CWnd* parent) {
  if (program.empty() || fonts.Count() == 0) return kRunNothing;
  if (!Confirm(parent, kTextFontsNotUndoable, fonts.Count())) return kRunDeclined;
  int64_t glyphs = 0;
  for (int32_t f = 0; f < fonts.Count(); f++)
    if (FONT* font = fonts.GetFont(f)) glyphs += font->GlyphCount();
  const int64_t work = glyphs * int64_t(program.size());
  // Example: 10 fonts of 500 glyphs × 2 actions = 10000 items, so the step is 100.
  const int64_t step = std::max<int64_t>(10, work / 100);
  const RUN_PROGRESS progress(parent, work);
  const WAIT_CURSOR wait;
  PROGRAM_RUN_RESULT result = kRunDone;
  int64_t counter = 0;
  for (int32_t f = 0; f < fonts.Count() && result == kRunDone; f++) {
    FONT* font = fonts.GetFont(f);
    if (font == nullptr) continue;
    for (size_t a = 0; a < program.size() && result == kRunDone; a++) {
      for (int32_t g = 0; g < font->GlyphCount(); g++) {
        if (RUN_PROGRESS::Step(counter, step)) {
          result = kRunCancelled;
          break;
        }
        counter++;
        GLYPH* glyph = font->GetGlyph(g);
        if (glyph == nullptr) continue;
        font->SetModified(1);
        // Only the first action forgets the history and leaves mask editing, so later actions work
        // on the state that the first one produced.
        if (a == 0) {
          // The run is not an undo step: older states of the glyph would
          // undo it only in part.
          if (font->undo != nullptr) font->undo->Forget(g, 0);
          if (glyph->maskEditing != 0) glyph->SwapWithMask(0);
        }
        glyph->SetModified(1);
        // Master -1 makes each action work on every master.
        if (program[a] != nullptr) program[a]->Apply(glyph, font, -1);
      }
    }
    // Also sent for a font the cancel stopped part way, since its changed glyphs stay changed.
    ToMain(QVGLYPH_UPDATE, WPARAM(-1), font);
    ProgressPump();
    if (ProgressIsCancelled() != 0) result = kRunCancelled;
  }
  return result;
}
