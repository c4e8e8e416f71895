/*
 * Binds the glyph window's canvas to a font and a glyph index, and keeps everything around it in
 * step. ShowGlyph is the central path: it notifies the canvas's tool chain, points the rasterizer
 * at the glyph, rebuilds the group and neighbour lists and tells the main window. ShowCell and
 * SetFont map cells and fonts onto that path, then fit the view and retitle the frame. The view,
 * snap and lock words live in the canvas and are copied into the global options whenever they are
 * set. Commands reach the current tool before the base frame, and the font and glyph notifications
 * renumber or refresh the shown glyph, or destroy the frame when that glyph is gone.
 */
#include "views/glyph/frame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/data/encoding.h"
#include "model/font/font_info.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/system_metrics.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_tool_hooks.h"
#include "views/glyph/glyphs_bar.h"
#include "views/glyph/note_window.h"
#include "views/glyph/tool.h"

namespace {

// String-table ids for the title's joining text, the fallback for a font without a name, and the
// tool dialog bar's default caption.
constexpr uint32_t kStringFrom = 59269;
constexpr uint32_t kStringUnnamedFont = 59270;
constexpr uint32_t kStringTool = 59271;
// View flags the frame reads.
constexpr uint32_t kViewGroup = 0x4000;
constexpr uint32_t kViewNeighbors = 0x8000;
constexpr uint32_t kViewAudit = 0x400000;
// View flags a stored copy leaves out (the temporary edit tool's).
constexpr uint32_t kViewTransient = 0x1000000 | 0x200;

// Walks from the given tool back through each previous link, so element 0 is the top tool and the
// last element the oldest; a null top gives an empty vector.
std::vector<TOOL*> ToolChain(TOOL* top) {
  std::vector<TOOL*> chain;
  for (TOOL* t = top; t != nullptr; t = t->previous) chain.push_back(t);
  return chain;
}

// Whether the glyph places the glyph of that index as a component.
bool UsesComponent(const GLYPH* glyph, int32_t index) {
  // A null glyph or a negative index gives false, so callers may pass -1 neighbour or glyph
  // indices unchecked.
  return glyph != nullptr && index >= 0 && glyph->HasComponentOf(index);
}

}  // namespace

// QVGLYPH_UPDATE and QVGLYPH_BATCHITEM share one handler; the remap and delete handlers are
// virtual, so a subclass can do its own work before calling these.
BEGIN_MESSAGE_MAP(CEditFrame, CQVMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_MESSAGE(QVFONT_REPLACED, OnFontReplaced)
  ON_MESSAGE(QVGLYPH_CHANGED, OnGlyphChangedMessage)
  ON_MESSAGE(QVGLYPH_UPDATE, OnGlyphUpdate)
  ON_MESSAGE(QVGLYPH_BATCHITEM, OnGlyphUpdate)
  ON_MESSAGE(QVGLYPH_NAMECHANGED, OnGlyphNameChanged)
  ON_MESSAGE(QVGLYPH_MOVED, OnGlyphMoved)
  ON_MESSAGE(QVGLYPH_REMAP, OnGlyphRemap)
  ON_MESSAGE(QVGLYPH_DELETED, OnGlyphDeleted)
  ON_MESSAGE(QVTOOLDLG_SHOW, OnToolDialogShow)
  ON_MESSAGE(QVTOOLDLG_HIDE, OnToolDialogHide)
  ON_MESSAGE(QVTOOLDLG_VISIBLE, OnToolDialogVisible)
END_MESSAGE_MAP()

CEditFrame::CEditFrame() : m_zoomMode(GlobalOptions().EditZoomMode) {}

CEditFrame::~CEditFrame() = default;

// Gives 0 when there is no main window, which a caller cannot tell apart from a handler that
// answered 0.
LRESULT CEditFrame::ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

// Creation fails with -1 when the base fails or when the virtual CanCreate refuses; the minimum
// size is set before that check.
int32_t CEditFrame::OnCreate(CREATESTRUCT* create) {
  if (CQVMDIChildWnd::OnCreate(create) == -1) return -1;
  SetMinimumSize(100, 150);
  return CanCreate() ? 0 : -1;
}

// ---- Queries ----

bool CEditFrame::HasGlyph() const { return m_canvas != nullptr && m_canvas->HasGlyph(); }

// The font maps the shown glyph index to its cell; GlyphToCell may itself give -1 for a glyph that
// no cell shows.
int32_t CEditFrame::CurrentCell() const {
  if (!HasGlyph()) return -1;
  return m_canvas->m_font->GlyphToCell(m_canvas->m_glyphIndex);
}

// Undo history is kept per glyph index in the font's undo buffer, so the answer changes with the
// shown glyph; a missing canvas, font or buffer gives false.
bool CEditFrame::CanUndo() const {
  if (m_canvas == nullptr || m_canvas->m_font == nullptr || m_canvas->m_font->undo == nullptr) return false;
  return m_canvas->m_font->undo->CanUndo(m_canvas->m_glyphIndex);
}

bool CEditFrame::CanRedo() const {
  if (m_canvas == nullptr || m_canvas->m_font == nullptr || m_canvas->m_font->undo == nullptr) return false;
  return m_canvas->m_font->undo->CanRedo(m_canvas->m_glyphIndex);
}

// Each test is true when any one of the given bits is set in its word; with no canvas all three
// are false.
bool CEditFrame::TestViewFlag(uint32_t bits) const { return m_canvas != nullptr && (m_canvas->m_view.layers & bits) != 0; }
bool CEditFrame::TestSnapFlag(uint32_t bits) const { return m_canvas != nullptr && (m_canvas->m_view.layers2 & bits) != 0; }
bool CEditFrame::TestLockFlag(uint32_t bits) const { return m_canvas != nullptr && (m_canvas->m_view.layers3 & bits) != 0; }

// ---- Showing glyphs and fonts ----

void CEditFrame::RebuildRelated() {
  // Called after every change to the shown index, so the group and neighbour layers follow the new
  // glyph.
  if (m_canvas == nullptr) return;
  m_canvas->BuildGroupList();
  m_canvas->LoadNeighbors();
}

bool CEditFrame::IsRelated(int32_t index) const { return m_canvas != nullptr && m_canvas->IsRelatedGlyph(index); }

// A negative index returns at once: when ShowCell maps a cell to no glyph, the previous glyph
// stays on the canvas.
void CEditFrame::ShowGlyph(int32_t index, bool notifyTools) {
  if (index < 0 || m_canvas == nullptr) return;
  CEditWnd& canvas = *m_canvas;
  // A note of the glyph left behind gets the text typed for it.
  if (const NOTE_TARGET* note = ShownNoteTarget();
      note != nullptr && note->font == canvas.m_font && note->glyph == canvas.m_glyphIndex && index != note->glyph)
    ApplyNoteWindow();
  // OnGlyphChanging reaches the top tool first, while the canvas still holds the old glyph and
  // index.
  const std::vector<TOOL*> chain = notifyTools ? ToolChain(canvas.m_tool) : std::vector<TOOL*>();
  for (TOOL* t : chain) t->OnGlyphChanging(index);
  // When there is no font or GetGlyph gives null, the canvas shows no glyph, but m_glyphIndex
  // still takes the index below.
  GLYPH* glyph = canvas.m_font != nullptr ? canvas.m_font->GetGlyph(index) : nullptr;
  canvas.m_glyph = glyph;
  canvas.m_rasterizer.SetGlyph(glyph);
  if (glyph != nullptr) {
    // Only the design vector's count follows the glyph's master count; the rest of its contents
    // are left as they were.
    canvas.m_designVector.count = glyph->masterCount;
    glyph->BuildIndex();
  }
  canvas.m_glyphIndex = index;
  RebuildRelated();
  // A tool may have finished when the glyph changed: the chain is read again.
  const std::vector<TOOL*> kept = notifyTools ? ToolChain(canvas.m_tool) : std::vector<TOOL*>();
  // OnGlyphChanged runs from the oldest tool up to the top, the reverse order of the changing
  // pass.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) (*it)->OnGlyphChanged();
  RefreshAudit();
  RefreshMarks();
  if (m_strip != nullptr) SetStripCell(CurrentCell());
  SendMessage(QVPROPERTIES_SHOW, 22, reinterpret_cast<LPARAM>(m_canvas));
  // Main-window states 1 and 2 both follow whether a glyph is now shown.
  ToMain(QVFRAME_SETSTATE, 1, HasGlyph() ? 1 : 0);
  ToMain(QVFRAME_SETSTATE, 2, HasGlyph() ? 1 : 0);
  ToMain(QVFRAME_NOTIFY, kNotifyGlyphFrameChanged, reinterpret_cast<LPARAM>(this));
}

void CEditFrame::ShowCell(int32_t cell) {
  if (m_canvas == nullptr) return;
  FONT* font = m_canvas->m_font;
  int32_t index = -1;
  // Cells past last_cell clamp to it: with last_cell 255, cell 300 shows the glyph of cell 255. A
  // negative cell or no font leaves index -1, which ShowGlyph ignores.
  if (font != nullptr && cell >= 0) index = font->CellToGlyph(std::min(cell, font->last_cell));
  ShowGlyph(index, true);
  // Under free zoom the scale is kept and the canvas only repaints; otherwise the view refits to
  // the new glyph.
  if (m_freeZoom == 0) FitView();
  else m_canvas->Invalidate(1);
  // The title gets the requested cell, not the clamped one.
  UpdateTitle(cell);
}

void CEditFrame::UpdateTitle(int32_t cell) {
  // Keeps only the text before the first space, dropping the suffix of the previous call: a title
  // "Glyph - a…" goes back to "Glyph" before the new suffix is added. A base part that itself
  // holds a space is cut at that space as well.
  std::string title = GetWindowText().substr(0, 255);
  const size_t space = title.find(' ');
  if (space != std::string::npos) title.resize(space);
  FONT* font = m_canvas != nullptr ? m_canvas->m_font : nullptr;
  // With no font or a negative cell, the title is the base part alone.
  if (font != nullptr && cell >= 0) {
    title += " - ";
    // A shown glyph gives its own name (nothing when it has none); otherwise the encoding's name
    // for the cell is used, and failing that a name the font makes for the cell.
    if (HasGlyph()) {
      if (m_canvas->m_glyph->name != nullptr) title += m_canvas->m_glyph->name;
    } else {
      const char* name = nullptr;
      if (font->encoding != nullptr && cell < font->encoding->names.count)
        name = font->encoding->names.data[cell];
      if (name != nullptr && name[0] != 0) title += name;
      else {
        // Zeroed, so a buffer that MakeGlyphName leaves untouched appends nothing.
        char generated[64] = {};
        font->MakeGlyphName(cell, generated, 0);
        title += generated;
      }
    }
    title += std::string(GetStringText(kStringFrom));
    const char* fontName = font->GetFontName();
    title += fontName != nullptr && fontName[0] != 0 ? std::string(fontName)
                                                      : std::string(GetStringText(kStringUnnamedFont));
  }
  SetWindowText(title.c_str());
  // Every retitle also moves the strip to the same cell.
  SetStripCell(cell);
}

void CEditFrame::SetFont(FONT* font) {
  if (m_canvas == nullptr) return;
  // Starts from the default-glyph option and keeps the current cell only when a glyph is shown and
  // that cell lies within the new font's last_cell.
  int32_t cell = GlobalOptions().DefaultGlyph;
  if (HasGlyph() && font != nullptr) {
    const int32_t current = CurrentCell();
    if (current >= 0 && current <= font->last_cell) cell = current;
  }
  CEditWnd& canvas = *m_canvas;
  // A null font detaches: the tools are deleted before the font pointer is cleared, and the frame
  // is neither refit nor retitled.
  if (font == nullptr) {
    canvas.DeleteTools();
    canvas.m_font = nullptr;
    canvas.m_glyph = nullptr;
    canvas.m_rasterizer.SetGlyph(nullptr);
    canvas.m_view.masterIndex = 0;
    return;
  }
  canvas.m_font = font;
  canvas.m_view.masterIndex = 0;
  // The design vector starts as the font's weight vector; ShowCell then leads to ShowGlyph, which
  // sets its count from the glyph.
  canvas.m_designVector.Copy(&font->info.weight_vector);
  ShowCell(cell);
  ToMain(QVFRAME_SETSTATE, 1, HasGlyph() ? 1 : 0);
  ToMain(QVFRAME_SETSTATE, 2, HasGlyph() ? 1 : 0);
  // Sent with wparam 1; CCompleteEditFrame::OnSetDesignVector skips any message with that wparam.
  ToMain(QVWINDOW_SETDESIGNVECTOR, 1, reinterpret_cast<LPARAM>(&canvas.m_designVector));
}

void CEditFrame::RefreshAudit() {
  if (!HasGlyph() || !TestViewFlag(kViewAudit)) return;
  m_canvas->AuditShownMaster();
}

// Returns true after repainting when the changed glyph is a neighbour, is placed as a component by
// a neighbour, or is a group member; callers then skip the full reload.
bool CEditFrame::RefreshRelatedLayers(int32_t index) {
  if (m_canvas == nullptr) return false;
  CEditWnd& canvas = *m_canvas;
  if (TestViewFlag(kViewNeighbors)) {
    bool hit = index == canvas.m_leftNeighborIndex || index == canvas.m_rightNeighborIndex;
    FONT* font = canvas.m_font;
    // Once hit is set, the remaining neighbour is skipped, and so are neighbour indices out of the
    // font's range, such as -1.
    for (int32_t n : {canvas.m_leftNeighborIndex, canvas.m_rightNeighborIndex}) {
      if (hit || font == nullptr || n < 0 || n >= font->GlyphCount()) continue;
      const GLYPH* neighbour = font->GetGlyph(n);
      if (neighbour != nullptr && UsesComponent(neighbour, index)) hit = true;
    }
    if (hit) {
      canvas.LoadNeighbors();
      canvas.Invalidate(1);
      return true;
    }
  }
  // A group member only repaints; the group list itself is not rebuilt here.
  if (TestViewFlag(kViewGroup) && IsRelated(index)) {
    canvas.Invalidate(1);
    return true;
  }
  return false;
}

// ---- Flags ----

void CEditFrame::SetViewFlag(int32_t on, uint32_t bits) {
  if (m_canvas == nullptr) return;
  uint32_t& word = m_canvas->m_view.layers;
  // Only on == 1 sets the bits; any other value, 2 or -1 included, clears them.
  word = on == 1 ? (word | bits) : (word & ~bits);
  // The transient bits are masked out of the stored option while the canvas word keeps them.
  GlobalOptions().PaintStyleEx = int32_t(word & ~kViewTransient);
  ToMain(QVFRAME_NOTIFY, kNotifyFlagsChanged, 0);
  m_canvas->Invalidate(1);
}

void CEditFrame::SetSnapFlag(int32_t on, uint32_t bits) {
  if (m_canvas == nullptr) return;
  uint32_t& word = m_canvas->m_view.layers2;
  word = on == 1 ? (word | bits) : (word & ~bits);
  // The snap and lock words are stored whole and, unlike the view word, do not repaint the canvas.
  GlobalOptions().SnapStyleEx = int32_t(word);
  ToMain(QVFRAME_NOTIFY, kNotifyFlagsChanged, 0);
}

void CEditFrame::SetLockFlag(int32_t on, uint32_t bits) {
  if (m_canvas == nullptr) return;
  uint32_t& word = m_canvas->m_view.layers3;
  word = on == 1 ? (word | bits) : (word & ~bits);
  GlobalOptions().LockStyleEx = int32_t(word);
  ToMain(QVFRAME_NOTIFY, kNotifyFlagsChanged, 0);
}

// ---- Zoom ----

void CEditFrame::SetZoomFactor(double factor) {
  if (m_canvas == nullptr) return;
  // The factor is stored as the canvas's zoom percentage; FitView then scales to it and clears
  // free zoom.
  m_canvas->m_zoomPercent = factor;
  FitView();
}

void CEditFrame::StartZoomTool() {
  if (!HasGlyph()) return;
  // Free zoom is set even when no zoom hook exists and no tool is made.
  m_freeZoom = 1;
  // The new tool is pushed above the chain, with the current tool as its previous.
  if (auto make = FrameToolHooks().makeZoom) m_canvas->m_tool = make(m_canvas, m_canvas->m_tool);
}

void CEditFrame::FitView() {
  if (m_canvas == nullptr) return;
  CEditWnd& canvas = *m_canvas;
  RECT client{0, 0, 0, 0};
  // A canvas that is not yet created fits into an empty rectangle.
  if (canvas.IsCreated()) canvas.GetClientRect(&client);
  const LONGRECT target(client.left, client.top, client.right, client.bottom);
  m_freeZoom = 0;
  SCALEMAP& map = canvas.ScaleMap();
  if (HasGlyph()) {
    FONT* font = canvas.m_font;
    GLYPH* glyph = canvas.m_glyph;
    LONGRECT own;
    // A tool that paints itself and reports bounds gets the view fitted to those bounds instead of
    // the glyph's own outline.
    if (canvas.m_tool != nullptr && canvas.m_tool->HasOwnPaint() && canvas.m_tool->GetPaintBounds(&own)) {
      SHORTRECT box;
      box.SetFromLongRect(own);
      glyph->FitBoundsToRect(&canvas.m_view, map, box, canvas.m_zoomPercent, target, 0, font->info.upm);
    } else {
      glyph->FitToRect(&canvas.m_view, map, canvas.m_zoomPercent, target, font->glyphs, 0, font->info.upm);
    }
  } else {
    // With no glyph, the scale map goes back to a default-constructed map.
    map = SCALEMAP();
  }
  canvas.m_view.scaleMap = &map;
  // The grid extent and the snap word are reloaded from the options on every fit.
  canvas.m_view.extent = SHORTPOINT(GlobalOptions().EditGridX, GlobalOptions().EditGridY);
  canvas.m_view.layers2 = uint32_t(GlobalOptions().SnapStyleEx);
  canvas.Invalidate(1);
  // A glyph with a handle node (index 0 or above) is centred on that node after the fit.
  if (HasGlyph() && canvas.m_glyph->handleNode >= 0) canvas.CentreOnNode(canvas.m_glyph->handleNode, 0, 0);
  // Bits 1, 2 and 4 together: both scroll bars, with their ranges and steps.
  UpdateScrollBars(7);
}

void CEditFrame::SetZoomMode(int32_t mode) {
  // Index 0 is never read, because modes 0 and below start the zoom tool. Mode 1 passes 0, and
  // modes 11 to 15 pass negative factors; FitView hands each one to the glyph's fit unchanged.
  static constexpr double kFactors[16] = {0,     0.0,   6.25,  12.5,  25.0,   50.0,   75.0,    100.0,
                                          150.0, 200.0, 400.0, -250., -500.0, -1000., -2000.0, -4000.0};
  // Only positive modes are remembered and saved, so the zoom tool never becomes the stored mode;
  // modes above 15 are stored but change nothing.
  if (mode > 0) {
    m_zoomMode = mode;
    GlobalOptions().EditZoomMode = mode;
  }
  if (mode <= 0) StartZoomTool();
  else if (mode <= 15) SetZoomFactor(kFactors[mode]);
}

void CEditFrame::StartScriptTool() {
  // The script tool comes with scripting; the choice is kept meanwhile.
  if (m_canvas == nullptr) return;
  // The current tool chain is removed and no new tool is built; only choice 7 is recorded.
  m_canvas->DeleteTools();
  m_canvas->m_toolChoice = 7;
}

// ---- Commands ----

BOOL CEditFrame::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const int32_t code = int32_t(HIWORD(wparam));
  TOOL* tool = m_canvas != nullptr ? m_canvas->m_tool : nullptr;
  // Ids 40000 to 40999 belong to the tool alone and are consumed even when there is no tool.
  if (id >= 40000 && id <= 40999) {
    if (tool != nullptr) tool->OnToolCommand(id, code);
    return 1;
  }
  // Other commands go to the tool first; the base frame sees them only when the tool declines.
  if (tool != nullptr && tool->OnCommand(id, code, lparam)) return 1;
  return CQVMDIChildWnd::OnCommand(wparam, lparam);
}

BOOL CEditFrame::OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) {
  // Update requests for ids 40000 to 41000 are answered here and come out disabled and unchecked
  // without a tool. Ids up to 40099 are asked as key commands, the rest as tool commands.
  if (code == CN_UPDATE_COMMAND_UI && id >= 40000 && id <= 41000 && extra != nullptr) {
    CCmdUI* ui = static_cast<CCmdUI*>(extra);
    TOOL* tool = m_canvas != nullptr ? m_canvas->m_tool : nullptr;
    int32_t enable = 0, check = 0;
    if (tool != nullptr) {
      if (id <= 40099) tool->OnUpdateKeyCommand(id, &enable, &check);
      else tool->OnUpdateToolCommand(id, &enable, &check);
    }
    ui->Enable(enable != 0);
    ui->SetCheck(check != 0 ? 1 : 0);
    return 1;
  }
  return CQVMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// Returns false, leaving the UI untouched, when there is no tool or the tool does not handle this
// id.
bool CEditFrame::UpdateToolCommandUI(CCmdUI* ui) {
  TOOL* tool = m_canvas != nullptr ? m_canvas->m_tool : nullptr;
  if (tool == nullptr) return false;
  int32_t enable = 0, check = 0;
  if (!tool->OnUpdateCommand(ui->m_nID, &enable, &check)) return false;
  ui->Enable(enable != 0);
  ui->SetCheck(check != 0 ? 1 : 0);
  return true;
}

// ---- Notifications ----

LRESULT CEditFrame::OnFontReplaced(WPARAM wparam, LPARAM lparam) {
  // The sender frees the old font after this: nothing here keeps it.
  FONT* old = reinterpret_cast<FONT*>(wparam);
  FONT* font = reinterpret_cast<FONT*>(lparam);
  // Switches when the canvas has no font, when the sender names no old font, or when the old font
  // is the shown one; replacements of other fonts are ignored.
  if (m_canvas != nullptr && (m_canvas->m_font == nullptr || old == nullptr || old == m_canvas->m_font)) {
    // The strip moves to the new font before SetFont shows it.
    if (m_strip != nullptr) m_strip->SetFont(font);
    SetFont(font);
  }
  return 0;
}

LRESULT CEditFrame::OnGlyphChangedMessage(WPARAM wparam, LPARAM lparam) {
  if (m_canvas == nullptr) return 0;
  const int32_t index = int32_t(wparam);
  CEditWnd* source = reinterpret_cast<CEditWnd*>(lparam);
  CEditWnd& canvas = *m_canvas;
  // The OnGlyphChanged hook runs for every change from a known source, before any of the filtering
  // below.
  if (source != nullptr) OnGlyphChanged(source->m_font, index);
  const bool sameFont = source != nullptr && source->m_font == canvas.m_font;
  // A related glyph of the same font repaints its layer, and nothing more is needed.
  if (sameFont && RefreshRelatedLayers(index)) return 0;
  // The canvas's own edits need nothing more unless the audit flag is on.
  if (source == m_canvas && !TestViewFlag(kViewAudit)) return 0;
  if (!sameFont) return 0;
  const bool usesIt = UsesComponent(canvas.m_glyph, index);
  // A glyph that is neither shown nor placed as a component by the shown glyph needs no work.
  if (index != canvas.m_glyphIndex && !usesIt) return 0;
  // An edit of the shown glyph in this canvas re-audits and refreshes related layers; any other
  // case (another window's edit, or a changed component) reloads the glyph through ShowGlyph.
  if (source == m_canvas && index == canvas.m_glyphIndex) {
    RefreshAudit();
    if (TestViewFlag(kViewGroup) && IsRelated(index)) {
      canvas.Invalidate(1);
    } else if (TestViewFlag(kViewNeighbors) &&
               (index == canvas.m_leftNeighborIndex || index == canvas.m_rightNeighborIndex)) {
      canvas.LoadNeighbors();
      canvas.Invalidate(1);
    }
  } else {
    ShowGlyph(canvas.m_glyphIndex, true);
  }
  // Every path that gets this far ends with a repaint.
  canvas.Invalidate(1);
  return 0;
}

LRESULT CEditFrame::OnGlyphUpdate(WPARAM wparam, LPARAM lparam) {
  if (m_canvas == nullptr) return 0;
  FONT* font = reinterpret_cast<FONT*>(lparam);
  const int32_t index = int32_t(wparam);
  OnGlyphChanged(font, index);
  CEditWnd& canvas = *m_canvas;
  // Updates for other fonts, or with no font, reach only the OnGlyphChanged hook.
  if (font == nullptr || font != canvas.m_font) return 0;
  const bool usesIt = UsesComponent(canvas.m_glyph, index);
  // -1 stands for every glyph: like a change to the shown glyph or to one of its components, it
  // reloads the glyph, repaints and retitles.
  if (index == -1 || index == canvas.m_glyphIndex || usesIt) {
    ShowGlyph(canvas.m_glyphIndex, true);
    canvas.Invalidate(1);
    UpdateTitle(font->GlyphToCell(canvas.m_glyphIndex));
  } else {
    RefreshRelatedLayers(index);
  }
  return 0;
}

LRESULT CEditFrame::OnGlyphNameChanged(WPARAM wparam, LPARAM lparam) {
  const int32_t index = int32_t(wparam);
  // -1 again stands for any glyph.
  if (HasGlyph() && reinterpret_cast<FONT*>(lparam) == m_canvas->m_font &&
      (index == -1 || index == m_canvas->m_glyphIndex))
    UpdateTitle(CurrentCell());
  return 0;
}

LRESULT CEditFrame::OnGlyphMoved(WPARAM wparam, LPARAM lparam) {
  if (m_canvas == nullptr || wparam == 0 || reinterpret_cast<FONT*>(lparam) != m_canvas->m_font) return 0;
  // wparam points to two indices, old then new: {5, 9} moves a shown glyph 5 to index 9 and
  // rewrites every group entry of 5 as 9.
  const int32_t* pair = reinterpret_cast<const int32_t*>(wparam);
  CEditWnd& canvas = *m_canvas;
  if (canvas.m_glyphIndex == pair[0]) {
    canvas.m_glyphIndex = pair[1];
    UpdateTitle(CurrentCell());
  }
  for (int32_t i = 0; i < canvas.m_groupGlyphs.count; i++)
    if (canvas.m_groupGlyphs.data[i] == pair[0]) canvas.m_groupGlyphs.data[i] = pair[1];
  RebuildRelated();
  return 0;
}

LRESULT CEditFrame::OnGlyphRemap(WPARAM wparam, LPARAM lparam) {
  if (m_canvas == nullptr || wparam == 0 || reinterpret_cast<FONT*>(lparam) != m_canvas->m_font) return 0;
  CEditWnd& canvas = *m_canvas;
  if (canvas.m_glyphIndex < 0) return 0;
  const GLYPH_RENUMBERING& remap = *reinterpret_cast<const GLYPH_RENUMBERING*>(wparam);
  // An index the table does not cover counts as removed.
  auto renumbered = [&remap](int32_t index) {
    return remap.table != nullptr && index >= 0 && index < remap.count ? remap.table[index] : -1;
  };
  // When the shown glyph has no new index, the frame destroys itself.
  const int32_t shown = renumbered(canvas.m_glyphIndex);
  if (shown < 0) {
    DestroyWindow();
    return 0;
  }
  canvas.m_glyphIndex = shown;
  int32_t kept = 0;
  // Group entries are compacted in place: renumbered ones keep their order, removed ones drop out,
  // and the leftover tail is deleted.
  for (int32_t i = 0; i < canvas.m_groupGlyphs.count; i++) {
    const int32_t n = renumbered(canvas.m_groupGlyphs.data[i]);
    if (n >= 0) canvas.m_groupGlyphs.data[kept++] = n;
  }
  canvas.m_groupGlyphs.Delete(kept, canvas.m_groupGlyphs.count - kept);
  RebuildRelated();
  return 0;
}

LRESULT CEditFrame::OnGlyphDeleted(WPARAM wparam, LPARAM lparam) {
  if (m_canvas == nullptr || reinterpret_cast<FONT*>(lparam) != m_canvas->m_font) return 0;
  CEditWnd& canvas = *m_canvas;
  const int32_t index = int32_t(wparam);
  // Deleting the shown glyph, or deleting with -1, closes the frame.
  if (index == -1 || index == canvas.m_glyphIndex) {
    DestroyWindow();
    return 0;
  }
  // Indices above the deleted one shift down by one: deleting 3 moves a shown 7 to 6 and turns the
  // group {2, 3, 5} into {2, 4}.
  if (canvas.m_glyphIndex > index) canvas.m_glyphIndex--;
  int32_t kept = 0;
  for (int32_t i = 0; i < canvas.m_groupGlyphs.count; i++) {
    const int32_t n = canvas.m_groupGlyphs.data[i];
    if (n == index) continue;
    canvas.m_groupGlyphs.data[kept++] = n > index ? n - 1 : n;
  }
  canvas.m_groupGlyphs.Delete(kept, canvas.m_groupGlyphs.count - kept);
  RebuildRelated();
  return 0;
}

// ---- The tool dialog bar ----

LRESULT CEditFrame::OnToolDialogShow(WPARAM wparam, LPARAM lparam) {
  // A bar that is already up is hidden first, which saves its offset for the placement below.
  OnToolDialogHide(0, 0);
  auto bar = std::make_unique<CDialogBar>();
  // wparam is the bar's dialog template; when creation fails, the new bar is freed and the old one
  // stays gone.
  if (!bar->Create(this, UINT(wparam), CBRS_ALIGN_TOP, kToolDialogBarId)) return 0;
  const char* caption = reinterpret_cast<const char*>(lparam);
  bar->SetWindowText(caption != nullptr ? caption : std::string(GetStringText(kStringTool)).c_str());
  POINT at{0, 0};
  if (m_canvas != nullptr && m_canvas->IsCreated()) m_canvas->ClientToScreen(&at);
  // INT32_MIN marks that no offset has been saved, so the first show sits at the canvas's top-left
  // corner.
  if (m_toolDialogOffset.x != INT32_MIN) {
    at.x += m_toolDialogOffset.x;
    at.y += m_toolDialogOffset.y;
  }
  RECT size{0, 0, 0, 0};
  bar->GetWindowRect(&size);
  // Clamped to the full-screen area, so the whole bar stays on screen: a bar 200 pixels wide on an
  // area 1024 wide gets x of at most 824.
  at.x = std::min(std::max(at.x, 0), GetSystemMetrics(SM_CXFULLSCREEN) - (size.right - size.left));
  at.y = std::min(std::max(at.y, 0), GetSystemMetrics(SM_CYFULLSCREEN) - (size.bottom - size.top));
  bar->FloatAt(at);
  m_toolDialog = std::move(bar);
  // Focus goes back to the canvas once the bar floats.
  if (m_canvas != nullptr && m_canvas->IsCreated()) m_canvas->SetFocus();
  return 0;
}

LRESULT CEditFrame::OnToolDialogHide(WPARAM, LPARAM) {
  if (m_toolDialog == nullptr) return 0;
  // The offset is taken from the canvas's client origin, so the next show puts the bar at the same
  // place relative to the canvas even after the frame has moved.
  if (m_toolDialog->IsCreated() && m_canvas != nullptr && m_canvas->IsCreated()) {
    RECT bar{0, 0, 0, 0};
    m_toolDialog->GetWindowRect(&bar);
    POINT origin{0, 0};
    m_canvas->ClientToScreen(&origin);
    m_toolDialogOffset = POINT{bar.left - origin.x, bar.top - origin.y};
  }
  if (m_toolDialog->IsCreated()) m_toolDialog->DestroyWindow();
  m_toolDialog.reset();
  return 0;
}

// A non-zero wparam shows the bar without activating it; without a created bar nothing happens.
LRESULT CEditFrame::OnToolDialogVisible(WPARAM wparam, LPARAM) {
  if (m_toolDialog != nullptr && m_toolDialog->IsCreated())
    m_toolDialog->ShowWindow(wparam != 0 ? SW_SHOWNOACTIVATE : SW_HIDE);
  return 0;
}
