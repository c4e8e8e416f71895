// Reads arbitrary bytes as a transformation program file. Every action
// read must write a text that it reads back to the same text, and the
// program written from what was read must read back to the same program.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "actions/program/transform_program.h"

namespace {

std::string Items(const TRANSFORM_PROGRAM& program) {
  std::string out;
  for (const auto& a : program) out += std::to_string(a->type) + ":" + a->FormatParams() + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string name, headerName;
  TRANSFORM_PROGRAM program;
  const bool read = ParseProgram(bytes, name, program, nullptr);
  if (read != ParseProgramHeader(bytes, headerName)) std::abort();
  if (!read) {
    if (!program.empty()) std::abort();
    return 0;
  }
  if (name != headerName) std::abort();
  for (const auto& a : program) {
    if (a == nullptr || a->type < 0 || a->type >= kActionTypeCount) std::abort();
    std::string line;
    a->Describe(line);
  }
  // A name with a line break cannot be written back as one line; the rest
  // of the program must survive the round trip.
  if (name.find_first_of("\r\n") != std::string::npos) name.clear();
  const std::string written = FormatProgram(program, name);
  std::string again;
  TRANSFORM_PROGRAM reread;
  if (!ParseProgram(written, again, reread, nullptr)) std::abort();
  if (again != name || Items(reread) != Items(program)) std::abort();
  return 0;
}
