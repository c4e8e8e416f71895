// The save-and-generate dispatcher: the format table, the native route,
// the shared checks and the safe replacement of the target.
#include "files/generate.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "files/codepage_list.h"
#include "files/font_list.h"
#include "files/native/vfb_font.h"
#include "files/native/vfb_writer.h"
#include "formats/sign/sign_font.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"

namespace {

// Host for jobs that are not interactive, so that job.host is never null.
GENERATE_HOST g_silent;
// Installed with SetGenerateHost; while it is null, every job runs silent.
GENERATE_HOST* g_host = nullptr;

// The mark colour of glyphs with open contours.
constexpr uint16_t kOpenContourMark = 245;

// Texts of the answers that are failures.
constexpr uint32_t kTextNoWriter = 64140;
constexpr uint32_t kTextNoTemporary = 64141;
constexpr uint32_t kTextWriteFailed = 64142;
constexpr uint32_t kTextReplaceFailed = 64143;
constexpr uint32_t kTextLinked = 64144;
constexpr uint32_t kTextNotSigned = 63757;  // "The font was written but not signed."
constexpr uint32_t kTextCompileFailed = 63707;
constexpr uint32_t kTextNotWritten = 64145;
constexpr uint32_t kTextReadOnly = 1511;

// Declared ahead because the route table below names it before its definition.
int32_t NativeRoute(GENERATE_JOB& job);
int32_t TrueTypeRouteEntry(GENERATE_JOB& job) { return GenerateTrueTypeFont(job); }

std::map<int32_t, GENERATE_ROUTE>& Routes() {
  // A function-local static is built on first use, so a route registered from another file's
  // startup code never finds the table unbuilt.
  static std::map<int32_t, GENERATE_ROUTE> routes = {
      {kFormatNative, NativeRoute},
      {kFormatTrueType, TrueTypeRouteEntry},
  };
  return routes;
}

// Maps SaveFileSafely's codes to generate codes; any unlisted code becomes a write failure.
int32_t FromSaveResult(int32_t result) {
  switch (result) {
    case kSaveFileOk: return kGenerateOk;
    case kSaveFileCannotCreate: return kGenerateNoTemporary;
    case kSaveFileWriteFailed: return kGenerateWriteFailed;
    case kSaveFileRenameFailed: return kGenerateReplaceFailed;
    case kSaveFileReadOnly: return kGenerateReadOnly;
    case kSaveFileLinked: return kGenerateTargetLinked;
    default: return kGenerateWriteFailed;
  }
}

// Code 0: the native file, through the same safe save as Save.
int32_t NativeRoute(GENERATE_JOB& job) {
  // The host is asked for a view stamp only for an interactive job with a list index; otherwise -1
  // is passed.
  const int32_t stamp = job.index >= 0 && job.interactive ? job.host->ViewStamp(job.index) : -1;
  int32_t result = kGenerateWriteFailed;
  switch (SaveFontFile(job.path.c_str(), job.font, stamp)) {
    case kSaveFontOk: result = kGenerateOk; break;
    case kSaveFontCannotCreate: result = kGenerateNoTemporary; break;
    case kSaveFontRenameFailed: result = kGenerateReplaceFailed; break;
    case kSaveFontReadOnly: result = kGenerateReadOnly; break;
    case kSaveFontLinked: result = kGenerateTargetLinked; break;
    default: result = kGenerateWriteFailed; break;
  }
  if (result != kGenerateOk) return result;
  // Only a successful save renames the font and clears its modified state, so a failure leaves it
  // dirty under its old name.
  StrAssign(&job.font->file_name, job.path.c_str());
  job.font->SetModified(0);
  job.font->ClearGlyphsModified();
  if (job.list != nullptr && job.index >= 0) job.list->OnSaved(job.index);
  return kGenerateOk;
}

}  // namespace

// Message text for a result; 0, meaning nothing to show, for kGenerateOk and for any code not
// listed.
uint32_t GenerateResultTextId(int32_t result) {
  switch (result) {
    case kGenerateReadOnly: return kTextReadOnly;
    case kGenerateNotWritten: return kTextNotWritten;
    case kGenerateNoWriter: return kTextNoWriter;
    case kGenerateNoTemporary: return kTextNoTemporary;
    case kGenerateWriteFailed: return kTextWriteFailed;
    case kGenerateReplaceFailed: return kTextReplaceFailed;
    case kGenerateTargetLinked: return kTextLinked;
    case kGenerateNotSigned: return kTextNotSigned;
    case kGenerateCompileFailed: return kTextCompileFailed;
    default: return 0;
  }
}

// Returns the host it replaces so the caller can put it back.
GENERATE_HOST* SetGenerateHost(GENERATE_HOST* host) {
  GENERATE_HOST* before = g_host;
  g_host = host;
  return before;
}

GENERATE_HOST* GetGenerateHost() { return g_host; }

// A progress callback given to the job wins over the host; with neither, the report answers 0.
int32_t GENERATE_JOB::Report(int32_t kind, int32_t value) const {
  if (progress) return progress(kind, value);
  if (interactive && host != nullptr) return host->Progress(kind, value);
  return 0;
}

// An empty route removes the format, after which GenerateFont treats it as unrouted; the previous
// route, or an empty one, is returned.
GENERATE_ROUTE RegisterGenerateRoute(int32_t format, GENERATE_ROUTE route) {
  auto& routes = Routes();
  GENERATE_ROUTE before;
  auto at = routes.find(format);
  if (at != routes.end()) {
    before = std::move(at->second);
    routes.erase(at);
  }
  if (route) routes.emplace(format, std::move(route));
  return before;
}

// A negative format is taken from the path's extension and leaves multipleMaster as passed;
// multiple master codes become the matching Type 1 code with multipleMaster 1; any other format
// clears it.
void SettleFormat(const char* path, int32_t* format, int32_t* multipleMaster) {
  if (*format < 0) {
    *format = FONT_LIST::FormatFromExtension(path);
  } else if (*format == kFormatMultipleMasterBinary || *format == kFormatMultipleMasterHex) {
    *format = *format == kFormatMultipleMasterBinary ? kFormatType1Binary : kFormatType1Hex;
    *multipleMaster = 1;
  } else {
    *multipleMaster = 0;
  }
}

int32_t GenerateFont(FONT_LIST* list, FONT* font, const char* path, int32_t multipleMaster, int32_t format,
                     int32_t index, std::function<int32_t(int32_t kind, int32_t value)> progress) {
  if (font == nullptr) return kGenerateNoFont;
  // A null or empty path is reported as kGenerateNoTemporary.
  if (path == nullptr || *path == 0) return kGenerateNoTemporary;
  SettleFormat(path, &format, &multipleMaster);

  GENERATE_JOB job;
  job.list = list;
  job.font = font;
  job.index = index;
  job.path = path;
  job.format = format;
  job.multipleMaster = multipleMaster;
  // Interactive needs a list, its interactive flag and an installed host.
  job.interactive = list != nullptr && list->interactive != 0 && g_host != nullptr;
  job.host = job.interactive ? g_host : &g_silent;
  job.progress = std::move(progress);

  // Checked before any route runs; a target that does not exist yet is never treated as read-only.
  if (FileExists(path) && IsReadOnlySaveTarget(path)) {
    if (job.interactive) {
      if (index >= 0) job.host->MakeCurrent(index);
      job.host->ShowReadOnly(path);
    }
    return kGenerateReadOnly;
  }

  // Codes with no writer at all, and codes that name no format.
  if (format == kFormatNativeText || format == kFormatCid) return kGenerateNotWritten;
  auto& routes = Routes();
  auto route = routes.find(format);
  const bool known = format == kFormatType1Binary || format == kFormatType1Hex || format == kFormatOpenType ||
                     format == kFormatProject;
  // A code with no route returns kGenerateOk without writing when it is not one of the known
  // formats; an unregistered code such as 99 therefore reports success.
  if (route == routes.end()) return known ? kGenerateNotWritten : kGenerateOk;

  // The parameter block: the font's own for its kind of output, else the
  // program options.
  const uint16_t kindBit = format == kFormatType1Binary || format == kFormatType1Hex ? 0x2
                           : format == kFormatTrueType || format == kFormatOpenType  ? 0x1
                                                                                     : 0;
  // kindBit is 0 for every format but Type 1 (0x2) and TrueType/OpenType (0x1), so native output,
  // for example, always takes its parameters from the program options.
  if (font->hinting_params != nullptr && (font->export_flags & kindBit) != 0)
    job.params = *font->hinting_params;
  else
    job.params.FromOptions(GlobalOptions(), GetCodePageName);

  // The route is copied out of the map so that a route which re-registers its own format while
  // running does not destroy the function being called.
  const GENERATE_ROUTE run = route->second;
  // A project that left a font out, or could not be written, says so.
  return run(job);
}

int32_t SaveFontByIndex(FONT_LIST& list, int32_t index, const char* path, int32_t multipleMaster, int32_t format) {
  FONT* font = list.GetFont(index);
  if (font == nullptr) return kGenerateNoFont;
  return GenerateFont(&list, font, path, multipleMaster, format, index);
}

// Deep copy made by writing the native format into memory, starting at a 64 KiB buffer, and
// reading it back; null if either step fails.
std::unique_ptr<FONT> CopyFontForGeneration(const FONT& font) {
  TTF_FILE_RAM bytes(65536);
  {
    // The writer lives in its own scope, so it is gone before the bytes are read back.
    VFB_WRITER writer(&bytes);
    if (!writer.WriteFont(const_cast<FONT*>(&font), nullptr) || bytes.GetError() < 0) return nullptr;
  }
  TTF_FILE_RAM source(static_cast<const void*>(bytes.GetData()), bytes.Length());
  FONT* read = nullptr;
  if (ReadFontStream(&source, &read) != kReadFontOk || read == nullptr) return nullptr;
  std::unique_ptr<FONT> copy(read);
  // What the native file leaves to the window: how the cells are shown.
  StrAssign(&copy->file_name, font.file_name);
  copy->mode = font.mode;
  copy->range_first = font.range_first;
  copy->range_last = font.range_last;
  copy->codepage_table = font.codepage_table;
  copy->encoding_id = font.encoding_id;
  copy->UpdateCells();
  copy->SetModified(0);
  return copy;
}

// Returns 0 with null arguments or no open contours, 0x1000 when the answer has that bit, else 1
// plus the answer's bit 2.
int32_t CheckOpenContours(FONT* font, int32_t index, GENERATE_HOST* host) {
  if (font == nullptr || host == nullptr) return 0;
  auto open = [](const GLYPH* glyph) {
    if (glyph == nullptr) return false;
    // While the mask is being edited, the mask's contours are checked instead of the glyph's.
    if (glyph->maskEditing != 0 && glyph->mask != nullptr) return glyph->mask->HasMarkedContour() != 0;
    return glyph->HasMarkedContour() != 0;
  };
  bool any = false;
  for (int32_t i = 0; i < font->GlyphCount() && !any; i++) any = open(font->GetGlyph(i));
  if (!any) return 0;
  if (index >= 0) host->MakeCurrent(index);
  const int32_t answer = host->AskOpenContours();
  if ((answer & 0x1000) != 0) return 0x1000;
  // With bit 4 set, open glyphs get the mark, and glyphs still carrying it but now closed lose it;
  // other marks stay. An answer of 6 marks glyphs and returns 3.
  if ((answer & 4) != 0) {
    for (int32_t i = 0; i < font->GlyphCount(); i++) {
      GLYPH* glyph = font->GetGlyph(i);
      if (glyph == nullptr) continue;
      if (open(glyph))
        glyph->mark = kOpenContourMark;
      else if (glyph->mark == kOpenContourMark)
        glyph->mark = 0;
    }
  }
  return 1 | (answer & 2);
}

int32_t ReplaceTargetSafely(const char* path, const std::function<bool(int fd)>& write) {
  return FromSaveResult(SaveFileSafely(path, write, 0));
}

int32_t SignGeneratedTarget(GENERATE_JOB& job) {
  OPTIONS& options = GlobalOptions();
  // Signing is skipped, as success, when DSIG_Use is off or there is no font.
  if (options.DSIG_Use == 0 || job.font == nullptr) return kGenerateOk;
  const SIGN_REQUEST request = SignRequestFromOptions(options, *job.font);
  bool typed = false;
  // The stored password comes first; only an interactive job asks the host, and a typed password
  // is kept, cut to the buffer less one byte and terminated.
  const SIGN_PASSWORD_SOURCE password = [&](std::string* text) {
    if (options.DSIG_Password[0] != 0) {
      *text = options.DSIG_Password;
      return true;
    }
    if (!job.interactive || job.host == nullptr || !job.host->AskSigningPassword(text)) return false;
    typed = true;
    const size_t n = std::min(text->size(), sizeof options.DSIG_Password - 1);
    std::memcpy(options.DSIG_Password, text->data(), n);
    options.DSIG_Password[n] = 0;
    return true;
  };
  SIGN_OUTCOME outcome;
  const int32_t result = SignGeneratedFont(job.path, request, password, &outcome);
  // Kept in memory for the session only once it signed; a password that
  // did not open the key is forgotten, so that the next signing asks again.
  if (result == kSignWrongPassword || result == kSignBadKey || (typed && result != kSignOk)) {
    // Written through volatile so the compiler cannot drop the zeroing.
    volatile char* p = options.DSIG_Password;
    for (size_t i = 0; i < sizeof options.DSIG_Password; ++i) p[i] = 0;
  }
  const bool show = job.interactive && job.host != nullptr;
  if (result != kSignOk) {
    // The message is shown only when the sign result has a text.
    if (show && SignResultTextId(result) != 0) job.host->ShowMessage(SignResultTextId(result));
    return kGenerateNotSigned;
  }
  // A signed font whose asked-for timestamp failed still returns kGenerateOk; the failure is only
  // shown.
  if (show && outcome.timeStampAsked && !outcome.timeStamped)
    job.host->ShowMessage(SignTimeStampTextId(outcome.timeStampFailure));
  return kGenerateOk;
}
