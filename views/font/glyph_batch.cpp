// The driver of the font window's per-glyph commands and the steps of the
// commands whose engines the program has.
#include "views/font/glyph_batch.h"

#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/base/progress.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "outline/fitting/outline_optimizer.h"
#include "outline/fitting/simplify_path.h"
#include "outline/stroke/change_weight.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/cmd_ui.h"
#include "ui/msg_dialogs.h"
#include "ui/progress.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/glyph/edit_commands.h"

namespace {

constexpr uint32_t kTextBatchNotUndoable = 64610;
constexpr uint32_t kTextBatchContinue = 64611;
constexpr uint32_t kTextBatchTitle = 64612;
constexpr uint32_t kTextBatchWorking = 64613;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;

int32_t HasNodes(const GLYPH* g) { return g->Present(g->maskEditing ? 0x80 : 0x1); }
int32_t HasMask(const GLYPH* g) { return g->Present(g->maskEditing ? 0x1 : 0x80); }

// The real outline back in its place before a step works on it.
void SwapBack(GLYPH* g) {
  // Only while maskEditing is set, so a glyph showing its real outline is left untouched.
  if (g->maskEditing) g->SwapWithMask(0);
}

// Walks node indexes 0 to nodeCount-1; a null contour or one without nodes gives false.
bool HasNodeOfType(const CONTOUR* c, uint16_t type) {
  if (c == nullptr) return false;
  for (int32_t i = 0; i < c->nodeCount; ++i)
    if (c->GetNode(i)->IsType(type)) return true;
  return false;
}

// The outline the conversions would change: the mask while it is in the
// outline's place.
const CONTOUR* RealOutline(const GLYPH* g) { return g->maskEditing ? g->mask.get() : g; }

// The test answers whether nodes are present, with mask and outline read exchanged while the mask
// is edited. Data points to an int32: 0 mirrors across the vertical axis (x factor -1), any other
// value across the horizontal one (y factor -1).
int32_t Flip(int32_t master, GLYPH* g, FONT* font, int32_t test, const void* data) {
  if (test) return HasNodes(g);
  SwapBack(g);
  SHORTRECT box;
  g->GetBoundingBox(master, box, font->glyphs, 0.0, 0);
  // Scale takes its centre doubled, so that an odd width flips in place.
  const SHORTPOINT centre(box.left + box.right, box.top + box.bottom);
  const bool horizontal = *static_cast<const int32_t*>(data) == 0;
  const double factors[2] = {horizontal ? -1.0 : 1.0, horizontal ? 1.0 : -1.0};
  // With the doubled centre the mirror maps x to centre.x - x: a box from 10 to 31 gives 41, so 10
  // lands on 31 and 31 on 10.
  g->Scale(master, factors, centre, 0xD);
  // A mirror turns each contour's winding around; when the option is set, ReverseAll turns it
  // back.
  if (GlobalOptions().FlipReversesContours) g->ReverseAll();
  return 1;
}

int32_t ReverseAll(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return HasNodes(g);
  SwapBack(g);
  g->ResetEditState();
  g->ReverseAll();
  return 1;
}

// The test reads nodeCount of the glyph as it stands, without the mask exchange, and the change
// does not swap the mask back.
int32_t CloseAll(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return g->nodeCount > 0 ? 1 : 0;
  g->CloseAll(1);
  return 1;
}

// The test always passes; the table's part bits 0x20 decide whether the command is enabled.
int32_t Decompose(int32_t, GLYPH* g, FONT* font, int32_t test, const void*) {
  if (test) return 1;
  g->Decompose(font->glyphs, 7);
  return 1;
}

// Qualifies only when the outline to be converted has an nOFF node; its table entry has parts 0,
// so this test alone enables the command.
int32_t ToBeziers(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return HasNodeOfType(RealOutline(g), nOFF) ? 1 : 0;
  SwapBack(g);
  g->ResetEditState();
  g->ConvertToCurves();
  return 1;
}

// The same rule as ToBeziers, but an nCURVE node is looked for.
int32_t ToSplines(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return HasNodeOfType(RealOutline(g), nCURVE) ? 1 : 0;
  SwapBack(g);
  g->ResetEditState();
  g->ConvertToSplines();
  return 1;
}

int32_t RemoveOverlap(int32_t master, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return HasNodes(g);
  SwapBack(g);
  g->RemoveOverlap(master, 4096);
  return 1;
}

// Nodes are deselected first; the parameters come from the global reduce and align levels.
int32_t Optimize(int32_t master, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return HasNodes(g);
  SwapBack(g);
  const OPTIONS& o = GlobalOptions();
  g->DeselectAll();
  OptimizeGlyph(*g, master, OPTIMIZER_PARAMS::FromLevels(o.OptimizeReduce, o.OptimizeAlign));
  return 1;
}

// The test asks for the mask bit, exchanged while the mask is in the outline's place.
int32_t MaskClear(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return HasMask(g);
  SwapBack(g);
  g->ClearMask();
  return 1;
}

// Either the outline or the mask bit qualifies, so both are read unexchanged. When the mask is
// already in place it is only swapped; otherwise the glyph is decomposed first, as Decompose does,
// then swapped.
int32_t ExchangeMask(int32_t, GLYPH* g, FONT* font, int32_t test, const void*) {
  if (test) return g->Present(0x1) || g->Present(0x80) ? 1 : 0;
  if (g->maskEditing) {
    g->SwapWithMask(1);
    return 1;
  }
  g->Decompose(font->glyphs, 7);
  g->SwapWithMask(1);
  return 1;
}

int32_t BitmapRemove(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  if (test) return 1;
  g->DeleteImage();
  return 1;
}

int32_t GuidesRemove(int32_t, GLYPH* g, FONT*, int32_t test, const void*) {
  // Qualifies only while the guides pointer is set; reset frees the guides.
  if (test) return g->guides != nullptr ? 1 : 0;
  g->ResetEditState();
  g->guides.reset();
  return 1;
}

// A missing list counts as zero entries.
template <typename T>
int32_t CountOf(const std::unique_ptr<EXARRAY<T>>& list) {
  return list != nullptr ? list->count : 0;
}

// Parameter 1 horizontal, 2 vertical, 3 both.
int32_t HintsRemove(int32_t, GLYPH* g, FONT*, int32_t test, const void* data) {
  const int32_t which = *static_cast<const int32_t*>(data);
  // Parameter 1 asks for bit 0x2, 2 for 0x4, and any other value for 0x6, the same bits as the
  // table's parts.
  if (test) return g->Present(which == 1 ? 0x2 : which == 2 ? 0x4 : 0x6);
  g->ResetEditState();
  GLYPH_HINTS* hints = g->hints.get();
  if (hints == nullptr) return 1;
  // A list is cleared only when it has entries, and only then is replaceTable emptied too; empty
  // lists leave replaceTable alone.
  auto clear = [&](auto& list) {
    if (CountOf(list) == 0) return;
    hints->replaceTable.RemoveAll();
    list->RemoveAll();
  };
  if (which & 1) {
    clear(hints->horizontalHints);
    clear(hints->horizontalLinks);
  }
  if (which & 2) {
    clear(hints->verticalHints);
    clear(hints->verticalLinks);
  }
  const bool left = CountOf(hints->horizontalHints) + CountOf(hints->verticalHints) +
                        CountOf(hints->horizontalLinks) + CountOf(hints->verticalLinks) >
                    0;
  // Removing both kinds, or leaving no hint or link in any of the four lists, drops the whole
  // hints object; removing horizontal hints from a glyph that has only horizontal ones resets it.
  if (which == 3 || !left) g->hints.reset();
  return 1;
}

// Change Weight over the batch: the settings asked once, and the composites
// of other glyphs that followed a scaled-back glyph, for their updates.
struct WEIGHT_BATCH {
  CHANGE_WEIGHT_SETTINGS settings;
  // Glyph indexes gathered over every step, duplicates kept; each gets its own update message
  // after the batch.
  std::vector<int32_t> changed;
};

int32_t ChangeWeight(int32_t master, GLYPH* g, FONT* font, int32_t test, const void* data) {
  if (test) return 1;
  SwapBack(g);
  // The driver passes data as const, but this step appends to the batch's list.
  auto* batch = static_cast<WEIGHT_BATCH*>(const_cast<void*>(data));
  CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(g, font, batch->settings, master);
  // No result leaves the glyph as it was, yet still reports it handled, so the undo point and
  // modified flag stay.
  if (r.glyph == nullptr) return 1;
  g->Assign(r.glyph.get());
  // Indexed by master, so master must be below 16; only the current master's slot carries the
  // shift, the others stay zero.
  SHORTPOINT offsets[16] = {};
  offsets[master] = r.shift[master];
  EXARRAY<int32_t> changed;
  g->ShiftReferringComponents(master, offsets, font->glyphs, &changed);
  for (int32_t i = 0; i < changed.count; i++) batch->changed.push_back(changed.data[i]);
  return 1;
}

int32_t CleanUp(int32_t master, GLYPH* g, FONT* font, int32_t test, const void* data) {
  if (test) return 1;
  SwapBack(g);
  const auto& settings = *static_cast<const CLEAN_UP_SETTINGS*>(data);
  // Links are held as hints while the nodes are rebuilt.
  g->BeginNodeRenumbering(0);
  // Off-curve nodes are turned into curves before SimplifyPath runs.
  if (HasNodeOfType(g, nOFF)) g->ConvertToCurves();
  std::unique_ptr<CONTOUR> result = SimplifyPath(*g, settings.simplify != 0, settings.insertExtremes != 0,
                                                 settings.precision, font->info.upm, master);
  if (result != nullptr) {
    g->OnOutlineChanged();
    g->CopyFromMaster(result.get(), 0);
  }
  // Paired with BeginNodeRenumbering even when SimplifyPath gave no result.
  g->EndNodeRenumbering();
  return 1;
}

// Null until SetCleanUpPrompt installs one; while null the command stays disabled and does
// nothing.
CLEAN_UP_PROMPT cleanUpPrompt = nullptr;

const int32_t kHorizontal = 0;
const int32_t kVertical = 1;
const int32_t kHintsH = 1;
const int32_t kHintsV = 2;
const int32_t kHintsBoth = 3;

// Parts nonzero: enabled when some selected glyph has any of those bits; parts 0: enabled when a
// step's test passes. The address of parameter is handed to the step as its data.
const GLYPH_BATCH_COMMAND kCommands[] = {
    {ID_BATCH_HMIRROR, Flip, 0x1, kHorizontal},
    {ID_BATCH_VMIRROR, Flip, 0x1, kVertical},
    {ID_BATCH_REVERSE_ALL, ReverseAll, 0x1, 0},
    {ID_BATCH_CLOSE_ALL, CloseAll, 0x1, 0},
    {ID_BATCH_DECOMPOSE, Decompose, 0x20, 0},
    {ID_BATCH_TO_BEZIERS, ToBeziers, 0, 0},
    {ID_BATCH_TO_SPLINES, ToSplines, 0, 0},
    {ID_BATCH_REMOVE_OVERLAP, RemoveOverlap, 0x1, 0},
    {ID_BATCH_OPTIMIZE, Optimize, 0x1, 0},
    {ID_BATCH_MASK_CLEAR, MaskClear, 0x80, 0},
    {ID_BATCH_EXCHANGE_MASK, ExchangeMask, 0x81, 0},
    {ID_BATCH_BITMAP_REMOVE, BitmapRemove, 0x40, 0},
    {ID_BATCH_GUIDES_REMOVE, GuidesRemove, 0x18, 0},
    {ID_BATCH_HINTS_REMOVE, HintsRemove, 0x6, kHintsBoth},
    {ID_BATCH_HINTS_REMOVE_H, HintsRemove, 0x2, kHintsH},
    {ID_BATCH_HINTS_REMOVE_V, HintsRemove, 0x4, kHintsV},
};

// Autohinting, tracing, stroke, connection check, extremes, intersections,
// hints and links, mask copy and paste, background rendering, hint
// replacement, mask to master, expand master, and relocating start points.
const UINT kPending[] = {32816, 33925, 33042, 33622, 32910, 33644, 32874, 32960, 32961, 32904, 32906,
                         33428, 33507, 32988, 33724, 33725, 33079, 33146, 33624, 34063};

}  // namespace

// Linear search that returns the first entry with the id.
const GLYPH_BATCH_COMMAND* FindGlyphBatchCommand(UINT id) {
  for (const GLYPH_BATCH_COMMAND& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

bool IsPendingGlyphBatchCommand(UINT id) {
  for (UINT p : kPending)
    if (p == id) return true;
  return false;
}

// Tests each set bit from 1 up to parts. For parts 0x81 with maskEditing set, bit 0x1 asks
// Present(0x80) and bit 0x80 asks Present(0x1). The loop also stops if the shift wraps to zero.
int32_t GlyphHasParts(const GLYPH* glyph, uint32_t parts) {
  if (glyph == nullptr) return 0;
  // Present answers the mask bit alone when it is asked, so each bit is
  // asked on its own.
  for (uint32_t bit = 1; bit != 0 && bit <= parts; bit <<= 1) {
    if (!(parts & bit)) continue;
    uint32_t asked = bit;
    if (glyph->maskEditing && bit == 0x1) asked = 0x80;
    if (glyph->maskEditing && bit == 0x80) asked = 0x1;
    if (glyph->Present(asked)) return 1;
  }
  return 0;
}

// ---- The driver ----

std::vector<int32_t> FCHART::SelectedGlyphIndexes() const {
  // In cell order; seen drops a glyph shown by several cells, and out-of-range or missing glyphs
  // are skipped, so each index returned has a glyph.
  std::vector<int32_t> glyphs;
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return glyphs;
  std::vector<char> seen(size_t(font->GlyphCount()), 0);
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const int32_t g = font->CellToGlyph(c);
    if (g < 0 || g >= font->GlyphCount() || font->GetGlyph(g) == nullptr || seen[size_t(g)]) continue;
    seen[size_t(g)] = 1;
    glyphs.push_back(g);
  }
  return glyphs;
}

bool FCHART::AnySelectedGlyphHas(uint32_t parts) const {
  FONT* font = GetFont();
  if (font == nullptr) return false;
  for (int32_t g : SelectedGlyphIndexes())
    if (GlyphHasParts(font->GetGlyph(g), parts)) return true;
  return false;
}

// Returns 0 when the user declines, 1 for a run without progress window, 2 when the progress
// window is shown and QVGLYPH_BATCHBEGIN was sent. A negative count means the selection's glyph
// count.
int32_t FCHART::BeginGlyphBatch(int32_t count, bool ask) {
  FONT* font = GetFont();
  if (count < 0) count = int32_t(SelectedGlyphIndexes().size());
  // Asked only above kBatchUndoLimit and when ask is set.
  if (count > kBatchUndoLimit && ask) {
    CMsgDlg dialog(CWnd::FromHandle(GetMainWindow()), IDD_MSG_PLAIN);
    dialog.m_text = FormatString(kTextBatchNotUndoable, {std::to_string(count)});
    dialog.m_question = std::string(GetStringText(kTextBatchContinue));
    dialog.m_okText = std::string(GetStringText(kTextYes));
    dialog.m_cancelText = std::string(GetStringText(kTextNo));
    const bool yes = dialog.DoModal() == IDOK;
    // Focus goes back to the chart whatever the answer.
    if (chart != nullptr && chart->IsCreated()) chart->SetFocus();
    if (!yes) return 0;
  }
  // Below kBatchProgressFrom no progress window and no BATCHBEGIN, so the caller must not call
  // EndGlyphBatch.
  if (count < kBatchProgressFrom) return 1;
  // The progress window is created on first use and kept.
  if (ProgressWindow() == nullptr) ProgressCreate(CWnd::FromHandle(GetMainWindow()));
  ProgressBegin();
  ProgressSetTitleId(kTextBatchTitle);
  ProgressSetTextId(kTextBatchWorking);
  ProgressSetRange(0, count);
  ToMain(QVGLYPH_BATCHBEGIN, 0, reinterpret_cast<LPARAM>(font));
  return 2;
}

// Ends the progress and sends QVGLYPH_BATCHEND; pairs with a BeginGlyphBatch that returned 2.
void FCHART::EndGlyphBatch() {
  ProgressEnd();
  ToMain(QVGLYPH_BATCHEND, 0, reinterpret_cast<LPARAM>(GetFont()));
}

// Each glyph is changed once however many selected cells show it (a glyph
// of several code points in the Unicode modes), so that a flip is not
// undone by its second cell.
void FCHART::ApplyToSelectedGlyphs(GLYPH_STEP step, const void* data) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr || step == nullptr) return;
  // The master is read once, so every glyph of the batch uses the same one.
  const int32_t master = current_master;
  const std::vector<int32_t> glyphs = SelectedGlyphIndexes();
  const int32_t n = int32_t(glyphs.size());
  const int32_t mode = BeginGlyphBatch(n, true);
  if (mode == 0) return;
  const LPARAM fontParam = reinterpret_cast<LPARAM>(font);
  for (int32_t k = 0; k < n; ++k) {
    if (mode == 2) {
      if (ProgressIsCancelled()) break;
      ProgressPump();
      ProgressSetPos(k);
      ProgressPump();
      // Cancel pressed while the queue ran stops before this glyph.
      if (ProgressIsCancelled()) break;
    }
    const int32_t index = glyphs[size_t(k)];
    GLYPH* glyph = font->GetGlyph(index);
    // A glyph failing the test gets no undo point, no modified flag and no message.
    if (glyph == nullptr || !step(master, glyph, font, 1, data)) continue;
    // Above the limit the user agreed to lose undo, so the glyph's undo record is forgotten;
    // otherwise QVGLYPH_SAVEUNDO goes out before the change.
    if (n > kBatchUndoLimit) {
      if (font->undo != nullptr) font->undo->Forget(index, 0);
    } else {
      ToMain(QVGLYPH_SAVEUNDO, WPARAM(index), 0);
    }
    glyph->SetModified(1);
    step(master, glyph, font, 0, data);
    // Below kBatchWholeUpdateFrom each glyph gets its own message; 40 glyphs send none here and
    // one QVGLYPH_UPDATE with -1 after the loop.
    if (n < kBatchWholeUpdateFrom) ToMain(QVGLYPH_BATCHITEM, WPARAM(index), fontParam);
    font->SetModified(1);
  }
  // Also sent after a Cancel, covering the glyphs already changed.
  if (n >= kBatchWholeUpdateFrom) ToMain(QVGLYPH_UPDATE, WPARAM(-1), fontParam);
  if (mode == 2) EndGlyphBatch();
  if (chart->IsCreated()) chart->SetFocus();
}

void SetCleanUpPrompt(CLEAN_UP_PROMPT prompt) { cleanUpPrompt = prompt; }

// True when the id is handled here; pending ids return true and do nothing; other ids return
// false.
bool FCHART::RunGlyphBatchCommand(UINT id) {
  if (id == ID_BATCH_CHANGE_WEIGHT || id == ID_BATCH_CLEAN_UP) {
    FONT* font = GetFont();
    // An empty selection counts as handled without any prompt.
    if (font == nullptr || chart == nullptr || SelectedGlyphIndexes().empty()) return true;
    // The current cell's glyph for the dialog's preview, or -1 without a current cell.
    const int32_t current = chart->current_cell >= 0 ? font->CellToGlyph(chart->current_cell) : -1;
    CWnd* parent = CWnd::FromHandle(GetMainWindow());
    if (id == ID_BATCH_CLEAN_UP) {
      CLEAN_UP_SETTINGS settings;
      if (cleanUpPrompt == nullptr || !cleanUpPrompt(parent, font, current, settings)) return true;
      // Settings stay on this frame's stack for the whole run.
      ApplyToSelectedGlyphs(CleanUp, &settings);
      return true;
    }
    const CHANGE_WEIGHT_PROMPT prompt = GetChangeWeightPrompt();
    WEIGHT_BATCH batch;
    if (prompt == nullptr || !prompt(parent, font, current, batch.settings)) return true;
    ApplyToSelectedGlyphs(ChangeWeight, &batch);
    // After the batch, each composite that followed a changed glyph gets an update.
    for (int32_t index : batch.changed) ToMain(QVGLYPH_UPDATE, WPARAM(index), reinterpret_cast<LPARAM>(font));
    return true;
  }
  const GLYPH_BATCH_COMMAND* command = FindGlyphBatchCommand(id);
  if (command == nullptr) return IsPendingGlyphBatchCommand(id);
  ApplyToSelectedGlyphs(command->step, &command->parameter);
  return true;
}

bool FCHART::UpdateGlyphBatchCommand(CCmdUI* ui) {
  const UINT id = ui->m_nID;
  if (id == ID_BATCH_CHANGE_WEIGHT || id == ID_BATCH_CLEAN_UP) {
    const bool prompt = id == ID_BATCH_CLEAN_UP ? cleanUpPrompt != nullptr : GetChangeWeightPrompt() != nullptr;
    // Enabled only with a prompt installed and some selected glyph having nodes (0x1, exchanged
    // for mask editing).
    ui->Enable(prompt && AnySelectedGlyphHas(0x1));
    ui->SetCheck(0);
    return true;
  }
  if (IsPendingGlyphBatchCommand(id)) {
    ui->Enable(0);
    return true;
  }
  const GLYPH_BATCH_COMMAND* command = FindGlyphBatchCommand(id);
  // False lets other handlers update ids not known here.
  if (command == nullptr) return false;
  bool on = false;
  FONT* font = GetFont();
  if (command->parts != 0) {
    on = AnySelectedGlyphHas(command->parts);
  } else if (font != nullptr) {
    for (int32_t g : SelectedGlyphIndexes())
      if (command->step(current_master, font->GetGlyph(g), font, 1, &command->parameter)) {
        on = true;
        break;
      }
  }
  ui->Enable(on);
  ui->SetCheck(0);
  return true;
}
