// A benchmark font made once by a Python script of benchmarks/ ("<script>
// make <path>") into the temporary folder, and kept there for later runs.
// Empty when the script fails.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::string MadeFont(const char* fileName, const char* script) {
  const std::string file = (std::filesystem::temp_directory_path() / fileName).string();
  if (!std::filesystem::exists(file)) {
    const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR + "/benchmarks/" +
                                script + "' make '" + file + "'";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return file;
}

}  // namespace bench
