/*
 * Saves a project as a text script. Each font gets one qv.Open line, followed when the host knows
 * its window by a qv.SetFontWindow line with the rectangle and state. The script is read back into
 * PROJECT_ENTRY values. Saving first writes each font as a native file beside its source with
 * SaveFontByIndex, then writes the script with SaveFileSafely. Paths are escaped by
 * ProjectPathLiteral and unescaped by ReadLiteral. Parsing stops at the first line that fits
 * neither form and reports its number, byte offset and reason.
 */
#include "files/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
// Native paths longer than this many bytes are cut to it.
constexpr size_t kPathLimit = 2047;

// The length of the UTF-8 sequence at p (1 to 4), or 0 when it is not one.
size_t Utf8Sequence(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  // The lead byte gives the length, e.g. C3 A9 gives 2; a continuation byte or F8..FF as lead
  // gives 0.
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  // The lead mask 0x7F >> n keeps 5, 4 or 3 value bits for n = 2, 3, 4. For example, C0 80 decodes
  // to 0, below kLeast[2], and is refused as overlong.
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
  // Only the first "%s" is replaced; a text without one is shown as it is.
  const size_t at = text.find("%s");
  return at == std::string::npos ? text : text.substr(0, at) + PathToScreenText(path) + text.substr(at + 2);
}

bool SameFile(const std::string& a, const char* b) {
  // Device and inode are compared, so two paths to the same file match. Either stat failing, or a
  // null b, means not the same.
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

// An extension counts only after the last slash and is compared case-insensitively. "a/b.VFB" is
// kept, "a/b.ufo" becomes "a/b.vfb", "a.d/b" becomes "a.d/b.vfb", and a null name gives ".vfb".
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
    // Fonts without a file name are skipped without a message and without setting leftOut.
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
    // Interactive mode is off during the native save so that it asks nothing; the old value is
    // restored right after.
    list.interactive = 0;
    const int32_t saved = SaveFontByIndex(list, i, native.c_str(), 0, kFormatNative);
    list.interactive = saved_interactive;
    if (saved != kGenerateOk) {
      Output(Format(kTextFontLeftOut, native));
      leftOut = true;
      continue;
    }
    // Lines end in CRLF. The window line follows its own font's Open line, which the parser
    // requires.
    text += "qv.Open(" + ProjectPathLiteral(native) + ")\r\n";
    int32_t rect[4] = {0, 0, 0, 0};
    int32_t state = 0;
    if (host != nullptr && host->FontWindowPlace(i, rect, &state)) {
      // The exact text, including the two spaces after "-1,", is what ParseProject expects.
      text += "qv.SetFontWindow(-1,  Rect(" + std::to_string(rect[0]) + ", " + std::to_string(rect[1]) + ", " +
              std::to_string(rect[2]) + ", " + std::to_string(rect[3]) + "), " + std::to_string(state) + ")\r\n";
    }
  }
  // The script is written even when fonts were left out; any left-out font still makes the result
  // a write failure.
  const int32_t written = SaveFileSafely(path, text);
  if (written != 0) return kGenerateWriteFailed;
  return leftOut ? kGenerateWriteFailed : kGenerateOk;
}

void RegisterProjectRoute() {
  RegisterGenerateRoute(kFormatProject, [](GENERATE_JOB& job) {
    // The project route needs the job's font list; without one it answers no font.
    if (job.list == nullptr) return kGenerateNoFont;
    return SaveProject(*job.list, job.path.c_str(), job.host, job.interactive);
  });
}

// Reading ---------------------------------------------------------------------------

namespace {

constexpr uint32_t kReasonNotAProjectLine = 65160;
constexpr uint32_t kReasonWindowWithoutFont = 65161;
constexpr uint32_t kReasonBadPath = 65162;
constexpr uint32_t kReasonBadNumber = 65163;
// At most this many bytes of a rejected line are handed back to the caller.
constexpr size_t kBadLineShown = 200;

int32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `digits` hexadecimal digits at text[at], or -1.
int64_t HexAt(std::string_view text, size_t at, size_t digits) {
  // Exactly `digits` characters must be hexadecimal; a short text or any other character gives -1.
  if (at + digits > text.size()) return -1;
  int64_t v = 0;
  for (size_t k = 0; k < digits; ++k) {
    const int32_t d = HexValue(text[at + k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Callers pass values up to 0x10FFFF that are not surrogates, so four bytes always suffice.
void AppendUtf8(std::string& out, uint32_t v) {
  if (v < 0x80) {
    out += char(v);
  } else if (v < 0x800) {
    out += char(0xC0 | (v >> 6));
    out += char(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    out += char(0xE0 | (v >> 12));
    out += char(0x80 | ((v >> 6) & 0x3F));
    out += char(0x80 | (v & 0x3F));
  } else {
    out += char(0xF0 | (v >> 18));
    out += char(0x80 | ((v >> 12) & 0x3F));
    out += char(0x80 | ((v >> 6) & 0x3F));
    out += char(0x80 | (v & 0x3F));
  }
}

// The string literal at text[at] (its opening quote) as the path's bytes,
// the inverse of ProjectPathLiteral; `at` moves past the closing quote.
// False for anything else: an unknown escape, a raw byte outside
// printable ASCII, a NUL, a surrogate that is not a byte's escape, no end.
bool ReadLiteral(std::string_view text, size_t& at, std::string& out) {
  if (at >= text.size() || text[at] != '"') return false;
  ++at;
  out.clear();
  while (at < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '"') {
      ++at;
      // An empty literal "" is refused, since a path cannot be empty.
      return !out.empty();
    }
    if (c < 0x20 || c >= 0x7F) return false;
    if (c != '\\') {
      out += char(c);
      ++at;
      continue;
    }
    if (at + 1 >= text.size()) return false;
    const char kind = text[at + 1];
    int64_t v = -1;
    if (kind == '\\' || kind == '"') {
      out += kind;
      at += 2;
      continue;
    }
    if (kind == 'x') {
      v = HexAt(text, at + 2, 2);
      if (v <= 0 || v >= 0x80) return false;  // a control character or DEL
      out += char(v);
      at += 4;
      continue;
    }
    if (kind == 'u') {
      v = HexAt(text, at + 2, 4);
      // `at` advances before v is checked; a bad escape returns false below, so the moved position
      // is never used.
      at += 6;
    } else if (kind == 'U') {
      v = HexAt(text, at + 2, 8);
      at += 10;
    } else {
      return false;
    }
    if (v <= 0 || v > 0x10FFFF) return false;
    if (v >= 0xDC80 && v <= 0xDCFF) {
      out += char(v - 0xDC00);  // a byte that is not UTF-8
      continue;
    }
    if (v >= 0xD800 && v <= 0xDFFF) return false;
    AppendUtf8(out, uint32_t(v));
  }
  return false;
}

bool Expect(std::string_view text, size_t& at, std::string_view word) {
  // substr clamps at the end, so text shorter than the word simply fails; on failure `at` stays
  // where it was.
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// A signed decimal within 32 bits; `range` false when it has digits but
// does not fit.
bool ReadInt(std::string_view text, size_t& at, int32_t& v, bool& range) {
  size_t end = at;
  if (end < text.size() && text[end] == '-') ++end;
  const size_t digits = end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // More than ten digits, or no digits (including a lone '-'), fails. `range` is false only for
  // the too-long case, and `at` is left unchanged on any failure.
  if (end == digits || end - digits > 10) {
    range = end - digits <= 10;
    return false;
  }
  int64_t n = 0;
  // At most ten digits accumulate in 64 bits without overflow. The int32 check then rejects, e.g.,
  // 2147483648 while accepting -2147483648.
  for (size_t k = digits; k < end; ++k) n = n * 10 + (text[k] - '0');
  if (digits != at) n = -n;
  if (n < INT32_MIN || n > INT32_MAX) {
    range = false;
    return false;
  }
  v = int32_t(n);
  at = end;
  return true;
}

}  // namespace

bool ParseProject(std::string_view text, std::vector<PROJECT_ENTRY>* out, READ_ERROR* error, std::string* badLine) {
  std::vector<PROJECT_ENTRY> entries;
  size_t start = 0;
  int32_t number = 0;
  // Lines split at '\n' with one trailing '\r' dropped. Empty lines are skipped but counted, so
  // the reported number is the line's 1-based position in the file.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    const size_t lineStart = start;
    start = end + 1;
    if (line.empty()) continue;
    uint32_t reason = 0;
    size_t at = 0;
    if (Expect(line, at, "qv.Open(")) {
      PROJECT_ENTRY entry;
      if (!ReadLiteral(line, at, entry.path) || entry.path.find('\0') != std::string::npos) reason = kReasonBadPath;
      else if (!Expect(line, at, ")") || at != line.size()) reason = kReasonNotAProjectLine;
      else entries.push_back(std::move(entry));
    } else if (Expect(line, at, "qv.SetFontWindow(-1,  Rect(")) {
      int32_t v[5] = {};
      bool range = true, ok = true;
      // The five values are left, top, right, bottom and state, each followed by its separator.
      const char* const after[5] = {", ", ", ", ", ", "), ", ")"};
      for (int32_t k = 0; k < 5 && ok; ++k) ok = ReadInt(line, at, v[k], range) && Expect(line, at, after[k]);
      // A number that had digits but did not fit is a bad number; any other mismatch means the
      // line is not a project line.
      if (!ok || at != line.size()) reason = range ? kReasonNotAProjectLine : kReasonBadNumber;
      else if (v[4] < 0 || v[4] > 2) reason = kReasonBadNumber;
      else if (entries.empty() || entries.back().hasWindow) reason = kReasonWindowWithoutFont;
      else {
        PROJECT_ENTRY& e = entries.back();
        e.hasWindow = true;
        e.left = v[0];
        e.top = v[1];
        e.right = v[2];
        e.bottom = v[3];
        e.state = v[4];
      }
    } else {
      reason = kReasonNotAProjectLine;
    }
    if (reason != 0) {
      if (error != nullptr) error->Set(kReadErrorBadData, kReadPartLine, number, int64_t(lineStart), -1, reason);
      if (badLine != nullptr) *badLine = std::string(line.substr(0, kBadLineShown));
      // The first bad line ends parsing, and `out` is left untouched.
      return false;
    }
  }
  if (out != nullptr) *out = std::move(entries);
  return true;
}

bool ReadProjectFile(const char* path, std::vector<PROJECT_ENTRY>* out, READ_ERROR* error, std::string* badLine) {
  const int fd = path != nullptr ? OpenRegularFile(path, O_RDONLY, 0) : -1;
  // A null path or a failed open is reported as cannot open, with no line number.
  if (fd < 0) {
    if (error != nullptr) error->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return false;
  }
  std::string text;
  char buffer[65536];
  bool tooLarge = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read error other than EINTR ends reading like end of file, and whatever was read is
    // parsed.
    if (n <= 0) break;
    // Reading stops before the text would exceed kProjectMaxBytes; the limit is passed as the
    // error's value.
    if (text.size() + size_t(n) > kProjectMaxBytes) {
      tooLarge = true;
      break;
    }
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  if (tooLarge) {
    if (error != nullptr) error->Set(kReadErrorCannotOpen, kReadPartFile, -1, int64_t(kProjectMaxBytes));
    return false;
  }
  return ParseProject(text, out, error, badLine);
}
