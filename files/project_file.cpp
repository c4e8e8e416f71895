#include "files/project_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "files/font_list.h"
#include "files/generate.h"
#include "model/font/font.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"

namespace {

constexpr uint32_t kTextFontLeftOut = 63758;   // "Project: %s could not be saved; ..."
constexpr uint32_t kTextNotReplaced = 63759;   // "Project: %s is another file; ..."
constexpr size_t kPathLimit = 2047;

// The length of the UTF-8 sequence at p (1 to 4), or 0 when it is not one.
size_t Utf8Sequence(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  uint32_t v = n == 1 ? c : c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) v = (v << 6) | (p[i] & 0x3F);
  // Overlong forms and surrogates are not UTF-8.
  static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  return n;
}

void Output(const std::string& line) {
  if (HWND main = GetMainWindow()) SendMessage(main, QVOUTPUT_WRITE, 0, LPARAM(line.c_str()));
}

std::string Format(uint32_t textId, const std::string& path) {
  const std::string text(GetStringText(textId));
  const size_t at = text.find("%s");
  return at == std::string::npos ? text : text.substr(0, at) + PathToScreenText(path) + text.substr(at + 2);
}

bool SameFile(const std::string& a, const char* b) {
  struct stat x {}, y {};
  return b != nullptr && ::stat(a.c_str(), &x) == 0 && ::stat(b, &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

}  // namespace

std::string ProjectPathLiteral(std::string_view path) {
  std::string out = "\"";
  const auto* p = reinterpret_cast<const unsigned char*>(path.data());
  char escape[16];
  for (size_t i = 0; i < path.size();) {
    const unsigned char c = p[i];
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
      ++i;
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      ++i;
      continue;
    }
    const size_t n = Utf8Sequence(p + i, path.size() - i);
    if (n == 1 || n == 0) {
      // A control character, or a byte that is not UTF-8 (as the file
      // system's surrogate escape).
      if (n == 1)
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
      else
        std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
      ++i;
      continue;
    }
    uint32_t v = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) v = (v << 6) | (p[i + k] & 0x3F);
    if (v <= 0xFFFF)
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(v));
    else
      std::snprintf(escape, sizeof escape, "\\U%08x", unsigned(v));
    out += escape;
    i += n;
  }
  return out + "\"";
}

std::string ProjectNativePath(const char* fileName) {
  std::string path = fileName != nullptr ? fileName : "";
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string extension = hasExtension ? path.substr(dot) : "";
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".vfb") path = (hasExtension ? path.substr(0, dot) : path) + ".vfb";
  if (path.size() > kPathLimit) path.resize(kPathLimit);
  return path;
}

int32_t SaveProject(FONT_LIST& list, const char* path, GENERATE_HOST* host, bool interactive) {
  std::string text;
  bool leftOut = false;
  for (int32_t i = 0; i < list.Count(); ++i) {
    FONT* font = list.GetFont(i);
    if (font == nullptr || font->file_name == nullptr || font->file_name[0] == 0) continue;
    const std::string native = ProjectNativePath(font->file_name);
    // Saving next to the source never replaces a file that is not this
    // font's own without the user's agreement.
    if (FileExists(native.c_str()) && !SameFile(native, font->file_name) &&
        !(interactive && host != nullptr && host->AskReplaceFile(native.c_str()))) {
      Output(Format(kTextNotReplaced, native));
      leftOut = true;
      continue;
    }
    const int32_t saved_interactive = list.interactive;
    list.interactive = 0;
    const int32_t saved = SaveFontByIndex(list, i, native.c_str(), 0, kFormatNative);
    list.interactive = saved_interactive;
    if (saved != kGenerateOk) {
      Output(Format(kTextFontLeftOut, native));
      leftOut = true;
      continue;
    }
    text += "qv.Open(" + ProjectPathLiteral(native) + ")\r\n";
    int32_t rect[4] = {0, 0, 0, 0};
    int32_t state = 0;
    if (host != nullptr && host->FontWindowPlace(i, rect, &state)) {
      text += "qv.SetFontWindow(-1,  Rect(" + std::to_string(rect[0]) + ", " + std::to_string(rect[1]) + ", " +
              std::to_string(rect[2]) + ", " + std::to_string(rect[3]) + "), " + std::to_string(state) + ")\r\n";
    }
  }
  const int32_t written = SaveFileSafely(path, text);
  if (written != 0) return kGenerateWriteFailed;
  return leftOut ? kGenerateWriteFailed : kGenerateOk;
}

void RegisterProjectRoute() {
  RegisterGenerateRoute(kFormatProject, [](GENERATE_JOB& job) {
    if (job.list == nullptr) return kGenerateNoFont;
    return SaveProject(*job.list, job.path.c_str(), job.host, job.interactive);
  });
}
