// The importer, the order of the import steps, glyph naming and the steps
// after the glyph loop.
#include "formats/truetype/tt_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "formats/truetype/tt_bitmap_import.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_os2.h"
#include "model/base/arena.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"

namespace {

// The order the container reads its tables in; tables after a failed one
// are read all the same.
const int32_t kReadOrder[] = {TT_KIND_head, TT_KIND_bhed, TT_KIND_maxp, TT_KIND_loca, TT_KIND_glyf,
                              TT_KIND_cmap, TT_KIND_hhea, TT_KIND_hmtx, TT_KIND_name, TT_KIND_post,
                              TT_KIND_OS2,  TT_KIND_cvt,  TT_KIND_EBLC, TT_KIND_EBDT, TT_KIND_EBSC,
                              TT_KIND_fpgm, TT_KIND_gasp, TT_KIND_hdmx, TT_KIND_kern, TT_KIND_LTSH,
                              TT_KIND_prep, TT_KIND_PCLT, TT_KIND_VDMX, TT_KIND_vhea, TT_KIND_vmtx,
                              TT_KIND_bloc, TT_KIND_bdat};

// The arena the glyphs are read into is reserved at this much per glyph;
// only what is used becomes resident.
constexpr size_t kArenaBytesPerGlyph = 8192;

// The most glyphs a font holds: the arena of the file's glyph records is
// reserved for this many.
constexpr size_t kMaxGlyphRecords = 65536;

TT_AUTOHINTER_FACTORY autohinterFactory = nullptr;

// The built-in engine: the glyph's own autohinter over the font's zones.
class BUILTIN_AUTOHINTER : public TT_AUTOHINTER {
 public:
  explicit BUILTIN_AUTOHINTER(FONT* f) : font(f) {
    if (font->hinting_params != nullptr)
      params = *font->hinting_params;
    else
      params.FromOptions(GlobalOptions());
    font->GetMasterZones(zones, zoneCount, 0);
  }
  void Run(int32_t master, GLYPH* glyph, int32_t em) override {
    if (glyph != nullptr) glyph->Autohint(master, zones, zoneCount, font->glyphs, em, params);
  }

 private:
  FONT* font;
  HINTING_PARAMS params;
  ZONE zones[12];
  int32_t zoneCount = 0;
};

bool IsReplacedNameCharacter(char c) {
  // One lookup per character: every glyph name passes through here.
  static const auto table = [] {
    std::array<bool, 256> t{};
    for (const char* p = "-= \\/()[],:;`\"'%$!<>|"; *p != 0; ++p) t[uint8_t(*p)] = true;
    return t;
  }();
  return table[uint8_t(c)];
}

}  // namespace

uint32_t TrueTypeImportOptions(const OPTIONS& o, bool eudc) {
  uint32_t bits = 0;
  if (o.TTIKeepHints) bits |= TTI_KEEP_HINTS;
  if (o.TTIConvert) bits |= TTI_CONVERT | TTI_REVERSE;
  if (o.TTIScale1000) bits |= TTI_SCALE_1000;
  if (o.TTIDecompose) bits |= TTI_DECOMPOSE;
  if (o.TTIAutohint) bits |= TTI_AUTOHINT;
  if (o.TTIReadBitmaps) bits |= TTI_READ_BITMAPS;
  if (o.TTIStoreTables) bits |= TTI_STORE_TABLES;
  if (eudc) bits |= TTI_EUDC;
  if (o.TTIReadBinaryOT) bits |= TTI_READ_BINARY_OT;
  if (o.TTIStoreBinaryOT) bits |= TTI_STORE_BINARY_OT;
  return bits;
}

void SetTrueTypeAutohinterFactory(TT_AUTOHINTER_FACTORY factory) { autohinterFactory = factory; }

std::unique_ptr<TT_AUTOHINTER> MakeTrueTypeAutohinter(FONT* font, int32_t flags) {
  if (font == nullptr) return nullptr;
  if (autohinterFactory != nullptr)
    if (auto engine = autohinterFactory(font, flags)) return engine;
  return std::make_unique<BUILTIN_AUTOHINTER>(font);
}

TT_IMPORTER::TT_IMPORTER(TTF_FILE* s) : stream(s) {
  if (stream == nullptr || stream->GetError() < 0) {
    error = 1;
    readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return;
  }
  stream->Seek(0, kTtfSeekSet);
}

TT_IMPORTER::TT_IMPORTER(const char* p) : path(p != nullptr ? p : "") {
  auto file = std::make_unique<TTF_FILE_BUFFERED>(path.c_str(), kTtfOpenRead);
  if (!file->IsOk()) {
    error = 1;
    readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return;
  }
  const int32_t length = file->Length();
  if (length >= 0 && length < kInMemoryLimit) {
    auto ram = std::make_unique<TTF_FILE_RAM>(std::max(length, 1));
    if (ram->GetError() < 0) {
      error = 1;
      readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
      return;
    }
    file->Seek(0, kTtfSeekSet);
    if (length > 0 && file->Read(ram->GetData(), length) != length) {
      error = 1;
      readError.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
      return;
    }
    ram->SetLength(length);
    ownedStream = std::move(ram);
    inMemory = true;
  } else {
    ownedStream = std::move(file);
  }
  stream = ownedStream.get();
  stream->Seek(0, kTtfSeekSet);
}

TT_IMPORTER::~TT_IMPORTER() = default;

TTF_TABLE* TT_IMPORTER::Table(int32_t kind) const {
  if (!ttf) return nullptr;
  TTF_TABLE* table = ttf->GetTable(kind);
  if (table == nullptr || table->error != TT_ERR_NONE || table->state == TT_STATE_UNREAD) return nullptr;
  return table;
}

bool TT_IMPORTER::ReadFont() {
  if (ttf) return ttf->DirectoryRead();
  ttf = std::make_unique<TTF>(TTF_LAZY_GLYPHS);
  ttf->SetFontOffset(fontOffset);
  // The file's glyph records, one per glyph, come from an arena of their
  // own, given back when the importer and its tables are gone.
  ARENA_SCOPE records(kMaxGlyphRecords * sizeof(TTGLYPH));
  if (ttf->Read(stream) == TT_ERR_NONE) return true;
  // Not an sfnt: nothing to import.
  if (!ttf->DirectoryRead()) return false;
  // A table that failed leaves the others to be read: each is read on its
  // own and the failed ones count as missing.
  for (int32_t kind : kReadOrder) ttf->ParseTable(kind);
  for (int32_t i = 0; i < ttf->GetChildCount(); ++i) ttf->ParseChild(i);
  return true;
}

bool TT_IMPORTER::RequireTable(int32_t kind, const char* tag) {
  if (Table(kind) != nullptr) return true;
  const TTF_TABLE* table = ttf->GetTable(kind);
  readError = READ_ERROR();
  if (table == nullptr) {
    readError.Set(kReadErrorBadData, kReadPartTable, int32_t(TagValue(tag)), -1, -1, kTtReasonMissing);
  } else if (table->readError.IsSet()) {
    readError = table->readError;
  } else {
    readError.Set(kReadErrorBadData, kReadPartTable, int32_t(table->GetTag()), table->offsetRead);
  }
  return false;
}

bool TT_IMPORTER::RequiredTablesRead() {
  if (!RequireTable(TT_KIND_head, "head") || !RequireTable(TT_KIND_maxp, "maxp")) return false;
  // A font with glyf outlines needs both outline tables; a font without
  // (outlines from elsewhere) needs neither.
  const bool outlines = ttf->GetTable(TT_KIND_glyf) != nullptr || ttf->GetTable(TT_KIND_loca) != nullptr;
  return !outlines || (RequireTable(TT_KIND_loca, "loca") && RequireTable(TT_KIND_glyf, "glyf"));
}

void TT_IMPORTER::NameGlyph(FONT* font, GLYPH* glyph, int32_t index) {
  TTGLYPH* source = ttf->GetGlyph(index);
  const TTPostName* post = source != nullptr && Table(TT_KIND_post) ? source->GetPostName() : nullptr;
  if (post == nullptr || (!post->HasText() && post->index < 0)) {
    char name[64];
    font->MakeGlyphName(font->GlyphCount(), name, 0);
    glyph->SetName(name, 0);
    return;
  }
  std::string name;
  if (index > 0 && !post->HasText() && post->index == 0) {
    name = "null";
  } else {
    name = post->GetName();
    if (name.size() > 255) name.resize(255);
    for (char& c : name)
      if (IsReplacedNameCharacter(c)) c = '_';
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(name.begin(), '_');
  }
  if (name.empty()) {
    char made[64];
    font->MakeGlyphName(font->GlyphCount(), made, 0);
    name = made;
  }
  glyph->SetName(name.c_str(), 0);
}

int32_t TT_IMPORTER::ImportFont(FONT** fontPointer, const TT_IMPORT_PROGRESS& progress, uint32_t options,
                                READ_ERROR* reason) {
  const int32_t result = Import(fontPointer, progress, options);
  if (result == 0 && ttf) readError = ttf->readError;
  if (reason != nullptr) *reason = readError;
  return result;
}

int32_t TT_IMPORTER::Import(FONT** fontPointer, const TT_IMPORT_PROGRESS& progress, uint32_t options) {
  if (error != 0 || fontPointer == nullptr) return 1;
  readError = READ_ERROR();
  if (!ReadFont()) {
    readError = ttf->readError;
    return 1;
  }
  if (!RequiredTablesRead()) return 1;
  auto* head = dynamic_cast<headTABLE*>(Table(TT_KIND_head));
  // An em the scaling cannot work with counts as no head at all.
  if (head->unitsPerEm < kMinEm || head->unitsPerEm > kMaxEm) {
    readError.Set(kReadErrorBadData, kReadPartTable, int32_t(head->GetTag()), int64_t(head->offsetRead) + 18, -1,
                  kTtReasonEm);
    return 1;
  }
  std::unique_ptr<FONT> made;
  if (*fontPointer == nullptr) made = std::make_unique<FONT>();
  FONT* font = made ? made.get() : *fontPointer;

  const int32_t em = (options & TTI_SCALE_1000) ? 1000 : head->unitsPerEm;
  font->info.upm = uint16_t(em);
  TTGLYPH::SetTargetEm(em);
  font->ttinfo.head_units_per_em = head->unitsPerEm;
  font->ttinfo.head_mac_style = head->macStyle;
  font->ttinfo.head_creation[0] = int32_t(uint32_t(head->created & 0xFFFFFFFFu));
  font->ttinfo.head_creation[1] = int32_t(uint32_t(head->created >> 32));
  scale = double(em) / double(head->unitsPerEm);

  ImportNameRecords(font);
  ImportNames(font);
  ImportPost(font);
  if (auto* os2 = dynamic_cast<OS2TABLE*>(Table(TT_KIND_OS2))) {
    int32_t n = 4;
    while (n > 0 && uint8_t(os2->achVendID[n - 1]) <= 32) n--;
    std::memset(font->info.vendor, 0, sizeof font->info.vendor);
    std::memcpy(font->info.vendor, os2->achVendID, size_t(n));
  }
  if (options & TTI_KEEP_HINTS) ImportTrueTypeTables(font);
  if (options & (TTI_STORE_TABLES | TTI_READ_BINARY_OT)) ImportKeptTables(font, options);
  ImportHeadValues(font);
  ImportPclt(font);
  ImportMetrics(font);

  // The glyph loop.
  // On the CFF road the font holds its glyphs already: no glyph is made.
  const int32_t n = Table(TT_KIND_glyf) && (options & TTI_CFF) == 0 ? ttf->GetGlyphCount() : 0;
  const int32_t step = std::max(n / 110, 1);
  if (progress) {
    int32_t range[2] = {0, (options & TTI_AUTOHINT) ? 2 * n : n};
    progress(2, reinterpret_cast<intptr_t>(range));
  }
  font->glyphs->Reserve(font->GlyphCount() + n);
  // The glyphs and their parts are placed in an arena, as the native reader
  // places its records: a few 2 MB pages instead of a first touch of a 4 KB
  // heap page every few glyphs. Every 256 glyphs it is told its use
  // projected from the glyphs made, so that its helper fills no page past
  // the end. What the steps after the loop make (measures, kerning lists
  // that grow pair by pair) comes from the heap.
  std::optional<ARENA_SCOPE> glyphArena;
  glyphArena.emplace(size_t(n) * kArenaBytesPerGlyph, true);
  for (int32_t i = 0; error == 0 && i < n; ++i) {
    GLYPH* glyph = ImportGlyph(font, i, options);
    if (glyph == nullptr) break;
    NameGlyph(font, glyph, i);
    if (glyph->nodeCount > 0) {
      HEAP_SCOPE temporary;  // the node index is dropped at once
      if (glyph->nodeCount > 10) glyph->BuildIndex();
      glyph->CheckConnection(nullptr);  // the default view: master 0
      glyph->DropIndex();
    }
    font->glyphs->Append(&glyph, 1);
    if (progress && i % step == 0 && progress(1, i) != 0) error = 2;
    if (i % 256 == 255) glyphArena->ExpectUse(size_t(double(glyphArena->Used()) * n / (i + 1)));
  }
  glyphArena.reset();
  font->InvalidateNameIndex();

  PS_HINTING& master0 = font->hinting_sets.masters[0];
  if (master0.x_height == -1 && master0.cap_height == -1) font->MeasureVerticalMetrics(0, 4 | 8);

  if (options & TTI_READ_BITMAPS) ImportStrikesByIndex(*ttf, *font);
  ImportCharacterMap(font);

  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* glyph = font->glyphs->data[i];
    if (glyph == nullptr) continue;
    if (glyph->name == nullptr || glyph->name[0] == 0 || std::strcmp(glyph->name, "null") == 0) {
      char name[64];
      font->MakeGlyphName(i, name, 0);
      glyph->SetName(name, 0);
      font->InvalidateNameIndex();
    }
  }
  font->RenameDuplicates();

  ImportKerning(font);
  if (options & TTI_KEEP_HINTS) ImportHdmxWidths(font);

  if (options & TTI_AUTOHINT) {
    font->MeasureZones();
    const int32_t flags = 0x0C | (GlobalOptions().AutohintingEngine == 1 ? 1 : 0);
    std::unique_ptr<TT_AUTOHINTER> engine = MakeTrueTypeAutohinter(font, flags);
    const int32_t count = font->GlyphCount();
    const int32_t hintStep = std::max(count / 110, 1);
    for (int32_t i = 0; i < count; ++i) {
      GLYPH* glyph = font->glyphs->data[i];
      if (glyph == nullptr) continue;
      engine->Run(0, glyph, font->info.upm);
      glyph->UpdateHintStatus();
      if (progress && i % hintStep == 0 && progress(1, n + i) != 0) error = 2;
    }
    font->LabelZones();
    font->ComputeStandardStems(0, 6, 6, 0);
  }

  if (options & TTI_EUDC) {
    const int32_t count = font->GlyphCount();
    std::vector<int32_t> map(size_t(count), -1);
    EXARRAY<GLYPH*> kept;
    kept.ReserveExact(count);  // stepped growth would copy the list once per step
    for (int32_t i = 0; i < count; ++i) {
      GLYPH* glyph = font->glyphs->data[i];
      if (glyph == nullptr) continue;
      const bool hasComponents = glyph->components != nullptr && glyph->components->count > 0;
      if (glyph->nodeCount > 0 || glyph->advance[0].x != 0 || hasComponents) {
        map[size_t(i)] = kept.count;
        kept.Append(&glyph, 1);
      } else {
        delete glyph;
        font->glyphs->data[i] = nullptr;
      }
    }
    // References to dropped glyphs go; the list still holds the old order,
    // with the dropped entries already empty.
    for (int32_t i = 0; i < kept.count; ++i)
      kept.data[i]->RemapGlyphRefsDropping(map.data(), count, nullptr, 0);
    font->glyphs->RemoveAll();
    font->glyphs->Append(kept.data, kept.count);
    font->InvalidateNameIndex();
  }

  font->hinting_sets.masters[0].force_bold = (font->info.font_style & 0x20) ? 1 : 0;
  // The font window first shows the code page the character map was read
  // through.
  font->saved_selector = symbolFont ? GetSymbolCodePageIndex() : macRoman ? GetMacRomanCodePageIndex() : 0;
  if (!(options & TTI_KEEP_HINTS)) font->ttinfo.SetUnitsPerEm(em);

  if (made) *fontPointer = made.release();
  return 0;
}

int32_t TT_IMPORTER::ImportBitmaps(FONT* font, int32_t replace) {
  if (error == 1 || stream == nullptr || font == nullptr) return 0;
  TTF source(TTF_LAZY_GLYPHS);
  source.SetFontOffset(fontOffset);
  return ::ImportBitmaps(source, stream, font, replace);
}
