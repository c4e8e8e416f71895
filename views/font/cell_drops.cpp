// Cells dropped on the font window: selected cells of the same font move
// their glyphs (or code points) to the drop place; cells of another font
// window copy their glyphs into this font, scaled to its units per em and
// given its masters, their TrueType programs mapped onto this font's zones
// and stems, components renumbered to the copied base glyphs (those left
// behind taken from this font's alike glyphs or copied too, or their
// composites decomposed, as the user says). An empty font may first take
// the source's units per em.
#include <strings.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_interpreter.h"
#include "outline/font/units_per_em.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "ui/msg_dialogs.h"
#include "ui/symbols_in_font_dlg.h"
#include "views/font/cell_drops.h"
#include "views/font/drag_wnd.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kTextDroppedOverGlyphs = 64616;
constexpr LPARAM kChangedCells = 4;

bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

int32_t FontMasters(const FONT* font) {
  return font->design_space != nullptr ? std::max(font->design_space->master_count, 1) : 1;
}

// The source window's font index (-1 without one).
int32_t SourceFontIndex(HWND source) {
  if (source == nullptr || !IsWindow(source)) return -1;
  return int32_t(::SendMessage(source, QVWINDOW_GETFONT, 0, 0));
}

FONT* FontOfIndex(int32_t index) {
  if (index < 0) return nullptr;
  return reinterpret_cast<FONT*>(::SendMessage(GetMainWindow(), QVFONT_GET, WPARAM(index), 0));
}

// A one-master source goes into any font; others only into one of as many.
bool MastersFit(const FONT* source, const FONT* target) {
  const int32_t s = FontMasters(source);
  return s == 1 || s == FontMasters(target);
}

// Pictures and EPS or Illustrator outlines go into cells, not into the
// open fonts.
bool GoesIntoCells(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const char* extension = path.c_str() + dot + 1;
  for (const char* kind : {"eps", "ai", "bmp", "png", "jpg", "jpeg", "gif", "tif", "tiff"})
    if (strcasecmp(extension, kind) == 0) return true;
  return false;
}

constexpr uint32_t kTextComponentsLeft = 65168;
constexpr uint32_t kTextCopyOrDecompose = 65169;
constexpr uint32_t kTextCopy = 65170;
constexpr uint32_t kTextDecompose = 65171;
constexpr uint32_t kTextUnitsDiffer = 56045;
constexpr uint32_t kTextTakeUnits = 56046;
constexpr uint32_t kTextRemapOrDecompose = 56050;
constexpr uint32_t kTextRemap = 56051;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;

// A copy of another font's glyph made ready for this font: scaled to its
// units per em (decomposed first) when they differ, given its masters, its
// TrueType program mapped onto this font's zones and stems, no kerning.
std::unique_ptr<GLYPH> CopyForFont(const GLYPH& original, FONT* sourceFont, FONT* font) {
  std::unique_ptr<GLYPH> glyph(new GLYPH(&original));
  const int32_t units = font->info.upm, sourceUnits = sourceFont->info.upm;
  if (units > 0 && sourceUnits > 0 && units != sourceUnits) {
    glyph->FreeCaches();
    glyph->Decompose(sourceFont->glyphs, 7);
    const double k = double(units) / double(sourceUnits);
    const double factors[2] = {k, k};
    for (int32_t m = 0; m < glyph->masterCount; ++m) glyph->Scale(m, factors, SHORTPOINT(0, 0), 95);
  }
  while (glyph->masterCount < FontMasters(font)) {
    std::unique_ptr<GLYPH> doubled = glyph->AddAxis();
    if (doubled == nullptr) break;
    glyph = std::move(doubled);
  }
  glyph->FreeHintedCache();
  if (glyph->Present(0x1000)) {
    TTH_INTERPRETER adapter(nullptr, font);
    adapter.AdaptProgram(sourceFont, glyph.get(), sourceFont->glyphs);
  } else {
    glyph->FreeRenderCache();
  }
  glyph->ClearKerning();
  return glyph;
}

// Whether the user has the missing components brought along (remapped to
// this font's alike glyphs when every one has such a glyph, else copied),
// or the composites decomposed.
bool AskBringMissingComponents(bool allAlike) {
  CMsgDlg dialog(CWnd::FromHandle(GetMainWindow()), IDD_MSG_PLAIN);
  dialog.m_text = std::string(GetStringText(kTextComponentsLeft));
  dialog.m_question = std::string(GetStringText(allAlike ? kTextRemapOrDecompose : kTextCopyOrDecompose));
  dialog.m_okText = std::string(GetStringText(allAlike ? kTextRemap : kTextCopy));
  dialog.m_cancelText = std::string(GetStringText(kTextDecompose));
  return dialog.DoModal() == IDOK;
}

// Whether an empty font takes the units per em of the font its first
// glyphs come from (instead of scaling them to its own).
bool AskTakeUnitsPerEm() {
  CMsgDlg dialog(CWnd::FromHandle(GetMainWindow()), IDD_MSG_PLAIN);
  dialog.m_text = std::string(GetStringText(kTextUnitsDiffer));
  dialog.m_question = std::string(GetStringText(kTextTakeUnits));
  dialog.m_okText = std::string(GetStringText(kTextYes));
  dialog.m_cancelText = std::string(GetStringText(kTextNo));
  return dialog.DoModal() == IDOK;
}

// The glyph of this font that stands for a source glyph left behind: one
// of the same name whose outline, once made ready for this font, is alike;
// else -1.
int32_t AlikeGlyph(const GLYPH& original, FONT* sourceFont, FONT* font) {
  int32_t index = -1;
  if (original.name == nullptr || !font->FindGlyph(original.name, &index, 0) || index < 0) return -1;
  const std::unique_ptr<GLYPH> ready = CopyForFont(original, sourceFont, font);
  return ready->SameOutline(font->GetGlyph(index)) ? index : -1;
}

}  // namespace

LRESULT DropFilesOnChart(FCHART* frame, HDROP drop) {
  const HWND main = GetMainWindow();
  CFontChart* chart = frame != nullptr ? frame->GetChart() : nullptr;
  POINT point{0, 0};
  const bool inside = chart != nullptr && DragQueryPoint(drop, &point) != 0;
  if (frame == nullptr || frame->GetFont() == nullptr || !inside || chart->CellFromPoint(point.x, point.y) < 0) {
    if (main != nullptr) return ::SendMessage(main, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    DragFinish(drop);
    return 0;
  }
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFile(drop, i, nullptr, 0);
    if (length == 0) continue;
    std::string path(size_t(length) + 1, '\0');
    path.resize(std::min<size_t>(DragQueryFile(drop, i, path.data(), length + 1), length));
    if (GoesIntoCells(path) || main == nullptr) continue;
    ::SendMessage(main, QVFILE_OPEN, 1, reinterpret_cast<LPARAM>(path.c_str()));
  }
  DragFinish(drop);
  return 0;
}

LRESULT FCHART::OnChartDragQuery(WPARAM kind, LPARAM sourceParam) {
  FONT* font = GetFont();
  chart->drop_from_other_font = 0;
  if (kind != DRAGKIND_CELLS || font == nullptr) return 0;
  CWnd* source = DragSourceWindow(sourceParam);
  if (source == nullptr) return 0;
  const int32_t sourceIndex = SourceFontIndex(source->GetSafeHwnd());
  const bool ctrl = Down(VK_CONTROL);
  if (sourceIndex == font_index && (!ctrl || font->mode == kModeIndex)) return QVDRAG_ACCEPT;
  FONT* sourceFont = FontOfIndex(sourceIndex);
  if (sourceFont == nullptr || !MastersFit(sourceFont, font)) return 0;
  chart->drop_from_other_font = 1;
  return QVDRAG_ACCEPT;
}

LRESULT FCHART::OnChartDrop(WPARAM kind) {
  FONT* font = GetFont();
  chart->drop_from_other_font = 0;
  const bool alt = Down(VK_MENU), shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  const HWND source = chart->drag_source;
  chart->drag_source = nullptr;
  if (font == nullptr || kind != DRAGKIND_CELLS || source == nullptr || !IsWindow(source)) return 0;
  const int32_t sourceIndex = SourceFontIndex(source);
  const bool copy = sourceIndex != font_index || (ctrl && !alt && font->mode != kModeIndex);
  FONT* sourceFont = copy ? FontOfIndex(sourceIndex) : font;
  if (sourceFont == nullptr || !MastersFit(sourceFont, font)) return 0;
  const LPARAM sourceParam = reinterpret_cast<LPARAM>(source);
  const int32_t first = int32_t(AskDragSource(sourceParam, DRAGINFO_FIRST, 0));
  const int32_t last = int32_t(AskDragSource(sourceParam, DRAGINFO_LAST, 0));
  if (!ConfirmDropLayoutTables(font)) return 0;
  int32_t flags = ctrl && alt ? 0x20 : 0;
  if (!copy && first == chart->drop_first) return 0;
  const int32_t n = int32_t(AskDragSource(sourceParam, DRAGINFO_COUNT, 0));
  if (n < 1) return 0;
  if (font->mode == kModeIndex) chart->drop_first = std::max(0, std::min(chart->drop_first, chart->cell_count - n));
  const int32_t drop = chart->drop_first;
  // The cells the block covers that are not part of it.
  int32_t from = drop, to = drop + n - 1;
  if (!copy && first < drop) from = std::max(drop, last + 1);
  if (!copy && first > drop) to = std::min(drop + n - 1, first - 1);
  if ((copy && shift) || font->mode == kModeIndex) {
    flags |= 9;
  } else {
    std::vector<int32_t> covered;
    for (int32_t c = from; c <= to; ++c) covered.push_back(c);
    const std::vector<std::string> names = ReplacedGlyphNames(covered);
    int32_t mode = 0x01;
    if (!names.empty()) {
      if (alt) {
        mode = KeepReplacedGlyphs() ? 0x01 : 0x08;
      } else {
        mode = AskReplaceMode(names, kTextDroppedOverGlyphs);
        if (mode == 0) return 0;
      }
    }
    flags |= mode == 0x08 ? 9 : 1;
  }
  bool changed = false;
  if (copy) {
    if (shift) flags = 0x10;
    // An empty font may take the source's units per em rather than scale
    // what it receives.
    if (font->GlyphCount() == 0 && font->info.upm != sourceFont->info.upm && AskTakeUnitsPerEm())
      ChangeUnitsPerEm(*font, sourceFont->info.upm, kScaleGlyphParts);
    // Source index -> index of its copy here, for the components.
    std::map<int32_t, int32_t> copied;
    std::vector<int32_t> composites;
    int32_t target = drop;
    for (int32_t c = first; c <= last; ++c) {
      if (!AskDragSource(sourceParam, DRAGINFO_ISSELECTED, c)) continue;
      const int32_t cell = target++;
      const int32_t sourceGlyph = sourceFont->CellToGlyph(c);
      const GLYPH* original = sourceFont->GetGlyph(sourceGlyph);
      // An empty source cell brings nothing (and takes no glyph from the target).
      if (original == nullptr) continue;
      std::unique_ptr<GLYPH> glyph = CopyForFont(*original, sourceFont, font);
      const bool composite = glyph->Present(0x20) != 0;
      PLACE_REQUEST request{cell, glyph.release(), uint16_t(flags), -1};
      const int32_t index = font->PlaceGlyph(&request);
      if (index < 0) continue;
      copied[sourceGlyph] = index;
      if (composite) composites.push_back(index);
      changed = true;
    }
    // Components on copied glyphs follow them. Base glyphs left behind are
    // brought along when the user says so: each to this font's same-named
    // glyph of the same shape, else copied (appended); otherwise their
    // composites become outlines.
    std::vector<int32_t> missing, incomplete;
    for (int32_t index : composites) {
      const GLYPH* g = font->GetGlyph(index);
      if (g == nullptr || g->components == nullptr) continue;
      bool all = true;
      for (int32_t i = 0; i < g->components->count; ++i) {
        const int32_t base = g->components->data[i].glyphIndex;
        if (copied.count(base) != 0) continue;
        all = false;
        if (std::find(missing.begin(), missing.end(), base) == missing.end()) missing.push_back(base);
      }
      if (!all) incomplete.push_back(index);
    }
    std::map<int32_t, int32_t> alike;
    for (int32_t base : missing) {
      const GLYPH* original = sourceFont->GetGlyph(base);
      const int32_t match = original != nullptr ? AlikeGlyph(*original, sourceFont, font) : -1;
      if (match >= 0) alike[base] = match;
    }
    const bool bringMissing = !incomplete.empty() && AskBringMissingComponents(alike.size() == missing.size());
    if (bringMissing) {
      for (int32_t base : missing) {
        if (alike.count(base) != 0) {
          copied[base] = alike[base];
          continue;
        }
        const GLYPH* original = sourceFont->GetGlyph(base);
        if (original == nullptr) continue;
        std::unique_ptr<GLYPH> glyph = CopyForFont(*original, sourceFont, font);
        // A base glyph that is a composite itself is settled with the others.
        const bool composite = glyph->Present(0x20) != 0;
        PLACE_REQUEST request{-1, glyph.release(), 0x10, -1};
        const int32_t index = font->PlaceGlyph(&request);
        if (index < 0) continue;
        copied[base] = index;
        if (composite) composites.push_back(index);
      }
    }
    for (int32_t index : composites) {
      GLYPH* g = font->GetGlyph(index);
      if (g == nullptr || g->components == nullptr) continue;
      bool all = true;
      for (int32_t i = 0; i < g->components->count; ++i)
        all = all && copied.count(g->components->data[i].glyphIndex) != 0;
      if (all) {
        for (int32_t i = 0; i < g->components->count; ++i)
          g->components->data[i].glyphIndex = copied[g->components->data[i].glyphIndex];
      } else {
        g->FreeCaches();
        g->Decompose(sourceFont->glyphs, 7);
      }
    }
  } else {
    if (font->mode == kModeNames && alt && !(font->encoding_id >= 1 && font->encoding_id <= 4) &&
        font->encoding_id != 8)
      flags |= 0x40;
    if (first < drop) {
      int32_t target = drop + n - 1;
      for (int32_t c = last; c >= first; --c)
        if (chart->IsSelected(c)) changed = font->MoveCellGlyph(c, target--, flags) != 0 || changed;
    } else {
      int32_t target = drop;
      for (int32_t c = first; c <= last; ++c)
        if (chart->IsSelected(c)) changed = font->MoveCellGlyph(c, target++, flags) != 0 || changed;
    }
  }
  ToMain(QVFONT_CHANGED, WPARAM(font_index), kChangedCells);
  font->SetModified(1);
  if (changed) {
    font->UpdateCells();
    chart->SetCellCount(font->last_cell + 1, false, false);
    chart->RefreshAll();
  }
  if (copy && shift) {
    chart->SetSelectionRange(chart->current_cell, chart->current_cell);
  } else {
    chart->SetSelectionRange(drop, drop + n - 1);
    chart->current_cell = std::min(drop + n - 1, chart->cell_count - 1);
    chart->EnsureVisible(chart->current_cell, chart->current_cell);
  }
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  if (chart->IsCreated()) chart->SetFocus();
  return 0;
}
