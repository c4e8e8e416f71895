// The TrueType route of the dispatcher: the questions of the format, the
// exporter's flags, the write into a temporary file, the device-metrics
// tool, and the replacement of the target only when all of it succeeded.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/codepage_list.h"
#include "files/device_metrics_tool.h"
#include "files/font_list.h"
#include "files/generate.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"

namespace {

// The title id serves both progress windows, the exporter's and the device-metrics tool's;
// kTextToolFailed goes to the output panel only when the tool ran and failed.
constexpr uint32_t kTextTitle = 64100;           // "Exporting TrueType font"
constexpr uint32_t kTextWorking = 64101;         // "Working..."
constexpr uint32_t kTextDeviceMetrics = 64102;   // "Generating device metrics..."
constexpr uint32_t kTextToolFailed = 64103;      // the tool's error line

// The font's switches above the 'head' flags.
constexpr uint32_t kHeadVdmx = 0x20000;          // "Create [vdmx] table"
constexpr uint32_t kHeadAddCharacters = 0x40000; // add .null, CR and space

// Adds a glyph's unicode field as it stands when it has a unicodeList, else 1 for a non-zero
// value. For example, a glyph with a list and unicode 2, one with 0x41 and one with 0 give 3.
int32_t UnicodeValueCount(const FONT& font) {
  int32_t n = 0;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (glyph == nullptr) continue;
    n += glyph->unicodeList != nullptr ? glyph->unicode : (glyph->unicode != 0 ? 1 : 0);
  }
  return n;
}

// True when the font stores any table other than the five listed, so the custom tables dialog has
// something to offer. The tag's four characters are read from its lowest byte up, and null entries
// are skipped.
bool HasOfferedCustomTable(const FONT& font) {
  static const char* const kNever[] = {"GPOS", "GSUB", "GDEF", "EULA", "DSIG"};
  for (int32_t i = 0; i < font.truetypetables.count; i++) {
    const TT_CUSTOM_TABLE* table = font.truetypetables.data[i];
    if (table == nullptr) continue;
    char tag[5] = {char(table->tag), char(table->tag >> 8), char(table->tag >> 16), char(table->tag >> 24), 0};
    bool never = false;
    for (const char* n : kNever) never = never || std::strcmp(tag, n) == 0;
    if (!never) return true;
  }
  return false;
}

// Gates the units-per-em warning: it is asked only when some glyph answers Present(0x1000).
bool AnyGlyphProgram(const FONT& font) {
  for (int32_t i = 0; i < font.GlyphCount(); i++)
    if (const GLYPH* glyph = font.GetGlyph(i); glyph != nullptr && glyph->Present(0x1000)) return true;
  return false;
}

// A fresh file beside the target: its name and open descriptor.
struct TEMPORARY {
  std::string path;
  int fd = -1;
  // A temporary that is not renamed away is removed here. path is set only after mkostemp
  // succeeded, so a failed Make leaves nothing to close or unlink.
  ~TEMPORARY() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
  }
  bool Make(const std::string& target, const char* extension) {
    std::string name = target + extension + "XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    path = name;
    return true;
  }
  // Closes the descriptor but keeps the path, so the tool can still open the file by name and the
  // destructor still unlinks it.
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Retries after EINTR; a write of zero bytes counts as failure so the loop cannot spin.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

// Copies in 64 KiB chunks into the target's temporary descriptor; a read error or short write
// answers false, end of file answers true.
bool CopyFile(const char* from, int to) {
  const int fd = OpenRegularFile(from, O_RDONLY, 0);
  if (fd < 0) return false;
  std::vector<char> buffer(65536);
  bool ok = true;
  for (;;) {
    const ssize_t r = ::read(fd, buffer.data(), buffer.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    if (!WriteAll(to, std::string(buffer.data(), size_t(r)))) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

void Output(uint32_t textId) {
  // The output panel takes the text while the message is handled.
  const std::string text(GetStringText(textId));
  if (HWND main = GetMainWindow()) SendMessage(main, QVOUTPUT_WRITE, 0, LPARAM(text.c_str()));
}

}  // namespace

// Asks every question before anything is written, turns the answers and options into exporter
// flags, and builds a working copy (an instance for several masters). It then writes through
// ReplaceTargetSafely, either directly or via the device-metrics tool's temporaries. The
// exporter's status outranks the replacement result.
int32_t GenerateTrueTypeFont(GENERATE_JOB& job) {
  FONT* user = job.font;
  HINTING_PARAMS& p = job.params;
  GENERATE_HOST* host = job.host;
  const bool ask = job.interactive;
  const OPTIONS& options = GlobalOptions();
  auto makeCurrent = [&] {
    if (job.index >= 0) host->MakeCurrent(job.index);
  };

  // ---- Questions (all before anything is written) ----
  const int32_t kerningPairs = user->CountKerningPairs(0);
  const int32_t unicodeValues = UnicodeValueCount(*user);
  int32_t flags = 0;
  // Asked only for a slanted font; any answer but 1 cancels the whole generation.
  if (ask && user->info.slant_angle != 0) {
    makeCurrent();
    int32_t autoSlant = 0;
    if (host->AskSlant(&autoSlant) != 1) return kGenerateCancelled;
    if (autoSlant) flags |= TTE_SLANT;
  }
  bool unicodeMode = (p.TTEExportUnicode & 1) != 0;
  // Mode 4 forces Unicode mode without a question. Otherwise the question comes when values cover
  // under a third of the glyphs: 300 glyphs with 99 values give 99 < 100, so it is asked.
  if (user->mode == 4) {
    unicodeMode = true;
  } else if (ask && unicodeMode && unicodeValues < user->GlyphCount() / 3) {
    // The host keeps the question's "do not show" switch for the run.
    makeCurrent();
    int32_t doNotShow = 0;
    if (host->AskUnicodeMode(&doNotShow) == 0) unicodeMode = false;
  }
  // A silent run leaves 0 here, so no contour is skipped. An answer of 3 (1 plus 2) sets
  // TTE_SKIP_MARKED below.
  int32_t openAnswer = 0;
  if (ask) {
    openAnswer = CheckOpenContours(user, job.index, host);
    if ((openAnswer & 0x1000) != 0) return kGenerateOpenContoursCancelled;
  }
  if (ask && p.TTEFontNames == 2 && user->ttinfo.fontnames.count == 0) {
    makeCurrent();
    if (host->AskEmptyNames() == 0) return kGenerateCancelled;
  }

  // The code page of the first 256 glyphs.
  const int32_t* codePage = nullptr;
  // The code page number sits in bits 2 to 13 of the global option. For example, 0x16 gives 5. A
  // number past the list leaves no code page.
  if (unicodeMode && (options.TTEExportUnicode & 2) != 0) {
    const int32_t number = (options.TTEExportUnicode >> 2) & 0xFFF;
    if (number < GetCodePageCount()) codePage = GetCodePageTable(number, 0);
  }

  // Units per em changed since the instructions were imported.
  if (ask && AnyGlyphProgram(*user) && p.TTEHint && (p.TTEAutohint || p.TTEVisual) && p.TTEKeep &&
      user->ttinfo.head_units_per_em != 0 && user->ttinfo.head_units_per_em != user->info.upm &&
      user->HasTrueTypeHinting()) {
    makeCurrent();
    int32_t dropKeep = 0, doNotShow = 0;
    host->AskUpm(&dropKeep, &doNotShow);
    // When the font has no parameters of its own, the job's came from the global options, so the
    // global switch is cleared as well.
    if (dropKeep) {
      p.TTEKeep = 0;
      if (user->hinting_params == nullptr) GlobalOptions().TTEKeep = 0;
    }
  }

  if (p.TTEWriteBitmaps) flags |= TTE_BITMAPS;
  if (p.TTEHint) flags |= TTE_HINT;
  if (p.TTEAutohint) flags |= TTE_AUTOHINT;
  if (p.TTEKeep) flags |= TTE_KEEP;
  if (p.TTEVisual) flags |= TTE_VISUAL;
  if (options.TTEStoreTables) flags |= 0x20000;
  if (p.TTENoReorder) flags |= TTE_KEEP_ORDER;
  if (options.TTEExportOT) flags |= TTE_FEATURES;
  if ((openAnswer & 3) == 3) flags |= TTE_SKIP_MARKED;
  if (unicodeMode) flags |= TTE_UNICODE;
  if (options.TTEExportUnicode & 0x8000) flags |= 0x4;
  // The tool counts only when enabled, its path is non-empty and the file exists.
  const bool toolAvailable = options.CacheTTUse != 0 && options.CacheTTPath[0] != 0 && FileExists(options.CacheTTPath);
  if (toolAvailable) flags |= TTE_EXTERNAL_CACHE;

  // Compiled or binary layout tables.
  const bool kernFeature = p.TTEWriteKernFeature != 0 && kerningPairs > 0;
  const OT_DATA* layout = user->layout;
  const bool features = options.OTCompileFeatures != 0 && options.TTEExportOT != 0 && layout != nullptr &&
                        (layout->feature_texts.count > 0 || (layout->prefix_text != nullptr && layout->prefix_text[0] != 0));
  // Binary tables need layout export, a kept glyph order and DropLayoutTables(1). When compiled
  // features or a kern feature compete, a silent run keeps binary. Binary then removes
  // TTE_FEATURES.
  const bool binaryLayout = p.TTEExportOT != 0 && p.TTENoReorder != 0 && user->DropLayoutTables(1) != 0;
  bool useBinary = binaryLayout;
  if (binaryLayout && (kernFeature || features)) {
    useBinary = true;
    if (ask) {
      makeCurrent();
      useBinary = host->AskBinaryLayout() != 0;
    }
  }
  if (useBinary) flags &= ~TTE_FEATURES;

  // The dialog writes skip marks into the user's stored tables, which the copy then takes over.
  if (ask && (flags & 0x20000) != 0 && HasOfferedCustomTable(*user)) {
    makeCurrent();
    host->AskCustomTables(user);
  }

  // ---- The working copy ----
  std::unique_ptr<FONT> copy = CopyFontForGeneration(*user);
  // The marks that follow are paired by index up to the shorter count, which relies on the copy
  // keeping the user's table order.
  if (copy == nullptr) return kGenerateNoWriter;
  // The skip marks of the stored tables are not part of the native file.
  for (int32_t i = 0; i < copy->truetypetables.count && i < user->truetypetables.count; i++)
    if (copy->truetypetables.data[i] != nullptr && user->truetypetables.data[i] != nullptr)
      copy->truetypetables.data[i]->extra = user->truetypetables.data[i]->extra;
  // The kern rebuild is offered only when features are compiled into the font.
  if (ask && (flags & TTE_FEATURES) != 0) OfferKernFeatureRebuild(job, copy.get());
  // A font of several masters is written as its current instance: the
  // glyphs, metrics, kerning and hinting values blended at its weights.
  if (copy->design_space != nullptr && copy->design_space->master_count > 1) {
    // The instance is blended at the copy's current weights. The file name, range and code page
    // table are carried over to it explicitly. A failure answers kGenerateNoWriter.
    FONT* made = nullptr;
    if (!copy->GenerateInstance(&made, copy->info.weight_vector, 1, nullptr) || made == nullptr)
      return kGenerateNoWriter;
    std::unique_ptr<FONT> instance(made);
    StrAssign(&instance->file_name, copy->file_name);
    instance->range_first = copy->range_first;
    instance->range_last = copy->range_last;
    instance->codepage_table = copy->codepage_table;
    copy = std::move(instance);
  }
  // The 0x48 bits are added only when the font's head switch for the added characters is set.
  copy->PrepareForGeneration(0x20 | ((copy->ttinfo.head_flags & kHeadAddCharacters) != 0 ? 0x48 : 0));

  std::vector<int32_t> glyphList;
  // Slot 0 receives the count after the loop, then come .notdef and each mapped glyph once, in
  // code order. Entry 0 of the table is not a slot, and values up to 0 and 0xFFFF are skipped.
  // With .notdef at 0 and codes mapping to 3, 5, 3, the list is [3, 0, 3, 5].
  if ((options.TTEExportUnicode & 0x8000) != 0 && unicodeMode && user->IsUnicodeMode() && codePage != nullptr) {
    flags |= TTE_CODEPAGE_FONT;
    glyphList.push_back(0);
    int32_t notdef = -1;
    if (copy->FindGlyph(".notdef", &notdef, 0) && notdef >= 0) glyphList.push_back(notdef);
    for (int32_t code = 0; code < 256; code++) {
      const int32_t value = codePage[code + 1];
      if (value <= 0 || value == 0xFFFF) continue;
      const int32_t g = copy->FindGlyphByUnicode(value);
      if (g < 0) continue;
      bool listed = false;
      for (size_t k = 1; k < glyphList.size() && !listed; k++) listed = glyphList[k] == g;
      if (!listed) glyphList.push_back(g);
    }
    glyphList[0] = int32_t(glyphList.size() - 1);
  }
  // This is asked even in a silent run; the default host answers the fallback 0, which sets 0x10.
  if (host->ProfileOption("MapUnencodedGlyphs", 0) == 0) flags |= 0x10;
  if (p.CopyHDMXData) flags |= TTE_COPY_HDMX;
  if (p.TTEWriteKernTable) flags |= TTE_KERN_TABLE;

  // ---- The write ----
  if (ask) host->BeginProgress(kTextTitle, kTextWorking);
  // For a range report the exporter passes a pointer, and its second integer is the maximum given
  // to the job. Other kinds pass the value itself.
  const TT_EXPORT_PROGRESS progress = [&job](int32_t kind, intptr_t value) -> int32_t {
    if (kind == TTE_PROGRESS_RANGE && value != 0) return job.Report(kind, reinterpret_cast<const int32_t*>(value)[1]);
    return job.Report(kind, int32_t(value));
  };
  const int32_t* slots = codePage != nullptr ? codePage + 1 : nullptr;
  const int32_t* list = glyphList.empty() ? nullptr : glyphList.data();
  bool noWriter = false;
  int32_t status = TTE_STATUS_OK;
  // Shared by both write paths: it records a failed exporter setup in noWriter and the exporter's
  // status in status for the checks after the write.
  auto generate = [&](TTF_FILE* stream) {
    TT_EXPORTER exporter(stream);
    exporter.parameters = p;
    if (exporter.GetStatus() != TTE_STATUS_OK) {
      noWriter = true;
      return false;
    }
    status = exporter.GenerateTrueType(copy.get(), progress, flags, slots, list);
    return status == TTE_STATUS_OK;
  };

  // The tool runs only when it is available and the copy has hdmx records or the vdmx switch.
  const bool deviceMetrics = (flags & TTE_EXTERNAL_CACHE) != 0 &&
                             (copy->ttinfo.hdmx_count > 0 || (copy->ttinfo.head_flags & kHeadVdmx) != 0);
  int32_t result = kGenerateOk;
  if (!deviceMetrics) {
    result = ReplaceTargetSafely(job.path.c_str(), [&](int fd) {
      // The exporter closes its stream when it is done: it gets a
      // descriptor of its own, and the save keeps its one to sync.
      const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (own < 0) return false;
      TTF_FILE_BUFFERED stream(own, kTtfOpenBinary | kTtfOpenReadWrite);
      const bool written = generate(&stream) && stream.Flush() && stream.IsOk();
      stream.Close();
      return written;
    });
  } else {
    // The tool reads the exporter's file and writes its own beside it.
    TEMPORARY exported, settings, cached;
    // All three files are unlinked when this scope ends, whatever happens.
    if (!exported.Make(job.path, ".~tt") || !settings.Make(job.path, ".~cf") || !cached.Make(job.path, ".ctt")) {
      result = kGenerateNoTemporary;
    } else {
      bool written = false;
      {
        TTF_FILE_BUFFERED stream(exported.fd, kTtfOpenBinary | kTtfOpenReadWrite);
        // Ownership of the descriptor passes to the stream; the path stays, so the file is still
        // removed later.
        exported.fd = -1;  // the stream closes it
        written = generate(&stream) && stream.Flush() && stream.IsOk();
        stream.Close();
      }
      if (!written) {
        result = kGenerateWriteFailed;
      } else {
        const bool hdmx = copy->ttinfo.hdmx_count > 0;
        // If the settings cannot be written, the tool is not started and the exporter's own file
        // is used.
        bool ready = WriteAll(settings.fd, DeviceMetricsSettings(copy->ttinfo.hdmx, copy->ttinfo.hdmx_count));
        settings.Close();
        // The tool opens all three files by path, so every descriptor is closed first.
        exported.Close();
        cached.Close();
        std::vector<std::string> argv = {options.CacheTTPath};
        for (std::string& word : DeviceMetricsOptions(hdmx, (copy->ttinfo.head_flags & kHeadVdmx) != 0,
                                                      copy->info.ms_charset == 2))
          argv.push_back(std::move(word));
        argv.push_back(exported.path);
        argv.push_back(cached.path);
        argv.push_back(settings.path);
        TOOL_RUN run;
        // The tool's poll count is shown as a position that wraps every 200.
        run.poll = [&](int32_t count) { return ask ? host->Progress(1, count % 200) : 0; };
        if (ask) host->BeginProgress(kTextTitle, kTextDeviceMetrics);
        const int32_t ran = ready ? RunDeviceMetricsTool(argv, run) : kToolNotStarted;
        if (ask) host->EndProgress();
        // A tool that failed or never started falls back to the exporter's file. Only a real
        // failure is reported in the output panel.
        const bool useTool = ran == kToolOk;
        if (ran != kToolOk && ran != kToolNotStarted) Output(kTextToolFailed);
        const std::string chosen = useTool ? cached.path : exported.path;
        result = ReplaceTargetSafely(job.path.c_str(), [&](int fd) { return CopyFile(chosen.c_str(), fd); });
      }
    }
  }
  if (ask) host->EndProgress();
  // The exporter's outcome comes first, so a cancel inside the write answers kGenerateCancelled
  // even though the replacement reported a write failure.
  if (noWriter) return kGenerateNoWriter;
  if (status == TTE_STATUS_CANCELLED) return kGenerateCancelled;
  if (status != TTE_STATUS_OK) return kGenerateWriteFailed;
  // The VOLT table and signing follow only a replaced target; kGenerateNotSigned still leaves the
  // unsigned font written.
  if (result == kGenerateOk) KeepGeneratedVoltTable(job, *copy);
  if (result == kGenerateOk) result = SignGeneratedTarget(job);
  return result;
}
