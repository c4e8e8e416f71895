/*
 * Looks up each View-menu command in one table of id, word and bit, tests the bit through the
 * frame's getter for that word, and flips it through the matching setter. The update handler
 * enables and checks the menu item from the same entry. Both entry points return false for ids
 * outside the table, so the caller can pass such commands on to other handlers.
 */
#include "views/glyph/layer_toggles.h"

#include "platform/host/cmd_ui.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

constexpr uint32_t kNodesBit = 0x1;
constexpr uint32_t kNodePositionsBit = 0x4000000;
constexpr uint32_t kAuditBit = 0x400000;

// The linear scan returns the first entry with a given id, so a second entry with the same id
// would never be reached; the ids are in no particular order.
constexpr LAYER_TOGGLE kToggles[] = {
    // View > Show Layers (and "Hide Closepaths" of the alternative menu).
    {32859, LAYER_WORD::Layers, 0x1},
    {32860, LAYER_WORD::Layers, 0x2},
    {32861, LAYER_WORD::Layers, 0x4},
    {32858, LAYER_WORD::Layers, 0x80},
    {32862, LAYER_WORD::Layers, 0x100},
    {33612, LAYER_WORD::Layers, 0x800},
    {33398, LAYER_WORD::Layers, 0x1000},
    {33400, LAYER_WORD::Layers, 0x2000},
    {33803, LAYER_WORD::Layers, 0x4000},
    {33813, LAYER_WORD::Layers, 0x8000},
    {32857, LAYER_WORD::Layers, 0x10000},
    {32856, LAYER_WORD::Layers, 0x40000},
    {32855, LAYER_WORD::Layers, 0x80000},
    {32972, LAYER_WORD::Layers, 0x100000},
    {32807, LAYER_WORD::Layers, 0x200000},
    {32939, LAYER_WORD::Layers, kAuditBit},
    {33401, LAYER_WORD::Layers, 0x800000},
    {33343, LAYER_WORD::Layers, kNodePositionsBit},
    {33620, LAYER_WORD::Layers, 0x20000000},
    // View > Lock Layers.
    {33404, LAYER_WORD::Lock, 0x1},
    {33403, LAYER_WORD::Lock, 0x2},
    {33405, LAYER_WORD::Lock, 0x4},
    {33402, LAYER_WORD::Lock, 0x10},
    {33408, LAYER_WORD::Lock, 0x20},
    {33407, LAYER_WORD::Lock, 0x40},
    {33410, LAYER_WORD::Lock, 0x80},
    {33411, LAYER_WORD::Lock, 0x100},
    {33406, LAYER_WORD::Lock, 0x200},
    {33409, LAYER_WORD::Lock, 0x400},
    // View > Snap to Layers.
    {33416, LAYER_WORD::Snap, 0x1},
    {33415, LAYER_WORD::Snap, 0x2},
    {33417, LAYER_WORD::Snap, 0x4},
    {33413, LAYER_WORD::Snap, 0x8},
    {33414, LAYER_WORD::Snap, 0x10},
    {33420, LAYER_WORD::Snap, 0x20},
    {33419, LAYER_WORD::Snap, 0x40},
    {33421, LAYER_WORD::Snap, 0x80},
    {33418, LAYER_WORD::Snap, 0x100},
    {33551, LAYER_WORD::Snap, 0x200},
};

bool Test(const CEditFrame& frame, LAYER_WORD word, uint32_t bits) {
  switch (word) {
    case LAYER_WORD::Layers: return frame.TestViewFlag(bits);
    case LAYER_WORD::Lock: return frame.TestLockFlag(bits);
    case LAYER_WORD::Snap: return frame.TestSnapFlag(bits);
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

}  // namespace

const LAYER_TOGGLE* FindLayerToggle(UINT id) {
  for (const LAYER_TOGGLE& t : kToggles)
    if (t.id == id) return &t;
  return nullptr;
}

bool DoLayerToggle(CEditFrame& frame, UINT id) {
  const LAYER_TOGGLE* toggle = FindLayerToggle(id);
  if (!toggle) return false;
  // The new state is the opposite of the present one: a set bit gives 0 (clear it), a clear bit
  // gives 1 (set it).
  const int32_t on = Test(frame, toggle->word, toggle->bit) ? 0 : 1;
  switch (toggle->word) {
    case LAYER_WORD::Layers: frame.SetViewFlag(on, toggle->bit); break;
    case LAYER_WORD::Lock: frame.SetLockFlag(on, toggle->bit); break;
    case LAYER_WORD::Snap: frame.SetSnapFlag(on, toggle->bit); break;
  }
  // The audit marks are computed again when they are shown.
  if (toggle->bit == kAuditBit && toggle->word == LAYER_WORD::Layers && on) {
    // Turning the audit layer off needs nothing more, and without a canvas there is no glyph to
    // show again.
    if (CEditWnd* canvas = frame.GetCanvas()) {
      frame.ShowGlyph(canvas->m_glyphIndex, true);
      canvas->Invalidate();
    }
  }
  return true;
}

bool UpdateLayerToggle(CEditFrame& frame, UINT id, CCmdUI* ui) {
  const LAYER_TOGGLE* toggle = FindLayerToggle(id);
  if (!toggle) return false;
  bool enable = frame.HasGlyph();
  // With the nodes layer hidden, the node positions item is disabled, yet it still shows a check
  // while its own bit is set.
  if (toggle->word == LAYER_WORD::Layers && toggle->bit == kNodePositionsBit)
    enable = enable && frame.TestViewFlag(kNodesBit);
  ui->Enable(enable ? 1 : 0);
  ui->SetCheck(Test(frame, toggle->word, toggle->bit) ? 1 : 0);
  return true;
}
