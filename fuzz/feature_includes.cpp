// Resolves the includes of arbitrary feature text against a small fixed
// folder: no read may leave its bounds, a failure leaves the output as it
// was, and the resolved text never holds the contents of a file outside
// the folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/feature_compiler_host.h"

namespace {

// A folder with one file to include and, beside it, a file no include may
// reach.
const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quorvin-fuzz-includes-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) std::abort();
    const std::string top = made;
    ::mkdir((top + "/inside").c_str(), 0700);
    auto write = [](const std::string& path, const char* text) {
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
      }
    };
    write(top + "/inside/a.fea", "sub a by b;");
    write(top + "/outside.fea", "OUTSIDE-SECRET");
    static std::string made_top = top;
    std::atexit([] {
      for (const char* file : {"/inside/a.fea", "/outside.fea"}) ::unlink((made_top + file).c_str());
      ::rmdir((made_top + "/inside").c_str());
      ::rmdir(made_top.c_str());
    });
    return top + "/inside";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string out = "unchanged", problem;
  if (ResolveFeatureIncludes(text, {Folder()}, &out, &problem)) {
    if (out.find("OUTSIDE-SECRET") != std::string::npos && text.find("OUTSIDE-SECRET") == std::string::npos)
      std::abort();
  } else if (out != "unchanged") {
    std::abort();
  }
  return 0;
}
