// The font window's clipboard commands: Copy and Cut put the glyphs of the
// selected cells on the clipboard as a glyph collection with their names
// as text; Paste puts clipboard glyphs into cells from the first selected
// one, Append adds them as new glyphs. A block from the clipboard may come
// from any process: it is copied out whole and read by the collection's
// bounded readers, and a block that does not read changes nothing.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/font/font.h"
#include "model/font/glyph_collection.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/clipboard.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/message_box.h"
#include "ui/name_suffix_dlg.h"
#include "ui/symbols_in_font_dlg.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kTextReplacedGlyphs = 64616;
constexpr uint32_t kTextMasterMismatch = 64617;
constexpr WPARAM kNotifyGlyphsChanged = 2014;
constexpr LPARAM kChangedGlyphs = 6;

UINT CollectionFormat() { return RegisterClipboardFormat("QV4 Glyph Collection"); }
UINT OldCollectionFormat() { return RegisterClipboardFormat("QV Glyph Collection"); }
UINT GlyphFormat() { return RegisterClipboardFormat("QV Glyph"); }

int32_t FontMasters(const FONT* font) {
  return font->design_space != nullptr ? std::max(font->design_space->master_count, 1) : 1;
}

int32_t UnicodeCount(const GLYPH* g) {
  if (g == nullptr) return 0;
  if (g->unicodeList != nullptr) return std::clamp<int32_t>(g->unicode, 0, 64);
  return g->unicode != 0 ? 1 : 0;
}

// The block of a format, copied out of the clipboard (closed again before
// anything else happens); empty when the format gives none.
std::vector<uint8_t> TakeBlock(HWND owner, UINT format) {
  std::vector<uint8_t> block;
  if (!OpenClipboard(owner)) return block;
  GetClipboardData(format, block);
  CloseClipboard();
  return block;
}

// The open font of the program that the collection's font token names, or
// null (a font closed since, or another program's).
FONT* FindSourceFont(int32_t token) {
  const HWND main = GetMainWindow();
  if (main == nullptr || token == 0) return nullptr;
  for (WPARAM i = 0; i < 4096; ++i) {
    auto* font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, i, 0));
    if (font == nullptr) return nullptr;
    if (GlyphCollectionFontToken(font) == token) return font;
  }
  return nullptr;
}

// The glyph made fit for the target font: scaled to its units per em and
// given its master count (a one-master glyph doubled until it has enough).
std::unique_ptr<GLYPH> FitGlyph(const GLYPH* source, int32_t sourceUnits, const FONT* target) {
  std::unique_ptr<GLYPH> glyph(new GLYPH(source));
  const int32_t units = target->info.upm;
  if (sourceUnits > 0 && units > 0 && sourceUnits != units) {
    const double k = double(units) / double(sourceUnits);
    const double factors[2] = {k, k};
    for (int32_t m = 0; m < glyph->masterCount; ++m) glyph->Scale(m, factors, SHORTPOINT(0, 0), 0x5F);
  }
  const int32_t masters = FontMasters(target);
  while (glyph->masterCount == 1 && masters > 1) {
    std::unique_ptr<GLYPH> doubled = glyph->AddAxis();
    if (doubled == nullptr) break;
    glyph = std::move(doubled);
    if (glyph->masterCount >= masters) break;
  }
  while (glyph->masterCount > 1 && glyph->masterCount < masters) {
    std::unique_ptr<GLYPH> doubled = glyph->AddAxis();
    if (doubled == nullptr) break;
    glyph = std::move(doubled);
  }
  return glyph;
}

}  // namespace

// ---- Copy and Cut ----

bool FCHART::AnySelectedHasCopyable() const { return !SelectedGlyphIndexes().empty(); }

void FCHART::CopySelected() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  GLYPH_COLLECTION collection;
  std::string names;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const GLYPH* g = font->GetCellGlyph(c);
    if (g == nullptr) continue;
    collection.AddGlyph(g, c);
    if (g->name != nullptr && g->name[0] != 0) names += std::string("/") + g->name;
  }
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block = collection.Write(&length, GlyphCollectionModuleToken(), font);
  if (!OpenClipboard(GetSafeHwnd())) return;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return;
  }
  if (block != nullptr && length > 0) SetClipboardData(CollectionFormat(), block.get(), size_t(length));
  if (!names.empty()) SetClipboardText(names);
  CloseClipboard();
}

void FCHART::CutSelected() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr || !chart->HasSelection()) return;
  CopySelected();
  DeleteSelected(false);
}

// ---- Paste and Append ----

// The cells a paste of `count` glyphs fills: from the first selected cell,
// the selected cells up to the last selected one, then the cells after it.
std::vector<int32_t> FCHART::PasteTargetCells(int32_t count) {
  std::vector<int32_t> cells;
  if (chart == nullptr || !chart->HasSelection()) return cells;
  const int32_t last = chart->GetLastSelected();
  int32_t c = chart->GetFirstSelected();
  while (int32_t(cells.size()) < count) {
    cells.push_back(c);
    ++c;
    while (c <= last && !chart->IsSelected(c)) ++c;
  }
  return cells;
}

// The names of the glyphs the cells' new glyphs would replace; in the
// Unicode modes only glyphs all of whose cells are among them.
std::vector<std::string> FCHART::ReplacedGlyphNames(const std::vector<int32_t>& cells) const {
  std::vector<std::string> names;
  FONT* font = GetFont();
  if (font == nullptr) return names;
  const bool unicode = font->IsUnicodeMode() != 0;
  std::vector<int32_t> left(size_t(font->GlyphCount()), 0);
  for (int32_t g = 0; g < font->GlyphCount(); ++g) left[size_t(g)] = std::max(1, UnicodeCount(font->GetGlyph(g)));
  std::vector<char> listed(size_t(font->GlyphCount()), 0);
  for (int32_t c : cells) {
    const int32_t g = font->CellToGlyph(c);
    if (g < 0 || g >= font->GlyphCount() || listed[size_t(g)]) continue;
    if (unicode && --left[size_t(g)] > 0) continue;
    listed[size_t(g)] = 1;
    const GLYPH* glyph = font->GetGlyph(g);
    names.push_back(glyph != nullptr && glyph->name != nullptr ? glyph->name : "");
  }
  return names;
}

// 0 the user declined; 0x08 replace the cells' glyphs; 0x01 keep them under
// new names (also when nothing is replaced).
int32_t FCHART::AskReplaceMode(const std::vector<std::string>& names, uint32_t textId) {
  if (names.empty()) return 0x01;
  CSymbolsInFontDlg dialog(CWnd::FromHandle(GetMainWindow()));
  dialog.m_text = std::string(GetStringText(textId));
  dialog.m_names = names;
  const bool replace = dialog.DoModal() == IDOK;
  if (chart != nullptr && chart->IsCreated()) chart->SetFocus();
  if (!replace) return 0;
  return KeepReplacedGlyphs() ? 0x01 : 0x08;
}

void FCHART::PasteFromClipboard(bool append) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  if (!append && IsClipboardFormatAvailable(GlyphFormat()) && !IsClipboardFormatAvailable(CollectionFormat()) &&
      !IsClipboardFormatAvailable(OldCollectionFormat())) {
    PasteSingleGlyph();
    return;
  }
  if (!append && (font->mode == kModeIndex || !chart->HasSelection())) append = true;
  const bool current = IsClipboardFormatAvailable(CollectionFormat()) != 0;
  const std::vector<uint8_t> block = TakeBlock(GetSafeHwnd(), current ? CollectionFormat() : OldCollectionFormat());
  if (block.empty()) return;
  if (!ConfirmDropLayoutTables(font)) return;
  GLYPH_COLLECTION_HEADER header;
  if (GLYPH_COLLECTION::ReadHeader(block.data(), int32_t(block.size()), header) != GLYPH_COLLECTION_OK) return;
  const int32_t masters = FontMasters(font);
  if (header.masters != masters && header.masters != 1) {
    AfxMessageBox(kTextMasterMismatch, MB_OK | MB_ICONSTOP);
    return;
  }
  GLYPH_COLLECTION collection;
  const int32_t rc = current ? collection.Read(block.data(), int32_t(block.size()), GlyphCollectionModuleToken(), font)
                             : collection.ReadPlain(block.data(), int32_t(block.size()), nullptr);
  if (rc != GLYPH_COLLECTION_OK || collection.glyphs.count == 0) return;
  const bool sameProgram = header.moduleToken == GlyphCollectionModuleToken();
  FONT* source = sameProgram ? FindSourceFont(header.fontToken) : nullptr;
  const int32_t n = collection.glyphs.count;

  std::vector<int32_t> cells;
  int32_t placement = 0x10;
  if (!append) {
    cells = PasteTargetCells(n);
    placement = AskReplaceMode(ReplacedGlyphNames(cells), kTextReplacedGlyphs);
    if (placement == 0) return;
  }
  std::vector<int32_t> former;
  std::vector<int32_t> added;
  collection.destinationMap.RemoveAll();
  for (int32_t k = 0; k < n; ++k) {
    const GLYPH* resolved = current ? collection.Resolve(k, font) : collection.glyphs.data[k];
    int32_t index = -1;
    if (resolved != nullptr) {
      std::unique_ptr<GLYPH> glyph = FitGlyph(resolved, header.units, font);
      if (!current) glyph->ClearKerning();
      if (!append && !GlobalOptions().ChartCopyKerning) glyph->ClearKerning();
      // Another font's TrueType program names that font's glyphs and
      // points: dropped with the caches.
      if (source != font) glyph->FreeCaches();
      glyph->UpdateHintStatus();
      glyph->UpdateMaskStatus();
      PLACE_REQUEST request{append ? font->last_cell + 1 : cells[size_t(k)], glyph.release(), uint16_t(placement),
                            -1};
      const int32_t before = append ? -1 : font->CellToGlyph(request.cell);
      index = font->PlaceGlyph(&request);
      if (index >= 0) added.push_back(index);
      // The windows take the glyph the cell showed again; an empty cell's
      // new glyph instead (-1 would stand for every glyph).
      if (!append) former.push_back(before >= 0 ? before : index);
    }
    collection.destinationMap.Append(&index, 1);
  }
  for (int32_t index : added) collection.RenumberCollectionReferences(font->GetGlyph(index));
  font->SetModified(1);
  font->UpdateCells();
  chart->SetCellCount(font->last_cell + 1, false, false);
  const LPARAM fontParam = reinterpret_cast<LPARAM>(font);
  if (append) {
    ToMain(QVFONT_CHANGED, WPARAM(font_index), kChangedGlyphs);
  } else {
    for (int32_t c : cells) chart->RefreshCell(c);
    if (n < 32) {
      for (int32_t g : former)
        if (g >= 0) ToMain(QVGLYPH_UPDATE, WPARAM(g), fontParam);
    } else {
      ToMain(QVGLYPH_UPDATE, WPARAM(-1), fontParam);
    }
  }
  if (chart->IsCreated()) chart->SetFocus();
  ToMain(QVFRAME_NOTIFY, kNotifyGlyphsChanged, LPARAM(font_index));
  SelectGlyphCells(added);
  if (SuffixDialogOnAdd()) OnAddSuffix();
}

void FCHART::PasteSingleGlyph() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  const std::vector<uint8_t> block = TakeBlock(GetSafeHwnd(), GlyphFormat());
  if (block.empty()) return;
  if (!ConfirmDropLayoutTables(font)) return;
  BYTESTREAM stream;
  stream.OpenRead(block.data(), int32_t(block.size()));
  auto glyph = std::make_unique<GLYPH>(1);
  const int32_t masters = FontMasters(font);
  bool pasted = false;
  if (glyph->ReadSnapshot(stream)) {
    glyph->ClearKerning();
    while (glyph->masterCount == 1 && glyph->masterCount < masters) {
      std::unique_ptr<GLYPH> doubled = glyph->AddAxis();
      if (doubled == nullptr) break;
      glyph = std::move(doubled);
    }
    if (glyph->masterCount < masters) {
      while (glyph->masterCount > 1 && glyph->masterCount < masters) {
        std::unique_ptr<GLYPH> doubled = glyph->AddAxis();
        if (doubled == nullptr) break;
        glyph = std::move(doubled);
      }
    }
    if (glyph->masterCount != masters) {
      AfxMessageBox(kTextMasterMismatch, MB_OK | MB_ICONSTOP);
    } else {
      const int32_t cell = chart->current_cell;
      const int32_t before = font->CellToGlyph(cell);
      std::vector<std::string> names;
      if (before >= 0 && !(font->IsUnicodeMode() && UnicodeCount(font->GetGlyph(before)) >= 2))
        names.push_back(font->GetGlyph(before)->name != nullptr ? font->GetGlyph(before)->name : "");
      const int32_t placement = AskReplaceMode(names, kTextReplacedGlyphs);
      if (placement != 0) {
        glyph->UpdateHintStatus();
        glyph->UpdateMaskStatus();
        PLACE_REQUEST request{cell, glyph.release(), uint16_t(placement), -1};
        const int32_t index = font->PlaceGlyph(&request);
        const int32_t shown = before >= 0 ? before : index;
        if (shown >= 0) ToMain(QVGLYPH_UPDATE, WPARAM(shown), reinterpret_cast<LPARAM>(font));
        font->UpdateCells();
        chart->SetCellCount(font->last_cell + 1, false, false);
        chart->RefreshCell(cell);
        chart->SetSelectionRange(cell, cell);
        font->SetModified(1);
        pasted = true;
      }
    }
  }
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  if (chart->IsCreated()) chart->SetFocus();
  if (pasted && SuffixDialogOnAdd()) OnAddSuffix();
}

// For each listed glyph its last cell is selected; the last listed glyph's
// cell becomes current.
void FCHART::SelectGlyphCells(const std::vector<int32_t>& glyphs) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  std::vector<int32_t> lastCell(size_t(font->GlyphCount()), -1);
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    const int32_t g = font->CellToGlyph(c);
    if (g >= 0 && g < font->GlyphCount()) lastCell[size_t(g)] = c;
  }
  chart->ClearSelection();
  int32_t current = -1;
  for (int32_t g : glyphs) {
    if (g < 0 || g >= font->GlyphCount() || lastCell[size_t(g)] < 0) continue;
    chart->SetSelected(lastCell[size_t(g)], true);
    current = lastCell[size_t(g)];
  }
  if (current >= 0) chart->current_cell = current;
  chart->RefreshAll(false);
}

bool FCHART::RunClipboardCommand(UINT id) {
  switch (id) {
    case ID_FONT_COPY: CopySelected(); return true;
    case ID_FONT_CUT: CutSelected(); return true;
    case ID_FONT_PASTE: PasteFromClipboard(false); return true;
    case ID_FONT_APPEND: PasteFromClipboard(true); return true;
    case ID_FONT_PASTE_SPECIAL: PasteSpecial(); return true;
    default: return false;
  }
}

bool FCHART::UpdateClipboardCommand(CCmdUI* ui) {
  const bool collection =
      IsClipboardFormatAvailable(CollectionFormat()) || IsClipboardFormatAvailable(OldCollectionFormat());
  bool on = false;
  switch (ui->m_nID) {
    case ID_FONT_COPY:
    case ID_FONT_CUT: on = AnySelectedHasCopyable(); break;
    case ID_FONT_PASTE: on = GetFont() != nullptr && (collection || IsClipboardFormatAvailable(GlyphFormat())); break;
    case ID_FONT_APPEND: on = GetFont() != nullptr && collection; break;
    case ID_FONT_PASTE_SPECIAL: on = CanPasteSpecial(); break;
    default: return false;
  }
  ui->Enable(on);
  ui->SetCheck(0);
  return true;
}
