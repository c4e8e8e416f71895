// The outline, hint and TrueType actions.
#include "actions/outline/outline_actions.h"

#include <algorithm>
#include <memory>

#include "actions/core/param_text.h"
#include "actions/core/action_info.h"
#include "formats/type1/t1_autohint.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/hinting/tth_interpreter.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "model/outline/contour_orientation.h"
#include "outline/fitting/simplify_path.h"
#include "platform/core/string_table.h"

namespace {

void LinksToHints(GLYPH* glyph) {
  // Does nothing for a glyph without hints.
  if (glyph->hints != nullptr) glyph->hints->ConvertLinksToHints(glyph);
}

int32_t FirstMaster(const GLYPH* glyph, int32_t master) {
  // A negative master means master 0, and a master past the end becomes the last one. For example,
  // 5 with four masters becomes 3.
  return master < 0 ? 0 : std::min(master, glyph->masterCount - 1);
}

// Clamps to the 16-bit range of a SHORTPOINT coordinate.
int16_t Saturated(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The TrueType program steps: an interpreter at 48 pixels per em.
int32_t RunTrueTypeStep(GLYPH* glyph, FONT* font, int32_t type) {
  // Needs a font. Autohinting is refused when the glyph reports presence bit 0x20.
  if (font == nullptr) return 0;
  if (type == kActionTTAutohint && glyph->Present(0x20)) return 0;
  TTH_INTERPRETER tth(glyph, font);
  // The size is set before the program is built or loaded.
  tth.SetPPM(48);
  // Autohinting builds a new program from the links using the global options. The other two steps
  // load the glyph's existing program and reassign either its stems or its zones.
  if (type == kActionTTAutohint) {
    tth.BuildFromLinks(GlobalOptions().TTHHintingOptions);
  } else {
    tth.LoadProgram(glyph);
    if (type == kActionTTReassign) tth.ReassignStems();
    else tth.ReassignZones();
  }
  // The program is saved into the glyph before the interpreter's commands are deleted.
  tth.SaveProgram(glyph);
  tth.DeleteCommands();
  return 1;
}

// Make Master: the requested master rebuilt from the others.
int32_t MakeMaster(GLYPH* glyph, FONT* font, int32_t master) {
  // Needs a font and at least two masters.
  if (font == nullptr || glyph->masterCount < 2) return 0;
  if (glyph->masterCount == 2) {
    // With two masters, the other master is copied to all of them. For example, asking for master
    // 0 copies master 1.
    glyph->CopyMasterToAll(master == 0 ? 1 : 0);
    return 1;
  }
  // Three masters, or more than four, are reported as done without any change.
  if (glyph->masterCount != 4) return 1;
  if (master < 0 || master >= 4) return 0;
  const int32_t a = OppositeMaster(master, 4);
  if (a < 0) return 0;
  int32_t b = -1, c = -1;
  // b and c are the two masters left besides the requested one and its opposite. For master 0: a =
  // 3, b = 1 and c = 2.
  for (int32_t i = 0; i < 4; ++i) {
    if (i == master || i == a) continue;
    if (b < 0) b = i;
    else if (c < 0) c = i;
  }
  // The missing corner of a parallelogram is b + c - a, saturated to 16 bits. For example, b.x
  // 100, c.x 300 and a.x 250 give 150.
  auto corner = [&](SHORTPOINT pb, SHORTPOINT pc, SHORTPOINT pa) {
    return SHORTPOINT(Saturated(pb.x + pc.x - pa.x), Saturated(pb.y + pc.y - pa.y));
  };
  const int32_t n = glyph->masterCount;
  for (int32_t i = 0; i < glyph->nodeCount; ++i) {
    NODE* node = glyph->GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); ++j)
      node->Point(n, j, master) = corner(node->Point(n, j, b), node->Point(n, j, c), node->Point(n, j, a));
  }
  // The advance is rebuilt by the same rule as the points.
  glyph->advance[master] = corner(glyph->advance[b], glyph->advance[c], glyph->advance[a]);
  // Called once, after every point and the advance have been rewritten.
  glyph->OnOutlineChanged();
  return 1;
}

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

}  // namespace

int32_t OppositeMaster(int32_t m, int32_t masterCount) {
  // Master i sits at the corner whose coordinate on axis k is bit k of i.
  for (int32_t a = 0; a < masterCount; ++a) {
    if (a == m) continue;
    // Counts how many of the two low bits differ between a and m; the first master that differs in
    // both is returned. For m = 1 with four masters: 0 differs in one bit, and 2 differs in both,
    // so 2 is returned. With two masters, no master differs in both bits, so the result is -1.
    const int32_t d = ((a & 1) != (m & 1) ? 1 : 0) + ((a & 2) != (m & 2) ? 1 : 0);
    if (d == 2) return a;
  }
  return -1;
}

// ---- Actions without parameters ----

ACTION_SIMPLE::ACTION_SIMPLE(int32_t typeId, CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  const ACTION_INFO* info = FindActionInfo(typeId);
  // When the type is not found, Init is not called.
  if (info != nullptr) Init(info->type, info->group, info->pageTemplate, info->nameId, info->descriptionId);
}

int32_t ACTION_SIMPLE::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  // Without a glyph, only the links and hints conversions report success.
  if (glyph == nullptr) return type == kActionToLinks || type == kActionToHints ? 1 : 0;
  if (master >= glyph->masterCount) return 0;
  int32_t first = 0, last = 0;
  // The return value is not checked; first and last start at 0.
  ActionMasterRange(glyph, master, first, last);
  switch (type) {
    case kActionAutohint: {
      // Needs at least two nodes. The hinter flags always hold 0xC, with bit 0 added when the
      // global engine option is 1.
      if (glyph->nodeCount < 2) return 0;
      CAutoHint hinter(0xC | (GlobalOptions().AutohintingEngine == 1 ? 1 : 0), font);
      hinter.Run(master, glyph);
      return 1;
    }
    case kActionTTAutohint:
    case kActionTTReassign:
    case kActionTTReassignZones:
      return RunTrueTypeStep(glyph, font, type);
    case kActionAutoreplace: {
      // Refused unless the glyph reports at least one of these presence bits.
      if (!glyph->Present(0x2 | 0x4 | 0x100 | 0x200)) return 0;
      NODE_INDEX_SCOPE index(glyph);
      glyph->AutoReplaceHints();
      glyph->UpdateHintStatus();
      return 1;
    }
    case kActionToLinks:
      if (glyph->hints != nullptr) {
        glyph->hints->ConvertHintsToLinks(glyph, 0, 0, -1);
        glyph->UpdateHintStatus();
      }
      // Reports success even for a glyph without hints.
      return 1;
    case kActionToHints:
      if (glyph->hints != nullptr) {
        LinksToHints(glyph);
        glyph->UpdateHintStatus();
      }
      return 1;
    case kActionDecompose:
      if (font == nullptr) return 0;
      // While the mask is being edited, nothing is decomposed, but the action still reports
      // success.
      if (!glyph->maskEditing) glyph->Decompose(font->glyphs, 7);
      return 1;
    case kActionConvert3:
      // Links are turned into hints before the curve type changes.
      LinksToHints(glyph);
      glyph->ConvertToCurves();
      return 1;
    case kActionConvert2:
      LinksToHints(glyph);
      glyph->ConvertToSplines();
      return 1;
    case kActionAlignment:
      for (int32_t m = first; m <= last; ++m) {
        // A viewport built for master m is what tells CheckConnection which master to check.
        const VIEWPORT view(m, nullptr, 0, nullptr, 0, 0);
        glyph->CheckConnection(&view);
      }
      return 1;
    case kActionExtremes:
      // OnOutlineChanged is called before the extremes are added in each master.
      glyph->OnOutlineChanged();
      LinksToHints(glyph);
      for (int32_t m = first; m <= last; ++m) glyph->AddExtremes(m, 0.2);
      return 1;
    case kActionOverlap:
      // A code from the engine leaves the glyph as it was: refused.
      return glyph->RemoveOverlap(FirstMaster(glyph, master), 4096) == 0 ? 1 : 0;
    case kActionMakeLayer:
      return MakeMaster(glyph, font, master);
    case kActionDropTTH:
      // Needs a font and at least one of the two presence bits; the glyph's caches are then freed.
      if (font == nullptr || !glyph->Present(0x1000 | 0x2000)) return 0;
      glyph->FreeCaches();
      return 1;
    default:
      // Unknown types are refused.
      return 0;
  }
}

// ---- Remove hints and guides ----

ACTION_REMOVE::ACTION_REMOVE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionRemove, kActionGroupHints, 533, 1056, 1057);
}

// The font and master are not used; hints and guides are removed from the glyph as a whole.
int32_t ACTION_REMOVE::Apply(GLYPH* glyph, FONT*, int32_t) {
  if (glyph == nullptr) return 0;
  if (GLYPH_HINTS* h = glyph->hints.get()) {
    // Arrays that were never created are skipped.
    auto clear = [](auto& array) {
      if (array != nullptr) array->RemoveAll();
    };
    // Links are removed only together with the hints of their direction. The replace table is
    // cleared when either direction is removed.
    if (flags & kRemoveHorizontalHints) {
      clear(h->horizontalHints);
      if (flags & kRemoveLinks) clear(h->horizontalLinks);
      h->ClearReplaceTable();
    }
    if (flags & kRemoveVerticalHints) {
      clear(h->verticalHints);
      if (flags & kRemoveLinks) clear(h->verticalLinks);
      h->ClearReplaceTable();
    }
    glyph->UpdateHintStatus();
  }
  if (GLYPH_GUIDES* g = glyph->guides.get()) {
    // Guides are deleted one at a time from the last index, until the array is empty or absent.
    if (flags & kRemoveHorizontalGuides)
      while (g->horizontalGuides != nullptr && g->horizontalGuides->count > 0)
        g->DeleteHorizontal(g->horizontalGuides->count - 1);
    if (flags & kRemoveVerticalGuides)
      while (g->verticalGuides != nullptr && g->verticalGuides->count > 0) g->DeleteVertical(g->verticalGuides->count - 1);
  }
  return 1;
}

void ACTION_REMOVE::Describe(std::string& out) {
  ReadPageBack();
  // The hint letter comes from the two low bits and the guide letter from bits 4 and 5. For
  // example, the value 3 gives 'B' and 0 gives 'N'.
  const char hints = "NHVB"[flags & 3];
  const char guides = "NHVB"[(flags >> 4) & 3];
  out = name + " [";
  out += hints;
  if (flags & kRemoveLinks) out += 'L';
  out += ' ';
  out += guides;
  out += ']';
}

void ACTION_REMOVE::PageToParams() {
  if (PAGE_REMOVE* v = PageValues<PAGE_REMOVE>())
    flags = uint16_t((v->horizontalHints ? kRemoveHorizontalHints : 0) | (v->verticalHints ? kRemoveVerticalHints : 0) |
                     (v->links ? kRemoveLinks : 0) | (v->horizontalGuides ? kRemoveHorizontalGuides : 0) |
                     (v->verticalGuides ? kRemoveVerticalGuides : 0));
}

void ACTION_REMOVE::ParamsToPage() {
  if (PAGE_REMOVE* v = PageValues<PAGE_REMOVE>())
    *v = PAGE_REMOVE{(flags & kRemoveHorizontalHints) != 0, (flags & kRemoveVerticalHints) != 0,
                     (flags & kRemoveLinks) != 0, (flags & kRemoveHorizontalGuides) != 0,
                     (flags & kRemoveVerticalGuides) != 0};
}

void ACTION_REMOVE::ParseParams(const char* text) {
  SCANNED_FIELD f[1];
  if (ScanFields(text, "x", f) != 1) return;
  // Only the bits in 0x37 are kept, so "00FF" becomes 0x37.
  flags = uint16_t(f[0].i & 0x37);
}

// Written as four uppercase hex digits, for example 0x13 as "0013", and read back by the 'x'
// field.
std::string ACTION_REMOVE::FormatParams() const { return FormatFields("%.4X", {int32_t(flags)}); }

// ---- Contour direction ----

ACTION_REVERSE_ALL::ACTION_REVERSE_ALL(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionReverseAll, kActionGroupContour, 561, 1000, 1001);
}

int32_t ACTION_REVERSE_ALL::Apply(GLYPH* glyph, FONT*, int32_t) {
  if (glyph == nullptr) return 0;
  // Direction 0 reverses every contour. Direction 1 passes 1 to CorrectContourDirections; any
  // other value passes 0.
  if (direction == 0) glyph->ReverseAll();
  else CorrectContourDirections(glyph, direction == 1 ? 1 : 0);
  glyph->FreeHintedCache();
  return 1;
}

void ACTION_REVERSE_ALL::Describe(std::string& out) {
  ReadPageBack();
  out = name + " [";
  // Directions outside 0..2 give empty brackets.
  if (direction == 0) out += "N";
  else if (direction == 1) out += "TT";
  else if (direction == 2) out += "T1";
  out += "]";
}

void ACTION_REVERSE_ALL::PageToParams() {
  if (PAGE_REVERSE* v = PageValues<PAGE_REVERSE>())
    if (v->button >= 0 && v->button <= 2) direction = 2 - v->button;
}

void ACTION_REVERSE_ALL::ParamsToPage() {
  // Directions outside 0..2 select no button (-1).
  if (PAGE_REVERSE* v = PageValues<PAGE_REVERSE>()) v->button = direction >= 0 && direction <= 2 ? 2 - direction : -1;
}

void ACTION_REVERSE_ALL::ParseParams(const char* text) {
  SCANNED_FIELD f[1];
  if (ScanFields(text, "d", f) != 1) return;
  // The text is written in hexadecimal and read in decimal: only the
  // values 0 to 9 read back as written, so others are held there.
  direction = std::clamp(f[0].i, 0, 9);
}

// For example, direction 2 is written as "0002" and read back as decimal 2.
std::string ACTION_REVERSE_ALL::FormatParams() const { return FormatFields("%.4X", {direction}); }

// ---- Optimize ----

ACTION_OPTIMIZE::ACTION_OPTIMIZE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionOptimize, kActionGroupContour, 27284, 1082, 1083);
}

int32_t ACTION_OPTIMIZE::Apply(GLYPH*, FONT*, int32_t) { return 0; }

void ACTION_OPTIMIZE::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1085), {simplify, align});
}

void ACTION_OPTIMIZE::PageToParams() {
  if (PAGE_OPTIMIZE* v = PageValues<PAGE_OPTIMIZE>()) {
    // Values from the page are clamped to 0..4, the same as ParseParams.
    simplify = std::clamp(v->simplify, 0, 4);
    align = std::clamp(v->align, 0, 4);
  }
}

void ACTION_OPTIMIZE::ParamsToPage() {
  if (PAGE_OPTIMIZE* v = PageValues<PAGE_OPTIMIZE>()) *v = PAGE_OPTIMIZE{simplify, align};
}

void ACTION_OPTIMIZE::ParseParams(const char* text) {
  SCANNED_FIELD f[2];
  // Anything other than two fields leaves both values as they were.
  if (ScanFields(text, "dd", f) != 2) return;
  simplify = std::clamp(f[0].i, 0, 4);
  align = std::clamp(f[1].i, 0, 4);
}

std::string ACTION_OPTIMIZE::FormatParams() const { return FormatFields("%d %d", {simplify, align}); }

// ---- Clean up paths ----

ACTION_CLEANUP::ACTION_CLEANUP(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  // Init gets zero string ids, so the name and description are set directly afterward.
  Init(kActionCleanup, kActionGroupContour, 27473, 0, 0);
  name = "Clean Up";
  description = "Clean Up Paths";
}

int32_t ACTION_CLEANUP::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  // The font is needed for its units per em.
  if (glyph == nullptr || font == nullptr || master >= glyph->masterCount) return 0;
  NODE_INDEX_SCOPE index(glyph);
  GLYPH_HINTS* hints = glyph->hints.get();
  // Begin and End bracket the rewrite; End runs even when simplifying returns nothing.
  if (hints != nullptr) hints->BeginLinksAsHints(glyph);
  // Spline nodes are turned into curves before the path is simplified.
  if (glyph->HasSplineNodes()) glyph->ConvertToCurves();
  // The level is clamped to 1..5 again here, and the first master is clamped into range.
  std::unique_ptr<CONTOUR> result = SimplifyPath(*glyph, simplify != 0, extremes != 0, std::clamp(level, 1, 5),
                                                 font->info.upm, FirstMaster(glyph, master));
  // The outline is replaced only when a contour comes back; the action reports 1 either way.
  if (result != nullptr) {
    glyph->OnOutlineChanged();
    glyph->CopyFromMaster(result.get(), 0);
  }
  if (hints != nullptr) hints->EndLinksAsHints(glyph);
  return 1;
}

void ACTION_CLEANUP::Describe(std::string& out) {
  ReadPageBack();
  // Shows 'E' when extremes are added, and a level of 0 when simplifying is off.
  out = FormatFields(Text(56176), {int32_t(extremes ? 'E' : ' '), simplify ? level : 0});
}

void ACTION_CLEANUP::PageToParams() {
  if (PAGE_CLEANUP* v = PageValues<PAGE_CLEANUP>()) {
    extremes = v->extremes != 0;
    simplify = v->simplify != 0;
    level = std::clamp(v->level, 1, 5);
  }
}

void ACTION_CLEANUP::ParamsToPage() {
  if (PAGE_CLEANUP* v = PageValues<PAGE_CLEANUP>()) *v = PAGE_CLEANUP{extremes, simplify, level};
}

void ACTION_CLEANUP::ParseParams(const char* text) {
  SCANNED_FIELD f[2];
  if (ScanFields(text, "dd", f) != 2) return;
  extremes = f[0].i != 0;
  // The second field carries both the switch and the level. Zero or less turns simplifying off and
  // keeps the old level. For example, "1 3" sets extremes on with level 3, and "0 9" sets level 5.
  simplify = f[1].i > 0 ? 1 : 0;
  if (simplify) level = std::clamp(f[1].i, 1, 5);
}

// Writes the level, or 0 when simplifying is off, in the form ParseParams reads.
std::string ACTION_CLEANUP::FormatParams() const { return FormatFields("%d %d", {extremes, simplify ? level : 0}); }
