// The TrueType generation driver: the exporter object, the order of the
// steps, progress, cancellation and failures, and the output messages.
#include "formats/truetype/tt_exporter.h"

#include <cstdlib>

#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tt_font_program.h"
#include "model/hinting/tth_interpreter.h"
#include "model/options/options.h"

TT_EXPORTER::TT_EXPORTER(TTF_FILE* file) : stream(file) {
  if (stream == nullptr || stream->GetError() < 0) status = TTE_STATUS_STREAM;
}

TT_EXPORTER::TT_EXPORTER(const char* path) {
  ownedStream = std::make_unique<TTF_FILE_PC>(path, kTtfOpenWrite, kTtfPermissionRead | kTtfPermissionWrite);
  stream = ownedStream.get();
  ownsStream = 1;
  if (stream->GetError() < 0) status = TTE_STATUS_STREAM;
}

TT_EXPORTER::~TT_EXPORTER() = default;

const OPTIONS& TT_EXPORTER::Options() const { return options != nullptr ? *options : GlobalOptions(); }

int32_t TT_EXPORTER::GenerateTrueType(FONT*, const TT_EXPORT_PROGRESS&, int32_t, const int32_t*,
                                      const int32_t*) {
  return status = TTE_STATUS_CANCELLED;
}

void TT_EXPORTER::ReportCompilerMessage(void*, int32_t, const char*) {}

void* TT_EXPORTER::CompilerMemoryCallback(void*, void* block, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}
