// The glyph record: construction for a master count, release of its parts,
// outline-change handling, caches and the status bits.
#include "model/glyph/glyph.h"

#include <cstdlib>
#include <cstring>

#include "model/glyph/anchors.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/outline/contour_reverse.h"
#include "model/base/strings.h"

// The outline part is built for the master count first; InitFields then sets every glyph field for
// that same count.
GLYPH::GLYPH(int32_t masterCount) : CONTOUR(masterCount) {
  // Members that InitFields leaves alone start empty here.
  imageRect.SetEmpty();
  InitFields(masterCount);
}

GLYPH::~GLYPH() {
  // The owning members release themselves; the model strings and the
  // notes' texts are released here.
  if (name != nameBuffer) StrFree(&name);
  StrFree(&note);
  StrFree(&customDict);
  // Each note owns its text, so the texts go before the list.
  FreeNotes();
  kernPairs.RemoveAll();
  bitmaps.Clear();
  image.Free();
  classes.RemoveAll();
}

void GLYPH::FreeNotes() {
  if (!notes.IsHeld()) return;
  EXARRAY<NOTE>& list = notes.Edit();
  for (int32_t i = 0; i < list.count; i++) list.data[i].FreeText();
  notes.Reset();
}

void GLYPH::InitFields(int32_t count) {
  masterCount = count;
  std::memset(nameBuffer, 0, sizeof nameBuffer);
  name = nullptr;
  unicode = 0;
  unicodeList.reset();
  unicodeConsistent = 1;
  // The callback is cleared before SetModified below, so initialising never calls a previous
  // owner's callback.
  onModified = nullptr;
  modified = 1;  // so that the reset below is a plain store
  SetModified(0);
  note = nullptr;
  customDict = nullptr;
  // One or two masters use the zeroed inline fields; more get a fresh zeroed block.
  SetMetricsBlocks(count);
  hints.reset();
  guides.reset();
  components.reset();
  anchors.reset();
  audit.reset();
  mask.reset();
  for (SHORTPOINT& m : maskMetrics) m = SHORTPOINT(0, 0);
  // This sentinel in entry 0 means the mask has no metrics of its own.
  maskMetrics[0].x = GLYPH_NO_MASK_METRICS;
  maskEditing = 0;
  referenceCopy.reset();
  cellBitmap.reset();
  cellBitmapSize = 0;
  cellBitmapOrigin = SHORTPOINT(0, 0);
  cellBitmapRect.SetEmpty();
  ttData.reset();
  ttProgram.reset();
  ttProgramLength = 0;
  status = GLYPH_STATUS_INITIAL;
  currentPoint = 0;
  kernValues.reset();
  mark = 0;
  customDataLength = 0;
  customData.reset();
  sketchLength = 0;
  sketch.reset();
  windowSlot = -1;
  undoSlot = -1;
  constraints.reset();
  rpoint = SHORTPOINT(0, 0);
  ResetEditState();
}

std::unique_ptr<uint8_t[]> GLYPH::NewMetricsBlock(int32_t count) {
  // std::make_unique for an array value-initialises it, so the block starts zeroed: count advances
  // followed by count sidebearings.
  return std::make_unique<uint8_t[]>(size_t(count) * (sizeof(SHORTPOINT) + sizeof(int16_t)));
}

void GLYPH::SetMetricsBlocks(int32_t count) {
  if (count <= kInlineMetricsMasters) {
    FreeMetricsBlocks();
    return;
  }
  AdoptMetricsBlocks(NewMetricsBlock(count), count);
}

void GLYPH::AdoptMetricsBlocks(std::unique_ptr<uint8_t[]> block, int32_t count) {
  metricsBlock = std::move(block);
  advance = reinterpret_cast<SHORTPOINT*>(metricsBlock.get());
  // The sidebearings begin right after the count advances in the same block.
  vsb = reinterpret_cast<int16_t*>(metricsBlock.get() + size_t(count) * sizeof(SHORTPOINT));
}

void GLYPH::FreeMetricsBlocks() {
  for (SHORTPOINT& a : inlineAdvance) a = SHORTPOINT(0, 0);
  for (int16_t& v : inlineVsb) v = 0;
  advance = inlineAdvance;
  vsb = inlineVsb;
  // The block is released only after `advance` and `vsb` point back at the inline fields.
  metricsBlock.reset();
}

void GLYPH::FreeParts() {
  // The mask goes back first: while it is edited the node stream holds it.
  ClearMask();
  // The pointer is nulled here because a freed name must not be seen again before InitFields runs.
  if (name != nameBuffer) StrFree(&name);
  name = nullptr;
  StrFree(&note);
  StrFree(&customDict);
  Clear();
  FreeNotes();
  kernPairs.RemoveAll();
  // The lengths are zeroed along with the released storage they describe.
  customDataLength = 0;
  sketchLength = 0;
  ttProgramLength = 0;
  FreeCellBitmap();
  // InitFields releases every owned part by resetting its holder.
  InitFields(1);
}

void GLYPH::OnOutlineChanged() {
  // While the mask is edited, the node stream holds the mask, so a change there leaves the real
  // glyph's state and caches alone.
  if (maskEditing) return;
  ResetEditState();
  FreeCaches();
  // Replacement groups name nodes by index, so they are dropped after a change; UpdateHintStatus
  // then clears the replaced bit.
  if (hints != nullptr) hints->ClearReplaceTable();
  UpdateHintStatus();
}

void GLYPH::FreeCaches() {
  FreeHintedCache();
  FreeRenderCache();
}

void GLYPH::FreeHintedCache() {
  if (maskEditing) return;
  ttData.reset();
}

void GLYPH::FreeRenderCache() {
  if (maskEditing) return;
  ttProgram.reset();
  ttProgramLength = 0;
}

void GLYPH::FreeCellBitmap() {
  cellBitmap.reset();
  cellBitmapRect.SetEmpty();
  cellBitmapSize = 0;
}

void GLYPH::UpdateMaskStatus() {
  // Both bits are cleared first, so a missing or empty outline leaves them clear.
  status &= ~(GLYPH_STATUS_MASK_NODES | GLYPH_STATUS_MASK_COMPATIBLE);
  const CONTOUR* real = maskEditing ? mask.get() : this;
  const CONTOUR* other = maskEditing ? static_cast<const CONTOUR*>(this) : mask.get();
  // Both outlines need at least one node before compatibility is tested.
  if (real == nullptr || other == nullptr || real->nodeCount < 1 || other->nodeCount < 1) return;
  status |= GLYPH_STATUS_MASK_NODES;
  if (contour_ops::IsCompatible(*real, other, 0)) status |= GLYPH_STATUS_MASK_COMPATIBLE;
}

void GLYPH::UpdateHintStatus() {
  status &= ~(GLYPH_STATUS_HINTS_OVERLAP | GLYPH_STATUS_HINTS_REPLACED);
  if (hints == nullptr) return;
  // The overlap bit takes precedence: the replaced bit is set only for hints that do not overlap.
  if (HintsOverlap())
    status |= GLYPH_STATUS_HINTS_OVERLAP;
  else if (hints->replaceTable.count > 0)
    status |= GLYPH_STATUS_HINTS_REPLACED;
}

void GLYPH::SetModified(uint32_t value) {
  const int32_t previous = modified;
  modified = int32_t(value);
  // The callback fires only on a real change: two calls of SetModified(1) in a row notify once.
  if (onModified != nullptr && previous != modified) onModified(this);
}

SHORTPOINT& GLYPH::GetRPoint(SHORTPOINT& out) const {
  out = rpoint;
  return out;
}

void GLYPH::MakeReferenceCopy(int32_t master, const WEIGHTVECTOR* weights) {
  FreeReferenceCopy();
  auto copy = std::make_unique<CONTOUR>(1);
  // The copy holds one master (or the blend by the weights) and starts with nothing selected.
  copy->ConstructFromMaster(*this, master, weights);
  copy->DeselectAll();
  referenceCopy = std::move(copy);
}

void GLYPH::FreeReferenceCopy() { referenceCopy.reset(); }
