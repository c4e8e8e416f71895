// The glyph record: construction for a master count, release of its parts,
// outline-change handling, caches and the status bits.
#include "model/glyph/glyph.h"

#include <cstdlib>
#include <cstring>

#include "model/glyph/anchors.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/hints.h"
#include "model/outline/contour_reverse.h"
#include "model/base/strings.h"

GLYPH::GLYPH(int32_t masterCount) : CONTOUR(masterCount) {
  // Members that InitFields leaves alone start empty here.
  imageRect.SetEmpty();
  InitFields(masterCount);
}

GLYPH::~GLYPH() {
  if (ownsData) FreeParts();
  kernPairs.RemoveAll();
  bitmaps.Clear();
  image.Free();
  classes.RemoveAll();
  notes.RemoveAll();
}

void GLYPH::InitFields(int32_t count) {
  masterCount = count;
  std::memset(nameBuffer, 0, sizeof nameBuffer);
  name = nullptr;
  unicode = 0;
  unicodeList = nullptr;
  unicodeConsistent = 1;
  inlineAdvance = SHORTPOINT(0, 0);
  inlineVsb = 0;
  onModified = nullptr;
  modified = 1;  // so that the reset below is a plain store
  SetModified(0);
  note = nullptr;
  customDict = nullptr;
  if (count < 2) {
    advance = &inlineAdvance;
    vsb = &inlineVsb;
  } else {
    advance = new SHORTPOINT[size_t(count)]();
    vsb = new int16_t[size_t(count)]();
  }
  hints = nullptr;
  guides = nullptr;
  components = nullptr;
  anchors = nullptr;
  audit = nullptr;
  mask = nullptr;
  for (SHORTPOINT& m : maskMetrics) m = SHORTPOINT(0, 0);
  maskMetrics[0].x = GLYPH_NO_MASK_METRICS;
  maskEditing = 0;
  referenceCopy = nullptr;
  cellBitmap = nullptr;
  cellBitmapSize = 0;
  cellBitmapOrigin = SHORTPOINT(0, 0);
  cellBitmapRect.SetEmpty();
  ttData = nullptr;
  ttProgram = nullptr;
  ttProgramLength = 0;
  status = GLYPH_STATUS_INITIAL;
  currentPoint = 0;
  kernValues = nullptr;
  mark = 0;
  customDataLength = 0;
  customData = nullptr;
  sketchLength = 0;
  sketch = nullptr;
  windowSlot = -1;
  undoSlot = -1;
  constraints = nullptr;
  rpoint = SHORTPOINT(0, 0);
  ResetEditState();
}

void GLYPH::FreeMetricsBlocks() {
  if (advance != &inlineAdvance) delete[] advance;
  if (vsb != &inlineVsb) delete[] vsb;
  advance = &inlineAdvance;
  vsb = &inlineVsb;
}

void GLYPH::FreeParts() {
  FreeMetricsBlocks();

  delete[] customData;
  customData = nullptr;
  customDataLength = 0;
  delete[] sketch;
  sketch = nullptr;
  sketchLength = 0;
  std::free(constraints);
  constraints = nullptr;

  delete hints;
  hints = nullptr;
  FreeGuides();
  delete components;
  components = nullptr;
  delete anchors;
  anchors = nullptr;
  if (audit != nullptr) audit->Free();
  delete audit;
  audit = nullptr;
  delete kernValues;
  kernValues = nullptr;
  kernPairs.RemoveAll();

  ClearMask();
  delete referenceCopy;
  referenceCopy = nullptr;

  if (name != nameBuffer) StrFree(&name);
  name = nullptr;
  StrFree(&note);
  StrFree(&customDict);

  Clear();

  for (int32_t i = 0; i < notes.count; i++) notes.data[i].FreeText();
  notes.count = 0;

  delete ttData;
  ttData = nullptr;
  delete[] ttProgram;
  ttProgram = nullptr;
  ttProgramLength = 0;

  FreeCellBitmap();

  delete[] unicodeList;
  unicodeList = nullptr;

  InitFields(1);
}

void GLYPH::OnOutlineChanged() {
  if (maskEditing) return;
  ResetEditState();
  FreeCaches();
  if (hints != nullptr) hints->ClearReplaceTable();
  UpdateHintStatus();
}

void GLYPH::FreeCaches() {
  FreeHintedCache();
  FreeRenderCache();
}

void GLYPH::FreeHintedCache() {
  if (maskEditing) return;
  delete ttData;
  ttData = nullptr;
}

void GLYPH::FreeRenderCache() {
  if (maskEditing) return;
  delete[] ttProgram;
  ttProgram = nullptr;
  ttProgramLength = 0;
}

void GLYPH::FreeCellBitmap() {
  delete[] cellBitmap;
  cellBitmap = nullptr;
  cellBitmapRect.SetEmpty();
  cellBitmapSize = 0;
}

void GLYPH::UpdateMaskStatus() {
  status &= ~(GLYPH_STATUS_MASK_NODES | GLYPH_STATUS_MASK_COMPATIBLE);
  const CONTOUR* real = maskEditing ? mask : this;
  const CONTOUR* other = maskEditing ? static_cast<const CONTOUR*>(this) : mask;
  if (real == nullptr || other == nullptr || real->nodeCount < 1 || other->nodeCount < 1) return;
  status |= GLYPH_STATUS_MASK_NODES;
  if (contour_ops::IsCompatible(*real, other, 0)) status |= GLYPH_STATUS_MASK_COMPATIBLE;
}

void GLYPH::UpdateHintStatus() {
  status &= ~(GLYPH_STATUS_HINTS_OVERLAP | GLYPH_STATUS_HINTS_REPLACED);
  if (hints == nullptr) return;
  if (HintsOverlap())
    status |= GLYPH_STATUS_HINTS_OVERLAP;
  else if (hints->replaceTable.count > 0)
    status |= GLYPH_STATUS_HINTS_REPLACED;
}

void GLYPH::SetModified(uint32_t value) {
  const int32_t previous = modified;
  modified = int32_t(value);
  if (onModified != nullptr && previous != modified) onModified(this);
}

SHORTPOINT& GLYPH::GetRPoint(SHORTPOINT& out) const {
  out = rpoint;
  return out;
}

void GLYPH::MakeReferenceCopy(int32_t master, const WEIGHTVECTOR* weights) {
  FreeReferenceCopy();
  CONTOUR* copy = new CONTOUR(1);
  copy->ConstructFromMaster(*this, master, weights);
  copy->DeselectAll();
  referenceCopy = copy;
}

void GLYPH::FreeReferenceCopy() {
  delete referenceCopy;
  referenceCopy = nullptr;
}
