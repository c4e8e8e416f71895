// Transformation programs ("action sets"): an ordered list of actions that
// the Transformation dialog edits and runs, and its ".prg" files.
//
// A program file is 8-bit text, every line ending in CR LF:
//   "%%QUORVIN TRANSFORMATION: " followed by the program name
//   one line per action: its type id, " : ", its parameter text
//   "%%END"
// Lines are read into 510 characters: a longer line is cut there and ends
// the file. Reading is tolerant: a line that cannot become an action (no
// colon, no number before it, an id outside 0..40) and a missing "%%END"
// end the reading quietly, keeping the actions read before.
//
// Saved programs live in the folder "programs/" under the user application
// folder (the option ApplicationPathUser) and are listed in the byte order
// of their file names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actions/core/action_base.h"

class CWnd;

using TRANSFORM_PROGRAM = std::vector<std::unique_ptr<ACTION_BASE>>;

inline constexpr std::string_view kProgramHeader = "%%QUORVIN TRANSFORMATION: ";
inline constexpr std::string_view kProgramEnd = "%%END";
// The longest line the reader takes whole.
inline constexpr size_t kProgramLineMax = 510;
// The most of a file the reader looks at; what follows counts as absent.
inline constexpr size_t kProgramFileMax = size_t(64) << 20;

// The one current program of the run; empty at start-up.
TRANSFORM_PROGRAM& CurrentTransformProgram();
// Deletes every action of the current program (at shut-down).
void ClearTransformProgram();

// Reads a program from a file's bytes: false, changing nothing, when the
// first line does not begin with the header; else true with the name and
// the actions (made with `owner`) read up to the first line that ends the
// reading.
bool ParseProgram(std::string_view bytes, std::string& name, TRANSFORM_PROGRAM& program, CWnd* owner);
// The header alone: true with the name when the first line begins with it.
bool ParseProgramHeader(std::string_view bytes, std::string& name);
// The file's bytes for a program with that name.
std::string FormatProgram(const TRANSFORM_PROGRAM& program, std::string_view name);

// The same over files. Reading: false when the file cannot be opened or
// has no header; `program` is then unchanged. Writing goes through a
// temporary file: false, with the old file kept, when it could not be
// written.
bool ReadProgramHeader(const char* path, std::string& name);
bool ReadProgram(const char* path, std::string& name, TRANSFORM_PROGRAM& program, CWnd* owner);
bool WriteProgram(const char* path, std::string_view name, const TRANSFORM_PROGRAM& program);

// "programs/" under the user application folder, ending in '/'.
std::string ProgramsFolder();

// One saved program of a folder: the name of its header and its path.
struct SAVED_PROGRAM {
  std::string name;
  std::string path;
};
// The ".prg" files of the folder that have the header, by file name.
std::vector<SAVED_PROGRAM> ListSavedPrograms(const std::string& folder);
