// Components: the glyph a component stands for, adding components,
// decomposing them into outlines, and the bounding box of a glyph with its
// components.
#include <algorithm>
#include <memory>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {

// round(v * scale) + shift, the product rounded with halves down, in 16 bits.
int16_t Place(int32_t v, double scale, int32_t shift) {
  return int16_t(uint32_t(int32_t(shift)) + uint32_t(RoundToInt(double(v) * scale)));
}

// A hint under a component's scale and shift: both edges mapped, the width
// the distance of the mapped edges.
void PlaceHint(SHINT& hint, double scale, int32_t shift) {
  // The far edge is rounded on its own and the width taken as far minus near, so a mapped hint
  // ends where a mapped point would. For example, position 3, width 4, scale 2 and shift 100 give
  // near 6 and far 14, so position 106 and width 8.
  const int32_t near = RoundToInt(double(hint.position) * scale);
  const int32_t far = RoundToInt((double(hint.position) + hint.width) * scale);
  // Shift and rounded edge are added as unsigned 32-bit values, the same way as in Place, and the
  // sum is cut to 16 bits.
  hint.position = int16_t(uint32_t(shift) + uint32_t(near));
  hint.width = int16_t(uint32_t(far) - uint32_t(near));
}

}  // namespace

GLYPH* MakeComponentGlyph(const SEACDATA& component, const GLYPH_LIST* glyphs) {
  // A missing list, an index out of range or an empty slot gives null. Callers hold the result in
  // a unique_ptr, so they own it.
  if (glyphs == nullptr || component.glyphIndex < 0 || component.glyphIndex >= glyphs->count)
    return nullptr;
  const GLYPH* referenced = glyphs->data[component.glyphIndex];
  if (referenced == nullptr) return nullptr;

  // Everything below edits only this new glyph, never the list entry.
  GLYPH* glyph = new GLYPH(referenced);
  if (glyph->maskEditing) {
    // The component stands for the real outline, which the mask holds now.
    glyph->TakeOver(glyph->mask.get());
    glyph->ClearMask();
    glyph->maskEditing = 0;
  }

  // Only as many masters as SEACDATA stores are placed. Further masters keep their points
  // unchanged.
  const int32_t masters = std::min(glyph->masterCount, SEACDATA::kMasters);
  NODE* node = glyph->GetNode(0);
  // Node records are stepped through with Next(masterCount), because their size depends on the
  // master count.
  for (int32_t i = 0; i < glyph->nodeCount; i++, node = node->Next(glyph->masterCount)) {
    for (int32_t j = 0; j < node->PointCount(); j++) {
      for (int32_t k = 0; k < masters; k++) {
        SHORTPOINT& p = node->Point(glyph->masterCount, j, k);
        p.x = Place(p.x, component.scale[k].x, component.shift[k].x);
        p.y = Place(p.y, component.scale[k].y, component.shift[k].y);
      }
    }
  }

  if (glyph->hints != nullptr) {
    // Direction 1 hints take the y scale and shift; direction 2 hints take the x ones.
    for (int32_t direction = 1; direction <= 2; direction++) {
      EXARRAY<SHINT>* hints = glyph->hints->Hints(direction);
      if (hints == nullptr) continue;
      const int32_t n = std::min(hints->multiplicity, masters);
      for (int32_t h = 0; h < hints->count; h++) {
        for (int32_t k = 0; k < n; k++) {
          // Each hint holds multiplicity entries in a row, one per master. The index is widened to
          // 64 bits before the multiply.
          SHINT& hint = hints->data[int64_t(h) * hints->multiplicity + k];
          if (direction == 1)
            PlaceHint(hint, component.scale[k].y, component.shift[k].y);
          else
            PlaceHint(hint, component.scale[k].x, component.shift[k].x);
        }
      }
    }
  }
  return glyph;
}

GLYPH* SEACDATA::MakeGlyph(const GLYPH_LIST* glyphs) const {
  return MakeComponentGlyph(*this, glyphs);
}

int32_t GLYPH::AddComponent(VIEWPORT* view, int32_t glyphIndex, const GLYPH_LIST* glyphs,
                            const SHORTPOINT* positions, int32_t flags) {
  // Returns 0 when nothing can be added: bad list or index, empty slot, or a glyph with both
  // 0x0001 and 0x0020 present. Flag 0x02 returns 1 after these checks, without adding anything.
  if (glyphs == nullptr || glyphIndex < 0 || glyphIndex >= glyphs->count) return 0;
  const GLYPH* other = glyphs->data[glyphIndex];
  if (other == nullptr || (other->Present(0x0001) && other->Present(0x0020))) return 0;
  if (flags & 0x02) return 1;

  const int32_t masters = std::min(masterCount, SEACDATA::kMasters);
  // With no positions, every shift stays zero.
  SHORTPOINT offsets[SEACDATA::kMasters] = {};
  if (positions != nullptr)
    for (int32_t m = 0; m < masters; m++) offsets[m] = positions[m];
  // With a view, each master's shift moves the centre of the other glyph's box onto the first
  // position. A box from 0 to 200 across and 0 to 700 up has centre (100,350), so position
  // (300,400) gives shift (200,50).
  if (view != nullptr && positions != nullptr) {
    // Centred on the first position, taken from the screen to font units.
    SHORTPOINT p = positions[0];
    if (view->scaleMap != nullptr) p = view->scaleMap->ToDesignShort(p);
    for (int32_t m = 0; m < masters; m++) {
      SHORTRECT box;
      other->GetBoundingBox(m, box, glyphs, 0.0, 0);
      const SHORTPOINT centre(int16_t(box.left + box.right) / 2,
                              int16_t(box.bottom + box.top) / 2);
      offsets[m] = p - centre;
    }
  }

  if (components == nullptr) components = std::make_unique<EXARRAY<SEACDATA>>();
  // A composite glyph is flattened. Its own components are copied, each shift raised by the
  // offset, so the new entries point at its parts and not at it.
  if (other->components != nullptr && other->components->count > 0) {
    for (int32_t c = 0; c < other->components->count; c++) {
      SEACDATA made = other->components->data[c];
      for (int32_t m = 0; m < masters; m++) made.shift[m] = made.shift[m] + offsets[m];
      components->Append(&made, 1);
    }
  } else {
    SEACDATA made;
    made.glyphIndex = glyphIndex;
    for (int32_t m = 0; m < masters; m++) made.shift[m] = offsets[m];
    components->Append(&made, 1);
  }
  // Flag 0x04 also copies the other glyph's attributes.
  if (flags & 0x04) CopyAttributes(other);
  return 1;
}

int32_t GLYPH::Decompose(const GLYPH_LIST* glyphs, int32_t flags) {
  // Returns 0 only when there is nothing to decompose. Without a glyph list it returns 1 and
  // changes nothing.
  if (components == nullptr || components->count == 0) return 0;
  if (glyphs == nullptr) return 1;
  FreeHintedCache();
  // The hinting programs of unscaled components are carried into a glyph
  // that has no outline of its own, renumbered to their place in it.
  const int32_t ownNodes = nodeCount;
  // Programs are carried only under flag 0x02 and only into a glyph that had no nodes of its own.
  // Master 0's scale alone decides which components count as unscaled.
  const bool carryPrograms = (flags & 0x02) && ownNodes == 0;
  TTH_BASIC_INTERPRETER collected;
  for (int32_t c = 0; c < components->count; c++) {
    const SEACDATA& component = components->data[c];
    if (component.glyphIndex < 0) continue;
    if (carryPrograms && component.scale[0].x == 1.0 && component.scale[0].y == 1.0) {
      if (component.glyphIndex >= glyphs->count) continue;
      const GLYPH* referred = glyphs->data[component.glyphIndex];
      if (referred == nullptr) continue;
      if (referred->ttProgram != nullptr && referred->masterCount == masterCount) {
        // Point numbers in the component's program are raised by the nodes already appended.
        const int32_t base = nodeCount;
        const CONTOUR* real = referred->maskEditing ? referred->mask.get() : referred;
        const int32_t referredNodes = real != nullptr ? real->nodeCount : 0;
        const size_t before = collected.commands.size();
        collected.ReadProgram(referred->ttProgram.get(), referred->ttProgramLength, base);
        // The referred glyph's two points past its outline stand for the
        // points past the whole decomposed outline, known only at the end.
        for (size_t i = before; i < collected.commands.size(); i++) {
          // Each component's two trailing points become the markers -1 and -2. These are resolved
          // once the final node count is known.
          collected.Placeholder(i)->ReplacePoint(base + referredNodes, -1);
          collected.Placeholder(i)->ReplacePoint(base + referredNodes + 1, -2);
        }
      }
    }
    std::unique_ptr<GLYPH> outline(component.MakeGlyph(glyphs));
    if (outline == nullptr) continue;
    const int32_t offset = nodeCount;
    // Nodes are appended only when the master counts match. The offset taken before appending
    // renumbers the hints.
    if (outline->masterCount == masterCount) AppendNodes(outline.get(), 0, outline->nodeCount);
    if ((flags & 0x04) && outline->hints != nullptr && outline->Present(0x0306)) {
      if (hints == nullptr) hints = std::make_unique<GLYPH_HINTS>(masterCount);
      hints->AppendFrom(outline->hints.get(), offset);
    }
  }
  // Flag 0x01 drops the component list once its outlines are merged.
  if (flags & 0x01) {
    components.reset();
  }
  if (!(flags & 0x02)) {
    FreeRenderCache();
    return 1;
  }
  // The markers now take the final count. For example, components of 10 and 12 nodes give
  // nodeCount 22, so -1 and -2 become 22 and 23.
  for (size_t i = 0; i < collected.commands.size(); i++) {
    collected.Placeholder(i)->ReplacePoint(-1, nodeCount);
    collected.Placeholder(i)->ReplacePoint(-2, nodeCount + 1);
  }
  // The glyph's own program follows; its points past the old outline move
  // past the new one.
  TTH_BASIC_INTERPRETER own;
  own.ReadProgram(ttProgram.get(), ttProgramLength, 0);
  for (size_t i = 0; i < own.commands.size(); i++) {
    // Points numbered from ownNodes up are moved past the nodes that were added. The glyph's own
    // commands come after the collected ones.
    own.Placeholder(i)->OnPointsInserted(ownNodes, nodeCount - ownNodes);
    collected.commands.push_back(std::move(own.commands[i]));
  }
  FreeRenderCache();
  // While the mask is being edited, the stored program is left as it was.
  if (!maskEditing) ttProgram.reset(collected.WriteProgram(ttProgramLength));
  return 1;
}

SHORTRECT& GLYPH::GetBoundingBox(int32_t master, SHORTRECT& out, const GLYPH_LIST* glyphs,
                                 double slant, int32_t flags) const {
  out.SetEmpty();
  // Component boxes are computed without the glyph list, so their own components are not followed.
  if (glyphs != nullptr && components != nullptr) {
    for (int32_t c = 0; c < components->count; c++) {
      std::unique_ptr<GLYPH> outline(components->data[c].MakeGlyph(glyphs));
      if (outline == nullptr) continue;
      SHORTRECT box;
      outline->GetBoundingBox(master, box, nullptr, slant, flags);
      out.Union(box);
    }
  }
  // Flag 0x0001 measures the mask instead of the outline while it is being edited.
  const CONTOUR* outline = (flags & 0x0001) && maskEditing ? mask.get() : this;
  if (outline != nullptr && master >= 0 && master < outline->masterCount) {
    const int32_t m = outline->masterCount;
    auto slanted = [&](const SHORTPOINT& p) {
      // Slant shears each point sideways by slant times its height. For example, slant 0.25 moves
      // (10,100) to (35,100).
      return __POINT<int32_t, int32_t>{int32_t(p.x) + RoundToInt(slant * p.y), p.y};
    };
    __POINT<int32_t, int32_t> previous{0, 0};
    const NODE* node = outline->GetNode(0);
    for (int32_t i = 0; i < outline->nodeCount; i++, node = node->Next(m)) {
      const int32_t type = node->Type();
      // On-curve and off points widen the box directly. A curve adds the bounds of the cubic that
      // starts at the previous point.
      if (type == nLINE || type == nMOVE || type == nOFF) {
        previous = slanted(node->Point(m, 0, master));
        out.Extend(SHORTPOINT(previous.x, previous.y));
      } else if (type == nCURVE) {
        const CURVE curve(previous, slanted(node->Point(m, 1, master)),
                          slanted(node->Point(m, 2, master)), slanted(node->Point(m, 0, master)));
        const LONGRECT box = curve.GetBounds();
        SHORTRECT shortBox;
        shortBox.SetFromLongRect(box);
        out.Union(shortBox);
        previous = curve.p3;
      }
    }
  }
  // A box whose right side lies before its left is reset to empty.
  if (out.right < out.left) out.SetEmpty();
  return out;
}

bool GLYPH::HasComponentOf(int32_t glyphIndex) const {
  if (components == nullptr) return false;
  // Only direct components are checked, not the components of composite glyphs.
  for (int32_t c = 0; c < components->count; c++)
    if (components->data[c].glyphIndex == glyphIndex) return true;
  return false;
}
