// The save-and-generate dispatcher.
#include "files/generate.h"

#include "files/font_list.h"
#include "model/font/font.h"

namespace {
GENERATE_HOST* g_host = nullptr;
}  // namespace

uint32_t GenerateResultTextId(int32_t result) {
  (void)result;
  return 0;
}

GENERATE_HOST* SetGenerateHost(GENERATE_HOST* host) {
  GENERATE_HOST* before = g_host;
  g_host = host;
  return before;
}

GENERATE_HOST* GetGenerateHost() { return g_host; }

int32_t GENERATE_JOB::Report(int32_t kind, int32_t value) const {
  if (progress) return progress(kind, value);
  if (interactive && host != nullptr) return host->Progress(kind, value);
  return 0;
}

GENERATE_ROUTE RegisterGenerateRoute(int32_t format, GENERATE_ROUTE route) {
  (void)format;
  (void)route;
  return GENERATE_ROUTE();
}

int32_t GenerateFont(FONT_LIST* list, FONT* font, const char* path, int32_t multipleMaster, int32_t format,
                     int32_t index, std::function<int32_t(int32_t kind, int32_t value)> progress) {
  (void)list, (void)path, (void)multipleMaster, (void)format, (void)index, (void)progress;
  if (font == nullptr) return kGenerateNoFont;
  return kGenerateNotWritten;
}

int32_t SaveFontByIndex(FONT_LIST& list, int32_t index, const char* path, int32_t multipleMaster, int32_t format) {
  FONT* font = list.GetFont(index);
  if (font == nullptr) return kGenerateNoFont;
  return GenerateFont(&list, font, path, multipleMaster, format, index);
}

void SettleFormat(const char* path, int32_t* format, int32_t* multipleMaster) {
  (void)path, (void)format, (void)multipleMaster;
}

std::unique_ptr<FONT> CopyFontForGeneration(const FONT& font) {
  (void)font;
  return nullptr;
}

int32_t CheckOpenContours(FONT* font, int32_t index, GENERATE_HOST* host) {
  (void)font, (void)index, (void)host;
  return 0;
}

int32_t ReplaceTargetSafely(const char* path, const std::function<bool(int fd)>& write) {
  (void)path, (void)write;
  return kGenerateWriteFailed;
}
