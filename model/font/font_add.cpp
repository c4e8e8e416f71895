// Adding glyphs to a font and placing them into font-window cells, keeping
// names unique and, in the Unicode modes, each Unicode value on one glyph.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/text/nametable.h"

namespace {

// Glyph indexes travel through the 16-bit Unicode map, where 0xffff means
// none: a font holds at most 65,535 glyphs.
constexpr int32_t kMaxGlyphs = 65535;

// With a list attached, `unicode` holds how many values there are, clamped to 0..64. Without one,
// it is the single value itself, so any nonzero value counts as one. For example, unicode=3 with a
// list gives 3, and unicode=0x41 with no list gives 1.
int32_t UnicodeCount(const GLYPH& g) {
  if (g.unicodeList != nullptr) return std::clamp<int32_t>(g.unicode, 0, 64);
  return g.unicode != 0 ? 1 : 0;
}

bool Named(const GLYPH* g) { return g != nullptr && g->name != nullptr && g->name[0] != 0; }

// A glyph stores 0 as "no value", so U+0000 is never given to one.
bool ValidCode(int32_t v) { return v != 0xffff && v != -1 && v != 0; }

// Returns a copy, so the text survives a later SetName on the same glyph; a null glyph or name
// gives an empty string.
std::string NameOf(const GLYPH* g) { return g != nullptr && g->name != nullptr ? g->name : ""; }

// Turns an empty string back into nullptr, so a glyph that had no name is set to no name rather
// than to "".
const char* Text(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

// Values come from every name-table entry whose name matches the glyph's name; the glyph's own
// values are cleared first. Only when the table yields nothing is the name itself parsed as a
// Unicode-style name.
void FONT::AssignUnicodesFromName(GLYPH* glyph) {
  if (glyph == nullptr) return;
  glyph->ClearUnicodes();
  if (!Named(glyph)) return;
  if (const NAMETABLE* table = CurrentNameTable()) {
    EXARRAY<int32_t> entries;
    table->FindAllNames(glyph->name, &entries);
    // entries holds positions in the table; sorting them adds the values in table order.
    std::sort(entries.data, entries.data + entries.count);
    for (int32_t i = 0; i < entries.count; i++) {
      const int32_t v = table->entries.data[entries.data[i]].code;
      // A value the font map already gives to a glyph is skipped, which keeps each value on one
      // glyph.
      if (FindGlyphByUnicode(v) < 0) glyph->AddUnicode(v);
    }
  }
  // The name is parsed only when no table value could be added; ValidCode rejects 0, -1 and
  // 0xffff.
  if (UnicodeCount(*glyph) == 0) {
    const int32_t v = ParseUniName(glyph->name);
    if (ValidCode(v)) glyph->AddUnicode(v);
  }
}

// The first value whose table name no glyph holds names the glyph; if none is free, or there is no
// table, MakeUniqueName(number) supplies one. The name index is dropped before the lookups and
// again after each rename, because the glyph's name changes.
void FONT::AssignNameFromUnicodes(GLYPH* glyph, int32_t number) {
  if (glyph == nullptr) return;
  InvalidateNameIndex();
  char name[64];
  if (const NAMETABLE* table = CurrentNameTable()) {
    for (int32_t u = 0; u < UnicodeCount(*glyph); u++) {
      const int32_t v = glyph->GetUnicode(u);
      if (!ValidCode(v)) continue;
      table->UnicodeToName(name, sizeof name, v);
      if (!FindGlyph(name, nullptr)) {
        glyph->SetName(name, 0);
        InvalidateNameIndex();
        return;
      }
    }
  }
  MakeUniqueName(number, name, 0);
  glyph->SetName(name, 0);
  InvalidateNameIndex();
}

// Appends a cell after the last used one.
void FONT::AppendCell(int32_t value) {
  // last_cell is advanced before the write, so the new value lands just past the previously used
  // cells.
  last_cell++;
  *cells->At(last_cell) = value;
}

// Shows value v: its fixed cell when it has one, else a new cell at the end
// unless a cell already holds it.
void FONT::ShowCode(int32_t v) {
  // Only a cell below fixed_cells counts as the code's own cell; such a cell is overwritten
  // without checking what it held.
  const int32_t fixed = CodeToCell(uint32_t(v));
  if (fixed >= 0 && fixed < fixed_cells) {
    *cells->At(fixed) = v;
    return;
  }
  // The scan stops at both last_cell and the array size, so a last_cell beyond the array never
  // reads out of range.
  for (int32_t c = 0; c <= last_cell && c < cells->count; c++)
    if (cells->data[c] == v) return;
  AppendCell(v);
}

// The glyph gives up every Unicode value: the map forgets them and cells
// after the fixed ones that showed them go.
void FONT::DropGlyphCodes(int32_t index) {
  // Only values that the map assigns to this very glyph are unmapped and lose their cell. Fixed
  // cells are left alone because they stand for their code, and only the first matching cell past
  // fixed_cells is cleared.
  GLYPH* g = GetGlyph(index);
  if (g == nullptr) return;
  for (int32_t u = 0; u < UnicodeCount(*g); u++) {
    const int32_t v = g->GetUnicode(u);
    if (!ValidCode(v) || FindGlyphByUnicode(v) != index) continue;
    SetUnicodeMapEntry(v, -1);
    for (int32_t c = fixed_cells; c <= last_cell && c < cells->count; c++)
      if (cells->data[c] == v) {
        ClearCell(c);
        break;
      }
  }
  g->ClearUnicodes();
}

// The first pass tries table names for the glyph's values and stops at the first free one. The
// second pass builds names from the values themselves, for example 0x41 gives "uni0041" and
// 0x1F600 gives "u1F600", and sets each one that is free. The glyph must not be null.
void FONT::NameFromCodes(GLYPH* glyph) {
  const NAMETABLE* table = CurrentNameTable();
  char name[64];
  const int32_t count = UnicodeCount(*glyph);
  for (int32_t u = 0; u < count && table != nullptr; u++) {
    const int32_t v = glyph->GetUnicode(u);
    if (!ValidCode(v)) continue;
    table->UnicodeToName(name, sizeof name, v);
    if (!FindGlyph(name, nullptr)) {
      glyph->SetName(name, 0);
      return;
    }
  }
  for (int32_t u = 0; u < count; u++) {
    const uint32_t v = uint32_t(glyph->GetUnicode(u));
    if (!ValidCode(int32_t(v))) continue;
    std::snprintf(name, sizeof name, v <= 0xffff ? "uni%.4X" : "u%X", v);
    if (!FindGlyph(name, nullptr)) glyph->SetName(name, 0);
  }
}

// The incremental update must run while the glyph still has its old name, because it finds the
// entry by that name; if the update fails, the whole index is dropped.
void FONT::SetGlyphName(int32_t index, const char* name) {
  if (!UpdateNameIndexForRename(index, name)) InvalidateNameIndex();
  glyphs->data[index]->SetName(name, 0);
}

// Binary-searches the glyph's place among the entries already present and inserts its index there.
void FONT::InsertIntoNameIndex(int32_t index) {
  const GLYPH* glyph = GetGlyph(index);
  name_index.Insert(NameIndexPlace(glyph != nullptr ? glyph->name : nullptr, name_index.size()), index);
}

// A glyph placed where no name comes with the cell still gets one.
void FONT::NameIfUnnamed(GLYPH* glyph, int32_t cell) {
  // MakeUniqueName is seeded with the cell number, so an unnamed glyph gets a name derived from
  // where it is placed.
  if (Named(glyph)) return;
  char name[64];
  MakeUniqueName(cell, name, 0);
  glyph->SetName(name, 0);
}

// The index is kept only if it covered exactly the glyphs before this one (size equal to the new
// index); otherwise it is dropped and rebuilt later.
int32_t FONT::AppendGlyph(GLYPH* glyph) {
  glyphs->Append(&glyph, 1);
  const int32_t index = glyphs->count - 1;
  // A batch of additions keeps the sorted index instead of sorting anew.
  if (name_index.size() == index) InsertIntoNameIndex(index);
  else InvalidateNameIndex();
  return index;
}

// AddGlyph owns the glyph: when the font is full, the glyph is deleted and -1 is returned, so the
// caller must not touch it again. The flags seen here are 0x10 (the new glyph gives way, taking a
// suffixed name or dropping its values) and 0x08 (glyphs in the way are deleted).
int32_t FONT::AddGlyph(GLYPH* glyph, int32_t flags) {
  if (glyph == nullptr) return -1;
  if (GlyphCount() >= kMaxGlyphs) {
    delete glyph;
    return -1;
  }
  SetModified(1);
  char name[64];
  // An unnamed glyph first tries a name derived from its own Unicode values.
  if (!Named(glyph)) NameFromCodes(glyph);
  int32_t clash = -1;
  // clash receives the index of a glyph that already has this name, or stays -1.
  FindGlyph(glyph->name, &clash);

  // In mode 4 the glyph is always appended. A name clash gives it a suffixed name, and if any one
  // of its values is already carried, it loses all of them.
  if (mode == 4) {
    if (clash >= 0) {
      MakeSuffixedName(glyph->name, name);
      glyph->SetName(name, 0);
    } else if (!Named(glyph)) {
      MakeUniqueName(GlyphCount(), name, 0);
      glyph->SetName(name, 0);
    }
    for (int32_t u = 0; u < UnicodeCount(*glyph); u++)
      if (FindGlyphByUnicode(glyph->GetUnicode(u)) >= 0) {
        glyph->ClearUnicodes();
        break;
      }
    const int32_t index = AppendGlyph(glyph);
    // Each new glyph gets a cell at the end only while the cell array is valid.
    if (cells_valid) AppendCell(index);
    if (KeepsIndexModeMap())
      for (int32_t u = 0; u < UnicodeCount(*glyph); u++) SetUnicodeMapEntry(glyph->GetUnicode(u), index);
    return index;
  }

  // In a Unicode mode, carriers collects each distinct glyph that already holds one of the new
  // glyph's values; a glyph holding several of them is listed once.
  if (IsUnicodeMode() && cells_valid && UnicodeCount(*glyph) > 0) {
    std::vector<int32_t> carriers;
    for (int32_t u = 0; u < UnicodeCount(*glyph); u++) {
      const int32_t v = glyph->GetUnicode(u);
      if (!ValidCode(v)) continue;
      const int32_t c = FindGlyphByUnicode(v);
      if (c >= 0 && std::find(carriers.begin(), carriers.end(), c) == carriers.end()) carriers.push_back(c);
    }
    // With 0x10 the new glyph gives up its values and the carriers are left untouched.
    if ((flags & 0x10) && !carriers.empty()) {
      glyph->ClearUnicodes();
      carriers.clear();
    }
    for (size_t k = 0; k < carriers.size(); k++) {
      const int32_t c = carriers[k];
      if (flags & 0x08) {
        // Deleting a carrier shifts every later glyph down by one, so carriers still to come are
        // adjusted. For example, with carriers {5, 9}, deleting 5 turns 9 into 8.
        DeleteGlyphs(c, c);
        RemoveGlyphFromCells(c);
        for (size_t j = k + 1; j < carriers.size(); j++)
          if (carriers[j] > c) carriers[j]--;
      } else {
        DropGlyphCodes(c);
        // Without 0x08, a carrier loses all its values and is shown by index in a new cell:
        // 0xffff0000 + c, so glyph 7 becomes 0xffff0007.
        AppendCell(int32_t(0xffff0000u + uint32_t(c)));
      }
    }
    // The clash is looked up again because deletions above may have moved or removed the glyph
    // holding the name.
    clash = -1;
    FindGlyph(glyph->name, &clash);
    if (!Named(glyph)) {
      MakeUniqueName(GlyphCount(), name, 0);
      glyph->SetName(name, 0);
    } else if (clash >= 0) {
      if (flags & 0x10) {
        MakeSuffixedName(glyph->name, name);
        glyph->SetName(name, 0);
      } else {
        // Without 0x10 the newcomer keeps the name, and the glyph that held it is renamed instead.
        MakeUniqueName(clash, name, 0);
        SetGlyphName(clash, name);
      }
    }
    const int32_t index = AppendGlyph(glyph);
    // Each valid value now maps to the new glyph and is shown, in its fixed cell or in a cell at
    // the end.
    for (int32_t u = 0; u < UnicodeCount(*glyph); u++) {
      const int32_t v = glyph->GetUnicode(u);
      if (!ValidCode(v)) continue;
      SetUnicodeMapEntry(v, index);
      ShowCode(v);
    }
    return index;
  }

  if (cells_valid) {
    if (!Named(glyph)) {
      MakeUniqueName(GlyphCount(), name, 0);
      glyph->SetName(name, 0);
    }
    // By default the request is for a new cell after the last used one, with target -1 meaning a
    // new glyph rather than one already in the list.
    PLACE_REQUEST request = {last_cell + 1, glyph, 0, -1};
    if (clash >= 0) {
      if (flags & 0x10) {
        MakeSuffixedName(glyph->name, name);
        glyph->SetName(name, 0);
      } else {
        // On a name clash without 0x10, the request aims at the clashing glyph's cell, and the
        // caller's flags decide whether that glyph is replaced (0x08) or moved aside.
        const int32_t cell = GlyphToCell(clash);
        if (cell >= 0) request.cell = cell;
        request.flags = uint16_t(flags);
      }
    } else {
      // In mode 1, a name listed in the encoding at a fixed slot sends the glyph to that slot.
      int32_t slot = -1;
      if (mode == 1 && encoding != nullptr && encoding->FindName(glyph->name, &slot) && slot >= 0 &&
          slot < fixed_cells)
        request.cell = slot;
      // 0x10 is stripped, so PlaceGlyph does not hand the request back to AddGlyph.
      request.flags = uint16_t(flags & ~0x10);
    }
    return PlaceGlyph(&request);
  }
  // Without valid cells the glyph is only appended.
  return AppendGlyph(glyph);
}

int32_t FONT::PlaceGlyph(PLACE_REQUEST* request) {
  if (request == nullptr || request->glyph == nullptr) return -1;
  GLYPH* glyph = request->glyph;
  const int32_t flags = request->flags;
  const int32_t target = request->target;
  // 0x10 turns placement into an ordinary addition.
  if (flags & 0x10) return AddGlyph(glyph, flags);
  // A target must be the index of this same glyph; otherwise -1 is returned and the glyph is not
  // freed.
  if (target >= GlyphCount() || (target >= 0 && glyphs->data[target] != glyph)) return -1;
  // The size limit applies only to new glyphs, which are deleted on refusal like in AddGlyph.
  if (target < 0 && GlyphCount() >= kMaxGlyphs) {
    delete glyph;
    return -1;
  }
  SetModified(1);
  if (mode == 4) return PlaceInIndexMode(request);
  if (target >= 0) {
    // The placed glyph is renamed while it is in the list: look names up by
    // scanning and drop the index afterwards.
    const int32_t useIndex = use_name_index;
    use_name_index = 0;
    const int32_t result = IsUnicodeMode() ? PlaceInUnicodeMode(request) : PlaceInNamesMode(request);
    use_name_index = useIndex;
    InvalidateNameIndex();
    return result;
  }
  return IsUnicodeMode() ? PlaceInUnicodeMode(request) : PlaceInNamesMode(request);
}

// Places a glyph in a font whose cells hold glyph indexes. target is either -1 for a new glyph or
// the glyph's own index when it is being moved.
int32_t FONT::PlaceInNamesMode(PLACE_REQUEST* request) {
  GLYPH* glyph = request->glyph;
  const int32_t flags = request->flags;
  const int32_t target = request->target;

  char name[64];
  int32_t cell = request->cell;
  int32_t clash = -1;
  FindGlyph(glyph->name, &clash);
  // A glyph being moved does not clash with its own name.
  if (clash == target) clash = -1;
  int32_t slot = -1;
  // hasSlot marks a name that some encoding slot claims, so that a glyph going to a cell at the
  // end does not keep it.
  const bool hasSlot = encoding != nullptr && Named(glyph) && encoding->FindName(glyph->name, &slot) && slot >= 0;
  if (flags & 0x80) {
    // The walk runs backward, so removing a value does not shift the positions still to be
    // checked. With 0x80 only values owned by other glyphs go; without it, all go and are rebuilt
    // from the final name at the end.
    for (int32_t u = UnicodeCount(*glyph) - 1; u >= 0; u--) {
      const int32_t owner = FindGlyphByUnicode(glyph->GetUnicode(u));
      if (owner >= 0 && owner != target) glyph->RemoveUnicode(u);
    }
  } else {
    glyph->ClearUnicodes();
  }
  int32_t shown = target;
  // A cell outside the used range means a new cell at the end. A moved glyph is shown there again;
  // its old cells are not cleared here.
  if (cell > last_cell || cell < 0) {
    if (clash >= 0 || hasSlot) {
      MakeSuffixedName(glyph->name, name);
      glyph->SetName(name, 0);
    }
    NameIfUnnamed(glyph, last_cell + 1);
    if (target < 0) shown = AppendGlyph(glyph);
    AppendCell(shown);
  } else {
    const int32_t b = CellToGlyph(cell);
    if (b >= 0 && b < GlyphCount() && glyphs->data[b] != nullptr) {
      GLYPH* occupant = glyphs->data[b];
      // 0x08 replaces the occupant. For a new glyph, the occupant keeps its index and name and
      // takes the new content; the passed glyph is deleted, its undo history and collection
      // entries are dropped, and glyphs that use it as a component are reported to the observer.
      if (flags & 0x08) {
        if (target < 0) {
          NotifyGlyphRemoved(b);
          undo->DeleteGlyphRange(b, b);
          for (int32_t i = collection.count - 1; i >= 0; i--)
            if (collection.data[i] == b) collection.Delete(i, 1, false);
          const std::string keep = NameOf(occupant);
          occupant->Assign(glyph);
          occupant->SetName(Text(keep), 0);
          delete glyph;
          occupant->SetModified(1);
          if (!(flags & 0x80)) AssignUnicodesFromName(occupant);
          for (int32_t i = 0; i < GlyphCount(); i++) {
            const GLYPH* g = glyphs->data[i];
            if (g == nullptr || g->components == nullptr) continue;
            for (int32_t k = 0; k < g->components->count; k++)
              if (g->components->data[k].glyphIndex == b) {
                if (observer != nullptr) observer(FONT_EVENT_COMPONENT_USER, this, intptr_t(i));
                break;
              }
          }
          // Same glyph index, same name: the name index holds.
          glyph_cells_valid = 0;
          return b;
        }
        // For an existing glyph, the glyph takes the occupant's name and the occupant is deleted.
        // The moved index shifts down when it was above: for example, with b=3 and target=7 the
        // result is 6.
        if (target == b) return b;
        glyph->SetName(occupant->name, 0);
        DeleteGlyphs(b, b);
        RemoveGlyphFromCells(b);
        shown = target > b ? target - 1 : target;
        // The cell was closed up or emptied: show the glyph there again.
        if (cell < fixed_cells) cells->data[cell] = shown;
        else AppendCell(shown);
        if (!(flags & 0x80)) AssignUnicodesFromName(glyphs->data[shown]);
        InvalidateNameIndex();
        return shown;
      }
      // The occupant moves aside under a suffixed name.
      const std::string taken = NameOf(occupant);
      MakeSuffixedName(taken.c_str(), name);
      SetGlyphName(b, name);
      AssignUnicodesFromName(occupant);
      glyph->SetName(Text(taken), 0);
      AppendCell(b);
      if (target >= 0) RemoveCellsOf(target, cell);
    } else {
      // An empty fixed cell gives the glyph the encoding's name for that cell; otherwise, a clash
      // gives a suffixed name.
      const char* slotName = cell < fixed_cells && encoding != nullptr ? encoding->GetName(cell) : nullptr;
      if (slotName != nullptr && slotName[0] != 0) {
        glyph->SetName(slotName, 0);
      } else if (clash >= 0) {
        MakeSuffixedName(glyph->name, name);
        glyph->SetName(name, 0);
      }
      NameIfUnnamed(glyph, cell);
      if (target >= 0) RemoveCellsOf(target, cell);
    }
    if (target < 0) shown = AppendGlyph(glyph);
    cells->data[cell] = shown;
  }
  // Unless 0x80 was set, the glyph's values are rebuilt from its final name.
  if (!(flags & 0x80)) AssignUnicodesFromName(glyphs->data[shown]);
  return shown;
}

// An existing glyph placed into another cell leaves the cells it had.
void FONT::RemoveCellsOf(int32_t glyph, int32_t except) {
  // Fixed cells keep their place and become empty (0xffff); cells past them go through ClearCell.
  // except keeps the destination cell.
  for (int32_t c = last_cell; c >= 0; c--) {
    if (c == except || c >= cells->count || CellToGlyph(c) != glyph) continue;
    if (c < fixed_cells) cells->data[c] = 0xffff;
    else ClearCell(c);
  }
}

// Places a glyph in a Unicode mode, where cells hold codes or, from 0xffff0000 upward, a glyph
// index. A moved glyph first loses all its values, so its old codes and extra cells go.
int32_t FONT::PlaceInUnicodeMode(PLACE_REQUEST* request) {
  GLYPH* glyph = request->glyph;
  const int32_t flags = request->flags;
  int32_t target = request->target;
  const int32_t cell = request->cell;
  char name[64];
  if (target >= 0) DropGlyphCodes(target);
  else glyph->ClearUnicodes();
  int32_t clash = -1;
  FindGlyph(glyph->name, &clash);
  if (clash == target) clash = -1;

  if (cell > last_cell || cell < 0) {
    if (clash >= 0) {
      MakeSuffixedName(glyph->name, name);
      glyph->SetName(name, 0);
    }
    NameIfUnnamed(glyph, last_cell + 1);
    // A moved glyph leaves all its cells before it is shown by index at the end.
    if (target < 0) target = AppendGlyph(glyph);
    else RemoveCellsOf(target, -1);
    AppendCell(int32_t(0xffff0000u + uint32_t(target)));
    return target;
  }
  const int32_t b = CellToGlyph(cell);
  // A fixed cell stands for its code; any other cell stores one. Values from 0xffff0000 upward
  // show a glyph rather than a code and become -1.
  const uint32_t rawCode = cell < fixed_cells ? CellToCode(cell) : uint32_t(cells->data[cell]);
  const int32_t code = rawCode >= 0xffff0000u ? -1 : int32_t(rawCode);
  if (b >= 0 && b < GlyphCount() && glyphs->data[b] != nullptr && b != target) {
    GLYPH* occupant = glyphs->data[b];
    // keep: the cell has a real code, and either the occupant carries values or the cell is fixed,
    // so the placed glyph inherits the code.
    const bool keep = ValidCode(code) && (UnicodeCount(*occupant) > 0 || cell < fixed_cells);
    // Replacing with a new glyph: the occupant keeps its index, name and values and takes the new
    // content, and the passed glyph is deleted.
    if (flags & 0x08) {
      if (target < 0) {
        NotifyGlyphRemoved(b);
        undo->DeleteGlyphRange(b, b);
        for (int32_t i = collection.count - 1; i >= 0; i--)
          if (collection.data[i] == b) collection.Delete(i, 1, false);
        const std::string keepName = NameOf(occupant);
        std::vector<int32_t> codes;
        for (int32_t u = 0; u < UnicodeCount(*occupant); u++) codes.push_back(occupant->GetUnicode(u));
        occupant->Assign(glyph);
        occupant->SetName(Text(keepName), 0);
        delete glyph;
        occupant->ClearUnicodes();
        for (int32_t v : codes) occupant->AddUnicode(v);
        occupant->SetModified(1);
        glyph_cells_valid = 0;
        return b;
      }
      glyph->SetName(occupant->name, 0);
      // An occupant with at most one value is deleted, which shifts a later target down by one. An
      // occupant with more values only gives up this cell's code.
      if (UnicodeCount(*occupant) < 2) {
        DeleteGlyphs(b, b);
        RemoveGlyphFromCells(b);
        if (target > b) target--;
        if (cell >= fixed_cells && keep) ShowCode(code);
      } else {
        occupant->RemoveUnicode(occupant->FindUnicode(code));
      }
      if (keep) {
        glyph->AddUnicode(code);
        SetUnicodeMapEntry(code, target);
        ShowCode(code);
      } else {
        // With no code to inherit, the glyph is shown by index in a new cell at the end.
        AppendCell(int32_t(0xffff0000u + uint32_t(target)));
      }
      glyph->SetModified(1);
      InvalidateNameIndex();
      return target;
    }
    const std::string taken = NameOf(occupant);
    // Moving aside: the occupant loses this cell's code, gets a suffixed name and is shown by
    // index at the end; the placed glyph takes its former name.
    if (ValidCode(code) && occupant->FindUnicode(code) >= 0) {
      occupant->RemoveUnicode(occupant->FindUnicode(code));
      SetUnicodeMapEntry(code, -1);
    }
    MakeSuffixedName(taken.c_str(), name);
    SetGlyphName(b, name);
    AppendCell(int32_t(0xffff0000u + uint32_t(b)));
    glyph->SetName(Text(taken), 0);
    if (target >= 0) RemoveCellsOf(target, cell);
    if (target < 0) target = AppendGlyph(glyph);
    if (keep) {
      glyph->AddUnicode(code);
      SetUnicodeMapEntry(code, target);
      cells->data[cell] = code;
    } else {
      cells->data[cell] = int32_t(0xffff0000u + uint32_t(target));
    }
    return target;
  }
  // The glyph already sits in this cell, so nothing changes.
  if (b == target && b >= 0) return b;
  // An empty cell: a fixed cell stands for its code.
  if (target >= 0) RemoveCellsOf(target, cell);
  // An empty fixed cell gives the glyph the cell's code.
  const bool fixedCode = cell < fixed_cells && ValidCode(code);
  if (fixedCode) glyph->AddUnicode(code);
  // An unnamed or clashing glyph is renamed from its values if it has any. If the name is still
  // empty or held by another glyph, it falls back to a name derived from the cell number.
  if (!Named(glyph) || clash >= 0) {
    if (UnicodeCount(*glyph) > 0) {
      glyph->SetName(nullptr, 0);
      NameFromCodes(glyph);
    }
    if (!Named(glyph) || (FindGlyph(glyph->name, &clash) && clash != target)) {
      MakeUniqueName(cell, name, 0);
      glyph->SetName(name, 0);
    }
  }
  if (target < 0) target = AppendGlyph(glyph);
  if (fixedCode) {
    cells->data[cell] = code;
    SetUnicodeMapEntry(code, target);
  } else {
    cells->data[cell] = int32_t(0xffff0000u + uint32_t(target));
  }
  return target;
}

int32_t FONT::PlaceInIndexMode(PLACE_REQUEST* request) {
  GLYPH* glyph = request->glyph;
  // In mode 4 the cell number is the glyph index; a negative cell counts as 0.
  int32_t cell = request->cell < 0 ? 0 : request->cell;
  // A cell past the last glyph is an ordinary addition at the end, with 0x10 removed so it is not
  // turned back into a placement.
  if (cell >= GlyphCount()) return AddGlyph(glyph, request->flags & ~0x10);
  // Existing glyphs cannot be placed in this mode; the call fails and the glyph is not freed.
  if (request->target >= 0) return -1;
  char name[64];
  MakeUniqueName(cell, name, 0);
  glyph->SetName(name, 0);
  glyph->ClearUnicodes();
  if (!(request->flags & 0x08)) {
    // Without 0x08 the glyph is appended and swapped into the cell, so the former occupant ends up
    // at the last index.
    const int32_t index = AppendGlyph(glyph);
    if (cells_valid) AppendCell(index);
    SwapGlyphs(index, cell);
    return cell;
  }
  // Replace: the occupant goes, and the new glyph takes its index, so every
  // other glyph keeps its own.
  const int32_t n = GlyphCount();
  // After the occupant's deletion the glyph is inserted at the same index. Each other glyph shifts
  // its references from cell upward by one, so that references after the deleted glyph point to
  // their glyphs again.
  DeleteGlyphs(cell, cell);
  glyphs->Insert(&glyph, cell, 1);
  for (int32_t i = 0; i < glyphs->count; i++)
    if (i != cell && glyphs->data[i] != nullptr) glyphs->data[i]->ShiftGlyphRefs(cell, 1);
  // raise maps each of the n-1 indexes after deletion to its index after insertion. For example,
  // with n=5 and cell=2, raise is {0,1,3,4}.
  std::vector<int32_t> raise(size_t(n - 1));
  for (int32_t i = 0; i < n - 1; i++) raise[size_t(i)] = i >= cell ? i + 1 : i;
  undo->RemapGlyphs(raise.data(), n - 1);
  for (int32_t i = 0; i < collection.count; i++)
    if (collection.data[i] >= cell) collection.data[i]++;
  InvalidateNameIndex();
  if (KeepsIndexModeMap()) BuildIndexModeMap();
  return cell;
}
