// The glyphs related to the shown one: the other members of its group and
// its left and right neighbours, from the tables the program reads at
// start-up, with the painting of the group members around the glyph.
#include <cmath>
#include <cstring>

#include "model/data/glyph_data_tables.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "render/canvas.h"
#include "render/contour_stroke.h"
#include "render/glyph_fill.h"
#include "render/outline_painter.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/group_member.h"

namespace {

struct TABLES {
  const GLYPH_GROUPS* groups = nullptr;
  const NEIGHBORS_TABLE* neighbors = nullptr;
};
// One process-wide pair is set through SetGlyphTables. Either pointer may stay null, and then
// BuildGroupList or LoadNeighbors just clears its lists and returns.
TABLES& Tables() {
  static TABLES tables;
  return tables;
}

// A composite of exactly two components and no outline of its own stands
// for its first component's glyph in the tables.
const char* StandInName(const GLYPH& g, const FONT& font) {
  if (g.components == nullptr || g.components->count != 2 || g.nodeCount != 0) return nullptr;
  const GLYPH* first = font.GetGlyph(g.components->data[0].glyphIndex);
  return first != nullptr ? first->name : nullptr;
}

// Exact halves go down here as well: 1.5 gives ceil(1.0) = 1.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

}  // namespace

// Only the pointers are kept, so the tables must outlive every later lookup.
void SetGlyphTables(const GLYPH_GROUPS* groups, const NEIGHBORS_TABLE* neighbors) {
  Tables().groups = groups;
  Tables().neighbors = neighbors;
}

void CEditWnd::BuildGroupList() {
  // The lists are emptied and both indices set to -1 first, so every early return leaves no group.
  m_groupGlyphs.Delete(0, m_groupGlyphs.count);
  m_groupOffsets.Delete(0, m_groupOffsets.count);
  m_groupIndex = -1;
  m_groupPosition = -1;
  const GLYPH_GROUPS* groups = Tables().groups;
  if (m_glyph == nullptr || m_font == nullptr || m_glyph->name == nullptr || groups == nullptr) return;
  int32_t position = -1;
  int32_t group = groups->FindGroup(m_glyph->name, &position);
  if (group < 0) {
    if (const char* standIn = StandInName(*m_glyph, *m_font)) group = groups->FindGroup(standIn, &position);
  }
  // The index is range-checked because it indexes groups.data directly below.
  if (group < 0 || group >= groups->groups.count) return;
  m_groupIndex = group;
  m_groupPosition = position;
  const EXARRAY<char*>* names = groups->groups.data[group];
  for (int32_t i = 0; i < names->count; i++) {
    // The shown glyph's own slot is skipped and names the font lacks are dropped, so m_groupGlyphs
    // can be shorter than the group. Each kept member gets a zero offset, which LayoutGroupMembers
    // fills in.
    if (i == position) continue;
    int32_t index = -1;
    if (!m_font->FindGlyph(names->data[i], &index) || index < 0) continue;
    m_groupGlyphs.Append(&index, 1);
    const __POINT<int32_t, int32_t> zero(0, 0);
    m_groupOffsets.Append(&zero, 1);
  }
}

void CEditWnd::LoadNeighbors() {
  // Both neighbours and their indices are cleared first, so a glyph whose row names no glyph of
  // this font shows no neighbour.
  m_leftNeighbor.reset();
  m_rightNeighbor.reset();
  m_leftNeighborIndex = -1;
  m_rightNeighborIndex = -1;
  const NEIGHBORS_TABLE* table = Tables().neighbors;
  const OPTIONS& o = GlobalOptions();
  if (m_glyph == nullptr || m_font == nullptr || m_glyph->name == nullptr || table == nullptr) return;
  const bool maskInFront = m_glyph->maskEditing != 0;
  // With GroupMask 1, a glyph whose mask is in front gets no neighbours.
  if (o.GroupMask == 1 && maskInFront) return;
  int32_t row = table->Find(m_glyph->name);
  if (row < 0) {
    if (const char* standIn = StandInName(*m_glyph, *m_font)) row = table->Find(standIn);
  }
  // The first row gives the neighbours of every glyph the table leaves out.
  if (row < 0) row = 0;
  // Row 0 can still be past the end of an empty table, and then nothing is loaded.
  if (row >= table->centers.count) return;
  // Each neighbour is a private copy, so swapping masks and decomposing never touch the font's
  // glyph. With the mask in front and GroupMask 2, a copy showing its outline swaps its mask in,
  // and the right copy then has maskEditing cleared; otherwise a copy whose own mask is in front
  // is swapped back.
  auto load = [&](const char* name, std::unique_ptr<GLYPH>& copy, int32_t& index, int32_t& shift, bool right) {
    int32_t found = -1;
    if (name == nullptr || !m_font->FindGlyph(name, &found) || found < 0) return;
    const GLYPH* source = m_font->GetGlyph(found);
    if (source == nullptr) return;
    copy = std::make_unique<GLYPH>(source);
    if (maskInFront && o.GroupMask == 2) {
      if (!copy->maskEditing && copy->mask != nullptr) {
        copy->SwapWithMask(0);
        if (right) copy->maskEditing = 0;
      }
    } else if (copy->maskEditing) {
      copy->SwapWithMask(0);
    }
    copy->Decompose(m_font->glyphs, 0x01);
    index = found;
    // The shift starts at 0; DrawLayers stores the real offset when it paints the neighbour.
    shift = 0;
  };
  load(table->lefts.data[row], m_leftNeighbor, m_leftNeighborIndex, m_leftNeighborShift, false);
  load(table->rights.data[row], m_rightNeighbor, m_rightNeighborIndex, m_rightNeighborShift, true);
}

bool CEditWnd::IsRelatedGlyph(int32_t glyphIndex) const {
  if (m_font == nullptr) return false;
  for (int32_t i = 0; i < m_groupGlyphs.count; i++) {
    // A glyph counts as related when it is a group member itself or a component of one.
    if (m_groupGlyphs.data[i] == glyphIndex) return true;
    const GLYPH* member = m_font->GetGlyph(m_groupGlyphs.data[i]);
    if (member != nullptr && member->HasComponentOf(glyphIndex)) return true;
  }
  return false;
}

void CEditWnd::LayoutGroupMembers() {
  const OPTIONS& o = GlobalOptions();
  const int32_t n = m_groupGlyphs.count;
  if (n == 0 || m_glyph == nullptr || m_font == nullptr) return;
  const SCALEMAP& map = ScaleMap();
  // half = (n + 1) / 2 members go before the glyph: with n = 5, half = 3, so members 0 to 2 sit to
  // the left.
  const int32_t half = (n + 1) / 2;
  SHORTPOINT advance;
  // a is the shown glyph's advance for the view's master, while members always use the blend (-1).
  const int32_t a = m_glyph->GetAdvance(advance, m_view.masterIndex, &m_designVector).x;
  auto memberAdvance = [&](const GLYPH& g) {
    SHORTPOINT out;
    return int32_t(g.GetAdvance(out, -1, &m_designVector).x);
  };
  // With GroupUseMetrics the members run like text, the glyph between the
  // two halves.
  EXARRAY<int32_t> positions;
  int32_t centre = 0;
  // Each member's position is recorded before its advance is added. After the last left member,
  // centre marks where the glyph starts and a is added. For example, with n = 3 and advances 400,
  // 300 and a = 500, the positions are 0, 400, 1200 and centre is 700, which gives offsets -700,
  // -300 and 500 before scaling.
  if (o.GroupUseMetrics) {
    int32_t p = 0;
    for (int32_t i = 0; i < n; i++) {
      positions.Append(&p, 1);
      const GLYPH* g = m_font->GetGlyph(m_groupGlyphs.data[i]);
      if (g != nullptr) p += memberAdvance(*g);
      if (i == half - 1) {
        centre = p;
        p += a;
      }
    }
  }
  const int32_t upm = m_font->info.upm;
  // The steps are percentages of the em: upm 1000 with GroupShiftX 120 gives 1200 units.
  const int32_t cellWidth = upm * o.GroupShiftX / 100;
  const int32_t cellHeight = upm * o.GroupShiftY / 100;
  for (int32_t i = 0; i < n && i < m_groupOffsets.count; i++) {
    const GLYPH* g = m_font->GetGlyph(m_groupGlyphs.data[i]);
    if (g == nullptr) continue;
    // t runs from -half to -1 for the left members and then skips 0, the glyph's own slot: with n
    // = 4 it gives -2, -1, 1, 2.
    int32_t t = i - half;
    if (t >= 0) t++;
    int32_t x = 0;
    if (o.GroupUseMetrics) {
      x = RoundHalfUp((positions.data[i] - centre) * map.scaleX);
    } else {
      // With GroupCenter a member is moved by half the difference of the advances, so its middle
      // lines up with the shown glyph's.
      const int32_t g0 = o.GroupCenter ? (a - memberAdvance(*g)) / 2 : 0;
      x = RoundHalfUp((double(cellWidth) * t + g0) * map.scaleX);
    }
    // In both layouts each member is also moved vertically by t steps of GroupShiftY.
    const int32_t y = RoundHalfUp(t * (cellHeight * map.scaleY));
    m_groupOffsets.data[i] = __POINT<int32_t, int32_t>(x, y);
  }
}

void CEditWnd::PaintGroupMembers(CANVAS& canvas) {
  const OPTIONS& o = GlobalOptions();
  const int32_t n = m_groupGlyphs.count;
  if (n == 0 || m_glyph == nullptr || m_font == nullptr) return;
  // Offsets are worked out again on every paint, so they follow the current scale and options.
  LayoutGroupMembers();
  SCALEMAP& map = ScaleMap();
  const int32_t savedMaster = m_view.masterIndex;
  const uint32_t savedFlags = m_view.layers;
  // The origin, master and layers are saved by hand and restored after the loop. Each member is
  // drawn at the saved origin plus its offset, as a blend with no view layers.
  const int32_t savedX = map.originX, savedY = map.originY;
  m_view.masterIndex = -1;
  m_view.layers = 0;
  const bool maskInFront = m_glyph->maskEditing != 0;
  for (int32_t i = 0; i < n && i < m_groupOffsets.count; i++) {
    GLYPH* g = m_font->GetGlyph(m_groupGlyphs.data[i]);
    if (g == nullptr) continue;
    // With GroupShapeMask 1 and the mask in front, no member is drawn.
    if (maskInFront && o.GroupShapeMask == 1) continue;
    map.originX = savedX + m_groupOffsets.data[i].x;
    map.originY = savedY + m_groupOffsets.data[i].y;
    // The member shows its outline, or its mask when the shown glyph's mask
    // is in front and GroupShapeMask asks for masks.
    const GROUP_MEMBER_SHAPE shape(g, maskInFront && o.GroupShapeMask == 2 ? GROUP_MEMBER_SHAPE::SHOW_MASK
                                                                          : GROUP_MEMBER_SHAPE::SHOW_OUTLINE);
    if (GlobalOptions().EditSmoothOutline && !canvas.pixels) canvas.LoadPixels();
    GLYPH_RASTERIZER member(g);
    // The fill rule matches the neighbours', with GroupShapeFill in place of GroupFill and
    // GroupShapeOpacity as the opacity.
    if (((savedFlags & VF_PREVIEW) && o.GroupShapeFill == 0) || o.GroupShapeFill == 1) {
      PaintGlyphAntialiased(member, m_view, canvas, COLORREF(o.ColorGroups) & 0xFFFFFF, m_font->glyphs, 0.0,
                            uint8_t(o.GroupShapeOpacity));
    } else {
      HPEN pen = ViewResources() != nullptr ? ViewResources()->Pen(31) : nullptr;
      if (o.EditSmoothOutline) {
        PaintGlyphContours(member, m_view, canvas, pen, m_font->glyphs, 0.0);
      } else {
        PaintGlyphOutline(member, m_view, canvas, pen, m_font->glyphs, 0, 0.0);
      }
    }
  }
  map.originX = savedX;
  map.originY = savedY;
  m_view.masterIndex = savedMaster;
  m_view.layers = savedFlags;
}
