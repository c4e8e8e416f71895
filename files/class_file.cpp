/*
 * Both functions clear the message first, so an empty message after a call means success. Reading
 * goes through the metrics-file reader and FONT::ReadClassFile, and writing through
 * FONT::WriteClassFile and SaveFileSafely; each failure becomes a message built from the path.
 */
#include "files/class_file.h"

#include "files/metrics_data.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"

namespace {
constexpr uint32_t kTextClassFileNotSaved = 64374;
}  // namespace

int32_t OpenClassFile(FONT& font, const char* path, const MISSING_GLYPHS_CALLBACK& missing, std::string* message) {
  message->clear();
  READ_ERROR error;
  std::string bytes;
  // Class files are read with the metrics files' size bound.
  if (ReadMetricsFile(path, bytes, &error) != 0) {
    *message = ReadErrorText(path, error);
    return -1;
  }
  if (font.ReadClassFile(int32_t(bytes.size()), bytes.c_str(), missing, &error) != 0) {
    // A reader that fails without setting the error is reported as another format, so the message
    // is never blank.
    if (!error.IsSet()) error.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0);
    *message = ReadErrorText(path, error);
    return -1;
  }
  return 0;
}

int32_t SaveClassFile(const FONT& font, const char* path, std::string* message) {
  message->clear();
  std::string text;
  font.WriteClassFile(&text);
  const int32_t result = SaveFileSafely(path, text);
  if (result == kSaveFileOk) return 0;
  *message = FormatString(kTextClassFileNotSaved, {PathToScreenText(path != nullptr ? path : "")});
  // Negative save codes pass through unchanged; any other failure becomes -1.
  return result < 0 ? result : -1;
}
