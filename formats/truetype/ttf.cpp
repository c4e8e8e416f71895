/*
 * Holds one sfnt font as a tree: the TTF's children are its tables, and the glyf table's children
 * are the glyphs. kindMap gives each known kind the one-based child position of its table, with 0
 * meaning none, and rawTables holds the zero-based positions of tables kept only as bytes; each
 * call that adds or removes a child keeps both in step. Reading runs CheckDirectory once, then
 * ReadDirectory, which makes one table per entry, then parses tables by kind. Serialize writes the
 * directory, then the tables, then the summary tables again in place, then the final directory.
 */
#include "formats/truetype/ttf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "model/base/bounded_count.h"

namespace {

// The order tables are written in; tags not listed come after.
const char kWriteOrder[][5] = {"head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX", "hdmx", "cmap",
                               "fpgm", "prep", "cvt ", "glyf", "loca", "kern", "name", "post", "gasp",
                               "PCLT", "DSIG", "vhea", "vmtx", "EBDT", "EBLC", "bdat", "bloc", "EBSC",
                               "GDEF", "GPOS", "GSUB", "mort", "JSTF", "BASE"};
constexpr int32_t kWriteOrderCount = static_cast<int32_t>(sizeof(kWriteOrder) / sizeof(kWriteOrder[0]));

// Gives a table's rank in kWriteOrder, matched on its four tag bytes; an unlisted tag gets
// kWriteOrderCount and so sorts after every listed one.
int32_t WritePosition(const TTF_TABLE* table) {
  for (int32_t i = 0; i < kWriteOrderCount; ++i)
    if (std::memcmp(kWriteOrder[i], table->tag, 4) == 0) return i;
  return kWriteOrderCount;
}

// Tables read in this order; maxp makes the glyphs, loca places them.
const int32_t kParseOrder[] = {TT_KIND_head, TT_KIND_bhed, TT_KIND_maxp, TT_KIND_loca, TT_KIND_glyf,
                               TT_KIND_cmap, TT_KIND_hhea, TT_KIND_hmtx, TT_KIND_name, TT_KIND_post,
                               TT_KIND_OS2,  TT_KIND_cvt,  TT_KIND_EBLC, TT_KIND_EBDT, TT_KIND_EBSC,
                               TT_KIND_fpgm, TT_KIND_gasp, TT_KIND_hdmx, TT_KIND_kern, TT_KIND_LTSH,
                               TT_KIND_prep, TT_KIND_PCLT, TT_KIND_VDMX, TT_KIND_vhea, TT_KIND_vmtx,
                               TT_KIND_bloc, TT_KIND_bdat};

}  // namespace

TTF::TTF(uint32_t fontOptions) {
  Reset();
  options = fontOptions;
}

TTF::~TTF() = default;

// Clears the font back to a new one and then rebuilds the default tables, so after a reset head,
// maxp, OS/2, name, glyf, post, loca, cmap, hhea and hmtx are mapped.
void TTF::Reset() {
  error = TT_ERR_NONE;
  state = TT_STATE_NEW;
  fontOffset = 0;
  rawTables.clear();
  progress = nullptr;
  version = 0x00010000;
  std::fill(std::begin(kindMap), std::end(kindMap), 0);
  directoryChecked = false;
  readError = READ_ERROR();
  DeleteChildren();
  for (int32_t kind : {TT_KIND_head, TT_KIND_maxp, TT_KIND_OS2, TT_KIND_name, TT_KIND_glyf, TT_KIND_post,
                       TT_KIND_loca, TT_KIND_cmap, TT_KIND_hhea, TT_KIND_hmtx}) {
    // Each table is mapped before its Reset runs, so a Reset that looks up another table through
    // the font finds the ones created earlier in this list; post's Reset reads the OS/2 strikeout
    // size this way.
    auto table = CreateTable(kind, this, 0, 0, 0);
    TTF_TABLE* raw = table.get();
    Map(kind, std::move(table));
    raw->Reset();
  }
}

// Append puts the table last, so the child count right after it is the new table's one-based
// position, for example 3 for the third child.
void TTF::Map(int32_t kind, std::unique_ptr<TTF_TABLE> table) {
  Append(std::move(table));
  kindMap[kind] = GetChildCount();
}

TTF_TABLE* TTF::GetTable(int32_t kind) const {
  if (kind < 0 || kind >= TT_KIND_COUNT || kindMap[kind] == 0) return nullptr;
  return static_cast<TTF_TABLE*>(GetChild(kindMap[kind] - 1));
}

// Mapping a kind that already has a table appends the new one and points the kind at it; the old
// table stays as an unmapped child.
void TTF::SetTable(int32_t kind, std::unique_ptr<TTF_TABLE> table) {
  if (kind < 0 || kind >= TT_KIND_COUNT || !table) return;
  Map(kind, std::move(table));
}

// Every later child moves down one place, so kind entries above the removed position drop by one,
// and so do rawTables entries above position - 1. Removing position 3 turns entries 4 and 5 into 3
// and 4 and drops raw index 2.
void TTF::RemoveTable(int32_t kind) {
  if (kind < 0 || kind >= TT_KIND_COUNT || kindMap[kind] == 0) return;
  const int32_t position = kindMap[kind];  // one-based
  RemoveChild(position - 1);
  kindMap[kind] = 0;
  for (int32_t& entry : kindMap)
    if (entry > position) --entry;
  rawTables.erase(std::remove(rawTables.begin(), rawTables.end(), position - 1), rawTables.end());
  for (int32_t& entry : rawTables)
    if (entry > position - 1) --entry;
}

// Removes only the first child whose tag matches, clears every kind entry that pointed at it and
// shifts the later entries as RemoveTable does; returns false when no table has the tag.
bool TTF::RemoveTableByTag(const char tag[4]) {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    auto* table = dynamic_cast<TTF_TABLE*>(GetChild(i));
    if (!table || std::memcmp(table->tag, tag, 4) != 0) continue;
    const int32_t position = i + 1;  // one-based, as the kind map holds it
    RemoveChild(i);
    for (int32_t& entry : kindMap) {
      if (entry == position)
        entry = 0;
      else if (entry > position)
        --entry;
    }
    rawTables.erase(std::remove(rawTables.begin(), rawTables.end(), i), rawTables.end());
    for (int32_t& entry : rawTables)
      if (entry > i) --entry;
    return true;
  }
  return false;
}

TTF_TABLE* TTF::AddRawTable(const char tag[4], const uint8_t* bytes, int32_t size) {
  auto table = std::make_unique<TTF_TABLE>(tag, this, 0, 0, 0);
  table->Reset();
  table->SetRawData(bytes, size);
  TTF_TABLE* added = table.get();
  rawTables.push_back(GetChildCount());
  Append(std::move(table));
  return added;
}

int32_t TTF::GetGlyphCount() const {
  TTF_TABLE* glyf = GetTable(TT_KIND_glyf);
  return glyf ? glyf->GetChildCount() : 0;
}

// maxp's numGlyphs can exceed the glyphs actually present, so the larger of the two is returned.
int32_t TTF::GetMaxGlyphCount() const {
  const auto* maxp = dynamic_cast<const maxpTABLE*>(GetTable(TT_KIND_maxp));
  return std::max<int32_t>(GetGlyphCount(), maxp ? maxp->numGlyphs : 0);
}

TTGLYPH* TTF::GetGlyph(int32_t index) const {
  TTF_TABLE* glyf = GetTable(TT_KIND_glyf);
  if (!glyf || index < 0 || index >= glyf->GetChildCount()) return nullptr;
  return static_cast<TTGLYPH*>(glyf->GetChild(index));
}

// Runs only once: a second call returns the stored error without touching the stream.
int32_t TTF::CheckDirectory(int32_t cidMode) {
  if (directoryChecked) return error;
  directoryChecked = true;
  error = TT_ERR_NONE;
  TTF_FILE* file = FindReadStream();
  if (!file) return error;
  readEnd = -1;
  // Anything that is not an sfnt directory is not this format; a directory
  // the file ends inside is cut. Table entries are not checked here: a
  // table reaching outside the file fails alone, when it is read.
  auto refuse = [&](int32_t code, int64_t offset) {
    readError = READ_ERROR();
    readError.Set(code, kReadPartFile, -1, offset);
    return error = TT_ERR_FORMAT;
  };
  if (fontOffset < 0 || static_cast<int64_t>(fontOffset) + 12 > file->Length() || !SeekRead(fontOffset))
    return refuse(kReadErrorNotThisFormat, 0);
  uint32_t fileVersion = 0;
  uint16_t count = 0, ignored[3];
  if (!Read32(fileVersion) || !Read16(count) || ReadValues(ignored, 2, 3) != 3)
    return refuse(kReadErrorNotThisFormat, 0);
  if (count < 1 || count > 1024) return refuse(kReadErrorNotThisFormat, 0);
  // Every entry must be in the stream before any is looked at.
  if (!CountFits(count, 16, BytesLeft())) return refuse(kReadErrorCut, file->Length());
  bool passed = false;
  for (int32_t i = 0; i < count; ++i) {
    char tag[4];
    uint32_t values[3];
    if (ReadValues(tag, 1, 4) != 4 || ReadValues(values, 4, 3) != 3) return refuse(kReadErrorCut, file->Length());
    // cidMode 0 needs a maxp entry and cidMode 1 a "CID " entry; any other mode never passes.
    if (cidMode == 0 && std::memcmp(tag, "maxp", 4) == 0) passed = true;
    if (cidMode == 1 && std::memcmp(tag, "CID ", 4) == 0) passed = true;
  }
  if (!passed) return refuse(kReadErrorNotThisFormat, 0);
  readError = READ_ERROR();
  return error;
}

// The stream is recorded even when the directory was read before, because later ParseTable calls
// read through it; once read, the directory and its tables are kept.
int32_t TTF::ReadDirectory(TTF_FILE* file, int32_t cidMode) {
  readStream = file;
  if (state == TT_STATE_READ) return error;
  if (CheckDirectory(cidMode) != TT_ERR_NONE) return error;
  state = TT_STATE_READ;
  // Dropping all children, including the default tables from Reset, lets the file's directory
  // alone decide which tables exist.
  DeleteChildren();
  std::fill(std::begin(kindMap), std::end(kindMap), 0);
  rawTables.clear();
  if (!SeekRead(fontOffset)) return error;
  uint16_t count = 0;
  if (!Read32(version) || !Read16(count) || !Read16(searchRange) || !Read16(entrySelector) || !Read16(rangeShift))
    return error;
  for (int32_t i = 0; i < count; ++i) {
    char tag[4];
    uint32_t values[3];  // checksum, offset, length
    if (ReadValues(tag, 1, 4) != 4 || ReadValues(values, 4, 3) != 3) return error;
    const uint32_t sum = values[0];
    // An entry reaching outside the stream still makes its table: that
    // table fails alone when it is read (TTF_TABLE::BeginParse); values
    // past 31 bits stay negative, which that read refuses too.
    const auto tableOffset = static_cast<int32_t>(values[1]);
    const auto tableLength = static_cast<int32_t>(values[2]);
    int32_t kind = FindTableEntry(TagValue(tag), GetTableTag);
    // GDEF, GPOS and GSUB are treated as unknown tags and so are kept as raw bytes below.
    if (kind == TT_KIND_GDEF || kind == TT_KIND_GPOS || kind == TT_KIND_GSUB) kind = -1;
    if (kind == TT_KIND_bhed) continue;
    if (kind >= 0 && kind != TT_KIND_mort) {
      // bdat and bloc take the EBDT and EBLC slots; whichever of a pair comes first is mapped, and
      // the other stays an unmapped child.
      int32_t mapped = kind == TT_KIND_bdat ? TT_KIND_EBDT : kind == TT_KIND_bloc ? TT_KIND_EBLC : kind;
      auto table = CreateTable(kind, this, tableLength, sum, tableOffset);
      if (kindMap[mapped] != 0) {
        // A second entry of a kind stays a table of its own, unmapped.
        Append(std::move(table));
      } else {
        Map(mapped, std::move(table));
      }
      continue;
    }
    // An unknown tag starting with ';' is dropped; every other unknown tag, and mort, is kept as a
    // raw table.
    if (kind < 0 && tag[0] == ';') continue;
    auto table = std::make_unique<TTF_TABLE>(tag, this, tableLength, sum, tableOffset);
    rawTables.push_back(GetChildCount());
    Append(std::move(table));
  }
  return error;
}

void TTF::NoteReadFailure(const READ_ERROR& failure) {
  if (!readError.IsSet()) readError = failure;
}

// A child whose state is no longer unread is skipped. The first failing table's error becomes the
// font's error, and a table read without error is marked loaded.
void TTF::ParseChild(int32_t position) {
  auto* table = dynamic_cast<TTF_TABLE*>(GetChild(position));
  if (!table || table->state != TT_STATE_UNREAD) return;
  table->Read(readStream);
  if (table->error != TT_ERR_NONE) {
    if (error == TT_ERR_NONE) error = table->error;
  } else {
    table->loaded = true;
  }
}

void TTF::ParseTable(int32_t kind) {
  if (kind >= 0 && kind < TT_KIND_COUNT && kindMap[kind] != 0) ParseChild(kindMap[kind] - 1);
}

// Kinds are read in kParseOrder, and the first error stops the read; then every other child,
// including unmapped and raw tables, is read in directory order.
int32_t TTF::Parse() {
  if (ReadDirectory(readStream, 0) != TT_ERR_NONE) return error;
  for (int32_t kind : kParseOrder) {
    ParseTable(kind);
    if (error != TT_ERR_NONE) return error;
  }
  for (int32_t i = 0; i < GetChildCount() && error == TT_ERR_NONE; ++i) ParseChild(i);
  return error;
}

int32_t TTF::ReadInfoTables(TTF_FILE* file) {
  if (ReadDirectory(file, 0) != TT_ERR_NONE) return error;
  for (int32_t kind : {TT_KIND_head, TT_KIND_bhed, TT_KIND_maxp, TT_KIND_name, TT_KIND_OS2}) ParseTable(kind);
  return error;
}

int32_t TTF::ReadNameTable(TTF_FILE* file) {
  if (ReadDirectory(file, 0) != TT_ERR_NONE) return error;
  ParseTable(TT_KIND_name);
  return error;
}

// bloc and bdat have no slot of their own after ReadDirectory, so those two calls do nothing; a
// bloc or bdat entry that came first is read through the EBLC or EBDT slot.
int32_t TTF::ReadBitmapTables(TTF_FILE* file) {
  if (ReadDirectory(file, 0) != TT_ERR_NONE) return error;
  for (int32_t kind : {TT_KIND_head, TT_KIND_maxp, TT_KIND_cmap, TT_KIND_EBLC, TT_KIND_EBDT, TT_KIND_EBSC,
                       TT_KIND_bloc, TT_KIND_bdat})
    ParseTable(kind);
  return error;
}

// The directory goes out twice: once with the values the tables hold, and again after each table
// has its new offset, length and checksum.
int32_t TTF::Serialize() {
  TTF_FILE* file = FindWriteStream();
  if (!file) return error = TT_ERR_STREAM;
  error = TT_ERR_NONE;
  std::vector<TTF_TABLE*> tables;
  for (int32_t i = 0; i < GetChildCount(); ++i)
    if (auto* table = dynamic_cast<TTF_TABLE*>(GetChild(i))) tables.push_back(table);
  const auto n = static_cast<int32_t>(tables.size());
  int32_t range = 16, selector = 0;
  // searchRange is 16 times the largest power of two not above the count, entrySelector is its
  // log2, and rangeShift is the rest; 5 tables give 64, 2 and 80 - 64 = 16.
  for (int32_t k = 1; k <= n; ++k) {
    if (8 * k >= range) {
      range *= 2;
      ++selector;
    }
  }
  searchRange = static_cast<uint16_t>(range);
  entrySelector = static_cast<uint16_t>(selector);
  rangeShift = static_cast<uint16_t>(16 * n - range);
  Write32(version);
  Write16(static_cast<uint16_t>(n));
  Write16(searchRange);
  Write16(entrySelector);
  Write16(rangeShift);
  const int32_t directory = file->Tell();

  std::vector<TTF_TABLE*> byTag = tables;
  std::stable_sort(byTag.begin(), byTag.end(),
                   [](const TTF_TABLE* a, const TTF_TABLE* b) { return a->GetTag() < b->GetTag(); });
  std::vector<TTF_TABLE*> byOrder = tables;
  std::stable_sort(byOrder.begin(), byOrder.end(),
                   [](const TTF_TABLE* a, const TTF_TABLE* b) { return WritePosition(a) < WritePosition(b); });

  auto writeEntry = [&](TTF_TABLE* table) {
    WriteValues(table->tag, 1, 4);
    Write32(table->checksum);
    Write32(table->offset);
    Write32(table->length);
  };
  // These first entries only reserve the space; they are overwritten below.
  for (TTF_TABLE* table : byTag) writeEntry(table);

  static const uint8_t kZeros[4] = {0, 0, 0, 0};
  // Each table's offset and length come from the stream position around its Write; a table still
  // unread writes nothing and gets length 0.
  for (TTF_TABLE* table : byOrder) {
    table->offset = file->Tell();
    if (table->state != TT_STATE_UNREAD) table->Write(file);
    table->length = file->Tell() - table->offset;
    if (table->error != TT_ERR_NONE) return error = table->error;
    // Tables start on 4-byte boundaries: a table ending at 4101 is followed by 3 zero bytes.
    const int32_t pad = (4 - file->Tell() % 4) % 4;
    if (pad) file->Write(kZeros, pad);
  }
  // Tables written before the ones they summarise are written again in
  // place: head (the loca format, the date), maxp (the glyph count) and the
  // metric headers, whose metric counts hmtx and vmtx set while writing;
  // an hhea left with its old count would misread every bearing after it.
  for (int32_t kind : {TT_KIND_head, TT_KIND_maxp, TT_KIND_hhea, TT_KIND_vhea}) {
    TTF_TABLE* table = GetTable(kind);
    // Skips kinds that are missing, unread or wrote nothing; each rewrite seeks to the table's
    // offset and then back to the end.
    if (!table || table->state == TT_STATE_UNREAD || table->length == 0) continue;
    const int32_t end = file->Tell();
    file->Seek(table->offset, kTtfSeekSet);
    table->Serialize();
    file->Seek(end, kTtfSeekSet);
  }
  file->Seek(directory, kTtfSeekSet);
  if (progress) progress(2, 0, 31);
  int32_t entry = 0;
  for (TTF_TABLE* table : byTag) {
    table->ComputeChecksum();
    writeEntry(table);
    // A nonzero answer from the progress callback cancels, leaving the directory partly rewritten.
    if (progress && progress(1, entry, 0) != 0) return error = TT_ERR_CANCELLED;
    ++entry;
  }
  // head's checksum adjustment goes last because it covers the finished file.
  if (auto* head = dynamic_cast<headTABLE*>(GetTable(TT_KIND_head)); head && head->state != TT_STATE_UNREAD)
    head->WriteChecksumAdjustment();
  if (file->GetError() < 0) error = TT_ERR_STREAM;
  return error;
}

// Returns 1 with the bytes of the first table carrying the searched tag, or 0 with an empty
// payload when the directory fails, the table is missing or empty, or its bytes lie outside the
// file.
int32_t TTF::ReadSourceTable(TTF_FILE* file, std::vector<uint8_t>& payload) {
  payload.clear();
  if (ReadDirectory(file, 0) != TT_ERR_NONE) return 0;
  const TTF_TABLE* source = nullptr;
  for (int32_t i = 0; i < GetChildCount() && !source; ++i) {
    auto* table = dynamic_cast<TTF_TABLE*>(GetChild(i));
    if (table && std::memcmp(table->tag, "QVVF", 4) == 0) source = table;
  }
  // The sum is taken in 64 bits, so an offset near the 32-bit limit plus the length cannot wrap
  // past the file-length check.
  if (!source || source->offsetRead < 0 || source->lengthRead <= 0 ||
      static_cast<int64_t>(source->offsetRead) + source->lengthRead > file->Length())
    return 0;
  payload.resize(size_t(source->lengthRead));
  if (file->Seek(source->offsetRead, kTtfSeekSet) != source->offsetRead ||
      file->Read(payload.data(), source->lengthRead) != source->lengthRead) {
    payload.clear();
    return 0;
  }
  return 1;
}

// Copies that same table's bytes to a new file at path and returns 1; on any failure after the
// open it returns 0 and unlinks path.
int32_t TTF::ExtractSourceTable(TTF_FILE* file, const char* path) {
  if (ReadDirectory(file, 0) != TT_ERR_NONE || !path) return 0;
  TTF_TABLE* source = nullptr;
  for (int32_t i = 0; i < GetChildCount() && !source; ++i) {
    auto* table = dynamic_cast<TTF_TABLE*>(GetChild(i));
    if (table && std::memcmp(table->tag, "QVVF", 4) == 0) source = table;
  }
  if (!source) return 0;
  if (source->offsetRead < 0 || source->lengthRead < 0 ||
      static_cast<int64_t>(source->offsetRead) + source->lengthRead > file->Length())
    return 0;
  // Never through a symbolic link; an existing file is cut to the payload.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  // A zero-length table needs no seek and leaves an empty file.
  bool ok = file->Seek(source->offsetRead, kTtfSeekSet) == source->offsetRead || source->lengthRead == 0;
  uint8_t block[4096];
  int32_t left = source->lengthRead;
  while (ok && left > 0) {
    const int32_t n = std::min<int32_t>(left, static_cast<int32_t>(sizeof(block)));
    if (file->Read(block, n) != n) {
      ok = false;
      break;
    }
    int32_t done = 0;
    // write can take fewer bytes than asked, so the rest of the block is retried until all of it
    // is written or a call returns 0 or less.
    while (done < n) {
      const ssize_t put = ::write(fd, block + done, static_cast<size_t>(n - done));
      if (put <= 0) {
        ok = false;
        break;
      }
      done += static_cast<int32_t>(put);
    }
    left -= n;
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(path);
    return 0;
  }
  return 1;
}

// Returns null when there is no glyf table. Otherwise the new glyph goes last, hdmx gets its
// widths, a non-null name becomes its post name, and the font is marked changed.
TTGLYPH* TTF::AddGlyph(const char* name, const TT_GLYPH_VALUES& values) {
  auto* glyf = dynamic_cast<glyfTABLE*>(GetTable(TT_KIND_glyf));
  if (!glyf) return nullptr;
  auto glyph = std::make_unique<TTGLYPH>(values.kind, values.xMin, values.yMin, values.xMax, values.yMax);
  TTGLYPH* added = glyph.get();
  glyf->AppendChanged(std::move(glyph));
  if (auto* hdmx = dynamic_cast<hdmxTABLE*>(GetTable(TT_KIND_hdmx))) hdmx->AddGlyphWidths(added);
  if (name) added->SetPostName(name);
  state = TT_STATE_CHANGED;
  return added;
}

void TTF::RemoveGlyphs(int32_t first, int32_t end) {
  // Removes glyphs first .. end - 1; glyph 0 cannot be removed, and a bad range sets
  // TT_ERR_ARGUMENT and changes nothing. cmap, hdmx and kern drop the range before glyf removes
  // the glyphs.
  if (first <= 0 || first >= end || end > GetGlyphCount()) {
    error = TT_ERR_ARGUMENT;
    return;
  }
  if (auto* cmap = GetTable(TT_KIND_cmap)) cmap->RemoveGlyphRange(first, end);
  if (auto* hdmx = dynamic_cast<hdmxTABLE*>(GetTable(TT_KIND_hdmx))) hdmx->RemoveGlyphWidths(first, end);
  if (auto* kern = GetTable(TT_KIND_kern)) kern->RemoveGlyphRange(first, end);
  if (auto* glyf = dynamic_cast<glyfTABLE*>(GetTable(TT_KIND_glyf))) glyf->RemoveGlyphs(first, end);
  state = TT_STATE_CHANGED;
}
