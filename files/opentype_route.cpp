// The OpenType route of the dispatcher (see opentype_route.h).
#include "files/opentype_route.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "files/feature_compiler_host.h"
#include "formats/opentype/otf_font.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_object.h"
#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"
#include "formats/type1/t1_writer.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"

namespace {

constexpr uint32_t kTextTitle = 59593;    // "Exporting OpenType font"
constexpr uint32_t kTextWorking = 59570;  // "Working..."
constexpr uint32_t kTextBuildFailed = 63706;
constexpr uint32_t kTextMergeFailed = 63708;

// Sends the line to the main window as output; nothing happens when there is no main window.
void Output(const std::string& line) {
  if (HWND main = GetMainWindow()) SendMessage(main, QVOUTPUT_WRITE, 0, LPARAM(line.c_str()));
}

// Big-endian read that answers 0 when fewer than four bytes remain at `at`, so truncated data
// reads as zero instead of past the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                            : 0;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] << 8 | b[at + 1]) : 0;
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }

// The bytes of one table of an sfnt; empty when it has none or the record
// reaches past the data.
std::vector<uint8_t> SfntTable(const std::vector<uint8_t>& b, const char* tag) {
  // The table count is the big-endian 16-bit value at offset 4. Directory records of 16 bytes
  // (tag, checksum, offset, length) start at 12. Scanning stops at the first record that would
  // reach past the data.
  const uint16_t count = Get16(b, 4);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t record = 12 + size_t(i) * 16;
    if (record + 16 > b.size()) break;
    if (std::memcmp(&b[record], tag, 4) != 0) continue;
    const size_t offset = Get32(b, record + 8), length = Get32(b, record + 12);
    // Comparing length with size - offset avoids the overflow that offset + length could cause.
    if (offset > b.size() || length > b.size() - offset) return {};
    return std::vector<uint8_t>(b.begin() + long(offset), b.begin() + long(offset + length));
  }
  return {};
}

// The first character comes from the lowest byte of the stored tag, e.g. a tag whose low byte is
// 'G' yields a text starting with 'G'.
std::string TagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int k = 0; k < 4; ++k) text[size_t(k)] = char((tag >> (8 * k)) & 0xFF);
  return text;
}

// Replaces the set's table of the tag or appends one; the set copies
// nothing, so bytes must outlive the write.
void PutTable(OTF_FONT& set, const char* tag, std::vector<uint8_t>& bytes) {
  // Replacing at the found index keeps the set's table order; an unknown tag is appended at the
  // end.
  auto table = std::make_unique<OTF_BINARY_TABLE>(tag, bytes.data(), uint32_t(bytes.size()), 0);
  table->owner = &set;
  const int32_t at = set.FindTableIndex(tag);
  if (at >= 0)
    set.tables[size_t(at)] = std::move(table);
  else
    set.AddTable(std::move(table));
}

void RemoveTable(OTF_FONT& set, const char* tag) {
  const int32_t at = set.FindTableIndex(tag);
  if (at >= 0) set.tables.erase(set.tables.begin() + at);
}

// True when the layout has at least one feature text or a non-empty prefix text.
bool HasFeatureCode(const FONT& font) {
  const OT_DATA* layout = font.layout;
  return layout != nullptr &&
         (layout->feature_texts.count > 0 || (layout->prefix_text != nullptr && layout->prefix_text[0] != 0));
}

// A stored table the custom tables question lists (never the layout
// tables, DSIG or EULA).
bool OffersCustomTables(const FONT& font) {
  for (int32_t i = 0; i < font.truetypetables.count; ++i) {
    const TT_CUSTOM_TABLE* stored = font.truetypetables.data[i];
    if (stored == nullptr) continue;
    const std::string tag = TagText(stored->tag);
    if (tag != "GPOS" && tag != "GSUB" && tag != "GDEF" && tag != "EULA" && tag != "DSIG") return true;
  }
  return false;
}

// Everything before the last slash: "." when there is none, and an empty string for a path like
// "/a".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The companion tables leave out the kern table: the exporter builds it
// on its own (the glyph order of the companion just made) and it joins the
// companion's sfnt as one more table record, so the merge finds it there.
void AddCompanionKernTable(TT_EXPORTER& exporter, FONT* font, std::vector<uint8_t>& companion) {
  // The kern table is built into a separate TTF set and serialised through a RAM file; when the
  // exporter makes none, the companion is left as it was.
  TTF kernSet;
  exporter.BuildKern(font, &kernSet);
  TTF_TABLE* kern = kernSet.GetTable(TT_KIND_kern);
  if (kern == nullptr) return;
  TTF_FILE_RAM bytes(4096);
  kern->Write(&bytes);
  if (bytes.Length() <= 0 || companion.size() < 12) return;
  // A new directory with the kern record added; offsets past the grown
  // directory move by 16, the kern bytes go at the end (4-byte aligned).
  const uint16_t count = Get16(companion, 4);
  const size_t directory = 12 + size_t(count) * 16;
  if (directory > companion.size()) return;
  // The new sfnt starts with the old header and directory plus 16 zero bytes for the added record.
  // For example, count 10 gives a 172-byte directory and a new record at 172..187.
  std::vector<uint8_t> out(companion.begin(), companion.begin() + long(directory));
  out.insert(out.end(), 16, 0);
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) out[at + size_t(k)] = uint8_t(v >> (24 - 8 * k));
  };
  // Every old table now sits 16 bytes later, so each record's offset is raised by 16; records keep
  // their positions in the grown directory.
  for (uint16_t i = 0; i < count; i++) put32(12 + size_t(i) * 16 + 8, Get32(companion, 12 + size_t(i) * 16 + 8) + 16);
  Put16(out, 4, uint16_t(count + 1));
  out.insert(out.end(), companion.begin() + long(directory), companion.end());
  while (out.size() % 4 != 0) out.push_back(0);
  const size_t record = directory;
  std::memcpy(&out[record], "kern", 4);
  put32(record + 4, 0);
  // The kern table starts at the padded end of the copied data, so its offset is 4-byte aligned;
  // its checksum is left 0.
  put32(record + 8, uint32_t(out.size()));
  put32(record + 12, uint32_t(bytes.Length()));
  out.insert(out.end(), bytes.GetData(), bytes.GetData() + bytes.Length());
  companion = std::move(out);
}

}  // namespace

std::vector<uint8_t> MergeOS2(std::vector<uint8_t> os2, const std::vector<uint8_t>& compiled) {
  // A companion OS/2 under 78 bytes is passed on unchanged. One of 78 to 95 bytes is zero-padded
  // to 96 before the version becomes 3.
  if (os2.size() < 78) return os2;
  if (os2.size() < 96) os2.resize(96, 0);
  Put16(os2, 0, 3);
  const uint16_t weight = Get16(os2, 4);
  if (weight == 100) Put16(os2, 4, 250);
  if (weight == 200) Put16(os2, 4, 265);
  // Fields the companion leaves 0 take the compiled font's values.
  for (size_t at : {size_t(2), size_t(74), size_t(76), size_t(86), size_t(88), size_t(94)})
    if (Get16(os2, at) == 0 && at + 2 <= compiled.size() && (at < 86 || Get16(compiled, 0) >= 2))
      Put16(os2, at, Get16(compiled, at));
  return os2;
}

std::vector<uint8_t> MergeOpenTypeTables(const OTF_MERGE_INPUT& input) {
  // The compiled font is read through an int32_t-sized RAM file, so larger data, or data too short
  // for an sfnt header, gives an empty result.
  if (input.compiled.size() < 12 || input.compiled.size() > size_t(INT32_MAX)) return {};
  // Every table put into the set is kept here until the set is written.
  std::vector<std::vector<uint8_t>> keep;
  keep.reserve(64);
  try {
    TTF_FILE_RAM source(static_cast<const void*>(input.compiled.data()), int32_t(input.compiled.size()));
    OTF_FONT set;
    set.source = &source;
    if (set.ReadDirectory() <= 0) return {};
    const FONT* font = input.font;
    // Stored custom tables (the layout ones only by choice, below).
    if (font != nullptr) {
      for (int32_t i = 0; i < font->truetypetables.count; ++i) {
        const TT_CUSTOM_TABLE* stored = font->truetypetables.data[i];
        if (stored == nullptr) continue;
        const std::string tag = TagText(stored->tag);
        // A skip mark never keeps out the licence table.
        if ((stored->extra & 1) != 0 && tag != "EULA") continue;
        if (tag == "GDEF" || tag == "GPOS" || tag == "GSUB" || tag == "DSIG") continue;
        // A negative stored size is taken as 0, giving an empty table.
        keep.emplace_back(stored->data, stored->data + std::max(0, stored->size));
        PutTable(set, tag.c_str(), keep.back());
      }
    }
    if (!input.companion.empty()) {
      for (const char* tag : {"kern", "cmap"}) {
        if ((tag[0] == 'k' && !input.kernTable) || (tag[0] == 'c' && !input.cmapTable)) continue;
        std::vector<uint8_t> table = SfntTable(input.companion, tag);
        if (table.empty()) continue;
        keep.push_back(std::move(table));
        PutTable(set, tag, keep.back());
      }
    }
    if (input.useBinaryLayout && font != nullptr) {
      for (const char* tag : {"GDEF", "GPOS", "GSUB"}) {
        const int32_t at = font->FindTrueTypeTable(tag);
        const TT_CUSTOM_TABLE* stored = at >= 0 ? font->truetypetables.data[at] : nullptr;
        // A chosen but missing or empty stored layout table removes the compiled one, so compiled
        // and stored layout tables are never mixed.
        if (stored == nullptr || stored->data == nullptr || stored->size <= 0) {
          RemoveTable(set, tag);
          continue;
        }
        keep.emplace_back(stored->data, stored->data + stored->size);
        PutTable(set, tag, keep.back());
      }
    }
    if (!input.companion.empty()) {
      std::vector<uint8_t> os2 = SfntTable(input.companion, "OS/2");
      std::vector<uint8_t> name = SfntTable(input.companion, "name");
      if (!os2.empty()) {
        // The companion's OS/2 is completed with the compiled font's own OS/2, read from the
        // compiler's bytes.
        keep.push_back(MergeOS2(std::move(os2), SfntTable(input.compiled, "OS/2")));
        PutTable(set, "OS/2", keep.back());
      }
      if (!name.empty()) {
        keep.push_back(std::move(name));
        PutTable(set, "name", keep.back());
      }
    }
    // The output RAM file starts 64 KiB larger than the compiled font to leave room for the added
    // tables.
    TTF_FILE_RAM output(int32_t(input.compiled.size() + 65536));
    set.output = &output;
    set.Write(0);
    if (output.Length() < 12) return {};
    return std::vector<uint8_t>(output.GetData(), output.GetData() + output.Length());
  } catch (...) {
    return {};
  }
}

int32_t AskOpenTypeQuestions(GENERATE_JOB& job) {
  const FONT* font = job.font;
  // Without a host, outside interactive runs, or at 1000 units per em, nothing is asked.
  if (!job.interactive || job.host == nullptr || font == nullptr || font->info.upm == 1000) return kGenerateOk;
  if (job.index >= 0) job.host->MakeCurrent(job.index);
  // Making the job's font current first lets the question refer to the right window.
  return job.host->AskOpenTypeUpm() == 1 ? kGenerateFontInfoChosen : kGenerateOk;
}

bool OpenTypeUnicodeMode(GENERATE_JOB& job) {
  const FONT* font = job.font;
  const bool unicode = (job.params.TTEExportUnicode & 1) != 0;
  // With the Unicode bit off, the answer is Names mode without asking; non-interactive runs take
  // the bit as it is.
  if (font == nullptr || font->mode == 4) return true;
  if (!unicode || !job.interactive || job.host == nullptr) return unicode;
  int32_t values = 0;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* glyph = font->GetGlyph(i);
    // A glyph with a Unicode list adds its unicode field; any other adds 1 when its unicode is
    // non-zero.
    if (glyph != nullptr) values += glyph->unicodeList != nullptr ? glyph->unicode : (glyph->unicode != 0 ? 1 : 0);
  }
  // Integer division sets the threshold, e.g. 12 glyphs need 2 values; a font with no glyphs
  // passes at once.
  if (values >= font->GlyphCount() / 5) return true;
  if (job.index >= 0) job.host->MakeCurrent(job.index);
  return job.host->AskOpenTypeUnicodeMode() != 0;
}

int32_t GenerateOpenTypeFont(GENERATE_JOB& job) {
  FONT* user = job.font;
  if (user == nullptr) return kGenerateNoFont;
  HINTING_PARAMS& p = job.params;
  const OPTIONS& options = GlobalOptions();
  GENERATE_HOST* host = job.host;
  const bool ask = job.interactive && host != nullptr;
  auto makeCurrent = [&] {
    if (ask && job.index >= 0) host->MakeCurrent(job.index);
  };

  // The units-per-em question comes first, so choosing Font Info ends the route before any other
  // question.
  if (AskOpenTypeQuestions(job) == kGenerateFontInfoChosen) return kGenerateFontInfoChosen;
  int32_t openContours = 0;
  if (ask) {
    openContours = CheckOpenContours(user, job.index, host);
    // Bit 0x1000 of the check is a cancel; bits 1 and 2 are used below to skip marked contours.
    if (openContours & 0x1000) return kGenerateOpenContoursCancelled;
  }
  if (ask && p.TTEFontNames == 2 && user->ttinfo.fontnames.count == 0) {
    makeCurrent();
    if (host->AskEmptyNames() == 0) return kGenerateCancelled;
  }

  if (ask && options.TTEStoreTables && OffersCustomTables(*user)) {
    makeCurrent();
    host->AskCustomTables(user);
  }

  if (ask && p.TTEWriteKernTable != 0 && p.TTENoReorder == 0) {
    makeCurrent();
    // Agreeing sets TTENoReorder, which later enables the binary layout choice and the companion's
    // kern and cmap tables.
    if (host->AskKeepOrderForKernTable() == 1) p.TTENoReorder = 1;
  }
  const bool unicodeMode = OpenTypeUnicodeMode(job);

  // ---- What goes into the feature file, or the stored tables ----
  const int32_t kerningPairs = user->CountKerningPairs(0);
  const bool kernFeature = p.TTEWriteKernFeature != 0 && kerningPairs > 0;
  const bool features = options.OTCompileFeatures != 0 && p.TTEExportOT != 0 && HasFeatureCode(*user);
  // DropLayoutTables(1) is called only when OpenType export is on and reordering is off, because
  // && stops at the first false operand.
  const bool binaryLayout = p.TTEExportOT != 0 && p.TTENoReorder != 0 && user->DropLayoutTables(1) != 0;
  bool useBinary = binaryLayout;
  // The host chooses only when stored binary layout and compiled feature code are both available.
  if (binaryLayout && (kernFeature || features) && ask) {
    makeCurrent();
    useBinary = host->AskBinaryLayout() != 0;
  }

  // ---- The working copy ----
  std::unique_ptr<FONT> copy = CopyFontForGeneration(*user);
  if (copy == nullptr) return kGenerateNoWriter;
  // Skip marks are copied index by index and only while both fonts have a table at that index, so
  // the merge sees the user's choices.
  for (int32_t i = 0; i < copy->truetypetables.count && i < user->truetypetables.count; i++)
    if (copy->truetypetables.data[i] != nullptr && user->truetypetables.data[i] != nullptr)
      copy->truetypetables.data[i]->extra = user->truetypetables.data[i]->extra;
  // The GenerateSpace profile option selects 0x30 or 0x38, and autohinting adds 0x01.
  int32_t prepare = host != nullptr && host->ProfileOption("GenerateSpace", 1) == 0 ? 0x30 : 0x38;
  if (p.T1Autohint & 2) prepare |= 0x01;
  copy->PrepareForGeneration(prepare);
  if (copy->info.font_name == nullptr || copy->info.font_name[0] == 0) {
    const std::string name = MakePostScriptName(copy->info);
    copy->info.font_name = StrDup(name.c_str());
  }

  if (ask) host->BeginProgress(kTextTitle, kTextWorking);
  // Its destructor ends the progress display on every return below, cancellations and failures
  // included.
  struct PROGRESS_END {
    GENERATE_HOST* host;
    bool on;
    ~PROGRESS_END() {
      if (on) host->EndProgress();
    }
  } progressEnd{host, ask};

  // ---- The Type 1 program ----
  uint32_t flags = kT1LongMatrix | kT1WriteFSType | kT1Compatible;
  if (copy->info.auto_flex) flags |= kT1WriteFlex;
  if (p.T1Autohint & 2) flags |= kT1Autohint;
  if (p.TTEDecompose) flags |= kT1DecomposeAll;
  if (options.T1UseTrademarkName) flags |= kT1TrademarkAsCopyright;
  if ((openContours & 1) && (openContours & 2)) flags |= kT1SkipMarkedContours;
  T1ESTREAM stream(false);
  // Kind 1 passes data as a number, kind 2 reports the second int32_t of the array data points to,
  // kind 0 reports plain progress, and other kinds answer 0.
  const T1_WRITE_PROGRESS progress = [&job](int32_t kind, intptr_t data) -> int32_t {
    if (kind == 1) return job.Report(1, int32_t(data));
    if (kind == 2) return job.Report(2, reinterpret_cast<const int32_t*>(data)[1]);
    return kind == 0 ? job.Report(0, 0) : 0;
  };
  // Anything but a result of 1, or a cancelled writer, ends the route as cancelled.
  if (stream.WriteFont(copy.get(), flags, nullptr, progress) != 1 || stream.error == kT1WriteCancelled)
    return kGenerateCancelled;

  // ---- The feature text ----
  std::string text;
  // Stored binary layout replaces all feature text. The kern feature is written only when there is
  // no feature code or that code has no "kern" feature.
  if (!useBinary && (features || kernFeature)) {
    if (features) OfferKernFeatureRebuild(job, copy.get());
    if (options.OTAddClasses) copy->WriteFeatureClasses(text);
    if (features) copy->layout->WriteFeaturesWithTag(text, "");
    if (kernFeature && (!features || copy->layout->FindFeatureInfo("kern") < 0)) WriteKernFeature(copy.get(), text);
  }

  // ---- The build ----
  OTF_BUILD_REQUEST request;
  request.type1 = stream.Bytes();
  request.features = text;
  request.fontFolder = user->file_name != nullptr ? FolderOf(user->file_name) : std::string();
  request.includeFolder = FeatureIncludeFolder();
  request.subroutinize = p.TTESubrize != 0;
  request.oldContextRules = options.OTOldContextRule != 0;
  // The hhea values are the font's own only while it keeps custom vertical
  // metrics (head_flags bit 16).
  request.autoWinAscDesc = (copy->ttinfo.head_flags & 0x10000) == 0;
  // The Macintosh subtable of a build: script and language 0.
  request.macScript = 0;
  request.macLanguage = 0;
  request.macEncoding = p.TTECmap10;
  request.unicodeValues = unicodeMode;
  COMPILER_RUN run;
  // The compiler polls this to stop; a non-zero Report counts as a cancel.
  run.cancel = [&job] { return job.Report(0, 0); };
  run.report = [](int32_t level, const std::string& line) { Output(FormatCompilerMessage(level, line)); };
  std::vector<uint8_t> compiled;
  const int32_t built = BuildOpenTypeFont(*copy, request, run, &compiled);
  if (built == kCompilerCancelled) return kGenerateCancelled;
  // A missing compiler is reported as no writer, any other failure as a failed compile with a
  // message.
  if (built == kCompilerMissing) return kGenerateNoWriter;
  if (built != kCompilerOk) {
    Output(std::string(GetStringText(kTextBuildFailed)));
    return kGenerateCompileFailed;
  }

  // ---- The merge ----
  OTF_MERGE_INPUT merge;
  merge.compiled = std::move(compiled);
  merge.font = copy.get();
  merge.useBinaryLayout = useBinary;
  // The companion's kern and cmap tables are taken only when glyph order is kept, so they match
  // the compiled font's glyphs.
  merge.kernTable = p.TTENoReorder != 0 && p.TTEWriteKernTable != 0;
  merge.cmapTable = p.TTENoReorder != 0 && (copy->export_flags & 0x4) != 0 && copy->ttinfo.cmaptables.count > 0;
  {
    // The block scope frees the companion stream and exporter before the merge runs.
    TTF_FILE_RAM companionStream(65536);
    TTF companion;
    TT_EXPORTER exporter(&companionStream);
    exporter.parameters = p;
    if (exporter.GetStatus() == TTE_STATUS_OK) {
      int32_t companionFlags = 0x20000 * (options.TTEStoreTables != 0) | TTE_KEEP_ORDER * (p.TTENoReorder != 0) |
                               TTE_KERN_TABLE * (p.TTEWriteKernTable != 0);
      if (p.TTEExportUnicode & 1) companionFlags |= TTE_UNICODE;
      // Flag 0x10 is set when there is no host or the MapUnencodedGlyphs profile option is 0.
      if (host == nullptr || host->ProfileOption("MapUnencodedGlyphs", 0) == 0) companionFlags |= 0x10;
      exporter.BuildCFFCompanionTables(&companion, copy.get(), nullptr, companionFlags, nullptr, nullptr);
      // Only a cancel stops the route here. Any other failure leaves the companion empty, and the
      // merge goes on with the stored tables alone.
      if (exporter.GetStatus() == TTE_STATUS_CANCELLED) return kGenerateCancelled;
      if (exporter.GetStatus() == TTE_STATUS_OK && companionStream.Length() > 12)
        merge.companion.assign(companionStream.GetData(), companionStream.GetData() + companionStream.Length());
      if (merge.kernTable && !merge.companion.empty()) AddCompanionKernTable(exporter, copy.get(), merge.companion);
    }
  }
  std::vector<uint8_t> merged = MergeOpenTypeTables(merge);
  if (merged.empty()) {
    Output(std::string(GetStringText(kTextMergeFailed)));
    return kGenerateCompileFailed;
  }
  // This is the last cancel check before the target is touched.
  if (job.Report(0, 0) != 0) return kGenerateCancelled;

  // Writes the whole merged font to the descriptor, retrying after EINTR. A zero or negative write
  // makes the lambda return false.
  const int32_t saved = ReplaceTargetSafely(job.path.c_str(), [&merged](int fd) {
    const uint8_t* p = merged.data();
    size_t left = merged.size();
    while (left > 0) {
      const ssize_t put = ::write(fd, p, left);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      p += put;
      left -= size_t(put);
    }
    return true;
  });
  if (saved != kGenerateOk) return saved;

  // ---- The signature, when the options ask for one ----
  return SignGeneratedTarget(job);
}

// Only the dispatcher's OpenType format code is routed here.
void RegisterOpenTypeRoute() {
  RegisterGenerateRoute(kFormatOpenType, [](GENERATE_JOB& job) { return GenerateOpenTypeFont(job); });
}
