// The font window's commands that change every glyph of the selected cells
// through one driver (FCHART::ApplyToSelectedGlyphs): a per-glyph step asked
// first whether the glyph qualifies, then to change it, with one undo point
// per glyph, the change messages, and a progress window with Cancel for
// larger selections.
#pragma once
#include <cstdint>

#include "platform/core/window.h"

class FONT;
class GLYPH;

// A per-glyph step: with test set it answers non-zero when the glyph
// qualifies and changes nothing; with test clear it changes the glyph.
using GLYPH_STEP = int32_t (*)(int32_t master, GLYPH* glyph, FONT* font, int32_t test, const void* data);

// Commands run through the driver.
constexpr UINT ID_BATCH_HMIRROR = 32908;           // ActionHMirror
constexpr UINT ID_BATCH_VMIRROR = 32909;           // ActionVMirror
constexpr UINT ID_BATCH_REVERSE_ALL = 32926;       // ActionReverseAll
constexpr UINT ID_BATCH_CLOSE_ALL = 33927;         // ActionCloseAllContours
constexpr UINT ID_BATCH_DECOMPOSE = 32925;         // SymbolDecompose
constexpr UINT ID_BATCH_TO_BEZIERS = 32892;        // ActionConvertToBeziers
constexpr UINT ID_BATCH_TO_SPLINES = 32891;        // ActionConvertToSpline
constexpr UINT ID_BATCH_REMOVE_OVERLAP = 32846;    // ActionRemoveOverlap
constexpr UINT ID_BATCH_OPTIMIZE = 32911;          // ActionOptimize
constexpr UINT ID_BATCH_MASK_CLEAR = 32907;        // MaskClear
constexpr UINT ID_BATCH_EXCHANGE_MASK = 33617;     // ActionExchangeMask
constexpr UINT ID_BATCH_BITMAP_REMOVE = 32989;     // BitmapRemove
constexpr UINT ID_BATCH_GUIDES_REMOVE = 32898;     // GuidesRemove
constexpr UINT ID_BATCH_HINTS_REMOVE = 32815;      // HintsRemove
constexpr UINT ID_BATCH_HINTS_REMOVE_H = 32896;    // HintsRemoveH
constexpr UINT ID_BATCH_HINTS_REMOVE_V = 32897;    // HintsRemoveV

// Above this many glyphs no undo snapshots are kept (the user is asked first).
constexpr int32_t kBatchUndoLimit = 128;
// From this many glyphs the progress window is shown.
constexpr int32_t kBatchProgressFrom = 5;
// From this many glyphs the windows get one whole-font update.
constexpr int32_t kBatchWholeUpdateFrom = 32;

// The step and update rule of a driver command; null for other ids.
struct GLYPH_BATCH_COMMAND {
  UINT id;
  GLYPH_STEP step;
  // The part bits (GLYPH::Present, nodes and mask read exchanged for a glyph
  // whose mask is in the outline's place) some selected glyph must have; 0:
  // some selected glyph must pass the step's test.
  uint32_t parts;
  int32_t parameter;  // handed to the step as its data
};
const GLYPH_BATCH_COMMAND* FindGlyphBatchCommand(UINT id);

// Change Weight and Clean Up Paths over the selected glyphs: their dialog
// is asked once, over the current cell's glyph, before the batch runs.
constexpr UINT ID_BATCH_CHANGE_WEIGHT = 34058;
constexpr UINT ID_BATCH_CLEAN_UP = 34054;
struct CLEAN_UP_SETTINGS;
class CWnd;
// Asks for the Clean Up Paths settings over the parent, previewing them on
// the font's glyph; false when cancelled. Installed by the application (the
// dialog lives above the font window); without one the command is disabled.
using CLEAN_UP_PROMPT = bool (*)(CWnd* parent, FONT* font, int32_t glyphIndex, CLEAN_UP_SETTINGS& settings);
void SetCleanUpPrompt(CLEAN_UP_PROMPT prompt);

// Driver commands whose engines are not in the program yet: disabled.
bool IsPendingGlyphBatchCommand(UINT id);

// The part bits of a glyph as the update rules read them: nodes (0x1) and
// mask (0x80) exchanged while the mask is in the outline's place.
int32_t GlyphHasParts(const GLYPH* glyph, uint32_t parts);
