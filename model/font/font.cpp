#include "model/font/font.h"

#include <cstring>

#include "model/data/encoding.h"
#include "model/font/tt_custom_table.h"
#include "model/font/undo_buffer.h"
#include "model/options/hinting_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/layout/ot_data.h"
#include "model/outline/contour.h"
#include "model/base/strings.h"

namespace {

const FONT_ENCODING_SERVICES* g_encodingServices = nullptr;

// An encoding of the application's list, or with no list installed the
// built-in StandardEncoding alone.
int32_t FillById(ENCODING* encoding, int32_t id, int32_t withFiller) {
  if (g_encodingServices != nullptr) return g_encodingServices->fill_by_id(encoding, id, withFiller);
  if (id == 2) {
    encoding->SetStandard();
    return 1;
  }
  if (withFiller) {
    encoding->Reset();
    encoding->FillUnencoded();
  }
  return 0;
}

uint32_t PaddedTag(const char* text) {
  char padded[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text != nullptr && text[i] != 0; i++) padded[i] = text[i];
  return uint32_t(uint8_t(padded[0])) | uint32_t(uint8_t(padded[1])) << 8 |
         uint32_t(uint8_t(padded[2])) << 16 | uint32_t(uint8_t(padded[3])) << 24;
}

}  // namespace

void SetFontEncodingServices(const FONT_ENCODING_SERVICES* services) {
  g_encodingServices = services;
}

void FillEncoding(int32_t id, ENCODING* encoding, ENCODING* saved) {
  if (encoding == nullptr) return;
  if (id != 0) {
    if (!FillById(encoding, id, 0)) FillById(encoding, 1, 1);
  } else if (saved != nullptr) {
    encoding->Assign(saved);
  }
}

FONT::FONT(int32_t createEncoding) {
  // The records and arrays held by value (info, ttinfo, the hinting set, the
  // owned tables and blocks) are built empty by their own constructors.
  // Scalars the name, cell and lookup machinery starts from.
  preview_key = 0;
  std::memset(glyph_name_pattern, 0, sizeof glyph_name_pattern);
  std::strcpy(glyph_name_pattern, "_%u");
  note = nullptr;
  customdict = nullptr;
  std::memset(current_class, 0, sizeof current_class);
  std::memset(current_feature, 0, sizeof current_feature);
  glyph_cells_valid = 0;
  use_name_index = 1;
  last_cell = -1;
  measurement = 300;
  // The members that always exist: glyph list, design space, undo buffer,
  // and the encoding when asked for.
  glyphs = new EXARRAY<GLYPH*>();
  encoding = createEncoding ? new ENCODING() : nullptr;
  design_space = new MM_DESIGN_SPACE();
  undo = new UNDO_BUFFER();
  // An empty cell map, not yet built.
  cells = new EXARRAY<int32_t>();
  cells->defaultItem = -1;
  cells_valid = 0;
  // Names mode over 256 fixed cells; no guides, own parameters or saved
  // encoding.
  fixed_cells = 256;
  guides = nullptr;
  hinting_params = nullptr;
  export_flags = 0;
  range_last = 0;
  range_first = 0;
  saved_encoding = nullptr;
  // TrueType defaults follow the units per em of the fresh info record.
  ttinfo.FreeData();
  ttinfo.SetDefaults(info.upm);
  mode = 1;
  codepage_table = nullptr;
  saved_selector = -1;
  pending_upm = -1;
  // The encoding shows the application's encoding 1; without one the id
  // still says 1.
  if (encoding != nullptr) {
    encoding_id = -1;
    SelectEncoding(1);
  } else {
    encoding_id = 1;
  }
  // No callbacks, PCLT values or layout data yet.
  observer = nullptr;
  modified_callback = nullptr;
  std::memset(&pclt, 0, sizeof pclt);
  layout = nullptr;
  // A new font is unmodified, and so are its (no) glyphs.
  modified = 0;
  SetModified(0);
  kerning_modified = 0;
  ClearGlyphsModified();
  file_name = nullptr;
  default_character = nullptr;
  global_mask = nullptr;
}

FONT::~FONT() {
  StrFree(&note);
  StrFree(&customdict);
  InvalidateNameIndex();
  // The observer hears of each glyph before it goes.
  for (int32_t i = 0; i < GlyphCount(); i++) {
    NotifyGlyphRemoved(i);
    GLYPH* glyph = glyphs->data[i];
    glyphs->data[i] = nullptr;
    delete glyph;
  }
  delete glyphs;
  glyphs = nullptr;
  for (int32_t i = 0; i < truetypetables.count; i++) delete truetypetables.data[i];
  truetypetables.RemoveAll();
  for (int32_t i = 0; i < classes.count; i++) StrFree(&classes.data[i]);
  classes.RemoveAll();
  // The owned members, encodings before the design space and undo buffer.
  delete encoding;
  encoding = nullptr;
  delete saved_encoding;
  saved_encoding = nullptr;
  delete design_space;
  design_space = nullptr;
  delete undo;
  undo = nullptr;
  delete cells;
  cells = nullptr;
  delete guides;
  guides = nullptr;
  delete hinting_params;
  hinting_params = nullptr;
  StrFree(&file_name);
  StrFree(&default_character);
  delete global_mask;
  global_mask = nullptr;
  delete layout;
  layout = nullptr;
  // The tables, blocks and arrays held by value release themselves, then
  // ttinfo and info.
}

void FONT::NotifyGlyphRemoved(int32_t index) {
  if (observer != nullptr) observer(FONT_EVENT_REMOVED, this, intptr_t(index));
}

void FONT::NotifyGlyphsRenumbered(const int32_t* table) {
  if (observer != nullptr) observer(FONT_EVENT_RENUMBERED, this, reinterpret_cast<intptr_t>(table));
}

void FONT::NotifyGlyphMoved(int32_t from, int32_t to) {
  if (observer == nullptr) return;
  int32_t pair[2] = {from, to};
  observer(FONT_EVENT_MOVED, this, reinterpret_cast<intptr_t>(pair));
}

void FONT::SetModified(int32_t value) {
  int32_t previous = modified;
  modified = value;
  if (modified_callback != nullptr && value != previous) modified_callback(this);
}

void FONT::ClearGlyphsModified() {
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->SetModified(0);
}

void FONT::InvalidateNameIndex() const {
  name_index.Free();
  glyph_cells_valid = 0;
}

int32_t FONT::CellToGlyph(int32_t cell) const {
  if (cell < 0 || !cells_valid || cells == nullptr || cell >= cells->count) return -1;
  int32_t v = cells->data[cell];
  switch (mode) {
    case 1:
    case 4:
      return v == 0xffff ? -1 : v;
    case 2:
    case 3:
      return UnicodeToGlyph(uint32_t(v));
    default:
      return -1;
  }
}

int32_t FONT::UnicodeToGlyph(uint32_t value) const {
  if (unicode_table.empty() || value == 0xffff || value == 0xffffffffu) return -1;
  if (value >= 0xffff0000u) return int32_t(value - 0xffff0000u);
  int32_t glyph = -1;
  if (value <= 0xffff) {
    glyph = unicode_table[value];
  } else {
    // The pair list is ordered by value.
    int32_t low = 0, high = unicode_pairs.count - 1;
    while (low <= high) {
      int32_t mid = low + (high - low) / 2;
      uint32_t at = uint32_t(unicode_pairs.data[mid].unicode);
      if (at == value) {
        glyph = unicode_pairs.data[mid].glyph;
        break;
      }
      if (at < value) low = mid + 1; else high = mid - 1;
    }
  }
  return glyph == 0xffff ? -1 : glyph;
}

const char* FONT::GetFontName() const {
  return info.full_name != nullptr ? info.full_name : info.font_name;
}

int32_t FONT::FindTrueTypeTable(const char* tag) const {
  uint32_t wanted = PaddedTag(tag);
  for (int32_t i = 0; i < truetypetables.count; i++)
    if (truetypetables.data[i] != nullptr && truetypetables.data[i]->tag == wanted) return i;
  return -1;
}

int32_t FONT::DropLayoutTables(int32_t onlyCheck) {
  if (truetypetables.count == 0) return 0;
  int32_t dropped = 0;
  for (const char* tag : {"GDEF", "GSUB", "GPOS"}) {
    int32_t index = FindTrueTypeTable(tag);
    if (index < 0) continue;
    if (onlyCheck) return 1;
    delete truetypetables.data[index];
    truetypetables.Delete(index, 1);
    dropped = 1;
  }
  return dropped;
}

int32_t FONT::SelectEncoding(int32_t id) {
  if (id == encoding_id) return 0;
  if (id == 0 && saved_encoding == nullptr && encoding != nullptr) {
    // The encoding shown so far becomes the font's own.
    saved_encoding = new ENCODING();
    saved_encoding->Assign(encoding);
  }
  if (encoding == nullptr) encoding = new ENCODING();
  encoding_id = id;
  FillEncoding(id, encoding, saved_encoding);
  return 1;
}

void FONT::SelectEncodingByName(const char* name) {
  encoding_id = 1;
  if (name == nullptr) return;
  if (StrIEqual(name, "StandardEncoding", true)) SelectEncoding(1);
  else if (StrIEqual(name, "SymbolEncoding", true)) SelectEncoding(7);
  else if (StrIEqual(name, "ISOLatin1Encoding", true)) SelectEncoding(3);
}
