// Paste Special: chosen layers of the clipboard glyphs copied into glyphs
// of the window's font (selected cells, the current cell, or glyphs found
// by name), between fonts of this running program with the same masters.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/glyph_collection.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/clipboard.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/message_box.h"
#include "ui/paste_layers_dlg.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/font/glyph_batch.h"

namespace {

constexpr uint32_t kTextMasterMismatch = 64617;
constexpr uint32_t kTextOtherInstance = 64619;

// Two clipboard formats are handled: the newer one is preferred, and this older one is read only
// when the newer is absent.
UINT CollectionFormat() { return RegisterClipboardFormat("QV4 Glyph Collection"); }
UINT OldCollectionFormat() { return RegisterClipboardFormat("QV Glyph Collection"); }

int32_t FontMasters(const FONT* font) {
  // A font without a design space counts as one master, and a master count below 1 is raised to 1.
  return font->design_space != nullptr ? std::max(font->design_space->master_count, 1) : 1;
}

// Asks the main window for fonts by index through QVFONT_GET, starting at 0. The search stops at
// the first null, at 4096 indexes, or on a match. A token of 0 never matches.
FONT* FindFontByToken(int32_t token) {
  const HWND main = GetMainWindow();
  if (main == nullptr || token == 0) return nullptr;
  for (WPARAM i = 0; i < 4096; ++i) {
    auto* font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, i, 0));
    if (font == nullptr) return nullptr;
    if (GlyphCollectionFontToken(font) == token) return font;
  }
  return nullptr;
}

// The pair's per-master values of a glyph (masters values from pair * masters).
const int16_t* PairValues(const GLYPH* g, int32_t pair) {
  // Null means no values, and SetPair then writes zeros. For example, pair 2 with 3 masters needs
  // values 6 to 8 and a count of at least 9.
  if (g->kernValues == nullptr) return nullptr;
  const int32_t at = pair * g->masterCount;
  if (at < 0 || at + g->masterCount > g->kernValues->count) return nullptr;
  return g->kernValues->data + at;
}

// Sets (or appends) the pair left -> right with the values of every master.
void SetPair(GLYPH* left, int32_t right, const int16_t* values) {
  const int32_t masters = left->masterCount;
  if (left->kernValues == nullptr) {
    // A missing value array is first filled with zeros for every existing pair, so it keeps pairs
    // × masters values and pair indexes still line up.
    left->kernValues = std::make_unique<EXARRAY<int16_t>>();
    const int16_t zero = 0;
    for (int32_t i = 0; i < left->kernPairs.count * masters; ++i) left->kernValues->Append(&zero, 1);
  }
  int32_t pair = left->FindKerningPair(right);
  // A new right glyph is appended with zeros for every master, and those zeros are overwritten
  // just below.
  if (pair < 0) {
    left->kernPairs.Append(&right, 1);
    const int16_t zero = 0;
    for (int32_t m = 0; m < masters; ++m) left->kernValues->Append(&zero, 1);
    pair = left->kernPairs.count - 1;
  }
  for (int32_t m = 0; m < masters; ++m)
    left->kernValues->data[pair * masters + m] = values != nullptr ? values[m] : 0;
}

}  // namespace

void FCHART::PasteSpecial() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  // current selects both the format read here and the reader used later: Read and Resolve for the
  // newer format, ReadPlain for the older.
  const bool current = IsClipboardFormatAvailable(CollectionFormat()) != 0;
  std::vector<uint8_t> block;
  if (OpenClipboard(GetSafeHwnd())) {
    GetClipboardData(current ? CollectionFormat() : OldCollectionFormat(), block);
    CloseClipboard();
  }
  // Nothing happens on an empty block or when ConfirmDropLayoutTables returns false.
  if (block.empty() || !ConfirmDropLayoutTables(font)) return;
  GLYPH_COLLECTION_HEADER header;
  if (GLYPH_COLLECTION::ReadHeader(block.data(), int32_t(block.size()), header) != GLYPH_COLLECTION_OK) return;
  // The collection must have as many masters as this font, and it must come from this running
  // program (same module token).
  if (header.masters != FontMasters(font)) {
    AfxMessageBox(kTextMasterMismatch, MB_OK | MB_ICONSTOP);
    return;
  }
  if (header.moduleToken != GlyphCollectionModuleToken()) {
    AfxMessageBox(kTextOtherInstance, MB_OK | MB_ICONSTOP);
    return;
  }
  // source stays null when the font that was copied is no longer open. Its glyph index is then -1,
  // so pasting as a component and kerning taken from the source are skipped.
  FONT* source = FindFontByToken(header.fontToken);
  CPasteSpecialDlg dialog(CWnd::FromHandle(GetMainWindow()));
  dialog.m_sameFont = source == font;
  dialog.m_layers = PasteSpecialLayers();
  if (dialog.DoModal() != IDOK) return;
  // The chosen layers are stored and offered again the next time.
  PasteSpecialLayers() = dialog.m_layers;
  const uint32_t layers = dialog.m_layers;
  if (layers == 0) return;

  GLYPH_COLLECTION collection;
  const int32_t rc = current ? collection.Read(block.data(), int32_t(block.size()), GlyphCollectionModuleToken(), font)
                             : collection.ReadPlain(block.data(), int32_t(block.size()), nullptr);
  const int32_t count = collection.glyphs.count;
  // An empty collection has no last glyph to give surplus targets.
  if (rc != GLYPH_COLLECTION_OK || count == 0) return;
  // Each collected glyph resolved once, when first used.
  std::vector<const GLYPH*> resolved(size_t(count), nullptr);
  auto sourceGlyph = [&](int32_t k) -> const GLYPH* {
    if (resolved[size_t(k)] == nullptr)
      resolved[size_t(k)] = current ? collection.Resolve(k, font) : collection.glyphs.data[k];
    return resolved[size_t(k)];
  };

  // The targets as glyph indexes with the collected glyph each receives.
  struct Target {
    int32_t glyph;
    int32_t from;
  };
  std::vector<Target> targets;
  // By name, each named collected glyph goes to the font's glyph with that name. A glyph missing
  // from the font is created with the collected glyph's Unicode values and name.
  if (layers & kPasteByName) {
    for (int32_t k = 0; k < count; ++k) {
      const GLYPH* g = collection.glyphs.data[k];
      if (g == nullptr || g->name == nullptr || g->name[0] == 0) continue;
      int32_t index = -1;
      if (!font->FindGlyph(g->name, &index, 0) || index < 0) {
        auto* made = new GLYPH(FontMasters(font));
        made->CopyUnicodes(g);
        made->SetName(g->name, 0);
        index = font->AddGlyph(made, 0);
      }
      if (index >= 0) targets.push_back({index, k});
    }
  } else {
    for (int32_t c = 0; c < chart->cell_count; ++c) {
      if (!chart->IsSelected(c) && c != chart->current_cell) continue;
      int32_t index = font->CellToGlyph(c);
      if (index < 0) index = CreateGlyphInCell(c, 0);
      if (index < 0) continue;
      // Targets run in cell order, and the k-th target takes collected glyph k. Surplus targets
      // take the last one: with 3 collected and 5 cells, the targets take 0, 1, 2, 2, 2.
      targets.push_back({index, std::min(int32_t(targets.size()), count - 1)});
    }
  }
  if (targets.empty()) return;

  const int32_t n = int32_t(targets.size());
  const LPARAM fontParam = reinterpret_cast<LPARAM>(font);
  const int32_t units = font->info.upm;
  ToMain(QVGLYPH_BATCHBEGIN, 0, fontParam);
  for (const Target& t : targets) {
    GLYPH* target = font->GetGlyph(t.glyph);
    const GLYPH* from = sourceGlyph(t.from);
    if (target == nullptr || from == nullptr) continue;
    // Above kBatchUndoLimit targets, the glyph's undo history is forgotten rather than saved.
    if (n > kBatchUndoLimit) {
      if (font->undo != nullptr) font->undo->Forget(t.glyph, 0);
    } else {
      ToMain(QVGLYPH_SAVEUNDO, WPARAM(t.glyph), 0);
    }
    target->SetModified(1);
    const int32_t sourceCell = collection.sourceCells.count > t.from ? collection.sourceCells.data[t.from] : -1;
    const int32_t sourceIndex = source != nullptr ? source->CellToGlyph(sourceCell) : -1;
    std::unique_ptr<GLYPH> scaled;
    // When the units per em differ, a scaled copy is pasted instead. Going from 1000 to 2048,
    // every master is scaled by 2.048 in both directions about the origin.
    if (header.units > 0 && units > 0 && header.units != units) {
      scaled.reset(new GLYPH(from));
      const double k = double(units) / double(header.units);
      const double factors[2] = {k, k};
      for (int32_t m = 0; m < scaled->masterCount; ++m) scaled->Scale(m, factors, SHORTPOINT(0, 0), 0x5F);
      from = scaled.get();
    }
    // The kerning bits are this command's; the glyph-as-component row only
    // with a source glyph in this font.
    uint32_t parts = layers & ~(kPasteLeftKerning | kPasteRightKerning | kPasteByName);
    if (sourceIndex < 0 || source != font) parts &= ~kPasteAsComponent;
    target->PasteParts(from, parts, sourceIndex, font->glyphs, source != nullptr ? source->glyphs : nullptr,
                       source != nullptr ? source->measurement : 0, font->measurement);
    // Left kerning: every source glyph that kerns against the copied glyph gives its pair to the
    // same-named glyph here, with the target as the right side. Names that don't match and master
    // counts that differ are skipped.
    if ((layers & kPasteLeftKerning) && source != nullptr && sourceIndex >= 0) {
      for (int32_t i = 0; i < source->GlyphCount(); ++i) {
        const GLYPH* left = source->GetGlyph(i);
        const int32_t pair = left != nullptr ? left->FindKerningPair(sourceIndex) : -1;
        if (pair < 0 || left->name == nullptr) continue;
        int32_t mine = -1;
        if (!font->FindGlyph(left->name, &mine, 0) || mine < 0) continue;
        GLYPH* leftHere = font->GetGlyph(mine);
        if (leftHere == nullptr || leftHere->masterCount != left->masterCount) continue;
        SetPair(leftHere, t.glyph, PairValues(left, pair));
        // Each changed left glyph is reported to the batch.
        ToMain(QVGLYPH_BATCHITEMDATA, WPARAM(mine), fontParam);
      }
    }
    if (layers & kPasteRightKerning) {
      // Right kerning replaces the target's whole kerning with the pasted glyph's pairs.
      target->ClearKerning();
      // Only pairs on glyphs this font has: references into the collection
      // or past the font's glyphs are dropped.
      for (int32_t p = 0; p < from->kernPairs.count; ++p) {
        const int32_t right = from->kernPairs.data[p];
        if (right < 0 || right >= font->GlyphCount()) continue;
        SetPair(target, right, PairValues(from, p));
      }
    }
    // Below kBatchWholeUpdateFrom, each glyph is updated on its own. At or above it, a single
    // whole-font update is sent after the loop.
    if (n < kBatchWholeUpdateFrom) ToMain(QVGLYPH_BATCHITEM, WPARAM(t.glyph), fontParam);
  }
  font->SetModified(1);
  // The batch is always closed, whatever its size.
  if (n >= kBatchWholeUpdateFrom) ToMain(QVGLYPH_UPDATE, WPARAM(-1), fontParam);
  ToMain(QVGLYPH_BATCHEND, 0, fontParam);
  if (chart->IsCreated()) chart->SetFocus();
}

bool FCHART::CanPasteSpecial() const {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return false;
  // Pasting needs a selection or a valid current cell, and either clipboard format.
  if (!chart->HasSelection() && !(chart->current_cell >= 0 && chart->current_cell < chart->cell_count)) return false;
  return IsClipboardFormatAvailable(CollectionFormat()) || IsClipboardFormatAvailable(OldCollectionFormat());
}
