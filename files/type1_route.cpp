// The Type 1 route of the dispatcher (see type1_route.h).
#include "files/type1_route.h"

#include <memory>
#include <string_view>
#include <vector>

#include "files/metrics_data.h"
#include "formats/type1/t1_writer.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/file_helpers.h"

namespace {
constexpr uint32_t kTextMetricsFilesFailed = 63831;
}  // namespace

// Bits 0x1 and 0x2 follow the PFM and AFM parameters. Bit 0x4 is set unless the job asks for all
// masters. GenerateType1 shifts these bits into the high 16 bits of ExportMetricsFiles' flags.
uint32_t Type1MetricsFlags(const GENERATE_JOB& job) {
  uint32_t flags = 0;
  if (job.params.T1PFM) flags |= 0x1;
  if (job.params.T1AFM) flags |= 0x2;
  if (!job.multipleMaster) flags |= 0x4;
  return flags;
}

uint32_t Type1WriteFlags(const GENERATE_JOB& job, int32_t openContoursAnswer) {
  const HINTING_PARAMS& p = job.params;
  // The low bits start as the encoding choice masked from T1Encoding. A font whose mode is 1 has
  // choice 3 lowered to 2.
  uint32_t flags = uint32_t(p.T1Encoding) & kT1EncodingChoice;
  if (job.font != nullptr && job.font->mode == 1 && flags == 3) flags = 2;
  const int32_t masters = job.font != nullptr ? job.font->design_space->master_count : 1;
  // Flex is written only when the font's auto_flex is set and either a single instance is written
  // or the design space has one master.
  if (job.font != nullptr && job.font->info.auto_flex && (!job.multipleMaster || masters == 1)) flags |= kT1WriteFlex;
  if (p.T1Autohint & 1) flags |= kT1Autohint;
  if (p.T1FSType) flags |= kT1WriteFSType;
  // Marked open contours are skipped only when the answer has both bit 1 and bit 2 set.
  if ((openContoursAnswer & 1) && (openContoursAnswer & 2)) flags |= kT1SkipMarkedContours;
  if (p.T1Sort) flags |= kT1SortCharStrings;
  return flags;
}

int32_t AskType1EncodingQuestion(GENERATE_JOB& job, FONT* font, uint32_t flags) {
  if (!job.interactive || job.host == nullptr || font == nullptr) return kGenerateOk;
  if ((flags & kT1EncodingChoice) == 1 || font->info.ms_charset != 0) return kGenerateOk;
  const int32_t id = job.font != nullptr ? job.font->encoding_id : font->encoding_id;
  if (id == 1 || id == 2 || id == 8) return kGenerateOk;
  // When the job names its font by index, that font is made current in the host before the
  // question is shown.
  if (job.index >= 0) job.host->MakeCurrent(job.index);
  uint16_t charset = font->info.ms_charset;
  // charset starts at 0, since a non-zero character set returned earlier. It is stored back only
  // when the host confirms; a refusal cancels the generation.
  if (!job.host->AskType1Encoding(&charset)) return kGenerateCancelled;
  font->info.ms_charset = charset;
  return kGenerateOk;
}

int32_t GenerateType1(GENERATE_JOB& job, uint32_t* messageId) {
  if (messageId != nullptr) *messageId = 0;
  if (job.font == nullptr) return kGenerateNoFont;
  int32_t openContours = 0;
  // The open-contours check runs only interactively. Bit 0x1000 of its answer means the user
  // cancelled.
  if (job.interactive && job.host != nullptr) {
    openContours = CheckOpenContours(job.font, job.index, job.host);
    if (openContours & 0x1000) return kGenerateOpenContoursCancelled;
  }
  const uint32_t flags = Type1WriteFlags(job, openContours);
  // The writer reads the user's font and changes only copies of its glyphs;
  // an upright font whose style says italic is written slanted back on a
  // copy of the font when one can be made.
  std::unique_ptr<FONT> copy = CopyFontForGeneration(*job.font);
  FONT* font = copy != nullptr ? copy.get() : job.font;
  // Without a copy, the writer works on the user's font itself and the -12 slant is not applied.
  if (copy != nullptr && font->info.italic_angle == 0 && (font->info.font_style & 1)) font->info.italic_angle = -12.0;
  // The answer holds for this generation only: the user's font gets its
  // character set back when the write used it directly.
  const uint16_t charsetBefore = font->info.ms_charset;
  // On every return after this point, including a cancelled question and a failed write, this puts
  // the character set back. It does so only when font is the user's own; a copy is discarded
  // anyway.
  struct RESTORE {
    FONT* font;
    uint16_t charset;
    bool own;
    ~RESTORE() {
      if (own) font->info.ms_charset = charset;
    }
  } restore{font, charsetBefore, copy == nullptr};
  if (AskType1EncodingQuestion(job, font, flags) != kGenerateOk) return kGenerateCancelled;
  T1ESTREAM stream(job.format == kFormatType1Hex);
  if (job.interactive && job.host != nullptr && job.params.T1Terminal) {
    GENERATE_HOST* host = job.host;
    // The editable texts are seeded with the current public and private text, so a host that
    // changes nothing hands them back unchanged. The host's result goes to the writer.
    stream.terminal = [host](T1_TERMINAL_TEXTS& texts) -> int32_t {
      texts.new_public_text = texts.public_text;
      texts.new_private_text = texts.private_text;
      return host->Type1Terminal(&texts.new_public_text, &texts.new_private_text);
    };
  }
  // The writer's progress kinds map onto job.Report. Kind 1 passes data as a count. Kind 2 passes
  // a pointer to two int32 values, and only the second is reported. Kind 0 reports (0, 0), and
  // other kinds answer 0.
  const T1_WRITE_PROGRESS progress = [&job](int32_t kind, intptr_t data) -> int32_t {
    if (kind == 1) return job.Report(1, int32_t(data));
    if (kind == 2) {
      const int32_t* range = reinterpret_cast<const int32_t*>(data);
      return job.Report(2, range[1]);
    }
    return kind == 0 ? job.Report(0, 0) : 0;
  };
  const int32_t written =
      job.multipleMaster ? stream.WriteFontInSteps(font, flags, progress) : stream.WriteFont(font, flags, nullptr, progress);
  // A writer result other than 1, or a cancelled stream, counts as cancelled. The first recorded
  // problem's text id, if there is one, becomes the message.
  if (written != 1 || stream.error == kT1WriteCancelled) {
    if (messageId != nullptr && !stream.Problems().empty()) *messageId = uint32_t(stream.Problems()[0].textId);
    return kGenerateCancelled;
  }
  const std::vector<uint8_t>& bytes = stream.Bytes();
  const int32_t saved =
      SaveFileSafely(job.path.c_str(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Each save failure maps to the dispatcher's own code; unlisted results become
  // kGenerateWriteFailed.
  switch (saved) {
    case kSaveFileOk: break;
    case kSaveFileCannotCreate: return kGenerateNoTemporary;
    case kSaveFileRenameFailed: return kGenerateReplaceFailed;
    case kSaveFileReadOnly: return kGenerateReadOnly;
    case kSaveFileLinked: return kGenerateTargetLinked;
    default: return kGenerateWriteFailed;
  }
  // The metrics files beside the font: the instance's AFM, INF and PFM, or
  // for a program of all masters the multiple-master metrics file.
  const int32_t metrics = ExportMetricsFiles(*font, job.path.c_str(), (Type1MetricsFlags(job) << 16) | (flags & 0xFFFF), -1);
  if (metrics > 0 && messageId != nullptr) *messageId = kTextMetricsFilesFailed;
  return kGenerateOk;
}

void RegisterType1Routes() {
  // One handler serves both codes; GenerateType1 tells binary from hex by job.format.
  for (int32_t format : {kFormatType1Binary, kFormatType1Hex})
    RegisterGenerateRoute(format, [](GENERATE_JOB& job) { return GenerateType1(job); });
}
