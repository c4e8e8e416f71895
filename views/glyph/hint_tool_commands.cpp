// The glyph window's hint, guide and link commands, the commands that
// toggle a tool over the edit tool, the background image's removal and the
// glyph's item commands (empty the glyph, add an anchor, the property
// panel's pages, the glyph rendered into its background), as one table of id, enable rule and action. A tool
// command stays disabled while tools/ has not installed its maker
// (frame_tool_hooks.h); commands whose work comes later (printing, EPS,
// tracing, the canvas and glyph notes) are in the table and stay disabled.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "formats/type1/t1_autohint.h"
#include "model/glyph/anchors.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/cursors.h"
#include "ui/note_dlg.h"
#include "views/glyph/background_clipboard.h"
#include "views/glyph/edit_command_support.h"
#include "views/glyph/edit_commands.h"
#include "views/glyph/frame_tool_hooks.h"
#include "views/glyph/guide_tool_hooks.h"
#include "views/glyph/note_window.h"
#include "views/glyph/tool.h"

using namespace edit_commands;

namespace {

constexpr uint32_t kLockHints = 0x1;
constexpr uint32_t kLockGuides = 0x2;
constexpr uint32_t kLayerAnchors = 0x800000;
constexpr int32_t kKindHintReplace = 12;
constexpr int32_t kKindTrueType = 15;
constexpr int32_t kKindBitmap = 19;

// ---- The rules' parts ----

bool Glyph(const SHOWN& s) { return s.Ok(); }
bool Never(const SHOWN&) { return false; }
bool Nodes(const SHOWN& s) { return s.Ok() && s.glyph->nodeCount > 0; }
bool Unlocked(const SHOWN& s) { return s.Ok() && !s.Locked(kLockOutline); }
bool MaskNotEdited(const SHOWN& s) { return s.Ok() && !s.glyph->maskEditing; }
bool HintsFree(const SHOWN& s) { return MaskNotEdited(s) && !s.Locked(kLockHints); }
bool Present(const SHOWN& s, uint32_t kinds) { return s.Ok() && s.glyph->Present(kinds) != 0; }
bool HasImage(const SHOWN& s) { return s.Ok() && s.glyph->image.IsPresent(); }
bool EditChoice(const SHOWN& s) { return s.canvas != nullptr && s.canvas->m_toolChoice == 1; }

// ---- Hints and guides ----

bool RemoveHintsRule(const SHOWN& s, uint32_t kinds) { return HintsFree(s) && Present(s, kinds); }

// Removes the hints and links of the directions (bit 1 horizontal, bit 2
// vertical); the replacement table goes with either.
void RemoveHints(const SHOWN& s, int32_t directions) {
  if (Captured() || directions == 0 || s.glyph->hints == nullptr) return;
  GLYPH& g = *s.glyph;
  GLYPH_HINTS& h = *g.hints;
  s.SaveUndo();
  for (int32_t direction = 1; direction <= 2; direction++) {
    if ((directions & direction) == 0) continue;
    const uint32_t hintBit = direction == 1 ? 0x2 : 0x4, linkBit = direction == 1 ? 0x100 : 0x200;
    if (g.Present(hintBit)) {
      h.ClearReplaceTable();
      h.Hints(direction)->RemoveAll();
    }
    if (g.Present(linkBit)) {
      h.ClearReplaceTable();
      (direction == 1 ? h.horizontalLinks : h.verticalLinks).reset();
    }
  }
  g.UpdateHintStatus();
  s.Changed();
}

bool RemoveGuidesRule(const SHOWN& s, uint32_t kinds) { return s.Ok() && !s.Locked(kLockGuides) && Present(s, kinds); }

// Empties the glyph's own guides of the directions, each with its extra
// record (name, colour); the font's guides stay.
void RemoveGuides(const SHOWN& s, int32_t directions) {
  if (Captured() || directions == 0 || s.glyph->guides == nullptr) return;
  GLYPH_GUIDES& guides = *s.glyph->guides;
  bool any = false;
  for (int32_t direction = 1; direction <= 2; direction++)
    if ((directions & direction) != 0 && guides.Guides(direction)->count > 0) any = true;
  if (!any) return;
  s.SaveUndo();
  for (int32_t i = guides.Guides(1)->count - 1; (directions & 1) != 0 && i >= 0; i--) guides.DeleteHorizontal(i);
  for (int32_t i = guides.Guides(2)->count - 1; (directions & 2) != 0 && i >= 0; i--) guides.DeleteVertical(i);
  s.Changed();
}

void Autohint(const SHOWN& s) {
  if (Captured()) return;
  s.SaveUndo();
  BeginWaitCursor();
  {
    CAutoHint hinter(0x4 | 0x8 | (GlobalOptions().AutohintingEngine == 1 ? 1 : 0), s.font);
    hinter.Run(s.MasterOrZero(), s.glyph, s.font != nullptr ? s.font->info.upm : 1000);
  }
  EndWaitCursor();
  s.Changed();
}

void AutoReplace(const SHOWN& s) {
  if (Captured()) return;
  s.SaveUndo();
  s.glyph->BuildIndex();
  s.glyph->AutoReplaceHints();
  s.glyph->UpdateHintStatus();
  s.Changed();
}

bool HintsToLinksRule(const SHOWN& s) { return HintsFree(s) && Nodes(s) && Present(s, 0x6); }
bool LinksToHintsRule(const SHOWN& s) { return HintsFree(s) && Present(s, 0x300); }

void ConvertHints(const SHOWN& s, bool toLinks) {
  if (Captured() || s.glyph->hints == nullptr) return;
  s.SaveUndo();
  if (toLinks) s.glyph->hints->ConvertHintsToLinks(s.glyph, 0, 0, -1);
  else s.glyph->hints->ConvertLinksToHints(s.glyph);
  s.glyph->UpdateHintStatus();
  s.Changed();
}

bool NewLinkRule(const SHOWN& s) {
  return HintsFree(s) && Nodes(s) && (s.ToolKind() == 0 || s.ToolKind() == kKindHintReplace);
}

// ---- Tools ----

using MAKER = TOOL* (*)(CEditWnd*, TOOL*);

// Switches the tool of `kind` on or off: the same command again returns to
// the edit tool (the TrueType and hint-replacement tools are finished
// instead); another tool of a non-zero kind is finished first. The
// TrueType and hint-replacement tools stand on a fresh edit tool.
void ToggleTool(const SHOWN& s, int32_t kind, MAKER make) {
  CEditWnd* canvas = s.canvas;
  const bool finishOwn = kind == kKindTrueType || kind == kKindHintReplace;
  if (make == nullptr) return;
  if (s.ToolKind() == kind) {
    if (finishOwn) canvas->m_tool->Finish();
    else s.frame.SelectEditTool(-1);
    return;
  }
  if (canvas->m_tool != nullptr && s.ToolKind() != 0) canvas->m_tool->Finish();
  if (finishOwn) s.frame.SelectEditTool(-1);
  // A maker that makes nothing leaves the chain as it was.
  if (TOOL* made = make(canvas, canvas->m_tool)) canvas->m_tool = made;
  if (finishOwn && canvas->m_tool != nullptr) canvas->m_tool->OnGlyphChanged();
  s.frame.TellToolKind();
}

struct TOOL_COMMAND {
  UINT id;
  int32_t kind;
  MAKER FRAME_TOOL_HOOKS::*maker;
  bool (*enabled)(const SHOWN&);
};

bool TwoNodes(const SHOWN& s) { return Unlocked(s) && s.glyph->nodeCount >= 2; }
bool EditOutline(const SHOWN& s) { return EditChoice(s) && Unlocked(s) && Nodes(s); }
bool TransformRule(const SHOWN& s) { return EditOutline(s) && s.glyph->CountSelected(nullptr) != 1; }
bool CompositeRule(const SHOWN& s) {
  return s.Ok() && !s.Locked(kLockComponents) && s.glyph->components != nullptr && s.glyph->components->count > 0 &&
         MaskNotEdited(s) && s.ToolKind() == 0;
}

const TOOL_COMMAND kToolCommands[] = {
    {32822, kKindHintReplace, &FRAME_TOOL_HOOKS::makeHintReplace, MaskNotEdited},
    {32830, 13, &FRAME_TOOL_HOOKS::makeTransform, TransformRule},
    {32918, 17, &FRAME_TOOL_HOOKS::makeInterpolate, EditOutline},
    {32831, kKindTrueType, &FRAME_TOOL_HOOKS::makeTrueType, MaskNotEdited},
    {32987, kKindBitmap, &FRAME_TOOL_HOOKS::makeBitmap, HasImage},
    {32994, 20, &FRAME_TOOL_HOOKS::makeEnvelope, TwoNodes},
    {33046, 21, &FRAME_TOOL_HOOKS::makeSimplify, TwoNodes},
    {33048, 22, &FRAME_TOOL_HOOKS::makeMoveNode, TwoNodes},
    {33169, 4, &FRAME_TOOL_HOOKS::makeComposite, CompositeRule},
};

const TOOL_COMMAND* FindTool(UINT id) {
  for (const TOOL_COMMAND& t : kToolCommands)
    if (t.id == id) return &t;
  return nullptr;
}

void RemoveBackground(const SHOWN& s) {
  if (Captured() || !s.glyph->image.IsPresent()) return;
  if (s.ToolKind() == kKindBitmap) s.frame.SelectEditTool(-1);
  s.SaveUndo();
  s.glyph->DeleteImage();
  s.Changed();
}

// Create (background): the glyph rasterised at BitmapSize pixels per em
// becomes its background image, and the Background layer shows it.
void RenderBackground(const SHOWN& s) {
  if (Captured() || s.font == nullptr || s.font->info.upm <= 0) return;
  s.SaveUndo();
  s.canvas->m_rasterizer.SetGlyph(s.glyph);
  s.canvas->m_rasterizer.Rasterize(s.canvas->m_view, GlobalOptions().BitmapSize, s.font->glyphs, s.font->info.upm);
  s.frame.SetViewFlag(1, kLayerBackgroundImage);
  s.Changed();
}

// ---- The glyph's items ----

// Create Glyphs: the glyph emptied, its master count and name kept.
void EmptyGlyph(const SHOWN& s) {
  if (Captured()) return;
  GLYPH& g = *s.glyph;
  s.SaveUndo();
  const int32_t masters = g.masterCount;
  const std::string name = g.name != nullptr ? std::string(g.name).substr(0, 254) : std::string();
  g.FreeParts();
  g.InitFields(masters);
  g.SetNote(nullptr);
  g.SetName(name.c_str(), 0);
  s.frame.FitView();
  s.Changed();
}

// Add Glyph Note: the canvas's glyph-note editor.
void AddGlyphNote(const SHOWN& s) {
  if (!Captured()) EditGlyphNote(*s.canvas, 0);
}

// A nameless anchor where the last right press was, in every master, its
// name then asked for in place.
void AddAnchor(const SHOWN& s) {
  if (Captured()) return;
  GLYPH& g = *s.glyph;
  s.SaveUndo();
  if (g.anchors == nullptr) g.anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  anchor.positions[0] = {s.canvas->m_clickPoint.x, s.canvas->m_clickPoint.y};
  anchor.SetFromMaster(0, nullptr);
  g.anchors->anchors.Append(&anchor, 1);
  const int32_t index = g.anchors->anchors.count - 1;
  const uint32_t layers = uint32_t(GlobalOptions().PaintStyleEx);
  if ((layers & kLayerAnchors) == 0) ToMain(QVFRAME_SETSTATE, 16, LPARAM(layers | kLayerAnchors));
  s.Changed();
  s.canvas->EditAnchorName(index);
  ToMain(QVFRAME_NOTIFY, 2015, reinterpret_cast<LPARAM>(&s.frame));
}

void ShowPage(const SHOWN& s, WPARAM page) { SendMessage(s.frame.GetSafeHwnd(), QVPROPERTIES_SHOW, page, 0); }

// ---- The table ----

struct COMMAND {
  UINT id;
  bool (*enabled)(const SHOWN&);
  void (*run)(const SHOWN&);
};

const COMMAND kCommands[] = {
    {32815, [](const SHOWN& s) { return RemoveHintsRule(s, 0x306); }, [](const SHOWN& s) { RemoveHints(s, 3); }},
    {32896, [](const SHOWN& s) { return RemoveHintsRule(s, 0x102); }, [](const SHOWN& s) { RemoveHints(s, 1); }},
    {32897, [](const SHOWN& s) { return RemoveHintsRule(s, 0x204); }, [](const SHOWN& s) { RemoveHints(s, 2); }},
    {32898, [](const SHOWN& s) { return RemoveGuidesRule(s, 0x18); }, [](const SHOWN& s) { RemoveGuides(s, 3); }},
    {32899, [](const SHOWN& s) { return RemoveGuidesRule(s, 0x8); }, [](const SHOWN& s) { RemoveGuides(s, 1); }},
    {32900, [](const SHOWN& s) { return RemoveGuidesRule(s, 0x10); }, [](const SHOWN& s) { RemoveGuides(s, 2); }},
    {32816, HintsFree, Autohint},
    {33079, [](const SHOWN& s) { return HintsFree(s) && Present(s, 0x306); }, AutoReplace},
    {32960, HintsToLinksRule, [](const SHOWN& s) { ConvertHints(s, true); }},
    {32961, LinksToHintsRule, [](const SHOWN& s) { ConvertHints(s, false); }},
    {ID_ADD_HORIZONTAL_LINK, NewLinkRule,
     [](const SHOWN& s) {
       if (GuideToolHooks().newLink != nullptr) GuideToolHooks().newLink(&s.frame, 1);
     }},
    {ID_ADD_VERTICAL_LINK, NewLinkRule,
     [](const SHOWN& s) {
       if (GuideToolHooks().newLink != nullptr) GuideToolHooks().newLink(&s.frame, 2);
     }},
    {32989, HasImage, RemoveBackground},
    {33042, Never, nullptr},  // Trace: the tracer
    {32988, [](const SHOWN& s) { return s.Ok() && s.font != nullptr && s.font->info.upm > 0; }, RenderBackground},
    {33040, Never, nullptr},  // Import background: the image storage
    {33041, Never, nullptr},  // Export background: the image storage
    {33045, HasImage,
     [](const SHOWN& s) { CopyImageToClipboard(s.frame.GetSafeHwnd(), s.glyph->image); }},
    {33925, Never, nullptr},  // Trace Pixels: the pixel tracer
    {57607, Never, nullptr},  // Print: printing
    {32880, Never, nullptr},  // Import EPS: the EPS reader
    {32881, Never, nullptr},  // Export EPS: the EPS writer
    {32884, Glyph, EmptyGlyph},
    {34091, Glyph, [](const SHOWN& s) {
       if (!Captured()) s.canvas->NewCanvasNote();
     }},
    {33265, Glyph, AddGlyphNote},
    {33532, Glyph, AddAnchor},
    {33583, [](const SHOWN& s) { return s.Ok() && s.glyph->HasSelection() != 0; },
     [](const SHOWN& s) { ShowPage(s, 11); }},
    {33660, Glyph, [](const SHOWN& s) { ShowPage(s, 7); }},
};

const COMMAND* Find(UINT id) {
  for (const COMMAND& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace

bool IsHintToolCommand(UINT id) { return Find(id) != nullptr || FindTool(id) != nullptr; }

bool DoHintToolCommand(CCompleteEditFrame& frame, UINT id) {
  const SHOWN s(frame);
  if (const TOOL_COMMAND* t = FindTool(id)) {
    const MAKER make = FrameToolHooks().*(t->maker);
    if (s.Ok() && make != nullptr && t->enabled(s)) ToggleTool(s, t->kind, make);
    return true;
  }
  const COMMAND* c = Find(id);
  if (c == nullptr) return false;
  if (c->run != nullptr && c->enabled(s)) c->run(s);
  return true;
}

bool UpdateHintToolCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui) {
  const SHOWN s(frame);
  if (const TOOL_COMMAND* t = FindTool(id)) {
    const bool made = FrameToolHooks().*(t->maker) != nullptr;
    ui->Enable(s.Ok() && made && t->enabled(s) ? 1 : 0);
    ui->SetCheck(s.Ok() && s.ToolKind() == t->kind ? 1 : 0);
    return true;
  }
  const COMMAND* c = Find(id);
  if (c == nullptr) return false;
  ui->Enable(c->enabled(s) ? 1 : 0);
  ui->SetCheck(0);
  return true;
}
