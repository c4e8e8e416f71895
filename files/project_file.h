// Project files (.qvw): the set of open fonts and their font windows, as
// lines a script runner can replay. A project file is only ever read as
// data: its reader parses these two line forms and runs nothing.
//
//   qv.Open("<native path>")
//   qv.SetFontWindow(-1,  Rect(<left>, <top>, <right>, <bottom>), <state>)
//
// The path is a fully escaped Python string literal (never a raw string):
// backslash, quote and every byte outside printable ASCII are escapes, and
// bytes that are not UTF-8 are written as the surrogate escapes the file
// system's decoding gives them, so that every path round-trips byte for
// byte and no path can end the literal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/base/read_error.h"

class FONT;
class FONT_LIST;
class GENERATE_HOST;

// The path as a Python string literal (double quotes included).
std::string ProjectPathLiteral(std::string_view path);

// The native file a font of the project is saved to: its own path when that
// ends in ".vfb" (any case), else the same folder and name with ".vfb".
std::string ProjectNativePath(const char* fileName);

// Writes the project of the list to path (safely: temporary file, then
// rename). Each font with a file path is saved as its native file first;
// a font whose save failed, or whose native path is another existing file
// the host did not agree to replace, is reported in the output panel and
// gets no line. Answers 0 when every font was saved and the project was
// written, kGenerateWriteFailed when a font was left out, or the failure
// of writing the project file.
int32_t SaveProject(FONT_LIST& list, const char* path, GENERATE_HOST* host, bool interactive);

// One font of a project as its reader finds it: the native path, and the
// font window's outer rectangle (screen) and state (0 normal, 1
// minimised, 2 maximised) when a window line follows the open line.
struct PROJECT_ENTRY {
  std::string path;
  bool hasWindow = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t state = 0;
};

// The largest project file read.
constexpr size_t kProjectMaxBytes = 4u << 20;

// Reads a project file's text as data: each non-empty line (LF or CR LF
// ends) must be an open line or a window line following an open line. The
// first other line fails the whole file: false, `out` untouched, and
// `error` a kReadErrorBadData at that line (kReadPartLine, its number from
// 1, its offset) with the reason: 65160 a line of neither form, 65161 a
// window line without an open line before it, 65162 a path that is not a
// complete string literal or holds a NUL, 65163 a number out of range.
// `badLine`, when given, receives the refused line (cut to 200 bytes).
bool ParseProject(std::string_view text, std::vector<PROJECT_ENTRY>* out, READ_ERROR* error,
                  std::string* badLine = nullptr);
// The same for a file (kReadErrorCannotOpen when it cannot be read or is
// larger than kProjectMaxBytes).
bool ReadProjectFile(const char* path, std::vector<PROJECT_ENTRY>* out, READ_ERROR* error,
                     std::string* badLine = nullptr);

// The dispatcher's project route (format 7).
void RegisterProjectRoute();
