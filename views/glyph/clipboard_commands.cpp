// The glyph window's outline clipboard: Copy, Cut, Copy Glyph, Paste,
// Paste Glyph and Insert. Every block read comes from any process: it is
// read whole and checked (model/glyph/clipboard_blocks.h, GLYPH_COLLECTION),
// what it needs of the glyph is worked out on copies, and only then the
// undo point is taken and the glyph changed. A block that cannot be used
// changes nothing and records nothing.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/base/bytestream.h"
#include "model/font/glyph_collection.h"
#include "model/glyph/clipboard_blocks.h"
#include "model/options/options.h"
#include "outline/contours/outline_fragments.h"
#include "platform/host/clipboard.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/message_box.h"
#include "views/glyph/background_clipboard.h"
#include "views/glyph/edit_command_support.h"
#include "views/glyph/edit_commands.h"
#include "views/glyph/frame_tool_hooks.h"
#include "views/glyph/tool.h"

using namespace edit_commands;

UINT GlyphSelectionFormat() { return RegisterClipboardFormat("QV Glyph Selection"); }
UINT GlyphFormat() { return RegisterClipboardFormat("QV Glyph"); }
UINT GlyphCollectionFormat() { return RegisterClipboardFormat("QV4 Glyph Collection"); }
UINT ComponentFormat() { return RegisterClipboardFormat("QV Component"); }
UINT ComponentsFormat() { return RegisterClipboardFormat("QV Components"); }

namespace {

constexpr uint32_t kMastersDifferText = 64322;

// The clipboard opened for the frame, closed when this goes.
class OPEN_CLIPBOARD {
 public:
  explicit OPEN_CLIPBOARD(HWND owner) : open_(OpenClipboard(owner) != 0) {}
  ~OPEN_CLIPBOARD() {
    if (open_) CloseClipboard();
  }
  OPEN_CLIPBOARD(const OPEN_CLIPBOARD&) = delete;
  OPEN_CLIPBOARD& operator=(const OPEN_CLIPBOARD&) = delete;
  bool Ok() const { return open_; }

 private:
  bool open_;
};

bool Available(UINT format) { return format != 0 && IsClipboardFormatAvailable(format); }

// The block of a format, read in one go; empty when missing or refused.
std::vector<uint8_t> Block(HWND owner, UINT format) {
  std::vector<uint8_t> bytes;
  OPEN_CLIPBOARD clipboard(owner);
  if (clipboard.Ok() && format != 0) GetClipboardData(format, bytes);
  return bytes;
}

// Whether the outline paste has a format it reads. The EPS formats wait
// for the EPS reader.
bool OutlineOnClipboard() {
  return Available(GlyphCollectionFormat()) || Available(GlyphSelectionFormat()) || Available(ComponentFormat()) ||
         Available(ComponentsFormat());
}

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// Every point of every master moved by (dx, dy), kept inside 16 bits.
void OffsetAll(CONTOUR& c, int32_t dx, int32_t dy) {
  for (int32_t i = 0; i < c.nodeCount; i++) {
    NODE* node = c.GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); j++)
      for (int32_t m = 0; m < c.masterCount; m++) {
        SHORTPOINT& p = node->Point(c.masterCount, j, m);
        p = SHORTPOINT(Clamp16(int64_t(p.x) + dx), Clamp16(int64_t(p.y) + dy));
      }
  }
}

void SelectAllNodes(CONTOUR& c, bool selected) {
  for (int32_t i = 0; i < c.nodeCount; i++) {
    NODE* node = c.GetNode(i);
    node->header = uint16_t(selected ? node->header | nSELECTED : node->header & ~nSELECTED);
  }
}

// The master count a glyph reaches by doubling its masters until it has at
// least the font's (a glyph with as many or more keeps its own).
int32_t DoubledMasters(int32_t glyphMasters, int32_t fontMasters) {
  int32_t m = glyphMasters;
  while (m < fontMasters && m < 16) m *= 2;
  return m;
}

// Doubles the shown glyph's masters to `masters` and tells the canvas.
void WidenGlyph(const SHOWN& shown, int32_t masters) {
  while (shown.glyph->masterCount < masters) {
    std::unique_ptr<GLYPH> doubled = shown.glyph->AddAxis();
    if (doubled == nullptr) break;
    shown.glyph->Assign(doubled.get());
  }
  shown.canvas->m_rasterizer.SetGlyph(shown.glyph);
  shown.canvas->m_designVector.count = shown.glyph->masterCount;
}

// Appends the outline's nodes to the glyph, the old nodes deselected.
void AppendSelected(const SHOWN& shown, const CONTOUR& piece) {
  shown.glyph->DeselectAll();
  shown.glyph->OnOutlineChanged();
  shown.glyph->AppendNodes(&piece, 0, piece.nodeCount);
  shown.glyph->OnOutlineChanged();
}

// ---- Copy, Cut, Copy Glyph ----

bool CanCopy(const SHOWN& s) { return s.Ok() && s.glyph->HasSelection() && GlyphSelectionFormat() != 0; }

void Copy(const SHOWN& s) {
  if (!CanCopy(s)) return;
  OPEN_CLIPBOARD clipboard(s.frame.GetSafeHwnd());
  if (!clipboard.Ok() || !EmptyClipboard()) return;
  std::unique_ptr<CONTOUR> piece = s.glyph->CopySelection(1);
  if (piece == nullptr || piece->nodeCount == 0) return;
  const std::vector<uint8_t> block = WriteSelectionBlock(*piece, s.Master());
  if (!block.empty()) SetClipboardData(GlyphSelectionFormat(), block.data(), block.size());
}

void Cut(const SHOWN& s) {
  if (Captured() || !CanCopy(s) || s.Locked(kLockOutline)) return;
  Copy(s);
  s.SaveUndo();
  s.glyph->CutSelection(&s.canvas->m_view);
  s.ShowProperties();
  s.Changed();
}

// "QV Glyph": the decomposed glyph's snapshot, then the font's units per
// em, so that a paste into another font can scale it.
void CopyGlyph(const SHOWN& s) {
  if (!s.Ok() || GlyphFormat() == 0) return;
  OPEN_CLIPBOARD clipboard(s.frame.GetSafeHwnd());
  if (!clipboard.Ok() || !EmptyClipboard()) return;
  GLYPH copy(s.glyph);
  copy.Decompose(s.font != nullptr ? s.font->glyphs : nullptr, 7);
  BYTESTREAM stream;
  stream.growable = 1;
  if (!copy.WriteSnapshot(stream)) return;
  stream.WriteInt(s.font != nullptr ? int32_t(s.font->info.upm) : 0);
  if (stream.IsOverrun()) return;
  SetClipboardData(GlyphFormat(), stream.GetStart(), size_t(stream.GetLength()));
}

// ---- Paste ----

void MastersDiffer() { AfxMessageBox(kMastersDifferText, MB_OK); }

// The first glyph of a "QV4 Glyph Collection", fitted to the glyph's master
// count and the font's units per em, or null (a message says why when the
// master counts cannot be reconciled).
std::unique_ptr<GLYPH> CollectionGlyph(const SHOWN& s, const std::vector<uint8_t>& block) {
  if (s.font == nullptr || block.empty() || block.size() > size_t(INT32_MAX)) return nullptr;
  GLYPH_COLLECTION_HEADER header;
  if (GLYPH_COLLECTION::ReadHeader(block.data(), int32_t(block.size()), header) != GLYPH_COLLECTION_OK) return nullptr;
  if (header.units < kClipboardUnitsMin || header.units > kClipboardUnitsMax) return nullptr;
  const int32_t fontMasters = FontMasters(s.font);
  if (header.masters != fontMasters && header.masters != 1) {
    MastersDiffer();
    return nullptr;
  }
  GLYPH_COLLECTION collection;
  if (collection.Read(block.data(), int32_t(block.size()), GlyphCollectionModuleToken(), s.font) != GLYPH_COLLECTION_OK)
    return nullptr;
  GLYPH* first = collection.Resolve(0, s.font);
  if (first == nullptr) return nullptr;
  auto g = std::make_unique<GLYPH>(first);
  const int32_t units = s.font->info.upm;
  if (units > 0 && units != header.units) {
    const double f = double(units) / header.units;
    const double params[2] = {f, f};
    for (int32_t m = 0; m < g->masterCount; m++) g->Scale(m, params, SHORTPOINT(0, 0), 0x5F);
  }
  while (g->masterCount < s.glyph->masterCount) {
    std::unique_ptr<GLYPH> doubled = g->AddAxis();
    if (doubled == nullptr) break;
    g = std::move(doubled);
  }
  if (g->masterCount != s.glyph->masterCount) {
    MastersDiffer();
    return nullptr;
  }
  SelectAllNodes(*g, true);
  return g;
}

void PasteCollection(const SHOWN& s) {
  std::unique_ptr<GLYPH> g = CollectionGlyph(s, Block(s.frame.GetSafeHwnd(), GlyphCollectionFormat()));
  if (g == nullptr) return;
  s.SaveUndo();
  AppendSelected(s, *g);
  s.Changed();
}

// The copied selection fitted to the glyph's master count (after the
// glyph's own doubling to `masters`), or null.
std::unique_ptr<CONTOUR> FitSelection(SELECTION_BLOCK& block, int32_t masters) {
  std::unique_ptr<CONTOUR> piece = std::move(block.outline);
  if (piece->masterCount == masters) return piece;
  auto fitted = std::make_unique<CONTOUR>(masters);
  if (piece->masterCount == 1) {
    fitted->CopyFromMaster(piece.get(), 0);
  } else if (masters == 1) {
    const int32_t m = block.master >= 0 && block.master < piece->masterCount ? block.master : 0;
    fitted->ConstructFromMaster(*piece, m, nullptr);
  } else {
    return nullptr;
  }
  return fitted;
}

void PasteSelection(const SHOWN& s) {
  const std::vector<uint8_t> bytes = Block(s.frame.GetSafeHwnd(), GlyphSelectionFormat());
  SELECTION_BLOCK block;
  if (!ReadSelectionBlock(bytes.data(), bytes.size(), block, nullptr)) return;
  int32_t masters = s.glyph->masterCount;
  if (block.outline->masterCount != masters) masters = DoubledMasters(masters, FontMasters(s.font));
  std::unique_ptr<CONTOUR> piece = FitSelection(block, masters);
  if (piece == nullptr) {
    MastersDiffer();
    return;
  }
  SelectAllNodes(*piece, true);
  OffsetAll(*piece, GlobalOptions().PasteX, GlobalOptions().PasteY);
  s.SaveUndo();
  if (masters != s.glyph->masterCount) WidenGlyph(s, masters);
  AppendSelected(s, *piece);
  s.Changed();
}

// Components copied by the component tool: in this font they come back as
// components of the glyphs of their names, from another font (or while the
// mask is edited) as outline. A block from another process, or one that
// cannot be read, pastes nothing.
void PasteComponents(const SHOWN& s) {
  const bool single = Available(ComponentFormat());
  const std::vector<uint8_t> bytes = Block(s.frame.GetSafeHwnd(), single ? ComponentFormat() : ComponentsFormat());
  COMPONENT_BLOCK block;
  if (!ReadComponentBlock(bytes.data(), bytes.size(), !single, block, nullptr)) return;
  if (block.moduleToken != GlyphCollectionModuleToken() || block.entries.empty()) return;
  const int32_t units = s.font != nullptr && s.font->info.upm > 0 ? s.font->info.upm : block.units;
  const double ratio = double(units) / block.units;
  const bool asOutline = s.glyph->maskEditing || block.fontToken != GlyphCollectionFontToken(s.font);
  const int32_t viewMaster = s.MasterOrZero();
  const int32_t masters = s.glyph->masterCount;
  // Everything is made first; the glyph changes only afterwards.
  std::vector<std::unique_ptr<CONTOUR>> outlines;
  std::vector<SEACDATA> records;
  for (COMPONENT_BLOCK_ENTRY& e : block.entries) {
    if (asOutline) {
      CONTOUR& c = *e.outline;
      for (int32_t m = 0; m < c.masterCount; m++) c.ScaleNodesXY(m, ratio, ratio, 0, -1);
      if (c.masterCount == masters) {
        outlines.push_back(std::move(e.outline));
      } else {
        auto fitted = std::make_unique<CONTOUR>(masters);
        fitted->CopyFromMaster(&c, viewMaster < c.masterCount ? viewMaster : 0);
        outlines.push_back(std::move(fitted));
      }
      continue;
    }
    int32_t found = -1;
    if (s.font == nullptr || s.font->FindGlyph(e.name.c_str(), &found, 0) == 0 || found < 0) continue;
    SEACDATA r = e.record;
    for (int32_t m = 0; m < block.masters; m++) {
      r.shift[m] = SHORTPOINT(Clamp16(int64_t(std::ceil(r.shift[m].x * ratio - 0.5))),
                              Clamp16(int64_t(std::ceil(r.shift[m].y * ratio - 0.5))));
      r.scale[m].x *= ratio;
      r.scale[m].y *= ratio;
    }
    if (block.masters != masters) {
      const int32_t from = viewMaster < block.masters ? viewMaster : 0;
      SEACDATA all = r;
      for (int32_t m = 0; m < masters && m < SEACDATA::kMasters; m++) {
        all.shift[m] = r.shift[from];
        all.scale[m] = r.scale[from];
      }
      r = all;
    }
    r.glyphIndex = found;
    records.push_back(r);
  }
  if (outlines.empty() && records.empty()) return;
  s.SaveUndo();
  // Each pasted outline deselects the ones before: only the last stays selected.
  for (const auto& c : outlines) {
    SelectAllNodes(*c, true);
    AppendSelected(s, *c);
  }
  std::vector<int32_t> added;
  if (!records.empty()) {
    if (s.glyph->components == nullptr) s.glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
    for (const SEACDATA& r : records) {
      added.push_back(s.glyph->components->count);
      s.glyph->components->Append(&r, 1);
    }
  }
  s.Changed();
  // Components alone: the component tool shows them selected.
  const auto make = FrameToolHooks().makeComponents;
  if (outlines.empty() && !added.empty() && make != nullptr) {
    if (TOOL* tool = make(s.canvas, s.canvas->m_tool, added.data(), int32_t(added.size()))) s.canvas->m_tool = tool;
    s.frame.TellToolKind();
  }
}

bool CanPasteOutline(const SHOWN& s) { return s.Ok() && !s.Locked(kLockOutline) && OutlineOnClipboard(); }

// A bitmap on the clipboard becomes the glyph's background image, placed
// over the view's master, in one undo step; a bitmap that cannot be taken
// changes nothing, records nothing and says why.
bool CanPasteImage(const SHOWN& s) { return s.Ok() && s.font != nullptr && Available(CF_BITMAP); }

void PasteImage(const SHOWN& s) {
  IMAGE image;
  READ_ERROR error;
  if (!ReadClipboardImage(s.frame.GetSafeHwnd(), &image, &error)) {
    AfxMessageBox(ClipboardImageErrorText(error).c_str(), MB_OK);
    return;
  }
  s.SaveUndo();
  image.MoveTo(s.glyph->image);
  s.glyph->FitImage(s.MasterOrZero(), s.font->glyphs, s.font->info.upm);
  s.frame.SetViewFlag(1, kLayerBackgroundImage);
  s.Changed();
}

void Paste(const SHOWN& s) {
  if (Captured()) return;
  if (!CanPasteOutline(s)) {
    if (CanPasteImage(s)) PasteImage(s);
    return;
  }
  if (Available(GlyphCollectionFormat())) {
    PasteCollection(s);
  } else if (Available(GlyphSelectionFormat())) {
    PasteSelection(s);
  } else {
    PasteComponents(s);
  }
}

// ---- Paste Glyph ----

bool CanPasteGlyph(const SHOWN& s) { return s.Ok() && !s.Locked(kLockOutline) && Available(GlyphFormat()); }

void PasteGlyph(const SHOWN& s) {
  if (Captured() || !CanPasteGlyph(s)) return;
  std::vector<uint8_t> bytes = Block(s.frame.GetSafeHwnd(), GlyphFormat());
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return;
  BYTESTREAM stream;
  stream.OpenRead(bytes.data(), int32_t(bytes.size()));
  auto g = std::make_unique<GLYPH>(1);
  if (!g->ReadSnapshot(stream)) return;
  // The source's units per em follow the snapshot; without them the glyph
  // is taken as it is.
  if (stream.GetRemaining() > 0) {
    const int32_t units = stream.ReadInt();
    if (stream.IsOverrun() || stream.GetRemaining() != 0 || units < kClipboardUnitsMin || units > kClipboardUnitsMax)
      return;
    if (s.font != nullptr && s.font->info.upm > 0 && units != s.font->info.upm) {
      const double f = double(s.font->info.upm) / units;
      const double params[2] = {f, f};
      for (int32_t m = 0; m < g->masterCount; m++) g->Scale(m, params, SHORTPOINT(0, 0), 0x5F);
    }
  }
  while (g->masterCount < s.glyph->masterCount) {
    std::unique_ptr<GLYPH> doubled = g->AddAxis();
    if (doubled == nullptr) break;
    g = std::move(doubled);
  }
  if (g->masterCount != s.glyph->masterCount) {
    MastersDiffer();
    return;
  }
  s.SaveUndo();
  g->FreeCaches();
  g->CopyUnicodes(s.glyph);
  g->SetName(s.glyph->name, 0);
  s.glyph->Assign(g.get());
  s.frame.ShowGlyph(s.index, true);
  s.frame.FitView();
  ToMain(QVGLYPH_CHANGED, WPARAM(s.index), reinterpret_cast<LPARAM>(s.canvas));
}

// ---- Insert ----

bool CanInsert(const SHOWN& s) {
  return s.Ok() && !s.Locked(kLockOutline) && s.glyph->HasSelection() && Available(GlyphSelectionFormat());
}

void Insert(const SHOWN& s) {
  if (Captured() || !CanInsert(s)) return;
  const std::vector<uint8_t> bytes = Block(s.frame.GetSafeHwnd(), GlyphSelectionFormat());
  SELECTION_BLOCK block;
  if (!ReadSelectionBlock(bytes.data(), bytes.size(), block, nullptr)) return;
  if (block.outline->masterCount != s.glyph->masterCount) return;
  // Tried on a copy first: a selection the splice refuses records nothing.
  CONTOUR trial(s.glyph->masterCount);
  trial.Copy(s.glyph);
  if (!InsertOutlineAtSelection(&trial, block.outline.get())) return;
  s.SaveUndo();
  InsertOutlineAtSelection(s.glyph, block.outline.get());
  s.Changed();
}

}  // namespace

int32_t FontMasters(const FONT* font) {
  return font != nullptr && font->design_space != nullptr ? font->design_space->master_count : 1;
}

std::unique_ptr<CONTOUR> ClipboardSelectionOutline(HWND owner) {
  const std::vector<uint8_t> bytes = Block(owner, GlyphSelectionFormat());
  SELECTION_BLOCK block;
  if (!ReadSelectionBlock(bytes.data(), bytes.size(), block, nullptr)) return nullptr;
  return std::move(block.outline);
}

bool IsClipboardCommand(UINT id) {
  switch (id) {
    case ID_EDIT_COPY:
    case ID_ACTION_COPY:
    case ID_EDIT_CUT:
    case ID_ACTION_CUT:
    case ID_COPY_GLYPH:
    case ID_COPY_GLYPH_BAR:
    case ID_EDIT_PASTE:
    case ID_ACTION_PASTE:
    case ID_PASTE_GLYPH:
    case ID_EDIT_INSERT:
    case ID_EDIT_PASTE_SPECIAL:
      return true;
  }
  return false;
}

bool DoClipboardCommand(CCompleteEditFrame& frame, UINT id) {
  if (!IsClipboardCommand(id)) return false;
  const SHOWN s(frame);
  switch (id) {
    case ID_EDIT_COPY:
    case ID_ACTION_COPY: Copy(s); break;
    case ID_EDIT_CUT:
    case ID_ACTION_CUT: Cut(s); break;
    case ID_COPY_GLYPH:
    case ID_COPY_GLYPH_BAR: CopyGlyph(s); break;
    case ID_EDIT_PASTE:
    case ID_ACTION_PASTE: Paste(s); break;
    case ID_PASTE_GLYPH: PasteGlyph(s); break;
    case ID_EDIT_INSERT: Insert(s); break;
    case ID_EDIT_PASTE_SPECIAL: break;  // the Paste Special dialog is not there yet
  }
  return true;
}

bool UpdateClipboardCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui) {
  if (!IsClipboardCommand(id)) return false;
  const SHOWN s(frame);
  bool enable = false;
  switch (id) {
    case ID_EDIT_COPY:
    case ID_ACTION_COPY: enable = CanCopy(s); break;
    case ID_EDIT_CUT:
    case ID_ACTION_CUT: enable = CanCopy(s) && !s.Locked(kLockOutline); break;
    case ID_COPY_GLYPH:
    case ID_COPY_GLYPH_BAR: enable = s.Ok() && GlyphFormat() != 0; break;
    case ID_EDIT_PASTE:
    case ID_ACTION_PASTE: enable = CanPasteOutline(s) || CanPasteImage(s); break;
    case ID_PASTE_GLYPH: enable = CanPasteGlyph(s); break;
    case ID_EDIT_INSERT: enable = CanInsert(s); break;
    case ID_EDIT_PASTE_SPECIAL: enable = false; break;
  }
  ui->Enable(enable ? 1 : 0);
  ui->SetCheck(0);
  return true;
}
