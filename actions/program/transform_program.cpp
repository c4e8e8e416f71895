// The current program and the program files.
#include "actions/program/transform_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <dirent.h>

#include "model/options/options.h"
#include "platform/core/file_helpers.h"

namespace {

// One line of a file as the reader takes it: up to the line feed (a CR
// before it removed), at most kProgramLineMax characters; `last` is set
// when the line was cut or the bytes are used up.
struct LINE_READER {
  std::string_view bytes;
  size_t at = 0;
  bool ended = false;

  bool Next(std::string_view& line) {
    if (ended || at >= bytes.size()) return false;
    const size_t feed = bytes.find('\n', at);
    const size_t end = feed == std::string_view::npos ? bytes.size() : feed;
    line = bytes.substr(at, end - at);
    at = feed == std::string_view::npos ? bytes.size() : feed + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kProgramLineMax) {
      line = line.substr(0, kProgramLineMax);
      ended = true;
    }
    // The line is a C text: it stops at a zero byte.
    const size_t zero = line.find('\0');
    if (zero != std::string_view::npos) line = line.substr(0, zero);
    return true;
  }
};

// The type id before the colon: white space, an optional sign and at least
// one digit; false without a digit. Large values saturate.
bool ReadTypeId(std::string_view text, int64_t& id) {
  size_t k = 0;
  while (k < text.size() && std::isspace(uint8_t(text[k]))) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  const size_t start = k;
  int64_t value = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
    if (value < (int64_t(1) << 40)) value = value * 10 + (text[k] - '0');
  if (k == start) return false;
  id = negative ? -value : value;
  return true;
}

// At most `most` bytes of a regular file; false when it cannot be opened.
bool ReadFileStart(const char* path, size_t most, std::string& out) {
  if (path == nullptr) return false;
  const int fd = OpenRegularFile(path, O_RDONLY, 0);
  if (fd < 0) return false;
  out.clear();
  char buffer[65536];
  bool ok = true;
  while (out.size() < most) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, most - out.size()));
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buffer, size_t(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

TRANSFORM_PROGRAM& CurrentTransformProgram() {
  static TRANSFORM_PROGRAM program;
  return program;
}

void ClearTransformProgram() { CurrentTransformProgram().clear(); }

bool ParseProgramHeader(std::string_view bytes, std::string& name) {
  LINE_READER reader{bytes};
  std::string_view line;
  if (!reader.Next(line) || line.substr(0, kProgramHeader.size()) != kProgramHeader) return false;
  name = std::string(line.substr(kProgramHeader.size()));
  return true;
}

bool ParseProgram(std::string_view bytes, std::string& name, TRANSFORM_PROGRAM& program, CWnd* owner) {
  LINE_READER reader{bytes};
  std::string_view line;
  if (!reader.Next(line) || line.substr(0, kProgramHeader.size()) != kProgramHeader) return false;
  std::string readName(line.substr(kProgramHeader.size()));
  TRANSFORM_PROGRAM read;
  while (reader.Next(line)) {
    if (line.substr(0, kProgramEnd.size()) == kProgramEnd) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) break;
    int64_t id = 0;
    if (!ReadTypeId(line.substr(0, colon), id) || id < 0 || id >= kActionTypeCount) break;
    std::unique_ptr<ACTION_BASE> action = CreateAction(int32_t(id), owner);
    if (action == nullptr) break;
    const std::string params(line.substr(colon + 1));
    action->ParseParams(params.c_str());
    read.push_back(std::move(action));
  }
  name = std::move(readName);
  program = std::move(read);
  return true;
}

std::string FormatProgram(const TRANSFORM_PROGRAM& program, std::string_view name) {
  std::string out(kProgramHeader);
  out += name;
  out += "\r\n";
  for (const auto& action : program) {
    if (action == nullptr) continue;
    out += std::to_string(action->type);
    out += " : ";
    out += action->FormatParams();
    out += "\r\n";
  }
  out += kProgramEnd;
  out += "\r\n";
  return out;
}

bool ReadProgramHeader(const char* path, std::string& name) {
  std::string bytes;
  // The header line and its line break are all that is needed.
  if (!ReadFileStart(path, kProgramLineMax + 2, bytes)) return false;
  return ParseProgramHeader(bytes, name);
}

bool ReadProgram(const char* path, std::string& name, TRANSFORM_PROGRAM& program, CWnd* owner) {
  std::string bytes;
  if (!ReadFileStart(path, kProgramFileMax, bytes)) return false;
  return ParseProgram(bytes, name, program, owner);
}

bool WriteProgram(const char* path, std::string_view name, const TRANSFORM_PROGRAM& program) {
  if (path == nullptr || *path == '\0') return false;
  return SaveFileSafely(path, FormatProgram(program, name)) == kSaveFileOk;
}

std::string ProgramsFolder() {
  std::string folder = GlobalOptions().ApplicationPathUser;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "programs/";
}

std::vector<SAVED_PROGRAM> ListSavedPrograms(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view file(entry->d_name);
      if (file.size() > 4 && file.substr(file.size() - 4) == ".prg") files.emplace_back(file);
    }
    ::closedir(dir);
  }
  std::sort(files.begin(), files.end());
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::vector<SAVED_PROGRAM> out;
  for (const std::string& file : files) {
    SAVED_PROGRAM saved;
    saved.path = base + file;
    if (ReadProgramHeader(saved.path.c_str(), saved.name)) out.push_back(std::move(saved));
  }
  return out;
}
