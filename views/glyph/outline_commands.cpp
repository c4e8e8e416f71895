// The glyph window's selection, whole-outline, master and mask commands on
// the shown glyph, as one table of id, enable rule and action. Commands
// whose work belongs to parts not built yet (the component tool, its
// dialogs) are in the table and stay disabled.
#include <algorithm>
#include <cmath>
#include <memory>

#include "model/options/options.h"
#include "model/outline/contour_orientation.h"
#include "outline/fitting/outline_optimizer.h"
#include "outline/stroke/change_weight.h"
#include "platform/host/clipboard.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/message_box.h"
#include "views/glyph/edit_command_support.h"
#include "views/glyph/edit_commands.h"

using namespace edit_commands;

namespace {

constexpr uint32_t kMastersDoNotMatchText = 64330;
constexpr uint32_t kWeightNotFittedText = 65353;

CHANGE_WEIGHT_PROMPT weightPrompt = nullptr;
FIND_OUTLINE_PROMPT findOutlinePrompt = nullptr;
constexpr uint16_t kMarkH = nFLAG1;  // horizontal interpolation mark
constexpr uint16_t kMarkV = nFLAG2;  // vertical interpolation mark

// ---- The rules' parts ----

bool Glyph(const SHOWN& s) { return s.Ok(); }
bool Nodes(const SHOWN& s) { return s.Ok() && s.glyph->nodeCount > 0; }
bool Selection(const SHOWN& s) { return s.Ok() && s.glyph->HasSelection(); }
bool Unlocked(const SHOWN& s) { return s.Ok() && !s.Locked(kLockOutline); }
bool Kind0(const SHOWN& s) { return s.ToolKind() == 0; }
bool Components(const SHOWN& s) { return s.Ok() && s.glyph->components != nullptr && s.glyph->components->count > 0; }
// The frame's outline-command rule.
bool OutlineRule(const SHOWN& s) { return Nodes(s) && Unlocked(s) && Kind0(s); }

bool Never(const SHOWN&) { return false; }

bool SelectAllRule(const SHOWN& s) {
  // A glyph of components only selects them through the component tool,
  // which is not there yet.
  return Nodes(s) && s.glyph->HasUnselected() && Unlocked(s);
}
bool DuplicateRule(const SHOWN& s) { return Selection(s) && Unlocked(s) && Kind0(s); }
bool ToCurvesRule(const SHOWN& s) { return OutlineRule(s) && s.glyph->HasSplineNodes(); }
bool ToSplinesRule(const SHOWN& s) { return OutlineRule(s) && s.glyph->HasCurveNodes(); }
bool DecomposeRule(const SHOWN& s) {
  return s.Ok() && !s.Locked(kLockOutline) && !s.Locked(kLockComponents) && Kind0(s) && Components(s);
}
bool ExpandMasterRule(const SHOWN& s) { return s.Ok() && s.glyph->masterCount >= 2 && Unlocked(s) && s.Master() >= 0; }
bool MaskWidthRule(const SHOWN& s) {
  return s.Ok() && GlobalOptions().MaskMetrics != 0 && !s.Locked(kLockMetrics) && s.glyph->mask != nullptr &&
         s.glyph->maskMetrics[0].x != -32000 && s.Master() >= 0;
}
bool JoinRule(const SHOWN& s) { return OutlineRule(s) && s.glyph->HasMarkedContour(); }
bool MatchMastersRule(const SHOWN& s) { return Unlocked(s) && s.glyph->masterCount >= 2; }
bool PasteMaskRule(const SHOWN& s) { return Unlocked(s) && s.glyph->mask != nullptr && s.glyph->mask->nodeCount > 0; }
bool ClearMaskRule(const SHOWN& s) { return s.Ok() && !s.Locked(0x4) && s.glyph->mask != nullptr && !s.glyph->maskEditing; }
bool DeleteRule(const SHOWN& s) {
  return Unlocked(s) && Kind0(s) && (s.glyph->HasSelection() || s.glyph->HasCurrentNode());
}

// Delete (32812, 32871): the selected parts cut out (the selected nodes
// removed keeping the course with EditDeleteAlt), else the current node
// removed keeping the contour's shape.
void DeleteSelection(const SHOWN& s) {
  if (Captured()) return;
  GLYPH& g = *s.glyph;
  if (!g.HasSelection() && !g.HasCurrentNode()) return;
  s.SaveUndo();
  VIEWPORT* vp = &s.canvas->m_view;
  if (g.HasSelection()) {
    if (GlobalOptions().EditDeleteAlt) g.DeleteSelectedNodes(vp);
    else g.CutSelection(vp);
    g.OnOutlineChanged();
  } else {
    g.DeleteNode(vp, g.currentIndex, g.currentPoint);
    g.ResetEditState();
  }
  s.ShowProperties();
  s.Changed();
}

bool CopyToMaskRule(const SHOWN& s) { return Nodes(s) && !s.Locked(0x4) && Kind0(s) && !s.glyph->maskEditing; }
bool EditMaskRule(const SHOWN& s) { return s.Ok() && !s.Locked(kLockOutline) && !s.Locked(0x4) && Kind0(s); }

constexpr uint32_t kMaskLayer = 0x100000;

// The selection (or the whole outline) appended to the mask, made with the
// glyph's master count when there is none; the mask widths take the
// advances. With `fromMaster` and a view of one master, that master fills
// every master of the appended part and every mask width.
void CopyToMask(const SHOWN& s, bool fromMaster) {
  if (Captured()) return;
  GLYPH& g = *s.glyph;
  std::unique_ptr<CONTOUR> part = g.HasSelection() ? g.CopySelection(1) : nullptr;
  if (part == nullptr) {
    part = std::make_unique<CONTOUR>(g.masterCount);
    part->Copy(&g);
  }
  const int32_t m = s.Master();
  const bool oneMaster = fromMaster && m >= 0 && m < g.masterCount;
  if (oneMaster) part->CopyMasterToAll(m);
  s.SaveUndo();
  if (g.mask == nullptr) g.mask = std::make_unique<CONTOUR>(g.masterCount);
  if (g.mask->masterCount != part->masterCount) {
    CONTOUR fitted(g.mask->masterCount);
    fitted.CopyFromMaster(part.get(), oneMaster ? m : 0);
    g.mask->AppendNodes(&fitted, 0, fitted.nodeCount);
  } else {
    g.mask->AppendNodes(part.get(), 0, part->nodeCount);
  }
  g.mask->DeselectAll();
  for (int32_t k = 0; k < g.masterCount && k < 16; k++) g.maskMetrics[k] = g.advance[oneMaster ? m : k];
  s.frame.SetViewFlag(1, kMaskLayer);
  s.Changed();
}

// ---- The font's global mask ----
// Each is one undo step of the shown glyph: the step's snapshot carries the
// global mask with the other font-level values.

constexpr uint32_t kLockGlobalMask = 0x40;
constexpr uint32_t kGlobalMaskLayer = 0x2000;

bool GlobalMaskSourceRule(const SHOWN& s) {
  return s.Ok() && s.font != nullptr && !s.Locked(kLockGlobalMask) && (s.glyph->maskEditing || s.glyph->mask != nullptr);
}
bool GlobalMaskRule(const SHOWN& s) {
  return s.Ok() && s.font != nullptr && !s.Locked(kLockGlobalMask) && s.font->global_mask != nullptr;
}

// Every glyph window of the font shows the global mask.
void GlobalMaskChanged(const SHOWN& s) {
  s.canvas->Invalidate(1);
  ToMain(QVGLYPH_CHANGED, WPARAM(-1), reinterpret_cast<LPARAM>(s.canvas));
}

// The selection (or the whole outline) becomes the global mask; the glyph's
// own mask keeps its shape and takes the advances as its widths.
void CopyToGlobalMask(const SHOWN& s) {
  if (Captured() || s.font == nullptr) return;
  GLYPH& g = *s.glyph;
  std::unique_ptr<CONTOUR> part = g.HasSelection() ? g.CopySelection(1) : nullptr;
  if (part == nullptr) {
    part = std::make_unique<CONTOUR>(g.masterCount);
    part->Copy(&g);
  }
  if (part->nodeCount == 0) return;
  s.SaveUndo();
  part->DeselectAll();
  auto mask = std::make_unique<CONTOUR>(part->masterCount);
  mask->Copy(part.get());
  delete s.font->global_mask;
  s.font->global_mask = mask.release();
  if (g.mask != nullptr && g.mask->nodeCount == 0) g.mask.reset();
  for (int32_t k = 0; k < g.masterCount && k < 16; k++) g.maskMetrics[k] = g.advance[k];
  s.frame.SetViewFlag(1, kGlobalMaskLayer);
  GlobalMaskChanged(s);
}

void CopyMaskToGlobalMask(const SHOWN& s) {
  if (Captured() || s.font == nullptr) return;
  const CONTOUR* source = s.glyph->maskEditing ? static_cast<const CONTOUR*>(s.glyph) : s.glyph->mask.get();
  if (source == nullptr) return;
  s.SaveUndo();
  auto copy = std::make_unique<CONTOUR>(source->masterCount);
  copy->Copy(source);
  delete s.font->global_mask;
  s.font->global_mask = copy.release();
  GlobalMaskChanged(s);
}

void ClearGlobalMask(const SHOWN& s) {
  if (Captured() || s.font == nullptr || s.font->global_mask == nullptr) return;
  s.SaveUndo();
  delete s.font->global_mask;
  s.font->global_mask = nullptr;
  GlobalMaskChanged(s);
}

// The glyph's mask becomes a copy of the global mask (a new mask takes the
// advances as its widths); mask editing is left as it was found.
void PasteGlobalMask(const SHOWN& s) {
  if (Captured() || s.font == nullptr || s.font->global_mask == nullptr) return;
  GLYPH& g = *s.glyph;
  s.SaveUndo();
  const bool editing = g.maskEditing != 0;
  if (editing) g.SwapWithMask(0);
  if (g.mask != nullptr) {
    g.mask->Copy(s.font->global_mask);
  } else {
    g.mask = std::make_unique<CONTOUR>(s.font->global_mask->masterCount);
    g.mask->Copy(s.font->global_mask);
    for (int32_t k = 0; k < g.masterCount && k < 16; k++) g.maskMetrics[k] = g.advance[k];
  }
  if (editing) g.SwapWithMask(0);
  GlobalMaskChanged(s);
}

// Edit Mask (permanent 0) and Swap Outline with Mask (1).
void ExchangeMask(const SHOWN& s, int32_t permanent) {
  if (Captured()) return;
  s.SaveUndo();
  s.ShowProperties();
  if (permanent && !s.glyph->maskEditing) s.glyph->Decompose(s.font != nullptr ? s.font->glyphs : nullptr, 7);
  s.glyph->SwapWithMask(permanent);
  s.canvas->LoadNeighbors();
  s.Changed();
  ToMain(QVFRAME_NOTIFY, 2015, reinterpret_cast<LPARAM>(&s.frame));
}

// ---- Actions ----

// The selection commands record an undo point only while EditUndoSelection
// is on, of the kind that does not mark the glyph modified.
void SelectionStep(const SHOWN& s, void (*change)(GLYPH*), bool properties) {
  if (Captured()) return;
  if (GlobalOptions().EditUndoSelection) s.SaveUndo(kUndoSelection);
  change(s.glyph);
  s.glyph->ResetEditState();
  s.Changed();
  if (properties) s.ShowProperties();
}

void SelectAll(const SHOWN& s) { SelectionStep(s, [](GLYPH* g) { g->SelectAll(); }, true); }
void Deselect(const SHOWN& s) { SelectionStep(s, [](GLYPH* g) { g->DeselectAll(); }, true); }
void Invert(const SHOWN& s) { SelectionStep(s, [](GLYPH* g) { g->InvertSelection(); }, false); }

// One undo step around a change of the glyph.
template <typename F>
void Step(const SHOWN& s, F change) {
  if (Captured()) return;
  s.SaveUndo();
  change(*s.glyph);
  s.Changed();
}

void Duplicate(const SHOWN& s) {
  Step(s, [](GLYPH& g) {
    g.OnOutlineChanged();
    g.DuplicateSelection();
  });
}

// Mirrors the selection (or the whole outline) in the view's master about
// the centre of its box.
void Mirror(const SHOWN& s, double sx, double sy) {
  Step(s, [&](GLYPH& g) {
    const int32_t m = s.Master();
    if (m < 0 || m >= g.masterCount) return;
    const bool selected = g.HasSelection() != 0;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int32_t i = 0; i < g.nodeCount; i++) {
      const NODE* node = g.GetNode(i);
      if (selected && (node->header & nSELECTED) == 0) continue;
      for (int32_t j = 0; j < node->PointCount(); j++) {
        const SHORTPOINT p = node->Point(g.masterCount, j, m);
        x0 = std::min<int32_t>(x0, p.x);
        x1 = std::max<int32_t>(x1, p.x);
        y0 = std::min<int32_t>(y0, p.y);
        y1 = std::max<int32_t>(y1, p.y);
      }
    }
    if (x0 > x1) return;
    // The centre goes in as the sum of the corners, halved there.
    const SHORTPOINT r(int16_t(std::clamp(x0 + x1, -32768, 32767)), int16_t(std::clamp(y0 + y1, -32768, 32767)));
    g.ScaleInView(&s.canvas->m_view, sx, sy, r, selected ? 0 : 1);
    if (selected) g.ReverseSelectedContours();
    g.OnOutlineChanged();
  });
}

void AlignToGuides(const SHOWN& s) {
  Step(s, [&](GLYPH& g) {
    g.ResetEditState();
    const double scale = s.canvas->m_view.scaleMap != nullptr ? std::fabs(s.canvas->m_view.scaleMap->scaleX) : 1.0;
    const double d = scale > 0 ? 3.0 / scale : 100.0;
    const int32_t distance = int32_t(std::clamp(std::trunc(d), 1.0, 100.0));
    g.SnapToGuides(&s.canvas->m_view, distance);
  });
}

void ExpandMaster(const SHOWN& s) {
  Step(s, [&](GLYPH& g) {
    const int32_t m = s.Master();
    if (g.masterCount < 2 || m < 0 || m >= g.masterCount) return;
    g.CopyMasterToAll(m);
    for (int32_t k = 0; k < g.masterCount; k++) g.advance[k].x = g.advance[m].x;
    g.OnOutlineChanged();
  });
}

void MaskWidthToMaster(const SHOWN& s) {
  Step(s, [&](GLYPH& g) {
    const int32_t m = s.Master();
    if (g.mask == nullptr || g.maskMetrics[0].x == -32000 || m < 0 || m >= g.masterCount) return;
    g.advance[m].x = g.maskMetrics[m].x;
  });
}

// ---- Interpolation marks ----

// 1 when every node of the set carries the mark, 0 when none, 2 mixed;
// -1 for an empty set.
int32_t MarkState(const GLYPH& g, uint16_t mark, bool selected) {
  int32_t with = 0, without = 0;
  for (int32_t i = 0; i < g.nodeCount; i++) {
    const NODE* node = g.GetNode(i);
    const bool in = selected ? (node->header & nSELECTED) != 0 : i == g.currentIndex;
    if (!in) continue;
    ((node->header & mark) != 0 ? with : without)++;
  }
  if (with + without == 0) return -1;
  return without == 0 ? 1 : with == 0 ? 0 : 2;
}

void SetMarks(const SHOWN& s, uint16_t mark, bool remove) {
  if (!s.Ok()) return;
  GLYPH& g = *s.glyph;
  const bool selected = g.HasSelection() != 0;
  if (!selected && !g.HasCurrentNode()) return;
  bool saved = false;
  for (int32_t i = 0; i < g.nodeCount; i++) {
    NODE* node = g.GetNode(i);
    const bool in = selected ? (node->header & nSELECTED) != 0 : i == g.currentIndex;
    if (!in) continue;
    const uint16_t header = remove ? uint16_t(node->header & ~(kMarkH | kMarkV)) : uint16_t(node->header ^ mark);
    if (header == node->header) continue;
    if (!saved) s.SaveUndo();
    saved = true;
    node->header = header;
  }
  if (saved) s.Changed();
}

void UpdateMarks(const SHOWN& s, UINT id, CCmdUI* ui) {
  if (!s.Ok()) return;  // the item stays as it is
  const GLYPH& g = *s.glyph;
  const bool selected = g.HasSelection() != 0;
  if (id == 34085) {
    const int32_t h = MarkState(g, kMarkH, selected), v = MarkState(g, kMarkV, selected);
    const bool marked = h == 1 || h == 2 || v == 1 || v == 2;
    ui->Enable((selected ? marked : g.HasCurrentNode() != 0) ? 1 : 0);
    ui->SetCheck(0);
    return;
  }
  const int32_t state = MarkState(g, id == 34083 ? kMarkH : kMarkV, selected);
  ui->Enable(state >= 0 ? 1 : 0);
  ui->SetCheck(state < 0 ? 0 : selected ? state : (state == 1 ? 1 : 0));
}

// ---- Mark colours ----

void SetMarkColour(const SHOWN& s, uint16_t value) {
  if (!s.Ok() || s.glyph->mark == value) return;
  s.glyph->mark = value;
  RECT client;
  s.canvas->GetClientRect(&client);
  const RECT corner{client.right - 20, client.bottom - 20, client.right, client.bottom};
  s.canvas->InvalidateRect(&corner, 1);
  ToMain(QVGLYPH_CHANGED, WPARAM(s.index), reinterpret_cast<LPARAM>(s.canvas));
}

// The Find Outline dialog for the window's font; the focus comes back to
// the frame.
void FindOutline(const SHOWN& s) {
  if (Captured() || findOutlinePrompt == nullptr) return;
  findOutlinePrompt(&s.frame, s.font);
  s.frame.SetFocus();
}

// ---- The table ----

struct COMMAND {
  UINT id;
  bool (*enabled)(const SHOWN&);
  void (*run)(const SHOWN&);
};

// Change Weight on the shown master. The changed copy takes the glyph's
// place in one undo step; the shifts of scaling back are passed on to the
// components of other glyphs here, on the real glyph. A blend view has no
// master to change (the rule disables it), and an outline that cannot be
// fitted among the masters changes nothing.
void ChangeWeight(const SHOWN& s) {
  if (Captured() || weightPrompt == nullptr || s.Master() < 0) return;
  CHANGE_WEIGHT_SETTINGS settings;
  if (!weightPrompt(&s.frame, s.font, s.index, settings)) return;
  const int32_t m = s.Master();
  CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(s.glyph, s.font, settings, m);
  if (r.glyph == nullptr) {
    if (r.unfitted != nullptr) AfxMessageBox(kWeightNotFittedText, MB_OK);
    return;
  }
  s.SaveUndo();
  s.glyph->Assign(r.glyph.get());
  if (s.font != nullptr) {
    SHORTPOINT offsets[16] = {};
    offsets[m] = r.shift[m];
    EXARRAY<int32_t> changed;
    s.glyph->ShiftReferringComponents(m, offsets, s.font->glyphs, &changed);
    for (int32_t i = 0; i < changed.count; i++)
      ToMain(QVGLYPH_UPDATE, WPARAM(changed.data[i]), reinterpret_cast<LPARAM>(s.font));
  }
  s.Changed();
}

const COMMAND kCommands[] = {
    // Selection and outline commands.
    {32873, SelectAllRule, SelectAll},
    {32838, SelectAllRule, SelectAll},
    {32895, Selection, Deselect},
    {32875, OutlineRule, Invert},
    {32872, DuplicateRule, Duplicate},
    {32908, OutlineRule, [](const SHOWN& s) { Mirror(s, -1, 1); }},
    {32909, OutlineRule, [](const SHOWN& s) { Mirror(s, 1, -1); }},
    {32926, OutlineRule,
     [](const SHOWN& s) {
       Step(s, [](GLYPH& g) {
         g.ReverseAll();
         g.UpdateHintStatus();
       });
     }},
    {32890, OutlineRule, AlignToGuides},
    {32892, ToCurvesRule, [](const SHOWN& s) { Step(s, [](GLYPH& g) { g.ConvertToCurves(); }); }},
    {32891, ToSplinesRule, [](const SHOWN& s) { Step(s, [](GLYPH& g) { g.ConvertToSplines(); }); }},
    {32910, OutlineRule, [](const SHOWN& s) { Step(s, [](GLYPH& g) { g.CheckConnection(nullptr); }); }},
    {32925, DecomposeRule,
     [](const SHOWN& s) { Step(s, [&](GLYPH& g) { g.Decompose(s.font != nullptr ? s.font->glyphs : nullptr, 7); }); }},
    {32911, OutlineRule,
     [](const SHOWN& s) {
       const OPTIONS& o = GlobalOptions();
       const OPTIMIZER_PARAMS params = OPTIMIZER_PARAMS::FromLevels(o.OptimizeReduce, o.OptimizeAlign);
       Step(s, [&](GLYPH& g) { OptimizeGlyph(g, s.Master(), params); });
     }},
    {33624, ExpandMasterRule, ExpandMaster},
    {33158, MaskWidthRule, MaskWidthToMaster},
    // Outline and glyph commands of the frame.
    {33724, OutlineRule,
     [](const SHOWN& s) {
       Step(s, [](GLYPH& g) {
         CorrectContourDirections(&g, 1);
         g.UpdateHintStatus();
       });
     }},
    {33725, OutlineRule,
     [](const SHOWN& s) {
       Step(s, [](GLYPH& g) {
         CorrectContourDirections(&g, 0);
         g.UpdateHintStatus();
       });
     }},
    {33428, OutlineRule, [](const SHOWN& s) { Step(s, [&](GLYPH& g) { g.GetIntersection(s.Master(), 0); }); }},
    {33507, OutlineRule, [](const SHOWN& s) { Step(s, [&](GLYPH& g) { g.Xor(s.Master(), 0); }); }},
    {33644, JoinRule,
     [](const SHOWN& s) {
       Step(s, [&](GLYPH& g) {
         g.ResetEditState();
         if (g.JoinAll(&s.canvas->m_view, 1)) g.OnOutlineChanged();
       });
     }},
    {33927, OutlineRule, [](const SHOWN& s) { Step(s, [](GLYPH& g) { g.CloseAll(0); }); }},
    {33917, MatchMastersRule,
     [](const SHOWN& s) {
       if (Captured()) return;
       s.SaveUndo();
       const int32_t result = s.glyph->MatchMasters(s.MasterOrZero());
       if (result == 1) s.Changed();
       if (result == 0) AfxMessageBox(kMastersDoNotMatchText, MB_OK);
     }},
    {32906, PasteMaskRule,
     [](const SHOWN& s) {
       Step(s, [](GLYPH& g) {
         g.DeselectAll();
         CONTOUR mask(g.mask->masterCount);
         mask.Copy(g.mask.get());
         mask.SelectAll();
         if (mask.masterCount != g.masterCount) {
           CONTOUR fitted(g.masterCount);
           fitted.CopyFromMaster(&mask, 0);
           g.AppendNodes(&fitted, 0, fitted.nodeCount);
         } else {
           g.AppendNodes(&mask, 0, mask.nodeCount);
         }
         g.OnOutlineChanged();
       });
     }},
    {32907, ClearMaskRule,
     [](const SHOWN& s) {
       if (s.glyph->mask == nullptr) return;
       Step(s, [](GLYPH& g) { g.ClearMask(); });
     }},
    {32846, OutlineRule, [](const SHOWN& s) { Step(s, [&](GLYPH& g) { g.RemoveOverlap(s.MasterOrZero(), 0); }); }},
    {32874, OutlineRule, [](const SHOWN& s) { Step(s, [&](GLYPH& g) { g.AddExtremes(s.MasterOrZero(), 0.2); }); }},
    {32812, DeleteRule, DeleteSelection},
    {32871, DeleteRule, DeleteSelection},
    {32904, CopyToMaskRule, [](const SHOWN& s) { CopyToMask(s, false); }},
    {33625, CopyToMaskRule, [](const SHOWN& s) { CopyToMask(s, true); }},
    {33181, EditMaskRule, [](const SHOWN& s) { ExchangeMask(s, 0); }},
    {33617, EditMaskRule, [](const SHOWN& s) { ExchangeMask(s, 1); }},
    {33182, CopyToMaskRule, CopyToGlobalMask},
    {33187, GlobalMaskSourceRule, CopyMaskToGlobalMask},
    {33186, GlobalMaskRule, ClearGlobalMask},
    {33188, GlobalMaskRule, PasteGlobalMask},
    {33646, Never, nullptr},  // Selection to Component: the font's shifted-outline search
    {33033, Never, nullptr},  // Add Component: the glyph chooser
    {34058, [](const SHOWN& s) { return OutlineRule(s) && s.Master() >= 0; }, ChangeWeight},
    {34054, Never, nullptr},  // Clean Up Paths
    {34063, Never, nullptr},  // Relocate Startpoints
    {33947, Glyph, FindOutline},
    {33736, Never, nullptr},  // custom mark colour: the mark dialog
    {33508, Glyph, [](const SHOWN& s) { SetMarkColour(s, 0); }},    // none
    {33509, Glyph, [](const SHOWN& s) { SetMarkColour(s, 1); }},    // red
    {33510, Glyph, [](const SHOWN& s) { SetMarkColour(s, 170); }},  // blue
    {33511, Glyph, [](const SHOWN& s) { SetMarkColour(s, 80); }},   // green
    {33512, Glyph, [](const SHOWN& s) { SetMarkColour(s, 210); }},  // magenta
    {33513, Glyph, [](const SHOWN& s) { SetMarkColour(s, 130); }},  // cyan
};

const COMMAND* Find(UINT id) {
  for (const COMMAND& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

bool IsMarkCommand(UINT id) { return id >= 34083 && id <= 34085; }

}  // namespace

void SetChangeWeightPrompt(CHANGE_WEIGHT_PROMPT prompt) { weightPrompt = prompt; }
void SetFindOutlinePrompt(FIND_OUTLINE_PROMPT prompt) { findOutlinePrompt = prompt; }

CHANGE_WEIGHT_PROMPT GetChangeWeightPrompt() { return weightPrompt; }

bool IsEditCommand(UINT id) {
  return Find(id) != nullptr || IsMarkCommand(id) || IsClipboardCommand(id) || IsHintToolCommand(id);
}

bool DoEditCommand(CCompleteEditFrame& frame, UINT id) {
  if (DoClipboardCommand(frame, id)) return true;
  if (DoHintToolCommand(frame, id)) return true;
  const SHOWN s(frame);
  if (IsMarkCommand(id)) {
    SetMarks(s, id == 34083 ? kMarkH : kMarkV, id == 34085);
    return true;
  }
  const COMMAND* c = Find(id);
  if (c == nullptr) return false;
  // A command runs only as far as its rule holds now.
  if (c->run != nullptr && c->enabled(s)) c->run(s);
  return true;
}

bool UpdateEditCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui) {
  if (UpdateClipboardCommand(frame, id, ui)) return true;
  if (UpdateHintToolCommand(frame, id, ui)) return true;
  const SHOWN s(frame);
  if (IsMarkCommand(id)) {
    UpdateMarks(s, id, ui);
    return true;
  }
  const COMMAND* c = Find(id);
  if (c == nullptr) return false;
  ui->Enable(c->enabled(s) ? 1 : 0);
  ui->SetCheck((id == 33181 || id == 33617) && s.Ok() && s.glyph->maskEditing ? 1 : 0);
  return true;
}
