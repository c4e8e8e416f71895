// Copying a glyph whole or in parts, one-master copies of a master or a
// blend, and the exchange of the outline with the mask.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/base/strings.h"

namespace {

// A new[] copy of n bytes, or null for none.
uint8_t* CopyBytes(const uint8_t* bytes, int32_t n) {
  // Null bytes and a zero or negative length both give null. A caller that passes a zero length
  // therefore frees its target rather than keeping an empty buffer.
  if (bytes == nullptr || n <= 0) return nullptr;
  uint8_t* copy = new uint8_t[size_t(n)];
  std::memcpy(copy, bytes, size_t(n));
  return copy;
}

// target (with its length) becomes a copy of source's bytes; without source
// bytes it is freed.
void AssignBytes(std::unique_ptr<uint8_t[]>& target, int32_t& targetLength,
                 const std::unique_ptr<uint8_t[]>& source, int32_t sourceLength) {
  // reset frees whatever target held before the copy takes its place. The length follows the
  // result: a source of length 0 leaves target null with length 0, and never a stale length beside
  // a null buffer.
  target.reset(CopyBytes(source.get(), sourceLength));
  targetLength = target != nullptr ? sourceLength : 0;
}

// The glyph's notes become copies of the source's notes (none held when
// the source has none).
void CopyNotes(GLYPH& glyph, const EXARRAY<NOTE>& source) {
  // Guard against a glyph's notes being copied onto themselves. Without it, FreeNotes would empty
  // the source before the loop below reads it.
  if (&glyph.notes.Get() == &source) return;
  glyph.FreeNotes();
  if (source.count == 0) return;
  EXARRAY<NOTE>& target = glyph.notes.Edit();
  target.Reserve(source.count);
  for (int32_t i = 0; i < source.count; i++) {
    NOTE copy;
    copy.Copy(source.data[i]);
    target.Append(&copy, 1);
  }
}

// The sidebearings of master i at height y: left replaced by the leftmost
// crossing, right by the advance width minus the rightmost, each only when
// the line meets the outline.
void MeasureAtHeight(const GLYPH& glyph, int32_t i, int32_t y, const GLYPH_LIST* glyphs,
                     int32_t& left, int32_t& right) {
  // The out-of-range start values act as markers. A side still at its start value counts as not
  // reached, and the caller's value stays. For example, with advance 500 and a rightmost crossing
  // at 430, right becomes 70.
  int32_t low = 1000000;
  int32_t high = -1000000;
  glyph.GetExtentAtHeight(i, y, &low, &high, glyphs);
  if (low != 1000000) left = low;
  if (high != -1000000) right = int32_t(glyph.advance[i].x) - high;
}

}  // namespace

// Starts as a one-master glyph. A null source leaves it so; otherwise Assign copies the source,
// master count included.
GLYPH::GLYPH(const GLYPH* source) : GLYPH(1) {
  if (source != nullptr) Assign(source);
}

void GLYPH::Assign(const GLYPH* source) {
  // Self-assignment must stop here. The steps below free parts of the target before copying, which
  // would destroy the data they copy from.
  if (source == nullptr || source == this) return;
  // FreeParts runs before CONTOUR::Copy, while masterCount still has the target's old value.
  if (source->masterCount != masterCount) FreeParts();
  // The old count is kept so that the metrics step can tell whether CONTOUR::Copy changed the
  // master count.
  const int32_t oldCount = masterCount;

  CONTOUR::Copy(source);
  const int32_t newCount = masterCount;

  maskEditing = source->maskEditing;
  mark = source->mark;
  // The copied outline may have fewer nodes than the handle index names. In that case the handle
  // is reset to none.
  if (handleNode >= nodeCount) {
    handleNode = -1;
    handlePart = 0;
  }

  SetModified(uint32_t(source->modified));
  SetName(source->name, 0);
  SetNote(source->note);

  CopyNotes(*this, source->notes.Get());
  StrAssign(&customDict, source->customDict);

  // The metric blocks are rebuilt when the master count changed, and always when it fits
  // kInlineMetricsMasters. They must hold newCount entries before the two memcpy calls fill
  // advance and vsb.
  if (oldCount != newCount || newCount <= kInlineMetricsMasters) SetMetricsBlocks(newCount);
  std::memcpy(advance, source->advance, sizeof(SHORTPOINT) * size_t(newCount));
  std::memcpy(vsb, source->vsb, sizeof(int16_t) * size_t(newCount));

  if (source->hints != nullptr) {
    // An existing hints object is reused and assigned into; one is created only when the target
    // has none. A source without hints drops the target's.
    if (hints == nullptr) hints = std::make_unique<GLYPH_HINTS>(newCount);
    hints->Assign(source->hints.get());
  } else {
    hints.reset();
  }

  // The target's bitmap is freed first, so a source with none, or with size 0, leaves the target
  // with none. Otherwise bytes, size, origin and rectangle are all copied.
  FreeCellBitmap();
  if (source->cellBitmap != nullptr && source->cellBitmapSize > 0) {
    cellBitmap.reset(CopyBytes(source->cellBitmap.get(), source->cellBitmapSize));
    cellBitmapSize = source->cellBitmapSize;
    cellBitmapOrigin = source->cellBitmapOrigin;
    cellBitmapRect = source->cellBitmapRect;
  }

  CopyGuides(source);

  // Anchors are copy-constructed fresh and the target's old ones are dropped; a source without
  // anchors leaves none.
  anchors = source->anchors != nullptr ? std::make_unique<GLYPH_ANCHORS>(*source->anchors)
                                       : nullptr;

  classes.Assign(&source->classes);
  rpoint = source->rpoint;

  if (source->components != nullptr) {
    if (components == nullptr) components = std::make_unique<EXARRAY<SEACDATA>>();
    components->Assign(source->components.get());
  } else {
    components.reset();
  }

  kernPairs.Assign(&source->kernPairs);
  if (source->kernValues != nullptr) {
    if (kernValues == nullptr) kernValues = std::make_unique<EXARRAY<int16_t>>(newCount);
    kernValues->Assign(source->kernValues.get());
  } else {
    kernValues.reset();
  }

  if (source->image.IsPresent()) {
    source->image.CopyTo(image);
    imageRect = source->imageRect;
  } else {
    image.Free();
    imageRect.SetEmpty();
  }

  FreeCaches();
  if (source->ttData != nullptr) {
    // In mask editing FreeCaches keeps the glyph's own record: reuse it
    // rather than lose it.
    if (ttData == nullptr) ttData = std::make_unique<GLYPH_TTDATA>();
    ttData->Assign(*source->ttData);
  }
  // ttProgram and customData are replaced only when the source has bytes, so a source without them
  // leaves the target's own. The sketch always follows the source and is freed when the source has
  // none.
  if (source->ttProgram != nullptr && source->ttProgramLength > 0)
    AssignBytes(ttProgram, ttProgramLength, source->ttProgram, source->ttProgramLength);

  if (source->customData != nullptr && source->customDataLength > 0)
    AssignBytes(customData, customDataLength, source->customData, source->customDataLength);
  AssignBytes(sketch, sketchLength, source->sketch, source->sketchLength);

  // The mask is created with the source mask's master count, then copied together with its weights
  // and metrics. A source without a mask clears the target's.
  if (source->mask != nullptr) {
    if (mask == nullptr) mask = std::make_unique<CONTOUR>(source->mask->masterCount);
    mask->Copy(source->mask.get());
    maskWeights.Assign(source->maskWeights);
    std::memcpy(maskMetrics, source->maskMetrics, sizeof maskMetrics);
  } else {
    ClearMask();
  }

  bitmaps.Assign(&source->bitmaps);
  status = source->status;

  CopyUnicodes(source);
  unicodeConsistent = source->unicodeConsistent;

  // Constraints are never copied; every Assign leaves the glyph without them.
  constraints.reset();
}

// Copies only the horizontal advance of each master and the hdmx record. Nothing happens unless
// both glyphs have the same master count.
void GLYPH::CopyAttributes(const GLYPH* source) {
  if (source == nullptr || source == this || source->masterCount != masterCount) return;
  for (int32_t i = 0; i < masterCount; i++) advance[i].x = source->advance[i].x;
  // The target's hdmx is freed even when the source has none, so the target ends with the source's
  // hdmx or with none.
  if (ttData != nullptr) {
    delete[] ttData->hdmx;
    ttData->hdmx = nullptr;
    ttData->hdmxCount = 0;
  }
  const GLYPH_TTDATA* from = source->ttData.get();
  if (from != nullptr && from->hdmx != nullptr && from->hdmxCount != 0) {
    if (ttData == nullptr) ttData = std::make_unique<GLYPH_TTDATA>();
    // hdmxCount serves as the byte count of the copy.
    ttData->hdmx = CopyBytes(from->hdmx, from->hdmxCount);
    ttData->hdmxCount = from->hdmxCount;
  }
}

// Always returns a new one-master glyph allocated with new, which the caller owns. A master of -1
// blends the masters with weights. For example, master 1 of a two-master source gives master 1's
// points, advance and vsb.
GLYPH* GLYPH::ConstructFromMaster(const GLYPH* source, int32_t master,
                                  const WEIGHTVECTOR* weights) {
  GLYPH* glyph = new GLYPH(1);
  if (source == nullptr) return glyph;
  // A one-master source is copied whole; master and weights are ignored.
  if (source->masterCount == 1) {
    glyph->Assign(source);
    return glyph;
  }
  // A master the source does not have gives an empty glyph.
  if (master < -1 || master >= source->masterCount) return glyph;
  glyph->CONTOUR::ConstructFromMaster(*source, master, weights);

  glyph->mark = source->mark;
  if (source->hints != nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(*source->hints, master, weights);
  glyph->GuidesFromMaster(source, master, weights);
  // The target gets an empty kerning array here; the loop further down appends one value per
  // kerning pair.
  if (source->kernValues != nullptr) glyph->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  if (source->mask != nullptr) {
    glyph->mask = std::make_unique<CONTOUR>(1);
    glyph->mask->ConstructFromMaster(*source->mask, master, weights);
    std::memcpy(glyph->maskMetrics, source->maskMetrics, sizeof glyph->maskMetrics);
  }
  glyph->kernPairs.Assign(&source->kernPairs);
  glyph->classes.Assign(&source->classes);
  if (source->anchors != nullptr)
    glyph->anchors = std::make_unique<GLYPH_ANCHORS>(*source->anchors, master, weights);
  glyph->rpoint = source->rpoint;
  if (source->customData != nullptr && source->customDataLength > 0)
    AssignBytes(glyph->customData, glyph->customDataLength, source->customData,
                source->customDataLength);
  if (source->ttProgram != nullptr && source->ttProgramLength > 0)
    AssignBytes(glyph->ttProgram, glyph->ttProgramLength, source->ttProgram,
                source->ttProgramLength);
  if (source->sketch != nullptr && source->sketchLength > 0)
    AssignBytes(glyph->sketch, glyph->sketchLength, source->sketch, source->sketchLength);

  // With master -1 and no weights there is nothing to blend with. The glyph is then returned
  // early, before the components when the source has any, and otherwise before its metrics, name,
  // notes and unicodes.
  const bool blendWithoutWeights = master < 0 && weights == nullptr;
  // Component data holds at most SEACDATA::kMasters masters, so the blend reads no further than
  // that.
  const int32_t masters = std::min(source->masterCount, SEACDATA::kMasters);
  if (source->components != nullptr && source->components->count > 0) {
    if (blendWithoutWeights) return glyph;
    glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
    for (int32_t c = 0; c < source->components->count; c++) {
      const SEACDATA& from = source->components->data[c];
      SEACDATA made;
      made.glyphIndex = from.glyphIndex;
      if (master >= 0) {
        made.shift[0] = from.shift[master];
        made.scale[0] = from.scale[master];
      } else {
        // Entries past the source's masters are set to zero, so no unset entry of the 16-slot
        // arrays reaches the blend.
        SHORTPOINT shifts[16];
        double xs[16];
        double ys[16];
        for (int32_t k = 0; k < 16; k++) {
          shifts[k] = k < masters ? from.shift[k] : SHORTPOINT(0, 0);
          xs[k] = k < masters ? from.scale[k].x : 0.0;
          ys[k] = k < masters ? from.scale[k].y : 0.0;
        }
        made.shift[0] = weights->BlendPoint(shifts);
        made.scale[0].x = weights->BlendDouble(xs, int32_t(sizeof(double)));
        made.scale[0].y = weights->BlendDoubleY(ys, int32_t(sizeof(double)));
      }
      glyph->components->Append(&made, 1);
    }
  }

  if (glyph->kernValues != nullptr) {
    for (int32_t i = 0; i < source->kernPairs.count; i++) {
      // Each pair's value comes for the chosen master, or as a blend for -1. It is cut to 16 bits.
      const int16_t value = int16_t(source->GetKerningValue(i, master, weights));
      glyph->kernValues->Append(&value, 1);
    }
  }

  if (blendWithoutWeights) return glyph;
  if (master >= 0) {
    glyph->advance[0] = source->advance[master];
    glyph->vsb[0] = source->vsb[master];
  } else {
    // The advance is blended as a point. vsb is blended through BlendX with a stride of one
    // int16_t.
    glyph->advance[0] = weights->BlendPoint(source->advance);
    glyph->vsb[0] = int16_t(weights->BlendX(source->vsb, int32_t(sizeof(int16_t))));
  }

  glyph->SetName(source->name, 0);
  glyph->SetNote(source->note);
  CopyNotes(*glyph, source->notes.Get());
  // The notes were copied just above, so source and target share indices. Each copied note's first
  // position is set from the source note's position at the chosen master or blend.
  for (int32_t i = 0; i < glyph->notes.Get().count; i++)
    source->notes.Get().data[i].GetPosition(glyph->notes.Get().data[i].positions[0], master, weights);
  StrAssign(&glyph->customDict, source->customDict);
  glyph->CopyUnicodes(source);
  glyph->unicodeConsistent = source->unicodeConsistent;
  return glyph;
}

// Pastes only between different glyphs with the same master count. Only the low 16 bits of flags
// are used.
void GLYPH::PasteParts(const GLYPH* source, uint32_t flags, int32_t sourceIndex,
                       const GLYPH_LIST* targetGlyphs, const GLYPH_LIST* sourceGlyphs,
                       int32_t sourceHeight, int32_t targetHeight) {
  if (source == nullptr || source == this || source->masterCount != masterCount) return;
  flags &= 0xFFFF;
  // A glyph in mask editing is swapped back before the paste and swapped again at the end.
  // SwapWithMask(0) toggles mask editing, so the parts land in the glyph's own outline and mask.
  const int32_t wasEditing = maskEditing;
  if (wasEditing) SwapWithMask(0);

  if (flags & PASTE_OUTLINE) {
    // PASTE_KEEP_PROGRAM frees only the hinted cache; otherwise the full outline-change handling
    // runs before the outline is replaced.
    if (flags & PASTE_KEEP_PROGRAM)
      FreeHintedCache();
    else
      OnOutlineChanged();
    CONTOUR::Copy(source);
    if (source->components != nullptr) {
      if (components == nullptr) components = std::make_unique<EXARRAY<SEACDATA>>();
      components->Assign(source->components.get());
    } else {
      components.reset();
    }
  }
  if (flags & PASTE_MASK) {
    if (source->mask != nullptr) {
      if (mask == nullptr) mask = std::make_unique<CONTOUR>(source->mask->masterCount);
      mask->Copy(source->mask.get());
      maskWeights.Assign(source->maskWeights);
      std::memcpy(maskMetrics, source->maskMetrics, sizeof maskMetrics);
    } else {
      ClearMask();
    }
  }
  if (flags & PASTE_GUIDES) {
    CopyGuides(source);
  }
  if (flags & PASTE_SKETCH) AssignBytes(sketch, sketchLength, source->sketch, source->sketchLength);
  if (flags & PASTE_IMAGE) {
    if (source->image.IsPresent()) {
      source->image.CopyTo(image);
      imageRect = source->imageRect;
    } else {
      image.Free();
    }
  }
  if (flags & PASTE_BITMAPS) bitmaps.Assign(&source->bitmaps);
  // A component is added only for a known source index and when both glyphs share one list, since
  // the component names the source by its index in that list.
  if ((flags & PASTE_AS_COMPONENT) && sourceIndex >= 0 && targetGlyphs == sourceGlyphs)
    AddComponent(nullptr, sourceIndex, targetGlyphs, nullptr, 0);
  if (flags & PASTE_MARK) mark = source->mark;

  // Per master, sidebearings come from bounding boxes. A left change shifts everything and the
  // advance by d, so the right sidebearing is kept. For example, source left 40 and target left 25
  // give d = 15. A right change moves only the advance: source right 60 against target right 50
  // adds 10.
  if (flags & (PASTE_LEFT_SIDEBEARING | PASTE_RIGHT_SIDEBEARING)) {
    for (int32_t i = 0; i < masterCount; i++) {
      SHORTRECT sourceBox;
      SHORTRECT targetBox;
      source->GetBoundingBox(i, sourceBox, sourceGlyphs, 0.0, 0);
      GetBoundingBox(i, targetBox, targetGlyphs, 0.0, 0);
      int32_t sourceLeft = sourceBox.left;
      int32_t sourceRight = int32_t(source->advance[i].x) - sourceBox.right;
      int32_t targetLeft = targetBox.left;
      int32_t targetRight = int32_t(advance[i].x) - targetBox.right;
      if (flags & PASTE_AT_HEIGHT) {
        // Each glyph measured where the line at its own height crosses it;
        // a side the line does not reach keeps the box's value.
        MeasureAtHeight(*source, i, sourceHeight, sourceGlyphs, sourceLeft, sourceRight);
        MeasureAtHeight(*this, i, targetHeight, targetGlyphs, targetLeft, targetRight);
      }
      if (flags & PASTE_LEFT_SIDEBEARING) {
        const int32_t d = sourceLeft - targetLeft;
        if (d != 0) {
          // Called with flags 0 and no glyph list, so the mask moves too but no referring
          // components are touched.
          ShiftAll(i, SHORTPOINT(d, 0), 0, nullptr, nullptr);
          advance[i].x = int16_t(advance[i].x + d);
        }
      }
      if (flags & PASTE_RIGHT_SIDEBEARING)
        advance[i].x = int16_t(advance[i].x + sourceRight - targetRight);
    }
  }
  if (flags & PASTE_METRICS) {
    // PASTE_METRICS copies advance and vsb whole after the sidebearing step, overriding it when
    // both flags are set.
    std::memcpy(advance, source->advance, sizeof(SHORTPOINT) * size_t(masterCount));
    std::memcpy(vsb, source->vsb, sizeof(int16_t) * size_t(masterCount));
  }

  if (wasEditing) SwapWithMask(0);
}

// exchange 1 during mask editing makes the edited outline permanent. Any other call swaps the
// outline with the mask; exchange 0 also toggles mask editing and other values leave it as it was.
void GLYPH::SwapWithMask(int32_t exchange) {
  if (exchange == 1 && maskEditing) {
    // The outline being edited (the mask until now) becomes the glyph's for
    // good. Links name nodes of the old outline, which the mask holds: they
    // are resolved there into hints and made again on the new outline where
    // its nodes lie on their edges. Mask editing ends before the links are
    // made again, since links are only made on a glyph's real outline.
    if (hints != nullptr && mask != nullptr && Present(0x0300)) {
      // A temporary glyph holds the old outline, taken from the mask, so that links can be
      // resolved against its nodes.
      GLYPH old(masterCount);
      old.CONTOUR::Copy(mask.get());
      hints->BeginLinksAsHints(&old);
      maskEditing = 0;
      hints->EndLinksAsHints(this);
    }
    maskEditing = 0;
    return;
  }

  // The current outline is saved before the mask overwrites it; it becomes the new mask.
  auto saved = std::make_unique<CONTOUR>(1);
  saved->Copy(this);

  // With MaskMetrics on, up to 16 advances swap with maskMetrics. A first x equal to
  // GLYPH_NO_MASK_METRICS means none are stored: the advance is kept but is still saved into
  // maskMetrics.
  if (GlobalOptions().MaskMetrics) {
    SHORTPOINT previous[16];
    const int32_t n = std::min(masterCount, 16);
    std::memcpy(previous, advance, sizeof(SHORTPOINT) * size_t(n));
    if (maskMetrics[0].x != GLYPH_NO_MASK_METRICS)
      std::memcpy(advance, maskMetrics, sizeof(SHORTPOINT) * size_t(n));
    std::memcpy(maskMetrics, previous, sizeof(SHORTPOINT) * size_t(n));
  }

  // A permanent exchange keeps the links where the new outline has nodes on
  // their edges; the others stay as hints.
  const bool carryLinks = exchange == 1 && hints != nullptr;
  if (carryLinks) hints->BeginLinksAsHints(this);

  // Outside mask editing, a mask with a different master count is first rebuilt at masterCount
  // from its master 0, so the exchange keeps the glyph's count.
  if (!maskEditing && mask != nullptr && mask->masterCount != masterCount) {
    CONTOUR converted(masterCount);
    converted.CopyFromMaster(mask.get(), 0);
    mask->TakeOver(&converted);
  }

  // Without a mask, the outline is cleared and the saved outline becomes the mask.
  if (mask != nullptr) {
    CONTOUR::Copy(mask.get());
    mask->Copy(saved.get());
  } else {
    Clear();
    mask = std::move(saved);
  }

  if (exchange == 0) maskEditing = !maskEditing;

  // Handle and current item indices named nodes of the old outline, so they are cleared.
  ResetEditState();
  if (carryLinks) hints->EndLinksAsHints(this);
}
