// Opening a font file by its format: the extension picks the reader, the
// new font is repaired and completed, then entered into the list.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/metrics_data.h"
#include "files/font_list.h"
#include "model/layout/default_features.h"
#include "files/native/vfb_font.h"
#include "files/native/vfb_reader.h"
#include "formats/opentype/otf_font.h"
#include "formats/truetype/tt_import.h"
#include "formats/type1/t1_reader.h"
#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/base/read_error.h"
#include "model/font/encoding_slots.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/data/encoding.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"

namespace {

// The first bytes read for a file's font name: room for the header group
// of a usual font.
constexpr int32_t kNameBlockBytes = 16384;

struct EXTENSION_FORMAT {
  const char* extension;
  int32_t code;
};

// In this order: the first match gives the code.
constexpr EXTENSION_FORMAT kFormats[] = {
    {"vfb", 0}, {"pfb", 1}, {"pfa", 2}, {"ttf", 3},  {"vfa", 4},  {"cid", 5}, {"otf", 6}, {"qvw", 7},
    {"ps", 2},  {"tte", 10}, {"bak", 0}, {"ttc", 11}, {"vlm", 12}, {"ik", 8},  {"pnt", 9},
};

// The absolute, canonical form of a path (links and "." / ".." resolved);
// for a file that does not exist, its folder resolved and its name kept.
std::string CanonicalPath(const char* path) {
  if (path == nullptr || *path == 0) return std::string();
  char resolved[PATH_MAX];
  if (::realpath(path, resolved) != nullptr) return resolved;
  std::string p = path;
  const size_t slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (::realpath(folder.c_str(), resolved) == nullptr) return p;
  std::string out = resolved;
  if (out.back() != '/') out.push_back('/');
  return out + name;
}

// What Open learns of each glyph as the reader completes it, while the
// record is still in the cache (a large font's records have left it by the
// end of the read): the glyph starts unmodified, the glyphs with components
// are listed for their settling after the read, and the slot of its name in
// the encoding read so far is kept for the cell map.
struct READ_GLYPHS {
  GLYPH_SLOTS slots;
  std::vector<int32_t> composites;
};

// The visit of a glyph that is modified, has components or may have a slot.
[[gnu::noinline]] void NoteReadGlyphFully(READ_GLYPHS& read, const FONT* font, GLYPH* glyph, int32_t index) {
  // An unmodified glyph has nothing to tell: its flag is not written.
  if (glyph->modified != 0) glyph->SetModified(0);
  if (glyph->components != nullptr && glyph->components->count > 0) read.composites.push_back(index);
  read.slots.Learn(font->encoding, index, glyph->name);
}

void NoteReadGlyph(FONT* font, GLYPH* glyph, int32_t index, void* context) {
  READ_GLYPHS& read = *static_cast<READ_GLYPHS*>(context);
  // Most glyphs: unmodified, no components, no slot.
  const bool plain = glyph->modified == 0 && (glyph->components == nullptr || glyph->components->count == 0);
  if (plain && read.slots.LearnUsual(font->encoding, glyph->name)) return;
  NoteReadGlyphFully(read, font, glyph, index);
}

// A component naming no glyph, an empty slot or a composite glyph goes. The
// glyphs settle in order, so that a composite whose components all went
// counts as a plain glyph for those after it; only glyphs that had
// components when read can lose any.
void SettleComposites(FONT* font, const std::vector<int32_t>& composites) {
  for (const int32_t i : composites) {
    GLYPH* glyph = font->GetGlyph(i);
    if (glyph == nullptr || glyph->components == nullptr) continue;
    EXARRAY<SEACDATA>& components = *glyph->components;
    for (int32_t c = components.count - 1; c >= 0; --c) {
      const GLYPH* base = font->GetGlyph(components.data[c].glyphIndex);
      if (base == nullptr || base->Present(0x20)) components.Delete(c, 1);
    }
  }
}

// The cell mode and encoding the file's view stamp asks for, the cells
// mapped from the slots learnt while reading.
void ApplyViewStamp(FONT* font, int32_t stamp, const GLYPH_SLOTS& learnt) {
  if (font->IsUnicodeMode()) {
    font->pending_upm = stamp;
    if (stamp >= 0) return;
    font->MapEncoding(learnt);
    font->mode = 1;
    return;
  }
  font->pending_upm = -1;
  if (stamp >= 0) font->SelectEncoding(stamp);
  font->MapEncoding(learnt);
}

// Texts of the formats without a reader yet.
constexpr uint32_t kTextVfaNotYet = 63809;
constexpr uint32_t kTextIkarusNotYet = 63810;
constexpr uint32_t kTextPointFileNotYet = 63811;
constexpr uint32_t kTextDatabaseNotYet = 63812;

// A TrueType or OpenType font in the stream. With privateTable, the native
// font the program stored in its private table is read first, from memory
// (nothing is written beside the font); when it cannot be read the
// OpenType reader reads the file as usual, with its layout data when the
// options read layout. layoutFault gets where a layout table failed.
FONT* ReadOpenType(TTF_FILE* stream, int32_t format, bool privateTable, int32_t* code, READ_ERROR* reason,
                   bool* fromStoredData, READ_ERROR* layoutFault) {
  *fromStoredData = false;
  if (privateTable) {
    std::vector<uint8_t> payload;
    TTF container;
    if (container.ReadSourceTable(stream, payload) == 1) {
      TTF_FILE_RAM bytes(static_cast<const void*>(payload.data()), int32_t(payload.size()));
      FONT* font = nullptr;
      int32_t stamp = -1;
      READ_GLYPHS read;
      const VFB_GLYPH_VISIT visit{NoteReadGlyph, &read};
      if (ReadFontStream(&bytes, &font, nullptr, &stamp, nullptr, &visit) == kReadFontOk && font != nullptr) {
        SettleComposites(font, read.composites);
        ApplyViewStamp(font, stamp, read.slots);
        *fromStoredData = true;
        return font;
      }
    }
    stream->Seek(0, kTtfSeekSet);
  }
  // With layout reading on, the reader fills layout data: GDEF's glyph
  // classes, attachment points and carets, GPOS and GSUB.
  const OPTIONS& options = GlobalOptions();
  std::unique_ptr<OT_DATA> layout;
  if (options.TTIReadOT && options.TTIReadBinaryOT) layout = std::make_unique<OT_DATA>();
  OTF_READER reader;
  reader.layout = layout.get();
  reader.read_mort = options.OTReadMort;
  reader.read_kern_feature = options.TTIReadKernFeature;
  auto font = std::make_unique<FONT>();
  READ_ERROR why;
  const int32_t result = reader.Read(stream, font.get(), nullptr, 0, TrueTypeImportOptions(options, format == 10), &why);
  if (result != 0) {
    if (reason != nullptr) *reason = why;
    *code = why.code == kReadErrorCannotOpen ? -10 : -14;
    return nullptr;
  }
  // The cells of the encoding the character map gave; that encoding is
  // also kept as the font's own, and the font window shows code pages (the
  // page the character map was read through, saved_selector).
  font->MapEncoding();
  if (font->encoding != nullptr) {
    auto saved = std::make_unique<ENCODING>();
    saved->Assign(font->encoding);
    delete font->saved_encoding;
    font->saved_encoding = saved.release();
  }
  font->mode = 3;
  if (layout != nullptr) {
    // A layout table that failed part way kept what was read before the
    // fault; the user is told where.
    if (layoutFault != nullptr) *layoutFault = layout->read_fault;
    // Layout data that holds nothing is not kept.
    if (layout->feature_texts.count > 0 || layout->lookups.count > 0) {
      delete font->layout;
      font->layout = layout.release();
    }
  }
  if (!(options.TTIReadBinaryOT && options.TTIStoreBinaryOT)) font->DropLayoutTables(0);
  return font.release();
}

// A Type 1 font as the reader made it, completed: the metrics files beside
// metricsPath imported (vertical metrics measured when none is or it does
// not read; none is looked for without a path), flex, the TrueType values a Type 1 font lacks,
// the per-master boxes, zones, cells, the options' Unicode and decomposing,
// and PANOSE. Code -10, -12 or -15 (intermediate masters) when there is no
// font.
FONT* ReadType1(T1_READER& reader, int32_t* code, READ_ERROR* reason, std::vector<std::string>* dropped,
                const char* metricsPath = nullptr) {
  FONT* made = nullptr;
  READ_ERROR why;
  if (reader.ReadFont(&made, nullptr, &why, dropped) == 0 || made == nullptr) {
    if (reason != nullptr) *reason = why;
    *code = why.code == kReadErrorCannotOpen ? -10 : reader.GetError() == kT1MasterPosition ? -15 : -12;
    return nullptr;
  }
  std::unique_ptr<FONT> font(made);
  const int32_t masters = std::clamp(font->design_space != nullptr ? font->design_space->master_count : 1, 1, 16);
  font->pending_upm = -1;
  if (metricsPath == nullptr || ImportMetrics(*font, metricsPath, -1) != 0)
    for (int32_t m = 0; m < masters; ++m) font->MeasureVerticalMetrics(m, 15);
  if (reader.HasFlex()) font->info.auto_flex = 1;

  TT_INFO& tt = font->ttinfo;
  const PS_HINTING& first = font->hinting_sets.masters[0];
  const bool symbol = font->info.ms_charset == 2;
  tt.os2_y_strikeout_size = 50;
  tt.os2_y_strikeout_position = 250;
  tt.os2_s_typo_ascender = first.ascender;
  tt.os2_s_typo_descender = first.descender;
  tt.os2_s_typo_line_gap = int32_t(std::ceil(0.075 * (double(first.ascender) - first.descender) - 0.5));
  tt.os2_ul_code_page_range1 = symbol ? 31 : 1;
  tt.os2_ul_unicode_range[0] = symbol ? 0 : 1;

  // Each master's box from its glyphs, in units of a 1000-unit em.
  const double scale = font->info.upm > 0 ? 1000.0 / font->info.upm : 1.0;
  for (int32_t m = 0; m < masters; ++m) {
    bool any = false;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* glyph = font->GetGlyph(i);
      if (glyph == nullptr || glyph->nodeCount == 0) continue;
      SHORTRECT box{};
      glyph->GetBoundingBox(m, box, font->glyphs, 0.0, 0);
      if (box.left > box.right) continue;
      x0 = any ? std::min<int32_t>(x0, box.left) : box.left;
      x1 = any ? std::max<int32_t>(x1, box.right) : box.right;
      y0 = any ? std::min<int32_t>(y0, box.top) : box.top;
      y1 = any ? std::max<int32_t>(y1, box.bottom) : box.bottom;
      any = true;
    }
    if (!any) continue;
    auto clamp16 = [scale](int32_t v) { return int16_t(std::clamp(std::lround(v * scale), -32768L, 32767L)); };
    font->hinting_sets.masters[m].bbox = SHORTRECT{clamp16(x0), clamp16(y0), clamp16(x1), clamp16(y1)};
  }
  const SHORTRECT& box = font->hinting_sets.masters[0].bbox;
  tt.os2_us_win_ascent = uint16_t(std::max<int32_t>(box.bottom, 0));
  tt.os2_us_win_descent = uint16_t(std::max<int32_t>(-box.top, 0));
  tt.hhea_line_gap = 0;
  tt.hhea_ascender = int16_t(tt.os2_us_win_ascent);
  tt.hhea_descender = int16_t(-int32_t(tt.os2_us_win_descent));

  tt.UnifyStemPpms();
  font->LabelZones();
  font->MapEncoding();
  const OPTIONS& options = GlobalOptions();
  if (options.T1Unicode) font->GenerateUnicode(0, nullptr);
  if (options.OTGenerate) BuildDefaultFeatures(font.get());
  if (options.T1Decompose)
    for (int32_t i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* glyph = font->GetGlyph(i)) glyph->Decompose(font->glyphs, 7);
  font->ComputePanose();
  if (font->info.is_fixed_pitch) font->info.panose[3] = 9;
  return font.release();
}

}  // namespace

uint32_t FONT_LIST::NoReaderTextId(int32_t format) {
  switch (format) {
    case 4:
      return kTextVfaNotYet;
    case 8:
      return kTextIkarusNotYet;
    case 9:
      return kTextPointFileNotYet;
    case 12:
      return kTextDatabaseNotYet;
    default:
      return 0;
  }
}

FONT* FONT_LIST::OpenFromMemory(int32_t format, const uint8_t* data, int32_t length, int32_t* code,
                                READ_ERROR* reason) {
  int32_t unused = 0;
  if (code == nullptr) code = &unused;
  if (format != 1 && format != 2 && format != 3 && format != 6) return nullptr;
  droppedGlyphs.clear();
  layoutFault = READ_ERROR();
  if (data == nullptr || length <= 0) {
    *code = -10;
    if (reason != nullptr) reason->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return nullptr;
  }
  *code = 0;
  TTF_FILE_RAM stream(static_cast<const void*>(data), length);
  if (stream.GetError() != 0) {
    *code = -10;
    return nullptr;
  }
  FONT* font = nullptr;
  if (format == 1 || format == 2) {
    T1_READER reader(&stream);
    font = ReadType1(reader, code, reason, &droppedGlyphs);
  } else {
    bool fromStoredData = false;
    font = ReadOpenType(&stream, format, false, code, reason, &fromStoredData, &layoutFault);
  }
  if (font != nullptr) {
    font->InvalidateNameIndex();
    font->UpdateGlyphClasses();
    font->ClearGlyphsModified();
  }
  return font;
}

int32_t FONT_LIST::FormatFromExtension(const char* path) {
  if (path == nullptr) return -1;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return -1;
  for (const EXTENSION_FORMAT& f : kFormats)
    if (StrIEqual(dot + 1, f.extension, true)) return f.code;
  return -1;
}

FONT* FONT_LIST::OpenFile(const char* path, int32_t* code, READ_ERROR* reason) {
  int32_t unused = 0;
  if (code == nullptr) code = &unused;
  *code = 0;
  openedFromStoredData = false;
  droppedGlyphs.clear();
  layoutFault = READ_ERROR();
  const int32_t format = FormatFromExtension(path);
  FONT* font = nullptr;
  switch (format) {
    case -1:
      *code = -1;
      return nullptr;
    case 0: {
      int32_t stamp = -1;
      READ_GLYPHS read;
      const VFB_GLYPH_VISIT visit{NoteReadGlyph, &read};
      const int32_t result = ReadFontFile(path, &font, nullptr, &stamp, reason, &visit);
      if (result != kReadFontOk || font == nullptr) {
        *code = result == kReadFontCannotOpen ? -10 : -11;
        return nullptr;
      }
      SettleComposites(font, read.composites);
      ApplyViewStamp(font, stamp, read.slots);
      break;
    }
    case 7:
      // A project file: the main frame reads it (as data) and opens its fonts.
      SendMessage(GetMainWindow(), QVMACRO_RUNFILE, 0, reinterpret_cast<LPARAM>(path));
      *code = -64;
      return nullptr;
    case 3:
    case 6:
    case 10: {
      // TrueType and OpenType, and end-user-defined characters in a
      // TrueType file. A refused file answers why (-10 when it cannot be
      // opened, else -14).
      TTF_FILE_BUFFERED stream(path, kTtfOpenRead);
      if (!stream.IsOk()) {
        if (reason != nullptr) reason->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
        *code = -10;
        return nullptr;
      }
      font = ReadOpenType(&stream, format, true, code, reason, &openedFromStoredData, &layoutFault);
      if (font == nullptr) return nullptr;
      if (openedFromStoredData) {
        // The native font's own repairs ran; the common steps below add the
        // name index and classes only.
        font->InvalidateNameIndex();
        return font;
      }
      break;
    }
    case 1:
    case 2: {
      T1_READER reader(path);
      font = ReadType1(reader, code, reason, &droppedGlyphs, path);
      if (font == nullptr) return nullptr;
      break;
    }
    case 5:
      *code = -16;
      return nullptr;
    case 11:
      // Collections are refused by their name: the file is not read.
      *code = -17;
      return nullptr;
    default:
      // The earlier native version (4), Ikarus (8), point
      // files (9) and the other editor's databases (12) have no reader yet;
      // NoReaderTextId names the format for the message.
      *code = -32;
      return nullptr;
  }
  // The common steps. The sorted name index is built by the first lookup
  // that needs it (FONT::FindGlyph), not here: Revert drops it at once. The
  // native reader has given every glyph its classes.
  font->InvalidateNameIndex();
  if (format != 0) {
    font->UpdateGlyphClasses();
    font->ClearGlyphsModified();
  }
  return font;
}

namespace {

// The entry whose recorded path is the canonical path wanted, -1.
int32_t FindCanonicalPath(const FONT_LIST& list, const std::string& wanted) {
  if (wanted.empty()) return -1;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string& recorded = list.entries[size_t(i)]->path;
    if (!recorded.empty() && CanonicalPath(recorded.c_str()) == wanted) return i;
  }
  return -1;
}

}  // namespace

int32_t FONT_LIST::FindOpenPath(const char* path) const { return FindCanonicalPath(*this, CanonicalPath(path)); }

int32_t FONT_LIST::OpenPath(const char* path, int32_t* index, READ_ERROR* reason) {
  const std::string absolute = CanonicalPath(path);
  const int32_t found = FindCanonicalPath(*this, absolute);
  if (index != nullptr) *index = found;
  if (found >= 0) return -64;
  int32_t code = 0;
  FONT* font = OpenFile(absolute.c_str(), &code, reason);
  if (font == nullptr) return code;
  font->SetModified(0);
  StrFree(&font->file_name);
  font->file_name = StrDup(absolute.c_str());
  Add(font, absolute.c_str());
  return code;
}

int32_t ReadFontFileInfo(const char* path, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  const int32_t format = FONT_LIST::FormatFromExtension(path);
  if (path == nullptr || *path == 0) return 0;
  if (format == 1 || format == 2 || format == 5) {
    T1_READER reader(path);
    const bool named = reader.ReadNames(buffer, size);
    if (!named) buffer[0] = 0;
    return named ? 1 : 0;
  }
  if (format == 3 || format == 6 || format == 10) {
    TT_IMPORTER importer(path);
    const bool named = importer.ReadNames(buffer, size) == 1;
    if (!named) buffer[0] = 0;
    return named ? 1 : 0;
  }
  if (format != 0 && format != 4) return 0;
  // The name lies in the header group at the file's start, which a file
  // dialog asks for at each selection: one small read of the first bytes
  // answers it whenever the walk of the header group ends inside them (or
  // they are the whole file). Otherwise the whole file is walked, so that
  // the answer is always the whole walk's.
  {
    const int fd = path != nullptr && *path != 0 ? OpenRegularFile(path, O_RDONLY, 0) : -1;
    if (fd < 0) return 0;
    auto first = std::make_unique_for_overwrite<uint8_t[]>(kNameBlockBytes);
    int32_t got = 0;
    bool whole = false;
    while (got < kNameBlockBytes) {
      const ssize_t r = ::read(fd, first.get() + got, size_t(kNameBlockBytes - got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        whole = r == 0;
        break;
      }
      got += int32_t(r);
    }
    ::close(fd);
    if (got < kNameBlockBytes && !whole) return 0;
    TTF_FILE_RAM bytes(static_cast<const void*>(first.get()), got);
    VFB_READER reader(&bytes);
    const bool named = reader.ReadFontName(buffer, size);
    // Stopped by the header group's end before the block's end: a longer
    // file holds the same bytes up to there.
    if (whole || (reader.IsGood() && reader.Remaining() > 0)) return named ? 1 : 0;
    buffer[0] = 0;
  }
  VFB_READER reader(path, kTtfOpenRead);
  if (!reader.IsGood()) return 0;
  return reader.ReadFontName(buffer, size) ? 1 : 0;
}
